// The pixels of masks: brush strokes (coverage, feather, the stored form, limits), the
// steps of a mask group (luminosity, colour range, inversion, gradient bugs through the
// imaging library), the mask of a bundle in the rendered stack, and the trimap of a
// refine stroke.
#include "RenderTestSupport.h"

#include <ZRQtStack/ZRCoreFilterMatte.h>
#include <ZRQtStack/ZRCoreFilterRadialGradientStroke.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRCoreStackMaskBundleBrush.h>
#include <ZRQtStack/ZRCoreStackMaskBundleBug.h>
#include <ZRQtStack/ZRCoreStackMaskBundleColor.h>
#include <ZRQtStack/ZRCoreStackMaskBundleInvert.h>
#include <ZRQtStack/ZRCoreStackMaskBundleLuminosity.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZREffects/ZREffectsRetouch.h>

#include <ZRImaging/ZRPreviewBugModel.h>

#include <ZRCore/ZRTile.h>

#include <cmath>

namespace {

using namespace rendertest;
using stacktest::CF;

// A stroke from `from` to `to` with the radii (full-size pixels).
ZRCoreStackStroke line(ZRPointF from, ZRPointF to, float inner, float outer,
                       ZRCorePaintMode mode = kZRCorePaintModeIn) {
  ZRCoreFilterBrushMaskParams params;
  params.paintMode = mode;
  ZRCoreStackStroke stroke(params);
  for (ZRPointF p : {from, to}) {
    StrokeElement e;
    e.position = p;
    e.innerRadius = inner;
    e.outerRadius = outer;
    stroke.addElement(e);
  }
  return stroke;
}

// The first plane of an image over `rect` (0 outside the image).
std::vector<float> plane0(ZRCoreImage* image, ZRRect rect) {
  const std::vector<float> rgb = readPixels(render(image, rect));
  std::vector<float> out(rgb.size() / 3);
  for (size_t i = 0; i < out.size(); ++i) out[i] = rgb[i * 3];
  return out;
}

Ref<ZRCoreFilter> strokeFilter(std::initializer_list<ZRCoreStackStroke> strokes) {
  Ref<ZRCoreFilter> filter = makeFilter("ZRCoreFilterRadialGradientStroke");
  for (const ZRCoreStackStroke& s : strokes) {
    EXPECT_EQ(0, static_cast<ZRCoreFilterRadialGradientStroke*>(filter.get())->addStroke(s));
  }
  return filter;
}

Ref<ZRCoreImage> output(ZRCoreFilter* filter, float scale = 1.0f) {
  filter->setScale(scale);
  Ref<ZRCoreImage> out;
  EXPECT_EQ(0, filter->createOutputImage(out.out()));
  return out;
}

TEST(stack_masks, StrokeCoverageIsOneInsideFallsMonotonouslyAndIsZeroOutside) {
  // A horizontal band along y = 40 from x = 20 to 80: inner radius 6, outer 14.
  for (float scale : {1.0f, 0.5f}) {
    Ref<ZRCoreFilter> filter = strokeFilter({line({20, 40}, {80, 40}, 6, 14)});
    Ref<ZRCoreImage> image = output(filter, scale);
    // The extent reaches the outer radius around the band, at the render's scale.
    const ZRRect want{int32_t(6 * scale), int32_t(26 * scale), int32_t(88 * scale), int32_t(28 * scale)};
    EXPECT_TRUE(ZRRectEqual(want, image->extent())) << scale;
    const ZRRect rect{0, 0, int32_t(100 * scale), int32_t(80 * scale)};
    const std::vector<float> m = plane0(image, rect);
    auto at = [&](float x, float y) {
      return m[size_t(int32_t(y * scale)) * rect.width + size_t(int32_t(x * scale))];
    };
    const std::string where = "scale " + std::to_string(scale);
    // Pixel centres within the inner radius of the band are covered fully.
    EXPECT_EQ(1.0f, at(50, 40)) << where;
    EXPECT_EQ(1.0f, at(50, 44)) << where;
    EXPECT_EQ(1.0f, at(22, 36)) << where;
    // Beyond the outer radius nothing, also past the band's ends.
    EXPECT_EQ(0.0f, at(50, 56)) << where;
    EXPECT_EQ(0.0f, at(50, 22)) << where;
    EXPECT_EQ(0.0f, at(96, 40)) << where;
    // Across the feather the coverage never rises going outwards, and lies between.
    int between = 0;
    for (int32_t y = int32_t(40 * scale); y + 1 < rect.height; ++y) {
      const float here = m[size_t(y) * rect.width + size_t(50 * scale)];
      const float next = m[size_t(y + 1) * rect.width + size_t(50 * scale)];
      EXPECT_GE(here, next) << where << " row " << y;
      between += here > 0.0f && here < 1.0f;
    }
    EXPECT_GE(between, int(3 * scale)) << where;
    for (float v : m) ASSERT_TRUE(v >= 0.0f && v <= 1.0f);
  }
}

TEST(stack_masks, StrokeRoundTripsThroughItsDictionaryAndRendersTheSame) {
  ZRCoreStackStroke bent = line({10, 10}, {60, 30}, 2, 9);
  StrokeElement third;
  third.position = {30, 70};
  third.innerRadius = 0;
  third.outerRadius = 12;
  third.opacity = 0.5f;
  bent.addElement(third);
  Ref<ZRCoreFilter> filter = strokeFilter({bent, line({70, 60}, {90, 60}, 3, 5, kZRCorePaintModeOut)});
  CF<CFDictionaryRef> info(static_cast<ZRCoreFilterRadialGradientStroke*>(filter.get())->createInfo());
  Ref<ZRCoreFilter> loaded = makeFilter("ZRCoreFilterRadialGradientStroke");
  ASSERT_EQ(0, static_cast<ZRCoreFilterRadialGradientStroke*>(loaded.get())->loadInfo(info));
  EXPECT_TRUE(static_cast<ZRCoreFilterRadialGradientStroke*>(loaded.get())->strokes() ==
              static_cast<ZRCoreFilterRadialGradientStroke*>(filter.get())->strokes());
  const ZRRect rect{0, 0, 100, 90};
  EXPECT_EQ(plane0(output(filter), rect), plane0(output(loaded), rect));
  // A copy through the registry keeps the strokes too.
  Ref<ZRCoreFilter> copy(filter->createCopy());
  EXPECT_EQ(plane0(output(filter), rect), plane0(output(copy), rect));
}

TEST(stack_masks, StoredStrokesLoadClamped) {
  // Ten million points (one shared point array) and a negative radius.
  float values[5] = {5, 6, -3, -1, 2};
  CF<CFMutableArrayRef> point(CFArrayCreateMutable(nullptr, 5, &kCFTypeArrayCallBacks));
  for (float v : values) {
    CF<CFNumberRef> n(CFNumberCreate(nullptr, kCFNumberFloat32Type, &v));
    CFArrayAppendValue(point, n);
  }
  const CFIndex count = 10000000;
  std::vector<const void*> refs(static_cast<size_t>(count), point.get());
  CF<CFArrayRef> points(CFArrayCreate(nullptr, refs.data(), count, &kCFTypeArrayCallBacks));
  CF<CFMutableDictionaryRef> info(
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  CFDictionarySetValue(info, CFSTR("points"), points);
  ZRCoreStackStroke stroke;
  ASSERT_EQ(0, stroke.loadInfo(info));
  ASSERT_EQ(ZRCoreStackStroke::kMaxElements, stroke.elements().size());
  const StrokeElement& e = stroke.elements().first();
  EXPECT_EQ(0.0f, e.innerRadius);
  EXPECT_EQ(0.0f, e.outerRadius);
  EXPECT_EQ(1.0f, e.opacity);
  // Radii of 0 cover nothing: the stroke renders an empty extent.
  Ref<ZRCoreFilter> filter = makeFilter("ZRCoreFilterRadialGradientStroke");
  static_cast<ZRCoreFilterRadialGradientStroke*>(filter.get())->addStroke(stroke);
  EXPECT_TRUE(zreffects::isEmptyRect(output(filter)->extent()));
}

// A grey ramp across x and a chart of four colour patches below it.
float chart(int32_t x, int32_t y, int32_t p) {
  if (y < 20) return x / 79.0f;
  static const float patches[4][3] = {{0.8f, 0.2f, 0.2f}, {0.75f, 0.25f, 0.2f}, {0.2f, 0.6f, 0.3f}, {0.5f, 0.5f, 0.5f}};
  return patches[x / 20][p];
}

// The mask of a group over the chart, as values per pixel.
std::vector<float> maskOf(ZRCoreStackMaskGroup* group, ZRCoreImage* photo, float magnification = 1.0f) {
  ZRCoreStackCreateImageParams params;
  params.magnification = magnification;
  Ref<ZRCoreImage> mask;
  EXPECT_EQ(0, group->createMaskImage(params, photo, mask.out()));
  return mask.get() ? plane0(mask, photo->extent()) : std::vector<float>();
}

Ref<ZRCoreStackMaskGroup> groupOf(std::initializer_list<ZRCoreStackMaskBundle*> bundles) {
  Ref<ZRCoreStackMaskGroup> group(new ZRCoreStackMaskGroup());
  for (ZRCoreStackMaskBundle* b : bundles) {
    EXPECT_EQ(0, group->insertNodeAtIndex(b, -1));
    b->Release();
  }
  return group;
}

TEST(stack_masks, MaskStepsOverAPhoto) {
  Image photo = makePhoto(80, 40, 32, chart);
  Ref<ZRCoreImage> image = source(photo);
  const int32_t width = 80;

  struct Case {
    const char* name;
    std::function<Ref<ZRCoreStackMaskGroup>()> group;
    std::function<float(int32_t x, int32_t y)> expected;  // NAN: not checked
    float tolerance;
  };
  auto luminosity = [] {
    auto* l = new ZRCoreStackMaskBundleLuminosity();
    return groupOf({l});
  };
  auto colour = [] {
    auto* c = new ZRCoreStackMaskBundleColor();
    c->setColor({0.8f, 0.2f, 0.2f});
    c->setRange(0.1f);
    return groupOf({c});
  };
  auto painted = [](bool invertTwice) {
    auto* brush = new ZRCoreStackMaskBundleBrush();
    brush->beginStroke({}, StrokeElement{{10, 10}, 4, 8, 1.0f, Qt::NoModifier});
    brush->addToStroke(StrokeElement{{60, 30}, 4, 8, 1.0f, Qt::NoModifier});
    if (!invertTwice) return groupOf({brush});
    return groupOf({brush, new ZRCoreStackMaskBundleInvert(), new ZRCoreStackMaskBundleInvert()});
  };
  const std::vector<float> once = maskOf(painted(false), image);
  const Case cases[] = {
      // The luminosity of a grey ramp is the ramp itself.
      {"luminosity", luminosity, [](int32_t x, int32_t y) { return y < 20 ? x / 79.0f : NAN; }, 1e-6f},
      // Only the patches within range of the colour: the first (exact) and the second
      // (0.071 away); not the green or grey ones.
      {"colour range", colour,
       [](int32_t x, int32_t y) { return y < 20 ? NAN : (x < 40 ? 1.0f : 0.0f); }, 0.0f},
      // 1 - (1 - m) is m to the float's last bit.
      {"invert twice", [&] { return painted(true); },
       [&](int32_t x, int32_t y) { return once[size_t(y) * width + size_t(x)]; }, 1e-7f},
      {"invert", [] { return groupOf({new ZRCoreStackMaskBundleInvert()}); }, [](int32_t, int32_t) { return 1.0f; },
       0.0f},
  };
  for (const Case& c : cases) {
    const std::vector<float> m = maskOf(c.group(), image);
    ASSERT_EQ(size_t(80 * 40), m.size()) << c.name;
    for (int32_t y = 0; y < 40; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        const float v = m[size_t(y) * width + size_t(x)];
        ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << c.name;
        const float want = c.expected(x, y);
        if (!std::isnan(want)) {
          ASSERT_NEAR(want, v, c.tolerance) << c.name << " at " << x << ", " << y;
        }
      }
    }
  }
  EXPECT_EQ(1.0f, once[size_t(10) * width + 10]);
  EXPECT_EQ(0.0f, once[size_t(35) * width + 5]);
}

TEST(stack_masks, BugMaskIsTheImagingLibrarysTile) {
  Image photo = makePhoto(120, 60, 32, scene);
  Ref<ZRCoreImage> image = source(photo);
  __ZRPreviewBugModel* model = ZRPreviewBugModelCreate();
  ASSERT_EQ(0, ZRPreviewBugModelSetBugShape(model, kZRPreviewBugShapeRound));
  ASSERT_EQ(0, ZRPreviewBugModelSetBugCenterRI(model, {0.4f, 0.5f}));
  ASSERT_EQ(0, ZRPreviewBugModelSetHorzRadiusPercent(model, 0.3f));
  ASSERT_EQ(0, ZRPreviewBugModelSetVertExtentPercent(model, 0.4f));
  ASSERT_EQ(0, ZRPreviewBugModelSetFeatherAmountPercent(model, 0.6f));
  ASSERT_EQ(0, ZRPreviewBugModelSetMaskOpacityPercent(model, 0.9f));
  CF<CFDictionaryRef> shape(ZRPreviewBugModelCreateDictionaryFromModel(model));
  // The imaging library's own drawing over a full mask.
  __ZRTile* tile = ZRTileCreateWithParams(0, 0, 120, 60, 1, 32, true);
  auto* samples = static_cast<float*>(ZRTileGetDataPtr(tile));
  std::fill(samples, samples + 120 * 60, 1.0f);
  ASSERT_EQ(0, ZRPreviewBugModelApplyToTile(model, tile, ZRRect{0, 0, 120, 60}));
  const std::vector<float> expected(samples, samples + 120 * 60);
  ZRTileRelease(tile);
  ZRPreviewBugModelRelease(model);

  auto* bug = new ZRCoreStackMaskBundleBug();
  ASSERT_EQ(0, bug->setShape(shape));
  // An empty mask inverted is full; the bug then draws over it.
  Ref<ZRCoreStackMaskGroup> group = groupOf({new ZRCoreStackMaskBundleInvert(), bug});
  const std::vector<float> m = maskOf(group, image);
  ASSERT_EQ(expected.size(), m.size());
  for (size_t i = 0; i < m.size(); ++i) ASSERT_FLOAT_EQ(expected[i], m[i]) << i;
  // The feather band falls monotonously from the centre outwards.
  for (int32_t x = 48; x + 1 < 120; ++x) EXPECT_GE(m[size_t(30) * 120 + x], m[size_t(30) * 120 + x + 1]) << x;
  EXPECT_LT(m[size_t(30) * 120 + 110], m[size_t(30) * 120 + 48]);
}

TEST(stack_masks, BundleMaskConfinesTheEffectInTheRenderedStack) {
  Image photo = makePhoto(96, 64, 16, scene);
  Ref<ZRCoreStackCtrlr> stack(stacktest::makeStack({stacktest::kEffects}));
  ZRCoreStackBundle* adjustment = stacktest::addBundle(stack, stacktest::kEffects, "bundle_adjustment");
  stack->setBaseImage(photo);
  adjustment->stackItemAtIndex(0)->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerContrast), 0.6f);
  auto renderAll = [&] {
    ZRCoreStackCreateImageParams params;
    params.name = QStringLiteral("masks");
    Ref<ZRCoreImage> image;
    EXPECT_EQ(0, stack->createImage(params, image.out()));
    return readPixels(render(image, ZRRect{0, 0, 96, 64}));
  };
  const std::vector<float> unmasked = renderAll();
  Ref<ZRCoreImage> base = source(photo);
  const std::vector<float> original = readPixels(render(base, ZRRect{0, 0, 96, 64}));
  ASSERT_NE(original, unmasked);

  // A stroke paints the effect in around (30, 30) only.
  stack->setTargetBundle(adjustment);
  ASSERT_EQ(0, stack->beginStroke({}, StrokeElement{{30, 30}, 10, 10, 1.0f, Qt::NoModifier}));
  ASSERT_EQ(0, stack->endStroke());
  const std::vector<float> masked = renderAll();
  auto at = [](const std::vector<float>& v, int32_t x, int32_t y, int32_t p) { return v[(size_t(y) * 96 + x) * 3 + p]; };
  for (int32_t p = 0; p < 3; ++p) {
    EXPECT_EQ(at(unmasked, 30, 30, p), at(masked, 30, 30, p));
    EXPECT_EQ(at(original, 80, 50, p), at(masked, 80, 50, p));
    EXPECT_EQ(at(original, 5, 60, p), at(masked, 5, 60, p));
  }
  // Inverted, the other way round.
  ASSERT_EQ(0, stack->invertMask(adjustment));
  const std::vector<float> inverted = renderAll();
  for (int32_t p = 0; p < 3; ++p) {
    EXPECT_EQ(at(original, 30, 30, p), at(inverted, 30, 30, p));
    EXPECT_EQ(at(unmasked, 80, 50, p), at(inverted, 80, 50, p));
  }
  // The target's mask as a grey picture: 0 in the painted spot, 1 elsewhere.
  ZRCoreStackCreateImageParams params;
  params.name = QStringLiteral("masks");
  params.imageType = QStringLiteral("current_grayscale_mask");
  Ref<ZRCoreImage> grey;
  ASSERT_EQ(0, stack->createImage(params, grey.out()));
  const std::vector<float> shown = readPixels(render(grey, ZRRect{0, 0, 96, 64}));
  for (int32_t p = 0; p < 3; ++p) {
    EXPECT_EQ(0.0f, at(shown, 30, 30, p));
    EXPECT_EQ(1.0f, at(shown, 80, 50, p));
  }
  stack->setTargetBundle(nullptr);
  EXPECT_EQ(1016, stack->createImage(params, grey.out()));
}

