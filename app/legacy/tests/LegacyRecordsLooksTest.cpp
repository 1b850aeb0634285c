// The thirteen look records of the earlier effects product: their defaults, their stored
// form read back, the conversions of blacks and whites, the comparisons that depend on auto
// contrast and auto cast, and how every record takes a hostile layer dictionary: values of
// another kind or not finite fall back to the key's default, wide numbers saturate, lists and
// colours stay bounded.
#include "LegacyRecordsTestSupport.h"

#include "KEFilterDataBleachBypass.h"
#include "KEFilterDataClarity.h"
#include "KEFilterDataColorEnhancer.h"
#include "KEFilterDataCrossProcess.h"
#include "KEFilterDataGlow.h"
#include "KEFilterDataGrunge.h"
#include "KEFilterDataHDRLook.h"
#include "KEFilterDataLensFlare.h"
#include "KEFilterDataPortraitEnhancer.h"
#include "KEFilterDataSunshine.h"
#include "KEFilterDataToneEnhancer.h"
#include "KEFilterDataVignette.h"
#include "KEFilterDataVintage.h"
#include "KEPresetCurves.h"

#include <HBX/EEPreset.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

using legacytest::Bool;
using legacytest::Dict;
using legacytest::HasKey;
using legacytest::Int;
using legacytest::Real;
using legacytest::Record;
using legacytest::StoredInt;
using legacytest::Text;
using zrtest::Owned;
using zrtest::Utf8;

ZRString Key(const char* key) { return ZRString(key); }

// Records are reference counted, so the deleter calls Release instead of deleting. The record
// passed in must carry the one reference its creator holds; that reference is dropped when the
// pointer goes out of scope.
std::unique_ptr<KEFilterData, void (*)(KEFilterData*)> Make(KEFilterData* record) {
  return {record, [](KEFilterData* r) { r->Release(); }};
}

// One row per record class. name is expected from both name() and displayName() of a new record,
// and filterDataID also has to turn up as the string stored under "filterType". versionKey is the
// key that holds the class's version number in the stored form.
struct Identity {
  std::function<KEFilterData*()> make;
  const char* name;
  const char* filterDataID;
  const char* versionKey;
};

std::vector<Identity> Identities() {
  // The null pointer is never read: it only carries the class into the generic lambda, where
  // remove_pointer_t turns KEFilterDataGlow* back into KEFilterDataGlow. The result is a factory
  // that makes a new record of that class on each call.
  auto of = [](auto* dummy) {
    using T = std::remove_pointer_t<decltype(dummy)>;
    return std::function<KEFilterData*()>([] { return new T(ZRPresetConverter::kFilterTypeKey); });
  };
  // The three strings can't be derived from one another. KEFilterDataClarity shows why they are
  // spelled out: it is called "Dynamic Contrast" and writes "dynamicContrastVersion", yet its
  // identifier is "filterClarity". A new record class needs its own row here to get these checks.
  return {
      {of((KEFilterDataVintage*)nullptr), "Vintage", "filterVintage", "vintageVersion"},
      {of((KEFilterDataCrossProcess*)nullptr), "Cross Process", "filterCrossProcess", "crossProcessVersion"},
      {of((KEFilterDataLensFlare*)nullptr), "Lens Flare", "filterLensFlare", "lensFlareVersion"},
      {of((KEFilterDataToneEnhancer*)nullptr), "Tone Enhancer", "filterToneEnhancer", "toneEnhancerVersion"},
      {of((KEFilterDataColorEnhancer*)nullptr), "Color Enhancer", "filterColorEnhancer", "colorEnhancerVersion"},
      {of((KEFilterDataBleachBypass*)nullptr), "Bleach Bypass", "filterBleachBypass", "bleachBypassVersion"},
      {of((KEFilterDataPortraitEnhancer*)nullptr), "Portrait Enhancer", "filterPortraitEnhancer",
       "portraitEnhancerVersion"},
      {of((KEFilterDataSunshine*)nullptr), "Sunshine", "filterSunshine", "sunshineVersion"},
      {of((KEFilterDataGlow*)nullptr), "Glow", "filterGlow", "glowVersion"},
      {of((KEFilterDataVignette*)nullptr), "Vignette", "filterVignette", "vignetteVersion"},
      {of((KEFilterDataHDRLook*)nullptr), "HDR Look", "filterHDRLook", "hdrLookVersion"},
      {of((KEFilterDataGrunge*)nullptr), "Grunge", "filterGrunge", "grungeVersion"},
      {of((KEFilterDataClarity*)nullptr), "Dynamic Contrast", "filterClarity", "dynamicContrastVersion"},
  };
}

// ---- Identity, defaults, stored form ----------------------------------------------------------

TEST(legacy_records_looks, EveryRecordNamesItselfAndWritesItsVersionAndFilterType) {
  for (const Identity& row : Identities()) {
    SCOPED_TRACE(row.name);
    auto record = Make(row.make());
    EXPECT_EQ(Utf8(record->name()), row.name);
    EXPECT_EQ(Utf8(record->displayName()), row.name);
    EXPECT_EQ(Utf8(record->filterDataID()), row.filterDataID);
    // A new record starts with a single reference, which is what lets Make balance it with a
    // single Release.
    EXPECT_EQ(record->GetRefCount(), 1);
    // The dictionary is not put in an Owned, so the test treats it as belonging to the record and
    // uses it only while the record is alive.
    CFDictionaryRef stored = record->presetData();
    EXPECT_EQ(StoredInt(stored, row.versionKey), 8);
    const void* type = CFDictionaryGetValue(stored, CFSTR("filterType"));
    // Both conditions have to hold before the cast: CFDictionaryGetValue gives null for a missing
    // key, and a value of another type must not be read as a string.
    ASSERT_TRUE(type && CFGetTypeID(type) == CFStringGetTypeID());
    EXPECT_EQ(Utf8(static_cast<CFStringRef>(type)), row.filterDataID);
    // A record equals itself and its own stored form read back, and differs from the base
    // comparison and from a record of another class.
    auto again = Make(row.make());
    // initWithPresetData is given a mutable dictionary, so the stored form is copied first.
    // Loading then can't change the dictionary that still belongs to the first record.
    Owned<CFMutableDictionaryRef> copy(CFDictionaryCreateMutableCopy(nullptr, 0, stored));
    again->initWithPresetData(copy);
    EXPECT_TRUE(*record == *again);
    EXPECT_FALSE(*record != *again);
    Record<KEFilterDataSunshine> other;
    // The Sunshine row is left out because two new Sunshine records share class and defaults and
    // would compare equal. Wrapping one side in std::string makes the test compare characters; two
    // const char pointers would be compared by address.
    if (row.filterDataID != std::string("filterSunshine")) {
      EXPECT_FALSE(*record == *other);
    }
  }
}

