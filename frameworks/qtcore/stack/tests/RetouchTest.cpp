// The retouch kernels of the effects engine and the stack's retouch filters over them:
// blemish removal on a spot, exact cloning and clipped sources, hole filling within the
// surrounding range, the refusal of a hole with nothing around it and cancellation, and
// renders that do not depend on tiles or threads.
#include "RenderTestSupport.h"

#include <ZRQtStack/ZRCoreFilterRadialGradientStroke.h>
#include <ZRQtStack/ZRCoreFilterRetouch.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZREffects/ZREffectsRetouch.h>

#include <ZRCore/ZRProgress.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace rendertest;

// A round stroke (one point) at `centre`.
Ref<ZRCoreFilter> spot(ZRPointF centre, float inner, float outer) {
  Ref<ZRCoreFilter> filter = makeFilter("ZRCoreFilterRadialGradientStroke");
  ZRCoreStackStroke stroke;
  StrokeElement e;
  e.position = centre;
  e.innerRadius = inner;
  e.outerRadius = outer;
  stroke.addElement(e);
  EXPECT_EQ(0, static_cast<ZRCoreFilterRadialGradientStroke*>(filter.get())->addStroke(stroke));
  return filter;
}

Ref<ZRCoreImage> strokeImage(ZRCoreFilter* stroke) {
  Ref<ZRCoreImage> out;
  EXPECT_EQ(0, stroke->createOutputImage(out.out()));
  return out;
}

// The retouch filter's output over the photo with the stroke as its mask.
Ref<ZRCoreImage> retouched(ZRCoreFilter* filter, __ZRImage* photo, ZRCoreFilter* stroke) {
  Ref<ZRCoreImage> mask = strokeImage(stroke);
  filter->setInputImage(1, mask);
  return apply(filter, source(photo));
}

// The stroke's coverage as a one-plane mask image for the flat functions.
Image maskPixels(ZRCoreFilter* stroke) {
  Ref<ZRCoreImage> image = strokeImage(stroke);
  Image rendered = render(image, image->extent());
  Image plane;
  const ZRRect bounds = ZRImageGetBounds(rendered);
  EXPECT_EQ(0, ZRImageCreateWithParams2(bounds, 32, 1, kZRColorSpaceGray, 0, kZRImageDataSourceTiled, &plane.out()));
  std::vector<float> values(size_t(zreffects::pixelCount(bounds)));
  zreffects::FloatView view{values.data(), bounds, 1, bounds.width};
  EXPECT_EQ(0, zreffects::readPixels(rendered, view));
  EXPECT_EQ(0, zreffects::writePixels(plane, view));
  return plane;
}

Image copyOf(__ZRImage* image) {
  Image copy;
  EXPECT_EQ(0, ZRImageCreateCopy(image, &copy.out()));
  return copy;
}

float background(int32_t, int32_t, int32_t p) { return 0.6f - 0.1f * p; }

TEST(stack_retouch, BlemishBringsADarkSpotToTheBackground) {
  // A dark spot of radius 5 at (40, 36) on a flat background.
  Image photo = makePhoto(96, 80, 16, [](int32_t x, int32_t y, int32_t p) {
    const double d = std::hypot(x + 0.5 - 40, y + 0.5 - 36);
    return d < 5 ? 0.1f : background(x, y, p);
  });
  Ref<ZRCoreFilter> stroke = spot({40, 36}, 8, 10);
  Ref<ZRCoreFilter> blemish = makeFilter("ZRCoreFilterBlemish");
  blemish->setParamInt(CFSTR(ZRPARAM_kBlemishFilterTextureSize), 6);
  Ref<ZRCoreImage> out = retouched(blemish, photo, stroke);
  const std::vector<float> pixels = readPixels(render(out, ZRRect{0, 0, 96, 80}, 32, 1, 32));
  for (int32_t y = 0; y < 80; ++y) {
    for (int32_t x = 0; x < 96; ++x) {
      for (int32_t p = 0; p < 3; ++p) {
        const float want = background(x, y, p);
        ASSERT_NEAR(want, pixels[(size_t(y) * 96 + x) * 3 + p], 0.02f * want) << x << ", " << y;
      }
    }
  }
  // The effects engine makes the same pixels from the same mask.
  Image after = copyOf(photo);
  Image mask = maskPixels(stroke);
  ASSERT_EQ(0, ZREffectsBlemishBrush(photo, after, mask, 6, 1.0f));
  const std::vector<float> engine = readPixels(after);
  const std::vector<float> filtered = readPixels(render(out, ZRRect{0, 0, 96, 80}, 16));
  EXPECT_EQ(engine, filtered);
  EXPECT_EQ(1005, ZREffectsBlemishBrush(photo, after, mask, 0, 1.0f));
}