TEST(stack_masks, StrokeAndMaskPixels) {
  auto* brush = new ZRCoreStackMaskBundleBrush();
  Ref<ZRCoreStackMaskGroup> group = groupOf({brush});
  __ZRImage* none = nullptr;
  EXPECT_EQ(1016, brush->createStrokePixels(1.0f, none)) << "no stroke covers nothing";
  EXPECT_EQ(nullptr, none);
  brush->beginStroke({}, StrokeElement{{40, 20}, 3, 6, 1.0f, Qt::NoModifier});
  Image stroke;
  ASSERT_EQ(0, brush->createStrokePixels(0.5f, stroke.out()));
  EXPECT_EQ(1, ZRImageGetNumPlanes(stroke));
  const ZRRect bounds = ZRImageGetBounds(stroke);
  EXPECT_EQ(17, bounds.x);
  EXPECT_EQ(7, bounds.y);
  EXPECT_EQ(6, bounds.width);
  EXPECT_EQ(6, bounds.height);
  for (float v : readPixels(stroke)) EXPECT_TRUE(v >= 0.0f && v <= 1.0f);

  Image photo = makePhoto(80, 40, 32, chart);
  Ref<ZRCoreImage> image = source(photo);
  ZRCoreStackCreateImageParams params;
  Ref<ZRCoreImage> mask;
  ASSERT_EQ(0, group->createMaskImage(params, image, mask.out()));
  Image pixels;
  ASSERT_EQ(0, brush->createMaskPixels(params, mask, pixels.out()));
  EXPECT_EQ(plane0(mask, ZRRect{0, 0, 80, 40}), readPixels(pixels));
}

