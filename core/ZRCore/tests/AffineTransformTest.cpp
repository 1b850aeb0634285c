#include "ZRAffineTransform.h"

#include "GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

ZRAffineTransform Shift(float dx, float dy) { return ZRAffineTransformMake(0, 1, 1, 0, 0, dx, dy); }
ZRAffineTransform Scale(float sx, float sy) { return ZRAffineTransformMake(0, sx, sy, 0, 0, 0, 0); }
ZRAffineTransform Rotate(float degrees) { return ZRAffineTransformMake(degrees, 1, 1, 0, 0, 0, 0); }

ZRPointF Apply(ZRAffineTransform t, float x, float y) {
  return ZRAffineTransformTransformPointF(ZRPointFMake(x, y), t);
}

void ExpectNear(ZRPointF actual, float x, float y, float tolerance) {
  EXPECT_NEAR(actual.x, x, tolerance);
  EXPECT_NEAR(actual.y, y, tolerance);
}

TEST(AffineTransform, IdentityChangesNothing) {
  const ZRAffineTransform identity = ZRAffineTransformIdentity();
  EXPECT_EQ(identity, (ZRAffineTransform{1, 0, 0, 1, 0, 0}));
  EXPECT_EQ(Apply(identity, 3.25f, -7.5f), ZRPointFMake(3.25f, -7.5f));
  EXPECT_EQ(ZRAffineTransformTransformRect(ZRRectMake(0, 0, 10, 10), identity),
            ZRRectMake(0, 0, 10, 10));
  EXPECT_EQ(ZRAffineTransformTransformRectF(ZRRectFMake(1.5f, 2, 3, 4), identity),
            ZRRectFMake(1.5f, 2, 3, 4));
}

TEST(AffineTransform, AnglesGoThroughSinglePrecisionRadians) {
  // 90 degrees in radians, rounded to float, is slightly above pi/2: its cosine is -4.37e-8,
  // not the 6.1e-17 of a double-precision pi/2.
  const ZRAffineTransform t = Rotate(90);
  EXPECT_FLOAT_EQ(t.a, -0x1.777a5cp-25f);
  EXPECT_EQ(t.b, -1.0f);
  EXPECT_EQ(t.c, 1.0f);
  EXPECT_FLOAT_EQ(t.d, -0x1.777a5cp-25f);
  EXPECT_EQ(t.tx, 0.0f);
  EXPECT_EQ(t.ty, 0.0f);

  const ZRPointF p = Apply(t, 1, 0);
  EXPECT_NEAR(p.x, 0.0f, 1e-7f);
  EXPECT_EQ(p.y, 1.0f);
}

TEST(AffineTransform, MakeScalesAndRotatesAboutTheCentreThenShifts) {
  const ZRAffineTransform t = ZRAffineTransformMake(0, 2, 3, 10, 10, 5, 0);
  EXPECT_EQ(Apply(t, 10, 10), ZRPointFMake(15, 10));
  EXPECT_EQ(Apply(t, 11, 10), ZRPointFMake(17, 10));
  EXPECT_EQ(Apply(t, 10, 11), ZRPointFMake(15, 13));

  // The centre lands on centre + offset whatever the angle and scale.
  const ZRAffineTransform r = ZRAffineTransformMake(30, 2, 0.5f, 4, 7, 1, 2);
  ExpectNear(Apply(r, 4, 7), 5, 9, 1e-5f);
  // One unit right of the centre: scaled by 2, then turned 30 degrees.
  ExpectNear(Apply(r, 5, 7), 5 + 2 * std::cos(0.5235988f), 9 + 2 * std::sin(0.5235988f), 1e-5f);
}

