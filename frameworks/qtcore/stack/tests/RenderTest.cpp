// The render engine: identity of every first-group filter at its defaults, geometry
// mapping and exact quarter turns, mips, tile seams, threads, cancellation and large
// photos.
#include "RenderTestSupport.h"

#include <ZRQtStack/ZRCoreFilterClippingMask.h>
#include <ZRQtStack/ZRCoreFilterGeometry.h>
#include <ZRQtStack/ZRCoreFilterRAWDecodeStage2.h>
#include <ZRQtStack/ZRCoreFilterSpotColor.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZRCore/CBaseProgress.h>
#include <ZRCore/ZRErrors.h>

#include <QMatrix4x4>

#include <atomic>

namespace {

using namespace rendertest;

// The caller owns the string returned and has to release it.
CFStringRef key(const char* text) { return CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8); }

void setFloat(ZRCoreFilter* filter, const char* name, float value) {
  CFStringRef k = key(name);
  filter->setParamFloat(k, value);
  CFRelease(k);
}

// Each case takes a fresh filter, renders it untouched against the photo and then moves a single
// parameter. That second half shows that the first did not pass merely because the filter does
// nothing.
TEST(RenderFilters, EachFilterIsTheIdentityAtItsDefaultsAndChangesPixelsOtherwise) {
  // A 16-bit photo that renders to float and back: at default values every byte returns.
  Image photo = makePhoto(300, 200, 16, scene);
  Ref<ZRCoreImage> base = source(photo);
  // Read from the 16-bit photo and compared with a 16-bit render, so both sides have gone through
  // the same rounding.
  const std::vector<float> original = readPixels(photo);
  struct Case {
    const char* filter;
    const char* key;  // a parameter that must change pixels when moved
    float value;
  };
  const Case cases[] = {
      {"ZRCoreFilterRAWDecodeStage2", ZRPARAM_ToneEnhancerExposure, 0.5f},
      {"ZRCoreFilterRAWDecodeStage2", ZRPARAM_ColorEnhancerTemp, 1.0f},
      {"ZRCoreFilterRAWDecodeStage2", ZRPARAM_RAWDecodeDehaze, 0.5f},
      {"ZRCoreFilterRAWDecodeStage2", ZRPARAM_ToneEnhancerClarity, 0.5f},
      {"ZRCoreFilterRAWDecodeStage2", ZRPARAM_RAWDecodeVignetteKey, -0.5f},
      {"ZRCoreFilterRAWDecodeStage2", ZRPARAM_RAWDecodeDistortionKey, 0.5f},
      {"ZRCoreFilterToneEnhancer", ZRPARAM_ToneEnhancerContrast, 0.5f},
      {"ZRCoreFilterToneEnhancer", ZRPARAM_ToneEnhancerShadows, 0.5f},
      {"ZRCoreFilterToneEnhancer", ZRPARAM_ToneEnhancerBrightness, -0.5f},
      {"ZRCoreFilterColorEnhancer", ZRPARAM_ColorEnhancerSaturation, 0.5f},
      {"ZRCoreFilterColorEnhancer", ZRPARAM_ColorEnhancerVibrance, 0.5f},
      {"ZRCoreFilterColorEnhancer", ZRPARAM_ColorEnhancerTint, 1.0f},
      {"ZRCoreFilterRotationTransform", ZRPARAM_RotationAngle, 3.0f},
      {"ZRCoreFilterBilinearScaleTransform", ZRPARAM_BilinearScale, 1.2f},
      {"ZRCoreFilterPerspectiveTransform", ZRPARAM_PerspectiveTransformVerticalAmount, 0.3f},
      {"ZRCoreFilterPerspectiveTransform", ZRPARAM_PerspectiveTransformHorizontalAmount, -0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.filter) + " " + c.key);
    Ref<ZRCoreFilter> filter = makeFilter(c.filter);
    ASSERT_TRUE(filter.get());
    Ref<ZRCoreImage> same = apply(filter, base);
    Image out = render(same, {0, 0, 300, 200}, 16);
    // Compares the stored images without a tolerance: one step of 1 / 65535 in a single sample
    // fails.
    EXPECT_TRUE(ZRImageEqual(out, photo));

    setFloat(filter, c.key, c.value);
    Ref<ZRCoreImage> changed = apply(filter, base);
    Image moved = render(changed, {0, 0, 300, 200}, 16);
    EXPECT_NE(original, readPixels(moved));
  }
  // The geometry filters whose default is a matrix or a rectangle.
  Ref<ZRCoreFilter> crop = makeFilter("ZRCoreFilterCrop");
  Ref<ZRCoreFilter> affine = makeFilter("ZRCoreFilterAffineTransform");
  Ref<ZRCoreFilter> barrel = makeFilter("ZRCoreFilterBarrelDistortion");
  // At their defaults these filters must hand back the input image itself, not an equal copy, so
  // an untouched geometry step adds no node to the graph. The raw pointers are valid here because
  // the three Refs above outlive the loop.
  for (ZRCoreFilter* filter : {crop.get(), affine.get(), barrel.get()}) {
    SCOPED_TRACE(filter->className().toStdString());
    Ref<ZRCoreImage> same = apply(filter, base);
    EXPECT_EQ(same.get(), base.get());
  }
}

