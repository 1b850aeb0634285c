// Gallery-wrap wings: where the eight lie, the strip each method mirrors, the overlay
// colour, the box blur, no wings without a border or with tiling, and the areas a change
// makes dirty.
#include "PipelineTestSupport.h"

#include <ResizeEngine/VTGalleryWrapPixels.h>

#include <ZRCore/ZRErrors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using pipetest::Bound;
using pipetest::Pixel;
namespace GW = VTGalleryWrapPixels;

// The edge of the square blocks asked of the source, in pixels.
constexpr int32_t kBlock = 512;
// The size of an 8-bit block with three samples a pixel: the alpha of the RGBA layers is not part
// of it.
constexpr size_t kBlockBytes = static_cast<size_t>(kBlock) * kBlock * 3;

// Columns of distinct values from the left edge: 100, 110, 120, ... then 250.
Pixel Columns(int32_t x, int32_t) {
  // Column 0 is 100, column 14 is 240, and from column 15 on the value stays at 250, which keeps
  // it within a byte. A wing's value range thus tells how many columns from the edge went into it.
  const auto v = static_cast<uint8_t>(x < 15 ? 100 + 10 * x : 250);
  return Pixel{v, v, v, 255};
}

// Switches the wrap on with a border in pixels; the tests call it after bind, which creates the
// source.
void WrapOn(VTCustomDataSource* source, int32_t border, GalleryWrapMethod method) {
  source->enableGalleryWrap(true);
  source->setGalleryWrapSize(border);
  source->setGalleryWrapMethod(method);
}

// The smallest and largest first sample of a wing's pixels.
std::pair<int, int> Range(const VTImageTile* wing) {
  // The limits start reversed so that the first pixel sets both. A wing without pixels gives (255,
  // 0).
  int low = 255, high = 0;
  for (int32_t y = 0; y < wing->pixelHeight(); ++y)
    for (int32_t x = 0; x < wing->pixelWidth(); ++x) {
      // Steps by the tile's own row and column sizes and reads one byte, so it suits tiles of
      // 8-bit samples only.
      const int v = static_cast<const uint8_t*>(wing->bits())[y * wing->rowBytes() + x * wing->colBytes()];
      low = std::min(low, v);
      high = std::max(high, v);
    }
  return {low, high};
}

TEST(Wings, TheEightLieClockwiseAroundTheContent) {
  Bound b(ZRRect{0, 0, 200, 100});
  pipetest::AddSolidLayer(b.doc, "Grey", Pixel{9, 9, 9, 255});
  ASSERT_EQ(0, b.bind());
  WrapOn(b.source, 10, kGalleryWrapReflect);
  // Left, top, width and height, starting at the top left corner. With a border of 10 the content
  // begins at (10, 10), so the right wings start at 10 + 200 = 210 and the bottom ones at 10 + 100
  // = 110.
  const float expected[8][4] = {{0, 0, 10, 10},      {10, 0, 200, 10},   {210, 0, 10, 10},  {210, 10, 10, 100},
                                {210, 110, 10, 10},  {10, 110, 200, 10}, {0, 110, 10, 10},  {0, 10, 10, 100}};
  // The same numbers are expected at both levels: a wing's scene stays in full-size units and is
  // not halved at level 1.
  for (int32_t level : {0, 1}) {
    for (WingPosition p = 0; p < 8; ++p) {
      const VTScene s = b.source->getSceneForWingAtMip(p, level);
      EXPECT_EQ(expected[p][0], s.left) << p << " at " << level;
      EXPECT_EQ(expected[p][1], s.top) << p << " at " << level;
      EXPECT_EQ(expected[p][2], s.width) << p << " at " << level;
      EXPECT_EQ(expected[p][3], s.height) << p << " at " << level;
    }
  }
  // Positions run from 0 to 7; 8 is the first one past the end and gives an empty scene.
  EXPECT_TRUE(b.source->getSceneForWingAtMip(8, 0).isEmpty());
}

