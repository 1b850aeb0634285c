// Row and image copiers and fillers, directional copies.
#include <ResizeEngine/ChunkyImageStore.h>
#include <ResizeEngine/Copier.h>
#include <ResizeEngine/DirectionalImageCopier.h>
#include <ResizeEngine/ImageCopier.h>
#include <ResizeEngine/PlanarImageStore.h>
#include <ResizeEngine/SimpleImageStore.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A one-component 8-bit image over its own memory.
struct Gray {
  // The member order matters: the store is built on pixels.data() and the view on the store's
  // address, and members are initialised in the order of declaration.
  std::vector<uint8_t> pixels;
  SimpleImageStore store;
  ImageView view;
  // An empty list gives a black image; any other must hold width x height values, because the
  // store is told that size whatever the vector's length. GRectangle takes top, left, bottom,
  // right, hence height before width.
  Gray(uint32_t width, uint32_t height, std::vector<uint8_t> values = {})
      : pixels(values.empty() ? std::vector<uint8_t>(width * height, 0) : values),
        store(8, width * height, pixels.data()),
        view(GRectangle(0, 0, static_cast<int32_t>(height), static_cast<int32_t>(width)), &store) {}
  uint8_t At(uint32_t x, uint32_t y) const { return pixels[y * view.Width() + x]; }
};

// Counts from 1, so for the sizes used here no source pixel is 0 and a 0 in a destination means
// that nothing was written there.
std::vector<uint8_t> Sequence(size_t n) {
  std::vector<uint8_t> values(n);
  for (size_t i = 0; i < n; ++i) values[i] = static_cast<uint8_t>(i + 1);
  return values;
}

TEST(ImageCopier, CopiesTheCommonTopLeftArea) {
  Gray source(10, 8, Sequence(80));
  // Narrower but taller than the source: the common area is 6 x 8, and rows 8 to 11 must keep
  // their zeros.
  Gray destination(6, 12);
  ASSERT_EQ(destination.view.Copy(source.view), 0u);
  for (uint32_t y = 0; y < 12; ++y) {
    for (uint32_t x = 0; x < 6; ++x) {
      EXPECT_EQ(destination.At(x, y), y < 8 ? source.At(x, y) : 0) << x << "," << y;
    }
  }
}

TEST(ImageCopier, CopiesCommonComponentsAndTurnsInvertedRowsUpright) {
  ChunkyImageStore rgb(3, 8, 4);
  ASSERT_EQ(rgb.Allocate(), 0u);
  // Rows stored bottom-up: buffer row 0 is image row 1.
  const ImageView inverted(GRectangle(0, 0, 2, 2), &rgb, 6, 2, 1);
  uint8_t* block = static_cast<uint8_t*>(rgb.GetComponentBuffer(0));
  for (int i = 0; i < 12; ++i) block[i] = static_cast<uint8_t>(i);
  // With a single component in the destination, only red is taken from each three-byte pixel.
  Gray gray(2, 2);
  ASSERT_EQ(gray.view.Copy(inverted), 0u);
  EXPECT_EQ(gray.At(0, 0), 6);  // image row 0 = buffer row 1, red
  EXPECT_EQ(gray.At(1, 0), 9);
  EXPECT_EQ(gray.At(0, 1), 0);
}

TEST(Fillers, CutTheValueToTheElementWidth) {
  uint8_t bytes[3] = {};
  (*FillerFactory::Create(1))(0x1234, bytes, 1, 3);
  EXPECT_EQ(bytes[2], 0x34);
  uint16_t words[2] = {};
  (*FillerFactory::Create(2))(0x12345, words, 2, 2);
  EXPECT_EQ(words[1], 0x2345);
  // Width 3 gets the filler that does nothing.
  uint8_t untouched[3] = {7, 7, 7};
  (*FillerFactory::Create(3))(0, untouched, 1, 3);
  EXPECT_EQ(untouched[0], 7);
  // Copier with different steps.
  const uint16_t from[4] = {1, 2, 3, 4};
  // Steps count bytes, not elements: 4 in the source skips every second word, while 2 in the
  // destination packs the results.
  uint16_t to[8] = {};
  (*CopierFactory::Create(2))(from, 4, to, 2, 2);
  EXPECT_EQ(to[0], 1);
  EXPECT_EQ(to[1], 3);
}