TEST(stack_masks, TrimapOfAStrokeAgreesWithTheEffectsEngine) {
  // The mask: set on the left half, a little below the unknown level on the right.
  Image mask = makePhoto(40, 20, 32, [](int32_t x, int32_t, int32_t) { return x < 20 ? 0.9f : 0.45f; });
  Ref<ZRCoreFilter> strokes = strokeFilter({line({20, 10}, {20, 10}, 3, 4)});
  Ref<ZRCoreImage> strokeImage = output(strokes);
  Ref<ZRCoreFilter> trimap = makeFilter("ZRCoreFilterTrimap");
  Ref<ZRCoreImage> maskImage = source(mask);
  trimap->setInputImage(1, strokeImage);
  const std::vector<float> filtered = plane0(apply(trimap, maskImage), ZRRect{0, 0, 40, 20});

  Image strokePixels = render(strokeImage, strokeImage->extent());
  Image maskPlane = makePhoto(40, 20, 32, [](int32_t x, int32_t, int32_t) { return x < 20 ? 0.9f : 0.45f; });
  Image copy = makePhoto(40, 20, 32, [](int32_t, int32_t, int32_t) { return 0.0f; });
  ASSERT_EQ(0, ZREffectsSetTrimap(maskPlane, copy, strokePixels, ZRImageGetBounds(strokePixels), 0));
  const std::vector<float> engine = readPixels(copy);
  for (int32_t y = 0; y < 20; ++y) {
    for (int32_t x = 0; x < 40; ++x) {
      ASSERT_EQ(engine[(size_t(y) * 40 + x) * 3], filtered[size_t(y) * 40 + x]) << x << ", " << y;
    }
  }
  EXPECT_EQ(zreffects::kTrimapUnknown, filtered[10 * 40 + 20]);
  EXPECT_EQ(1.0f, filtered[2 * 40 + 2]);
  EXPECT_EQ(0.0f, filtered[2 * 40 + 38]);
  EXPECT_EQ(1025, ZREffectsSetTrimap(maskPlane, copy, strokePixels, ZRImageGetBounds(strokePixels), 1));
}

