// The tone, colour, black-and-white and look filters: identity at defaults, responses
// that move one way, automatic values on ramps and on flat images, the grey point
// rendered neutral, colour charts through range-confined filters, curve tables, grain
// names from outside, and grain that does not depend on tiles or threads.
#include "RenderTestSupport.h"

#include <ZRQtStack/ZRCoreFilterBlackAndWhite.h>
#include <ZRQtStack/ZRCoreFilterBlendingOptions.h>
#include <ZRQtStack/ZRCoreFilterFilmGrain.h>
#include <ZRQtStack/ZRCoreFilterLooks.h>
#include <ZRQtStack/ZRCoreFilterToneEnhancer.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZREffects/ZREffects.h>
#include <ZREffects/ZREffectsColor.h>

#include <ZRCore/ZRErrors.h>

#include <CoreFoundation/CFNumber.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <cstring>
#include <limits>

namespace {

using namespace rendertest;
using stacktest::CF;

// Returns a +1 string. The callers below hand it straight to a CF holder, which releases it when
// they return, also when an ASSERT leaves early.
CFStringRef key(const char* text) { return CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8); }

// Sets a number, a vector or a string parameter by its key.
void set(ZRCoreFilter* filter, const char* name, double value) {
  CF<CFStringRef> k(key(name));
  // The parameter's record is looked up first because its type decides which setter runs, and an
  // unknown key is caught here before anything is set.
  const ZRCoreFilterParamInfo* info = filter->paramInfo(k);
  ASSERT_TRUE(info) << name;
  // Integers whole (blend modes are four-character codes beyond a float's precision).
  if (info->type == ZRCoreFilterParamType::kInt) {
    // The cast cuts towards zero, so a table value of 200.0 arrives as 200, and a fraction given
    // to an integer parameter would lose its part after the point.
    filter->setParamInt(k, static_cast<int32_t>(value));
  } else {
    filter->setParamFloat(k, static_cast<float>(value));
  }
}
void setVec(ZRCoreFilter* filter, const char* name, ZRVec3F value) {
  CF<CFStringRef> k(key(name));
  // A failed ASSERT returns from this helper only. The failure is recorded, but the calling test
  // goes on with the parameter unset.
  ASSERT_TRUE(filter->hasParam(k)) << name;
  filter->setParamZRVec3F(k, value);
}
void setString(ZRCoreFilter* filter, const char* name, const QString& value) {
  CF<CFStringRef> k(key(name));
  filter->setParamString(k, value);
}

// Loads automatic values into a filter as applyInfo would: every entry must name a
// parameter and hold a finite number inside its range.
void expectLoadable(ZRCoreFilter* filter, CFDictionaryRef values) {
  ASSERT_TRUE(values);
  // An empty dictionary fails here, so an analysis that succeeds but finds nothing does not count
  // as loadable.
  const CFIndex count = CFDictionaryGetCount(values);
  ASSERT_GT(count, 0);
  // The two arrays run in parallel: keys[i] belongs to numbers[i]. Both hold borrowed pointers
  // that stay valid only as long as `values` does.
  std::vector<const void*> keys(static_cast<size_t>(count)), numbers(static_cast<size_t>(count));
  CFDictionaryGetKeysAndValues(values, keys.data(), numbers.data());
  for (CFIndex i = 0; i < count; ++i) {
    CFStringRef k = static_cast<CFStringRef>(keys[size_t(i)]);
    // Starts as NaN so that a value that was never written could not pass: NaN fails isfinite and
    // both range comparisons.
    float value = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(CFNumberGetValue(static_cast<CFNumberRef>(numbers[size_t(i)]), kCFNumberFloat32Type, &value));
    const ZRCoreFilterParamInfo* info = filter->paramInfo(k);
    ASSERT_TRUE(info);
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_GE(value, info->minimum);
    EXPECT_LE(value, info->maximum);
    // Besides checking, this leaves the value set in the filter. Callers rely on that and render
    // with the same filter right after the call.
    filter->setParamFloat(k, value);
  }
}

// The mean RGB of the pixels of `rect` of a three-plane float render.
std::array<float, 3> meanOf(const std::vector<float>& px, int32_t width, ZRRect rect) {
  // Samples are interleaved, three floats a pixel, in rows of `width` pixels: with width 56, pixel
  // (8, 1) starts at (56 + 8) * 3 = 192. The sums are kept in double so that adding many floats
  // does not lose small differences.
  std::array<double, 3> sum = {0, 0, 0};
  for (int32_t y = rect.y; y < rect.y + rect.height; ++y)
    for (int32_t x = rect.x; x < rect.x + rect.width; ++x)
      for (int c = 0; c < 3; ++c) sum[size_t(c)] += px[(size_t(y) * width + x) * 3 + c];
  // The rectangle must hold at least one pixel, as its area is the divisor.
  const double n = double(rect.width) * rect.height;
  return {float(sum[0] / n), float(sum[1] / n), float(sum[2] / n)};
}

