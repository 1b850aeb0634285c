// The engine filter's settings model on a pixel source without a document: presets with
// their ranges and size group, batch data, gallery-wrap thickness in every unit, and
// preset files in the preset folder.
#include <ResizeSettings/ScaleDialogModel.h>

#include "FileSizeLimit.h"

#include <PSCommon/MavrelFileUtils.h>
#include <PSEngine/VTErrors.h>
#include <PSEngine/VTPSFilterRecordDataSource.h>
#include <PSEngine/VTUtils.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Builds a CFDictionary for a test through chained calls: each adder returns the same Dict, so
// several keys fit in one statement. The value's CoreFoundation type is chosen by the method
// called, so a preset key has to be added with the adder that matches its kind.
class Dict {
 public:
  // The type callbacks make the dictionary retain its keys and values, which is why a value
  // created for it can be released as soon as it has been set.
  Dict() : mDict(CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks)) {}
  ~Dict() { CFRelease(mDict); }
  Dict& integer(CFStringRef key, int32_t v) {
    VTUtils::CFDictionaryAddInteger(mDict, key, v);
    return *this;
  }
  Dict& real(CFStringRef key, double v) {
    VTUtils::CFDictionaryAddReal(mDict, key, v);
    return *this;
  }
  Dict& boolean(CFStringRef key, bool v) {
    VTUtils::CFDictionaryAddBoolean(mDict, key, v);
    return *this;
  }
  Dict& string(CFStringRef key, const char* v) {
    // Created here with one reference and retained by the dictionary on insertion; the release
    // below gives up this method's own reference, so the string ends with the dictionary.
    CFStringRef s = CFStringCreateWithCString(nullptr, v, kCFStringEncodingUTF8);
    CFDictionarySetValue(mDict, key, s);
    CFRelease(s);
    return *this;
  }
  // Lends the dictionary without adding a reference, so the result is valid only as long as this
  // Dict exists.
  CFMutableDictionaryRef get() const { return mDict; }

 private:
  CFMutableDictionaryRef mDict;
};

class ScaleDialogModelTest : public ::testing::Test {
 protected:
  // The starting state for each test is a 1000 by 600 pixel image at 300 pixels per inch. The
  // expected numbers below follow from these values.
  void SetUp() override { ASSERT_EQ(0, model.Init(&source, 1000, 600, 300.0, 3, 30000)); }
  // Declared before the model because the model works on this object through the pointer given to
  // Init; members are destroyed in reverse order, so the source outlives the model.
  VTPSFilterRecordDataSource source;
  ScaleDialogModel model;
};

TEST_F(ScaleDialogModelTest, InitSetsTheDefaultWrap) {
  // The default thickness is the full 600 pixels that count as 100 percent in the next test, or 2
  // inches at 300 pixels per inch.
  EXPECT_EQ(600, source.galleryWrapSize());
  EXPECT_EQ(0, source.galleryWrapMethod());
  EXPECT_FALSE(source.galleryWrapOn());
  EXPECT_EQ(TU_INCHES, model.GalleryWrapUnits());
}

TEST_F(ScaleDialogModelTest, GalleryWrapThicknessInEveryUnit) {
  EXPECT_DOUBLE_EQ(600.0, model.GalleryWrapThickness(TU_PIXELS));
  EXPECT_DOUBLE_EQ(100.0, model.GalleryWrapThickness(TU_PERCENT));
  EXPECT_DOUBLE_EQ(2.0, model.GalleryWrapThickness(TU_INCHES));
  EXPECT_DOUBLE_EQ(5.08, model.GalleryWrapThickness(TU_CM));
  struct Case {
    double value;
    TileUnits unit;
    int32_t result;
    int32_t size;
  };
  // The refused values come first, so each of them can be checked against the untouched 600. More
  // than 600 gives 4071, zero or less gives 4070, and percent or an unknown unit gives 4045. The
  // accepted ones follow: 150.7 pixels is cut to 150, and 1 inch and 2.54 cm both become 300
  // pixels.
  const Case cases[] = {
      {601, TU_PIXELS, 4071, 600}, {0, TU_PIXELS, 4070, 600},     {0, TU_INCHES, 4070, 600},
      {-1, TU_CM, 4070, 600},      {50, TU_PERCENT, 4045, 600},   {10, static_cast<TileUnits>(7), 4045, 600},
      {150.7, TU_PIXELS, 0, 150},  {1.0, TU_INCHES, 0, 300},      {2.54, TU_CM, 0, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " in " + std::to_string(c.unit));
    EXPECT_EQ(c.result, model.GalleryWrapThickness(c.value, c.unit));
    EXPECT_EQ(c.size, source.galleryWrapSize());
  }
  // Reads back what the last case stored: 300 pixels at 300 per inch is 1 inch.
  EXPECT_DOUBLE_EQ(1.0, model.GalleryWrapThickness(TU_INCHES));
}