TEST(FactoriesDeathTest, UnsupportedWidthsStop) {
  // The image filler factory stops at width 3, unlike FillerFactory, which hands out a filler
  // without effect.
  EXPECT_DEATH(ImageFillerFactory::Create(3), "elementBytes != 3");
  EXPECT_DEATH(CopierFactory::Create(8), "elementBytes == 4");
  EXPECT_DEATH(ImageCopierFactory::Create(3), "elementBytes == 4");
}

TEST(ImageFiller, FillsEveryComponentOfTheView) {
  PlanarImageStore store(2, 16, 12);
  ASSERT_EQ(store.Allocate(), 0u);
  store.Fill(1);
  const ImageView view(GRectangle(0, 0, 3, 4), &store);
  // The rectangle covers row 1, columns 1 and 2. With four elements a row these are elements 5 and
  // 6; 4 and 7 are the neighbours that must keep the 1.
  view.SubView(GRectangle(1, 1, 2, 3)).Fill(0xABCD);
  // The second plane is inspected because a fill that stopped after the first component would
  // leave it at 1.
  const uint16_t* second = static_cast<const uint16_t*>(store.GetComponentBuffer(1));
  EXPECT_EQ(second[5], 0xABCD);
  EXPECT_EQ(second[6], 0xABCD);
  EXPECT_EQ(second[7], 1);
  EXPECT_EQ(second[4], 1);
}

// Every direction on a 3x2 source, against the image transformation it stands for.
TEST(DirectionalImageCopier, EveryDirectionOnPlainAndInvertedSources) {
  const uint8_t s[2][3] = {{1, 2, 3}, {4, 5, 6}};
  const struct {
    EIterationDirection direction;
    // Size of the destination. Directions that read down or up a column first turn source columns
    // into rows, so 3 x 2 becomes 2 x 3: BTLR starts with column 0 from the bottom, 4 then 1.
    uint32_t width, height;
    std::vector<uint8_t> expected;
  } cases[] = {
      {DirectionLRTB, 3, 2, {1, 2, 3, 4, 5, 6}}, {DirectionRLTB, 3, 2, {3, 2, 1, 6, 5, 4}},
      {DirectionLRBT, 3, 2, {4, 5, 6, 1, 2, 3}}, {DirectionRLBT, 3, 2, {6, 5, 4, 3, 2, 1}},
      {DirectionTBLR, 2, 3, {1, 4, 2, 5, 3, 6}}, {DirectionBTLR, 2, 3, {4, 1, 5, 2, 6, 3}},
      {DirectionTBRL, 2, 3, {3, 6, 2, 5, 1, 4}}, {DirectionBTRL, 2, 3, {6, 3, 5, 2, 4, 1}},
  };
  for (bool invertedSource : {false, true}) {
    std::vector<uint8_t> memory(6);
    // For the inverted pass image row 0 goes into the last memory row. The view is flagged to
    // match, so both passes show the same image and share one set of expected results.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) memory[(invertedSource ? 1 - y : y) * 3 + x] = s[y][x];
    SimpleImageStore store(8, 6, memory.data());
    const ImageView source(GRectangle(0, 0, 2, 3), &store, 3, 2, invertedSource ? 1 : 0);
    for (const auto& c : cases) {
      Gray destination(c.width, c.height);
      ASSERT_EQ((*DirectionalImageCopierFactory::Create(1))(source, c.direction, destination.view), 0u);
      EXPECT_EQ(destination.pixels, c.expected) << c.direction << " inverted " << invertedSource;
    }
  }
}

TEST(DirectionalImageCopier, ShrinkingKeepsTheCornerWhereReadingStarts) {
  Gray source(2, 4, {1, 2, 3, 4, 5, 6, 7, 8});
  Gray top(2, 2), bottom(2, 2);
  const DirectionalImageCopier& copier = *DirectionalImageCopierFactory::Create(1);
  ASSERT_EQ(copier(source.view, DirectionLRTB, top.view), 0u);
  // Reading from the bottom takes rows 3 and 2 and never gets to the top two, hence 7, 8, 5, 6.
  ASSERT_EQ(copier(source.view, DirectionLRBT, bottom.view), 0u);
  EXPECT_EQ(top.pixels, (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(bottom.pixels, (std::vector<uint8_t>{7, 8, 5, 6}));
}

TEST(DirectionalIterator, UnknownDirectionLeavesNoPattern) {
  // The value 8 names no direction. With both counts at zero, loops driven by the pattern do not
  // run.
  const DirectionalIterator pattern(4, 4, 1, 4, 0, static_cast<EIterationDirection>(8));
  EXPECT_EQ(pattern.mOuterCount, 0u);
  EXPECT_EQ(pattern.mInnerCount, 0u);
}

}  // namespace