// Each row is rendered twice from one filter object: untouched, where the 16-bit result must equal
// the photo exactly, and then with one parameter moved, where at least one sample must differ.
TEST(stack_filters_tone, EachFilterIsTheIdentityAtItsDefaultsAndChangesPixelsWhenMoved) {
  // 16-bit photos that render to float and back: at defaults every sample returns. The
  // converters (black and white) are the identity on a grey photo.
  Image colour = makePhoto(96, 64, 16, scene);
  // The plane argument is ignored and plane 0 is asked for each time, so the three planes are
  // equal and a grey conversion has nothing to change.
  Image grey = makePhoto(96, 64, 16, [](int32_t x, int32_t y, int32_t) { return scene(x, y, 0); });
  struct Case {
    const char* filter;
    const char* key;  // moved to `value`, it must change pixels
    double value;
    // Picks the grey photo. Filters that turn colour into grey could not return the colour photo
    // at their defaults.
    bool onGrey;
  };
  // The blend mode is held as a double, which carries a 32-bit code exactly. Rows with a null key
  // have only their defaults tested.
  const Case cases[] = {
      {"ZRCoreFilterToneEnhancer", ZRPARAM_ToneEnhancerBlacks, -0.3f, false},
      {"ZRCoreFilterToneEnhancer", ZRPARAM_ToneEnhancerCompression, 1.0f, false},
      {"ZRCoreFilterToneEnhancer", ZRPARAM_ToneEnhancerDetail, 0.8f, false},
      {"ZRCoreFilterColorEnhancer", ZRPARAM_ColorEnhancerHilites, 1.0f, false},
      {"ZRCoreFilterColorEnhancer", ZRPARAM_ColorEnhancerTemp, -1.0f, false},
      {"ZRCoreFilterVibrance", ZRPARAM_VibranceAmount, 0.5f, false},
      {"ZRCoreFilterSplitTone", ZRPARAM_SplitToneShadowAmount, 0.8f, false},
      {"ZRCoreFilterBlackAndWhite", ZRPARAM_BlackAndWhiteContrast, 0.5f, true},
      {"ZRCoreFilterBlackAndWhite", ZRPARAM_BlackAndWhiteBlacks, -0.5f, true},
      {"ZRCoreFilterBlackAndWhite", ZRPARAM_BlackAndWhiteDetail, 0.5f, true},
      {"ZRCoreFilterBlackAndWhite", ZRPARAM_BlackAndWhiteGrainAmount, 0.5f, true},
      {"ZRCoreFilterBlackAndWhiteColorResponse", ZRPARAM_BlackAndWhiteColorResponseGreen, 1.0f, false},
      {"ZRCoreFilterBlackAndWhiteChannelMixer", ZRPARAM_BlackAndWhiteChannelMixerFilter, 200.0f, false},
      {"ZRCoreFilterVignette", ZRPARAM_VignetteBrightness, -0.5f, false},
      {"ZRCoreFilterPhoto", ZRPARAM_PhotoColor1Amount, 0.5f, false},
      {"ZRCoreFilterPhoto", ZRPARAM_PhotoPolarizeAmount, 0.5f, false},
      {"ZRCoreFilterCrossProcess", ZRPARAM_CrossProcessAmount, 0.5f, false},
      {"ZRCoreFilterVintage", ZRPARAM_VintageAmount, 0.5f, false},
      {"ZRCoreFilterVintage", ZRPARAM_VintageGrainAmount, 0.5f, false},
      {"ZRCoreFilterAntique", ZRPARAM_AntiqueHaze, 0.5f, false},
      {"ZRCoreFilterBleachBypass", ZRPARAM_BleachBypassAmount, 0.5f, false},
      {"ZRCoreFilterSunshine", ZRPARAM_SunshineGlow, 0.5f, false},
      {"ZRCoreFilterBlendingOptions", ZRPARAM_BlendingOptionsBlendMode, double(zreffects::fourCC("mul ")), false},
      {"ZRCoreFilterProtectColors", nullptr, 0, false},
      {"ZRCoreFilterFilmGrain", nullptr, 0, false},
  };
  for (const Case& c : cases) {
    // The null test on the key is needed because building a std::string from a null pointer is
    // undefined.
    SCOPED_TRACE(std::string(c.filter) + " " + (c.key ? c.key : ""));
    // Borrowed from one of the two photos above, which outlive the loop.
    __ZRImage* photo = c.onGrey ? grey.get() : colour.get();
    Ref<ZRCoreImage> base = source(photo);
    Ref<ZRCoreFilter> filter = makeFilter(c.filter);
    ASSERT_TRUE(filter.get());
    Ref<ZRCoreImage> same = apply(filter, base);
    EXPECT_TRUE(ZRImageEqual(render(same, {0, 0, 96, 64}, 16), photo));
    // Rows without a key are done once the identity has been checked.
    if (!c.key) continue;
    set(filter, c.key, c.value);
    Ref<ZRCoreImage> moved = apply(filter, base);
    // Both sides come from 16-bit pixels, so a change too small to move any sample by one 16-bit
    // step would not count as a change.
    EXPECT_NE(readPixels(photo), readPixels(render(moved, {0, 0, 96, 64}, 16)));
  }
}

// Each control is tried at four rising values, and a single number measured from the render must
// rise strictly from one to the next. The greys must also keep their order at each value, so a
// control cannot pass by folding tones over.
TEST(stack_filters_tone, ResponsesMoveOneWayAsTheValueGrows) {
  // Five greys and a muted colour; each control's measure grows with its value.
  const float greys[] = {0.1f, 0.3f, 0.5f, 0.7f, 0.9f};
  const float muted[3] = {0.55f, 0.45f, 0.4f};
  // Pixels 0 to 4 are the greys, with the same value in each plane; pixel 5 is the muted colour
  // and starts at float 15 of the render.
  Image photo = makePhoto(6, 1, 32, [&](int32_t x, int32_t, int32_t p) { return x < 5 ? greys[x] : muted[p]; });
  Ref<ZRCoreImage> base = source(photo);
  // Largest channel minus smallest: the muted colour starts at 0.55 - 0.4 = 0.15, and a pure grey
  // gives 0.
  const auto chroma = [](const float* p) {
    return std::max(p[0], std::max(p[1], p[2])) - std::min(p[0], std::min(p[1], p[2]));
  };
  struct Case {
    const char* filter;
    const char* key;
    // Must be listed in rising order, since each result is compared with the one before it.
    float values[4];
    // Gets the whole six-pixel row. The exposure row reads the middle grey, px[6]; the contrast
    // row takes the gap between the 0.7 and 0.3 greys, px[9] - px[3]; the colour rows read pixel
    // 5.
    std::function<float(const std::vector<float>&)> measure;
  };
  const Case cases[] = {
      {"ZRCoreFilterToneEnhancer", ZRPARAM_ToneEnhancerExposure, {-2, -0.5f, 0.5f, 2},
       [](const std::vector<float>& px) { return px[3 * 2]; }},
      {"ZRCoreFilterToneEnhancer", ZRPARAM_ToneEnhancerContrast, {-1, -0.3f, 0.3f, 1},
       [](const std::vector<float>& px) { return px[3 * 3] - px[3 * 1]; }},
      {"ZRCoreFilterColorEnhancer", ZRPARAM_ColorEnhancerSaturation, {-1, -0.3f, 0.3f, 1},
       [&](const std::vector<float>& px) { return chroma(&px[15]); }},
      {"ZRCoreFilterColorEnhancer", ZRPARAM_ColorEnhancerVibrance, {-1, -0.3f, 0.3f, 1},
       [&](const std::vector<float>& px) { return chroma(&px[15]); }},
      {"ZRCoreFilterVibrance", ZRPARAM_VibranceAmount, {-1, -0.3f, 0.3f, 1},
       [&](const std::vector<float>& px) { return chroma(&px[15]); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.filter) + " " + c.key);
    // Minus infinity lets the first value of a row pass with any finite measure.
    float previous = -std::numeric_limits<float>::infinity();
    for (float value : c.values) {
      // A new filter for each value, so nothing set in an earlier round can add to this one.
      Ref<ZRCoreFilter> filter = makeFilter(c.filter);
      set(filter, c.key, value);
      const std::vector<float> px = readPixels(render(apply(filter, base), {0, 0, 6, 1}));
      const float measured = c.measure(px);
      EXPECT_GT(measured, previous) << value;
      previous = measured;
      // Compares the red samples of neighbouring greys, pixels 1 to 4 each against the one on its
      // left. The muted pixel is left out because it has no place in that order.
      for (int i = 1; i < 5; ++i) EXPECT_GT(px[size_t(i) * 3], px[size_t(i - 1) * 3]) << "grey order at " << i;
    }
  }
}

