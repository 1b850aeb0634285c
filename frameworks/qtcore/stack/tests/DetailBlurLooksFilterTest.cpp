// The detail, blur and finishing filters: identity at defaults, tiles that join without
// seams for every one of them, sharpening and noise reduction on steps and flat patches,
// the blurs' shapes (ramp, direction, centre, aperture), the flare's light, texture and
// border names from outside, the blends their mode menus name, and hostile radii.
#include "RenderTestSupport.h"

#include <ZRQtStack/ZRCoreFilterAssets.h>
#include <ZRQtStack/ZRCoreFilterBlur.h>
#include <ZRQtStack/ZRCoreFilterDetail.h>
#include <ZRQtStack/ZRCoreFilterFinishing.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZREffects/ZREffectsBlur.h>
#include <ZREffects/ZREffectsColor.h>

#include <ZRCore/ZRErrors.h>

#include <CoreFoundation/CFNumber.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>

namespace {

using namespace rendertest;
using stacktest::CF;

// The caller owns the returned string and has to release it. The helpers and tests here do so by
// holding it in a CF.
CFStringRef key(const char* text) { return CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8); }

// A value of any kind the table gives the key: numbers, (x, y) for vec2, grey for vec3.
void set(ZRCoreFilter* filter, const char* name, double value, double second = 0) {
  CF<CFStringRef> k(key(name));
  const ZRCoreFilterParamInfo* info = filter->paramInfo(k);
  // In a helper, ASSERT leaves only the helper: an unknown key fails the test, but the calling
  // test carries on with that parameter unset.
  ASSERT_TRUE(info) << name;
  // The setter follows the type in the table, not the C++ type of the argument, so a test can pass
  // 6 for a count or 1 for a flag without knowing how the key is declared.
  switch (info->type) {
    case ZRCoreFilterParamType::kInt:
      filter->setParamInt(k, static_cast<int32_t>(value));
      break;
    case ZRCoreFilterParamType::kBool:
      filter->setParamBool(k, value != 0);
      break;
    case ZRCoreFilterParamType::kVec2:
      // The only kind that uses `second`; the others ignore it.
      filter->setParamZRVec2F(k, ZRVec2F{float(value), float(second)});
      break;
    default:
      // Floats and vec3 both arrive here. String keys do not belong in this function and go
      // through setString.
      filter->setParamFloat(k, static_cast<float>(value));
  }
}
void setString(ZRCoreFilter* filter, const char* name, const QString& value) {
  CF<CFStringRef> k(key(name));
  filter->setParamString(k, value);
}

// Renders on one thread in 32-bit float. The default tile of 512 is larger than any rectangle
// these tests pass, so tiling plays no part unless a test asks for it.
std::vector<float> renderFloat(ZRCoreImage* image, ZRRect rect, int32_t tile = 512) {
  return readPixels(render(image, rect, 32, 1, tile));
}

// Three-plane float pixels of a render: sample (x, y, plane).
struct Pixels {
  std::vector<float> v;
  int32_t width;
  // Rows are packed without padding, three floats to a pixel. In a picture 96 wide, (48, 16) in
  // plane 0 is at (16 * 96 + 48) * 3 = 4752. Nothing checks the range, so callers must stay inside
  // the rendered rectangle.
  float at(int x, int y, int p = 0) const { return v[(size_t(y) * width + x) * 3 + p]; }
};
// Applies the filter and reads the result from the origin, so w and h should be the photo's size.
// Tests also pass a filter at its defaults to get the "before" pixels; such a temporary lives
// until the call returns.
Pixels run(ZRCoreFilter* filter, ZRCoreImage* base, int32_t w, int32_t h) {
  Ref<ZRCoreImage> out = apply(filter, base);
  return Pixels{renderFloat(out, {0, 0, w, h}), w};
}

// Looks at plane 0 only, over x0 to x1 - 1 and y0 to y1 - 1. The result is the mean of the squares
// less the square of the mean: for 0.2 and 0.4 that is 0.1 - 0.09 = 0.01. The rectangle must hold
// at least one pixel, since n is a divisor.
double variance(const Pixels& p, int x0, int y0, int x1, int y1) {
  double sum = 0, sq = 0;
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const double v = p.at(x, y);
      sum += v, sq += v * v, ++n;
    }
  const double mean = sum / n;
  return sq / n - mean * mean;
}

// A texture and border collection in a temporary folder: category "Paper" lists
// "Paper.png" (a grey stripe pattern) and "Frame.png" (a red frame, clear inside); a
// bright file lies beside the collection, where names that climb out would reach it.
class AssetCollection {
 public:
  // Draws the pictures, saves them and installs the lister. The lister belongs to
  // ZRCoreFilterAssets as a whole and not to this object, so only one collection can be in force
  // at a time.
  AssetCollection() {
    QDir(mDir.path()).mkpath("collection/Paper");
    root = mDir.path() + "/collection";
    QImage paper(16, 16, QImage::Format_RGBA8888);
    // Squares of 4 pixels, light where x / 4 + y / 4 is odd: (5, 2) gives 1 + 0 and is light, (5,
    // 5) gives 1 + 1 and is dark. The blend mode test recomputes this pattern, so the two must
    // change together.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) paper.setPixelColor(x, y, (x / 4 + y / 4) % 2 ? QColor(230, 230, 230) : QColor(20, 20, 20));
    paper.save(root + "/Paper/Paper.png");
    QImage frame(20, 20, QImage::Format_RGBA8888);
    // The frame is 3 pixels thick, at 0 to 2 and 17 to 19 on both axes. Everything from 3 to 16 is
    // fully transparent, so the photo can show through.
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
        frame.setPixelColor(x, y, (x < 3 || y < 3 || x > 16 || y > 16) ? QColor(255, 0, 0, 255) : QColor(0, 0, 0, 0));
    frame.save(root + "/Paper/Frame.png");
    QImage bright(8, 8, QImage::Format_RGBA8888);
    bright.fill(QColor(255, 255, 0));
    outside = mDir.path() + "/x";
    // The name has no extension for Qt to take the format from, so the format is given.
    bright.save(outside, "PNG");
    bright.save(root + "/Paper/x", "PNG");  // reachable only as "a/b"-style names would climb
    const QString listed = root;
    // The lister holds its own copy of the path and no pointer to this object. It answers only for
    // the shared "Paper" category; user collections and other categories get an empty list.
    ZRCoreFilterAssets::setLister([listed](ZRCoreFilterAssets::Kind, const QString& category, bool user) {
      QVector<ZRCoreFilterAssets::Item> items;
      if (user || category != QLatin1String("Paper")) return items;
      // The file "x" is in the same folder but is left out on purpose, so a test can tell a name
      // that is listed from one that merely exists.
      for (const QString& name : {QStringLiteral("Paper.png"), QStringLiteral("Frame.png")})
        items.push_back({name, listed + "/Paper/" + name});
      return items;
    });
  }
  // Takes the lister away before the folder goes: members are destroyed after this body, so mDir
  // still exists here. Left in place, the lister would hand later tests paths to deleted files.
  ~AssetCollection() { ZRCoreFilterAssets::setLister(nullptr); }