TEST(AffineTransform, RotatedRectanglesSnapToWholePixels) {
  const struct {
    float angle;
    ZRRect expected;
  } cases[] = {
      {90, {-10, 0, 10, 10}},
      {180, {-10, -10, 10, 10}},
      {270, {0, -10, 10, 10}},
      {-90, {0, -10, 10, 10}},
      {360, {0, 0, 10, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    EXPECT_EQ(ZRAffineTransformTransformRect(ZRRectMake(0, 0, 10, 10), Rotate(c.angle)),
              c.expected);
  }
  // The float bounding box keeps the rounding noise that the snap absorbs.
  const ZRRectF noisy = ZRAffineTransformTransformRectF(ZRRectFMake(0, 0, 10, 10), Rotate(90));
  EXPECT_EQ(noisy.x, -10.0f);
  EXPECT_LT(noisy.y, 0.0f);
  EXPECT_GT(noisy.y, -1e-6f);
}

TEST(AffineTransform, IntegerRectanglesSnapEdgesWithinOneTwoHundredFiftySixth) {
  const struct {
    ZRAffineTransform transform;
    ZRRect rect;
    ZRRect expected;
  } cases[] = {
      {Shift(0.002f, 0), {0, 0, 10, 10}, {0, 0, 10, 10}},
      {Shift(-0.002f, 0), {0, 0, 10, 10}, {0, 0, 10, 10}},
      {Shift(0.00390625f, 0), {0, 0, 10, 10}, {0, 0, 10, 10}},
      {Shift(0.005f, 0), {0, 0, 10, 10}, {0, 0, 11, 10}},
      {Shift(-0.005f, 0), {0, 0, 10, 10}, {-1, 0, 11, 10}},
      {Shift(0.5f, 0), {0, 0, 10, 10}, {0, 0, 11, 10}},
      {Shift(0, 0.5f), {0, 0, 10, 10}, {0, 0, 10, 11}},
      {Shift(-3, 4), {1, 2, 3, 4}, {-2, 6, 3, 4}},
      {Scale(2, 2), {1, 1, 3, 3}, {2, 2, 6, 6}},
      {Scale(0.5f, 0.5f), {1, 1, 3, 3}, {0, 0, 2, 2}},
      {Scale(-1, 1), {1, 2, 3, 4}, {-4, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.transform << " " << c.rect);
    EXPECT_EQ(ZRAffineTransformTransformRect(c.rect, c.transform), c.expected);
  }
}

TEST(AffineTransform, FloatRectangleIsTheBoundingBoxOfTheCorners) {
  EXPECT_EQ(ZRAffineTransformTransformRectF(ZRRectFMake(1, 1, 2, 2), Scale(2, 3)),
            ZRRectFMake(2, 3, 4, 6));
  EXPECT_EQ(ZRAffineTransformTransformRectF(ZRRectFMake(1, 2, 3, 4), Scale(-1, 1)),
            ZRRectFMake(-4, 2, 3, 4));
  EXPECT_EQ(ZRAffineTransformTransformRectF(ZRRectFMake(0.5f, 0.25f, 1, 1), Shift(0.25f, -0.25f)),
            ZRRectFMake(0.75f, 0, 1, 1));
  const ZRRectF diamond = ZRAffineTransformTransformRectF(ZRRectFMake(0, 0, 1, 1), Rotate(45));
  EXPECT_NEAR(diamond.x, -0.70710678f, 1e-6f);
  EXPECT_NEAR(diamond.y, 0.0f, 1e-6f);
  EXPECT_NEAR(diamond.width, 1.41421356f, 1e-6f);
  EXPECT_NEAR(diamond.height, 1.41421356f, 1e-6f);
}

TEST(AffineTransform, ConcatAppliesTheSecondArgumentFirst) {
  EXPECT_EQ(Apply(ZRAffineTransformConcat(Shift(10, 0), Scale(2, 2)), 1, 0), ZRPointFMake(12, 0));
  EXPECT_EQ(Apply(ZRAffineTransformConcat(Scale(2, 2), Shift(10, 0)), 1, 0), ZRPointFMake(22, 0));

  // Scale x by 2, then turn 90 degrees: (1, 0) -> (2, 0) -> (0, 2). The other order gives
  // (0, 1).
  ExpectNear(Apply(ZRAffineTransformConcat(Rotate(90), Scale(2, 1)), 1, 0), 0, 2, 1e-6f);
  ExpectNear(Apply(ZRAffineTransformConcat(Scale(2, 1), Rotate(90)), 1, 0), 0, 1, 1e-6f);

  // Concatenating equals applying one after the other.
  const ZRAffineTransform first = ZRAffineTransformMake(30, 2, 0.5f, 4, 7, 1, 2);
  const ZRAffineTransform second = ZRAffineTransformMake(-60, 0.75f, 3, -2, 5, 8, -1);
  const ZRPointF viaBoth = ZRAffineTransformTransformPointF(
      ZRAffineTransformTransformPointF(ZRPointFMake(3, -4), second), first);
  ExpectNear(Apply(ZRAffineTransformConcat(first, second), 3, -4), viaBoth.x, viaBoth.y, 1e-4f);

  const ZRAffineTransform identity = ZRAffineTransformIdentity();
  EXPECT_EQ(ZRAffineTransformConcat(identity, Shift(3, 4)), Shift(3, 4));
  EXPECT_EQ(ZRAffineTransformConcat(Shift(3, 4), identity), Shift(3, 4));
}

TEST(AffineTransform, InvertRoundTrips) {
  const ZRAffineTransform t = ZRAffineTransformMake(30, 2, 0.5f, 4, 7, 1, 2);
  const ZRAffineTransform inverse = ZRAffineTransformInvert(t);
  const ZRAffineTransform thenBack = ZRAffineTransformConcat(inverse, t);
  const ZRAffineTransform backThen = ZRAffineTransformConcat(t, inverse);
  const ZRPointF points[] = {{0, 0}, {1, 0}, {4, 7}, {-13.5f, 22.25f}, {100, -50}};
  for (const ZRPointF& p : points) {
    SCOPED_TRACE(testing::Message() << p);
    ExpectNear(ZRAffineTransformTransformPointF(p, thenBack), p.x, p.y, 1e-4f);
    ExpectNear(ZRAffineTransformTransformPointF(p, backThen), p.x, p.y, 1e-4f);
    ExpectNear(ZRAffineTransformTransformPointF(ZRAffineTransformTransformPointF(p, t), inverse),
               p.x, p.y, 1e-4f);
  }

  // Exact where every step is exact.
  EXPECT_EQ(ZRAffineTransformInvert(ZRAffineTransformMake(0, 2, 4, 0, 0, 6, 8)),
            (ZRAffineTransform{0.5f, 0, 0, 0.25f, -3, -2}));
  EXPECT_EQ(ZRAffineTransformInvert(ZRAffineTransformIdentity()), ZRAffineTransformIdentity());

  // No determinant check: a singular transform gives non-finite coefficients.
  const ZRAffineTransform singular = ZRAffineTransformInvert(Scale(0, 1));
  EXPECT_TRUE(std::isinf(singular.a));
  EXPECT_FALSE(std::isfinite(singular.tx) && std::isfinite(singular.b));
}

struct ResizeCase {
  ZRRectF source;
  ZRRectF destination;
  bool flipX;
  bool flipY;
  int32_t angle;
  bool uniform;
  float fx;
  float fy;
  ZRAffineTransform expected;
};

TEST(AffineTransform, MakeResizeFVectors) {
  const ResizeCase cases[] = {
      {{0, 0, 100, 50}, {0, 0, 200, 200}, false, false, 0, false, 1, 1, {2, 0, 0, 4, 0, 0}},
      // Uniform takes the larger scale, so the destination is covered.
      {{0, 0, 100, 50}, {0, 0, 200, 200}, false, false, 0, true, 1, 1, {4, 0, 0, 4, -100, 0}},
      {{0, 0, 100, 50}, {0, 0, 200, 200}, false, false, 0, false, 0.5f, 1, {1, 0, 0, 4, 50, 0}},
      {{0, 0, 100, 50}, {10, 20, 200, 200}, false, false, 0, false, 1, 1, {2, 0, 0, 4, 10, 20}},
      {{50, 50, 100, 50}, {0, 0, 200, 200}, false, false, 0, false, 1, 1, {2, 0, 0, 4, -100, -200}},
      {{0, 0, 10, 10}, {0, 0, 10, 10}, true, false, 0, false, 1, 1, {-1, 0, 0, 1, 10, 0}},
      {{0, 0, 10, 10}, {0, 0, 10, 10}, false, true, 0, false, 1, 1, {1, 0, 0, -1, 0, 10}},
      {{0, 0, 10, 10}, {0, 0, 10, 10}, true, true, 0, false, 1, 1, {-1, 0, 0, -1, 10, 10}},
  };
  for (const ResizeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source << " -> " << c.destination << " flips " << c.flipX
                                    << c.flipY << " uniform " << c.uniform);
    const ZRAffineTransform t = ZRAffineTransformMakeResizeF(c.source, c.destination, c.flipX,
                                                             c.flipY, c.angle, c.uniform, c.fx, c.fy);
    EXPECT_EQ(t, c.expected);
    // The integer variant is the float one on converted rectangles.
    EXPECT_EQ(ZRAffineTransformMakeResize(ZRRectFToZRRect(c.source), ZRRectFToZRRect(c.destination),
                                          c.flipX, c.flipY, c.angle, c.uniform, c.fx, c.fy),
              t);
  }

  const ZRAffineTransform flipX = ZRAffineTransformMakeResizeF(
      ZRRectFMake(0, 0, 10, 10), ZRRectFMake(0, 0, 10, 10), true, false, 0, false, 1, 1);
  EXPECT_EQ(Apply(flipX, 0, 0), ZRPointFMake(10, 0));
  EXPECT_EQ(Apply(flipX, 10, 10), ZRPointFMake(0, 10));
}

TEST(AffineTransform, MakeResizeRotatesBeforeFittingTheDestination) {
  // A landscape source turned 90 degrees fills a portrait destination corner to corner.
  const ZRAffineTransform t = ZRAffineTransformMakeResize(
      ZRRectMake(0, 0, 100, 50), ZRRectMake(0, 0, 50, 100), false, false, 90, false, 1, 1);
  ExpectNear(Apply(t, 0, 0), 50, 0, 1e-4f);
  ExpectNear(Apply(t, 100, 0), 50, 100, 1e-4f);
  ExpectNear(Apply(t, 0, 50), 0, 0, 1e-4f);
  ExpectNear(Apply(t, 100, 50), 0, 100, 1e-4f);
  EXPECT_EQ(ZRAffineTransformTransformRect(ZRRectMake(0, 0, 100, 50), t), ZRRectMake(0, 0, 50, 100));

  // Mirroring applies to the output axes after the rotation: flip x sends the source's
  // origin to the destination's left edge.
  const ZRAffineTransform mirrored = ZRAffineTransformMakeResize(
      ZRRectMake(0, 0, 100, 50), ZRRectMake(0, 0, 50, 100), true, false, 90, false, 1, 1);
  ExpectNear(Apply(mirrored, 0, 0), 0, 0, 1e-4f);
  ExpectNear(Apply(mirrored, 0, 50), 50, 0, 1e-4f);
  ExpectNear(Apply(mirrored, 100, 50), 50, 100, 1e-4f);
}

}  // namespace
