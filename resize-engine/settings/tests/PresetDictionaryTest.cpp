// The resize module's preset dictionary: every key written and read back, the types and
// defaults of a dictionary read, the size cases, the unit numbering of older and engine
// files, the tiling switch and the rotated-crop restore.
#include "SettingsTestSupport.h"

#include <cmath>
#include <functional>
#include <string>

namespace {

class PresetDictionaryTest : public ::testing::Test {
 protected:
  // Each test starts on a new 3000 × 2000 image at 300 ppi with 300000 as the largest side. Many
  // of the expected numbers below are worked out from these sizes.
  void SetUp() override { ASSERT_EQ(0, model.Init(&source, 3000, 2000, 300.0, 3, 300000)); }

  // Every setting of the model away from its default.
  void ChangeEverything(ScaleDialogModel& m, FakeSource& s) {
    // The values follow the field order of VTEngineSettings, from grain on at strength 61 to
    // algorithm 1 and image type 4. A field inserted in the middle of the struct would shift those
    // after it.
    s.settings = VTEngineSettings{true, 61, true, 2, 3, 150, 40, 30, 5, 60, 80, 1, 4};
    m.ConstrainProportions(false);
    m.m_lockCrop = true;
    m.DocResUnits(RU_PIXELS_PER_CM);
    m.DocUnits(3, 9.0);  // millimetres
    // The ASSERT macros need a function that returns void, and a failure leaves only this helper,
    // not the test that called it.
    ASSERT_EQ(0, m.Resolution(240, RU_PIXELS_PER_INCH));
    // Set after the resolution, so that 1800 is the final width; the round trip expects exactly
    // 1800 columns at 240 ppi.
    ASSERT_EQ(0, m.WidthD(1800, DU_PIXELS));
    m.EnableTile(true);
    m.TileUseCount(true);
    ASSERT_EQ(0, m.TileCols(4));
    ASSERT_EQ(0, m.TileRows(5));
    ASSERT_EQ(0, m.TileOverlap(24, TU_PIXELS));
    m.m_tileSizeUnits = TU_CM;
    m.m_tileOverlapUnits = TU_PIXELS;
    m.m_tileFileType = 2;
    m.m_tileFileName = "tile";
    m.EnableGalleryWrap(true);
    ASSERT_EQ(0, m.GalleryWrapThickness(90, TU_PIXELS));
    // Writing the unit field does not convert the thickness: it stays at the 90 pixels set above,
    // and the round trip expects both 90 pixels and centimetres.
    m.m_galleryWrapUnits = TU_CM;
    s.setGalleryWrapMethod(3);
    s.SetGalleryWrapOverlayColorR(0.25f);
    s.SetGalleryWrapOverlayColorG(0.5f);
    s.SetGalleryWrapOverlayColorB(0.75f);
    s.SetGalleryWrapOverlayColorA(1.0f);
    m.m_galleryWrapToNewLayer = false;
    s.angle = 0;
  }