  // `root` is the collection's folder; `outside` is the full path of the bright picture beside it,
  // which no lister names.
  QString root, outside;

 private:
  // Deletes the folder and everything in it when the collection is destroyed.
  QTemporaryDir mDir;
};

// Every filter of the group with values that make it work, as a table the identity and
// seam tests share.
struct Setting {
  const char* key;
  // `second` is the y of a vec2 parameter and stays 0 for other kinds.
  double value, second;
};
struct FilterCase {
  const char* filter;
  std::vector<Setting> settings;
  // Set together with `text`, or both left null. The default values let the rows of filters
  // without a picture end after their settings.
  const char* textKey = nullptr;
  const char* text = nullptr;
};
// Each row needs values that visibly change the photo, or the identity test fails on it. The
// Texturizer and Borders rows name pictures from AssetCollection, so a test must have one alive
// while it uses them. A filter added here is covered by both the identity and the seam test.
std::vector<FilterCase> groupCases() {
  return {
      {"ZRCoreFilterSharpenHighPass", {{ZRPARAM_SharpenHighPassAmount, 0.8, 0}, {ZRPARAM_SharpenHighPassRadius, 12, 0}}},
      {"ZRCoreFilterSharpenProgressive", {{ZRPARAM_SharpenProgressiveAmount, 0.8, 0}, {ZRPARAM_SharpenProgressiveSmoothing, 0.3, 0}}},
      {"ZRCoreFilterUnsharpMask", {{ZRPARAM_UnsharpMaskStrength, 0.7, 0}, {ZRPARAM_UnsharpMaskRadius, 2.5, 0}}},
      {"ZRCoreFilterNoiseReduction",
       {{ZRPARAM_NoiseReductionLumaAmount, 0.7, 0}, {ZRPARAM_NoiseReductionColorAmount, 0.6, 0}, {ZRPARAM_NoiseReductionDetailAmount, 0.3, 0}}},
      {"ZRCoreFilterPortraitEnhancer",
       {{ZRPARAM_PortraitEnhancerSmoothing, 0.8, 0}, {ZRPARAM_PortraitEnhancerBlemishes, 0.5, 0}, {ZRPARAM_PortraitEnhancerEvenness, 0.5, 0},
        {ZRPARAM_PortraitEnhancerSkinRange, 2, 0}}},
      {"ZRCoreFilterDynamicContrast",
       {{ZRPARAM_DynamicContrastSmall, 1, 0}, {ZRPARAM_DynamicContrastMedium, 0.5, 0}, {ZRPARAM_DynamicContrastLarge, 0.5, 0},
        {ZRPARAM_DynamicContrastShadows, 0.4, 0}}},
      {"ZRCoreFilterHDRLook",
       {{ZRPARAM_HDRLookCompression, 0.6, 0}, {ZRPARAM_HDRLookDetail, 0.5, 0}, {ZRPARAM_HDRLookClarity, 0.5, 0}, {ZRPARAM_HDRLookGlow, 0.4, 0},
        {ZRPARAM_HDRLookGrunge, 0.3, 0}}},
      {"ZRCoreFilterGaussianBlur", {{ZRPARAM_GaussianBlurRadius, 30, 0}, {ZRPARAM_GaussianBlurAmount, 0.8, 0}}},
      {"ZRCoreFilterMotionBlur", {{ZRPARAM_MotionBlurDistance, 25, 0}, {ZRPARAM_MotionBlurAngle, 30, 0}}},
      {"ZRCoreFilterRadialBlur", {{ZRPARAM_RadialBlurZooming, 0.6, 0}, {ZRPARAM_RadialBlurCenterX, 0.3, 0}, {ZRPARAM_RadialBlurCenterY, 0.6, 0}}},
      {"ZRCoreFilterSurfaceBlur", {{ZRPARAM_SurfaceBlurRadius, 9, 0}, {ZRPARAM_SurfaceBlurThreshold, 0.2, 0}}},
      {"ZRCoreFilterBoxBlur", {{ZRPARAM_BoxBlurRadius, 7, 0}}},
      {"ZRCoreFilterLensBlur", {{ZRPARAM_LensBlurRadius, 9, 0}, {ZRPARAM_LensBlurSides, 6, 0}, {ZRPARAM_LensBlurGrainAmount, 0.3, 0}}},
      {"ZRCoreFilterGlow", {{ZRPARAM_GlowAmount, 0.7, 0}, {ZRPARAM_GlowRadius, 30, 0}, {ZRPARAM_GlowStyle, 2, 0}}},
      {"ZRCoreFilterGrunge", {{ZRPARAM_GrungeAmount, 0.8, 0}, {ZRPARAM_GrungeDetail, 0.5, 0}, {ZRPARAM_GrungeGlowAmount, 0.5, 0}, {ZRPARAM_GrungeGrainAmount, 0.5, 0}}},
      {"ZRCoreFilterTexturizer", {{ZRPARAM_TexturizerOpacity, 0.7, 0}}, ZRPARAM_TexturizerTextureName, "Paper.png"},
      {"ZRCoreFilterBorders", {{ZRPARAM_BordersOpacity, 1, 0}, {ZRPARAM_BordersThickness, 0.5, 0}}, ZRPARAM_BordersName, "Frame.png"},
      {"ZRCoreFilterLensFlare",
       {{ZRPARAM_LensFlareIntensity, 0.8, 0}, {ZRPARAM_LensFlareStyle, 1, 0}, {ZRPARAM_LensFlareSunPosition, 0.2, 0.3},
        {ZRPARAM_LensFlareBloomAmount, 0.5, 0}}},
  };
}

Ref<ZRCoreFilter> configured(const FilterCase& c) {
  Ref<ZRCoreFilter> filter = makeFilter(c.filter);
  // Hands an empty reference back instead of passing a null filter to set.
  if (!filter.get()) return filter;
  for (const Setting& s : c.settings) set(filter, s.key, s.value, s.second);
  if (c.textKey) {
    // The comparison is made through std::string because comparing two const char pointers would
    // compare addresses. "Paper" is the one category the AssetCollection lister answers for.
    setString(filter, c.filter == std::string("ZRCoreFilterBorders") ? ZRPARAM_BordersCategory : ZRPARAM_TexturizerCategoryName,
              "Paper");
    setString(filter, c.textKey, c.text);
  }
  return filter;
}