// A textured photo: every pixel differs from its neighbours.
float texture(int32_t x, int32_t y, int32_t p) { return float((x * 7 + y * 13 + p * 5) % 64) / 64.0f + 0.1f; }

TEST(stack_retouch, CloneCopiesTheSourceExactlyAndClipsSourcesOutsideThePhoto) {
  Image photo = makePhoto(96, 80, 32, texture);
  const std::vector<float> original = readPixels(photo);
  auto at = [](const std::vector<float>& v, int32_t x, int32_t y, int32_t p) { return v[(size_t(y) * 96 + x) * 3 + p]; };
  struct Case {
    const char* name;
    ZRPointF offset;
  };
  // A hard stroke (inner and outer radius alike) covers whole pixels.
  Ref<ZRCoreFilter> stroke = spot({30, 40}, 8, 8);
  for (const Case& c : {Case{"inside", {20, -10}}, Case{"beyond the right edge", {60, 0}},
                        Case{"far outside", {-5000, 9000}}}) {
    Ref<ZRCoreFilter> clone = makeFilter("ZRCoreFilterClone");
    clone->setParamZRPointF(CFSTR(ZRPARAM_kCloneFilterOffset), c.offset);
    Ref<ZRCoreImage> out = retouched(clone, photo, stroke);
    const std::vector<float> pixels = readPixels(render(out, ZRRect{0, 0, 96, 80}, 32, 2, 16));
    int cloned = 0;
    for (int32_t y = 0; y < 80; ++y) {
      for (int32_t x = 0; x < 96; ++x) {
        const bool covered = std::hypot(x + 0.5 - 30, y + 0.5 - 40) <= 8;
        const int32_t sx = x + int32_t(c.offset.x), sy = y + int32_t(c.offset.y);
        const bool sourceInside = sx >= 0 && sy >= 0 && sx < 96 && sy < 80;
        cloned += covered && sourceInside;
        for (int32_t p = 0; p < 3; ++p) {
          const float want = covered && sourceInside ? at(original, sx, sy, p) : at(original, x, y, p);
          ASSERT_EQ(want, at(pixels, x, y, p)) << c.name << " at " << x << ", " << y;
        }
      }
    }
    if (std::string(c.name) == "inside") {
      EXPECT_GT(cloned, 150);
    }
    // The effects engine clips the same way.
    Image after = copyOf(photo);
    Image mask = maskPixels(stroke);
    ASSERT_EQ(0, ZREffectsCloneBrushChromaWithMapping(photo, after, mask, nullptr, nullptr, nullptr, c.offset, 1.0f));
    EXPECT_EQ(pixels, readPixels(after)) << c.name;
  }
}

// Mapping procedures that swap x and y: the clone source is read in the swapped frame.
int32_t swapPoints(int32_t count, ZRPointF* points, void* context) {
  ++*static_cast<int*>(context);
  for (int32_t i = 0; i < count; ++i) std::swap(points[i].x, points[i].y);
  return 0;
}

TEST(stack_retouch, CloneMapsSourcesThroughTheProcedures) {
  Image photo = makePhoto(64, 64, 32, texture);
  const std::vector<float> original = readPixels(photo);
  Ref<ZRCoreFilter> stroke = spot({20, 30}, 4, 4);
  Image after = copyOf(photo);
  Image mask = maskPixels(stroke);
  int calls = 0;
  // Forward swaps, the offset moves along the swapped x, backward swaps again: the source
  // of (x, y) is (x, y + 10).
  ASSERT_EQ(0, ZREffectsCloneBrushChromaWithMapping(photo, after, mask, swapPoints, swapPoints, &calls, {10, 0}, 1.0f));
  EXPECT_GT(calls, 0);
  const std::vector<float> pixels = readPixels(after);
  for (int32_t p = 0; p < 3; ++p) {
    EXPECT_EQ(original[(size_t(40) * 64 + 20) * 3 + p], pixels[(size_t(30) * 64 + 20) * 3 + p]);
  }
}

