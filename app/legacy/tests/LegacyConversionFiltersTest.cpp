// The conversion of each legacy layer into its stack bundle: layers written as an old
// preset stores them, loaded into their records, converted into fresh bundles of the
// stack, and the filter values read back. The scalings are checked in single precision
// through the values they produce; blend modes through their lookup tables; the switches
// of the blur, sharpening and black-and-white bundles; curves and their selected channel;
// blending options; and the textures and borders named as the collections name them.
#include "AppTestSupport.h"
#include "BundleTestSupport.h"
#include "LegacyRecordsTestSupport.h"

#include "KEFilterDataBlackWhite.h"
#include "KEFilterDataPhotoFilter.h"
#include "KEFilterDataPresetFactory.h"
#include "KEFilterDataTexturizer.h"
#include "KEPresetToner.h"
#include "ZRCoreStackBundleBlur.h"
#include "ZRCoreStackBundleCurvesData.h"
#include "ZRCoreStackBundleEffectsBlackAndWhite.h"
#include "ZRCoreStackBundleLensFlare.h"
#include "ZRCoreStackBundleSharpening.h"
#include "ZRPresetConverter.h"
#include "ZRPresetConverterScale.h"

#include <HBX/HBXAssetPath.h>
#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <string>
#include <vector>

namespace {

using legacytest::Bool;
using legacytest::Dict;
using legacytest::Int;
using legacytest::Real;
using legacytest::Text;
using zrtest::Owned;

// The array reference makes the compiler insist on four characters plus the closing zero, so a
// three-letter code needs its trailing space, as in "mul ". The layer stores the code as an
// integer.
std::string Mode(const char* key, const char (&code)[5]) { return Int(key, KEBlendMode(code)); }

// Position in the list is the only index the values have, so unused slots must be written as
// zeros. Key and values go into the XML as they stand, without escaping.
std::string IntArray(const std::string& key, const std::vector<int>& values) {
  std::string body = "<key>" + key + "</key><array>";
  for (int value : values) body += "<integer>" + std::to_string(value) + "</integer>";
  return body + "</array>";
}

// Components are whole numbers from 0 to 255, and alpha is fixed at 255, so a case can't describe
// a translucent colour through this helper.
std::string Color(const std::string& key, int red, int green, int blue) {
  return Dict(key, Int("red", red) + Int("green", green) + Int("blue", blue) + Int("alpha", 255));
}

// One layer converted: the record of its filter loaded from the layer body and the bundle
// it filled (both released at the end).
class Converted {
 public:
  // Goes from filter name to type, record, loaded layer, bundle and conversion in turn. A
  // constructor can't use the ASSERT macros, which return a value-less result, so each step is an
  // EXPECT followed by its own null check. After a failed step the members keep their defaults and
  // converted() stays false.
  Converted(ZRPresetConverter& converter, const char* filter, const std::string& body) {
    bundletest::RegisterOnce();
    const FilterTypeID type = converter.filterType(QString::fromLatin1(filter));
    EXPECT_NE(0, type) << filter;
    mRecord = KEFilterDataPresetFactory::create(type);
    EXPECT_NE(nullptr, mRecord) << filter;
    // Without a record there is nothing to load the layer into, so the bundle is not created
    // either and filter() answers null.
    if (!mRecord) return;
    // The filter type is put in front of the caller's body, so a case writes only the entries it
    // wants to test. The dictionary is needed just for loading and is released when the
    // constructor ends.
    Owned<CFMutableDictionaryRef> layer(
        legacytest::Layer(Text("filterType", filter) + body));
    EXPECT_NE(nullptr, layer.get()) << body;
    if (layer.get()) mRecord->initWithPresetData(layer);
    const QString id = converter.bundleClassID(type);
    // A bundle is looked up by its group as well as its class id. The overall settings bundle,
    // which the master opacity case uses, sits in a group of its own; the ids of the other layers
    // are looked up among the effects.
    ZRCoreStackBundleInfo* info = ZRCoreStackCtrlr::bundleInfoWithClassID(
        id == QLatin1String("bundle_overall_settings") ? QStringLiteral("group_overall_settings")
                                                        : QStringLiteral("group_effects"),
        id);
    EXPECT_NE(nullptr, info) << id.toStdString();
    if (info) {
      // Zero means success. The new instance arrives through mBundle, and the destructor gives up
      // that reference.
      EXPECT_EQ(0, ZRCoreStackCtrlr::createBundleInstance(info, mBundle));
    }
    // A layer that failed to parse does not stop the conversion, since its own EXPECT has already
    // marked the test as failed.
    if (mBundle) mConverted = converter.convert(type, mRecord, mBundle);
  }
  // Both pointers are tested because the constructor may have stopped before either was set.
  ~Converted() {
    if (mBundle) mBundle->Release();
    if (mRecord) mRecord->Release();
  }
  // Two copies would hold the same pointers and release each of them twice.
  Converted(const Converted&) = delete;
  Converted& operator=(const Converted&) = delete;