TEST(RenderFilters, ToneCurveMovesTheRightWay) {
  // One grey at a time through the tone enhancer: each control moves the grey the way
  // its name says, and the curve keeps the order of greys.
  const float greys[] = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f};
  // Five pixels of 32 bits, one for each grey, so no rounding to integer codes blurs the small
  // differences measured below.
  Image photo = makePhoto(5, 1, 32, [&](int32_t x, int32_t, int32_t) { return greys[x]; });
  Ref<ZRCoreImage> base = source(photo);
  struct Case {
    const char* key;
    float value;
    int32_t sign[5];  // expected direction of change of each grey (0: unchanged within 1e-6)
  };
  // Contrast turns about the middle: 0.1 and 0.3 get darker, 0.7 and 0.9 lighter, and 0.5 has to
  // stay within 1e-6. The other controls move all five greys the same way.
  const Case cases[] = {
      {ZRPARAM_ToneEnhancerExposure, 1.0f, {1, 1, 1, 1, 1}},
      {ZRPARAM_ToneEnhancerExposure, -1.0f, {-1, -1, -1, -1, -1}},
      {ZRPARAM_ToneEnhancerContrast, 0.5f, {-1, -1, 0, 1, 1}},
      {ZRPARAM_ToneEnhancerShadows, 0.5f, {1, 1, 1, 1, 1}},
      {ZRPARAM_ToneEnhancerHilites, -0.5f, {-1, -1, -1, -1, -1}},
      {ZRPARAM_ToneEnhancerBlacks, 0.5f, {1, 1, 1, 1, 1}},
      {ZRPARAM_ToneEnhancerWhites, -0.5f, {-1, -1, -1, -1, -1}},
      {ZRPARAM_ToneEnhancerBrightness, 0.5f, {1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
    Ref<ZRCoreFilter> filter = makeFilter("ZRCoreFilterToneEnhancer");
    setFloat(filter, c.key, c.value);
    Ref<ZRCoreImage> out = apply(filter, base);
    const std::vector<float> px = readPixels(render(out, {0, 0, 5, 1}));
    for (int i = 0; i < 5; ++i) {
      const float d = px[size_t(i) * 3] - greys[i];
      if (c.sign[i] == 0) {
        EXPECT_NEAR(0.0f, d, 1e-6f) << i;
      } else if (c.sign[i] > 0) {
        EXPECT_GT(d, 0.0f) << i;
      } else {
        EXPECT_LT(d, 0.0f) << i;
      }
      if (i > 0) {
        // The comparison is strict, so two greys pushed to one clipped value fail as well as two
        // that changed places.
        EXPECT_GT(px[size_t(i) * 3], px[size_t(i - 1) * 3]) << "order at " << i;
      }
      // Greys stay grey.
      EXPECT_EQ(px[size_t(i) * 3], px[size_t(i) * 3 + 1]);
      EXPECT_EQ(px[size_t(i) * 3], px[size_t(i) * 3 + 2]);
    }
  }
}

// In encoded values a stop is a constant factor, 2^(1 / 2.2) or about 1.370: 0.5 would become
// 0.685. The brightest pixel, 0.7, reaches about 0.959, so clipping at 1 plays no part in the
// comparison.
TEST(RenderFilters, ExposureIsAGainInLinearLight) {
  // +1 stop doubles linear light: (v^2.2 * 2)^(1/2.2).
  Image photo = makePhoto(4, 1, 32, [](int32_t x, int32_t, int32_t) { return 0.1f + 0.2f * x; });
  Ref<ZRCoreFilter> filter = makeFilter("ZRCoreFilterRAWDecodeStage2");
  setFloat(filter, ZRPARAM_ToneEnhancerExposure, 1.0f);
  // The Ref that source() returns is gone after this statement, so the output image has to keep
  // its input alive for the render that follows.
  Ref<ZRCoreImage> out = apply(filter, source(photo).get());
  const std::vector<float> px = readPixels(render(out, {0, 0, 4, 1}));
  for (int x = 0; x < 4; ++x) {
    const double v = 0.1 + 0.2 * x;
    EXPECT_NEAR(std::pow(std::pow(v, 2.2) * 2.0, 1 / 2.2), px[size_t(x) * 3], 1e-5) << x;
  }
}

TEST(RenderWhiteBalance, AsShotIsNeutralAndAPickedCastIsNeutralised) {
  // A grey patch stays grey at as shot; a warm temperature warms it; picking a cast grey
  // makes that grey neutral.
  const float cast[3] = {0.55f, 0.5f, 0.4f};
  Image grey = makePhoto(8, 8, 16, [](int32_t, int32_t, int32_t) { return 0.5f; });
  Image tinted = makePhoto(8, 8, 16, [&](int32_t, int32_t, int32_t p) { return cast[p]; });
  // The distance between the largest and the smallest channel of the first pixel; zero is neutral.
  // One pixel is enough because both photos are uniform. The cast starts at 0.55 - 0.4 = 0.15.
  auto spread = [](const std::vector<float>& px) {
    const float hi = std::max(px[0], std::max(px[1], px[2])), lo = std::min(px[0], std::min(px[1], px[2]));
    return hi - lo;
  };
  {
    Ref<ZRCoreFilter> filter = makeFilter("ZRCoreFilterRAWDecodeStage2");
    EXPECT_LT(spread(readPixels(render(apply(filter, source(grey).get()).get(), {0, 0, 8, 8}))), 1e-6f);
    setFloat(filter, ZRPARAM_ColorEnhancerTemp, 1.0f);
    const std::vector<float> warm = readPixels(render(apply(filter, source(grey).get()).get(), {0, 0, 8, 8}));
    EXPECT_GT(warm[0], warm[2]);
  }
  {
    Ref<ZRCoreFilter> filter = makeFilter("ZRCoreFilterRAWDecodeStage2");
    // The flag switches the picked colour on and the second parameter supplies it. Given the very
    // colour of the photo, the filter has to bring the spread of 0.15 below 1e-4.
    filter->setParamBool(CFSTR(ZRPARAM_RAWDecodePickKey), true);
    filter->setParamZRVec3F(CFSTR(ZRPARAM_RAWDecodPickColorKey), {cast[0], cast[1], cast[2]});
    EXPECT_LT(spread(readPixels(render(apply(filter, source(tinted).get()).get(), {0, 0, 8, 8}))), 1e-4f);
  }
}

// Converts relative values to kelvin and back for several as-shot lights, then checks that a
// filter holding the kelvin values renders like the one holding the relative values.
TEST(RenderWhiteBalance, KelvinAndRelativeValuesRoundTrip) {
  struct Case {
    float asShotKelvin, asShotTint, temperature, tint;
  };
  // The columns are the as-shot kelvin and tint, then the relative temperature and tint. The cases
  // cover cool and warm as-shot lights, both signs of each relative value and the neutral zero.
  const Case cases[] = {{5500, 0, 0, 0},     {5500, 0, 1.5f, -2},  {5500, 0, -3.9f, 4},
                        {3200, 10, 2.5f, 1}, {7500, -20, -1, -4}, {2800, 5, 0.25f, 0.5f}};
  for (const Case& c : cases) {
    float kelvin = 0, kelvinTint = 0, temperature = 0, tint = 0;
    ZRCoreFilterRAWBase::relativeToKelvinTempertureTint(c.temperature, c.tint, c.asShotKelvin, c.asShotTint, kelvin,
                                                        kelvinTint);
    // The as-shot pair must be the one used on the way out, since both conversions are relative to
    // it.
    ZRCoreFilterRAWBase::relativeTempTintFromKelvinTempTint(kelvin, kelvinTint, c.asShotKelvin, c.asShotTint,
                                                            temperature, tint);
    EXPECT_NEAR(c.temperature, temperature, 1e-3f) << c.asShotKelvin << " " << c.temperature;
    EXPECT_NEAR(c.tint, tint, 1e-4f);
  }
  // As shot is relative zero; a warmer relative value renders warmer, which is what a
  // higher kelvin (a bluer light corrected for) does.
  float kelvin = 0, kelvinTint = 0;
  ZRCoreFilterRAWBase::relativeToKelvinTempertureTint(0, 0, 5500, 0, kelvin, kelvinTint);
  EXPECT_FLOAT_EQ(5500, kelvin);
  ZRCoreFilterRAWBase::relativeToKelvinTempertureTint(1, 0, 5500, 0, kelvin, kelvinTint);
  EXPECT_GT(kelvin, 5500);
  // The filter's kelvin fields render the same as the relative ones they came from.
  Image grey = makePhoto(4, 4, 32, [](int32_t, int32_t, int32_t p) { return 0.3f + 0.1f * p; });
  Ref<ZRCoreFilter> relative = makeFilter("ZRCoreFilterRAWDecodeStage2");
  setFloat(relative, ZRPARAM_ColorEnhancerTemp, 1.2f);
  setFloat(relative, ZRPARAM_ColorEnhancerTint, -0.8f);
  Ref<ZRCoreFilter> absolute = makeFilter("ZRCoreFilterRAWDecodeStage2");
  absolute->adoptValues(relative->values());
  // The order matters: the conversion works from the relative values just adopted, so it has to
  // run before they are set to zero.
  static_cast<ZRCoreFilterRAWBase*>(absolute.get())->convertToKelvin();
  absolute->setParamBool(CFSTR(ZRPARAM_RAWDecodeUseKelvinKey), true);
  // With the relative fields at zero, a matching render can come only from the kelvin fields.
  setFloat(absolute, ZRPARAM_ColorEnhancerTemp, 0);
  setFloat(absolute, ZRPARAM_ColorEnhancerTint, 0);
  const std::vector<float> a = readPixels(render(apply(relative, source(grey).get()).get(), {0, 0, 4, 4}));
  const std::vector<float> b = readPixels(render(apply(absolute, source(grey).get()).get(), {0, 0, 4, 4}));
  for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-5f) << i;
}