TEST_F(ScaleDialogModelTest, UnitArithmetic) {
  EXPECT_DOUBLE_EQ(300.0, model.convertValue(1.0, TU_INCHES, TU_PIXELS));
  EXPECT_DOUBLE_EQ(2.54, model.convertValue(300.0, TU_PIXELS, TU_CM));
  // A percentage means nothing without a base size, and this form takes none, so it throws in both
  // directions.
  EXPECT_THROW(model.convertValue(1.0, TU_PERCENT, TU_PIXELS), VTException);
  EXPECT_THROW(model.convertValue(1.0, TU_PIXELS, TU_PERCENT), VTException);
  // The third argument is the base in pixels: 100 percent of 600 is 600 pixels, which at 300 per
  // inch is 2 inches.
  EXPECT_DOUBLE_EQ(2.0, model.convertValueInInches(100.0, TU_PERCENT, 600.0));
  // Centimetres need no base, so a base of 0 does no harm in this direction.
  EXPECT_DOUBLE_EQ(1.0, model.convertValueInInches(2.54, TU_CM, 0));
  // Going from inches, a zero base is refused even when the target unit is pixels.
  EXPECT_THROW(model.convertValueFromInchesTo(1.0, TU_PIXELS, 0.0), VTException);
  // 1 inch is 300 pixels, half of the 600 pixel base.
  EXPECT_DOUBLE_EQ(50.0, model.convertValueFromInchesTo(1.0, TU_PERCENT, 600.0));
}

TEST_F(ScaleDialogModelTest, PresetValuesAreKeptInTheirRanges) {
  struct Case {
    CFStringRef key;
    int32_t value;
    // A function rather than a value, because the setting must be read after the preset has been
    // loaded and not when the table is built.
    std::function<int32_t()> read;
    int32_t expected;
  };
  // A value outside its range ends at the nearer bound: a radius of 0 becomes 1 and 9 becomes 4.
  // The last row is within its range and must come through unchanged.
  const Case cases[] = {
      {CFSTR("SharpeningPrefRadius"), 0, [&] { return source.mSharpenRadius; }, 1},
      {CFSTR("SharpeningPrefRadius"), 9, [&] { return source.mSharpenRadius; }, 4},
      {CFSTR("ThresholdPref"), 5, [&] { return source.mThreshold; }, 10},
      {CFSTR("Algorithm"), 7, [&] { return source.mFourthValue; }, 3},
      {CFSTR("GrainStrengthPref"), -5, [&] { return source.mGrainStrength; }, 0},
      {CFSTR("BiasYPref"), 0, [&] { return source.mBiasY; }, 1},
      {CFSTR("SharpeningPrefAmount"), 250, [&] { return source.mSharpenAmount; }, 200},
      {CFSTR("SharpeningPrefMethod"), 2, [&] { return source.mSharpenMethod; }, 2},
  };
  for (const Case& c : cases) {
    // A new dictionary for each case keeps the preset to one key; the model itself is shared, so
    // earlier cases leave their values in it.
    Dict preset;
    preset.integer(c.key, c.value);
    ASSERT_EQ(0, model.LoadPreset(preset.get()));
    EXPECT_EQ(c.expected, c.read()) << c.value;
  }
}