  // Holds the result of the conversion made by the constructor. Tests that convert again on the
  // same bundle must look at the return value of their own call.
  bool converted() const { return mConverted; }
  ZRCoreStackBundle* bundle() const { return mBundle; }
  KEFilterData* record() const { return mRecord; }
  // The filter at the index, or the blending-options filter for -1.
  ZRCoreFilter* filter(int32_t index) const {
    // Null stands for a missing bundle, item or filter alike, so callers should test the result
    // before reading from it. The filter is borrowed from the bundle and must not outlive this
    // object.
    if (!mBundle) return nullptr;
    ZRCoreStackItem* item = index < 0 ? mBundle->blendingOptionsItem() : mBundle->stackItemAtIndex(index);
    return item ? item->filter() : nullptr;
  }

 private:
  KEFilterData* mRecord = nullptr;
  ZRCoreStackBundle* mBundle = nullptr;
  bool mConverted = false;
};

// What a case reads back: a float, an int or a bool parameter, or one entry of a float list.
enum class Kind { Float, Int, Bool, Entry };

// The entry comes last and has a default, so most rows give four values and only list parameters
// give a fifth.
struct Expect {
  int32_t index;  // -1: the blending options
  const char* key;
  Kind kind;
  // A double carries floats, whole numbers and flags alike. Check narrows it to float, so 0.3 and
  // 0.3f in a table mean the same expectation.
  double value;
  int32_t entry = 0;
};

// Picks the getter that matches the parameter's type and widens the result to double, with a flag
// read as 1 or 0. The filter must not be null.
double Read(ZRCoreFilter* filter, const Expect& expect) {
  // CFSTR accepts only a literal, and this key is known only at run time, so a string is built for
  // the call and released on return.
  Owned<CFStringRef> key(zrtest::Cf(expect.key));
  switch (expect.kind) {
    case Kind::Float: return filter->paramFloat(key);
    case Kind::Int: return filter->paramInt(key);
    case Kind::Bool: return filter->paramBool(key) ? 1 : 0;
    case Kind::Entry: return filter->paramFloatAtIndex(key, expect.entry);
  }
  // Reached only by a value outside the enumeration; it gives each path a result.
  return 0;
}

// The description is used for the failure trace alone. The layer text is the body without the
// filter type, which Converted adds from the filter name.
struct Case {
  const char* what;
  const char* filter;
  std::string layer;
  std::vector<Expect> expects;
};

// One converter serves the whole table, while each case gets a fresh record and bundle, so no
// value carries over from row to row. A failed ASSERT leaves this function and skips the remaining
// cases, but the test that called it goes on with its next statement.
void Check(const std::vector<Case>& cases) {
  apptest::App();
  ZRPresetConverter converter;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Converted converted(converter, c.filter, c.layer);
    ASSERT_TRUE(converted.converted());
    for (const Expect& expect : c.expects) {
      ZRCoreFilter* filter = converted.filter(expect.index);
      ASSERT_NE(nullptr, filter) << expect.key;
      // Compares as single precision with the few units of rounding that EXPECT_FLOAT_EQ allows,
      // because results such as 0.3 have no exact binary form.
      EXPECT_FLOAT_EQ(static_cast<float>(Read(filter, expect)), static_cast<float>(expect.value)) << expect.key;
    }
  }
}

// Short names that keep the tables readable. List entries are spelt out in full, which makes the
// rows with a fifth value stand out.
constexpr Kind F = Kind::Float;
constexpr Kind I = Kind::Int;

// Checks both ends of a range and often its middle. For R100 at -50, (100 + 50) * 2 is 300, 300 /
// 200 is 1.5, and 1 - 1.5 gives -0.5. For the thickness at 50, 50 * 20 / 100 is 10, 10 - 20 is
// -10, and -10 / 20 gives -0.5.
TEST(legacy_conversion, TheFixedScalingsInSinglePrecision) {
  using S = ZRPresetConverterScale;
  struct Row {
    const char* what;
    // The scalings are static members, so a plain function pointer holds them and no object is
    // needed.
    float (*scale)(float);
    float in;
    float out;
  };
  const std::vector<Row> rows = {
      {"R100", &S::R100, 0, 0},          {"R100", &S::R100, -100, -1},     {"R100", &S::R100, 100, 1},
      {"R100", &S::R100, -50, -0.5f},    {"R400", &S::R400, 200, 2},       {"R200", &S::R200, 100, 1},
      {"Q20", &S::Q20, 20, 1},           {"Q20", &S::Q20, 12, 0.5f},       {"Q20", &S::Q20, 4, 0},
      {"smoothing", &S::Smoothing, 10, 25}, {"smoothing", &S::Smoothing, 0, 0}, {"thickness", &S::Thickness, 0, 0},
      {"thickness", &S::Thickness, 50, -0.5f}, {"thickness", &S::Thickness, 100, -1},
      {"grain", &S::GrainSize, 50, 0},   {"grain", &S::GrainSize, 125, 0.5f}, {"grain", &S::GrainSize, 200, 1},
      {"position", &S::Position, -100, 0}, {"position", &S::Position, 100, 1}, {"P", &S::P, 75, 0.75f},
  };
  // Exact equality is intended here, unlike in Check. The expected values all have exact float
  // forms, so a new row should use one too, such as 0.75 and not 0.3.
  for (const Row& row : rows) EXPECT_EQ(row.scale(row.in), row.out) << row.what << " " << row.in;
}