// Takes a grid of 17 x 13 points, edges and corners included, through rotation and crop and back
// again.
TEST(RenderGeometry, RotationAndCropMapPointsBackAndForth) {
  Image photo = makePhoto(640, 480, 16, scene);
  Ref<ZRCoreImage> base = source(photo);
  for (float angle : {0.0f, 7.5f, -30.0f, 90.0f, 180.0f, -90.0f}) {
    SCOPED_TRACE(angle);
    Ref<ZRCoreFilter> rotation = makeFilter("ZRCoreFilterRotationTransform");
    setFloat(rotation, ZRPARAM_RotationAngle, angle);
    Ref<ZRCoreImage> turned = apply(rotation, base);
    Ref<ZRCoreFilter> crop = makeFilter("ZRCoreFilterCrop");
    crop->setParamZRRectF(CFSTR(ZRPARAM_CropRect), {40, 30, 400, 300});
    Ref<ZRCoreImage> top = apply(crop, turned);
    for (float y = 0; y <= 480; y += 40) {
      for (float x = 0; x <= 640; x += 40) {
        // The last argument gives the direction: true goes from the photo to the top image, false
        // the other way. Points outside the crop are mapped as well, not clamped: with no
        // rotation, (0, 0) goes to (-40, -30) and must still come back.
        const ZRPointF forward = ZRCoreImage::mapPoint(top, base, {x, y}, true);
        const ZRPointF back = ZRCoreImage::mapPoint(top, base, forward, false);
        EXPECT_NEAR(x, back.x, 2e-3f);
        EXPECT_NEAR(y, back.y, 2e-3f);
      }
    }
    // The centre of the photo lands where the turned frame's centre lands after the crop.
    const ZRRect e = turned->extent();
    // At 90 degrees the turned frame is 480 x 640, so the photo's centre lands at (240 - 40, 320 -
    // 30) = (200, 290).
    const ZRPointF centre = ZRCoreImage::mapPoint(top, base, {320, 240}, true);
    EXPECT_NEAR(e.width / 2.0f - 40, centre.x, 1e-3f);
    EXPECT_NEAR(e.height / 2.0f - 30, centre.y, 1e-3f);
  }
}