TEST_F(ScaleDialogModelTest, SizeGroupOnlyWithBothSizes) {
  // No sizes: no size, crop or resolution change, yet the other settings apply.
  Dict noSize;
  // Resolution and magnifications are given but WidthPref and HeightPref are not, so all three
  // must be ignored: the resolution stays 300 and the magnification 1.
  noSize.real(CFSTR("ResolutionPref"), 150).real(CFSTR("WidthMagPref"), 2).real(CFSTR("HeightMagPref"), 2);
  noSize.boolean(CFSTR("GrainEnabledPref"), true).integer(CFSTR("GrainStrengthPref"), 70);
  noSize.boolean(CFSTR("GalleryWrapEnabled"), true).real(CFSTR("GalleryWrapThickness"), 120.0);
  noSize.integer(CFSTR("GalleryWrapMethod"), 3).real(CFSTR("GalleryWrapOverlayColorA"), 0.5);
  ASSERT_EQ(0, model.LoadPreset(noSize.get()));
  EXPECT_EQ(300.0, model.Resolution(RU_PIXELS_PER_INCH));
  EXPECT_EQ(1.0f, model.MagH());
  EXPECT_TRUE(source.mGrainOn);
  EXPECT_EQ(70, source.mGrainStrength);
  EXPECT_TRUE(source.galleryWrapOn());
  EXPECT_EQ(120, source.galleryWrapSize());
  EXPECT_EQ(3, source.galleryWrapMethod());
  // Overlay components are indexed with the alpha key at 3; the batch test below finds the red one
  // at 0.
  EXPECT_EQ(0.5f, source.overlay(3));

  // Sizes, no resolution: 72 pixels per inch; magnifications and crop from the preset.
  Dict sized;
  // Width and height open the size group. The resolution of 0 cannot be used and is replaced by
  // 72.
  sized.real(CFSTR("WidthPref"), 2000).real(CFSTR("HeightPref"), 1200).real(CFSTR("ResolutionPref"), 0);
  sized.real(CFSTR("WidthMagPref"), 2).real(CFSTR("HeightMagPref"), 2).integer(CFSTR("UnitsPref"), 4);
  sized.real(CFSTR("LeftUnscaledPref"), 100).real(CFSTR("TopUnscaledPref"), 50);
  sized.real(CFSTR("WidthUnscaledPref"), 400).real(CFSTR("HeightUnscaledPref"), 300).real(CFSTR("CropAnglePref"), 12.5);
  sized.boolean(CFSTR("LockCropPref"), true);
  ASSERT_EQ(0, model.LoadPreset(sized.get()));
  EXPECT_EQ(72.0, model.Resolution(RU_PIXELS_PER_INCH));
  EXPECT_EQ(2.0f, model.MagH());
  EXPECT_EQ(2.0f, model.MagV());
  EXPECT_EQ(DU_CM, model.mDocUnits);
  EXPECT_TRUE(model.mLockCrop);
  EXPECT_EQ(12.5, model.mCropAngle);
  EXPECT_TRUE(model.HasCrop());
  // The size comes from the crop and the magnification, not from WidthPref and HeightPref: 400 × 2
  // = 800 columns and 300 × 2 = 600 rows.
  EXPECT_EQ(800, model.NumCols());
  EXPECT_EQ(600, model.NumRows());

  // Sizes without magnifications would shrink the image to nothing: size and crop stay.
  Dict noMagnification;
  noMagnification.real(CFSTR("WidthPref"), 2000).real(CFSTR("HeightPref"), 1200);
  ASSERT_EQ(0, model.LoadPreset(noMagnification.get()));
  // The 2 is left from the preset loaded before, so this also shows that a load without
  // magnifications does not go back to 1.
  EXPECT_EQ(2.0f, model.MagH());
}