TEST(stack_filters_looks, EveryFilterIsTheIdentityAtDefaultsAndChangesPixelsWhenSet) {
  // Has to outlive the loop, since the texture and border cases find their pictures through its
  // lister.
  AssetCollection assets;
  Image photo = makePhoto(96, 64, 32, scene);
  Ref<ZRCoreImage> base = source(photo);
  const std::vector<float> original = renderFloat(base, {0, 0, 96, 64});
  for (const FilterCase& c : groupCases()) {
    SCOPED_TRACE(c.filter);
    Ref<ZRCoreFilter> plain = makeFilter(c.filter);
    ASSERT_TRUE(plain.get());
    Ref<ZRCoreImage> same = apply(plain, base);
    // Compares the images themselves, not their pixels: at its defaults a filter must hand back
    // the very input it was given, with no extra step added to the graph.
    EXPECT_EQ(same.get(), base.get());
    Ref<ZRCoreFilter> filter = configured(c);
    Ref<ZRCoreImage> changed = apply(filter, base);
    const std::vector<float> moved = renderFloat(changed, {0, 0, 96, 64});
    // One differing float is enough to pass here.
    EXPECT_NE(original, moved);
    // NaN compares unequal to everything, so without this a filter that produced only NaN would
    // pass the check above.
    for (float v : moved) ASSERT_TRUE(std::isfinite(v));
  }
}

TEST(stack_filters_looks, EveryFilterJoinsTilesWithoutSeams) {
  AssetCollection assets;
  Image photo = makePhoto(200, 150, 32, scene);
  Ref<ZRCoreImage> base = source(photo);
  // The region starts off the origin and ends inside the photo, so there are pixels beyond all
  // four of its edges and a filter that reads too little around a tile shows up as a difference.
  const ZRRect region{30, 20, 128, 96};
  for (const FilterCase& c : groupCases()) {
    SCOPED_TRACE(c.filter);
    Ref<ZRCoreFilter> filter = configured(c);
    // Positions such as the radial blur's centre are fractions of this rectangle, so it is given
    // as the whole photo and not the rendered region.
    filter->setReferenceRect(ZRRectF{0, 0, 200, 150});
    if (c.filter == std::string("ZRCoreFilterLensBlur")) {
      // With a depth mask as well.
      Image depth = makePhoto(200, 150, 32, [](int32_t x, int32_t, int32_t) { return x / 200.0f; });
      Ref<ZRCoreImage> mask = source(depth);
      // The cast relies on the name comparison just above.
      static_cast<ZRCoreFilterLensBlur*>(filter.get())->setMaskImage(mask);
    }
    Ref<ZRCoreImage> out = apply(filter, base);
    // A tile of 256 covers the whole 128 x 96 region and gives the reference for the other two
    // renders.
    Image single = render(out, region, 32, 1, 256);
    Image tiles = render(out, region, 32, 1, 64);   // 2 x 2 and smaller tiles
    // Cut from the region's corner, tiles of 48 give columns of 48, 48 and 32. The seams therefore
    // fall in other places than with 64, and four threads render them.
    Image threads = render(out, region, 32, 4, 48);
    EXPECT_TRUE(ZRImageEqual(single, tiles));
    EXPECT_TRUE(ZRImageEqual(single, threads));
  }
}

// ---- Detail ---------------------------------------------------------------------------

TEST(stack_filters_detail, SharpeningRaisesAStepsContrastAndLeavesFlatPatches) {
  // A step from 0.3 to 0.7 at x = 48, flat on either side.
  Image photo = makePhoto(96, 32, 32, [](int32_t x, int32_t, int32_t) { return x < 48 ? 0.3f : 0.7f; });
  Ref<ZRCoreImage> base = source(photo);
  // The radii are at most 6, which keeps the step's influence well away from the flat patches
  // measured below, 24 pixels off.
  const FilterCase cases[] = {
      {"ZRCoreFilterSharpenHighPass", {{ZRPARAM_SharpenHighPassAmount, 0.6, 0}, {ZRPARAM_SharpenHighPassRadius, 6, 0}}},
      {"ZRCoreFilterSharpenProgressive", {{ZRPARAM_SharpenProgressiveAmount, 0.6, 0}, {ZRPARAM_SharpenProgressiveRadius, 6, 0}}},
      {"ZRCoreFilterUnsharpMask", {{ZRPARAM_UnsharpMaskStrength, 0.6, 0}, {ZRPARAM_UnsharpMaskRadius, 1.5, 0}}},
  };
  for (const FilterCase& c : cases) {
    SCOPED_TRACE(c.filter);
    Ref<ZRCoreFilter> filter = configured(c);
    const Pixels out = run(filter, base, 96, 32);
    // The source step is 0.4, so sharpening has to add at least 0.05 to it.
    EXPECT_GT(out.at(48, 16) - out.at(47, 16), 0.4f + 0.05f);
    // The second pixel on each side must overshoot its flat level: darker than 0.3 before the
    // step, and brighter than 0.7 after it.
    EXPECT_LT(out.at(46, 16), 0.3f);
    EXPECT_GT(out.at(49, 16), 0.7f);
    // Flat patches away from the step.
    EXPECT_LT(variance(out, 2, 2, 24, 30), 1e-4);
    // The variance alone would accept a patch that stayed flat but moved to another level.
    EXPECT_NEAR(0.3f, out.at(10, 10), 1e-3);
    EXPECT_LT(variance(out, 72, 2, 94, 30), 1e-4);
  }
}

// The 10 to 90 % rise of a row's step from `low` to `high`, in pixels (interpolated).
double riseWidth(const Pixels& p, int y, float low, float high) {
  // Finds the first place where the row rises through `level` and interpolates between the two
  // pixels. A step from 0.2 at x = 95 to 0.8 at x = 96 crosses 0.26 at 95.1 and 0.74 at 95.9,
  // which makes a width of 0.8. Falls are not counted, so the drop at x = 64 in the noise photos
  // does not matter.
  auto crossing = [&](float level) {
    for (int x = 1; x < p.width; ++x) {
      const float a = p.at(x - 1, y), b = p.at(x, y);
      if (a < level && b >= level) return x - 1 + double(level - a) / double(b - a);
    }
    return -1.0;
  };
  return crossing(low + 0.9f * (high - low)) - crossing(low + 0.1f * (high - low));
}

TEST(stack_filters_detail, NoiseReductionHalvesNoiseAndKeepsASharpStep) {
  // Left half: a noisy flat grey; right half: a clean step from 0.2 to 0.8 at x = 96.
  const auto noisy = [](int32_t x, int32_t y, int32_t) {
    if (x >= 64) return x < 96 ? 0.2f : 0.8f;
    // The plane is ignored, so the noise is the same in all three planes. Centred on 0.5 and
    // scaled by 0.08, it stays small beside the 0.6 step on the right.
    return 0.5f + 0.08f * (zreffects::positionNoise(x, y, 7) - 0.5f);
  };
  Image photo = makePhoto(128, 48, 32, noisy);
  Ref<ZRCoreImage> base = source(photo);
  const Pixels before = run(makeFilter("ZRCoreFilterNoiseReduction"), base, 128, 48);
  // The measured patch keeps 8 pixels clear of the photo's edges and of the change at x = 64, so
  // neither adds to the variance.
  const double noiseBefore = variance(before, 8, 8, 56, 40);
  const double riseBefore = riseWidth(before, 24, 0.2f, 0.8f);
  // The weak setting must already halve the variance, and the full setting must still respect the
  // step.
  for (float amount : {0.3f, 1.0f}) {
    SCOPED_TRACE(amount);
    Ref<ZRCoreFilter> filter = makeFilter("ZRCoreFilterNoiseReduction");
    set(filter, ZRPARAM_NoiseReductionLumaAmount, amount);
    set(filter, ZRPARAM_NoiseReductionColorAmount, amount);
    const Pixels after = run(filter, base, 128, 48);
    EXPECT_LT(variance(after, 8, 8, 56, 40), 0.5 * noiseBefore);
    // The step may widen by one pixel at most; a plain blur strong enough to remove the noise
    // would spread it further.
    EXPECT_LE(riseWidth(after, 24, 0.2f, 0.8f), riseBefore + 1.0);
  }
}