// The colour enhancer row shows two readings of its nine-entry lists. Hue ends in 30, so entries 0
// and 7 both read 0.3 in spite of the 10 and 0 stored for them. Saturation ends in 0, so its own
// entries count: 10 gives 0.1 and -20 gives -0.2.
TEST(legacy_conversion, ToneAndColourLooks) {
  // Ranges differ from row to row: temperature 200 becomes 2 and tint -400 becomes -4, while a
  // tone enhancer compression of 150 becomes 1.5 and is not held at 1.
  Check({
      {"sunshine: warmth -50, amount 100",
       "filterSunshine",
       Int("warmth", -50) + Int("amount", 100) + Int("glow", 30),
       {{0, ZRPARAM_SunshineWarmth, F, -0.5}, {0, ZRPARAM_SunshineAmount, F, 1}, {0, ZRPARAM_SunshineGlow, F, 0.3}}},
      {"colour enhancer: temperature 200, entry 8 of the hues stands for all",
       "filterColorEnhancer",
       Int("temperature", 200) + Int("tint", -400) + IntArray("hue", {10, 20, 0, 0, 0, 0, 0, 0, 30}) +
           IntArray("saturation", {10, -20, 0, 0, 0, 0, 0, 0, 0}) + Int("colorRange", 3),
       {{0, ZRPARAM_ColorEnhancerTemp, F, 2},
        {0, ZRPARAM_ColorEnhancerTint, F, -4},
        {0, ZRPARAM_ColorEnhancerHue, Kind::Entry, 0.3, 0},
        {0, ZRPARAM_ColorEnhancerHue, Kind::Entry, 0.3, 7},
        {0, ZRPARAM_ColorEnhancerSat, Kind::Entry, 0.1, 0},
        {0, ZRPARAM_ColorEnhancerSat, Kind::Entry, -0.2, 1},
        {0, ZRPARAM_ColorEnhancerSat, Kind::Entry, 0, 2},
        {0, ZRPARAM_ColorEnhancerColorIndex, I, 3},
        {0, ZRPARAM_ColorEnhancerRange, F, 1}}},
      {"dynamic contrast: micro contrast 50 joins the (missing) low contrast",
       "filterClarity",
       Int("contrastMicro", 50) + Int("contrastLarge", -100) + Int("highlights", 20),
       {{0, ZRPARAM_DynamicContrastSmall, F, 0.5}, {0, ZRPARAM_DynamicContrastLarge, F, -1}, {0, ZRPARAM_DynamicContrastHilites, F, 0.2}}},
      {"HDR look", "filterHDRLook", Int("detail", -40) + Int("compression", 60),
       {{0, ZRPARAM_HDRLookDetail, F, -0.4f}, {0, ZRPARAM_HDRLookCompression, F, 0.6f}}},
      {"vintage", "filterVintage", Int("vintageAmount", 70) + Int("vintageSaturation", -30),
       {{0, ZRPARAM_VintageAmount, F, 0.7f}, {0, ZRPARAM_VintageSaturation, F, -0.3f}}},
      {"tone enhancer", "filterToneEnhancer", Int("localContrast", 40) + Int("compression", 150),
       {{0, ZRPARAM_ToneEnhancerContrast, F, 0.4f}, {0, ZRPARAM_ToneEnhancerCompression, F, 1.5}}},
  });
}