TEST(RenderGeometry, QuarterTurnsArePixelPermutations) {
  // Both sides are odd and they differ, so exchanged sides or a centre that is half a pixel off
  // cannot pass unnoticed.
  const int32_t w = 37, h = 23;
  Image photo = makePhoto(w, h, 16, [](int32_t x, int32_t y, int32_t p) { return ((x * 131 + y * 17 + p * 7) % 1000) / 1000.0f; });
  const std::vector<float> in = readPixels(photo);
  Ref<ZRCoreImage> base = source(photo);
  struct Case {
    float angle;
    int32_t outWidth;
    std::function<std::pair<int, int>(int, int)> to;  // input pixel -> output pixel
  };
  // Where the photo's top left pixel goes: to (22, 0) at 90 degrees, to (0, 36) at -90 and to (36,
  // 22) at 180. The positive angle therefore turns clockwise on an image whose y runs downwards.
  const Case cases[] = {
      {90, h, [&](int x, int y) { return std::make_pair(h - 1 - y, x); }},
      {-90, h, [&](int x, int y) { return std::make_pair(y, w - 1 - x); }},
      {180, w, [&](int x, int y) { return std::make_pair(w - 1 - x, h - 1 - y); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    Ref<ZRCoreFilter> rotation = makeFilter("ZRCoreFilterRotationTransform");
    setFloat(rotation, ZRPARAM_RotationAngle, c.angle);
    Ref<ZRCoreImage> turned = apply(rotation, base);
    const ZRRect e = turned->extent();
    // Checked before any pixel, because the index into the output below is built from this width.
    ASSERT_EQ(c.outWidth, e.width);
    const std::vector<float> out = readPixels(render(turned, e, 16));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const auto [ox, oy] = c.to(x, y);
        for (int p = 0; p < 3; ++p) {
          // Exact equality, since a quarter turn has to move samples without interpolating. The
          // assertion ends the test at the first wrong sample instead of reporting up to 2553 of
          // them.
          ASSERT_EQ(in[(size_t(y) * w + x) * 3 + p], out[(size_t(oy) * e.width + ox) * 3 + p]) << x << ", " << y;
        }
      }
    }
  }
}

TEST(RenderGeometry, CropRectangleFollowsQuarterTurnsOfThePhoto) {
  // The 4 x 4 matrix of a turn of a W x H photo (about its centre, then moved back to
  // (0, 0)) carries a crop rectangle to the rectangle that holds the same pixels after
  // the turn, which is where the rotation filter puts them.
  const float W = 600, H = 400;
  const ZRRectF crop{50, 20, 200, 100};
  struct Case {
    float angle;
    ZRRectF expected;
  };
  // The rectangles expected for a 600 x 400 photo. At 90 degrees the crop's lower edge becomes its
  // left one: x is 400 - 20 - 100 = 280, y is the old x of 50, and the sides change places to 100
  // x 200.
  const Case cases[] = {{0, {50, 20, 200, 100}},
                        {90, {H - 20 - 100, 50, 100, 200}},
                        {180, {W - 50 - 200, H - 20 - 100, 200, 100}},
                        {270, {20, W - 50 - 200, 100, 200}}};
  Image photo = makePhoto(600, 400, 8, scene);
  Ref<ZRCoreImage> base = source(photo);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    QMatrix4x4 first, second, third;
    first.translate(-W / 2, -H / 2);
    second.rotate(c.angle, 0, 0, 1);
    // The bounds of the whole photo after the turn, still about the origin. At 90 degrees they
    // start at (-200, -300), so the third matrix shifts by (200, 300) to bring the corner back to
    // (0, 0).
    const QRectF turned = second.mapRect(first.mapRect(QRectF(0, 0, W, H)));
    third.translate(-turned.x(), -turned.y());
    // The product applies from right to left: centre, turn, move back. At 90 degrees the crop's x
    // range of 50 to 250 becomes the y range of 50 to 250.
    const ZRRectF mapped = ZRCoreFilterCrop::mapRectThroughMatrix(crop, third * second * first);
    EXPECT_NEAR(c.expected.x, mapped.x, 1e-3f);
    EXPECT_NEAR(c.expected.y, mapped.y, 1e-3f);
    EXPECT_NEAR(c.expected.width, mapped.width, 1e-3f);
    EXPECT_NEAR(c.expected.height, mapped.height, 1e-3f);
    // The rotation filter moves the crop's centre to the mapped rectangle's centre.
    Ref<ZRCoreFilter> rotation = makeFilter("ZRCoreFilterRotationTransform");
    // The filter is given 270 as -90, which is the same turn.
    setFloat(rotation, ZRPARAM_RotationAngle, c.angle > 180 ? c.angle - 360 : c.angle);
    Ref<ZRCoreImage> rotated = apply(rotation, base);
    // Ties the matrix to the renderer: at 90 degrees the crop's centre (150, 70) must map to (330,
    // 150), the middle of the rectangle computed above.
    const ZRPointF centre = ZRCoreImage::mapPoint(rotated, base, {crop.x + crop.width / 2, crop.y + crop.height / 2}, true);
    EXPECT_NEAR(mapped.x + mapped.width / 2, centre.x, 1e-3f);
    EXPECT_NEAR(mapped.y + mapped.height / 2, centre.y, 1e-3f);
  }
}