TEST(stack_filters_detail, DiagnosticViewsShowOnlyWhileSetAndAreNeverArchived) {
  Image photo = makePhoto(64, 48, 32, scene);
  Ref<ZRCoreImage> base = source(photo);
  const std::vector<float> original = renderFloat(base, {0, 0, 64, 48});
  struct View {
    const char* filter;
    const char* flag;
    // True for views that write the same value to all three planes.
    bool grey;
  };
  for (const View& v : {View{"ZRCoreFilterNoiseReduction", ZRPARAM_NoiseReductionShowLumaOnly, true},
                        View{"ZRCoreFilterNoiseReduction", ZRPARAM_NoiseReductionShowEdgesOnly, true},
                        View{"ZRCoreFilterPortraitEnhancer", ZRPARAM_PortraitEnhancerShowSkin, true},
                        View{"ZRCoreFilterRAWDecodeStage2", ZRPARAM_RAWDecodeShowLumaOnlyKey, true},
                        View{"ZRCoreFilterRAWDecodeStage2", ZRPARAM_RAWDecodeShowEdgesOnlyKey, true},
                        View{"ZRCoreFilterRAWDecodeStage2", ZRPARAM_RAWDecodeShowChromaOnlyKey, false}}) {
    SCOPED_TRACE(v.flag);
    Ref<ZRCoreFilter> filter = makeFilter(v.filter);
    set(filter, v.flag, 1);
    const Pixels shown = run(filter, base, 64, 48);
    EXPECT_NE(original, shown.v);
    bool colour = false;
    // An exact comparison, in which one coloured pixel anywhere is enough. A grey view therefore
    // has to write identical floats to its planes, not merely close ones.
    for (size_t i = 0; i < shown.v.size(); i += 3) colour |= shown.v[i] != shown.v[i + 1] || shown.v[i] != shown.v[i + 2];
    EXPECT_EQ(!v.grey, colour);
    CF<CFMutableDictionaryRef> archive(filter->createParamsDictionary());
    CF<CFStringRef> k(key(v.flag));
    // A diagnostic flag is a way of looking, not an edit: it must stay out of the archive and must
    // not make the filter count as changed, even while it alters the output.
    EXPECT_FALSE(CFDictionaryContainsKey(archive.get(), k.get()));
    EXPECT_TRUE(filter->isDefault());
    set(filter, v.flag, 0);
    // Clearing the flag must bring back exactly the original pixels, with nothing left over from
    // the view.
    EXPECT_EQ(original, run(filter, base, 64, 48).v);
  }
  // No input: 1005 and no output.
  Ref<ZRCoreFilter> lonely = makeFilter("ZRCoreFilterNoiseReduction");
  set(lonely, ZRPARAM_NoiseReductionLumaAmount, 0.5);
  Ref<ZRCoreImage> none;
  // The luma amount is set first so that the filter has real work to do when it finds no input.
  // The error must come back with the output reference still null.
  EXPECT_EQ(kZRBadArgumentErr, lonely->createOutputImage(none.out()));
  EXPECT_EQ(nullptr, none.get());
}

TEST(stack_filters_detail, RawDevelopDetailReducesNoiseAndSharpens) {
  // The noisy grey and the clean step of the noise test, through the develop stage.
  const auto noisy = [](int32_t x, int32_t y, int32_t) {
    if (x >= 64) return x < 96 ? 0.2f : 0.8f;
    return 0.5f + 0.08f * (zreffects::positionNoise(x, y, 7) - 0.5f);
  };
  Image photo = makePhoto(128, 48, 32, noisy);
  Ref<ZRCoreImage> base = source(photo);
  // Results are measured against the develop stage at its defaults, so that whatever the stage
  // itself does to the picture is in both sides of each comparison.
  const Pixels before = run(makeFilter("ZRCoreFilterRAWDecodeStage2"), base, 128, 48);
  Ref<ZRCoreFilter> denoise = makeFilter("ZRCoreFilterRAWDecodeStage2");
  set(denoise, ZRPARAM_RAWDecodeDenoiseLuminanceKey, 0.8);
  const Pixels quiet = run(denoise, base, 128, 48);
  EXPECT_LT(variance(quiet, 8, 8, 56, 40), 0.5 * variance(before, 8, 8, 56, 40));
  EXPECT_LE(riseWidth(quiet, 24, 0.2f, 0.8f), riseWidth(before, 24, 0.2f, 0.8f) + 1.0);
  Ref<ZRCoreFilter> sharpen = makeFilter("ZRCoreFilterRAWDecodeStage2");
  set(sharpen, ZRPARAM_RAWDecodeSharpnessKey, 0.8);
  set(sharpen, ZRPARAM_RAWDecodeMaskingKey, 0.5);
  const Pixels crisp = run(sharpen, base, 128, 48);
  // Pixels 95 and 96 are the two sides of the step. Sharpening has to make their difference at
  // least 0.05 larger than the default stage leaves it.
  EXPECT_GT(crisp.at(96, 24) - crisp.at(95, 24), before.at(96, 24) - before.at(95, 24) + 0.05f);
  EXPECT_NEAR(before.at(110, 24), crisp.at(110, 24), 1e-4);  // flat beyond the step
}

TEST(stack_filters_detail, PortraitSmoothingStaysInsideTheSkinTones) {
  // Noisy skin on the left, noisy blue on the right.
  const auto patches = [](int32_t x, int32_t y, int32_t p) {
    // One value for each plane. The noise added below is the same in all three planes, so each
    // patch varies in brightness around one colour.
    const float skin[3] = {0.8f, 0.6f, 0.5f}, blue[3] = {0.2f, 0.3f, 0.8f};
    return (x < 48 ? skin[p] : blue[p]) + 0.06f * (zreffects::positionNoise(x, y, 3) - 0.5f);
  };
  Image photo = makePhoto(96, 48, 32, patches);
  Ref<ZRCoreImage> base = source(photo);
  const Pixels before = run(makeFilter("ZRCoreFilterPortraitEnhancer"), base, 96, 48);
  Ref<ZRCoreFilter> filter = makeFilter("ZRCoreFilterPortraitEnhancer");
  set(filter, ZRPARAM_PortraitEnhancerSmoothing, 1);
  const Pixels after = run(filter, base, 96, 48);
  // The skin patch stops 12 pixels short of the blue, so the border between the two adds nothing
  // to the variance.
  EXPECT_LT(variance(after, 8, 8, 36, 40), 0.5 * variance(before, 8, 8, 36, 40));
  // The blue pixels are compared one by one, starting 16 pixels past the border. The tolerance of
  // 1e-3 is small beside the noise scale of 0.06, so smoothing that leaked into the blue would
  // show.
  for (int y = 8; y < 40; ++y)
    for (int x = 64; x < 90; ++x) ASSERT_NEAR(before.at(x, y, 2), after.at(x, y, 2), 1e-3);
}