// A mode outside the split tone's table leaves the blend style at 1, where 'scrn' sets it to 5.
// For the photo filter the type decides where the transition comes from: type 3 turns a radial
// transition of 30 into 0.3, while types 0 and 1 give 0.5 in these rows.
TEST(legacy_conversion, BlackAndWhiteToningAndPhotoFilter) {
  Check({
      {"split tone: 'scrn' is blend style 5", "filterDuotone",
       Mode("mode", "scrn") + Int("balance", 30) + Int("duotoneVersion", 8),
       {{0, ZRPARAM_SplitToneBlendStyle, I, 5}, {0, ZRPARAM_SplitToneBlendMode, I, KEBlendMode("scrn")}, {0, ZRPARAM_SplitToneBalance, F, 0.3f}}},
      {"split tone: 'over' is no style of the table (the default stays)", "filterDuotone",
       Mode("mode", "over") + Int("duotoneVersion", 8),
       {{0, ZRPARAM_SplitToneBlendStyle, I, 1}}},
      {"photo filter of type 3: the radial transition", "filterPhotoFilter",
       Int("photoFilterType", 3) + Int("radialTransition", 30) + Int("photoFilterVersion", 8),
       {{0, ZRPARAM_PhotoTransitionAmount, F, 0.3f}}},
      {"photo filter of type 0: 0.5, and the blend mode type", "filterPhotoFilter",
       Int("photoFilterType", 0) + Int("photoFilterVersion", 8) + Mode("mode", "mul "),
       {{0, ZRPARAM_PhotoTransitionAmount, F, 0.5}, {0, ZRPARAM_PhotoBlendMode, I, 3}, {0, ZRPARAM_PhotoGradientType, I, 0}}},
      {"photo filter of type 1: the placement's transition", "filterPhotoFilter",
       Int("photoFilterType", 1) + Int("photoFilterVersion", 8) + Mode("mode", "sLit"),
       {{0, ZRPARAM_PhotoTransitionAmount, F, 0.5}, {0, ZRPARAM_PhotoBlendMode, I, 1}, {0, ZRPARAM_PhotoGradientType, I, 1}}},
      {"antique", "filterAntique", Int("antiqueHaze", 40) + Int("antiqueSaturation", -20),
       {{0, ZRPARAM_AntiqueHaze, F, 0.4f}, {0, ZRPARAM_AntiqueSaturation, F, -0.2f}}},
  });
  // The centre is a point: read apart. No layer sets the position (the record never loads
  // it), so the record's own setters place it.
  apptest::App();
  ZRPresetConverter converter;
  // The layer asks for -100, which would convert to 0. The centre reads 0.5 instead, the result of
  // Position for a record value of 0: (100 - 0) / -200 + 1.
  Converted photo(converter, "filterPhotoFilter", Int("xPosition", -100) + Int("photoFilterVersion", 8));
  ASSERT_NE(nullptr, photo.filter(0));
  EXPECT_EQ(photo.filter(0)->paramZRVec2F(CFSTR(ZRPARAM_PhotoCenter)).x, 0.5f) << "a stored position is not read";
  // The position setters belong to the photo filter's own record class, so the cast also proves
  // that the factory built that class.
  auto* record = dynamic_cast<KEFilterDataPhotoFilter*>(photo.record());
  ASSERT_NE(nullptr, record);
  record->setXPos(-100);
  record->setYPos(100);
  ZRCoreStackBundle* bundle = photo.bundle();
  // A second conversion into the bundle the constructor already filled. It has to overwrite the
  // centre of 0.5 left by the first one.
  ASSERT_TRUE(converter.convert(kFilterTypePhotoFilter, record, bundle));
  // Both ends of the range in one point: -100 gives 200 / -200 + 1, which is 0, and 100 gives 0 /
  // -200 + 1, which is 1.
  const ZRVec2F center = photo.filter(0)->paramZRVec2F(CFSTR(ZRPARAM_PhotoCenter));
  EXPECT_EQ(center.x, 0.0f);
  EXPECT_EQ(center.y, 1.0f);
}

// The two switches are opposites: mode 0 turns on the channel mixer and mode 1 the colour
// response. Both are asserted on each pass, so a conversion that left both on, or both off, would
// fail.
TEST(legacy_conversion, TheBlackAndWhiteConversionModeSwitchesResponseOrMixer) {
  apptest::App();
  ZRPresetConverter converter;
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    // Built anew for each mode, so the second pass can't succeed on switches left by the first.
    Converted bw(converter, "filterBlackWhite",
                 Int("conversionMode", mode) + Int("filter", 40) + Int("colorResponseRed", 50) + Int("brightness", 20) +
                     Bool("autoContrast", false) + Int("blackWhiteVersion", 8));
    auto* bundle = dynamic_cast<ZRCoreStackBundleEffectsBlackAndWhite*>(bw.bundle());
    ASSERT_NE(nullptr, bundle);
    EXPECT_EQ(bundle->isColorResponseEnabled(), mode != 0);
    EXPECT_EQ(bundle->isChannelMixerEnabled(), mode == 0);
    // The mode is kept in two places, as switches on the bundle and as a flag on filter 2, and
    // they have to agree.
    EXPECT_EQ(bw.filter(2)->paramBool(CFSTR(ZRPARAM_BlackAndWhiteConversion)), mode != 0);
    // Mode does not decide which values are written: the mixer's filter number and the response
    // amounts arrive in both passes. The filter number stays 40 as a whole number, while 50 and 20
    // become 0.5 and 0.2.
    EXPECT_EQ(bw.filter(1)->paramInt(CFSTR(ZRPARAM_BlackAndWhiteChannelMixerFilter)), 40);
    EXPECT_EQ(bw.filter(0)->paramFloat(CFSTR(ZRPARAM_BlackAndWhiteColorResponseRed)), 0.5f);
    EXPECT_EQ(bw.filter(2)->paramFloat(CFSTR(ZRPARAM_BlackAndWhiteBrightness)), 0.2f);
    EXPECT_FALSE(bundle->autoTone());
  }
}