TEST_F(ScaleDialogModelTest, BatchDataLeavesSwitchedOffValues) {
  // These differ from the numbers put in the batch data, so an unwanted overwrite would show.
  source.mGrainStrength = 33;
  source.mSharpenRadius = 3;
  source.mSharpenAmount = 44;
  // The empty braces clear the fields not set below, which leaves the grain and sharpen switches
  // off for the first load.
  VTBatchData data{};
  data.valid = true;
  data.sizeMode = 3;
  data.width = 2000;
  data.height = 1200;
  data.constrainProportions = true;
  data.grainStrength = 90;
  data.sharpenRadius = 1;
  data.sharpenAmount = 199;
  // Bias and threshold have no switch in this data: they are applied on each valid load and
  // brought into range, 0 to 1 and 500 to 100.
  data.biasY = 0;
  data.threshold = 500;
  data.wrapEnabled = true;
  data.wrapThickness = 50;
  data.wrapMethod = 2;
  data.wrapOnNewLayer = true;
  data.overlayR = 0.25f;
  ASSERT_EQ(0, model.Load(data));
  EXPECT_EQ(2000, model.NumCols());
  EXPECT_EQ(33, source.mGrainStrength);
  EXPECT_EQ(3, source.mSharpenRadius);
  EXPECT_EQ(44, source.mSharpenAmount);
  EXPECT_EQ(1, source.mBiasY);
  EXPECT_EQ(100, source.mThreshold);
  EXPECT_TRUE(source.galleryWrapOn());
  EXPECT_EQ(50, source.galleryWrapSize());
  EXPECT_EQ(2, source.galleryWrapMethod());
  EXPECT_TRUE(model.GalleryWrapOnNewLayer());
  EXPECT_EQ(0.25f, source.overlay(0));

  // The same record with its switches on now delivers the values that were held back, still within
  // range: the radius of 7 becomes 4.
  data.grainEnabled = true;
  data.sharpenEnabled = true;
  data.sharpenRadius = 7;
  ASSERT_EQ(0, model.Load(data));
  EXPECT_EQ(90, source.mGrainStrength);
  EXPECT_EQ(4, source.mSharpenRadius);
  EXPECT_EQ(199, source.mSharpenAmount);

  // Data marked as not valid is no error: the load returns 0 and changes nothing, so the grain
  // strength stays 90 rather than 1.
  data.valid = false;
  data.grainStrength = 1;
  ASSERT_EQ(0, model.Load(data));
  EXPECT_EQ(90, source.mGrainStrength);
}

TEST_F(ScaleDialogModelTest, XMLPresetsRoundTrip) {
  source.mGrainOn = true;
  source.mGrainStrength = 61;
  source.mSharpenShadow = 17;
  source.mSmoothness = 80;
  ASSERT_EQ(0, model.GalleryWrapThickness(90, TU_PIXELS));
  ASSERT_EQ(0, model.WidthD(2000, DU_PIXELS));
  char* bytes = nullptr;
  size_t length = 0;
  // The model allocates the buffer and hands it over through the reference arguments; the caller
  // frees it with delete[].
  ASSERT_EQ(0, model.StoreToXMLPreset(bytes, length, "Ann", nullptr));
  // Built from the length, so the text does not depend on a terminating zero.
  const std::string text(bytes, length);
  // The key's spelling is part of the preset format. Correcting it would stop existing presets
  // from matching.
  EXPECT_NE(std::string::npos, text.find("<key>SharpeningPrefShadowThresholx</key>"));
  EXPECT_NE(std::string::npos, text.find("<string>Ann</string>"));
  // The description was passed as null, so its key must be left out altogether.
  EXPECT_EQ(std::string::npos, text.find("description"));

  // A second source and model make sure the values checked below can only have come from the
  // stored bytes.
  VTPSFilterRecordDataSource other;
  ScaleDialogModel loaded;
  ASSERT_EQ(0, loaded.Init(&other, 1000, 600, 300.0, 3, 30000));
  ASSERT_EQ(0, loaded.LoadFromXMLPreset(bytes, length));
  delete[] bytes;
  EXPECT_TRUE(other.mGrainOn);
  EXPECT_EQ(61, other.mGrainStrength);
  EXPECT_EQ(17, other.mSharpenShadow);
  EXPECT_EQ(80, other.mSmoothness);
  EXPECT_EQ(90, other.galleryWrapSize());

  std::string array = "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>";
  char* arrayBytes = array.data();
  size_t arrayLength = array.size();
  // A readable property list whose root is not a dictionary gives a different error from text that
  // cannot be parsed at all, which gives 1002.
  EXPECT_EQ(kVTErrBadParam, loaded.LoadFromXMLPreset(arrayBytes, arrayLength));
  std::string garbage = "nothing";
  char* garbageBytes = garbage.data();
  size_t garbageLength = garbage.size();
  EXPECT_EQ(1002, loaded.LoadFromXMLPreset(garbageBytes, garbageLength));
}