TEST(RenderGeometry, PerspectiveWidensTheChosenEdge) {
  Image photo = makePhoto(400, 300, 8, scene);
  Ref<ZRCoreImage> base = source(photo);
  Ref<ZRCoreFilter> perspective = makeFilter("ZRCoreFilterPerspectiveTransform");
  setFloat(perspective, ZRPARAM_PerspectiveTransformVerticalAmount, 0.4f);
  Ref<ZRCoreImage> out = apply(perspective, base);
  EXPECT_EQ(base->extent().width, out->extent().width);
  const ZRPointF topLeft = ZRCoreImage::mapPoint(out, base, {0, 0}, true);
  const ZRPointF bottomLeft = ZRCoreImage::mapPoint(out, base, {0, 300}, true);
  // The shift is half the amount times half the width: 0.4 x 0.5 x 200 = 40 pixels to the left,
  // past the edge of the frame, whose width stays the same. The bottom corner does not move.
  EXPECT_NEAR(-0.4f * 0.5f * 200, topLeft.x, 1e-2f);
  EXPECT_NEAR(0, bottomLeft.x, 1e-2f);
  const ZRPointF back = ZRCoreImage::mapPoint(out, base, ZRCoreImage::mapPoint(out, base, {123, 45}, true), false);
  EXPECT_NEAR(123, back.x, 1e-2f);
  EXPECT_NEAR(45, back.y, 1e-2f);
}

TEST(RenderGeometry, ClippingMaskAndSpotColour) {
  // The three pixels are black, middle grey and (0.2, 1, 0.2). The last is full in green alone,
  // which shows that one channel at 1 is enough to count as clipped.
  Image photo = makePhoto(3, 1, 32, [](int32_t x, int32_t, int32_t p) { return x == 0 ? 0.0f : (x == 1 ? 0.5f : (p == 1 ? 1.0f : 0.2f)); });
  Ref<ZRCoreFilter> clip = makeFilter("ZRCoreFilterClippingMask");
  const std::vector<float> px = readPixels(render(apply(clip, source(photo).get()).get(), {0, 0, 3, 1}));
  // Black is marked blue, the grey passes unchanged and the pixel with the full channel is marked
  // red.
  const std::vector<float> expected = {0, 0, 1, 0.5f, 0.5f, 0.5f, 1, 0, 0};
  EXPECT_EQ(expected, px);

  Ref<ZRCoreFilter> spot = makeFilter("ZRCoreFilterSpotColor");
  auto* colour = dynamic_cast<ZRCoreFilterSpotColor*>(spot.get());
  ASSERT_TRUE(colour);
  // This filter makes an image without an input, so its size has to be given. The extent is in
  // full-size pixels and the scale is applied to it: 1001 x 0.25 = 250.25, which takes 251
  // columns, while 600 x 0.25 is exactly 150.
  colour->setExtent({0, 0, 1001, 600});
  colour->setScale(0.25f);
  Ref<ZRCoreImage> out;
  ASSERT_EQ(0, spot->createOutputImage(out.out()));
  EXPECT_EQ(251, out->extent().width);  // rounded outwards
  EXPECT_EQ(150, out->extent().height);
}

// The stack of the render tests: develop stage with lens distortion and clarity (two
// neighbourhood filters), a straightening turn and a crop.
Ref<ZRCoreImage> developStack(ZRCoreImage* base, float scale) {
  // `scale` has to match the magnification of the source image and goes to each apply() call.
  // Parameters stay in full-size units: the same crop rectangle serves every scale, and a scale of
  // 0.5 gives an output half as wide.
  Ref<ZRCoreFilter> develop = makeFilter("ZRCoreFilterRAWDecodeStage2");
  setFloat(develop, ZRPARAM_ToneEnhancerExposure, 0.3f);
  setFloat(develop, ZRPARAM_ToneEnhancerContrast, 0.4f);
  setFloat(develop, ZRPARAM_ToneEnhancerClarity, 0.6f);
  setFloat(develop, ZRPARAM_ColorEnhancerSaturation, 0.3f);
  setFloat(develop, ZRPARAM_RAWDecodeDistortionKey, 0.4f);
  Ref<ZRCoreImage> developed = apply(develop, base, scale);
  Ref<ZRCoreFilter> rotation = makeFilter("ZRCoreFilterRotationTransform");
  setFloat(rotation, ZRPARAM_RotationAngle, 4.0f);
  Ref<ZRCoreImage> turned = apply(rotation, developed, scale);
  Ref<ZRCoreFilter> crop = makeFilter("ZRCoreFilterCrop");
  crop->setParamZRRectF(CFSTR(ZRPARAM_CropRect), {64, 64, 1024, 1024});
  return apply(crop, turned, scale);
}

TEST(RenderTiles, TilesJoinWithoutSeamsAndThreadsChangeNoByte) {
  Image photo = makePhoto(1200, 1200, 16, scene);
  Ref<ZRCoreImage> top = developStack(source(photo).get(), 1.0f);
  const ZRRect rect{0, 0, 1024, 1024};
  // One tile covers the whole rectangle, so this reference has no inner seams. Clarity and lens
  // distortion read around each pixel, so the smaller tiles below match it only if they fetch
  // enough of the photo beyond their borders.
  Image single = render(top, rect, 32, 1, 1024);
  // 2 x 2 tiles of 512, odd tiles of 300, and eight threads over 128-pixel tiles.
  Image quarters = render(top, rect, 32, 1, 512);
  Image odd = render(top, rect, 32, 1, 300);
  Image threaded = render(top, rect, 32, 8, 128);
  // The same tiles on one thread, so that a difference caused by threads can be told from one
  // caused by the size of the tiles.
  Image threadedOne = render(top, rect, 32, 1, 128);
  EXPECT_TRUE(ZRImageEqual(single, quarters));
  EXPECT_TRUE(ZRImageEqual(single, odd));
  EXPECT_TRUE(ZRImageEqual(threaded, threadedOne));
  EXPECT_TRUE(ZRImageEqual(single, threaded));
}