// The toner is set through the record's own object and not through layer text, so the
// constructor's conversion runs first without these values and a second one has to carry them
// over.
TEST(legacy_conversion, TheTonerReachesTheBundleAndTheFilter) {
  apptest::App();
  ZRPresetConverter converter;
  // One mode for each side of the preserve flag: 'colr' must set it and 'norm' must leave it off.
  for (const ZRBlendMode mode : {KEBlendMode("colr"), KEBlendMode("norm")}) {
    SCOPED_TRACE(mode);
    Converted bw(converter, "filterBlackWhite", Int("blackWhiteVersion", 8));
    auto* record = dynamic_cast<KEFilterDataBlackWhite*>(bw.record());
    ASSERT_NE(nullptr, record);
    // The toner is borrowed from the record, and changes made through it are what the next
    // conversion reads. It is not released here.
    KEPresetToner* toner = record->presetToner();
    ASSERT_NE(nullptr, toner);
    toner->setHighlightAmount(80);
    toner->setShadowAmount(40);
    toner->setBalance(30);
    toner->setBlendMode(mode);
    toner->setHighlightColor(ZRColor(255, 0, 0, 255));
    ZRCoreStackBundle* bundle = bw.bundle();
    ASSERT_TRUE(converter.convert(kFilterTypeBlackWhite, record, bundle));
    // Starting from zero, an amount the bundle never handed back would differ from each of the
    // expected values.
    float balance = 0, highlight = 0, shadow = 0;
    // Results come back through the arguments in the order balance, highlight, shadow. Amounts of
    // 30, 80 and 40 are all different, so a swapped pair shows up.
    dynamic_cast<ZRCoreStackBundleEffectsBlackAndWhite*>(bundle)->getTonerType(balance, highlight, shadow);
    EXPECT_EQ(balance, 0.3f);
    EXPECT_EQ(highlight, 0.8f);
    EXPECT_EQ(shadow, 0.4f);
    ZRCoreFilter* filter = bw.filter(2);
    // The same amounts must also be on the filter, since the bundle and the filter each hold them.
    EXPECT_EQ(filter->paramFloat(CFSTR(ZRPARAM_BlackAndWhiteHiliteAmount)), 0.8f);
    EXPECT_EQ(filter->paramFloat(CFSTR(ZRPARAM_BlackAndWhiteShadowAmount)), 0.4f);
    EXPECT_EQ(filter->paramBool(CFSTR(ZRPARAM_BlackAndWhiteTonerPreserve)), mode == KEBlendMode("colr"));
    // Colour components arrive as fractions, so 255 becomes 1 and 0 stays 0.
    EXPECT_EQ(filter->paramZRVec3F(CFSTR(ZRPARAM_BlackAndWhiteHiliteColor)).x, 1.0f);
    EXPECT_EQ(filter->paramZRVec3F(CFSTR(ZRPARAM_BlackAndWhiteHiliteColor)).y, 0.0f);
  }
}

TEST(legacy_conversion, BlurSharpeningNoiseAndPortrait) {
  Check({
      {"blur: quality 20, smoothing 10", "filterBlur",
       Int("type", 3) + Int("quality", 20) + Int("smoothing", 10) + Int("strength", 50) + Int("halo", 12),
       {{1, ZRPARAM_MotionBlurQuality, F, 1},
        {1, ZRPARAM_MotionBlurSmoothing, I, 25},
        {2, ZRPARAM_RadialBlurQuality, I, 100},
        {2, ZRPARAM_RadialBlurZooming, F, 0.05f},
        {0, ZRPARAM_GaussianBlurAmount, F, 0.5},
        {0, ZRPARAM_GaussianBlurRadius, I, 12},
        {4, ZRPARAM_BoxBlurRadius, I, 12}}},
      {"blur: quality 12", "filterBlur", Int("quality", 12), {{3, ZRPARAM_SurfaceBlurQuality, F, 0.5}, {2, ZRPARAM_RadialBlurQuality, I, 50}}},
      {"sharpening: unsharp halo 90 is a radius of 1", "filterSharpening",
       Int("unsharpHalo", 90) + Int("protectDarks", 32) + Int("protectSkin", 51) + Int("strength", 40),
       {{2, ZRPARAM_UnsharpMaskRadius, F, 1},
        {3, ZRPARAM_ProtectColorsProtectDarks, F, 0.5},
        {3, ZRPARAM_ProtectColorsProtectSkin, F, 0.2f},
        {0, ZRPARAM_SharpenHighPassAmount, F, 0.4f}}},
      {"sharpening: unsharp halo 59 is a radius of 0", "filterSharpening", Int("unsharpHalo", 59),
       {{2, ZRPARAM_UnsharpMaskRadius, F, 0}}},
      {"noise reduction: custom blend colours", "filterNoiseReduction",
       Int("blendColorsKey", -1) + Int("colorRangeKey", 40) + Int("luminanceStrength", 60),
       {{1, ZRPARAM_BlendingOptionsApplyType, I, 13},
        {1, ZRPARAM_BlendingOptionsApplyRange, F, 0.4f},
        {0, ZRPARAM_NoiseReductionLumaAmount, F, 0.6f}}},
      {"portrait: skin range 100", "filterPortraitEnhancer", Int("skinColorRange", 100) + Int("smoothing", 30),
       {{0, ZRPARAM_PortraitEnhancerSkinRange, F, 1}, {0, ZRPARAM_PortraitEnhancerSmoothing, F, 0.3f}}},
      {"glow: 'dark' is style 1", "filterGlow", Mode("mode", "dark") + Int("warmth", 50),
       {{0, ZRPARAM_GlowStyle, I, 1}, {0, ZRPARAM_GlowBlendMode, I, KEBlendMode("dark")}, {0, ZRPARAM_GlowWarmth, F, 0.5}}},
      {"glow: 'norm' sets no style", "filterGlow", Mode("mode", "norm"), {{0, ZRPARAM_GlowStyle, I, 0}}},
      {"lens blur", "filterLensBlur", Int("brightness", -100) + Int("sides", 6),
       {{0, ZRPARAM_LensBlurBrightness, F, -1}, {0, ZRPARAM_LensBlurSides, I, 6}}},
  });
}