TEST(Wings, ReflectMirrorsTheWholeBorderStretchAQuarterOfIt) {
  struct Case {
    const char* name;
    int32_t border;
    GalleryWrapMethod method;
    int lowest;   // of the left wing
    int highest;
  };
  // Reflecting ten columns covers 100 to 190, and a quarter of ten, rounded up to three columns,
  // covers 100 to 120. A border of 1 still uses the single column of 100. The limits leave a
  // margin of 2 for rounding, and 4 above in the last case.
  const Case cases[] = {
      {"reflect 10 mirrors ten columns", 10, kGalleryWrapReflect, 98, 192},
      {"stretch 10 stretches three columns", 10, kGalleryWrapStretch, 98, 122},
      {"stretch 1 still paints its column", 1, kGalleryWrapStretch, 98, 104},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bound b(ZRRect{0, 0, 200, 100});
    pipetest::AddLayer(b.doc, "Columns", Columns);
    ASSERT_EQ(0, b.bind());
    WrapOn(b.source, c.border, c.method);
    std::vector<uint8_t> block(kBlockBytes);
    // The block has to be fetched before the wings are looked at, because making a block is what
    // makes the wings of its level.
    ASSERT_EQ(0, b.source->GetImageBlock(0, 0, kBlock, 0, block.data()));
    ASSERT_TRUE(b.source->wingsValid(0));
    const VTImageTile* left = b.source->wing(GW::kLeft, 0);
    ASSERT_EQ(c.border, left->pixelWidth());
    const auto [low, high] = Range(left);
    EXPECT_GE(low, c.lowest);
    EXPECT_LE(high, c.highest);
    // The block shows the left wing beside the content.
    EXPECT_NEAR(Columns(0, 0)[0], block[(static_cast<size_t>(20 + c.border) * kBlock + c.border) * 3], 3);
  }
}

TEST(Wings, ADeepGreyDocumentHasItsStripsStretched) {
  // 16 bits and two planes: grey and alpha.
  Bound b(ZRRect{0, 0, 200, 100}, 16, 2);
  QString name = QStringLiteral("Grey");
  int32_t id = -1;
  ASSERT_EQ(0, b.doc.makeNewLayer(name, 0, 0, nullptr, nullptr, id));
  const float grey[2] = {0.5f, 1.0f};
  ASSERT_EQ(0, ZRImageFillColor(b.doc.layerImage(id), grey, 0, 1));
  ASSERT_EQ(0, b.bind());
  WrapOn(b.source, 10, kGalleryWrapStretch);
  // One 16-bit sample a pixel, as the alpha plane is not part of the block.
  std::vector<uint16_t> block(static_cast<size_t>(kBlock) * kBlock);
  ASSERT_EQ(0, b.source->GetImageBlock(0, 0, kBlock, 0, block.data()));
  const VTImageTile* left = b.source->wing(GW::kLeft, 0);
  ASSERT_EQ(1, left->planes());
  ASSERT_EQ(2, left->bytesPerComponent());
  uint16_t sample = 0;
  // Row 20, byte 4 is the third pixel of the wing at two bytes each. The copy avoids reading a
  // 16-bit value through a byte pointer.
  std::memcpy(&sample, static_cast<const uint8_t*>(left->bits()) + 20 * left->rowBytes() + 4, 2);
  // Half of the 16-bit range is about 32768; the tolerance of 300 is less than half a percent of
  // that range.
  EXPECT_NEAR(32768, sample, 300);
  // Column 5 lies inside the ten-pixel border and row 20 is below the top wing, so this sample
  // comes from the left wing.
  EXPECT_NEAR(32768, block[static_cast<size_t>(20) * kBlock + 5], 300) << "the wing in the block";
}

TEST(Wings, NoBorderMakesNoWingsAndTilingDrawsNone) {
  struct Case {
    const char* name;
    int32_t border;
    bool tiling;
  };
  // The wrap is switched on in both cases. Either the missing border or the tiling alone has to
  // suppress the wings.
  for (const Case& c : {Case{"border 0", 0, false}, Case{"tiling on", 10, true}}) {
    SCOPED_TRACE(c.name);
    Bound b(ZRRect{0, 0, 200, 100});
    pipetest::AddLayer(b.doc, "Columns", Columns);
    ASSERT_EQ(0, b.bind());
    std::vector<uint8_t> plain(kBlockBytes), wrapped(kBlockBytes);
    // Taken before the wrap is set, as the picture the second block must match byte for byte. Even
    // a shift of the content by the border would show.
    ASSERT_EQ(0, b.source->GetImageBlock(0, 0, kBlock, 0, plain.data()));
    WrapOn(b.source, c.border, kGalleryWrapReflect);
    b.source->tilingEnabled(c.tiling);
    ASSERT_EQ(0, b.source->GetImageBlock(0, 0, kBlock, 0, wrapped.data()));
    EXPECT_EQ(plain, wrapped);
    // A wing that is not made can still be asked for; it just needs no bytes.
    for (WingPosition p = 0; p < 8; ++p) EXPECT_EQ(0, b.source->wing(p, 0)->neededBytes()) << p;
  }
}