TEST(stack_retouch, InpaintFillsAHoleWithinTheSurroundingRange) {
  // A smooth gradient with a bright scratch through it.
  auto value = [](int32_t x, int32_t y, int32_t p) { return 0.2f + 0.004f * x + 0.002f * y + 0.05f * p; };
  Image photo = makePhoto(100, 80, 16, [&](int32_t x, int32_t y, int32_t p) {
    return std::abs(y - 40) < 3 && x > 20 && x < 70 ? 1.0f : value(x, y, p);
  });
  Ref<ZRCoreFilter> stroke = makeFilter("ZRCoreFilterRadialGradientStroke");
  ZRCoreStackStroke scratch;
  for (float x : {20.0f, 71.0f}) scratch.addElement(StrokeElement{{x, 40}, 5, 6, 1.0f, Qt::NoModifier});
  static_cast<ZRCoreFilterRadialGradientStroke*>(stroke.get())->addStroke(scratch);
  Image after = copyOf(photo);
  Image mask = maskPixels(stroke);
  ASSERT_EQ(0, ZREffectsInpaint(photo, mask, after));
  const std::vector<float> filled = readPixels(after);
  Ref<ZRCoreFilter> inpaint = makeFilter("ZRCoreFilterInpaint");
  EXPECT_EQ(filled, readPixels(render(retouched(inpaint, photo, stroke), ZRRect{0, 0, 100, 80}, 16, 3, 16)));
  // Every filled value lies within the values around the hole (the ring the mask leaves
  // in its work area), and the scratch is gone.
  for (int32_t p = 0; p < 3; ++p) {
    const float low = value(0, 20, p), high = value(99, 60, p);
    for (int32_t y = 30; y < 50; ++y) {
      for (int32_t x = 10; x < 80; ++x) {
        const float v = filled[(size_t(y) * 100 + x) * 3 + p];
        ASSERT_GE(v, low - 1e-4f) << x << ", " << y;
        ASSERT_LE(v, high + 1e-4f) << x << ", " << y;
      }
    }
    EXPECT_NEAR(value(45, 40, p), filled[(size_t(40) * 100 + 45) * 3 + p], 0.03f);
  }
}

TEST(stack_retouch, AHoleWithNothingAroundItOrACancelLeavesTheResultUnchanged) {
  Image photo = makePhoto(40, 30, 8, texture);
  Image whole = makePhoto(40, 30, 32, [](int32_t, int32_t, int32_t) { return 1.0f; });
  Image after = copyOf(photo);
  const std::vector<float> before = readPixels(after);
  EXPECT_EQ(1005, ZREffectsInpaintChroma(photo, whole, after, nullptr));
  EXPECT_EQ(before, readPixels(after));
  // The filter's render fails the same way instead of making something up.
  Ref<ZRCoreFilter> cover = spot({20, 15}, 100, 100);
  Ref<ZRCoreFilter> inpaint = makeFilter("ZRCoreFilterInpaint");
  Ref<ZRCoreImage> out = retouched(inpaint, photo, cover);
  ZRCoreContext context;
  __ZRImage* none = nullptr;
  EXPECT_EQ(1005, context.render(out, ZRRect{0, 0, 40, 30}, none));
  EXPECT_EQ(nullptr, none);

  __ZRProgress* progress = ZRProgressCreate();
  ZRProgressSetCancel(progress, true);
  Image mask = maskPixels(spot({20, 15}, 3, 5));
  EXPECT_EQ(1007, ZREffectsInpaintChroma(photo, mask, after, progress));
  EXPECT_EQ(before, readPixels(after));
  ZRProgressSetCancel(progress, false);
  EXPECT_EQ(0, ZREffectsInpaintChroma(photo, mask, after, progress));
  EXPECT_NE(before, readPixels(after));
  ZRProgressRelease(progress);
}

TEST(stack_retouch, RendersDoNotDependOnTilesOrThreadsAndAnEmptyStrokeChangesNothing) {
  Image photo = makePhoto(120, 90, 16, scene);
  Ref<ZRCoreFilter> stroke = spot({60, 45}, 10, 16);
  for (const char* kind : {"ZRCoreFilterBlemish", "ZRCoreFilterInpaint", "ZRCoreFilterClone"}) {
    Ref<ZRCoreFilter> filter = makeFilter(kind);
    if (std::string(kind) == "ZRCoreFilterClone") filter->setParamZRPointF(CFSTR(ZRPARAM_kCloneFilterOffset), {-25.5f, 7.25f});
    Ref<ZRCoreImage> out = retouched(filter, photo, stroke);
    const std::vector<float> one = readPixels(render(out, ZRRect{0, 0, 120, 90}, 32, 1, 512));
    Ref<ZRCoreImage> again = retouched(filter, photo, stroke);
    EXPECT_EQ(one, readPixels(render(again, ZRRect{0, 0, 120, 90}, 32, 3, 16))) << kind;
    EXPECT_NE(readPixels(render(source(photo), ZRRect{0, 0, 120, 90})), one) << kind;
  }
  // A stroke outside the photo: the filter hands out its input.
  Ref<ZRCoreFilter> outside = spot({-500, 45}, 10, 16);
  Ref<ZRCoreFilter> blemish = makeFilter("ZRCoreFilterBlemish");
  Ref<ZRCoreImage> input = source(photo);
  Ref<ZRCoreImage> mask = strokeImage(outside);
  blemish->setInputImage(1, mask);
  Ref<ZRCoreImage> out = apply(blemish, input);
  EXPECT_EQ(input.get(), out.get());
}

}  // namespace
