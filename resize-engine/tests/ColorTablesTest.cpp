// Colour formats, the engine's clamps and colour tables with their inverse tables.
#include <ResizeEngine/ColorFormats.h>
#include <ResizeEngine/EngineClamps.h>
#include <ResizeEngine/ImageColorTable.h>
#include <ResizeEngine/SimpleImageStore.h>

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace {

// Checks format names and facts, the integer clamps and the palette's lookup tables against worked
// values. The clamp tests run tables of inputs and expected outputs, partly beyond the range in
// which a clamp gives the nearer limit. The palette tests depend on order: mNumColors is set
// first, Allocate makes mTable, the entries are written, and only then is an inverse table built
// and read through a key or a gray level. A build returns 0 on success and 50 when the palette has
// no entry it can use.
TEST(ColorFormats, NamesAndFacts) {
  // The longest string written here is "UNKNOWN COLOR FORMAT!!!": 23 characters and the terminator
  // fill the array exactly.
  char name[24];
  EImageColorFormatToString(ColorNone_16bias32768, name);
  EXPECT_STREQ(name, "ColorNone_16bias32768");
  EImageColorFormatToString(ColorLab_16, name);
  EXPECT_STREQ(name, "ColorLab_16");
  EImageColorFormatToString(static_cast<EImageColorFormat>(28), name);
  EXPECT_STREQ(name, "UNKNOWN COLOR FORMAT!!!");
  // The sign marks signed samples; the magnitude is the bit count.
  EXPECT_EQ(ComponentSize(ColorYUVKequal_17), -17);
  // Seventeen bits do not fit two bytes, so the element is four bytes wide.
  EXPECT_EQ(ComponentSizeInBytes(ColorNone_17), 4);
  // Zero means that the format fixes no count; ValidateFormat then takes the view's count as it
  // is.
  EXPECT_EQ(NumComponents(ColorNone_12), 0);
  EXPECT_EQ(NumComponents(ColorCMYK_9double), 4);
}

TEST(ColorFormats, ValidateFormatByStoreAndComponentCount) {
  const struct {
    unsigned short components;
    // Negative for signed samples. ColorYUVequal_9 takes 3 x -9 and refuses 3 x 9, while
    // ColorCMYK_9double takes 4 x 9 and 4 x -10 but not 4 x -9.
    short size;
    EImageColorFormat format;
    bool valid;
  } cases[] = {
      {1, 8, ColorGray_8, true},       {1, 8, ColorRGB_Index, true},      {1, 8, ColorRGB_8, false},
      {3, 8, ColorNone_8, true},       {5, 8, ColorNone_8bias128, true},  {3, 8, ColorRGB_8, true},
      {3, 8, ColorLab_8, true},        {3, 16, ColorRGB_8, false},        {2, 12, ColorNone_16, true},
      {1, 12, ColorGray_12, true},     {1, 16, ColorGray_12, false},      {3, -9, ColorYUVequal_9, true},
      {3, 9, ColorYUVequal_9, false},  {4, 9, ColorCMYK_9double, true},   {4, -10, ColorCMYK_9double, true},
      {4, -9, ColorCMYK_9double, false}, {1, -17, ColorNone_17, true},    {4, -17, ColorYUVKequal_17, true},
      {3, 8, static_cast<EImageColorFormat>(28), false},
  };
  for (const auto& c : cases) {
    // One pixel is enough, since the cases differ only in component count and component size.
    TestImage image(1, 1, c.components, c.size);
    EXPECT_EQ(ValidateFormat(c.format, image.View()), c.valid) << c.components << " x " << c.size << " " << c.format;
  }
}

TEST(EngineClamps, WorkedValues) {
  // MakeByte gives the nearer limit from -128 to 383 only. Among the out-of-range inputs here, bit
  // 7 picks the limit: 300 = 256 + 44 has it clear and gives 255, 400 = 256 + 144 has it set and
  // gives 0. Callers have to keep their sums inside that window.
  const struct {
    int32_t in, out;
  } bytes[] = {{-5, 0}, {300, 255}, {383, 255}, {384, 0}, {400, 0}, {-128, 0}, {-129, 255}, {-200, 255}, {17, 17}};
  for (const auto& c : bytes) EXPECT_EQ(MakeByte(c.in), c.out) << c.in;
  // The window here is -512 to 511 and the limits are -255 and 255; one step further, 512 already
  // lands on -255.
  const struct {
    int32_t in, out;
  } signedBytes[] = {{-256, -255}, {-255, -255}, {255, 255}, {511, 255}, {-512, -255}, {-300, -255}, {512, -255},
                     {-1, -1}};
  for (const auto& c : signedBytes) EXPECT_EQ(MakeSignedByte(c.in), c.out) << c.in;
  // The same pattern with 16 bits: the window runs from -32768 to 98303, and 98304 gives 0.
  const struct {
    int32_t in, out;
  } words[] = {{-1, 0}, {65536, 65535}, {98303, 65535}, {98304, 0}, {-32768, 0}, {-32769, 65535}, {1234, 1234}};
  for (const auto& c : words) EXPECT_EQ(MakeWord(c.in), c.out) << c.in;
  // The window is -131072 to 131071, with limits of -65535 and 65535.
  const struct {
    int32_t in, out;
  } signedWords[] = {{65536, 65535}, {-65536, -65535}, {131071, 65535}, {131072, -65535}, {-131072, -65535},
                     {-5, -5}};
  for (const auto& c : signedWords) EXPECT_EQ(MakeSignedWord(c.in), c.out) << c.in;
  // Chroma expand and compress: the expansion of every byte compresses back to it.
  const struct {
    // The distance from 128 is doubled, and 0, 127, 192 and 255 get one more, so both ends reach
    // full range while 128 stays 0: 192 gives 2 x 64 + 1 = 129, but 129 gives just 2.
    int32_t in, out;
  } expand[] = {{0, -255}, {127, -1}, {128, 0}, {129, 2}, {192, 129}, {255, 255}};
  for (const auto& c : expand) EXPECT_EQ(ExpandChroma8(c.in), c.out) << c.in;
  for (int32_t c = 0; c < 256; ++c) EXPECT_EQ(CompressChroma8(ExpandChroma8(c)), c) << c;
  const struct {
    int32_t in, out;
  } expand16[] = {{0, -65535}, {32767, -1}, {32768, 0}, {32769, 2}, {49152, 32769}, {65535, 65535}};
  for (const auto& c : expand16) EXPECT_EQ(ExpandChroma16(c.in), c.out) << c.in;
  // The odd step visits even and odd words alike and ends at 65534.
  for (int32_t w = 0; w < 65536; w += 7) EXPECT_EQ(CompressChroma16(ExpandChroma16(w)), w) << w;
}

// Allocate takes no argument, so the count must be set before it. ASSERT_EQ needs a function
// returning void, and its failure leaves only this helper: the calling test goes on.
void SetEntries(ImageColorTable& table, std::initializer_list<ImageColorEntry> entries) {
  table.mNumColors = static_cast<uint16_t>(entries.size());
  ASSERT_EQ(table.Allocate(), 0u);
  int i = 0;
  for (const ImageColorEntry& e : entries) table.mTable[i++] = e;
}

TEST(ImageColorTable, OneColourOwnsEveryKey) {
  ImageColorTable table;
  SetEntries(table, {{40, 80, 120, 0}});
  ASSERT_EQ(table.BuildInverseTable(), 0u);
  ASSERT_EQ(table.BuildYUVInverseTable(), 0u);
  // The counter is wider than the 16-bit key; a uint16_t would wrap from 65535 to 0 and the loop
  // would not end.
  for (uint32_t key = 0; key < 65536; ++key) {
    ASSERT_EQ(table.mInverseTable[key], 0);
    ASSERT_EQ(table.mInverseYUVTable[key], 0);
  }
  // A gray request on a palette without a gray entry.
  EXPECT_EQ(table.BuildGrayInverseTable(), 50u);
  EXPECT_FALSE(table.HasGrayInverseTable());
}

TEST(ImageColorTable, UnusedEntriesAndEmptyTablesGiveNoInverse) {
  ImageColorTable table;
  // The 0x80 flag takes an entry out of use. Even the gray colour 9, 9, 9 then gives the gray
  // table nothing to start from.
  SetEntries(table, {{1, 2, 3, 0x80}, {9, 9, 9, 0x80}});
  EXPECT_EQ(table.BuildInverseTable(), 50u);
  EXPECT_EQ(table.BuildGrayInverseTable(), 50u);
  EXPECT_FALSE(table.HasInverseTable());
  ImageColorTable empty;
  EXPECT_EQ(empty.BuildYUVInverseTable(), 50u);
}

TEST(ImageColorTable, CellConflictsGoToTheNearerEntry) {
  // Both colours lie in the cell of representative (8, 8, 8) (fields 1, 2, 1).
  ImageColorTable nearerLater;
  // Measured from (8, 8, 8), entry 0 is off by 7, 3 and 7 and entry 1 by 1, 0 and 1, so the later
  // entry must replace the earlier one.
  SetEntries(nearerLater, {{15, 11, 15, 0}, {9, 8, 9, 0}});
  ASSERT_EQ(nearerLater.BuildInverseTable(), 0u);
  EXPECT_EQ(nearerLater.mInverseTable[ImageColorTable::RGBKey(8, 8, 8)], 1);
  // Equal distances: the earlier index stays.
  ImageColorTable tie;
  SetEntries(tie, {{9, 8, 8, 0}, {8, 8, 9, 0}});
  ASSERT_EQ(tie.BuildInverseTable(), 0u);
  EXPECT_EQ(tie.mInverseTable[ImageColorTable::RGBKey(8, 8, 8)], 0);
}

TEST(ImageColorTable, LaterEqualGrayEntryOwnsTheLevel) {
  ImageColorTable table;
  // Entries 0 and 2 are the same gray and entry 1 is no gray at all. In the gray table the later
  // index wins, whereas the RGB table keeps the earlier one on a tie.
  SetEntries(table, {{50, 50, 50, 0}, {200, 10, 10, 0}, {50, 50, 50, 0}});
  ASSERT_EQ(table.BuildGrayInverseTable(), 0u);
  for (int level = 0; level < 256; ++level) EXPECT_EQ(table.mInverseGrayTable[level], 2) << level;
}

TEST(ImageColorTable, GrayFloodSplitsBetweenLevels) {
  ImageColorTable table;
  SetEntries(table, {{0, 0, 0, 0}, {255, 255, 255, 0}, {100, 100, 100, 0}});
  ASSERT_EQ(table.BuildGrayInverseTable(), 0u);
  EXPECT_EQ(table.mInverseGrayTable[49], 0);
  EXPECT_EQ(table.mInverseGrayTable[51], 2);
  // Level 177 is 77 steps from 100 and 78 from 255; at 178 the distances swap and the white entry
  // takes over.
  EXPECT_EQ(table.mInverseGrayTable[177], 2);
  EXPECT_EQ(table.mInverseGrayTable[178], 1);
}

// Every key of the flood holds the entry whose seed cell is nearest in grid steps.
TEST(ImageColorTable, RGBFloodReachesEveryKeyFromTheNearestSeed) {
  // The fixed seed gives the same palette on each run, so a failing key can be reproduced.
  std::mt19937 random(42);
  ImageColorTable table;
  table.mNumColors = 40;
  ASSERT_EQ(table.Allocate(), 0u);
  for (int i = 0; i < 40; ++i) {
    table.mTable[i] = {static_cast<uint8_t>(random()), static_cast<uint8_t>(random()), static_cast<uint8_t>(random()), 0};
  }
  ASSERT_EQ(table.BuildInverseTable(), 0u);
  // Splits a key into its red, green and blue grid fields. Green has six bits at the top, red five
  // in the middle and blue five at the bottom: (15, 11, 15) has the fields 1, 2, 1.
  auto fields = [](uint32_t key, int f[3]) {
    f[0] = (key >> 5) & 31;
    f[1] = (key >> 10) & 63;
    f[2] = key & 31;
  };
  for (uint32_t key = 0; key < 65536; key += 3) {
    int k[3];
    fields(key, k);
    // Larger than any possible distance, which is at most 31 + 63 + 31 = 125.
    int best = 1 << 30;
    for (int i = 0; i < 40; ++i) {
      int s[3];
      fields(ImageColorTable::RGBKey(table.mTable[i].mRed, table.mTable[i].mGreen, table.mTable[i].mBlue), s);
      best = std::min(best, std::abs(k[0] - s[0]) + std::abs(k[1] - s[1]) + std::abs(k[2] - s[2]));
    }
    // Distances are compared, not indexes, because several entries can be equally near to a key.
    const ImageColorEntry& chosen = table.mTable[table.mInverseTable[key]];
    int c[3];
    fields(ImageColorTable::RGBKey(chosen.mRed, chosen.mGreen, chosen.mBlue), c);
    ASSERT_EQ(std::abs(k[0] - c[0]) + std::abs(k[1] - c[1]) + std::abs(k[2] - c[2]), best) << key;
  }
}

TEST(ImageColorTable, YUVFloodMapsPaletteColoursToThemselves) {
  ImageColorTable table;
  SetEntries(table, {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {128, 128, 128, 0}, {0, 0, 0, 0}});
  ASSERT_EQ(table.BuildYUVInverseTable(), 0u);
  for (int i = 0; i < 5; ++i) {
    const ImageColorEntry& e = table.mTable[i];
    // The same luma sum that the translators are tested with: pure red gives (255 + 3) >> 2 = 64,
    // with chroma -255 and 0.
    const int32_t y = (e.mRed + 2 * e.mGreen + e.mBlue + 3) >> 2;
    EXPECT_EQ(table.mInverseYUVTable[ImageColorTable::YUVKey(y, e.mGreen - e.mRed, e.mGreen - e.mBlue)], i);
  }
}

TEST(ImageColorTable, EntriesBeyond256AreNotIndexedAndOutOfRangeReadsBlack) {
  ImageColorTable table;
  table.mNumColors = 300;
  ASSERT_EQ(table.Allocate(), 0u);
  table.mTable[0] = {10, 10, 10, 0};
  table.mTable[299] = {250, 250, 250, 0};
  ASSERT_EQ(table.BuildGrayInverseTable(), 0u);
  EXPECT_EQ(table.mInverseGrayTable[250], 0);  // 299 cannot be stored in a byte
  // An entry without an inverse index can still be read directly; the first index that reads black
  // is 300, the count itself.
  EXPECT_EQ(table.Entry(299).mRed, 250);
  EXPECT_EQ(table.Entry(300).mRed, 0);
  EXPECT_EQ(table.Entry(70000).mGreen, 0);
}

TEST(ImageColorTable, AssignmentCopiesCountAndEntriesTogether) {
  ImageColorTable source;
  source.mNumColors = 16;
  ASSERT_EQ(source.Allocate(), 0u);
  // Odd entries carry flag value 1, which is what NumDynamicColors counts: 8 of 16.
  for (int i = 0; i < 16; ++i) source.mTable[i] = {static_cast<uint8_t>(i), 0, 0, static_cast<uint8_t>(i % 2)};
  source.mIndexValue = 7;
  ImageColorTable target;
  target.mNumColors = 8;
  ASSERT_EQ(target.Allocate(), 0u);
  // Built before the assignment so that its disappearance can be seen. A kept table would hold
  // indexes chosen for the old palette.
  ASSERT_EQ(target.BuildInverseTable(), 0u);
  target = source;
  EXPECT_EQ(target.mNumColors, 16);
  EXPECT_EQ(target.mIndexValue, 7);
  ASSERT_NE(target.mTable, nullptr);
  EXPECT_EQ(target.mTable[15].mRed, 15);
  EXPECT_FALSE(target.HasInverseTable());
  EXPECT_EQ(target.NumDynamicColors(), 8u);

  ImageColorTable withoutEntries;
  // The count is set without Allocate, so mTable is null. After the assignment a nonzero
  // mNumColors therefore does not prove that entries exist.
  withoutEntries.mNumColors = 4;
  target = withoutEntries;
  EXPECT_EQ(target.mNumColors, 4);
  EXPECT_EQ(target.mTable, nullptr);
}

}  // namespace
