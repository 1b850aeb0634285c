// Tiling and gallery wrap: the limits of tile counts, tile sizes, the overlap and the wrap
// thickness, the tile grid they make, and the scene of an aspect ratio.
#include "SettingsTestSupport.h"

#include <ResizeSettings/KRTileGrid.h>

#include <cmath>

namespace {

// The image measures 3000 × 2000 pixels at 300 ppi, so 10 inches wide; the expected numbers in
// these tests follow from that. The source is declared before the model so that it outlives it.
class TilingAndWrapTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0, model.Init(&source, 3000, 2000, 300.0, 3, 300000)); }
  FakeSource source;
  ScaleDialogModel model{VTSettingsRules::ResizeModule()};
};

TEST_F(TilingAndWrapTest, GalleryWrapThicknessIsClampedToItsLimits) {
  EXPECT_EQ(600, source.wrapSize) << "2 inches at 300 ppi after Init";
  struct Case {
    double value;
    TileUnits unit;
    int32_t result;
    int32_t pixels;
  };
  // A value out of range returns an error and still stores the nearest limit: 0.1 inch is 30
  // pixels and becomes 64, 20 inches is 6000 and becomes 2000. NaN takes the lower limit. 2.54 cm
  // is one inch, 300 pixels.
  const Case cases[] = {
      {0.1, TU_INCHES, ScaleDialogModel::kThicknessTooSmall, 64},
      {20, TU_INCHES, ScaleDialogModel::kThicknessTooLarge, 2000},
      {NAN, TU_PIXELS, ScaleDialogModel::kThicknessTooSmall, 64},
      {2.54, TU_CM, 0, 300},
      {100, TU_PIXELS, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value));
    EXPECT_EQ(c.result, model.GalleryWrapThickness(c.value, c.unit));
    EXPECT_EQ(c.pixels, source.wrapSize);
    EXPECT_DOUBLE_EQ(c.pixels / 300.0, model.GalleryWrapThickness(TU_INCHES));
  }
  // A preset's 10 pixels load as 64.
  Dict preset;
  preset.real(CFSTR("GalleryWrapThickness"), 10);
  // Loading applies the same lower limit but does not report it: the result is 0 although the
  // value was changed.
  ASSERT_EQ(0, model.LoadPreset(preset.get()));
  EXPECT_EQ(64, source.wrapSize);
}

TEST_F(TilingAndWrapTest, TileCountsSizesAndOverlap) {
  // Counts from 1 to 12 are allowed. One above the range gets the same "too small" code as one
  // below, and a refused count leaves the old 3 in place.
  for (int columns : {0, 13, -1}) EXPECT_EQ(ScaleDialogModel::kTilingTooSmall, model.TileCols(columns)) << columns;
  EXPECT_EQ(3, model.m_tileColumns);
  EXPECT_EQ(0, model.TileCols(12));
  EXPECT_EQ(ScaleDialogModel::kTilingTooSmall, model.TileWidth(1.9, TU_INCHES));
  EXPECT_EQ(ScaleDialogModel::kTilingTooSmall, model.TileHeight(500, TU_PIXELS)) << "1.67 inches";
  EXPECT_EQ(ScaleDialogModel::kTilingTooSmall, model.TileWidth(NAN, TU_PIXELS));
  // Unlike the wrap thickness, a refused tile size is not moved to the nearest limit; the width
  // stays as it was.
  EXPECT_DOUBLE_EQ(8.0, model.m_tileWidth);
  // A percentage of the source's width: 50 % of 3000 pixels at 300 ppi.
  ASSERT_EQ(0, model.TileWidth(50, TU_PERCENT));
  EXPECT_DOUBLE_EQ(5.0, model.m_tileWidth);

  // The overlap is a percentage of the smaller tile side (5 × 10 inches: 1500 pixels).
  ASSERT_EQ(0, model.TileOverlap(50, TU_PERCENT));
  EXPECT_DOUBLE_EQ(750.0, model.TileOverlap(TU_PIXELS));
  EXPECT_EQ(ScaleDialogModel::kOverlapTooLarge, model.TileOverlap(50.5, TU_PERCENT));
  EXPECT_DOUBLE_EQ(750.0, model.TileOverlap(TU_PIXELS)) << "the old overlap is kept";
  // Negative and infinite overlaps share the "too large" code, so callers cannot tell the
  // direction of the error from the result.
  EXPECT_EQ(ScaleDialogModel::kOverlapTooLarge, model.TileOverlap(-10, TU_PIXELS));
  EXPECT_EQ(ScaleDialogModel::kOverlapTooLarge, model.TileOverlap(INFINITY, TU_PIXELS));
}