// ---- Blur -------------------------------------------------------------------------------

TEST(stack_filters_blur, BoxBlurIsExactOnARamp) {
  // On a linear ramp the pixels on opposite sides of a centred window cancel out, so its mean
  // equals the centre pixel. Any window that is lopsided or wrongly weighted shifts the result.
  Image photo = makePhoto(80, 60, 32, [](int32_t x, int32_t y, int32_t p) { return 0.1f + 0.008f * x + 0.004f * y + 0.05f * p; });
  Ref<ZRCoreImage> base = source(photo);
  const Pixels ramp = run(makeFilter("ZRCoreFilterBoxBlur"), base, 80, 60);
  Ref<ZRCoreFilter> box = makeFilter("ZRCoreFilterBoxBlur");
  set(box, ZRPARAM_BoxBlurRadius, 6);
  const Pixels out = run(box, base, 80, 60);
  // With a radius of 6, only pixels at least 6 from each edge have their whole window inside the
  // photo; nearer the edge the mean is no longer the centre value.
  for (int y = 6; y < 54; ++y)
    for (int x = 6; x < 74; ++x)
      for (int p = 0; p < 3; ++p) ASSERT_NEAR(ramp.at(x, y, p), out.at(x, y, p), 1e-5) << x << "," << y;
}

TEST(stack_filters_blur, MotionAtZeroDegreesKeepsAHorizontalLineAndSmearsAVerticalOne) {
  // A bright row at y = 20 and a bright column at x = 60.
  Image photo = makePhoto(120, 40, 32, [](int32_t x, int32_t y, int32_t) { return (y == 20 || x == 60) ? 0.9f : 0.1f; });
  Ref<ZRCoreImage> base = source(photo);
  Ref<ZRCoreFilter> motion = makeFilter("ZRCoreFilterMotionBlur");
  set(motion, ZRPARAM_MotionBlurDistance, 20);
  set(motion, ZRPARAM_MotionBlurAngle, 0);
  const Pixels out = run(motion, base, 120, 40);
  // Along the row each pixel averages equals, so it keeps its 0.9. Stopping at x = 44 leaves 15
  // pixels to the column, more than half the distance of 20.
  for (int x = 15; x < 45; ++x) EXPECT_NEAR(0.9f, out.at(x, 20), 1e-5);  // the row, away from the column
  // Spread over about 20 pixels, the column's extra 0.8 leaves roughly 0.1 + 0.8 / 20 = 0.14 at
  // each, which is under 0.3 here and over 0.12 six pixels away.
  EXPECT_LT(out.at(60, 10), 0.3f);                                       // the column smeared sideways
  EXPECT_GT(out.at(66, 10), 0.12f);
  // Equal values 6 pixels to the left and right show that the smear is centred on the pixel and
  // does not trail to one side.
  EXPECT_NEAR(out.at(54, 10), out.at(66, 10), 1e-4);
  EXPECT_NEAR(0.1f, out.at(30, 19), 1e-5);                               // rows beside the line stay dark
  EXPECT_NEAR(0.1f, out.at(30, 5), 1e-5);
}

TEST(stack_filters_blur, RadialBlurLeavesTheCentrePixelAndBlursTowardsIt) {
  Image photo = makePhoto(101, 81, 32, scene);
  Ref<ZRCoreImage> base = source(photo);
  const Pixels original = run(makeFilter("ZRCoreFilterRadialBlur"), base, 101, 81);
  struct Centre {
    double x, y;
  };
  // The first two centres fall in the middle of a pixel: 0.5 * 101 = 50.5 and 0.5 * 81 = 40.5 for
  // one, 10.5 and 70.5 for the other. The third lies outside the photo on both axes.
  for (const Centre c : {Centre{0.5, 0.5}, Centre{10.5 / 101, 70.5 / 81}, Centre{-0.4, 1.7}}) {
    SCOPED_TRACE(c.x);
    Ref<ZRCoreFilter> radial = makeFilter("ZRCoreFilterRadialBlur");
    set(radial, ZRPARAM_RadialBlurZooming, 1);
    set(radial, ZRPARAM_RadialBlurCenterX, c.x);
    set(radial, ZRPARAM_RadialBlurCenterY, c.y);
    // Reading the value back shows that a centre outside 0 to 1, such as -0.4, is stored as given
    // and not clamped.
    EXPECT_FLOAT_EQ(float(c.x), radial->paramFloat(CF<CFStringRef>(key(ZRPARAM_RadialBlurCenterX)).get()));
    radial->setReferenceRect(ZRRectF{0, 0, 101, 81});
    const Pixels out = run(radial, base, 101, 81);
    for (float v : out.v) ASSERT_TRUE(std::isfinite(v));
    // floor, because a plain cast rounds towards zero and would place a centre just left of the
    // photo on pixel 0. The third centre gives -41 and 137, so the check of the centre pixel is
    // skipped for it.
    const int cx = int(std::floor(c.x * 101)), cy = int(std::floor(c.y * 81));
    if (cx >= 0 && cx < 101 && cy >= 0 && cy < 81) {
      for (int p = 0; p < 3; ++p) EXPECT_NEAR(original.at(cx, cy, p), out.at(cx, cy, p), 1e-5);
    }
    // A pixel far from all three centres, where the zoom has to show.
    EXPECT_NE(original.at(95, 5), out.at(95, 5));
  }
}

// The footprint's reach from (cx, cy) along the direction `degrees` (sum of the light
// along the ray, sampled bilinearly): for a uniform disc it grows with the aperture's
// radius that way.
double reachAlong(const Pixels& p, int height, double cx, double cy, double degrees) {
  // Walks the ray in steps of a quarter pixel and adds up light times step length, so a footprint
  // of even brightness h and radius r gives about h * r. The height is a parameter because Pixels
  // holds only its width.
  const double a = degrees * 3.14159265358979323846 / 180.0;
  double sum = 0;
  for (double s = 0; s < 40; s += 0.25) {
    const double x = cx + s * std::cos(a), y = cy + s * std::sin(a);
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    // The bilinear sample also reads the next column and row, so the walk ends one pixel before
    // the far edges.
    if (x0 < 0 || y0 < 0 || x0 + 1 >= p.width || y0 + 1 >= height) break;
    const double tx = x - x0, ty = y - y0;
    const double v = (p.at(x0, y0) * (1 - tx) + p.at(x0 + 1, y0) * tx) * (1 - ty) +
                     (p.at(x0, y0 + 1) * (1 - tx) + p.at(x0 + 1, y0 + 1) * tx) * ty;
    sum += v * 0.25;
  }
  return sum;
}