TEST(legacy_records_looks, NewRecordsHoldTheirDefaults) {
  Record<KEFilterDataCrossProcess> cross;
  EXPECT_EQ(cross->amount(), 50);
  // OR-ing the values gives 0 exactly when each of them is 0, so one check covers several zero
  // defaults. The same trick is used for the vintage and lens flare records below.
  EXPECT_EQ(cross->brightness() | cross->contrast() | cross->saturation(), 0);

  Record<KEFilterDataVintage> vintage;
  EXPECT_EQ(vintage->filmGrainSize(), 100);
  EXPECT_EQ(vintage->amount() | vintage->saturation() | vintage->filmGrainAmount(), 0);

  Record<KEFilterDataLensFlare> flare;
  EXPECT_EQ(flare->opacity(), 50);
  EXPECT_EQ(flare->scale(), 50);
  for (float position : {flare->lightSourceXPos(), flare->lightSourceYPos(), flare->cameraXPos(), flare->cameraYPos()}) {
    EXPECT_EQ(position, 0.5f);
  }
  EXPECT_TRUE(flare->showRings());
  EXPECT_EQ(flare->style() | flare->amount() | flare->angle() | flare->vibrance() | flare->shadowFade() | flare->blooming(), 0);

  Record<KEFilterDataHDRLook> hdr;
  // The values are compared as one vector, so a failure prints the whole set of defaults at once.
  // The order of the getters must match the order of the expected numbers.
  EXPECT_EQ((std::vector<int32_t>{hdr->compression(), hdr->detail(), hdr->clarity(), hdr->highlights(), hdr->shadows(),
                                  hdr->vibrance(), hdr->glow(), hdr->grunge()}),
            (std::vector<int32_t>{20, 10, 30, 30, 20, 0, 30, 20}));

  Record<KEFilterDataGrunge> grunge;
  EXPECT_EQ(grunge->amount(), 50);
  EXPECT_EQ(grunge->glowMode(), KEBlendMode("lite"));
  EXPECT_EQ(grunge->grainSize(), 100);

  Record<KEFilterDataGlow> glow;
  EXPECT_EQ(glow->mode(), KEBlendMode("lite"));
  EXPECT_EQ(glow->strength(), 70);
  EXPECT_EQ(glow->halo(), 10);

  Record<KEFilterDataVignette> vignette;
  EXPECT_EQ(vignette->mode(), KEBlendMode("norm"));
  EXPECT_EQ(vignette->brightness(), -50.0f);
  EXPECT_EQ(vignette->midPoint(), 50.0f);
  EXPECT_EQ(vignette->style(), 1);
  EXPECT_EQ(vignette->feather(), 50);

  Record<KEFilterDataSunshine> sunshine;
  EXPECT_EQ(sunshine->amount(), 100);

  Record<KEFilterDataPortraitEnhancer> portrait;
  EXPECT_EQ(portrait->blemishes(), 50);
  EXPECT_EQ(portrait->smoothing(), 20);
  EXPECT_EQ(portrait->skinColorRange(), 100);
  EXPECT_TRUE(portrait->skinColor() == ZRColor(192, 100, 57, 255));

  Record<KEFilterDataToneEnhancer> tone;
  EXPECT_EQ(tone->localContrast(), 20);
  EXPECT_TRUE(tone->autoContrast());
  EXPECT_FALSE(tone->blacksInitialized());
  EXPECT_FALSE(tone->blacksOverriden());
  EXPECT_FALSE(HasKey(tone->presetData(), "compression"));  // not stored until set
  // These are the neutral end points: a level of 0 gives a black point of 0 / 255 = 0 and a white
  // point of 1 - 0 / 255 = 1. Different indices are read because the points are arrays, not single
  // values.
  EXPECT_EQ(tone->getBlackPoints()[3], 0.0f);
  EXPECT_EQ(tone->getWhitePoints()[0], 1.0f);

  Record<KEFilterDataClarity> clarity;
  EXPECT_TRUE(clarity->autoContrast());
  // clarity() answers whether clarity is in effect: false at the defaults, true once the medium
  // amount is 3. The low amount behaves differently from its neighbours, as 40 is set and 0 is
  // read back, so code can't count on getting a value it put there.
  EXPECT_FALSE(clarity->clarity());
  clarity->setClarityMedium(3);
  EXPECT_TRUE(clarity->clarity());
  clarity->setClarityLow(40);
  EXPECT_EQ(clarity->clarityLow(), 0);

  Record<KEFilterDataColorEnhancer> color;
  EXPECT_EQ(color->colorRange(), 8);
  EXPECT_FALSE(color->autoCast());
  EXPECT_FALSE(color->protectSkin());
  // With auto cast off the flag reads true, and setting it off again leaves it so. Turning auto
  // cast on clears the flag, and loading a layer with autoCast set to true has the same effect.
  EXPECT_TRUE(color->autoCastInitialized());
  EXPECT_EQ(color->hue(), std::vector<int32_t>(9, 0));
  color->setAutoCast(false);
  EXPECT_TRUE(color->autoCastInitialized());
  color->setAutoCast(true);
  EXPECT_FALSE(color->autoCastInitialized());
}