// Type numbers do not follow the order of the filters in the blur bundle: 0 is Gaussian, 1 radial,
// 2 surface and 3 motion. A type outside the known ones, 7 for blur or 5 for sharpening, leaves
// the listed filters all off.
TEST(legacy_conversion, OnlyTheBlurAndSharpeningOfTheRecordAreSwitchedOn) {
  apptest::App();
  ZRPresetConverter converter;
  struct Row {
    int type;
    // The sharpening loop reuses this row with three flags, in the order high pass, progressive,
    // unsharp mask.
    std::vector<bool> on;  // Gaussian, motion, radial, surface, box
  };
  for (const Row& row : std::vector<Row>{{0, {true, false, false, false, false}},
                                         {1, {false, false, true, false, false}},
                                         {2, {false, false, false, true, false}},
                                         {3, {false, true, false, false, false}},
                                         {7, {false, false, false, false, false}}}) {
    SCOPED_TRACE(row.type);
    Converted blur(converter, "filterBlur", Int("type", row.type));
    auto* bundle = dynamic_cast<ZRCoreStackBundleBlur*>(blur.bundle());
    ASSERT_NE(nullptr, bundle);
    // Comparing the whole list catches a second filter left on as well as a wanted one left off.
    // The order of the calls must match the order of the flags in the rows.
    EXPECT_EQ(std::vector<bool>({bundle->isGaussianBlurFilterEnabled(), bundle->isMotionBlurFilterEnabled(),
                                 bundle->isRadialBlurFilterEnabled(), bundle->isSurfaceBlurFilterEnabled(),
                                 bundle->isBoxBlurFilterEnabled()}),
              row.on);
  }
  // Here the types do follow the order of the flags, so 0, 1 and 2 switch on the first, second and
  // third.
  for (const Row& row : std::vector<Row>{{0, {true, false, false}}, {1, {false, true, false}},
                                         {2, {false, false, true}}, {5, {false, false, false}}}) {
    SCOPED_TRACE(row.type);
    Converted sharpening(converter, "filterSharpening", Int("type", row.type));
    auto* bundle = dynamic_cast<ZRCoreStackBundleSharpening*>(sharpening.bundle());
    ASSERT_NE(nullptr, bundle);
    EXPECT_EQ(std::vector<bool>({bundle->isHighPassFilterEnabled(), bundle->isProgressiveFilterEnabled(),
                                 bundle->isUnsharpMaskFilterEnabled()}),
              row.on);
  }
}

// Each filter has its own tables, so numbers can't be carried from one to another: 'mul ' is 3 for
// the texturizer, 'scrn' is 2 there but 3 for grunge. A rotation of 90 is 0 for borders and 1 for
// the texturizer, where 270 is -1 and 360 is -2. A border mode outside the table gives 0.
TEST(legacy_conversion, BordersTexturesGrungeLensFlareAndVignette) {
  Check({
      {"borders: scale 0", "filterBorders", Real("scale", "0") + Int("rotation", 90) + Mode("mode", "hLit"),
       {{0, ZRPARAM_BordersThickness, F, 0}, {0, ZRPARAM_BordersRotation, I, 0}, {0, ZRPARAM_BordersMode, I, 7}}},
      {"borders: scale 50", "filterBorders", Real("scale", "50") + Int("rotation", 180) + Mode("mode", "colr"),
       {{0, ZRPARAM_BordersThickness, F, -0.5}, {0, ZRPARAM_BordersRotation, I, 1}, {0, ZRPARAM_BordersMode, I, 8}}},
      {"borders: scale 100, a mode outside the table", "filterBorders",
       Real("scale", "100") + Int("rotation", 270) + Mode("mode", "diff") + Int("hue", -100),
       {{0, ZRPARAM_BordersThickness, F, -1}, {0, ZRPARAM_BordersRotation, I, 2}, {0, ZRPARAM_BordersMode, I, 0}, {0, ZRPARAM_BordersHue, F, -1}}},
      {"texturizer: 90 and 'mul '", "filterTexturizer", Int("rotation", 90) + Mode("mode", "mul ") + Int("hue", 50),
       {{0, ZRPARAM_TexturizerRotation, I, 1}, {0, ZRPARAM_TexturizerMode, I, 3}, {0, ZRPARAM_TexturizerHue, F, 0.5}}},
      {"texturizer: 270 and 'norm' (unset)", "filterTexturizer", Int("rotation", 270) + Mode("mode", "norm"),
       {{0, ZRPARAM_TexturizerRotation, I, -1}, {0, ZRPARAM_TexturizerMode, I, 0}}},
      {"texturizer: 360", "filterTexturizer", Int("rotation", 360), {{0, ZRPARAM_TexturizerRotation, I, -2}}},
      {"texturizer: 45", "filterTexturizer", Int("rotation", 45) + Mode("mode", "scrn"),
       {{0, ZRPARAM_TexturizerRotation, I, 0}, {0, ZRPARAM_TexturizerMode, I, 2}}},
      {"grunge: grain 50, 'scrn'", "filterGrunge", Int("grainSize", 50) + Mode("glowMode", "scrn"),
       {{0, ZRPARAM_GrungeGrainSize, F, 0}, {0, ZRPARAM_GrungeGlowStyle, I, 3}}},
      {"grunge: grain 125", "filterGrunge", Int("grainSize", 125), {{0, ZRPARAM_GrungeGrainSize, F, 0.5}}},
      {"grunge: grain 200", "filterGrunge", Int("grainSize", 200) + Int("brightness", 100),
       {{0, ZRPARAM_GrungeGrainSize, F, 1}, {0, ZRPARAM_GrungeBrightness, F, 1}}},
      {"lens flare: style 0, scale 7", "filterLensFlare", Int("style", 0) + Int("scale", 7) + Int("amount", 40),
       {{0, ZRPARAM_LensFlareStyle, I, 0}, {0, ZRPARAM_LensFlareEffectSize, F, 7}, {1, ZRPARAM_CrossProcessAmount, F, 0.4f}}},
      {"lens flare: style 2", "filterLensFlare", Int("style", 2) + Int("vibrance", 30),
       {{0, ZRPARAM_LensFlareStyle, I, 1}, {2, ZRPARAM_VibranceAmount, F, 0.3f}}},
      {"vignette: 'sLit', midpoint 50, brightness -100", "filterVignette",
       Mode("mode", "sLit") + Real("midPoint", "50") + Real("brightness", "-100"),
       {{0, ZRPARAM_VignetteBlendMode, I, 3}, {0, ZRPARAM_VignetteMidpoint, F, 0.5}, {0, ZRPARAM_VignetteBrightness, F, -1}}},
      {"vignette: 'norm'", "filterVignette", Mode("mode", "norm"), {{0, ZRPARAM_VignetteBlendMode, I, 1}}},
  });
  apptest::App();
  ZRPresetConverter converter;
  // The ray count is kept by the bundle and is not a filter parameter, so the tables above can't
  // read it. It takes the same scale of 7 that the effect size does, without any scaling.
  Converted flare(converter, "filterLensFlare", Int("scale", 7));
  auto* bundle = dynamic_cast<ZRCoreStackBundleLensFlare*>(flare.bundle());
  ASSERT_NE(nullptr, bundle);
  EXPECT_EQ(bundle->getRayCount(), 7);
}

