// Palette selection with the quad-tree and oct-tree selectors.
#include <ResizeEngine/ColorSelector.h>

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A table of the given entries: flags 1 for dynamic slots.
std::unique_ptr<ImageColorTable> Table(std::initializer_list<ImageColorEntry> entries) {
  auto table = std::make_unique<ImageColorTable>();
  table->mNumColors = static_cast<uint16_t>(entries.size());
  EXPECT_EQ(table->Allocate(), 0u);
  int i = 0;
  for (const ImageColorEntry& e : entries) table->mTable[i++] = e;
  return table;
}

constexpr ImageColorEntry kSlot{0, 0, 0, ImageColorTable::kDynamicColor};

ImageColorEntry Gray(uint8_t level, uint8_t flags = ImageColorTable::kFixedColor) { return {level, level, level, flags}; }

TestImage GrayRow(std::initializer_list<int64_t> levels) {
  TestImage image(static_cast<uint32_t>(levels.size()), 1, 1, 8);
  uint32_t x = 0;
  for (int64_t level : levels) image.Set(x++, 0, 0, level);
  return image;
}

std::vector<int> Levels(const ImageColorTable& table) {
  std::vector<int> levels;
  for (uint32_t i = 0; i < table.mNumColors; ++i) levels.push_back(table.mTable[i].mRed);
  return levels;
}

std::unique_ptr<ColorSelector> Select(EImageColorFormat format, ImageColorTable& table,
                                      std::initializer_list<const TestImage*> views) {
  std::unique_ptr<ColorSelector> selector(ColorSelectorFactory::Create(format));
  EXPECT_NE(selector, nullptr);
  EXPECT_TRUE(selector->NonStatic());
  selector->SetMaxNumColors(table.mNumColors);
  for (const TestImage* view : views) EXPECT_EQ(selector->Evaluate(view->View()), 0u);
  EXPECT_EQ((*selector)(table), 0u);
  return selector;
}

TEST(QuadTreeSelector, FewLevelsFillSlotsInAscendingOrderThenBlack) {
  auto table = Table({kSlot, kSlot, kSlot, kSlot, kSlot});
  const TestImage image = GrayRow({200, 7, 90, 7, 200, 90});
  Select(ColorGray_8, *table, {&image});
  EXPECT_EQ(Levels(*table), (std::vector<int>{7, 90, 200, 0, 0}));
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(table->mTable[i].mFlags, ImageColorTable::kFixedColor);
}

TEST(QuadTreeSelector, PruningStartsOnlyWhenLeavesOutnumberSlots) {
  // One colour, one slot and a fixed entry of that colour: the slot still gets it.
  auto table = Table({Gray(60), kSlot});
  const TestImage one = GrayRow({60, 60});
  Select(ColorGray_8, *table, {&one});
  EXPECT_EQ(Levels(*table), (std::vector<int>{60, 60}));
  // Two levels both equal to fixed entries and one slot: both pruned, the slot goes black.
  auto pruned = Table({Gray(30), kSlot, Gray(150)});
  const TestImage two = GrayRow({30, 150});
  Select(ColorGray_8, *pruned, {&two});
  EXPECT_EQ(Levels(*pruned), (std::vector<int>{30, 0, 150}));
}