TEST(RenderMips, MipLevelsAreCloseToAReductionOfTheFullRender) {
  // Rendering at 1 / 2^n reads mip n; the result is within a small tolerance of the full
  // render reduced by 2^n x 2^n averages (the filters are not linear, so not exact).
  Image photo = makePhoto(1024, 1024, 16, [](int32_t x, int32_t y, int32_t p) {
    // A smooth pattern between 0.15 and 0.85 whose waves are several hundred pixels long.
    // Averaging 8 x 8 pixels loses little of it, which leaves the tolerances to the filters.
    return static_cast<float>(0.5 + 0.35 * std::sin(x * 0.006 + p) * std::cos(y * 0.008));
  });
  Ref<ZRCoreImage> full = developStack(source(photo).get(), 1.0f);
  // Transparency shows where the turn left the frame: only whole photo pixels compare.
  ZRCoreContext context;
  context.setThreadCount(8);
  context.setTransparency(true);
  Image bigImage;
  ASSERT_EQ(0, context.render(full, full->extent(), bigImage.out()));
  const std::vector<float> big = readPixels(bigImage);
  const int32_t bigWidth = full->extent().width;
  for (int32_t level : {1, 2, 3}) {
    SCOPED_TRACE(level);
    const float magnification = 1.0f / static_cast<float>(1 << level);
    // The magnification is needed twice: the source uses it to offer a reduced photo, and the
    // filters use it to scale their own distances.
    Ref<ZRCoreImage> small = developStack(source(photo, magnification).get(), magnification);
    const ZRRect e = small->extent();
    EXPECT_EQ(bigWidth >> level, e.width);
    Image mipImage;
    ASSERT_EQ(0, context.render(small, e, mipImage.out()));
    const std::vector<float> mip = readPixels(mipImage);
    const int32_t n = 1 << level;
    double worst = 0, total = 0;
    int64_t count = 0;
    for (int32_t y = 0; y < e.height; ++y) {
      for (int32_t x = 0; x < e.width; ++x) {
        // A reduced pixel counts only if it and the n x n full-size pixels it stands for are fully
        // opaque. At level 2, pixel (3, 5) stands for columns 12 to 15 and rows 20 to 23. Partly
        // covered pixels along the turned edge would otherwise dominate the worst difference.
        bool opaque = mip[(size_t(y) * e.width + x) * 4 + 3] == 1.0f;
        for (int32_t j = 0; j < n; ++j) {
          for (int32_t i = 0; i < n; ++i) opaque = opaque && big[(size_t(y * n + j) * bigWidth + x * n + i) * 4 + 3] == 1.0f;
        }
        if (!opaque) continue;
        for (int32_t p = 0; p < 3; ++p) {
          double sum = 0;
          for (int32_t j = 0; j < n; ++j) {
            for (int32_t i = 0; i < n; ++i) sum += big[(size_t(y * n + j) * bigWidth + x * n + i) * 4 + p];
          }
          const double d = std::fabs(sum / (n * n) - mip[(size_t(y) * e.width + x) * 4 + p]);
          worst = std::max(worst, d);
          total += d;
          ++count;
        }
      }
    }
    // More than half of the samples must have been compared; otherwise an empty or mostly
    // transparent render would pass the two checks that follow.
    EXPECT_GT(count, int64_t{e.width} * e.height * 3 / 2);
    EXPECT_LT(worst, 0.03) << "largest difference";
    EXPECT_LT(total / count, 0.005) << "mean difference";
  }
}

// Shared between the test and its progress callback, which finds it through GetContext().
struct CancelAfter {
  int32_t updates = 0;
  int32_t cancelAt = 0;
};

int32_t cancelProgress(__ZRProgress* progress, ZRProgressCmdType command) {
  auto* state = static_cast<CancelAfter*>(progress->GetContext());
  // Only stage updates count. From the update numbered cancelAt onwards each one returns the
  // error, so a worker that reports late is told to stop as well.
  if (command == kZRProgressCmdUpdateStage && ++state->updates >= state->cancelAt) return kUserCancelledErr;
  return 0;
}