// Three steps: the ramp shows that the automatic tone values really stretch an image, the flat
// photos show that images without any spread still give usable numbers, and the last table ties
// the filters' own entry point to the static analyses.
TEST(stack_filters_tone, AutoValuesStretchARampAndStayFiniteOnFlatImages) {
  // A ramp from 0.2 to 0.6: automatic tone makes it cover at least 0.02 .. 0.98.
  Image ramp = makePhoto(256, 4, 16, [](int32_t x, int32_t, int32_t) { return 0.2f + 0.4f * float(x) / 255.0f; });
  CF<CFDictionaryRef> values;
  // The analysis only returns numbers. They take effect when expectLoadable sets them in the
  // filter below.
  ASSERT_EQ(0, ZRCoreFilterToneEnhancer::createAutoToneValues(ramp, values.out()));
  Ref<ZRCoreFilter> tone = makeFilter("ZRCoreFilterToneEnhancer");
  expectLoadable(tone, values);
  const std::vector<float> px = readPixels(render(apply(tone, source(ramp)), {0, 0, 256, 4}));
  // Looks at the extremes over all samples. The photo itself spans only 0.2 to 0.6, so neither
  // bound could be met without a stretch.
  EXPECT_LE(*std::min_element(px.begin(), px.end()), 0.02f);
  EXPECT_GE(*std::max_element(px.begin(), px.end()), 0.98f);

  // Black, flat grey, white and one-pixel photos give values inside the table's ranges,
  // and the filters render finite pixels with them.
  struct Flat {
    const char* name;
    float value;
    int32_t side;
  };
  // With one value throughout, darkest and lightest are the same, so a stretch computed from their
  // distance would divide by zero. The one-pixel photo adds the smallest possible size.
  const Flat flats[] = {{"black", 0.0f, 16}, {"grey", 0.5f, 16}, {"white", 1.0f, 16}, {"one pixel", 0.3f, 1}};
  for (const Flat& f : flats) {
    SCOPED_TRACE(f.name);
    Image flat = makePhoto(f.side, f.side, 16, [&](int32_t, int32_t, int32_t) { return f.value; });
    struct Auto {
      const char* filter;
      // The static analyses share this signature, so one loop can run them all. The dictionary
      // comes back owned by the caller.
      int32_t (*compute)(__ZRImage*, CFDictionaryRef&);
    };
    const Auto autos[] = {{"ZRCoreFilterToneEnhancer", ZRCoreFilterToneEnhancer::createAutoToneValues},
                          {"ZRCoreFilterColorEnhancer", ZRCoreFilterColorEnhancer::createAutoColorValues},
                          {"ZRCoreFilterBlackAndWhiteColorResponse",
                           ZRCoreFilterBlackAndWhiteColorResponse::createAutoColorResponseValues}};
    for (const Auto& a : autos) {
      SCOPED_TRACE(a.filter);
      CF<CFDictionaryRef> computed;
      // A flat photo must still be answered with success and a filled dictionary, not with an
      // error.
      ASSERT_EQ(0, a.compute(flat, computed.out()));
      Ref<ZRCoreFilter> filter = makeFilter(a.filter);
      // Loads the computed values as well, so the render below runs with them and not with the
      // defaults.
      expectLoadable(filter, computed);
      for (float v : readPixels(render(apply(filter, source(flat)), {0, 0, f.side, f.side}))) {
        EXPECT_TRUE(std::isfinite(v));
      }
    }
  }
  CF<CFDictionaryRef> none;
  EXPECT_EQ(kZRBadArgumentErr, ZRCoreFilterToneEnhancer::createAutoToneValues(nullptr, none.out()));

  // What the bundles call: each filter's own analysis over a lazy image, the same values
  // as the analysis of its pixels; an analysis the filter does not have answers 1025.
  struct Hook {
    const char* filter;
    int32_t function;
    int32_t (*compute)(__ZRImage*, CFDictionaryRef&);
    int32_t unsupported;  // an analysis the filter does not have
  };
  const Hook hooks[] = {
      {"ZRCoreFilterToneEnhancer", ZRCoreFilter::kAutoTone, ZRCoreFilterToneEnhancer::createAutoToneValues,
       ZRCoreFilter::kAutoColor},
      {"ZRCoreFilterColorEnhancer", ZRCoreFilter::kAutoColor, ZRCoreFilterColorEnhancer::createAutoColorValues,
       ZRCoreFilter::kAutoTone},
      {"ZRCoreFilterBlackAndWhiteColorResponse", ZRCoreFilter::kAutoColorResponse,
       ZRCoreFilterBlackAndWhiteColorResponse::createAutoColorResponseValues, ZRCoreFilter::kAutoTone},
      // The develop stage shares the enhancers' keys and answers with their analyses.
      {"ZRCoreFilterRAWDecodeStage2", ZRCoreFilter::kAutoTone, ZRCoreFilterToneEnhancer::createAutoToneValues,
       ZRCoreFilter::kAutoColorResponse},
      {"ZRCoreFilterRAWDecodeStage2", ZRCoreFilter::kAutoColor, ZRCoreFilterColorEnhancer::createAutoColorValues,
       ZRCoreFilter::kAutoColorResponse}};
  // Red runs from 0.15 to 0.78 over the 64 columns, and each further plane lies 0.05 higher, up to
  // 0.88 for blue. That gives the tone analysis a range and the colour analyses a cast, with no
  // sample clipped.
  Image cast = makePhoto(64, 8, 16, [](int32_t x, int32_t, int32_t p) { return 0.15f + 0.01f * float(x) + 0.05f * p; });
  for (const Hook& h : hooks) {
    SCOPED_TRACE(h.filter);
    Ref<ZRCoreFilter> filter = makeFilter(h.filter);
    CF<CFDictionaryRef> direct;
    ASSERT_EQ(0, h.compute(cast, direct.out()));
    // A plain pointer, released by hand below, because the same variable is passed again to the
    // calls that must fail.
    CFMutableDictionaryRef hooked = nullptr;
    // The temporary image returned by source() lives until the end of this full expression, so the
    // borrowed pointer is valid for the length of the call.
    ASSERT_EQ(0, filter->createAutoValues(h.function, source(cast).get(), hooked));
    ASSERT_NE(nullptr, hooked);
    // CFEqual compares the contents of the dictionaries, so separately made ones with equal keys
    // and numbers match.
    EXPECT_TRUE(CFEqual(direct.get(), hooked));
    CFRelease(hooked);
    // After the release the variable still holds the old address. The null check that follows
    // therefore proves that the refused call cleared it.
    EXPECT_EQ(kZRNotSupportedErr, filter->createAutoValues(h.unsupported, source(cast).get(), hooked));
    EXPECT_EQ(nullptr, hooked);
    EXPECT_EQ(kZRBadArgumentErr, filter->createAutoValues(h.function, nullptr, hooked));
  }
}