TEST(stack_masks, DecalPastesAndRefineFollowsThePhotoInsideTheStroke) {
  // A photo of two regions split at x = 30; a mask whose edge lies wrongly at x = 24.
  Image photo = makePhoto(60, 20, 32, [](int32_t x, int32_t, int32_t p) { return x < 30 ? 0.8f - 0.1f * p : 0.15f; });
  Image mask = makePhoto(60, 20, 32, [](int32_t x, int32_t, int32_t) { return x < 24 ? 1.0f : 0.0f; });
  Ref<ZRCoreImage> maskImage = source(mask);
  Ref<ZRCoreFilter> strokes = strokeFilter({line({27, 0}, {27, 20}, 5, 5)});
  Ref<ZRCoreImage> strokeImage = output(strokes);
  Ref<ZRCoreFilter> trimap = makeFilter("ZRCoreFilterTrimap");
  trimap->setInputImage(1, strokeImage);
  Ref<ZRCoreImage> trimapImage = apply(trimap, maskImage);
  Ref<ZRCoreFilter> refine = makeFilter("ZRCoreFilterRefineMask");
  refine->setInputImage(1, trimapImage);
  Ref<ZRCoreImage> photoImage = source(photo);
  refine->setInputImage(2, photoImage);
  const std::vector<float> refined = plane0(apply(refine, maskImage), ZRRect{0, 0, 60, 20});
  for (int32_t x = 0; x < 60; ++x) {
    // Inside the stroke (x 22 to 31) the mask follows the photo's edge; outside it stays.
    const float want = x < 30 ? 1.0f : 0.0f;
    const float was = x < 24 ? 1.0f : 0.0f;
    const bool inStroke = std::fabs(x + 0.5f - 27.0f) <= 5.0f;
    EXPECT_NEAR(inStroke ? want : was, refined[size_t(10) * 60 + x], 1e-5f) << x;
  }
  // Without a trimap the approximation hands the mask on.
  Ref<ZRCoreFilter> bare = makeFilter("ZRCoreFilterRefineMask");
  EXPECT_EQ(maskImage.get(), apply(bare, maskImage).get());

  // The decal lays the refined piece over the mask only inside the piece's extent.
  Ref<ZRCoreFilter> decal = makeFilter("ZRCoreFilterDecal");
  Image piece = makePhoto(4, 4, 32, [](int32_t, int32_t, int32_t) { return 0.5f; });
  Ref<ZRCoreImage> pieceImage = source(piece);
  decal->setInputImage(1, pieceImage);
  const std::vector<float> pasted = plane0(apply(decal, maskImage), ZRRect{0, 0, 60, 20});
  EXPECT_EQ(0.5f, pasted[size_t(3) * 60 + 3]);
  EXPECT_EQ(1.0f, pasted[size_t(5) * 60 + 5]);
  EXPECT_EQ(0.0f, pasted[size_t(5) * 60 + 40]);
}

}  // namespace