TEST(RenderTiles, CancellingStopsTheRenderAndLeavesNothingBehind) {
  Image photo = makePhoto(1200, 1200, 16, scene);
  Ref<ZRCoreImage> top = developStack(source(photo).get(), 1.0f);
  for (int32_t threads : {1, 8}) {
    SCOPED_TRACE(threads);
    CancelAfter state{0, 3};
    CBaseProgress* progress = new CBaseProgress();
    progress->SetCallback(cancelProgress, &state);
    // The count before the render is what the count afterwards must equal, so tiles or an output
    // abandoned halfway would show.
    const int32_t imagesBefore = ZRImageGetTotalImages();
    ZRCoreContext context;
    context.setThreadCount(threads);
    context.setTileSize(128);
    context.setProgress(progress);
    // Starts as a pointer that is not null, so the null check below proves that the failed render
    // itself cleared it.
    __ZRImage* out = reinterpret_cast<__ZRImage*>(1);
    EXPECT_EQ(1007, context.render(top, {0, 0, 1024, 1024}, out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(imagesBefore, ZRImageGetTotalImages());
    EXPECT_LT(state.updates, 64);  // far fewer tiles than the 64 of the whole render
    // The progress object points at `state`, so it is released while that variable is still in
    // scope.
    progress->Release();
  }
}

// Leaves blocks of tile memory that hold `byte` in every place for the next images of the
// layout: an image of sixteen tiles, written whole and released.
void leaveTileMemoryHolding(int32_t depth, int32_t planes, uint8_t byte) {
  Image used;
  // An assertion in a helper returns from the helper only; the calling test carries on with the
  // failure recorded.
  ASSERT_EQ(0, ZRImageCreateWithParams2({0, 0, 2048, 2048}, depth, planes, kZRColorSpaceRGB, planes == 4 ? 1 : 0,
                                        kZRImageDataSourceTiled, &used.out()));
  // Bytes in one row: 2048 x 3 x 16 / 8 = 12288 for 16-bit RGB.
  const int32_t rowBytes = 2048 * planes * depth / 8;
  const std::vector<uint8_t> bytes(size_t(rowBytes) * 2048, byte);
  ASSERT_EQ(0, ZRImageWrite2(used, {0, 0, 2048, 2048}, 0, planes - 1, bytes.data(), rowBytes, 0));
}

TEST(RenderTiles, AnOutputOnUsedTileMemoryHoldsOnlyWhatTheRenderWrote) {
  // The output's tiles may take blocks that other images gave back, and the render does
  // not have them cleared first: rendered over blocks that held one byte and then over
  // blocks that held another, every sample must come out the same.
  Image photo = makePhoto(700, 300, 16, scene);
  Ref<ZRCoreImage> base = source(photo);
  Ref<ZRCoreFilter> develop = makeFilter("ZRCoreFilterRAWDecodeStage2");
  setFloat(develop, ZRPARAM_ToneEnhancerExposure, 0.4f);
  setFloat(develop, ZRPARAM_ColorEnhancerSaturation, 0.2f);
  Ref<ZRCoreImage> point = apply(develop, base);
  Ref<ZRCoreImage> tiled = developStack(base, 1.0f);
  // `inside` ends at column 653 and row 292, within the 700 x 300 photo. `past` runs from (-40,
  // -10) to (720, 320) and so crosses all four sides, where the render has to write samples that
  // have no photo beneath them.
  const ZRRect inside{3, 2, 650, 290}, past{-40, -10, 760, 330};
  struct Case {
    const char* name;
    ZRCoreImage* image;
    int32_t depth;
    bool alpha;
    ZRRect rect;
  };
  const Case cases[] = {
      {"16-bit RGB inside the photo, straight from samples", point, 16, false, inside},
      {"16-bit RGB past the photo, straight and through floats", point, 16, false, past},
      {"8-bit RGB past the photo", point, 8, false, past},
      {"16-bit RGBA past the photo", point, 16, true, past},
      {"32-bit RGB past the photo", point, 32, false, past},
      {"16-bit RGB of a stack rendered in whole tiles", tiled, 16, false, {0, 0, 700, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t planes = c.alpha ? 4 : 3;
    const int32_t rowBytes = c.rect.width * planes * c.depth / 8;
    std::vector<uint8_t> seen[2];
    for (int turn = 0; turn < 2; ++turn) {
      // The two bytes are complements, so they differ in every bit: a byte of reused memory that
      // the render left unwritten cannot look the same in both turns. The depth and planes match
      // the output, so that its tiles can take the blocks just released.
      leaveTileMemoryHolding(c.depth, planes, turn == 0 ? 0xa5 : 0x5a);
      ZRCoreContext context;
      context.setDepth(c.depth);
      context.setTransparency(c.alpha);
      context.setThreadCount(2);
      context.setTileSize(128);
      Image out;
      ASSERT_EQ(0, context.render(c.image, c.rect, out.out()));
      seen[turn].assign(size_t(rowBytes) * c.rect.height, 0);
      // Reads the stored bytes rather than floats, so even the lowest bit of a sample is compared.
      ASSERT_EQ(0, ZRImageRead2(out, ZRImageGetBounds(out), 0, planes - 1, seen[turn].data(), rowBytes, 0));
    }
    size_t differing = 0;
    // Counts the bytes that differ, so a failure gives one number instead of a message for each
    // byte.
    for (size_t i = 0; i < seen[0].size(); ++i) differing += seen[0][i] != seen[1][i];
    EXPECT_EQ(0u, differing);
  }
}

// A count of -1 means that no stage has begun, so a render that reports nothing cannot be mistaken
// for one with zero tiles.
struct StageLog {
  int32_t count = -1;
  std::vector<int32_t> values;
  int32_t cancelAt = 0;  // 0: never
};

int32_t logProgress(__ZRProgress* progress, ZRProgressCmdType command) {
  auto* log = static_cast<StageLog*>(progress->GetContext());
  if (command == kZRProgressCmdBeginStage) log->count = progress->GetStageCount();
  if (command == kZRProgressCmdUpdateStage) {
    // The value is logged before the decision to cancel, so the update that cancels is in the list
    // too.
    log->values.push_back(progress->GetStageValue());
    if (log->cancelAt > 0 && int32_t(log->values.size()) >= log->cancelAt) return kUserCancelledErr;
  }
  return 0;
}

TEST(RenderTiles, PointStacksCutIntoPiecesCountEachTileOnceAndRenderAlike) {
  // A stack of point operations and a crop over a photo: its 512-pixel tiles are cut into
  // pieces the workers share. Each tile still reports once, when its last piece is done,
  // and the pixels are those of one thread; a cancel still stops the render.
  Image photo = makePhoto(1300, 1100, 16, scene);
  Ref<ZRCoreFilter> develop = makeFilter("ZRCoreFilterRAWDecodeStage2");
  setFloat(develop, ZRPARAM_ToneEnhancerExposure, 0.3f);
  setFloat(develop, ZRPARAM_ColorEnhancerSaturation, 0.3f);
  Ref<ZRCoreImage> developed = apply(develop, source(photo).get());
  Ref<ZRCoreFilter> crop = makeFilter("ZRCoreFilterCrop");
  crop->setParamZRRectF(CFSTR(ZRPARAM_CropRect), {30, 20, 1250, 1070});
  Ref<ZRCoreImage> top = apply(crop, developed);
  const ZRRect rect{0, 0, 1250, 1070};
  // 1250 is 2 x 512 + 226 and 1070 is 2 x 512 + 46, so each direction needs three tiles, the last
  // of them partial.
  const int32_t tiles = 3 * 3;
  Image single = render(top, rect, 16, 1, 512);
  for (int32_t threads : {1, 2, 7}) {
    SCOPED_TRACE(threads);
    StageLog log;
    CBaseProgress* progress = new CBaseProgress();
    progress->SetCallback(logProgress, &log);
    ZRCoreContext context;
    context.setDepth(16);
    context.setThreadCount(threads);
    context.setTileSize(512);
    context.setProgress(progress);
    Image out;
    ASSERT_EQ(0, context.render(top, rect, out.out()));
    EXPECT_TRUE(ZRImageEqual(out, single));
    EXPECT_EQ(tiles, log.count);
    // The values must be 1 to 9 in order whatever the number of threads. A report for each piece
    // would make the list longer, and reports made out of turn would disorder it.
    std::vector<int32_t> expected;
    for (int32_t i = 1; i <= tiles; ++i) expected.push_back(i);
    EXPECT_EQ(expected, log.values);

    StageLog cancel;
    cancel.cancelAt = 2;
    // The same progress object serves the second render; only its callback context changes, so the
    // first log stays as it was.
    progress->SetCallback(logProgress, &cancel);
    const int32_t imagesBefore = ZRImageGetTotalImages();
    __ZRImage* stopped = reinterpret_cast<__ZRImage*>(1);
    EXPECT_EQ(1007, context.render(top, rect, stopped));
    EXPECT_EQ(nullptr, stopped);
    EXPECT_EQ(imagesBefore, ZRImageGetTotalImages());
    // The cancel comes at the second update. Workers may still finish tiles they hold, so the test
    // asks only for fewer than nine reports.
    EXPECT_LT(int32_t(cancel.values.size()), tiles);
    progress->Release();
  }
}

TEST(RenderLargePhotos, PixelsBeyond32767OnASideRender) {
  // A strip 40,000 pixels wide, turned half way round: its last columns come first.
  const int32_t w = 40000, h = 48;
  // The remainders run from 0 to 250, so each value is an exact 8-bit code and can be read back
  // without loss.
  Image strip = makePhoto(w, h, 8, [](int32_t x, int32_t y, int32_t p) { return ((x + y + p) % 251) / 255.0f; });
  Ref<ZRCoreImage> base = source(strip);
  Ref<ZRCoreFilter> rotation = makeFilter("ZRCoreFilterRotationTransform");
  setFloat(rotation, ZRPARAM_RotationAngle, 180.0f);
  Ref<ZRCoreImage> turned = apply(rotation, base);
  Ref<ZRCoreFilter> crop = makeFilter("ZRCoreFilterCrop");
  // After the half turn these 64 columns hold source columns 39999 down to 39936, all beyond the
  // 16-bit range.
  crop->setParamZRRectF(CFSTR(ZRPARAM_CropRect), {0, 0, 64, 48});
  Ref<ZRCoreImage> head = apply(crop, turned);
  const std::vector<float> px = readPixels(render(head, {0, 0, 64, 48}, 8, 4, 32));
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < 64; ++x) {
      // Output pixel (0, 0) comes from source pixel (39999, 47): the sum is 40046, and 40046 % 251
      // gives 137 as the expected code.
      const int32_t sx = w - 1 - x, sy = h - 1 - y;
      ASSERT_EQ((sx + sy) % 251, std::lround(px[(size_t(y) * 64 + x) * 3] * 255)) << x << ", " << y;
    }
  }
  // A point near the far end maps exactly.
  const ZRPointF p = ZRCoreImage::mapPoint(turned, base, {39999.5f, 0.5f}, true);
  EXPECT_FLOAT_EQ(0.5f, p.x);
  EXPECT_FLOAT_EQ(47.5f, p.y);
}

}  // namespace

namespace {

using namespace rendertest;

TEST(RenderGraph, NodesAreCountedAndNoneOutliveTheirGraph) {
  ZRCoreImage::setTrackImages(true);
  // Starts the count from zero, so that images made before this test are not included.
  ZRCoreImage::resetImageTracking();
  {
    // The inner block ends the life of the photo, the graph and the render before the final count,
    // which must then be zero.
    Image photo = makePhoto(200, 100, 16, scene);
    Ref<ZRCoreImage> top = developStack(source(photo).get(), 1.0f);
    // The source, the develop stage, the turn and the crop make at least four nodes.
    EXPECT_GT(ZRCoreImage::allocatedImageCount(), 3);
    const QString report = ZRCoreImage::createReport(top);
    // The report begins at the top image, the crop, and goes on to the source beneath it.
    EXPECT_TRUE(report.startsWith(QStringLiteral("crop"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("source"))) << report.toStdString();
    // Rendered with tracking on, so any node that the render makes for itself also has to be gone
    // by the final count.
    Image out = render(top, top->extent(), 16, 4, 64);
    EXPECT_TRUE(out.get());
  }
  EXPECT_EQ(0, ZRCoreImage::allocatedImageCount());
  // Tracking applies to the class as a whole, so it is switched off again for the tests that run
  // afterwards.
  ZRCoreImage::setTrackImages(false);
}

}  // namespace