TEST(legacy_records_looks, DisplayNameComesFromTheLayerOrElseItsPresetName) {
  Record<KEFilterDataSunshine> record;
  // An empty presetDisplayName counts as absent, so the lookup goes on to presetName. When both
  // hold text, as in the second load, presetDisplayName wins.
  record.load(Text("presetDisplayName", "") + Text("presetName", "Warm Evening"));
  EXPECT_EQ(Utf8(record->displayName()), "Warm Evening");
  EXPECT_EQ(Utf8(record->name()), "Sunshine");  // the record's name is its class's
  record.load(Text("presetDisplayName", "Shown") + Text("presetName", "Other"));
  EXPECT_EQ(Utf8(record->displayName()), "Shown");
  // With neither key in the layer the display name becomes empty. It does not return to the class
  // name that a new record shows before its first load.
  record.load("");
  EXPECT_EQ(Utf8(record->displayName()), "");
}

TEST(legacy_records_looks, LoadingTakesEveryStoredValueAndDefaultsForMissingOnes) {
  Record<KEFilterDataHDRLook> hdr;
  // Each load replaces the whole state and does not merge into it: clarity isn't in this layer and
  // reads its default of 30. The negative grunge value is taken as it stands.
  hdr.load(Int("compression", 70) + Int("grunge", -3));
  EXPECT_EQ(hdr->compression(), 70);
  EXPECT_EQ(hdr->grunge(), -3);
  EXPECT_EQ(hdr->clarity(), 30);
  // An empty layer puts every parameter back to its default.
  hdr.load("");
  EXPECT_EQ(hdr->compression(), 20);
  EXPECT_EQ(hdr->grunge(), 20);

  // Values outside the sliders are kept: the stack's parameter table holds the ranges.
  Record<KEFilterDataSunshine> sunshine;
  sunshine.load(Int("amount", 400));
  EXPECT_EQ(sunshine->amount(), 400);

  Record<KEFilterDataVignette> vignette;
  // 12.5 and 0.25 have exact binary forms, so the floats can be compared for equality after their
  // trip through text.
  vignette.load(Real("brightness", "12.5") + Real("bugXPos", "0.25") + Int("mode", KEBlendMode("mul ")));
  EXPECT_EQ(vignette->brightness(), 12.5f);
  EXPECT_EQ(vignette->bugXPos(), 0.25f);
  EXPECT_EQ(vignette->mode(), KEBlendMode("mul "));
  EXPECT_EQ(vignette->midPoint(), 50.0f);
}