TEST(Wings, TheOverlayOpacityBlendsFromTheMirrorToTheSolidColour) {
  struct Case {
    float opacity;
    int low, high;  // red samples of the top wing
    int green;      // the highest green sample
  };
  // At opacity 0 the grey columns show through, so red and green both reach about 190. At opacity
  // 1 only the overlay is left: red is 255 everywhere and green is 0.
  for (const Case& c : {Case{0.0f, 98, 192, 192}, Case{1.0f, 255, 255, 0}}) {
    SCOPED_TRACE(c.opacity);
    Bound b(ZRRect{0, 0, 200, 100});
    pipetest::AddLayer(b.doc, "Columns", Columns);
    ASSERT_EQ(0, b.bind());
    WrapOn(b.source, 10, kGalleryWrapReflect);
    // Only red and the opacity are set, so the expected green of 0 also depends on the overlay's
    // green starting at 0.
    b.source->SetGalleryWrapOverlayColorR(1.0f);
    b.source->SetGalleryWrapOverlayColorA(c.opacity);
    std::vector<uint8_t> block(kBlockBytes);
    ASSERT_EQ(0, b.source->GetImageBlock(0, 0, kBlock, 0, block.data()));
    const VTImageTile* wing = b.source->wing(GW::kTopLeft, 0);
    const auto [low, high] = Range(wing);
    EXPECT_GE(low, c.low);
    EXPECT_LE(high, c.high);
    int green = 0;
    for (int32_t y = 0; y < wing->pixelHeight(); ++y)
      for (int32_t x = 0; x < wing->pixelWidth(); ++x)
        green = std::max<int>(green, static_cast<const uint8_t*>(wing->bits())[y * wing->rowBytes() + x * 3 + 1]);
    EXPECT_LE(green, c.green);
  }
}

TEST(Wings, TheBoxBlurLeavesAFlatTileAsItIs) {
  // The sample sizes the blur accepts. The three-byte tile further down stands for the ones it
  // refuses.
  for (int32_t bytes : {1, 2, 4}) {
    SCOPED_TRACE(bytes);
    VTImageTile tile;
    ASSERT_EQ(0, tile.init(VTScene{1.0f, 1.0f, 0, 0, 20, 15}, 3, bytes, true));
    tile.fill(77);
    // The blur works in place, so the bytes are copied first. The comparison is exact: averaging
    // equal samples must not drift by even one step in any of the sample sizes.
    std::vector<uint8_t> before(static_cast<const uint8_t*>(tile.bits()),
                                static_cast<const uint8_t*>(tile.bits()) + tile.neededBytes());
    ASSERT_EQ(0, VTCustomDataSource::BoxBlur(5, &tile));
    EXPECT_EQ(0, std::memcmp(before.data(), tile.bits(), before.size()));
  }
  VTImageTile odd;
  ASSERT_EQ(0, odd.init(VTScene{1.0f, 1.0f, 0, 0, 4, 4}, 1, 3, true));
  EXPECT_EQ(kZRBadArgumentErr, VTCustomDataSource::BoxBlur(5, &odd));
}

TEST(Wings, ASettingThatChangesTheWingsMarksTheirAreasDirty) {
  // With both borders the result is 620 wide, so it spans two tiles of 512 and the left and right
  // wings fall into different ones.
  Bound b(ZRRect{0, 0, 600, 100});
  pipetest::AddLayer(b.doc, "Columns", Columns);
  ASSERT_EQ(0, b.bind());
  WrapOn(b.source, 10, kGalleryWrapReflect);
  std::vector<uint8_t> block(kBlockBytes);
  ASSERT_EQ(0, b.source->GetImageBlock(0, 0, kBlock, 0, block.data()));
  ASSERT_TRUE(b.source->wingsValid(0));
  KRTileTracker& tracker = b.composites->TileTracker();
  // Clears the flags of the four tiles in the first row (2048 / 512), so that a dirty tile
  // afterwards is the work of the setting below.
  tracker.SetTilesDirtyInRect(ZRRect{0, 0, 2048, 512}, 0, false);
  b.source->SetGalleryWrapOverlayColorB(0.5f);
  EXPECT_FALSE(b.source->wingsValid(0)) << "made again at the next block";
  EXPECT_TRUE(tracker.IsTileDirty(0, 0, 0)) << "the wings at the left";
  EXPECT_TRUE(tracker.IsTileDirty(0, 1, 0)) << "the wings at the right, x 610 .. 620";
  // Tile 2 starts at x 1024, well past the end at 620. Marking the whole row would fail here.
  EXPECT_FALSE(tracker.IsTileDirty(0, 2, 0)) << "no wing there";
}

}  // namespace