TEST(stack_filters_blur, LensBladeCountShapesAHighlight) {
  // One bright pixel on black: its footprint is the aperture.
  Image photo = makePhoto(101, 101, 32, [](int32_t x, int32_t y, int32_t) { return x == 50 && y == 50 ? 1.0f : 0.0f; });
  Ref<ZRCoreImage> base = source(photo);
  // Compares the reach in each direction with the reach 60 degrees further on. A hexagon turned by
  // 60 degrees falls on itself, while a pentagon repeats only every 72 degrees and so differs.
  auto asymmetry = [&](int sides) {
    Ref<ZRCoreFilter> lens = makeFilter("ZRCoreFilterLensBlur");
    set(lens, ZRPARAM_LensBlurRadius, 32);
    set(lens, ZRPARAM_LensBlurSides, sides);
    set(lens, ZRPARAM_LensBlurBlooming, 0);
    const Pixels out = run(lens, base, 101, 101);
    double worst = 0, mean = 0;
    // Steps of 3 degrees make 120 directions, which is the divisor used for the mean.
    for (double a = 0; a < 360; a += 3) {
      const double r = reachAlong(out, 101, 50.5, 50.5, a), turned = reachAlong(out, 101, 50.5, 50.5, a + 60);
      worst = std::max(worst, std::fabs(r - turned));
      mean += r / 120;
    }
    // Dividing by the mean cancels the footprint's brightness, so the limits below hold whatever
    // the light is spread over.
    return worst / mean;
  };
  EXPECT_LT(asymmetry(6), 0.06);
  EXPECT_GT(asymmetry(5), 0.1);
}

// The bounding box of what rendering `rect` of `image` reads of `source` along every path
// of the graph (unclipped).
ZRRect readRegion(ZRCoreImage* image, ZRCoreImage* source, ZRRect rect) {
  // Walks from the output towards the source, asking each image which part of each input it needs,
  // and gives back the request once it reaches the source. An image with several inputs returns
  // the box around all their answers: {10, 10, 4, 4} and {20, 5, 2, 2} join to {10, 5, 12, 9}.
  if (image == source) return rect;
  // The sums of position and size are made in 64 bits, since with extreme radii they could pass
  // the range of int32_t. The starting values are reversed so that the first real rectangle
  // replaces them all.
  int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
  for (int32_t i = 0; i < image->inputCount(); ++i) {
    const ZRRect r = readRegion(image->inputAt(i), source, image->roiForRect(rect, i));
    // An empty answer must not count, as its position would stretch the box towards a place that
    // is never read.
    if (zreffects::isEmptyRect(r)) continue;
    x0 = std::min<int64_t>(x0, r.x), y0 = std::min<int64_t>(y0, r.y);
    x1 = std::max<int64_t>(x1, int64_t{r.x} + r.width), y1 = std::max<int64_t>(y1, int64_t{r.y} + r.height);
  }
  // Still reversed: no path led to the source, or none read anything from it.
  if (x0 > x1) return ZRRect{0, 0, 0, 0};
  return ZRRect{int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0)};
}

TEST(stack_filters_blur, HostileRadiiAreHeldToTheTableAndTheCap) {
  Image photo = makePhoto(64, 48, 32, scene);
  Ref<ZRCoreImage> base = source(photo);
  struct Hostile {
    const char* filter;
    const char* key;
  };
  for (const Hostile h : {Hostile{"ZRCoreFilterGaussianBlur", ZRPARAM_GaussianBlurRadius}, Hostile{"ZRCoreFilterBoxBlur", ZRPARAM_BoxBlurRadius},
                          Hostile{"ZRCoreFilterLensBlur", ZRPARAM_LensBlurRadius}, Hostile{"ZRCoreFilterMotionBlur", ZRPARAM_MotionBlurDistance},
                          Hostile{"ZRCoreFilterSurfaceBlur", ZRPARAM_SurfaceBlurRadius}, Hostile{"ZRCoreFilterUnsharpMask", ZRPARAM_UnsharpMaskRadius}}) {
    SCOPED_TRACE(h.key);
    Ref<ZRCoreFilter> filter = makeFilter(h.filter);
    // An archive asks for a radius of 1e9.
    CF<CFMutableDictionaryRef> archive(filter->createParamsDictionary());
    CF<CFStringRef> k(key(h.key));
    const double huge = 1e9;
    CF<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberFloat64Type, &huge));
    CFDictionarySetValue(archive.get(), k.get(), number.get());
    // Loading takes two steps: staging reads the dictionary into this list, and adoptValues then
    // puts the values on the filter.
    QVector<ZRCoreFilterParamValue> staged;
    ASSERT_EQ(0, filter->stageParamsDictionary(archive.get(), staged));
    filter->adoptValues(staged);
    // The value asked for is 1e9, so this holds only if loading has brought it down to the table's
    // maximum.
    EXPECT_LE(filter->paramFloat(k), filter->paramInfo(k)->maximum);
    // The checks below need a filter that really reads around each pixel, and a radius alone gives
    // this one no strength to work with.
    if (std::string(h.filter) == "ZRCoreFilterUnsharpMask") set(filter, ZRPARAM_UnsharpMaskStrength, 0.5);
    if (std::string(h.filter) == "ZRCoreFilterSurfaceBlur") set(filter, ZRPARAM_SurfaceBlurQuality, 0);
    // At a hostile scale a rectangle still reads no more than the cap around it (seen on
    // a source too large to clip the request).
    Ref<ZRCoreImage> wide;
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    ASSERT_EQ(0, ZRCoreImage::createWithColor({0, 0, 100000, 100000}, grey, wide.out()));
    // The last argument is the scale. Even a radius held to the table's maximum becomes enormous
    // when multiplied by a million, so the limit on reading has to be applied after scaling.
    Ref<ZRCoreImage> far = apply(filter, wide, 1e6f);
    // A small request in the middle of the wide image, so that the image's edges are about 50000
    // pixels away and cannot be what limits the region.
    const ZRRect roi = readRegion(far, wide, {50000, 50000, 4, 4});
    // Without this, a filter that passed its input through would meet the cap below without
    // testing it.
    EXPECT_GT(roi.width, 4);
    // The 4 pixels asked for, plus on each side the largest outset and 2 pixels to spare.
    EXPECT_LE(int64_t{roi.width}, 4 + 2 * (zreffects::kMaxOutset + 2));
    EXPECT_LE(int64_t{roi.height}, 4 + 2 * (zreffects::kMaxOutset + 2));
    Ref<ZRCoreImage> out = apply(filter, base, 1e6f);
    const auto start = std::chrono::steady_clock::now();
    Image done = render(out, {0, 0, 64, 48});
    EXPECT_TRUE(done.get());
    // A generous limit that catches work growing with the requested radius, not small changes in
    // speed.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  }
}