// What a hostile layer gives for an integer, a real and a boolean key.
TEST(legacy_records_looks, ValuesOfAnotherKindOrNotFiniteTakeTheDefaultAndWideNumbersSaturate) {
  // Each row holds three layer fragments, one for an integer key, one for a real key and one for a
  // boolean key. Each fragment is loaded into a record of its own, so the three results don't
  // affect each other.
  struct Row {
    const char* what;
    std::string amount;     // Sunshine "amount", default 100
    int32_t expectedAmount;
    std::string midPoint;   // Vignette "midPoint", default 50
    float expectedMidPoint;
    std::string rings;      // Lens Flare "showRings", default true
    bool expectedRings;
  };
  const Row rows[] = {
      {"text", Text("amount", "12"), 100, Text("midPoint", "3"), 50.0f, Text("showRings", "false"), true},
      {"not a number", Real("amount", "nan"), 100, Real("midPoint", "nan"), 50.0f, Int("showRings", 0), true},
      {"infinite", Real("amount", "inf"), 100, Real("midPoint", "-inf"), 50.0f, Real("showRings", "0"), true},
      {"fraction", Real("amount", "2.75"), 2, Real("midPoint", "2.75"), 2.75f, Bool("showRings", false), false},
      {"negative fraction", Real("amount", "-2.75"), -2, Int("midPoint", 7), 7.0f, Dict("showRings", ""), true},
      {"wide real", Real("amount", "1e20"), std::numeric_limits<int32_t>::max(), Real("midPoint", "1e300"),
       std::numeric_limits<float>::max(), Bool("showRings", true), true},
      {"wide negative", Real("amount", "-1e20"), std::numeric_limits<int32_t>::min(), Real("midPoint", "-1e300"),
       -std::numeric_limits<float>::max(), Bool("showRings", true), true},
      {"wide integer", Int("amount", 1LL << 40), std::numeric_limits<int32_t>::max(), Int("midPoint", -(1LL << 40)),
       -1099511627776.0f, Bool("showRings", true), true},
      {"boolean", Bool("amount", true), 100, Bool("midPoint", true), 50.0f, Bool("showRings", true), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Record<KEFilterDataSunshine> sunshine;
    sunshine.load(row.amount);
    // Reals are cut towards zero, so 2.75 gives 2 and -2.75 gives -2. 1e20 and 1 << 40 don't fit
    // 32 bits and stop at 2147483647. The text "12" is not parsed and a boolean true is not read
    // as 1: both give the default of 100, as do NaN and infinity.
    EXPECT_EQ(sunshine->amount(), row.expectedAmount);
    Record<KEFilterDataVignette> vignette;
    vignette.load(row.midPoint);
    // Finite reals beyond float range, such as 1e300, stop at the largest float and don't turn
    // into infinity, while a stored infinity is refused and gives 50. An integer is accepted here:
    // 7 reads as 7.0, and -(1 << 40) is a power of two that a float holds exactly, so it comes
    // through unchanged.
    EXPECT_EQ(vignette->midPoint(), row.expectedMidPoint);
    Record<KEFilterDataLensFlare> flare;
    flare.load(row.rings);
    // A real boolean is needed for this key. The integer 0, the real 0 and the text "false" don't
    // count as false; each leaves the default of true, so a loosely typed layer can't switch the
    // rings off.
    EXPECT_EQ(flare->showRings(), row.expectedRings);
  }
}

TEST(legacy_records_looks, EveryRecordReadsItsOwnStoredFormBackEqual) {
  // Each record with values away from the defaults, through setValue (the variant of each
  // key's kind), then written and read back into a new record.
  Record<KEFilterDataGrunge> grunge;
  ZRVariant mode(static_cast<int>(KEBlendMode("scrn")));
  // The setters are asserted, not merely expected. If a value were refused, both records would
  // stay at their defaults and the equality after reloading would prove nothing.
  ASSERT_TRUE(grunge->setValue(Key("glowMode"), mode, false));
  ZRVariant size(150);
  ASSERT_TRUE(grunge->setValue(Key("grainSize"), size, false));
  Record<KEFilterDataGrunge> grungeBack = grunge.reloaded();
  EXPECT_EQ(grungeBack->glowMode(), KEBlendMode("scrn"));
  EXPECT_EQ(grungeBack->grainSize(), 150);
  EXPECT_TRUE(*grunge == *grungeBack);

  Record<KEFilterDataLensFlare> flare;
  // 0.125 is a power of two, so it survives being stored as a real and can be compared exactly.
  ZRVariant x(0.125f);
  ASSERT_TRUE(flare->setValue(Key("cameraXPos"), x, false));
  ZRVariant rings(false);
  ASSERT_TRUE(flare->setValue(Key("showRings"), rings, false));
  flare->setAngle(-170);
  Record<KEFilterDataLensFlare> flareBack = flare.reloaded();
  EXPECT_EQ(flareBack->cameraXPos(), 0.125f);
  EXPECT_FALSE(flareBack->showRings());
  EXPECT_EQ(flareBack->angle(), -170);
  EXPECT_TRUE(*flare == *flareBack);
  // The colour style is part of the stored form, so it survives being written back.
  EXPECT_TRUE(HasKey(flare->presetData(), "colorStyle"));
  Record<KEFilterDataLensFlare> styled;
  // "Gold" is in no style list here, and the name still has to come through two steps: loading the
  // layer, then writing it out and reading it into a second record.
  styled.load(Dict("colorStyle", Text("presetName", "Gold")));
  EXPECT_EQ(Utf8(styled.reloaded()->presetCurves()->name()), "Gold");

  Record<KEFilterDataColorEnhancer> color;
  // Nine different numbers are used so that a swapped, shifted or dropped entry would show after
  // reloading.
  color->setHue(std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9});
  color->setLightness(4, -30);
  color->setProtectSkin(true);
  Record<KEFilterDataColorEnhancer> colorBack = color.reloaded();
  EXPECT_EQ(colorBack->hue(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(colorBack->lightness(4), -30);
  EXPECT_TRUE(colorBack->protectSkin());
  EXPECT_TRUE(*color == *colorBack);

  Record<KEFilterDataToneEnhancer> tone;
  // A slider of 40 becomes a level of 40 * 64 / 100 = 25.6, rounded to 26 and stored negated as
  // -26. Reading back gives 26 * 100 / 64 = 40.625, so the slider reads 41. That is why the
  // reloaded record is compared with tone->blacks() and not with 40.
  tone->setBlacks(40);
  tone->setAutoContrast(false);
  tone->setCompression(12);
  // The curve belongs to the record: it is edited in place and not released here. calculateCurve
  // has to follow the change of a control point, so that the curve's computed values match its
  // points before it is stored and compared.
  ZRBezierCurve* red = tone->curve(kCurvesChannelRed);
  red->setControlPoint(5, ZRPoint{104, 40});
  red->calculateCurve();
  Record<KEFilterDataToneEnhancer> toneBack = tone.reloaded();
  EXPECT_EQ(StoredInt(toneBack->presetData(), "blacks"), -26);  // the level of slider 40
  EXPECT_EQ(toneBack->blacks(), tone->blacks());
  EXPECT_EQ(toneBack->compression(), 12);
  EXPECT_TRUE(*toneBack->curve(kCurvesChannelRed) == *red);
  // Nothing set this flag directly. It follows from auto contrast being stored as off and read
  // back that way.
  EXPECT_TRUE(toneBack->blacksOverriden());
  EXPECT_TRUE(*tone == *toneBack);

  Record<KEFilterDataBleachBypass> bleach;
  ZRVariant tint(ZRColor(1, 2, 3, 4));
  ASSERT_TRUE(bleach->setValue(Key("tintColor"), tint, false));
  Record<KEFilterDataBleachBypass> bleachBack = bleach.reloaded();
  EXPECT_TRUE(bleachBack->tintColor() == ZRColor(1, 2, 3, 4));
  EXPECT_TRUE(*bleach == *bleachBack);
  // Only the fourth component differs, so this proves that alpha takes part in the comparison of
  // records.
  bleachBack->setTintColor(ZRColor(1, 2, 3, 5));
  EXPECT_FALSE(*bleach == *bleachBack);
}

TEST(legacy_records_looks, SetValueTakesOnlyItsKeysAndTheirKinds) {
  Record<KEFilterDataSunshine> sunshine;
  ZRVariant number(7);
  ZRVariant real(7.0f);
  EXPECT_TRUE(sunshine->setValue(Key("warmth"), number, true));
  EXPECT_EQ(sunshine->warmth(), 7);
  // A float for an integer key is refused rather than read as 0.
  EXPECT_FALSE(sunshine->setValue(Key("glow"), real, false));
  EXPECT_EQ(sunshine->glow(), 0);
  // "strength" is a parameter of the Glow record. Sunshine doesn't know the key and reports that
  // by returning false, although the value is of a good kind.
  EXPECT_FALSE(sunshine->setValue(Key("strength"), number, false));

  Record<KEFilterDataVignette> vignette;
  EXPECT_TRUE(vignette->setValue(Key("bugYPos"), real, false));
  EXPECT_EQ(vignette->bugYPos(), 7.0f);
  // The kind must match in this direction too: an integer is refused for a float key. Loading a
  // layer is more lenient, since an integer stored under midPoint is taken as a float.
  EXPECT_FALSE(vignette->setValue(Key("bugYPos"), number, false));

  // Controls a record answers for itself; the rest is the engine base's answer (none).
  struct Row {
    // The pointers are borrowed from the records declared around the table, which outlive it.
    KEFilterData* record;
    const char* key;
    bool control;
  };
  Record<KEFilterDataLensFlare> flare;
  Record<KEFilterDataColorEnhancer> color;
  Record<KEFilterDataToneEnhancer> tone;
  // Having a stored key doesn't mean having a control. Tone Enhancer stores "curveRed" but answers
  // true just for "curves" and "channel", through which the curves are edited. In the same way
  // "bugXPos" and "lightSourceXPos" can be set and stored while having no control.
  const Row rows[] = {
      {flare.get(), "lightSourceXPos", false}, {flare.get(), "colorStyle", true},  {flare.get(), "opacity", true},
      {color.get(), "protectSkin", false},     {color.get(), "hue", true},         {color.get(), "autoCast", true},
      {vignette.get(), "bugXPos", false},      {vignette.get(), "midPoint", true}, {tone.get(), "curves", true},
      {tone.get(), "channel", true},           {tone.get(), "curveRed", false},    {sunshine.get(), "amount", true},
      {sunshine.get(), "enabled", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(row.record->supportsControl(Key(row.key)), row.control);
  }
}

// ---- Blacks and whites ----------------------------------------------------------------------------

TEST(legacy_records_looks, BlacksAndWhitesConvertInSinglePrecisionAndStayInRange) {
  Record<KEFilterDataToneEnhancer> tone;
  // The slider range of 100 maps onto 64 levels: 50 * 64 / 100 = 32. Blacks are stored with the
  // sign turned round, so the level is -32, and the black point is that level divided by 255.
  tone->setBlacks(50);
  EXPECT_EQ(StoredInt(tone->presetData(), "blacks"), -32);
  EXPECT_EQ(tone->getBlackPoints()[0], -32.0f / 255.0f);
  EXPECT_EQ(tone->blacks(), 50);
  // 150 is held to 100 first, which gives a level of 64 and a slider that reads 100. Whites keep
  // their sign in storage, and the white point is taken down from 1: 1 - 64 / 255 is about 0.749.
  tone->setWhites(150);
  EXPECT_EQ(StoredInt(tone->presetData(), "whites"), 64);
  EXPECT_EQ(tone->getWhitePoints()[2], 1.0f - 64.0f / 255.0f);
  EXPECT_EQ(tone->whites(), 100);
  tone->setWhites(1);  // 0.64 rounds to a level of 1, which reads back as 1.5625 → 2
  EXPECT_EQ(StoredInt(tone->presetData(), "whites"), 1);
  EXPECT_EQ(tone->whites(), 2);
  // Holding and the turned sign work together here: -200 is held to -100, which is stored as +64
  // and reads back as -100.
  tone->setBlacks(-200);
  EXPECT_EQ(StoredInt(tone->presetData(), "blacks"), 64);
  EXPECT_EQ(tone->blacks(), -100);

  // Dynamic Contrast follows the same conversion as Tone Enhancer, with the same limits and the
  // same turned sign for blacks. A change to one has to be made in the other.
  Record<KEFilterDataClarity> clarity;
  clarity->setWhites(50);
  EXPECT_EQ(StoredInt(clarity->presetData(), "whites"), 32);
  EXPECT_EQ(clarity->whites(), 50);
  clarity->setBlacks(150);
  EXPECT_EQ(StoredInt(clarity->presetData(), "blacks"), -64);
  EXPECT_EQ(clarity->blacks(), 100);

  // Stored levels of any size come back as sliders held to -100 .. 100 (held before the
  // rounding, so nothing overflows).
  struct Row {
    long long stored;
    int32_t whites;
    int32_t blacks;
  };
  // Reading back divides by 64 and multiplies by 100: 32 gives 50, and -10 gives -15.625, rounded
  // to -16. One stored number is used for both keys, so the expected blacks are the whites with
  // the sign turned round.
  const Row rows[] = {{2147483647, 100, -100}, {-2147483648LL, -100, 100}, {1LL << 40, 100, -100}, {32, 50, -50}, {-10, -16, 16}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.stored);
    // The casts give both pointers one common type; without them the braced list would hold two
    // different pointer types and the loop would not compile.
    for (KEFilterData* record : {static_cast<KEFilterData*>(tone.get()), static_cast<KEFilterData*>(clarity.get())}) {
      Owned<CFMutableDictionaryRef> layer(legacytest::Layer(Int("whites", row.stored) + Int("blacks", row.stored) +
                                                            Bool("autoContrast", false)));
      // The two records are reused for all rows. That works because a load replaces the levels
      // left by the row before.
      record->initWithPresetData(layer);
    }
    EXPECT_EQ(tone->whites(), row.whites);
    EXPECT_EQ(tone->blacks(), row.blacks);
    EXPECT_EQ(clarity->whites(), row.whites);
    EXPECT_EQ(clarity->blacks(), row.blacks);
  }
}

TEST(legacy_records_looks, AutoContrastDecidesWhatToneEnhancerAndDynamicContrastCompare) {
  Record<KEFilterDataToneEnhancer> a;
  Record<KEFilterDataToneEnhancer> b;
  // Auto contrast is on in a new record, and while it is on in both, brightness and blacks are
  // left out of the comparison. The two records therefore count as equal despite different values.
  b->setBrightness(30);
  b->setBlacks(20);
  EXPECT_TRUE(*a == *b);
  a->setAutoContrast(false);
  b->setAutoContrast(false);
  EXPECT_FALSE(*a == *b);
  // The differences are taken away one at a time, which shows that brightness and blacks each
  // count on their own once auto contrast is off.
  b->setBrightness(0);
  EXPECT_FALSE(*a == *b);  // the blacks still differ
  b->setBlacks(0);
  EXPECT_TRUE(*a == *b);
  b->setClarity(1);  // compared whatever auto contrast says
  EXPECT_FALSE(*a == *b);

  Record<KEFilterDataClarity> c;
  Record<KEFilterDataClarity> d;
  d->setBlacks(60);
  EXPECT_TRUE(*c == *d);
  c->setAutoContrast(false);
  d->setAutoContrast(false);
  EXPECT_FALSE(*c == *d);
  // Blacks go back to 0 so that vibrance is the one difference left to make the records unequal.
  d->setBlacks(0);
  d->setVibrance(2);
  EXPECT_FALSE(*c == *d);
}

TEST(legacy_records_looks, ToneEnhancerFlagsFollowAutoContrast) {
  Record<KEFilterDataToneEnhancer> tone;
  // The flag is set by hand because a new record has it false; otherwise "stays as it was" could
  // not be told from "was cleared". Turning auto contrast off marks the blacks as overridden, and
  // turning it on clears both flags.
  tone->setBlacksInitialized(true);
  tone.load(Bool("autoContrast", false));
  EXPECT_TRUE(tone->blacksOverriden());
  EXPECT_TRUE(tone->blacksInitialized());  // stays as it was
  ZRVariant on(true);
  ASSERT_TRUE(tone->setValue(Key("autoContrast"), on, false));
  EXPECT_FALSE(tone->blacksOverriden());
  EXPECT_FALSE(tone->blacksInitialized());
}

TEST(legacy_records_looks, ToneEnhancerRefusesChannelsOutsideItsFourCurves) {
  Record<KEFilterDataToneEnhancer> tone;
  // Valid channels run from 0 to 3, one for each curve. A layer with a number outside that range
  // falls back to channel 0, whereas setValue refuses such a number and curve() returns null for
  // it, so callers must check the pointer.
  tone.load(Int("channel", 3));
  EXPECT_EQ(tone->channel(), 3);
  tone.load(Int("channel", 7));
  EXPECT_EQ(tone->channel(), 0);
  tone.load(Int("channel", -1));
  EXPECT_EQ(tone->channel(), 0);
  ZRVariant five(5);
  EXPECT_FALSE(tone->setValue(Key("channel"), five, false));
  EXPECT_EQ(tone->curve(4), nullptr);
  EXPECT_EQ(tone->curve(-1), nullptr);

  // The undo value of a curve edit names its channel by the curve's id.
  ZRBezierCurve* edited = KECurves::createDefaultCurve(kCurvesChannelGreen);
  edited->setControlPoint(5, ZRPoint{104, 150});
  edited->calculateCurve();
  ZRVariant curve(static_cast<CBaseCore*>(edited));
  EXPECT_TRUE(tone->setValue(Key("curves"), curve, false));
  EXPECT_TRUE(*tone->curve(kCurvesChannelGreen) == *edited);
  // The id is the sole thing that says which curve to replace. 9 names no channel, so the edit is
  // refused even though the curve itself is unchanged.
  edited->setId(9);
  ZRVariant stray(static_cast<CBaseCore*>(edited));
  EXPECT_FALSE(tone->setValue(Key("curves"), stray, false));
  edited->Release();

  // A stored curve's id is not taken: each curve keeps naming its channel.
  tone.load(Dict("curveBlue", Int("id", 0) + Int("controlPointCount", 11)));
  EXPECT_EQ(tone->curve(kCurvesChannelBlue)->id(), kCurvesChannelBlue);
}

// ---- Version migrations, colours, lists -------------------------------------------------------

TEST(legacy_records_looks, VignetteStyleDefaultsByStoredVersion) {
  struct Row {
    std::string layer;
    int32_t style;
  };
  // Layers of version 7 or below that have no style get 0, while version 8 or no version at all
  // gives 1. An explicit style of 4 wins over either. A version stored as text is not a number and
  // counts as missing, hence 1.
  const Row rows[] = {{Int("vignetteVersion", 7), 0}, {Int("vignetteVersion", 3), 0}, {"", 1},
                      {Int("vignetteVersion", 8), 1}, {Int("vignetteVersion", 7) + Int("style", 4), 4},
                      {Text("vignetteVersion", "7"), 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.layer);
    Record<KEFilterDataVignette> vignette;
    vignette.load(row.layer);
    EXPECT_EQ(vignette->style(), row.style);
  }
}

TEST(legacy_records_looks, ColourKeysTakeComponentsHeldToAByteOrTheDefault) {
  struct Row {
    std::string tint;
    ZRColor expected;
  };
  // A colour dictionary doesn't mix with the record's default: with just red 10 present, green and
  // blue become 0 and alpha 255, not 82, 0 and 255 of the default tint. Components are held to 0
  // .. 255, so 300 gives 255 and -5 gives 0, and NaN counts as a missing component.
  const Row rows[] = {
      {"", ZRColor(148, 82, 0, 255)},
      {Dict("tintColor", Int("red", 10)), ZRColor(10, 0, 0, 255)},
      {Dict("tintColor", Int("red", 300) + Int("green", -5) + Real("blue", "nan") + Int("alpha", 1LL << 40)),
       ZRColor(255, 0, 0, 255)},
      {Text("tintColor", "red"), ZRColor(148, 82, 0, 255)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tint);
    Record<KEFilterDataBleachBypass> bleach;
    bleach.load(row.tint);
    EXPECT_TRUE(bleach->tintColor() == row.expected);
    Record<KEFilterDataPortraitEnhancer> portrait;
    std::string skin = row.tint;
    // The same layer is reused under the other record's key; 9 is the length of "tintColor". The
    // empty row must be skipped, because find would return npos and replace would throw.
    if (!skin.empty()) skin.replace(skin.find("tintColor"), 9, "skinColor");
    portrait.load(skin);
    // Each class has its own default colour. Rows without a dictionary therefore expect the skin
    // colour default, and rows with one expect the same components as the tint.
    EXPECT_TRUE(portrait->skinColor() == (row.tint.empty() || row.tint.find("<dict>") == std::string::npos
                                              ? KEFilterDataPortraitEnhancer::kSkinColorDef
                                              : row.expected));
  }
  // A stored colour is kept in the colour's own form: nothing else of the file rides along.
  Record<KEFilterDataBleachBypass> bleach;
  bleach.load(Dict("tintColor", Int("red", 1) + Dict("extra", Int("deep", 1))));
  CFDictionaryRef stored = static_cast<CFDictionaryRef>(CFDictionaryGetValue(bleach->presetData(), CFSTR("tintColor")));
  ASSERT_TRUE(stored);
  EXPECT_FALSE(HasKey(stored, "extra"));
  EXPECT_EQ(StoredInt(stored, "qColorVersion"), 1);
}

TEST(legacy_records_looks, ColorEnhancerListsAlwaysHoldNineEntries) {
  // Builds a list holding 1, 2, 3 and so on up to count, so the expected result shows which
  // entries were kept and in what order.
  auto array = [](int count) {
    std::string body = "<key>hue</key><array>";
    for (int i = 0; i < count; ++i) body += "<integer>" + std::to_string(i + 1) + "</integer>";
    return body + "</array>";
  };
  struct Row {
    const char* what;
    std::string layer;
    std::vector<int32_t> hue;
  };
  // Nines differ from the default list of zeros, so the rows can tell "left alone" from "reset".
  // Lists are an exception among the keys: when the key is missing or isn't a list, the current
  // entries stay, and loading doesn't put the default back.
  const std::vector<int32_t> kept = {9, 9, 9, 9, 9, 9, 9, 9, 9};
  // Short lists are filled up with 0 and long ones are cut after the ninth entry. An entry that
  // isn't a number becomes 0 but keeps its place, so the 5 stays at index 1 and doesn't move
  // forward.
  const Row rows[] = {
      {"nine", array(9), {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"absent", "", kept},
      {"three", array(3), {1, 2, 3, 0, 0, 0, 0, 0, 0}},
      {"a million", array(1000000), {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"not numbers", "<key>hue</key><array><string>a</string><integer>5</integer><dict/></array>",
       {0, 5, 0, 0, 0, 0, 0, 0, 0}},
      {"not a list", Int("hue", 4), kept},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Record<KEFilterDataColorEnhancer> color;
    color->setHue(kept);
    color.load(row.layer);
    EXPECT_EQ(color->hue(), row.hue);
  }
  Record<KEFilterDataColorEnhancer> color;
  // The setters hold to the same length as loading: twelve entries are cut to nine here, and the
  // single entry given to setLightness is filled up to nine.
  ZRVariant longer(std::vector<int32_t>(12, 4));
  ASSERT_TRUE(color->setValue(Key("saturation"), longer, false));
  EXPECT_EQ(color->saturation(), std::vector<int32_t>(9, 4));
  color->setLightness(std::vector<int32_t>{1});
  EXPECT_EQ(color->lightness().size(), 9u);
  // Single entries outside the nine read 0 and change nothing.
  color->setHue(9, 5);
  color->setHue(-1, 5);
  EXPECT_EQ(color->hue(9), 0);
  EXPECT_EQ(color->hue(-1), 0);
  // Hue hasn't been set on this record, so a list of nine zeros proves that neither write outside
  // the range reached a neighbouring entry.
  EXPECT_EQ(color->hue(), std::vector<int32_t>(9, 0));
}

TEST(legacy_records_looks, AutoCastDecidesWhetherColorEnhancerComparesTemperature) {
  Record<KEFilterDataColorEnhancer> a;
  Record<KEFilterDataColorEnhancer> b;
  b->setTemperature(12);
  // Auto cast is off in a new record, so temperature counts from the start. This is the reverse of
  // auto contrast, which starts on and hides its values. Hue goes on being compared in both
  // states.
  EXPECT_FALSE(*a == *b);
  a->setAutoCast(true);
  b->setAutoCast(true);
  EXPECT_TRUE(*a == *b);
  b->setHue(3, 1);
  EXPECT_FALSE(*a == *b);
  Record<KEFilterDataColorEnhancer> loaded;
  loaded.load(Bool("autoCast", true));
  EXPECT_FALSE(loaded->autoCastInitialized());
}

// ---- Lens Flare ----------------------------------------------------------------------------------

TEST(legacy_records_looks, LensFlareOpacityAndScaleTruncateWithinTheIntegerRange) {
  Record<KEFilterDataLensFlare> flare;
  struct Row {
    float value;
    int32_t stored;
  };
  // The record is shared by the rows, so their order matters: the row before NaN leaves the
  // smallest integer behind. Reading 50 afterwards shows that NaN sets the default and doesn't
  // just leave the old value.
  const Row rows[] = {{37.9f, 37},
                      {-37.9f, -37},
                      {1e20f, std::numeric_limits<int32_t>::max()},
                      {-1e20f, std::numeric_limits<int32_t>::min()},
                      {std::numeric_limits<float>::quiet_NaN(), 50}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    flare->setOpacity(row.value);
    flare->setScale(row.value);
    EXPECT_EQ(flare->opacity(), row.stored);
    EXPECT_EQ(flare->scale(), row.stored);
  }
}

TEST(legacy_records_looks, LensFlareRandomisesFromTheGivenGenerator) {
  Record<KEFilterDataLensFlare> flare;
  const uint32_t m = KEFilterDataLensFlare::kRandomMax;
  // One number per value, in the order the record draws them.
  std::vector<uint32_t> numbers = {m, m / 2, m, 0, m / 4, m, 0, m / 2, m / 4, 0, m, 0, m, 0xFFFFFFFFu};
  size_t next = 0;
  const int32_t indexBefore = flare->currentPresetIndex();
  flare->randomizeSettings([&] { return numbers[next++]; });
  EXPECT_EQ(next, 13u);  // no colour styles listed: the index is not drawn
  EXPECT_EQ(flare->style(), 1);
  // The fraction is cut off, not rounded: the draw of m / 2 gives 49 and, for scale, m / 4 gives
  // 24.
  EXPECT_EQ(flare->amount(), 49);
  EXPECT_EQ(flare->angle(), 180);
  EXPECT_EQ(flare->opacity(), 0);
  EXPECT_EQ(flare->scale(), 24);
  EXPECT_EQ(flare->lightSourceXPos(), 1.0f);
  EXPECT_EQ(flare->lightSourceYPos(), 0.0f);
  // m / 2 and m / 4 are integer divisions, so dividing by m again need not give exactly 0.5 or
  // 0.25. The positions drawn from 0 and m are the ends of the range and can be compared exactly.
  EXPECT_NEAR(flare->cameraXPos(), 0.5f, 1e-6);
  EXPECT_NEAR(flare->cameraYPos(), 0.25f, 1e-6);
  EXPECT_TRUE(flare->showRings());
  EXPECT_EQ(flare->currentPresetIndex(), indexBefore);
  EXPECT_EQ(flare->vibrance(), 100);
  EXPECT_EQ(flare->shadowFade(), 0);
  EXPECT_EQ(flare->blooming(), 100);

  // The record's own generator keeps every value in its span.
  for (int i = 0; i < 50; ++i) {
    flare->randomizeSettings();
    EXPECT_GE(flare->angle(), -180);
    EXPECT_LE(flare->angle(), 180);
    EXPECT_GE(flare->cameraYPos(), 0.0f);
    EXPECT_LE(flare->cameraYPos(), 1.0f);
    EXPECT_TRUE(flare->style() == 0 || flare->style() == 1);
  }
}

// ---- Styles without the earlier product installed -----------------------------------------------

TEST(legacy_records_looks, StyleIndicesOutsideTheListKeepTheCurrentStyle) {
  Record<KEFilterDataCrossProcess> cross;
  // The indices below are refused because the list is empty, which makes even 0 too large. The
  // test asserts this first, since an installed style list would make some of them valid.
  ASSERT_EQ(cross->stylePresetCount(), 0);
  EEPreset* current = cross->data();
  ASSERT_TRUE(current);
  for (int index : {0, 1, -1, 1 << 30}) {
    ZRVariant value(index);
    EXPECT_FALSE(cross->setValue(Key("crossProcessStyle"), value, false));
    // The pointer itself is compared, so a refused index may not swap the style for an equal one
    // either.
    EXPECT_EQ(cross->data(), current);
  }
  ZRVariant wrongKind(0.0f);
  EXPECT_FALSE(cross->setValue(Key("crossProcessStyle"), wrongKind, false));
}

TEST(legacy_records_looks, AStoredStyleIsKeptWhenNoListHasItsName) {
  // Where the earlier product is not installed every stored style is unlisted: the record
  // carries the file's curves in its custom entry.
  const std::string red = Int("controlPointCount", 11) +
                          "<key>controlPoints</key><array>"
                          "<dict><key>controlPointX</key><real>0</real><key>controlPointY</key><real>1</real></dict>"
                          "<dict><key>controlPointX</key><real>0.5</real><key>controlPointY</key><real>0.2</real></dict>"
                          "<dict><key>controlPointX</key><real>1</real><key>controlPointY</key><real>0</real></dict>"
                          "</array>";
  Record<KEFilterDataVintage> vintage;
  vintage.load(Dict("vintageStyle", Text("presetName", "Faded") + Dict("curveRed", red)) + Int("vintageAmount", 60));
  EXPECT_EQ(vintage->amount(), 60);
  EXPECT_EQ(vintage->stylePresetCount(), 0);
  KEPresetCurves* style = vintage->presetCurves();
  ASSERT_TRUE(style);
  EXPECT_EQ(Utf8(style->name()), "Faded");
  KECurveTable table;
  ASSERT_EQ(vintage->getRGBCurves(table), 0);
  EXPECT_NEAR(table[0][128], 0.8f, 0.01f);  // red lifted in the middle
  // The layer has a curve for red alone. The next channel falls back to a straight line, where
  // entry 128 gives 128 / 255, about 0.502.
  EXPECT_NEAR(table[1][128], 128.0f / 255.0f, 0.01f);

  // Written out and read back, the style comes with it; two records with styles of one name
  // compare equal whatever their curves.
  Record<KEFilterDataVintage> back = vintage.reloaded();
  EXPECT_EQ(Utf8(back->presetCurves()->name()), "Faded");
  KECurveTable backTable;
  back->getRGBCurves(backTable);
  // Exact equality is intended: the curve read back has to produce the same table value, not a
  // close one.
  EXPECT_EQ(backTable[0][128], table[0][128]);
  Record<KEFilterDataVintage> sameName;
  // This layer names the style but has no curve, so its red channel differs from the first
  // record's. They still compare equal, because name and amount agree. The amount is 60 in each
  // layer, which leaves the name as the one difference for "Bright".
  sameName.load(Dict("vintageStyle", Text("presetName", "Faded")) + Int("vintageAmount", 60));
  EXPECT_TRUE(*vintage == *sameName);
  Record<KEFilterDataVintage> otherName;
  otherName.load(Dict("vintageStyle", Text("presetName", "Bright")) + Int("vintageAmount", 60));
  EXPECT_FALSE(*vintage == *otherName);
}

}  // namespace
