// The small preview helpers: orientations, levels and quadrilateral overlap.
#include "ImagingTestSupport.h"

#include <ZRImaging/ZRPreviewUtils.h>

#include <cmath>

namespace {

ZRPointF Place(const ZROrientation& o, ZRPointF point) {
  return ZRAffineTransformTransformPointF(
      point, ZRAffineTransformMake(o.angle, o.scaleX, o.scaleY, o.centerX, o.centerY, o.offsetX, o.offsetY));
}

TEST(PreviewOrientations, FlipWhatALayerShowsAboutItsPivotOnTheCanvas) {
  ZROrientation identity{};
  ZRPreviewIdentityOrientation(&identity);
  const ZRPointF point{3.0f, 1.0f};
  EXPECT_TRUE(ZRPointFEqual(Place(identity, point), point));
  // A turned, scaled, shifted layer: its pivot lands on (centre + offset) = (15, 25).
  const ZROrientation o{5.0f, 20.0f, 2.0f, 1.5f, 10.0f, 5.0f, 30.0f};
  // Offset (5, 20) plus centre (10, 5), written out by hand so that the expectation does not come
  // from the code under test.
  const ZRPointF pivot{15.0f, 25.0f};
  const ZRPointF before = Place(o, point);
  struct Flip {
    int32_t axes;
    float sx;  // the mirror on the canvas about the pivot
    float sy;
  };
  for (const Flip& flip : {Flip{kZRPreviewFlipHorizontal, -1, 1}, Flip{kZRPreviewFlipVertical, 1, -1},
                           Flip{kZRPreviewFlipHorizontal | kZRPreviewFlipVertical, -1, -1}}) {
    SCOPED_TRACE(flip.axes);
    const ZROrientation flipped = ZRPreviewFlipOrientation(o, flip.axes);
    const ZRPointF after = Place(flipped, point);
    // A mirrored point lies as far from the pivot on the other side: x = 4 would move to 15 - (4 -
    // 15) = 26. With sx = 1 the formula gives x back unchanged.
    EXPECT_NEAR(after.x, pivot.x + flip.sx * (before.x - pivot.x), 1e-4);
    EXPECT_NEAR(after.y, pivot.y + flip.sy * (before.y - pivot.y), 1e-4);
    const ZROrientation twice = ZRPreviewFlipOrientation(flipped, flip.axes);
    EXPECT_TRUE(ZROrientationEqual(&twice, &o));
  }
  const ZROrientation unflipped = ZRPreviewFlipOrientation(o, 0);
  EXPECT_TRUE(ZROrientationEqual(&unflipped, &o));
}

TEST(PreviewLevels, PairMagnificationsWithMipLevels) {
  struct Case {
    float mag;
    int32_t level;
  };
  // Between 0 and 1 the level is the whole part of log2(1 / mag): 0.4 gives 1.32 and 0.26 gives
  // 1.94, both level 1, while 0.25 gives exactly 2. Magnifications above 1, zero and NaN fall back
  // to level 0.
  for (const Case& c : {Case{1.0f, 0}, Case{0.5f, 1}, Case{0.4f, 1}, Case{0.25f, 2}, Case{0.26f, 1}, Case{2.0f, 0},
                        Case{0.0f, 0}, Case{NAN, 0}}) {
    EXPECT_EQ(ZRPreviewMagToLevel(c.mag), c.level) << c.mag;
  }
  EXPECT_EQ(ZRPreviewLevelToMag(0), 1.0f);
  EXPECT_EQ(ZRPreviewLevelToMag(3), 0.125f);
  // Powers of two are exact in a float, so these comparisons need no tolerance.
  EXPECT_EQ(ZRPreviewLevelToMag(19), std::ldexp(1.0f, -19));
}

TEST(PreviewQuads, OverlapWhenTheyShareAPoint) {
  const ZRPointF square[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  struct Case {
    const char* name;
    ZRPointF quad[4];
    bool overlap;
  };
  // Sharing an edge counts as overlap. In the first diamond x + y is at least 21, while the square
  // reaches at most 20, so the gap shows only along the diagonal.
  const Case cases[] = {
      {"inside", {{2, 2}, {4, 2}, {4, 4}, {2, 4}}, true},
      {"crossing an edge", {{8, 8}, {12, 8}, {12, 12}, {8, 12}}, true},
      {"touching an edge", {{10, 0}, {20, 0}, {20, 10}, {10, 10}}, true},
      {"apart", {{11, 0}, {20, 0}, {20, 10}, {11, 10}}, false},
      // A diamond beside the square's corner: the boxes overlap, the shapes do not.
      {"diamond past the corner", {{12, 9}, {15, 12}, {12, 15}, {9, 12}}, false},
      {"diamond over the corner", {{10, 7}, {13, 10}, {10, 13}, {7, 10}}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZRPreviewQuadsIntersect(square, c.quad), c.overlap) << c.name;
    // Swapped because the edge that separates two shapes may belong to just one of them, as with
    // the first diamond.
    EXPECT_EQ(ZRPreviewQuadsIntersect(c.quad, square), c.overlap) << c.name;
  }
}

}  // namespace