// A gathered level is a leaf of one level: a fixed entry prunes it only when it walks to
// that leaf, so the same level is removed and the next level, another leaf, is not.
TEST(QuadTreeSelector, AFixedEntryPrunesOnlyTheLeafItReaches) {
  // Three entries, so that the tree keeps the three levels apart while it gathers them.
  const TestImage image = GrayRow({10, 50, 100});
  const ImageColorEntry unused = Gray(0, ImageColorTable::kUnusedColor);
  auto near = Table({Gray(10), kSlot, unused});
  Select(ColorGray_8, *near, {&image});
  EXPECT_EQ(near->mTable[1].mRed, 75);  // 10 pruned; 50 and 100 merged
  auto far = Table({Gray(11), kSlot, unused});
  Select(ColorGray_8, *far, {&image});
  EXPECT_EQ(far->mTable[1].mRed, 53);  // nothing pruned; all three merged
  // Unused entries are neither pruned against nor filled.
  auto unusedNear = Table({Gray(10, ImageColorTable::kUnusedColor), kSlot, unused});
  Select(ColorGray_8, *unusedNear, {&image});
  EXPECT_EQ(unusedNear->mTable[1].mRed, 53);
  EXPECT_EQ(unusedNear->mTable[0].mFlags, ImageColorTable::kUnusedColor);
  EXPECT_EQ(unusedNear->mTable[2].mFlags, ImageColorTable::kUnusedColor);
}

TEST(QuadTreeSelector, LeastUsedBranchesMergeFirst) {
  auto table = Table({kSlot, kSlot});
  const TestImage image = GrayRow({0, 1, 255});
  Select(ColorGray_8, *table, {&image});
  EXPECT_EQ(Levels(*table), (std::vector<int>{1, 255}));
}

TEST(QuadTreeSelector, ALimitOfOneKeepsTheMeanOfEverything) {
  auto table = Table({kSlot});
  const TestImage a = GrayRow({10, 20, 30});
  const TestImage b = GrayRow({200});
  Select(ColorGray_8, *table, {&a, &b});
  EXPECT_EQ(table->mTable[0].mRed, (10 + 20 + 30 + 200 + 2) / 4);
}

TEST(QuadTreeSelector, DeepSamplesAreReducedToTheirTopByte) {
  const struct {
    EImageColorFormat format;
    short size;
    int64_t sample;
    int level;
  } cases[] = {{ColorGray_12, 12, 0xABC, 0xAB}, {ColorGray_16, 16, 0x12FF, 0x12}, {ColorNone_9, -9, -5, 0},
               {ColorNone_9, -9, 300, 255}, {ColorNone_17, -17, 0x3456, 0x34}};
  for (const auto& c : cases) {
    TestImage image(1, 1, 1, c.size);
    image.Set(0, 0, 0, c.sample);
    auto table = Table({kSlot});
    Select(c.format, *table, {&image});
    EXPECT_EQ(table->mTable[0].mRed, c.level) << c.format;
  }
}