// Lab (D50) of a working-space colour.
std::array<double, 3> lab(const float* rgb) {
  // Undoes a 2.2 gamma. Negative samples are held at 0 first, because a negative base with a
  // fractional exponent gives NaN.
  double lin[3];
  for (int i = 0; i < 3; ++i) lin[i] = std::pow(std::max(0.0, double(rgb[i])), 2.2);
  // The rows map linear RGB to XYZ so that white lands on the D50 white point: for (1, 1, 1) the
  // sums are X = 0.96422, Y = 1 and Z = 0.82521.
  const double X = 0.7976749 * lin[0] + 0.1351917 * lin[1] + 0.0313534 * lin[2];
  const double Y = 0.2880402 * lin[0] + 0.7118741 * lin[1] + 0.0000857 * lin[2];
  const double Z = 0.8252100 * lin[2];
  // A cube root with a straight line near black. The two pieces meet without a step: at t =
  // 216/24389 the root is 6/29, and the line gives (8 + 16) / 116 = 6/29.
  const auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  const double fx = f(X / 0.9642), fy = f(Y), fz = f(Z / 0.8249);
  // For a grey the three f values nearly agree, so the second and third results are close to 0.
  // White gives about -0.025 for the last one because of the rounded white point, far inside the
  // 0.5 the test allows.
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// Goes full circle: the library computes temperature and tint for a cast, the filter renders the
// cast with them, and the result is measured in Lab, where a neutral colour has a and b near 0.
TEST(stack_filters_tone, GreyPointAnswerRendersTheCastNeutralThroughTheColourFilter) {
  const float casts[][3] = {{0.6f, 0.5f, 0.4f}, {0.4f, 0.5f, 0.6f}, {0.5f, 0.6f, 0.5f}};
  for (const auto& cast : casts) {
    SCOPED_TRACE(testing::Message() << cast[0] << " " << cast[1] << " " << cast[2]);
    Image photo = makePhoto(4, 4, 32, [&](int32_t, int32_t, int32_t p) { return cast[p]; });
    Ref<ZRCoreFilter> filter = makeFilter("ZRCoreFilterColorEnhancer");
    // The range getters belong to the concrete class, so this type has to match the name given to
    // makeFilter. The holder above keeps ownership.
    auto* colour = static_cast<ZRCoreFilterColorEnhancer*>(filter.get());
    // The answer is only meaningful for the range the filter works in, so the filter's own limits
    // are passed, the same pair for temperature and for tint.
    const float a = colour->rangeMinimum(), b = colour->rangeMaximum();
    float temperature = 0, tint = 0;
    ASSERT_EQ(0, ZREffectsTemperatureAndTintForGrayWithRanges(cast[0], cast[1], cast[2], a, b, a, b, &temperature, &tint));
    set(filter, ZRPARAM_ColorEnhancerTemp, temperature);
    set(filter, ZRPARAM_ColorEnhancerTint, tint);
    const std::vector<float> px = readPixels(render(apply(filter, source(photo)), {0, 0, 4, 4}));
    // The photo has one colour throughout, so the first pixel stands for all sixteen.
    const std::array<double, 3> out = lab(px.data());
    // Only a and b are held near zero. The lightness, out[0], is left open because the correction
    // may change it.
    EXPECT_LT(std::fabs(out[1]), 0.5);
    EXPECT_LT(std::fabs(out[2]), 0.5);
  }
}

// A chart of 8 x 8 patches in a row: red, yellow, green, cyan, blue, magenta, grey.
constexpr int32_t kPatch = 8, kPatches = 7;
// The six colours use only 0.9 and 0.1, which puts them far apart in hue. The last patch is
// neutral and shows whether a filter also touches colours without a hue.
const float kChart[kPatches][3] = {{0.9f, 0.1f, 0.1f}, {0.9f, 0.9f, 0.1f}, {0.1f, 0.9f, 0.1f}, {0.1f, 0.9f, 0.9f},
                                   {0.1f, 0.1f, 0.9f}, {0.9f, 0.1f, 0.9f}, {0.5f, 0.5f, 0.5f}};
// Used in failure messages only; the order must follow kChart.
const char* const kChartNames[kPatches] = {"red", "yellow", "green", "cyan", "blue", "magenta", "grey"};

Image makeChart() {
  // The chart is 56 x 8 pixels, and the integer division finds the patch: x = 17 gives 17 / 8 = 2,
  // green.
  return makePhoto(kPatch * kPatches, kPatch, 32, [](int32_t x, int32_t, int32_t p) { return kChart[x / kPatch][p]; });
}

// Which patches moved by more than 1e-4 on average.
std::vector<bool> changedPatches(const std::vector<float>& before, const std::vector<float>& after) {
  std::vector<bool> changed;
  for (int32_t i = 0; i < kPatches; ++i) {
    const ZRRect r{i * kPatch, 0, kPatch, kPatch};
    const auto a = meanOf(before, kPatch * kPatches, r), b = meanOf(after, kPatch * kPatches, r);
    // Adds up the differences of the three channel means, so a shift of 0.0002 in one channel is
    // enough. Shifts that cancel out within a patch do not show, since only means are compared.
    changed.push_back(std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]) > 1e-4f);
  }
  return changed;
}