// ---- Looks --------------------------------------------------------------------------------

TEST(stack_filters_looks, LensFlareOnlyAddsLightMostlyNearTheSun) {
  Image photo = makePhoto(160, 120, 32, scene);
  Ref<ZRCoreImage> base = source(photo);
  const Pixels before = run(makeFilter("ZRCoreFilterLensFlare"), base, 160, 120);
  struct Case {
    int style;
    double sx, sy;
  };
  // Both styles with the sun inside the photo, then each with the sun outside it on both axes.
  for (const Case c : {Case{0, 0.3, 0.4}, Case{1, 0.3, 0.4}, Case{0, -0.3, 1.4}, Case{1, 1.6, -0.5}}) {
    // Style and position in one number: style 1 with the sun at 1.6 is traced as 11.6.
    SCOPED_TRACE(c.style * 10 + c.sx);
    Ref<ZRCoreFilter> flare = makeFilter("ZRCoreFilterLensFlare");
    set(flare, ZRPARAM_LensFlareStyle, c.style);
    set(flare, ZRPARAM_LensFlareIntensity, 1);
    set(flare, ZRPARAM_LensFlareAmount1, 60);
    set(flare, ZRPARAM_LensFlareEffectSize, 30);
    set(flare, ZRPARAM_LensFlareSunPosition, c.sx, c.sy);
    flare->setReferenceRect(ZRRectF{0, 0, 160, 120});
    const Pixels after = run(flare, base, 160, 120);
    double near = 0, total = 0;
    // A sun at (0.3, 0.4) is at pixel (48, 48). The photo's diagonal is 200 pixels, so the radius
    // that counts as near is 50.
    const double sx = c.sx * 160, sy = c.sy * 120, radius = 0.25 * std::hypot(160.0, 120.0);
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 160; ++x)
        for (int p = 0; p < 3; ++p) {
          const float added = after.at(x, y, p) - before.at(x, y, p);
          // No tolerance: the flare may leave a sample alone but may not darken it by even a
          // rounding step. This holds for both styles and for a sun outside the photo.
          ASSERT_GE(added, 0.0f);
          total += added;
          // The distance is taken from the pixel's centre, hence the added 0.5.
          if (std::hypot(x + 0.5 - sx, y + 0.5 - sy) < radius) near += added;
        }
    // The share of light near the sun is checked only for style 0 with the sun in view, which is
    // the first case. The other three are held to adding light and nothing more.
    if (c.style == 0 && c.sx > 0) {
      EXPECT_GT(total, 1.0);
      EXPECT_GT(near, 0.6 * total);
    }
  }
}

// Each entry of the Textures and Borders panes' mode menus blends as its name says, at the
// menu's position (the legacy conversion writes the same positions): over a mid grey
// photo a lighter blend never darkens, a darker one never brightens, and Normal or Replace
// shows the picture itself.
TEST(stack_filters_looks, TextureAndBorderModesBlendAsTheirMenusNameThem) {
  AssetCollection assets;
  Image photo = makePhoto(40, 40, 32, [](int32_t, int32_t, int32_t) { return 0.5f; });
  Ref<ZRCoreImage> base = source(photo);
  // kChanges asks only that the output differ from the photo, for blends whose direction depends
  // on the picture's own values.
  enum Rule { kLighter, kDarker, kPicture, kChanges };
  struct Case {
    const char* filter;
    int mode;
    Rule rule;
  } cases[] = {
      // Textures: Normal (overlay), Subtle (soft light), Lighter, Darker, Replace.
      {"ZRCoreFilterTexturizer", 0, kChanges}, {"ZRCoreFilterTexturizer", 1, kChanges},
      {"ZRCoreFilterTexturizer", 2, kLighter}, {"ZRCoreFilterTexturizer", 3, kDarker},
      {"ZRCoreFilterTexturizer", 4, kPicture},
      // Borders: Normal, Lighter, Darker, Screen, Multiply, Soft Light, Overlay, Hard Light, Color.
      {"ZRCoreFilterBorders", 0, kPicture}, {"ZRCoreFilterBorders", 1, kLighter}, {"ZRCoreFilterBorders", 2, kDarker},
      {"ZRCoreFilterBorders", 3, kLighter}, {"ZRCoreFilterBorders", 4, kDarker}, {"ZRCoreFilterBorders", 5, kChanges},
      {"ZRCoreFilterBorders", 6, kChanges}, {"ZRCoreFilterBorders", 7, kChanges}, {"ZRCoreFilterBorders", 8, kChanges},
  };
  const Pixels plain{renderFloat(base, {0, 0, 40, 40}), 40};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.filter << " mode " << c.mode);
    const bool texture = c.filter == std::string("ZRCoreFilterTexturizer");
    Ref<ZRCoreFilter> filter = makeFilter(c.filter);
    setString(filter, texture ? ZRPARAM_TexturizerCategoryName : ZRPARAM_BordersCategory, "Paper");
    setString(filter, texture ? ZRPARAM_TexturizerTextureName : ZRPARAM_BordersName, texture ? "Paper.png" : "Frame.png");
    set(filter, texture ? ZRPARAM_TexturizerOpacity : ZRPARAM_BordersOpacity, 1);
    set(filter, texture ? ZRPARAM_TexturizerMode : ZRPARAM_BordersMode, c.mode);
    // One repeat of the texture over the whole photo.
    if (texture) set(filter, ZRPARAM_TexturizerScale, 1);
    const Pixels out = run(filter, base, 40, 40);
    // Applies to every rule, so a lighter or darker mode cannot pass by doing nothing.
    EXPECT_NE(plain.v, out.v);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x)
        for (int p = 0; p < 3; ++p) {
          const float before = plain.at(x, y, p), after = out.at(x, y, p);
          if (c.rule == kLighter) {
            ASSERT_GE(after, before - 1e-6f) << x << ", " << y;
          }
          if (c.rule == kDarker) {
            ASSERT_LE(after, before + 1e-6f) << x << ", " << y;
          }
          if (c.rule == kPicture) {
            // The texture's 16 pixels span the photo's 40; the frame is 20 pixels over 40.
            const bool light = texture ? ((x * 16 / 40) / 4 + (y * 16 / 40) / 4) % 2 != 0 : false;
            // Each frame pixel covers 2 x 2 photo pixels, so the red edge takes up 0 to 5 and 34
            // to 39 on both axes.
            const int fx = x / 2, fy = y / 2;
            const bool framed = fx < 3 || fy < 3 || fx > 16 || fy > 16;
            // Under the frame only the red plane is 1; in its clear middle the photo's own value
            // has to come through.
            const float expected = texture ? (light ? 230.0f : 20.0f) / 255.0f
                                           : (framed ? (p == 0 ? 1.0f : 0.0f) : before);
            ASSERT_NEAR(expected, after, 1e-3f) << x << ", " << y << ", " << p;
          }
        }
  }
}