TEST(legacy_conversion, BlendingOptionsOfEveryLayerAndTheMasterOpacity) {
  // Shared by both cases, so any difference in the result comes from the kind of layer. Strength
  // 75 and skin protection 50 are percentages, giving 0.75 and 0.5, while highlight protection is
  // a flag, where 1 stays 1. Blend colours of -1 select the custom colour, which is apply type 13.
  const std::string options = Dict("blendingOptions", Int("strength", 75) + Int("blendColors", -1) +
                                                          Int("protectHighlights", 1) + Int("protectFleshColors", 50) +
                                                          Mode("blendMode", "mul ") +
                                                          Color("customBlendColor", 255, 0, 0));
  // An ordinary layer keeps these options on a separate item, read with index -1. For the master
  // opacity they are the main content of the bundle and sit on its filter 0.
  Check({
      {"a layer's blending options", "filterSunshine", options,
       {{-1, ZRPARAM_BlendingOptionsOpacity, F, 0.75},
        {-1, ZRPARAM_BlendingOptionsApplyType, I, 13},
        {-1, ZRPARAM_BlendingOptionsProtectHighlights, F, 1},
        {-1, ZRPARAM_BlendingOptionsProtectSkin, F, 0.5},
        {-1, ZRPARAM_BlendingOptionsBlendMode, I, KEBlendMode("mul ")}}},
      {"the master opacity's, on its overall-settings bundle", "filterMasterOpacity", options,
       {{0, ZRPARAM_BlendingOptionsOpacity, F, 0.75}, {0, ZRPARAM_BlendingOptionsApplyType, I, 13}}},
  });
}

// Two bundles with the same curves interface treat a stored channel differently: the tone enhancer
// given 2 reports 2, while the vintage look given 1 reports 0.
TEST(legacy_conversion, CurveLooksSelectTheCompositeAndTheToneEnhancerKeepsItsChannel) {
  apptest::App();
  ZRPresetConverter converter;
  Converted tone(converter, "filterToneEnhancer", Int("channel", 2));
  // The curves interface is reached by a cast from the general bundle, and a null result means the
  // bundle has no curves at all.
  auto* toneCurves = dynamic_cast<ZRCoreStackBundleCurvesData*>(tone.bundle());
  ASSERT_NE(nullptr, toneCurves);
  EXPECT_EQ(toneCurves->selectedChannel(), 2);
  Converted vintage(converter, "filterVintage", Int("channel", 1));
  auto* vintageCurves = dynamic_cast<ZRCoreStackBundleCurvesData*>(vintage.bundle());
  ASSERT_NE(nullptr, vintageCurves);
  EXPECT_EQ(vintageCurves->selectedChannel(), 0);
  for (int32_t c = 0; c < 4; ++c) {
    // Has to be fatal, since the next line reads through the pointer.
    ASSERT_NE(nullptr, vintageCurves->getCurve(c)) << c;
    EXPECT_EQ(vintageCurves->getCurve(c)->sampleCount(), 210) << c;
  }
}