TEST_F(ScaleDialogModelTest, PresetFilesInTheirFolder) {
  std::string folder;
  ScaleDialogModel::GetPresetFolderPath(folder);
  ASSERT_FALSE(folder.empty());
  // FileExists returns a set of flags: 0 means nothing is there, and one bit marks a folder.
  EXPECT_NE(0, MavrelFileUtils::FileExists(folder) & kMavrelFileIsFolder);
  MavrelFileUtils::CreateFolder(MavrelFileUtils::AppendPathComponent(folder, "Mine"));
  // The test's home outlives a run: start without the files this test makes.
  for (const char* made : {"/Mine/Big.vtp", "/Copy.vtp"}) MavrelFileUtils::RemoveFile(folder + made);

  // The category's name selects the subfolder, and SavePreset records the preset in its "children"
  // array.
  Dict category;
  category.string(CFSTR("name"), "Mine");
  source.mBiasY = 5;
  ASSERT_EQ(0, model.SavePreset(category.get(), "Big", nullptr, nullptr, nullptr));
  ASSERT_EQ(0, model.SavePreset(category.get(), "Big", nullptr, nullptr, nullptr));
  // A Get function passes no ownership, so the array must not be released here.
  CFArrayRef children = static_cast<CFArrayRef>(CFDictionaryGetValue(category.get(), CFSTR("children")));
  ASSERT_NE(nullptr, children);
  EXPECT_EQ(1, CFArrayGetCount(children)) << "a rewritten preset is named once";
  EXPECT_NE(0, MavrelFileUtils::FileExists(folder + "/Mine/Big.vtp"));

  // Moves the setting away from the saved 5, so that the load has something to restore.
  source.mBiasY = 2;
  ASSERT_EQ(0, model.LoadPreset(category.get(), "Big"));
  EXPECT_EQ(5, source.mBiasY);

  // A disk that fills while the preset is rewritten keeps the preset the user had.
  const std::string kept = zrtest::FileBytes(folder + "/Mine/Big.vtp");
  {
    // Half the preset's size lets the write begin but not finish. The limit ends with this block,
    // before the file is compared.
    zrtest::ScopedFileSizeLimit limit(kept.size() / 2);
    ASSERT_TRUE(limit.Active());
    EXPECT_EQ(kVTErrCreateFile, model.SavePreset(category.get(), "Big", nullptr, nullptr, nullptr));
  }
  EXPECT_TRUE(zrtest::FileBytes(folder + "/Mine/Big.vtp") == kept) << "the preset was lost or changed";

  // A missing file changes nothing.
  source.mBiasY = 2;
  EXPECT_EQ(0, model.LoadPreset(category.get(), "Missing"));
  EXPECT_EQ(0, model.LoadPreset(folder + "/none.vtp"));
  EXPECT_EQ(2, source.mBiasY);
  // A caller that must know says so: the file's own failure comes back.
  EXPECT_EQ(kVTErrOpenFile, model.LoadPresetFile(folder + "/none.vtp"));
  const std::string damaged = folder + "/Damaged.vtp";
  // The 13 bytes are an unfinished property list. LoadPresetFile reports it as 1002, while
  // LoadPreset returns 0 for the same file.
  ASSERT_TRUE(MavrelFileUtils::SaveToFile(damaged, "<plist><dict>", 13));
  EXPECT_EQ(1002, model.LoadPresetFile(damaged));
  EXPECT_EQ(0, model.LoadPreset(damaged));
  MavrelFileUtils::RemoveFile(damaged);
  EXPECT_EQ(0, model.LoadPresetFile(folder + "/Mine/Big.vtp"));
  EXPECT_EQ(5, source.mBiasY);

  // Names that would leave their folder are refused, and nothing is written.
  Dict outside;
  outside.string(CFSTR("name"), "..");
  // A null category means the preset folder itself. The empty name and a bare \"..\" are refused
  // as well as names with a slash.
  for (const char* name : {"../escape", "a/b", "", ".."}) {
    EXPECT_EQ(1005, model.SavePreset(nullptr, name, nullptr, nullptr, nullptr)) << name;
  }
  // The category's name becomes part of the path too, so it is checked on saving and on loading
  // even when the preset's own name is good.
  EXPECT_EQ(1005, model.SavePreset(outside.get(), "fine", nullptr, nullptr, nullptr));
  EXPECT_EQ(1005, model.LoadPreset(outside.get(), "fine"));
  // This is where the first refused name would have ended up.
  EXPECT_EQ(0, MavrelFileUtils::FileExists(folder + "/../escape.vtp"));

  // A copy of another file, and a source that cannot be read.
  ASSERT_EQ(0, model.SavePreset(nullptr, "Copy", nullptr, nullptr, (folder + "/Mine/Big.vtp").c_str()));
  EXPECT_NE(0, MavrelFileUtils::FileExists(folder + "/Copy.vtp"));
  EXPECT_EQ(kVTErrOpenFile, model.SavePreset(nullptr, "Copy2", nullptr, nullptr, "/nonexistent/source.vtp"));
}