// Each row changes the chart in one way and lists, patch by patch, what may move. A patch that
// changes when it should not fails just as one that stays when it should change.
TEST(stack_filters_tone, RangeConfinedFiltersChangeOnlyTheirPatchesOfAColourChart) {
  Image chart = makeChart();
  Ref<ZRCoreImage> base = source(chart);
  const ZRRect all{0, 0, kPatch * kPatches, kPatch};
  const std::vector<float> original = readPixels(chart);
  // What the blending options lay over the chart: the chart turned grey.
  Ref<ZRCoreFilter> grey = makeFilter("ZRCoreFilterColorEnhancer");
  set(grey, ZRPARAM_ColorEnhancerSaturation, -1.0f);
  Ref<ZRCoreImage> greyed = apply(grey, base);

  struct Case {
    const char* name;
    // Builds the filter and applies it only when the loop below calls it, so each row starts from
    // a new filter.
    std::function<Ref<ZRCoreImage>()> render;
    std::vector<bool> changed;  // red, yellow, green, cyan, blue, magenta, grey
  };
  // Returns a function that runs later. The type and the colour are captured by value because
  // these parameters are gone by then; the images are captured by reference and live to the end of
  // the test.
  const auto blending = [&](int32_t type, ZRVec3F colour) {
    return [&, type, colour]() {
      Ref<ZRCoreFilter> filter = makeFilter("ZRCoreFilterBlendingOptions");
      set(filter, ZRPARAM_BlendingOptionsApplyType, float(type));
      setVec(filter, ZRPARAM_BlendingOptionsApplyColor, colour);
      // Input 1 is the untouched chart, while apply feeds in the greyed one. Where the range
      // applies the greyed chart shows, elsewhere the original stays.
      filter->setInputImage(1, base);
      return apply(filter, greyed);
    };
  };
  // The grey patch is expected to stay in each row. For Neutrals this means no change at all,
  // because a grey with its saturation removed is the same grey.
  const Case cases[] = {
      {"blending Reds", blending(4, {0.5f, 0.5f, 0.5f}), {true, false, false, false, false, false, false}},
      {"blending Blues", blending(6, {0.5f, 0.5f, 0.5f}), {false, false, false, false, true, false, false}},
      {"blending custom blue", blending(13, {0.1f, 0.1f, 0.9f}), {false, false, false, false, true, false, false}},
      {"blending custom yellow", blending(13, {0.85f, 0.9f, 0.15f}), {false, true, false, false, false, false, false}},
      {"blending Neutrals", blending(12, {0.5f, 0.5f, 0.5f}), {false, false, false, false, false, false, false}},
      {"blending an unknown type acts as All", blending(20, {0.5f, 0.5f, 0.5f}),
       {true, true, true, true, true, true, false}},
      {"colour range 5 (blue) hue",
       [&]() {
         Ref<ZRCoreFilter> filter = makeFilter("ZRCoreFilterColorEnhancer");
         CF<CFStringRef> k(key(ZRPARAM_ColorEnhancerHue));
         // The index counts the filter's own colour ranges, not the chart's patches: range 5 moves
         // the blue patch, which is patch 4.
         filter->setParamFloatAtIndex(k, 5, 1.0f);
         return apply(filter, base);
       },
       {false, false, false, false, true, false, false}},
      {"colour range 0 (red) saturation",
       [&]() {
         Ref<ZRCoreFilter> filter = makeFilter("ZRCoreFilterColorEnhancer");
         CF<CFStringRef> k(key(ZRPARAM_ColorEnhancerSat));
         filter->setParamFloatAtIndex(k, 0, -1.0f);
         return apply(filter, base);
       },
       {true, false, false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<ZRCoreImage> out = c.render();
    const std::vector<bool> changed = changedPatches(original, readPixels(render(out, all)));
    for (int32_t i = 0; i < kPatches; ++i) EXPECT_EQ(c.changed[size_t(i)], changed[size_t(i)]) << kChartNames[i];
  }
  // An apply type from outside the table is stored as All.
  Ref<ZRCoreFilter> filter = makeFilter("ZRCoreFilterBlendingOptions");
  CF<CFStringRef> k(key(ZRPARAM_BlendingOptionsApplyType));
  // Reading the value back shows that the fallback happens when it is stored: 20, above the table,
  // and -3, below it, both read as 0.
  filter->setParamInt(k, 20);
  EXPECT_EQ(0, filter->paramInt(k));
  filter->setParamInt(k, -3);
  EXPECT_EQ(0, filter->paramInt(k));
}

// The same blending as above, now through a stack: the bundle turns the chart grey, and its
// blending item decides how much of that result covers the bundle's input, and where.
TEST(stack_filters_tone, ABundlesBlendingOptionsLayItsResultOverWhatItStartedFrom) {
  Image chart = makeChart();
  Ref<ZRCoreStackCtrlr> stack{stacktest::makeStack({stacktest::kEffects})};
  // Lent: the stack owns the bundle, so this pointer and the item pointers taken from it are good
  // only while the stack lives.
  ZRCoreStackBundle* adjustment = stacktest::addBundle(stack, stacktest::kEffects, "bundle_adjustment");
  ASSERT_TRUE(adjustment && adjustment->blendingOptionsItem());
  stack->setBaseImage(chart);
  // Item 1 is the colour enhancer, the second filter in the registered row of this bundle. A
  // change to that row's order would break this index.
  adjustment->stackItemAtIndex(1)->setParamFloat(CFSTR(ZRPARAM_ColorEnhancerSaturation), -1.0f);
  ZRCoreStackItem* blending = adjustment->blendingOptionsItem();
  // Builds a new image on each call. An image made earlier keeps the values it was made with and
  // would not show the edits in between.
  const auto renderStack = [&]() {
    ZRCoreStackCreateImageParams params;
    params.magnification = 1.0f;
    params.name = QStringLiteral("blend");
    Ref<ZRCoreImage> image;
    EXPECT_EQ(0, stack->createImage(params, image.out()));
    return image.get() ? readPixels(render(image, image->extent())) : std::vector<float>();
  };
  const std::vector<float> original = readPixels(chart), full = renderStack();
  EXPECT_EQ(std::vector<bool>({true, true, true, true, true, true, false}), changedPatches(original, full));
  // Half opacity: half way between.
  blending->setParamFloat(CFSTR(ZRPARAM_BlendingOptionsOpacity), 0.5f);
  const std::vector<float> half = renderStack();
  // Guards the loop below, which indexes three vectors by the size of one and would compare
  // nothing if the render came back empty.
  ASSERT_EQ(original.size(), half.size());
  for (size_t i = 0; i < half.size(); ++i) ASSERT_NEAR(0.5f * (original[i] + full[i]), half[i], 1e-5) << i;
  // Reds only.
  blending->setParamFloat(CFSTR(ZRPARAM_BlendingOptionsOpacity), 1.0f);
  blending->setParamInt(CFSTR(ZRPARAM_BlendingOptionsApplyType), 4);
  EXPECT_EQ(std::vector<bool>({true, false, false, false, false, false, false}), changedPatches(original, renderStack()));
  // Switched off, the bundle's result stands.
  blending->setEnabled(false);
  // The apply type is still 4 here, so equality with the first full render shows that a disabled
  // blending item no longer confines anything.
  EXPECT_EQ(full, renderStack());
}

// Renders the chart in grey three times, with the red response at 0, 1 and -1, and compares the
// patches with the neutral version.
TEST(stack_filters_tone, BlackAndWhiteRedResponseLightensOnlyRed) {
  Image chart = makeChart();
  Ref<ZRCoreImage> base = source(chart);
  const ZRRect all{0, 0, kPatch * kPatches, kPatch};
  // The response has to run before the conversion. Once the chart is grey there is no hue left by
  // which red could be told from the other patches.
  const auto greys = [&](float red) {
    Ref<ZRCoreFilter> response = makeFilter("ZRCoreFilterBlackAndWhiteColorResponse");
    set(response, ZRPARAM_BlackAndWhiteColorResponseRed, red);
    Ref<ZRCoreImage> responded = apply(response, base);
    Ref<ZRCoreFilter> bw = makeFilter("ZRCoreFilterBlackAndWhite");
    return readPixels(render(apply(bw, responded), all));
  };
  const std::vector<float> plain = greys(0), lighter = greys(1), darker = greys(-1);
  const int32_t width = kPatch * kPatches;
  for (int32_t i = 0; i < kPatches; ++i) {
    SCOPED_TRACE(kChartNames[i]);
    const ZRRect r{i * kPatch, 0, kPatch, kPatch};
    const auto p = meanOf(plain, width, r), l = meanOf(lighter, width, r), d = meanOf(darker, width, r);
    // Confirms that the conversion took place, so that channel 0 alone can stand for the patch in
    // the comparisons below.
    EXPECT_NEAR(p[0], p[2], 1e-6);  // grey
    // Red must move by more than 0.1 in both directions, well beyond rounding.
    if (i == 0) {
      EXPECT_GT(l[0], p[0] + 0.1f);
      EXPECT_LT(d[0], p[0] - 0.1f);
    } else if (i != 1 && i != 5) {
      // Yellow and magenta share red's neighbourhood; the others keep their grey.
      EXPECT_NEAR(p[0], l[0], 1e-6);
      EXPECT_NEAR(p[0], d[0], 1e-6);
    }
  }
}

TEST(stack_filters_tone, TonersColourHighlightsAndShadowsApart) {
  // A dark and a light grey; warm highlights and cool shadows.
  Image photo = makePhoto(2, 1, 32, [](int32_t x, int32_t, int32_t) { return x == 0 ? 0.15f : 0.85f; });
  Ref<ZRCoreImage> base = source(photo);
  // Warm has more red than blue and cool more blue than red. The checks below read just this
  // difference between channels 0 and 2.
  const ZRVec3F warm{1.0f, 0.7f, 0.4f}, cool{0.1f, 0.2f, 0.6f};
  struct Case {
    const char* filter;
    // Keys of the same five controls in each filter; `preserve` is null for filters tested without
    // that switch.
    const char *hiColour, *hiAmount, *shColour, *shAmount, *preserve;
  };
  const Case cases[] = {
      {"ZRCoreFilterBlackAndWhite", ZRPARAM_BlackAndWhiteHiliteColor, ZRPARAM_BlackAndWhiteHiliteAmount, ZRPARAM_BlackAndWhiteShadowColor,
       ZRPARAM_BlackAndWhiteShadowAmount, ZRPARAM_BlackAndWhiteTonerPreserve},
      {"ZRCoreFilterSplitTone", ZRPARAM_SplitToneHiliteColor, ZRPARAM_SplitToneHiliteAmount, ZRPARAM_SplitToneShadowColor,
       ZRPARAM_SplitToneShadowAmount, nullptr},
      {"ZRCoreFilterAntique", ZRPARAM_AntiqueHiliteColor, ZRPARAM_AntiqueHiliteAmount, ZRPARAM_AntiqueShadowColor, ZRPARAM_AntiqueShadowAmount,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    Ref<ZRCoreFilter> filter = makeFilter(c.filter);
    setVec(filter, c.hiColour, warm);
    setVec(filter, c.shColour, cool);
    set(filter, c.hiAmount, 0.8);
    set(filter, c.shAmount, 0.8);
    if (c.preserve) set(filter, c.preserve, 1);
    const std::vector<float> px = readPixels(render(apply(filter, base), {0, 0, 2, 1}));
    // Floats 0 to 2 are the dark pixel and 3 to 5 the light one. Both start neutral, so any gap
    // between red and blue comes from the toning.
    EXPECT_LT(px[0], px[2] - 0.01f);  // the dark grey turns blue
    EXPECT_GT(px[3], px[5] + 0.01f);  // the light grey turns warm
    if (c.preserve) {
      // With the switch on, only the hue may change: each toned pixel must keep the luminosity of
      // the grey it started from.
      EXPECT_NEAR(0.15f, zreffects::luminosity(px[0], px[1], px[2]), 1e-5);
      EXPECT_NEAR(0.85f, zreffects::luminosity(px[3], px[4], px[5]), 1e-5);
    }
  }
}

TEST(stack_filters_tone, CurveTablesShapeTheToneAndHoldTheirIndexes) {
  // Pixels far outside 0 .. 1 and NaN go through the curves without reading outside.
  const float samples[] = {0.0f, 0.25f, 0.5f, 1.0f, -4.0f, 7.0f, std::nanf("")};
  Image photo = makePhoto(7, 1, 32, [&](int32_t x, int32_t, int32_t) { return samples[x]; });
  Ref<ZRCoreFilter> filter = makeFilter("ZRCoreFilterToneEnhancer");
  auto* tone = static_cast<ZRCoreFilterToneEnhancer*>(filter.get());
  // 256 entries of three floats, 3072 bytes in all. The size check further down passes 3071, one
  // byte short.
  float inverted[256][3], squared[256][3];
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) {
      // The first table runs from 1 down to 0 and the second is a square. Swapping them would give
      // 1 - v * v, so the result shows which one ran first: for 0.25 the order used here gives
      // 0.5625, the other 0.9375.
      inverted[i][c] = 1.0f - float(i) / 255.0f;
      squared[i][c] = (float(i) / 255.0f) * (float(i) / 255.0f);
    }
  }
  ASSERT_EQ(0, tone->setCurves1(inverted, ZRCoreFilterToneEnhancer::kCurvesDataSize));
  ASSERT_EQ(0, tone->setCurves2(squared, ZRCoreFilterToneEnhancer::kCurvesDataSize));
  const std::vector<float> px = readPixels(render(apply(filter, source(photo)), {0, 0, 7, 1}));
  // Composite first, then the channel curves: (1 - v)^2 with v held to 0 .. 1.
  const float expected[] = {1.0f, 0.5625f, 0.25f, 0.0f, 1.0f, 0.0f, 1.0f};
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(expected[i], px[size_t(i) * 3], 2e-5) << samples[i];
  // A copy (a compare render's clone) renders with the same curves.
  Ref<ZRCoreFilter> copy(filter->createCopy());
  // Plain vector equality works here because these curves leave no NaN in the result; a NaN would
  // never compare equal to itself.
  EXPECT_EQ(px, readPixels(render(apply(copy, source(photo)), {0, 0, 7, 1})));
  EXPECT_EQ(kZRBadArgumentErr, tone->setCurves1(inverted, 3071));
  EXPECT_EQ(kZRBadArgumentErr, tone->setCurves2(nullptr, ZRCoreFilterToneEnhancer::kCurvesDataSize));
  // A look's curves: the cross-process table handed by its bundle.
  Ref<ZRCoreFilter> cross = makeFilter("ZRCoreFilterCrossProcess");
  auto* look = static_cast<ZRCoreFilterCrossProcess*>(cross.get());
  EXPECT_EQ(kZRBadArgumentErr, look->updateCurves(nullptr));
  ASSERT_EQ(0, look->updateCurves(inverted));
  set(cross, ZRPARAM_CrossProcessAmount, 1.0f);
  const std::vector<float> crossed = readPixels(render(apply(cross, source(photo)), {0, 0, 7, 1}));
  // Only one table is at work in this filter, so 0.25 becomes 1 - 0.25 = 0.75 without the square,
  // and sample 3, which is 1.0, becomes 0.
  EXPECT_NEAR(0.75f, crossed[3], 2e-5);
  EXPECT_NEAR(0.0f, crossed[3 * 3], 2e-5);
  Ref<ZRCoreFilter> crossCopy(cross->createCopy());
  // Bit for bit: the NaN sample stays NaN in this look.
  const std::vector<float> copied = readPixels(render(apply(crossCopy, source(photo)), {0, 0, 7, 1}));
  // The lengths have to agree first, as memcmp reads the same number of bytes from both buffers.
  ASSERT_EQ(crossed.size(), copied.size());
  EXPECT_EQ(0, std::memcmp(crossed.data(), copied.data(), crossed.size() * sizeof(float)));
}

// A grain folder with one grain picture, and files outside it that hostile names point at.
class GrainFolder {
 public:
  GrainFolder() {
    // The folder is asked of the filter itself, so the picture lands where the filter looks for
    // it.
    folder = ZRCoreFilterFilmGrain::getFilmGrainPath();
    QDir().mkpath(folder);
    writeNoise(folder + "/fine.png", 1);
    QDir(folder).mkpath("a");
    writeNoise(folder + "/a/b", 2);
    writeNoise(folder + "/../x", 3);
    outside = QDir::tempPath() + "/outside-grain.png";
    writeNoise(outside, 4);
    // QFile::link does not replace an existing file, so a link left by an earlier run or test has
    // to go first.
    QFile::remove(folder + "/link.png");
    QFile::link(outside, folder + "/link.png");
  }

  // A function of its own because ASSERT returns with no value, which a constructor does not
  // allow.
  static void writeNoise(const QString& path, uint32_t seed) {
    QImage image(32, 32, QImage::Format_Grayscale8);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) image.scanLine(y)[x] = uchar(255 * zreffects::positionNoise(x, y, seed));
    // The format is named because "b" and "x" have no suffix from which it could be taken.
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
  }

  QString folder, outside;
};