// Covers two kinds of mismatch. Types 1 and 25 with a Sunshine record make convert return false. A
// supported type with another filter's record returns true but writes none of the values checked,
// so a true result alone doesn't prove that anything was carried over.
TEST(legacy_conversion, ARecordOfAnotherTypeIsRefusedAndBugMasksReachTheBundle) {
  apptest::App();
  ZRPresetConverter converter;
  Converted sunshine(converter, "filterSunshine", Int("amount", 10));
  ZRCoreStackBundle* bundle = sunshine.bundle();
  EXPECT_FALSE(converter.convert(1, sunshine.record(), bundle));
  EXPECT_FALSE(converter.convert(25, sunshine.record(), bundle));
  // A Vintage bundle handed a Sunshine record keeps its own values.
  Converted vintage(converter, "filterVintage", Int("vintageAmount", 70));
  // The bundle already holds 0.7 from its own layer. That value makes an unwanted write visible,
  // which a default might hide.
  ZRCoreStackBundle* vintageBundle = vintage.bundle();
  EXPECT_TRUE(converter.convert(kFilterTypeVintage, sunshine.record(), vintageBundle));
  EXPECT_EQ(vintage.filter(0)->paramFloat(CFSTR(ZRPARAM_VintageAmount)), 0.7f);
  EXPECT_EQ(sunshine.bundle()->maskGroup(), nullptr) << "a layer without a bug mask leaves the bundle without a mask";
}

// Textures: Paper {Paper.png}; borders: Frames {Frame.png}, in the user's extras folders.
class LegacyConversionAssets : public ::testing::Test {
 protected:
  // The kind picks the asset folder, 8 for textures and 6 for borders in this fixture. A function
  // that returns a value can't use ASSERT, so a failed lookup is recorded and the string comes
  // back as it was left.
  static QString Folder(int32_t kind) {
    QString folder;
    EXPECT_EQ(0, HBXAssetPath(QStringLiteral("Corvane Layers"), kind, 0, true).createStandardPath(folder));
    return folder;
  }
  // Creates the parent folder first, because saving an image doesn't create it. The picture format
  // follows from the file's extension. A failed save leaves only this helper, but as a fatal
  // failure during set-up it keeps the test body from running.
  static void WriteImage(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(QColor(20, 40, 200));
    ASSERT_TRUE(image.save(path));
  }
  // Clears both folders before writing, so pictures left by an interrupted run can't be found in
  // place of the new ones.
  void SetUp() override {
    apptest::App();
    textures = Folder(8);
    borders = Folder(6);
    // An empty path is the working folder: a set-up that stopped before the folders were
    // made must not take the working folder with it.
    for (const QString& folder : {textures, borders})
      if (!folder.isEmpty()) QDir(folder).removeRecursively();
    // The folder name serves as the category and the file name as the item, which is what the
    // layers in the test refer to.
    WriteImage(textures + "/Paper/Paper.png");
    WriteImage(borders + "/Frames/Frame.png");
  }
  // Runs after a failed set-up too, and removes the whole of both folders, not just the two
  // pictures written.
  void TearDown() override {
    // An empty path is the working folder: a set-up that stopped before the folders were
    // made must not take the working folder with it.
    for (const QString& folder : {textures, borders})
      if (!folder.isEmpty()) QDir(folder).removeRecursively();
  }
  // Kept from set-up so that the tear-down removes the very folders that were filled.
  QString textures;
  QString borders;
};

using legacy_conversion_assets = LegacyConversionAssets;

// The layers give "Paper" and "Frame" without an extension, and the filters must end up with
// "Paper.png" and "Frame.png". The pictures written by the set-up have to exist for these names to
// be found.
TEST_F(legacy_conversion_assets, PicturesAreNamedAsTheCollectionNamesThem) {
  ZRPresetConverter converter;
  // The earlier product stored bare names; the records find the collection's item and the
  // filter is given that item's name, never a name with a second extension.
  Converted texture(converter, "filterTexturizer",
                    Text("textureCategory", "Paper") + Text("textureFile", "Paper") + Int("textureUser", 1) +
                        Int("texturizerVersion", 8));
  EXPECT_EQ(texture.filter(0)->paramString(CFSTR(ZRPARAM_TexturizerTextureName)), "Paper.png");
  // The category is a folder name, so it is passed on without an extension.
  EXPECT_EQ(texture.filter(0)->paramString(CFSTR(ZRPARAM_TexturizerCategoryName)), "Paper");
  // The layer stores the user flag as the number 1, and the filter holds it as a bool.
  EXPECT_TRUE(texture.filter(0)->paramBool(CFSTR(ZRPARAM_TexturizerUserTexture)));
  Converted border(converter, "filterBorders",
                   Text("borderCategory", "Frames") + Text("borderFile", "Frame") + Int("borderUser", 1) +
                       Int("bordersVersion", 8));
  EXPECT_EQ(border.filter(0)->paramString(CFSTR(ZRPARAM_BordersName)), "Frame.png");
  EXPECT_EQ(border.filter(0)->paramString(CFSTR(ZRPARAM_BordersCategory)), "Frames");
}

}  // namespace