// A bug alone on a filter's mask confines the filter to the bug's side: a linear bug
// across the middle, its band a quarter of the height above and below the line, shows the
// filter whole above the band, the photo untouched below it and a mix of the two in the
// band; with the bug taken away the filter is everywhere again. For every kind of effects
// bundle, each set to change the photo.
TEST(stack_masks, ABugAloneOnAFilterShowsItOnTheBugsSideWithItsFade) {
  struct Case {
    const char* bundle;
    CFStringRef key;  // a parameter of its first filter, set to change the photo
    float value;
  };
  const Case cases[] = {
      {"bundle_adjustment", CFSTR(ZRPARAM_ToneEnhancerContrast), 0.6f},
      {"bundle_vintage", CFSTR(ZRPARAM_VintageAmount), 0.8f},
      {"bundle_photo_filter", CFSTR(ZRPARAM_PhotoColor1Amount), 0.8f},
      {"bundle_skin_retouching", CFSTR(ZRPARAM_PortraitEnhancerSmoothing), 0.8f},
  };
  constexpr int32_t kWidth = 96, kHeight = 64;
  Image photo = makePhoto(kWidth, kHeight, 16, scene);
  Ref<ZRCoreImage> base = source(photo);
  const std::vector<float> original = readPixels(render(base, ZRRect{0, 0, kWidth, kHeight}));
  auto at = [](const std::vector<float>& v, int32_t x, int32_t y, int32_t p) {
    return v[(size_t(y) * kWidth + x) * 3 + p];
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bundle);
    Ref<ZRCoreStackCtrlr> stack(stacktest::makeStack({stacktest::kEffects}));
    ZRCoreStackBundle* bundle = stacktest::addBundle(stack, stacktest::kEffects, c.bundle);
    ASSERT_NE(nullptr, bundle);
    stack->setBaseImage(photo);
    bundle->stackItemAtIndex(0)->setParamFloat(c.key, c.value);
    auto renderAll = [&] {
      ZRCoreStackCreateImageParams params;
      params.name = QStringLiteral("bug-sides");
      Ref<ZRCoreImage> image;
      EXPECT_EQ(0, stack->createImage(params, image.out()));
      return image.get() ? readPixels(render(image, ZRRect{0, 0, kWidth, kHeight})) : std::vector<float>{};
    };
    const std::vector<float> filtered = renderAll();
    ASSERT_NE(original, filtered) << "the filter changes the photo";

    __ZRPreviewBugModel* model = ZRPreviewBugModelCreate();
    ASSERT_EQ(0, ZRPreviewBugModelSetBugShape(model, kZRPreviewBugShapeLinear));
    ASSERT_EQ(0, ZRPreviewBugModelSetBugCenterRI(model, {0.5f, 0.5f}));
    ASSERT_EQ(0, ZRPreviewBugModelSetVertTopExtentPercent(model, 0.25f));
    ASSERT_EQ(0, ZRPreviewBugModelSetVertBotExtentPercent(model, 0.25f));
    ASSERT_EQ(0, ZRPreviewBugModelSetFeatherAmountPercent(model, 0.5f));
    ASSERT_EQ(0, ZRPreviewBugModelSetMaskOpacityPercent(model, 1.0f));
    stack->setTargetBundle(bundle);
    ASSERT_EQ(0, stack->addBug(model));
    const std::vector<float> masked = renderAll();
    ASSERT_EQ(original.size(), masked.size());
    // The band runs from row 16 to row 48.
    int32_t mixed = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        for (int32_t p = 0; p < 3; ++p) {
          const float m = at(masked, x, y, p), f = at(filtered, x, y, p), o = at(original, x, y, p);
          if (y < 16) {
            ASSERT_EQ(f, m) << "above the band, the filter: " << x << "," << y;
          } else if (y >= 48) {
            ASSERT_EQ(o, m) << "below the band, the photo: " << x << "," << y;
          } else {
            ASSERT_GE(m, std::min(f, o) - 1e-5f) << x << "," << y;
            ASSERT_LE(m, std::max(f, o) + 1e-5f) << x << "," << y;
            if (y == 32 && std::abs(f - o) > 1e-3f && std::abs(m - f) > 1e-4f && std::abs(m - o) > 1e-4f) ++mixed;
          }
        }
      }
    }
    EXPECT_GT(mixed, 0) << "the band's middle mixes the filter and the photo";

    ASSERT_EQ(0, stack->deleteBug(model));
    EXPECT_EQ(filtered, renderAll()) << "without its bug the filter is everywhere again";
    ZRPreviewBugModelRelease(model);
  }
}