  // Declared before the model, which is lent a pointer to it. Members are destroyed in reverse
  // order, so the source outlives the model.
  FakeSource source;
  ScaleDialogModel model{VTSettingsRules::ResizeModule()};
};

TEST_F(PresetDictionaryTest, EveryKeyIsWrittenWithItsTypeAndReadBack) {
  ChangeEverything(model, source);
  Dict saved;
  ASSERT_EQ(0, model.SavePreset(saved.get()));
  // An exact count notices a key that is added or dropped even when none of the type checks below
  // names it.
  EXPECT_EQ(54, CFDictionaryGetCount(saved.get())) << "every key of the table";
  // Integers as integers, reals as reals, flags as booleans, names as strings.
  auto type = [&](const char* key) {
    // The key string made here belongs to the test and is released; the value is only borrowed
    // from the dictionary and must not be.
    CFStringRef k = Text(key);
    CFTypeRef value = CFDictionaryGetValue(saved.get(), k);
    CFRelease(k);
    if (!value) return std::string("missing");
    if (CFGetTypeID(value) == CFBooleanGetTypeID()) return std::string("boolean");
    if (CFGetTypeID(value) == CFStringGetTypeID()) return std::string("string");
    // The cast to a number is valid only because null, booleans and strings have returned already.
    // A Core Foundation boolean is a type of its own, not a number.
    return std::string(CFNumberIsFloatType(static_cast<CFNumberRef>(value)) ? "real" : "integer");
  };
  for (const char* key : {"Version", "WidthPref", "ResolutionPref", "TopUnscaledPref", "CropAnglePref",
                          "CropImageRotationAnglePref", "TilingWidth", "TilingOverlap", "GalleryWrapThickness",
                          "GalleryWrapOverlayColorA"})
    EXPECT_EQ("real", type(key)) << key;
  for (const char* key : {"UnitsPref", "DocResUnitsPref", "GrainStrengthPref", "SharpeningPrefShadowThresholx",
                          "Algorithm", "ImageType", "TilingColumns", "TilingSizeUnits", "TilingFileType",
                          "GalleryWrapUnits", "GalleryWrapMethod"})
    EXPECT_EQ("integer", type(key)) << key;
  for (const char* key : {"ConstrainPref", "LockCropPref", "GrainEnabledPref", "TilingEnabled", "TilingUseCount",
                          "GalleryWrapEnabled", "GalleryWrapApplyToNewLayer"})
    EXPECT_EQ("boolean", type(key)) << key;
  for (const char* key : {"DocumentSizePresetPref", "TilingFileName"}) EXPECT_EQ("string", type(key)) << key;
  EXPECT_EQ(3, VTBaseUtils::CFDictionaryGetInteger(saved.get(), CFSTR("UnitsPref"), -1)) << "millimetres, today";

  // The preset is loaded into a second model with its own source, so that a key that was not read
  // shows up as a default instead of the first model's value.
  FakeSource otherSource;
  ScaleDialogModel other(VTSettingsRules::ResizeModule());
  ASSERT_EQ(0, other.Init(&otherSource, 3000, 2000, 300.0, 3, 300000));
  ASSERT_EQ(0, other.LoadPreset(saved.get(), true));
  const VTEngineSettings& a = source.settings;
  const VTEngineSettings& b = otherSource.settings;
  // Flags widen to int so that one loop can compare all the fields; the index in a failure message
  // is the position of the pair in this table.
  const int fields[][2] = {{a.grainEnabled, b.grainEnabled},       {a.grainStrength, b.grainStrength},
                           {a.sharpenEnabled, b.sharpenEnabled},   {a.sharpenMethod, b.sharpenMethod},
                           {a.sharpenRadius, b.sharpenRadius},     {a.sharpenAmount, b.sharpenAmount},
                           {a.sharpenThreshold, b.sharpenThreshold}, {a.sharpenProtectShadows, b.sharpenProtectShadows},
                           {a.biasY, b.biasY},                     {a.textureThreshold, b.textureThreshold},
                           {a.smoothness, b.smoothness},           {a.algorithm, b.algorithm},
                           {a.imageType, b.imageType}};
  for (size_t i = 0; i < std::size(fields); ++i) EXPECT_EQ(fields[i][0], fields[i][1]) << "engine setting " << i;
  EXPECT_FALSE(other.ConstrainProportions());
  EXPECT_TRUE(other.m_lockCrop);
  EXPECT_EQ(DU_MM, other.m_docUnits);
  EXPECT_EQ(RU_PIXELS_PER_CM, other.m_docResUnits);
  EXPECT_DOUBLE_EQ(240.0, other.Resolution(RU_PIXELS_PER_INCH));
  EXPECT_EQ(1800, other.NumCols());
  EXPECT_TRUE(other.m_tilingEnabled);
  EXPECT_TRUE(otherSource.tiling);
  EXPECT_TRUE(other.m_tileUseCount);
  EXPECT_EQ(4, other.m_tileColumns);
  EXPECT_EQ(5, other.m_tileRows);
  // The overlap is stored as a real, so it is compared within a tolerance and through the same
  // unit on both sides.
  EXPECT_NEAR(model.TileOverlap(TU_PIXELS), other.TileOverlap(TU_PIXELS), 1e-6);
  EXPECT_EQ(TU_CM, other.m_tileSizeUnits);
  EXPECT_EQ(TU_PIXELS, other.m_tileOverlapUnits);
  EXPECT_EQ(2, other.m_tileFileType);
  EXPECT_EQ("tile", other.m_tileFileName);
  EXPECT_TRUE(otherSource.wrapOn);
  EXPECT_EQ(90, otherSource.wrapSize);
  EXPECT_EQ(TU_CM, other.m_galleryWrapUnits);
  EXPECT_EQ(3, otherSource.wrapMethod);
  // Exact comparison of floats holds here because 0.25, 0.5, 0.75 and 1 have exact binary forms.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(source.colour[i], otherSource.colour[i]) << "colour " << i;
  EXPECT_FALSE(other.m_galleryWrapToNewLayer);
  EXPECT_GT(otherSource.wingChecks, 0) << "the wings are checked after the engine settings change";
}

TEST_F(PresetDictionaryTest, AKeyOfAnotherTypeCountsAsAbsent) {
  Dict integers;
  integers.integer(CFSTR("WidthPref"), 1500).integer(CFSTR("HeightPref"), 1000).real(CFSTR("ResolutionPref"), 150);
  integers.real(CFSTR("GrainStrengthPref"), 70).integer(CFSTR("BiasYPref"), 5).integer(CFSTR("GrainEnabledPref"), 1);
  ASSERT_EQ(0, model.LoadPreset(integers.get(), true));
  EXPECT_EQ(3000, model.NumCols()) << "a size stored as integers is no size";
  // ResolutionPref does have the right type, yet 150 is not taken: without a valid width and
  // height the whole size is passed over.
  EXPECT_EQ(300.0, model.Resolution(RU_PIXELS_PER_INCH));
  EXPECT_EQ(50, source.settings.grainStrength) << "a real under an integer key";
  EXPECT_FALSE(source.settings.grainEnabled) << "an integer under a boolean key";
  EXPECT_EQ(5, source.settings.biasY) << "the rest of the dictionary still applies";
}

TEST_F(PresetDictionaryTest, SizeCases) {
  // A resolution of 0 means 72 pixels per inch.
  Dict zero;
  zero.real(CFSTR("WidthPref"), 1500).real(CFSTR("HeightPref"), 1000).real(CFSTR("ResolutionPref"), 0);
  ASSERT_EQ(0, model.LoadPreset(zero.get(), true));
  EXPECT_EQ(72.0, model.Resolution(RU_PIXELS_PER_INCH));
  EXPECT_EQ(1500, model.NumCols());

  // A portrait 2400 × 3000 in a batch on a landscape image: used as 3000 × 2400, cropped
  // from the centre.
  ScaleDialogModel batch(VTSettingsRules::ResizeModule());
  FakeSource batchSource;
  batch.Init(&batchSource, 3000, 2000, 300.0, 3, 300000);
  Dict portrait;
  portrait.real(CFSTR("WidthPref"), 2400).real(CFSTR("HeightPref"), 3000).real(CFSTR("ResolutionPref"), 300);
  ASSERT_EQ(0, batch.LoadPreset(portrait.get(), true));
  // The turned size 3000 × 2400 needs the larger of 3000 / 3000 and 2400 / 2000, a factor of 1.2,
  // to be filled. That uses 3000 / 1.2 = 2500 of the image's columns, so (3000 - 2500) / 2 = 250
  // are cut at the left and none at the top.
  EXPECT_EQ(3000, batch.NumCols());
  EXPECT_EQ(2400, batch.NumRows());
  EXPECT_FLOAT_EQ(250.0f, batch.CropScene().left);
  EXPECT_FLOAT_EQ(0.0f, batch.CropScene().top);

  // Outside a batch the dialog is asked to crop to it, in the document units: a size in
  // percent is a share of the image's own sides (the stored size turned like the image).
  struct CropCase {
    const char* name;
    int storedUnits;
    double width, height;
    DimUnits units;
    double cropWidth, cropHeight;
  };
  // Both sizes are first turned to landscape. In inches, 3000 / 300 = 10 and 2400 / 300 = 8; in
  // percent, 7500 of 3000 columns and 5000 of 2000 rows are both 250.
  const CropCase crops[] = {{"inches", 1, 2400, 3000, DU_INCHES, 10.0, 8.0},
                            {"percent", 4, 5000, 7500, DU_PERCENT, 250.0, 250.0}};
  for (const CropCase& c : crops) {
    SCOPED_TRACE(c.name);
    ScaleDialogModel dialog(VTSettingsRules::ResizeModule());
    FakeSource dialogSource;
    dialog.Init(&dialogSource, 3000, 2000, 300.0, 3, 300000);
    Dict named;
    named.real(CFSTR("WidthPref"), c.width).real(CFSTR("HeightPref"), c.height).real(CFSTR("ResolutionPref"), 300);
    // Version 9 makes the stored 1 mean inches and 4 percent. Without that key the same numbers
    // would be read in the engine's numbering, as percent and centimetres.
    named.integer(CFSTR("UnitsPref"), c.storedUnits).real(CFSTR("Version"), 9).string(CFSTR("presetName"), "Poster");
    // False means outside a batch: the size is only put forward as a named crop, which
    // GetCropPreset hands out, and the model itself has no crop yet.
    ASSERT_EQ(0, dialog.LoadPreset(named.get(), false));
    QString name;
    double width = 0, height = 0;
    DimUnits units = DU_PIXELS;
    dialog.GetCropPreset(name, width, height, units);
    EXPECT_EQ("Poster", name.toStdString());
    EXPECT_EQ(c.units, units);
    EXPECT_NEAR(c.cropWidth, width, 1e-3);
    EXPECT_NEAR(c.cropHeight, height, 1e-3);
    EXPECT_FALSE(dialog.HasCrop());
  }
}

TEST_F(PresetDictionaryTest, UnitsAreReadInTheNumberingOfTheirFile) {
  struct Case {
    const char* name;
    // When false, no Version key is written, and its absence is what marks an engine file.
    bool versioned;
    double version;
    int stored;
    DimUnits expected;
  };
  // The same number changes its meaning with the file: 4 is centimetres for the engine but percent
  // in version 9, and 3 is centimetres only before version 9. Since one model loads all the cases,
  // each expected unit differs from the one before, so a load that changed nothing would fail.
  const Case cases[] = {{"an engine file's cm", false, 0, 4, DU_CM},
                        {"an engine file's mm", false, 0, 3, DU_MM},
                        {"an engine file's picas", false, 0, 6, DU_PICAS},
                        {"an earlier file's cm", true, 8.0, 3, DU_CM},
                        {"today's mm", true, 9.0, 3, DU_MM},
                        {"today's percent", true, 9.0, 4, DU_PERCENT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dict preset;
    preset.real(CFSTR("WidthPref"), 3000).real(CFSTR("HeightPref"), 2000).integer(CFSTR("UnitsPref"), c.stored);
    if (c.versioned) preset.real(CFSTR("Version"), c.version);
    ASSERT_EQ(0, model.LoadPreset(preset.get(), true));
    EXPECT_EQ(c.expected, model.m_docUnits);
  }
}

TEST_F(PresetDictionaryTest, TilingKeysOnlyWhenAskedAndOnlyInRange) {
  Dict tiling;
  tiling.boolean(CFSTR("TilingEnabled"), true).boolean(CFSTR("TilingUseCount"), true);
  // 13 columns and 0 rows lie outside the accepted range, and 9 names no tile unit. The load must
  // still succeed, keeping 3 × 3 and inches while it takes the valid flags beside them.
  tiling.integer(CFSTR("TilingColumns"), 13).integer(CFSTR("TilingRows"), 0).integer(CFSTR("TilingSizeUnits"), 9);
  tiling.string(CFSTR("TilingFileName"), "../up");
  // The same dictionary is loaded twice, and only this switch differs. While it is off, even the
  // valid tiling keys are passed over.
  model.m_loadTiling = false;
  ASSERT_EQ(0, model.LoadPreset(tiling.get()));
  EXPECT_FALSE(model.m_tilingEnabled);
  EXPECT_FALSE(model.m_tileUseCount);
  model.m_loadTiling = true;
  ASSERT_EQ(0, model.LoadPreset(tiling.get()));
  EXPECT_TRUE(model.m_tilingEnabled);
  EXPECT_EQ(3, model.m_tileColumns);
  EXPECT_EQ(3, model.m_tileRows);
  EXPECT_EQ(TU_INCHES, model.m_tileSizeUnits);
  EXPECT_EQ("", model.m_tileFileName) << "a tile name that leaves its folder is not taken";
}

TEST_F(PresetDictionaryTest, ARotatedCropComesBackWhenItFitsTheImage) {
  // Loads a preset with a crop of 1000 × 800 turned by 5 degrees. The left edge and the
  // magnification are parameters, because either one can make the crop impossible to restore.
  auto restore = [&](double left, double widthMag) {
    Dict preset;
    preset.real(CFSTR("WidthPref"), 1500).real(CFSTR("HeightPref"), 1000).boolean(CFSTR("ConstrainPref"), true);
    preset.real(CFSTR("CropAnglePref"), 5).real(CFSTR("LeftUnscaledPref"), left).real(CFSTR("TopUnscaledPref"), 400);
    preset.real(CFSTR("WidthUnscaledPref"), 1000).real(CFSTR("HeightUnscaledPref"), 800);
    preset.real(CFSTR("WidthMagPref"), widthMag).real(CFSTR("HeightMagPref"), widthMag);
    return model.LoadPreset(preset.get(), true);
  };
  ASSERT_EQ(0, restore(500, 1.5));
  EXPECT_EQ(5.0f, source.angle);
  EXPECT_FLOAT_EQ(500.0f, model.CropScene().left);
  EXPECT_FLOAT_EQ(1000.0f, model.CropScene().width);
  EXPECT_FLOAT_EQ(1.5f, model.MagH());
  // The width follows from the crop: 1000 columns × 1.5 = 1500, the same as WidthPref.
  EXPECT_EQ(1500, model.NumCols());
  // Turned, a crop at the right edge reaches past the image: the angle is dropped.
  ASSERT_EQ(0, restore(2000, 1.5));
  // The crop runs from 2000 to 3000, flush with the image's right edge. Turned by 5 degrees its
  // outline is about 1066 wide, so it cannot fit, yet the load itself still returns 0.
  EXPECT_EQ(0.0f, source.angle);
  // So is a magnification that would make a result larger than the model allows.
  ASSERT_EQ(0, restore(500, 1e6));
  EXPECT_EQ(0.0f, source.angle);
  // 1000 columns at a magnification of 1e6 would be 1e9, so the magnification cannot have been
  // used as stored.
  EXPECT_LE(model.NumCols(), 300000);
}

TEST_F(PresetDictionaryTest, TheAppliedCropIsWrittenWithItsAngle) {
  source.angle = 5;
  model.m_finalCropScene = ZRPreviewScene{{100, 50, 400, 300}, 1.0f, 1.0f};
  // The 300, 200 is the centre of the crop above: 100 + 400 / 2 and 50 + 300 / 2. Its angle of 90
  // has to win over the source's 5 when the preset is written.
  model.m_cropOrientation = ZROrientation{0, 0, 1, 1, 300, 200, 90};
  Dict saved;
  ASSERT_EQ(0, model.SavePreset(saved.get()));
  EXPECT_DOUBLE_EQ(90.0, VTBaseUtils::CFDictionaryGetReal(saved.get(), CFSTR("CropAnglePref"), 0));
  EXPECT_NEAR(100.0, VTBaseUtils::CFDictionaryGetReal(saved.get(), CFSTR("LeftUnscaledPref"), 0), 1e-3);
  EXPECT_DOUBLE_EQ(400.0, VTBaseUtils::CFDictionaryGetReal(saved.get(), CFSTR("WidthUnscaledPref"), 0));

  // Without one, a crop on a straightened document moves back by the crop tool's offset.
  RecordingHost host;
  host.hasTool = true;
  host.tool = ZROrientation{0, 0, 1, 1, 0, 0, 2};
  // A scene of zero size stands for no applied crop, which sends SavePreset to the model's own
  // crop set on the next line.
  model.m_finalCropScene = ZRPreviewScene{{0, 0, 0, 0}, 1.0f, 1.0f};
  model.cropScene(VTScene{1, 1, 1000, 600, 800, 500});
  // The offset comes from the model's own adjustment of the tool's orientation, so the test checks
  // that SavePreset adds it to the left edge of 1000. The check that it is not zero keeps the
  // comparison from passing without any shift.
  ZROrientation expected = host.tool;
  model.adjustCropOrientation(expected);
  Dict straightened;
  ASSERT_EQ(0, model.SavePreset(straightened.get()));
  EXPECT_FLOAT_EQ(1000.0f + expected.offsetX,
                  static_cast<float>(VTBaseUtils::CFDictionaryGetReal(straightened.get(), CFSTR("LeftUnscaledPref"), 0)));
  EXPECT_NE(0.0f, expected.offsetX);
  // The angle written is the source's 5, not the 2 of the crop tool, which serves only for the
  // offset.
  EXPECT_DOUBLE_EQ(5.0, VTBaseUtils::CFDictionaryGetReal(straightened.get(), CFSTR("CropAnglePref"), 0));
}

TEST_F(PresetDictionaryTest, XmlPresets) {
  source.settings.smoothness = 77;
  // StoreToXMLPreset allocates the buffer and the caller frees it with delete[], which must wait
  // until the preset has been loaded back from it.
  char* bytes = nullptr;
  size_t length = 0;
  ASSERT_EQ(0, model.StoreToXMLPreset(bytes, length, "Ann", "Big prints"));
  const std::string text(bytes, length);
  // The key has to keep exactly this spelling, because values in a preset are found by their key.
  EXPECT_NE(std::string::npos, text.find("<key>SharpeningPrefShadowThresholx</key>"));
  EXPECT_NE(std::string::npos, text.find("<string>Big prints</string>"));
  // Cleared so that the 77 found afterwards can only have come out of the XML.
  source.settings.smoothness = 0;
  ASSERT_EQ(0, model.LoadFromXMLPreset(bytes, length));
  delete[] bytes;
  EXPECT_EQ(77, source.settings.smoothness);

  struct Case {
    std::string text;
    int32_t result;
  };
  // Two failures are told apart: 1005 for a well-formed property list whose root is an array
  // instead of a dictionary, and 1002 for bytes that do not parse at all, which includes empty
  // input.
  const Case cases[] = {{"<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>", 1005},
                        {"not a property list", 1002},
                        {"", 1002}};
  for (const Case& c : cases) {
    // The loader gets a writable buffer and a size variable, so each text is copied out of the
    // constant table first.
    std::string copy = c.text;
    char* data = copy.data();
    size_t size = copy.size();
    EXPECT_EQ(c.result, model.LoadFromXMLPreset(data, size)) << c.text;
  }
}

}  // namespace