TEST_F(TilingAndWrapTest, CountingColumnsSharesTheResultAmongTheTiles) {
  model.EnableTile(true);
  EXPECT_TRUE(source.tiling);
  // From here the tile width is worked out from the column count and the overlap, not taken from
  // the stored width.
  model.TileUseCount(true);
  ASSERT_EQ(0, model.TileOverlap(1, TU_INCHES));
  // (10 + 2 × 1) / 3 = 4 inches a tile; 3 × 1200 − 2 × 300 = 3000 pixels in all.
  EXPECT_DOUBLE_EQ(4.0, model.TileWidth(TU_INCHES));
  EXPECT_DOUBLE_EQ(1200.0, model.TileWidth(TU_PIXELS));
  EXPECT_EQ(3, model.GetHorizontalTileCount());
  EXPECT_EQ(3000, model.GetWholeTiledWidth());
  // Tiles advance by their width less the overlap: 2 × (1200 − 300) = 1800, and 1800 + 1200 ends
  // exactly at the image's edge.
  const VTRect third = model.GetTileRect(2, 0);
  EXPECT_EQ(1800, third.left);
  EXPECT_EQ(3000, third.right);
  model.resetTiling();
  EXPECT_FALSE(source.tiling);
  EXPECT_EQ(3000, model.GetWholeTiledWidth());
}

TEST(TileGridTest, CountsAndRectangles) {
  struct Case {
    double side, tile, overlap;
    int count;
  };
  // The count is the whole side divided by the step, tile less overlap, rounded up: 1000 / 300
  // gives 4. The fraction of 900.5 is dropped first, so 900 / 300 gives 3. A step of zero, as with
  // tile 100 and overlap 100, gives 1 instead of dividing by zero.
  const Case cases[] = {{1000, 400, 100, 4}, {900.5, 400, 100, 3}, {1000, 100, 100, 1},
                        {1000, 1500, 100, 1}, {1000, 400, 0, 3},    {1200, 400, 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.side) + " / " + std::to_string(c.tile));
    EXPECT_EQ(c.count, KRTileGrid::getHorizontalTileCount(c.side, c.tile, c.overlap));
    EXPECT_EQ(c.count, KRTileGrid::getVerticalTileCount(c.side, c.tile, c.overlap));
  }
  EXPECT_EQ(1, KRTileGrid::getHorizontalTileCount(NAN, 400, 100));
  // The fourth tile of 1000 pixels starts at 900.
  const ZRRect fourth = KRTileGrid::getTileZRRect(3, 1, 400, 300, 100);
  EXPECT_EQ(900, fourth.x);
  EXPECT_EQ(200, fourth.y);
  EXPECT_EQ(400, fourth.width);
  EXPECT_EQ(300, fourth.height);
  // Positions are rounded to whole pixels after the multiplication: 3 × (400.4 − 100.2) = 900.6,
  // which becomes 901.
  const VTRect rect = KRTileGrid::getTileVRect(3, 1, 400.4, 300, 100.2);
  EXPECT_EQ(901, rect.left);
  EXPECT_EQ(1301, rect.right);
}

TEST(AspectSceneTest, TheLargestSceneOfARatioTurnedToTheImage) {
  FakeSource source;
  ScaleDialogModel model(VTSettingsRules::ResizeModule());
  model.Init(&source, 3000, 2000, 300, 3, 300000);
  // The image is wider than tall, so 4:5 is used as 5:4. At the full height of 2000 that is 2500
  // wide, centred with (3000 − 2500) / 2 = 250 on each side.
  const ZRPreviewScene scene = model.GetSceneWithAspectRatio(4, 5);
  EXPECT_FLOAT_EQ(250.0f, scene.rect.x);
  EXPECT_FLOAT_EQ(0.0f, scene.rect.y);
  EXPECT_FLOAT_EQ(2500.0f, scene.rect.width);
  EXPECT_FLOAT_EQ(2000.0f, scene.rect.height);
  EXPECT_EQ(1.0f, scene.magX);
  // Here the width is the limit: 3000 / 3 = 1000 high, leaving 500 above and below.
  const ZRPreviewScene wide = model.GetSceneWithAspectRatio(3, 1);
  EXPECT_FLOAT_EQ(1000.0f, wide.rect.height);
  EXPECT_FLOAT_EQ(500.0f, wide.rect.y);
  // A ratio with a zero side gives an empty scene, so callers must be ready for a width and height
  // of 0.
  const ZRPreviewScene none = model.GetSceneWithAspectRatio(0, 5);
  EXPECT_EQ(0.0f, none.rect.width);
  EXPECT_EQ(0.0f, none.rect.height);
}

}  // namespace