TEST(OctTreeSelector, DistinctColoursFillTheSlots) {
  TestImage image(3, 2, 3, 8);
  image.SetPixel(0, 0, {255, 0, 0});
  image.SetPixel(1, 0, {0, 0, 255});
  image.SetPixel(2, 0, {255, 0, 0});
  image.SetPixel(0, 1, {0, 200, 0});
  image.SetPixel(1, 1, {0, 0, 255});
  image.SetPixel(2, 1, {0, 200, 0});
  auto table = Table({kSlot, kSlot, kSlot, kSlot});
  Select(ColorRGB_8, *table, {&image});
  // Depth first, children by the index red << 2 | green << 1 | blue of the top bits.
  const ImageColorEntry expected[] = {{0, 0, 255, 0}, {0, 200, 0, 0}, {255, 0, 0, 0}, {0, 0, 0, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(table->mTable[i].mRed, expected[i].mRed) << i;
    EXPECT_EQ(table->mTable[i].mGreen, expected[i].mGreen) << i;
    EXPECT_EQ(table->mTable[i].mBlue, expected[i].mBlue) << i;
  }
}

TEST(OctTreeSelector, SixteenBitColoursUseTheirHighBytes) {
  TestImage image(2, 1, 3, 16);
  image.SetPixel(0, 0, {0x1200, 0x3400, 0x5600});
  image.SetPixel(1, 0, {0x12FF, 0x3401, 0x56AB});
  auto table = Table({kSlot, kSlot});
  Select(ColorRGB_16, *table, {&image});
  EXPECT_EQ(table->mTable[0].mRed, 0x12);
  EXPECT_EQ(table->mTable[0].mGreen, 0x34);
  EXPECT_EQ(table->mTable[0].mBlue, 0x56);
  EXPECT_EQ(table->mTable[1].mRed, 0);  // one colour only: the second slot goes black
}

TEST(OctTreeSelector, YUVAndRGB5AndIndexSourcesGiveTheirRGB) {
  auto source = Table({{10, 20, 30, 0}, {200, 100, 50, 0}});
  TestImage indices(3, 1, 1, 8);
  indices.Set(0, 0, 0, 1);
  indices.Set(1, 0, 0, 1);
  indices.Set(2, 0, 0, 9);  // beyond the palette: black, nothing read outside it
  std::unique_ptr<ColorSelector> selector(ColorSelectorFactory::Create(ColorRGB_Index_Dither));
  selector->SetColorTables(source.get());
  selector->SetMaxNumColors(2);
  ASSERT_EQ(selector->Evaluate(indices.View()), 0u);
  auto table = Table({kSlot, kSlot});
  ASSERT_EQ((*selector)(*table), 0u);
  EXPECT_EQ(table->mTable[0].mRed, 0);
  EXPECT_EQ(table->mTable[1].mRed, 200);
  EXPECT_EQ(table->mTable[1].mBlue, 50);

  TestImage yuv(1, 1, 3, 8);
  yuv.SetPixel(0, 0, {20, 133, 123});
  auto fromYUV = Table({kSlot});
  Select(ColorYUVequal_8, *fromYUV, {&yuv});
  EXPECT_EQ(fromYUV->mTable[0].mRed, 10);
  EXPECT_EQ(fromYUV->mTable[0].mBlue, 29);

  TestImage rgb5(1, 1, 1, 16);
  rgb5.Set(0, 0, 0, (31 << 10) | (16 << 5) | 1);
  auto fromRGB5 = Table({kSlot});
  Select(ColorRGB_5, *fromRGB5, {&rgb5});
  EXPECT_EQ(fromRGB5->mTable[0].mRed, 255);
  EXPECT_EQ(fromRGB5->mTable[0].mGreen, 132);
  EXPECT_EQ(fromRGB5->mTable[0].mBlue, 8);
}

TEST(ColorSelectors, RefusedLimitsTablesWithoutSlotsAndReuse) {
  std::unique_ptr<ColorSelector> selector(ColorSelectorFactory::Create(ColorGray_8));
  const TestImage image = GrayRow({1, 2, 3});
  EXPECT_EQ(selector->Evaluate(image.View()), 1005u);  // no limit set
  selector->SetMaxNumColors(3);
  ASSERT_EQ(selector->Evaluate(image.View()), 0u);
  auto fixedOnly = Table({Gray(9), Gray(99)});
  EXPECT_EQ((*selector)(*fixedOnly), 0u);  // no dynamic slot: returns at once
  EXPECT_EQ(Levels(*fixedOnly), (std::vector<int>{9, 99}));

  // Reset empties the tree, the root included, and clears the limit.
  auto one = Table({kSlot});
  selector->SetMaxNumColors(1);
  ASSERT_EQ(selector->Evaluate(image.View()), 0u);
  ASSERT_EQ(selector->Reset(), 0u);
  EXPECT_EQ(selector->Evaluate(image.View()), 1005u);
  selector->SetMaxNumColors(1);
  const TestImage other = GrayRow({100, 100});
  ASSERT_EQ(selector->Evaluate(other.View()), 0u);
  ASSERT_EQ((*selector)(*one), 0u);
  EXPECT_EQ(one->mTable[0].mRed, 100);

  for (EImageColorFormat none : {ColorCMYK_8, ColorLab_16, ColorYUVequal_17, ColorNone_9double}) {
    EXPECT_EQ(ColorSelectorFactory::Create(none), nullptr) << none;
  }
}

}  // namespace