TEST(stack_filters_looks, TextureAndBorderNamesFromOutsideOpenOnlyListedPictures) {
  AssetCollection assets;
  Image photo = makePhoto(64, 48, 32, scene);
  Ref<ZRCoreImage> base = source(photo);
  struct Kind {
    const char* filter;
    const char* categoryKey;
    const char* nameKey;
    const char* listed;
    const char* opacityKey;
  };
  for (const Kind k : {Kind{"ZRCoreFilterTexturizer", ZRPARAM_TexturizerCategoryName, ZRPARAM_TexturizerTextureName, "Paper.png", ZRPARAM_TexturizerOpacity},
                       Kind{"ZRCoreFilterBorders", ZRPARAM_BordersCategory, ZRPARAM_BordersName, "Frame.png", ZRPARAM_BordersOpacity}}) {
    SCOPED_TRACE(k.filter);
    // Builds a fresh filter for each pair of names, with the opacity at 1, so an output equal to
    // the input can only mean that the names found no picture.
    auto output = [&](const QString& category, const QString& name) {
      Ref<ZRCoreFilter> filter = makeFilter(k.filter);
      set(filter, k.opacityKey, 1);
      setString(filter, k.categoryKey, category);
      setString(filter, k.nameKey, name);
      return apply(filter, base);
    };
    // A listed name renders the picture.
    Ref<ZRCoreImage> listed = output("Paper", k.listed);
    EXPECT_NE(listed.get(), base.get());
    EXPECT_NE(renderFloat(base, {0, 0, 64, 48}), renderFloat(listed, {0, 0, 64, 48}));
    // Among these are names that climb out, a full path, a file that exists but is not listed, and
    // a second spelling of the real folder. Names are matched against the list and not resolved as
    // paths, so even a pair that would lead to a listed file finds nothing.
    const QString hostile[][2] = {{"Paper", "../x"}, {"Paper", assets.outside}, {"Paper", "a/b"}, {"Paper", ""},
                                  {"Paper", "unknown.png"}, {"Paper", "x"}, {"..", "x"}, {"../collection/Paper", k.listed},
                                  {"", k.listed}, {"Paper", QString(k.listed) + "/"}};
    for (const auto& h : hostile) {
      SCOPED_TRACE((h[0] + " | " + h[1]).toStdString());
      EXPECT_TRUE(ZRCoreFilterAssets::itemFile(ZRCoreFilterAssets::kTexture, h[0], h[1], false).isEmpty());
      Ref<ZRCoreImage> out = output(h[0], h[1]);
      // As in the identity test, the input image itself must come back, not a copy with equal
      // pixels.
      EXPECT_EQ(out.get(), base.get());  // identity: nothing was opened
    }
  }
  // Without a lister nothing is found at all.
  ZRCoreFilterAssets::setLister(nullptr);
  EXPECT_TRUE(ZRCoreFilterAssets::itemFile(ZRCoreFilterAssets::kTexture, "Paper", "Paper.png", false).isEmpty());
}

// A name without its extension, as styles stored before their tables named files hold it,
// finds the one listed item it names with its extension; a name listed as it is finds that
// item; two items apart only in their extensions, another letter case or a part of a name
// find nothing. The border then draws its picture from such a name.
TEST(stack_filters_looks, ANameWithoutItsExtensionFindsTheOneItemListedWithIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The list sets up the awkward cases: two files that share the name "Twin", one with a second
  // dot, and "Plain" both with and without its extension.
  const QStringList files = {"White Frame.png", "Twin.png", "Twin.jpg", "Dotted.name.png", "Plain", "Plain.png"};
  QImage frame(20, 20, QImage::Format_RGBA8888);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      frame.setPixelColor(x, y, (x < 3 || y < 3 || x > 16 || y > 16) ? QColor(255, 255, 255, 255) : QColor(0, 0, 0, 0));
  // The format is given because "Plain" has no extension, and because "Twin.jpg" would otherwise
  // be written as a JPEG.
  for (const QString& file : files) ASSERT_TRUE(frame.save(dir.path() + "/" + file, "PNG"));
  const QString root = dir.path();
  // The lister owns copies of the root and the list, so it does not depend on this function's
  // variables.
  ZRCoreFilterAssets::setLister([root, files](ZRCoreFilterAssets::Kind, const QString& category, bool user) {
    QVector<ZRCoreFilterAssets::Item> items;
    if (user || category != QLatin1String("Frames")) return items;
    for (const QString& name : files) items.push_back({name, root + "/" + name});
    return items;
  });
  // Only the last extension may be missing: "Dotted.name" finds "Dotted.name.png" but "Dotted"
  // does not. "Plain" is listed as it stands, so it finds that file and not "Plain.png".
  const struct {
    const char* name;
    const char* file;  // "" for none
  } cases[] = {
      {"White Frame.png", "White Frame.png"}, {"White Frame", "White Frame.png"}, {"Twin.jpg", "Twin.jpg"},
      {"Twin", ""},                           {"Dotted.name", "Dotted.name.png"}, {"Dotted", ""},
      {"Plain", "Plain"},                     {"white frame", ""},                {"White", ""},
      {"White Frame.", ""},                   {"", ""},                           {"../White Frame", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString found = ZRCoreFilterAssets::itemFile(ZRCoreFilterAssets::kBorder, "Frames", c.name, false);
    // An expected name of "" stands for no result, and a null QString compares equal to an empty
    // one.
    EXPECT_EQ(*c.file ? root + "/" + c.file : QString(), found);
  }
  EXPECT_TRUE(ZRCoreFilterAssets::itemFile(ZRCoreFilterAssets::kBorder, "Other", "White Frame", false).isEmpty());
  // Drawn from the old name: the frame's white edge over a dark photo.
  Image photo = makePhoto(64, 48, 32, [](int32_t, int32_t, int32_t) { return 0.1f; });
  Ref<ZRCoreImage> base = source(photo);
  Ref<ZRCoreFilter> filter = makeFilter("ZRCoreFilterBorders");
  set(filter, ZRPARAM_BordersOpacity, 1);
  setString(filter, ZRPARAM_BordersCategory, "Frames");
  setString(filter, ZRPARAM_BordersName, "White Frame");
  Ref<ZRCoreImage> framed = apply(filter, base);
  const std::vector<float> pixels = renderFloat(framed, {0, 0, 64, 48});
  // Stops the test before the fixed indices below could read past the end of a short result.
  ASSERT_EQ(size_t(64 * 48 * 3), pixels.size());
  // Index 0 is the top left pixel, where the white frame covers the photo's 0.1.
  EXPECT_GT(pixels[0], 0.9f) << "the corner shows the frame";
  // Row 24, column 32 of a picture 64 wide, in the first plane. The frame is transparent there.
  EXPECT_NEAR(0.1f, pixels[(24 * 64 + 32) * 3], 0.02f) << "the middle shows the photo";
  // The lister still names files in `dir`, which is deleted when this test returns.
  ZRCoreFilterAssets::setLister(nullptr);
}

}  // namespace
