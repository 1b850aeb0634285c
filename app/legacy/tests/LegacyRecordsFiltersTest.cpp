// The legacy records of blurs, sharpening, noise reduction, split tone and master opacity,
// and the factory that makes a record from a layer's filter type: defaults, the comparisons
// that depend on a record's kind, the older split-tone form, and hostile values.
#include "LegacyRecordsTestSupport.h"

#include "KEFilterDataBlur.h"
#include "KEFilterDataDuotone.h"
#include "KEFilterDataLensBlur.h"
#include "KEFilterDataMasterOpacity.h"
#include "KEFilterDataNoiseReduction.h"
#include "KEFilterDataPhotoFilter.h"
#include "KEFilterDataPresetFactory.h"
#include "KEFilterDataSharpening.h"
#include "KEFilterDataVintage.h"
#include "KEPresetPhotoFilter.h"

#include <HBX/EEBlendingOptions.h>

#include <functional>
#include <vector>

namespace {

using legacytest::Dict;
using legacytest::HasKey;
using legacytest::Int;
using legacytest::Real;
using legacytest::Record;
using legacytest::StoredInt;
using legacytest::Text;
using zrtest::Owned;
using zrtest::Utf8;

// Wraps a literal as the string type that setValue and supportsControl take for their keys.
ZRString Key(const char* key) { return ZRString(key); }

// Blending options that differ from those of a fresh record by strength alone. The rows that
// expect inequality rely on the default strength not being 50.
EEBlendingOptions HalfStrength() {
  EEBlendingOptions options;
  options.setStrength(50);
  return options;
}

// ---- Factory -------------------------------------------------------------------------------------

TEST(legacy_records_filters, FactoryMakesTheRecordOfEveryTypeItKnowsAndNothingForOthers) {
  // One expected record per type number. filterDataID is checked twice: against the record itself
  // and against the "filterType" text in its stored form.
  struct Row {
    FilterTypeID type;
    const char* filterDataID;
    const char* name;
  };
  // The numbers run from 2 to 24 without a gap, then jump to 1000. Identifier and name are
  // separate texts and need not resemble each other: type 9 is "filterClarity" but reads "Dynamic
  // Contrast", and type 19 is "filterDuotone" but reads "Split Tone".
  const std::vector<Row> rows = {
      {2, "filterAntique", "Antique"},                {3, "filterBlackWhite", "Black & White"},
      {4, "filterBleachBypass", "Bleach Bypass"},     {5, "filterBlur", "Blur"},
      {6, "filterBorders", "Borders"},
      {7, "filterColorEnhancer", "Color Enhancer"},   {8, "filterCrossProcess", "Cross Process"},
      {9, "filterClarity", "Dynamic Contrast"},       {10, "filterGlow", "Glow"},
      {11, "filterGrunge", "Grunge"},                 {12, "filterHDRLook", "HDR Look"},
      {13, "filterLensBlur", "Lens Blur"},            {14, "filterLensFlare", "Lens Flare"},
      {15, "filterNoiseReduction", "Noise Reduction"}, {16, "filterPhotoFilter", "Photo Filter"},
      {17, "filterPortraitEnhancer", "Portrait Enhancer"},
      {18, "filterSharpening", "Sharpening"},         {19, "filterDuotone", "Split Tone"},
      {20, "filterSunshine", "Sunshine"},             {21, "filterTexturizer", "Texturizer"},
      {22, "filterToneEnhancer", "Tone Enhancer"},
      {23, "filterVignette", "Vignette"},             {24, "filterVintage", "Vintage"},
      {1000, "filterMasterOpacity", "Master Opacity"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    // The wrapper takes the raw pointer that create returns. The count of one checked below shows
    // that the record arrives with a single reference and that wrapping it adds none.
    Record<KEFilterData> record(KEFilterDataPresetFactory::create(row.type));
    // An ASSERT, because the lines after it dereference the record; a null here ends the test
    // instead of crashing it.
    ASSERT_TRUE(record.get());
    EXPECT_EQ(record->GetRefCount(), 1);
    EXPECT_EQ(Utf8(record->filterDataID()), row.filterDataID);
    EXPECT_EQ(Utf8(record->name()), row.name);
    // Built with the filter-type key: the stored form names the filter under "filterType".
    const void* type = CFDictionaryGetValue(record->presetData(), CFSTR("filterType"));
    // The value comes out of the dictionary untyped, so its presence and its Core Foundation type
    // are checked before the cast, which would check neither. The value is borrowed from the
    // dictionary and is not released here.
    ASSERT_TRUE(type && CFGetTypeID(type) == CFStringGetTypeID());
    EXPECT_EQ(Utf8(static_cast<CFStringRef>(type)), row.filterDataID);
  }
  // The numbers just outside the known ones come first: 0, 1 and 25 around the run from 2 to 24,
  // then 999 and 1001 around 1000. Negative numbers and both ends of the 32-bit range follow. Each
  // must give null, so a caller has to check the result before using it.
  for (FilterTypeID type : {0, 1, 25, 999, 1001, -1, -1000, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(KEFilterDataPresetFactory::create(type), nullptr) << type;
  }
  // The temporary wrapper lives until the whole expression has been evaluated, so the cast still
  // sees a live record.
  EXPECT_TRUE(dynamic_cast<KEFilterDataMasterOpacity*>(Record<KEFilterData>(KEFilterDataPresetFactory::create(1000)).get()));
  EXPECT_TRUE(dynamic_cast<KEFilterDataDuotone*>(Record<KEFilterData>(KEFilterDataPresetFactory::create(19)).get()));
}

// Here the factory is an object that remembers its type, in contrast to the static create that is
// given the type on each call.
TEST(legacy_records_filters, FactoryObjectMakesANewRecordOnEveryCreateThroughEitherBase) {
  KEFilterDataPresetFactory factory(kFilterTypeVintage);
  Record<KEFilterData> first(factory.create());
  Record<KEFilterData> second(factory.create());
  ASSERT_TRUE(first.get() && second.get());
  // Both records are alive at this point, so different addresses prove two objects rather than one
  // address used again.
  EXPECT_NE(first.get(), second.get());
  EXPECT_TRUE(dynamic_cast<KEFilterDataVintage*>(first.get()));
  EXPECT_EQ(first->GetRefCount(), 1);
  EXPECT_EQ(second->GetRefCount(), 1);
  // Seen as a preset factory, it hands out the same kind of record through the preset base.
  ZRPresetFactory& asPresetFactory = factory;
  // The base's create returns a plain preset pointer, and no wrapper holds it in this test. That
  // is why it is given back by hand with deletePreset below.
  ZRPreset* preset = asPresetFactory.create();
  ASSERT_TRUE(preset);
  EXPECT_TRUE(dynamic_cast<KEFilterDataVintage*>(preset));
  preset->deletePreset();

  // A factory can be built for a number it does not know, 25 being the first one past the run. The
  // refusal shows only at create, as null through either base.
  KEFilterDataPresetFactory none(25);
  EXPECT_EQ(none.create(), nullptr);
  EXPECT_EQ(static_cast<ZRPresetFactory&>(none).create(), nullptr);
}

// Without the earlier product's folders the placement lists are empty: the record's own
// custom entry holds the placement of an older preset.
TEST(legacy_records_filters, APhotoFilterWithoutPlacementsKeepsItsOwnCustomPlacement) {
  // A fresh record already has a preset to offer although its list is empty, so the pointer is
  // valid before anything is loaded.
  Record<KEFilterDataPhotoFilter> photo;
  EXPECT_EQ(photo->positionPresetCount(), 0);
  ASSERT_TRUE(photo->presetPhotoFilter());
  photo.load(Int("photoFilterVersion", 7) + Dict("photoFilterData", Int("angle", 0) + Int("xPosition", 12)));
  // The preset is asked for again after the load instead of being kept from before it, so the
  // check does not depend on load leaving the same object in place.
  ASSERT_TRUE(photo->presetPhotoFilter());
  // With an angle of 0, the stored xPosition of 12 comes out as a distance of 12.
  EXPECT_EQ(photo->presetPhotoFilter()->distance(), 12);
  // No placements are listed, so index 0 already belongs to the custom entry.
  EXPECT_EQ(photo->currentPresetIndex(), 0);
}

// ---- Blur and lens blur ----------------------------------------------------------------------------

TEST(legacy_records_filters, BlurHoldsItsDefaultsAndLoadsTheRadialCentre) {
  Record<KEFilterDataBlur> blur;
  // All whole-number defaults are compared as one list, so a failure prints both lists and the
  // position tells which default moved.
  EXPECT_EQ((std::vector<int32_t>{blur->blurType(), blur->strength(), blur->halo(), blur->quality(), blur->threshold(),
                                  blur->distance(), blur->angle(), blur->smoothing()}),
            (std::vector<int32_t>{0, 100, 20, 10, 25, 20, 0, 0}));
  EXPECT_EQ(blur->xPos(), 0.5f);
  EXPECT_EQ(blur->yPos(), 0.5f);
  EXPECT_EQ(StoredInt(blur->presetData(), "blurVersion"), 8);

  // 0.25 has an exact binary form, so the plain equality below is sound for a float. The layer
  // leaves out y_center, which must come back as the default 0.5.
  blur.load(Real("x_center", "0.25") + Int("type", 1) + Int("quality", 20));
  EXPECT_EQ(blur->xPos(), 0.25f);
  EXPECT_EQ(blur->yPos(), 0.5f);
  EXPECT_EQ(blur->blurType(), 1);
  EXPECT_EQ(blur->quality(), 20);
  // The record is now of type 1, whose comparison covers quality and centre, so this round trip
  // really checks the values just loaded.
  EXPECT_TRUE(*blur == *blur.reloaded());

  // A real where an integer belongs, and the reverse, read as missing.
  blur.load(Real("x_center", "nan") + Text("strength", "90"));
  // The record held 0.25 from the load before. Getting 0.5 shows that an unusable value falls back
  // to the default and does not leave the earlier one standing.
  EXPECT_EQ(blur->xPos(), 0.5f);
  EXPECT_EQ(blur->strength(), 100);
}

// Each row builds two equal records of one type, changes a single value in the second and compares
// them. The labels give the types: 0 gaussian, 1 radial, 2 surface, 3 motion.
TEST(legacy_records_filters, BlurComparesOnlyWhatItsKindUses) {
  struct Row {
    BlurType type;
    // Applied to the second record only, after both have been given the row's type.
    std::function<void(KEFilterDataBlur&)> change;
    bool equal;
    const char* what;
  };
  // Rows expecting true catch a comparison that looks at too much, rows expecting false one that
  // looks at too little. A changed value has to differ from its default to prove anything: quality
  // 4 against 10, halo 5 against 20, threshold 3 against 25. Keep that in mind when a default or a
  // row changes.
  const std::vector<Row> rows = {
      {0, [](KEFilterDataBlur& b) { b.setQuality(4); }, true, "gaussian ignores quality"},
      {0, [](KEFilterDataBlur& b) { b.setHalo(5); }, false, "gaussian compares halo"},
      {1, [](KEFilterDataBlur& b) { b.setQuality(4); }, false, "radial compares quality"},
      {1, [](KEFilterDataBlur& b) { b.setYPos(0.75f); }, false, "radial compares its centre"},
      {1, [](KEFilterDataBlur& b) { b.setThreshold(3); }, true, "radial ignores threshold"},
      {2, [](KEFilterDataBlur& b) { b.setThreshold(3); }, false, "surface compares threshold"},
      {2, [](KEFilterDataBlur& b) { b.setSmoothing(3); }, true, "surface ignores smoothing"},
      {3, [](KEFilterDataBlur& b) { b.setHalo(5); }, true, "motion ignores halo"},
      {3, [](KEFilterDataBlur& b) { b.setAngle(-45); }, false, "motion compares angle"},
      {3, [](KEFilterDataBlur& b) { b.setXPos(0.1f); }, true, "motion ignores the centre"},
      {3, [](KEFilterDataBlur& b) { b.setStrength(1); }, false, "every kind compares strength"},
      {3, [](KEFilterDataBlur& b) { b.setBlendOptions(HalfStrength()); }, false, "and the blending options"},
      {2, [](KEFilterDataBlur& b) { b.setBlurType(3); }, false, "and the type"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Record<KEFilterDataBlur> a;
    Record<KEFilterDataBlur> b;
    // The type is set before the change runs. In the last row the change sets the type again, on
    // the second record only, which leaves 2 against 3.
    a->setBlurType(row.type);
    b->setBlurType(row.type);
    row.change(*b);
    EXPECT_EQ(*a == *b, row.equal);
  }
}

// Motion type 0 is the linear one. Its angle counts in the comparison, while under type 1 the same
// difference of angle goes unnoticed.
TEST(legacy_records_filters, LensBlurComparesTheLinearAngleOnlyForLinearMotion) {
  Record<KEFilterDataLensBlur> lens;
  EXPECT_EQ((std::vector<int32_t>{lens->radius(), lens->sides(), lens->blooming(), lens->motionAmount(),
                                  lens->motionBlurType(), lens->contrast(), lens->brightness(), lens->filmGrain(),
                                  lens->opticQuality(), lens->curvature(), lens->linearAngle()}),
            (std::vector<int32_t>{15, 9, 100, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Utf8(lens->filterDataID()), "filterLensBlur");
  EXPECT_EQ(StoredInt(lens->presetData(), "lensblurVersion"), 8);

  for (MotionBlurType motion : {0, 1}) {
    SCOPED_TRACE(motion);
    Record<KEFilterDataLensBlur> a;
    Record<KEFilterDataLensBlur> b;
    a->setMotionBlurType(motion);
    b->setMotionBlurType(motion);
    b->setLinearAngle(30);
    // The angles are 0 and 30 in both rounds. For motion 0 the records must differ, for motion 1
    // they must be equal.
    EXPECT_EQ(*a == *b, motion != 0);
    // Curvature counts for both motion types. In the round for type 1 it also shows that the
    // equality just seen did not come from a comparison that accepts everything.
    b->setCurvature(-10);
    EXPECT_FALSE(*a == *b);
  }
  lens.load(Int("sides", 5) + Int("linearAngle", -90));
  EXPECT_EQ(lens->sides(), 5);
  EXPECT_EQ(lens->linearAngle(), -90);
  EXPECT_EQ(lens->radius(), 15);
  // The layer names no motion type, so the record is at the linear default and the angle of -90
  // takes part in this comparison.
  EXPECT_TRUE(*lens == *lens.reloaded());
}

// ---- Sharpening ------------------------------------------------------------------------------------

TEST(legacy_records_filters, SharpeningStrengthDefaultsByItsType) {
  Record<KEFilterDataSharpening> sharpening;
  EXPECT_EQ(sharpening->strength(), 50);
  EXPECT_EQ(sharpening->halo(), 30);
  EXPECT_EQ(sharpening->unsharpHalo(), 1.0f);
  EXPECT_EQ(sharpening->unsharpMaskProtection(), 4);
  EXPECT_EQ(sharpening->detail(), 55);
  EXPECT_EQ(sharpening->strengthMax(), 100);
  // The stored strength stays when only the type changes; the slider's default and range move.
  sharpening->setType(2);
  EXPECT_EQ(sharpening->strength(), 50);
  // Type 2 moves the default from 50 to 150 and the top of the range from 100 to 500, while the
  // strength of 50 already held is left alone.
  EXPECT_EQ(sharpening->defaultStrength(), 150);
  EXPECT_EQ(sharpening->strengthMin(), 0);
  EXPECT_EQ(sharpening->strengthMax(), 500);

  struct Row {
    std::string layer;
    int32_t strength;
  };
  // A layer without a usable strength gets the default of the type it names: 150 for type 2, 50
  // for type 1 or for no type. A strength that is given wins, so 400 stays 400, and an infinite
  // one counts as not given.
  const std::vector<Row> rows = {
      {Int("type", 2), 150},
      {Int("type", 1), 50},
      {"", 50},
      {Int("type", 2) + Int("strength", 400), 400},
      {Int("type", 2) + Real("strength", "inf"), 150},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.layer);
    // One record takes all the layers in turn. The last row follows a strength of 400, so its 150
    // shows that load starts from the type's default and not from the value held before.
    sharpening.load(row.layer);
    EXPECT_EQ(sharpening->strength(), row.strength);
  }
  EXPECT_EQ(StoredInt(sharpening->presetData(), "sharpenVersion"), 8);
}

// Built like the blur comparison: two records of one type, one change, one expected answer. The
// labels give the types: 0 high pass, 1 progressive, 2 unsharp mask.
TEST(legacy_records_filters, SharpeningComparesOnlyWhatItsMethodUses) {
  struct Row {
    SharpenType type;
    std::function<void(KEFilterDataSharpening&)> change;
    bool equal;
    const char* what;
  };
  // Halo and the protection exist separately per method, so a row has to use the setter that
  // belongs to its type. setHalo counts for type 0 and is ignored by type 1, while type 2 compares
  // the value of setUnsharpHalo.
  const std::vector<Row> rows = {
      {0, [](KEFilterDataSharpening& s) { s.setDetail(10); }, true, "high pass ignores detail"},
      {0, [](KEFilterDataSharpening& s) { s.setHalo(10); }, false, "high pass compares halo"},
      {1, [](KEFilterDataSharpening& s) { s.setDetail(10); }, false, "progressive compares detail"},
      {1, [](KEFilterDataSharpening& s) { s.setProgressiveProtection(9); }, false, "and its protection"},
      {1, [](KEFilterDataSharpening& s) { s.setHalo(10); }, true, "progressive ignores halo"},
      {2, [](KEFilterDataSharpening& s) { s.setUnsharpHalo(2.5f); }, false, "unsharp mask compares its halo"},
      {2, [](KEFilterDataSharpening& s) { s.setUnsharpMaskProtection(8); }, false, "and its protection"},
      {2, [](KEFilterDataSharpening& s) { s.setDetail(10); }, true, "unsharp mask ignores detail"},
      {2, [](KEFilterDataSharpening& s) { s.setStrength(300); }, false, "every method compares strength"},
      {0, [](KEFilterDataSharpening& s) { s.setProtectSkin(200); }, true, "protections are never compared"},
      {1, [](KEFilterDataSharpening& s) { s.setEthnicity(2); }, true, "nor the ethnicity"},
      {0, [](KEFilterDataSharpening& s) { s.setBlendOptions(HalfStrength()); }, false, "blending options are"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Record<KEFilterDataSharpening> a;
    Record<KEFilterDataSharpening> b;
    // Changing the type leaves the strength at 50 in both records, so they start out equal and the
    // row's change is the only difference.
    a->setType(row.type);
    b->setType(row.type);
    row.change(*b);
    EXPECT_EQ(*a == *b, row.equal);
  }
}

// ---- Noise reduction -------------------------------------------------------------------------------

TEST(legacy_records_filters, NoiseReductionKeepsItsGreyDropperUntilOneIsSet) {
  Record<KEFilterDataNoiseReduction> noise;
  EXPECT_TRUE(noise->dropperColor() == ZRColor(128, 128, 128, 255));
  EXPECT_EQ((std::vector<int32_t>{noise->luminanceStrength(), noise->colorStrength(), noise->detailStrength(),
                                  noise->colorRange(), noise->blendColors()}),
            (std::vector<int32_t>{20, 20, 20, 20, 0}));
  EXPECT_EQ(StoredInt(noise->presetData(), "noisereductionVersion"), 1);

  // A layer's picked colour is not read back: a loaded record keeps the grey.
  noise.load(Dict("dropperColor", Int("red", 10)) + Int("colorRangeKey", 70));
  // The layer asked for a red of 10, so an unchanged grey shows that the whole stored colour was
  // passed over, while the colour range beside it was read.
  EXPECT_TRUE(noise->dropperColor() == ZRColor(128, 128, 128, 255));
  EXPECT_EQ(noise->colorRange(), 70);

  ZRVariant picked(ZRColor(10, 20, 30, 255));
  EXPECT_TRUE(noise->setValue(Key("dropperColor"), picked, false));
  EXPECT_TRUE(noise->dropperColor() == ZRColor(10, 20, 30, 255));
  ZRVariant notAColor(5);
  // A value of the wrong kind is refused with false and leaves the picked colour as it was; the
  // next line checks that second half.
  EXPECT_FALSE(noise->setValue(Key("dropperColor"), notAColor, false));
  EXPECT_TRUE(noise->dropperColor() == ZRColor(10, 20, 30, 255));
  // Channels outside 0 to 255 end up at the nearest bound: 400 becomes 255, -3 becomes 0, and 128
  // stays.
  noise->setDropperColor(ZRColor(400, -3, 128, 255));
  EXPECT_TRUE(noise->dropperColor() == ZRColor(255, 0, 128, 255));

  // The colour range and blend colours take values without being controls.
  ZRVariant range(33);
  EXPECT_TRUE(noise->setValue(Key("colorRangeKey"), range, false));
  EXPECT_EQ(noise->colorRange(), 33);
  EXPECT_FALSE(noise->supportsControl(Key("colorRangeKey")));
  EXPECT_FALSE(noise->supportsControl(Key("blendColorsKey")));
  EXPECT_TRUE(noise->supportsControl(Key("detailStrength")));
}

// Noise reduction departs from blur and sharpening here: a difference in blending options alone
// leaves two records equal.
TEST(legacy_records_filters, NoiseReductionComparesItsValuesAndColourButNotTheBlending) {
  Record<KEFilterDataNoiseReduction> a;
  Record<KEFilterDataNoiseReduction> b;
  b->setBlendOptions(HalfStrength());
  EXPECT_TRUE(*a == *b);
  b->setDropperColor(ZRColor(1, 2, 3, 255));
  EXPECT_FALSE(*a == *b);
  // A third record is needed because the second already differs by its colour, which would hide
  // whether the blend colours count.
  Record<KEFilterDataNoiseReduction> c;
  c->setBlendColors(2);
  EXPECT_FALSE(*a == *c);
}

// ---- Master opacity --------------------------------------------------------------------------------

TEST(legacy_records_filters, MasterOpacityIsTheBlendingOfTheWholePreset) {
  Record<KEFilterDataMasterOpacity> master;
  EXPECT_EQ(Utf8(master->name()), "Master Opacity");
  EXPECT_EQ(Utf8(master->displayName()), "");
  EXPECT_TRUE(master->isEnabled());
  EXPECT_TRUE(master->isDefault());
  EXPECT_EQ(master->strength(), 100);
  // Blend modes are written as four characters, so the trailing space in "mul " below is part of
  // the value.
  EXPECT_EQ(master->blendMode(), KEBlendMode("norm"));
  EXPECT_EQ(StoredInt(master->presetData(), "masterOpacityVersion"), 8);

  master->setStrength(40);
  master->setBlendMode(KEBlendMode("mul "));
  // Strength and mode set on the record come back through its blending options, which is where
  // this record keeps its meaning.
  EXPECT_EQ(master->getBlendOptions().getStrength(), 40);
  EXPECT_EQ(master->getBlendOptions().getBlendMode(), KEBlendMode("mul "));
  EXPECT_FALSE(master->isDefault());

  // The enabled flag takes a boolean without being a control; nothing else is taken.
  EXPECT_FALSE(master->supportsControl(Key("masterOpacityEnabled")));
  EXPECT_FALSE(master->supportsControl(Key("enabled")));
  ZRVariant off(false);
  EXPECT_TRUE(master->setValue(Key("masterOpacityEnabled"), off, false));
  EXPECT_FALSE(master->isEnabled());
  ZRVariant number(1);
  // The flag is off at this point, so taking the number 1 as "true" would switch it on. The
  // refusal and the last check of this group together show that an integer does not pass for a
  // boolean.
  EXPECT_FALSE(master->setValue(Key("masterOpacityEnabled"), number, false));
  // Strength has a setter of its own but cannot be reached by key.
  EXPECT_FALSE(master->setValue(Key("strength"), number, false));
  EXPECT_FALSE(master->isEnabled());

  // A reset puts the blending back and switches the record on.
  master->reset();
  EXPECT_TRUE(master->isEnabled());
  EXPECT_TRUE(master->isDefault());

  // Two master opacity records never compare equal.
  Record<KEFilterDataMasterOpacity> other;
  // The first record has just been reset and the other is fresh, so both are at their defaults.
  // The inequality therefore does not come from their values, and code must not use this
  // comparison to detect a change.
  EXPECT_FALSE(*master == *other);
}

// ---- Split tone ------------------------------------------------------------------------------------

TEST(legacy_records_filters, SplitToneReadsTheOlderAndTheCurrentForm) {
  Record<KEFilterDataDuotone> tone;
  // This record is checked for its defaults and then left alone until the end of the test, where
  // it shows what a load does with a colour already held.
  EXPECT_EQ(Utf8(tone->displayName()), "Split Tone");
  EXPECT_EQ(Utf8(tone->filterDataID()), "filterDuotone");
  EXPECT_EQ(tone->mode(), KEBlendMode("colr"));
  EXPECT_TRUE(tone->highlightColor() == ZRColor(255, 255, 255, 255));
  EXPECT_TRUE(tone->shadowColor() == ZRColor(0, 0, 0, 255));

  struct Row {
    std::string layer;
    // The older form has one strength where the current one has two amounts, so its rows expect
    // the same number twice: strength 30 gives highlight 30 and shadow 30. Its midpoint becomes
    // the balance.
    int32_t highlight, shadow, balance;
    ZRBlendMode mode;
    // Only the highlight colour varies between the rows; the shadow is expected to stay black in
    // all of them.
    ZRColor highlightColor;
    const char* what;
  };
  const ZRColor white(255, 255, 255, 255);
  // A layer without a version is read as the older form, which is why the rows with only
  // duotoneData still take effect. Within a colour that is present, a missing or unusable channel
  // becomes 0 and a missing alpha 255: red 9 alone gives (9, 0, 0, 255), and red 300, green -4,
  // blue nan give (255, 0, 0, 255).
  const std::vector<Row> rows = {
      {Int("duotoneVersion", 7) + Dict("duotoneData", Int("strength", 30) + Int("midpoint", 70)), 30, 30, 70,
       KEBlendMode("colr"), white, "older form"},
      {"", 50, 50, 50, KEBlendMode("colr"), white, "no version and no older data"},
      {Dict("duotoneData", Int("mode", KEBlendMode("mul ")) + Dict("highlightColor", Int("red", 9))), 50, 50, 50,
       KEBlendMode("mul "), ZRColor(9, 0, 0, 255), "older colours"},
      // The older form ignores values at the top of the layer.
      {Int("highlightAmount", 5) + Dict("duotoneData", Int("strength", 40)), 40, 40, 50, KEBlendMode("colr"), white,
       "older form only reads its sub-dictionary"},
      {Int("duotoneVersion", 8) + Int("highlightAmount", 10) + Int("shadowAmount", 20) + Int("balance", 90) +
           Dict("highlightColor", Int("red", 300) + Int("green", -4) + Real("blue", "nan")),
       10, 20, 90, KEBlendMode("colr"), ZRColor(255, 0, 0, 255), "current form, hostile colour held"},
      {Int("duotoneVersion", 8) + Dict("duotoneData", Int("strength", 30)), 50, 50, 50, KEBlendMode("colr"), white,
       "current form ignores the older data"},
      {Int("duotoneVersion", 8) + Text("highlightColor", "white") + Real("balance", "inf"), 50, 50, 50,
       KEBlendMode("colr"), white, "values of another kind"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row needs a fresh record, because a layer without a colour leaves the held one in
    // place. With a shared record the (255, 0, 0) of the hostile row would still be there in the
    // next row, which expects white.
    Record<KEFilterDataDuotone> record;
    record.load(row.layer);
    EXPECT_EQ(record->highlightAmount(), row.highlight);
    EXPECT_EQ(record->shadowAmount(), row.shadow);
    EXPECT_EQ(record->balance(), row.balance);
    EXPECT_EQ(record->mode(), row.mode);
    EXPECT_TRUE(record->highlightColor() == row.highlightColor);
    EXPECT_TRUE(record->shadowColor() == ZRColor(0, 0, 0, 255));
    // Whatever was read is written in the current form and reads back the same.
    EXPECT_EQ(StoredInt(record->presetData(), "duotoneVersion"), 8);
    EXPECT_TRUE(*record == *record.reloaded());
  }

  // A missing colour keeps the one the record holds.
  tone->setShadowColor(ZRColor(1, 2, 3, 255));
  // The layer holds nothing but its version. The colour was first set away from the default black
  // so that keeping it can be told from resetting it. Blur's numbers behave differently: when
  // missing, they go back to their defaults.
  tone.load(Int("duotoneVersion", 8));
  EXPECT_TRUE(tone->shadowColor() == ZRColor(1, 2, 3, 255));
}

TEST(legacy_records_filters, SplitToneTakesItsColoursByKeyAndComparesThem) {
  Record<KEFilterDataDuotone> a;
  Record<KEFilterDataDuotone> b;
  ZRVariant red(ZRColor(200, 0, 0, 255));
  EXPECT_TRUE(b->supportsControl(Key("shadowColor")));
  EXPECT_TRUE(b->setValue(Key("shadowColor"), red, false));
  EXPECT_TRUE(b->shadowColor() == ZRColor(200, 0, 0, 255));
  EXPECT_FALSE(*a == *b);
  // The same number meets three keys: a colour refuses it, the balance takes it, and "strength" is
  // refused because that name belongs to the older layer form and is not a key of this record.
  ZRVariant number(3);
  EXPECT_FALSE(b->setValue(Key("highlightColor"), number, false));
  EXPECT_TRUE(b->highlightColor() == ZRColor(255, 255, 255, 255));
  EXPECT_TRUE(b->setValue(Key("balance"), number, false));
  EXPECT_EQ(b->balance(), 3);
  EXPECT_FALSE(b->setValue(Key("strength"), number, false));

  // A new record, since the second one already differs by its shadow colour and balance.
  Record<KEFilterDataDuotone> c;
  c->setBlendOptions(HalfStrength());
  EXPECT_FALSE(*a == *c);
  Record<KEFilterDataDuotone> d;
  // Two untouched records are equal, so the inequalities around this line come from the changes
  // and not from a comparison that always says no, as master opacity's does.
  EXPECT_TRUE(*a == *d);
  Record<KEFilterDataBlur> blur;
  // Records of different kinds can be handed to the same comparison and come out unequal.
  EXPECT_FALSE(*a == *blur);
}

}  // namespace