// Two proofs for each name: the path lookup gives nothing, and the render is bit for bit the one
// without grain. The exposure after the grain checks that the rest of the chain still renders.
TEST(stack_filters_tone, GrainNamesFromOutsideOpenOnlyListedFiles) {
  GrainFolder grains;
  Image photo = makePhoto(64, 48, 32, scene);
  Ref<ZRCoreImage> base = source(photo);
  // The stack around the grain: exposure after it.
  const auto stack = [&](const QString& name) {
    Ref<ZRCoreFilter> grain = makeFilter("ZRCoreFilterFilmGrain");
    static_cast<ZRCoreFilterFilmGrain*>(grain.get())->setGrainName(name);
    static_cast<ZRCoreFilterFilmGrain*>(grain.get())->setGrainAmount(0.8f);
    Ref<ZRCoreImage> grained = apply(grain, base);
    Ref<ZRCoreFilter> tone = makeFilter("ZRCoreFilterToneEnhancer");
    set(tone, ZRPARAM_ToneEnhancerExposure, 0.5f);
    return readPixels(render(apply(tone, grained), {0, 0, 64, 48}));
  };
  // The reference has the same amount and the same exposure but an empty name, so the grain
  // picture is the only possible difference.
  const std::vector<float> without = stack(QString());
  // A listed name gives grain: the test below can tell a file that was opened.
  EXPECT_NE(without, stack("fine.png"));
  EXPECT_TRUE(ZRCoreFilterFilmGrain::grainNames().contains("fine.png"));
  // "../x", the outside path, "a/b" and the link all lead to real pictures, so an empty answer
  // cannot come from a missing file. The name with a null character would read as "fine.png" if
  // cut there, and "FINE.PNG" would open on a file system that ignores case.
  const QString hostile[] = {"../x",
                             grains.outside,
                             "a/b",
                             "",
                             QString(300, QLatin1Char('a')),
                             "..",
                             ".",
                             "link.png",
                             QString("fine.png") + QChar(0) + "x",
                             "fine.png/",
                             "a",
                             "FINE.PNG"};
  for (const QString& name : hostile) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_TRUE(ZRCoreFilterFilmGrain::grainFilePath(name).isEmpty());
    EXPECT_EQ(without, stack(name));
  }
}