TEST_F(ScaleDialogModelTest, AMagnificationBeyondAPixelCoordinateIsRefused) {
  // 1000 pixels at 2,200,000 times is past 2^31: the size stays and nothing of the size
  // group is applied; just below that it is taken as it stands.
  Dict huge;
  huge.real(CFSTR("WidthPref"), 10).real(CFSTR("HeightPref"), 10).real(CFSTR("ResolutionPref"), 150);
  huge.real(CFSTR("WidthMagPref"), 2.2e6).real(CFSTR("HeightMagPref"), 1.0).integer(CFSTR("BiasYPref"), 6);
  EXPECT_EQ(VTModel::kSizeOutOfRange, model.LoadPreset(huge.get()));
  // Width and height are present here, so it is the magnification alone that turns the size group
  // away; the preset's resolution of 150 is dropped with it.
  EXPECT_FLOAT_EQ(1.0f, model.MagH());
  EXPECT_DOUBLE_EQ(300.0, model.Resolution(RU_PIXELS_PER_INCH));
  Dict large;
  large.real(CFSTR("WidthPref"), 10).real(CFSTR("HeightPref"), 10).real(CFSTR("WidthMagPref"), 2.0e6);
  large.real(CFSTR("HeightMagPref"), 1.0);
  EXPECT_EQ(0, model.LoadPreset(large.get()));
  // 1000 × 2,000,000 is 2,000,000,000, still below 2,147,483,647.
  EXPECT_FLOAT_EQ(2.0e6f, model.MagH());
}

TEST_F(ScaleDialogModelTest, ResetAllReturnsToTheStart) {
  ASSERT_EQ(0, model.WidthD(2000, DU_PIXELS));
  source.mGrainOn = true;
  source.mBiasY = 6;
  // Changes the on/off state only; the thickness expected at the end is the 600 pixel default, 2
  // inches.
  model.EnableGalleryWrap(true);
  model.resetAll();
  EXPECT_EQ(1000, model.NumCols());
  EXPECT_FALSE(source.mGrainOn);
  EXPECT_EQ(3, source.mBiasY);
  EXPECT_FALSE(source.galleryWrapOn());
  EXPECT_DOUBLE_EQ(2.0, model.GalleryWrapThickness(TU_INCHES));
}

}  // namespace