TEST(stack_filters_tone, GrainDependsOnlyOnThePlaceInTheImage) {
  GrainFolder grains;
  Image photo = makePhoto(300, 200, 32, scene);
  Ref<ZRCoreImage> base = source(photo);
  struct Case {
    const char* filter;
    std::function<void(ZRCoreFilter*)> setUp;
  };
  // The film grain row needs a picture name, hence the GrainFolder above. The other filters are
  // given only an amount, and the vintage one a size too.
  const Case cases[] = {
      {"ZRCoreFilterFilmGrain",
       [](ZRCoreFilter* f) {
         setString(f, ZRPARAM_FilmGrainName, "fine.png");
         set(f, ZRPARAM_FilmGrainAmount, 0.7f);
         set(f, ZRPARAM_FilmGrainSize, 1.5f);
       }},
      {"ZRCoreFilterVintage",
       [](ZRCoreFilter* f) {
         set(f, ZRPARAM_VintageGrainAmount, 0.7f);
         set(f, ZRPARAM_VintageGrainSize, 0.7f);
       }},
      {"ZRCoreFilterAntique", [](ZRCoreFilter* f) { set(f, ZRPARAM_AntiqueGrainAmount, 1.0f); }},
      {"ZRCoreFilterBlackAndWhite", [](ZRCoreFilter* f) { set(f, ZRPARAM_BlackAndWhiteGrainAmount, 1.0f); }},
  };
  const ZRRect whole{0, 0, 300, 200};
  for (const Case& c : cases) {
    for (float scale : {1.0f, 0.5f}) {
      SCOPED_TRACE(std::string(c.filter) + " scale " + std::to_string(scale));
      Ref<ZRCoreFilter> filter = makeFilter(c.filter);
      c.setUp(filter);
      Ref<ZRCoreImage> out = apply(filter, base, scale);
      const std::vector<float> one = readPixels(render(out, whole, 32, 1, 512));
      // Without this check, a filter that drew no grain at all would pass the comparisons that
      // follow.
      EXPECT_NE(readPixels(render(source(photo), whole)), one);  // there is grain
      // The same call again must give the same floats, so nothing random may be drawn for each
      // render.
      EXPECT_EQ(one, readPixels(render(out, whole, 32, 1, 512)));
      // The last two arguments go from 1 and 512 to 8 and 64, and the pixels must not notice.
      EXPECT_EQ(one, readPixels(render(out, whole, 32, 8, 64)));
      // 2 x 2 tiles rendered one by one equal the one render.
      const ZRRect quarters[] = {{0, 0, 150, 100}, {150, 0, 150, 100}, {0, 100, 150, 100}, {150, 100, 150, 100}};
      for (const ZRRect& q : quarters) {
        const std::vector<float> part = readPixels(render(out, q, 32, 1, 512));
        for (int32_t y = 0; y < q.height; ++y) {
          for (int32_t x = 0; x < q.width * 3; ++x) {
            // Here x counts floats, not pixels, hence the limit of width times 3. For the last
            // quarter, (150, 100), the first sample is part[0] and must equal one[(100 * 300 +
            // 150) * 3], which is one[90450].
            ASSERT_EQ(one[(size_t(q.y + y) * 300 + q.x) * 3 + x], part[size_t(y) * q.width * 3 + x]);
          }
        }
      }
    }
  }
}

}  // namespace
