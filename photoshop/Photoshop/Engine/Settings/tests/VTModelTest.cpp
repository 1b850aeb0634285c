// The document size model: reading and setting sizes in every unit with and without a
// crop, the limits, resolution changes, conversion, document size presets and batch data.
#include <PSEngine/VTErrors.h>
#include <ResizeSettings/VTModel.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

CFNumberRef Float(float value) { return CFNumberCreate(nullptr, kCFNumberFloatType, &value); }

// A document size preset {width, height, units {name}} (+1).
CFDictionaryRef SizePreset(float width, float height, const char* unit, bool exchange = false) {
  CFMutableDictionaryRef preset =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  CFNumberRef w = Float(width), h = Float(height);
  CFDictionarySetValue(preset, CFSTR("width"), w);
  CFDictionarySetValue(preset, CFSTR("height"), h);
  CFRelease(w);
  CFRelease(h);
  if (unit) {
    CFMutableDictionaryRef units =
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    CFStringRef name = CFStringCreateWithCString(nullptr, unit, kCFStringEncodingUTF8);
    CFDictionarySetValue(units, CFSTR("name"), name);
    CFDictionarySetValue(preset, CFSTR("units"), units);
    CFRelease(name);
    CFRelease(units);
  }
  if (exchange) CFDictionarySetValue(preset, CFSTR("exchangeWH"), kCFBooleanTrue);
  return preset;
}

class VTModelTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0, model.Init(4000, 3000, 300.0, 3, 30000)); }
  VTModel model;
};

TEST_F(VTModelTest, ReadsTheSizeInEveryUnit) {
  struct Case {
    DimUnits unit;
    double width, height;
  };
  const Case cases[] = {{DU_PIXELS, 4000, 3000},         {DU_PERCENT, 100, 100},
                        {DU_INCHES, 4000 / 300.0, 10},    {DU_MM, 4000 * 25.4 / 300, 254},
                        {DU_CM, 4000 * 2.54 / 300, 25.4}, {DU_POINTS, 960, 720},
                        {DU_PICAS, 80, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    EXPECT_NEAR(c.width, model.WidthD(c.unit), 1e-9);
    EXPECT_NEAR(c.height, model.HeightD(c.unit), 1e-9);
  }
  EXPECT_EQ(0, model.WidthD(static_cast<DimUnits>(9)));
  EXPECT_EQ(36000000.0, model.ImageSize());
}

TEST_F(VTModelTest, SettingASizeScalesByTheFactorOfItsUnit) {
  struct Case {
    const char* name;
    bool constrain;
    bool width;
    double value;
    DimUnits unit;
    float hmag, vmag;
  };
  const Case cases[] = {
      {"8000 px constrained", true, true, 8000, DU_PIXELS, 2.0f, 2.0f},
      {"50 % width only", false, true, 50, DU_PERCENT, 0.5f, 1.0f},
      {"5 in height constrained", true, false, 5, DU_INCHES, 0.5f, 0.5f},
      {"254 mm height", false, false, 508, DU_MM, 1.0f, 2.0f},
      {"points", true, true, 1920, DU_POINTS, 2.0f, 2.0f},
      {"picas", true, true, 40, DU_PICAS, 0.5f, 0.5f},
      {"cm", true, true, 4000 * 2.54 / 300 * 1.5, DU_CM, 1.5f, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VTModel m;
    m.Init(4000, 3000, 300.0, 3, 30000);
    m.ConstrainProportions(c.constrain);
    ASSERT_EQ(0, c.width ? m.WidthD(c.value, c.unit) : m.HeightD(c.value, c.unit));
    EXPECT_FLOAT_EQ(c.hmag, m.MagH());
    EXPECT_FLOAT_EQ(c.vmag, m.MagV());
    EXPECT_EQ(VTNearest(4000.0 * c.hmag), m.NumCols());
    EXPECT_EQ(VTNearest(3000.0 * c.vmag), m.NumRows());
    EXPECT_DOUBLE_EQ(3.0 * m.NumCols() * m.NumRows(), m.ImageSize());
    EXPECT_NEAR(c.hmag * 4000 / 300.0, m.WidthInches(), 1e-4);
  }
  // The factor is taken from the image as it was at Init, not from the size set last.
  VTModel m;
  m.Init(4000, 3000, 300.0, 3, 30000);
  ASSERT_EQ(0, m.WidthD(8000, DU_PIXELS));
  ASSERT_EQ(0, m.WidthD(6000, DU_PIXELS));
  EXPECT_FLOAT_EQ(1.5f, m.MagH());
  EXPECT_EQ(4500, m.HeightD(DU_PIXELS));
}

TEST_F(VTModelTest, SizesOutsideTheLimitsChangeNothing) {
  struct Case {
    const char* name;
    double value;
    DimUnits unit;
  };
  const Case cases[] = {{"30001 px", 30001, DU_PIXELS}, {"3 px", 3, DU_PIXELS},   {"0", 0, DU_PIXELS},
                        {"negative", -10, DU_INCHES},   {"endless", INFINITY, DU_PERCENT},
                        {"NaN", NAN, DU_PIXELS}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VTModel::kSizeOutOfRange, model.WidthD(c.value, c.unit));
    EXPECT_EQ(1.0f, model.MagH());
    EXPECT_EQ(4000, model.NumCols());
  }
  EXPECT_EQ(VTModel::kInvalidUnit, model.WidthD(100, static_cast<DimUnits>(7)));
  // A model never initialised has nothing to measure from.
  VTModel empty;
  EXPECT_EQ(VTModel::kSizeOutOfRange, empty.WidthD(100, DU_PIXELS));
}

TEST_F(VTModelTest, ResolutionKeepsThePrintedSize) {
  EXPECT_EQ(VTModel::kSizeOutOfRange, model.Resolution(4001, RU_PIXELS_PER_INCH));
  EXPECT_EQ(VTModel::kSizeOutOfRange, model.Resolution(0.5, RU_PIXELS_PER_INCH));
  EXPECT_EQ(300.0, model.Resolution(RU_PIXELS_PER_INCH));
  ASSERT_EQ(0, model.Resolution(100, RU_PIXELS_PER_CM));
  EXPECT_DOUBLE_EQ(254.0, model.Resolution(RU_PIXELS_PER_INCH));
  EXPECT_DOUBLE_EQ(100.0, model.Resolution(RU_PIXELS_PER_CM));
  EXPECT_FLOAT_EQ(float(254.0 / 300.0), model.MagH());
  EXPECT_FLOAT_EQ(float(254.0 / 300.0), model.MagV());
  EXPECT_NEAR(4000 / 300.0, model.WidthD(DU_INCHES), 1e-3);
  // More pixels than the largest side allows.
  EXPECT_EQ(VTModel::kSizeOutOfRange, model.Resolution(3000, RU_PIXELS_PER_INCH));
  EXPECT_THROW(model.Resolution(100, static_cast<ResUnits>(2)), VTException);
  EXPECT_THROW(model.Resolution(static_cast<ResUnits>(2)), VTException);
}

TEST_F(VTModelTest, ConvertsLengthsAtTheResolution) {
  struct Case {
    float value;
    DimUnits from, to;
    float expected;
  };
  const Case cases[] = {{1, DU_INCHES, DU_POINTS, 72},  {1, DU_INCHES, DU_PICAS, 6},   {300, DU_PIXELS, DU_INCHES, 1},
                        {25.4f, DU_MM, DU_PIXELS, 300}, {2.54f, DU_CM, DU_MM, 25.4f},  {50, DU_PERCENT, DU_PIXELS, -1},
                        {50, DU_PIXELS, DU_PERCENT, -1}, {7, DU_PERCENT, DU_PERCENT, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    EXPECT_NEAR(c.expected, model.Convert(c.value, c.from, c.to), 1e-4);
  }
  VTModel other;
  other.Init(10, 10, 72, 1, 30000);
  EXPECT_NEAR(72.0f, other.Convert(1, DU_INCHES, DU_POINTS), 1e-4);
}

TEST_F(VTModelTest, CropsAreClippedToTheImage) {
  // A scene at half the magnification of the whole image: there the image is 8000 x 6000.
  model.cropScene(VTScene{0.5f, 0.5f, 7000, -100, 2000, 1000});
  EXPECT_TRUE(model.HasCrop());
  EXPECT_EQ(7000, model.CropScene().left);
  EXPECT_EQ(0, model.CropScene().top);
  EXPECT_EQ(1000, model.CropScene().width);
  EXPECT_EQ(900, model.CropScene().height);
  EXPECT_EQ(500, model.NumCols());
  EXPECT_EQ(450, model.NumRows());
  EXPECT_NEAR(1000.0 / 900.0, model.AspectRatio(), 1e-9);
  // Sizes with a crop are of the crop; percent stays with the whole image.
  EXPECT_EQ(500, model.WidthD(DU_PIXELS));
  EXPECT_EQ(100, model.WidthD(DU_PERCENT));
  ASSERT_EQ(0, model.WidthD(1000, DU_PIXELS));
  EXPECT_FLOAT_EQ(1.0f, model.CropScene().hmag);
  EXPECT_FLOAT_EQ(2.0f, model.MagH());
  EXPECT_EQ(1000, model.NumCols());
  EXPECT_EQ(900, model.NumRows());

  model.cropScene(VTScene{0.0f, 1.0f, 100, 100, 200, 200});
  EXPECT_FALSE(model.HasCrop()) << "a scene without a magnification crops nothing";
  model.cropScene(VTScene{1.0f, 1.0f, 9000, 0, 100, 100});
  EXPECT_FALSE(model.HasCrop()) << "a crop beside the image is no crop";
  model.cropScene(VTScene{1.0f, 1.0f, 100, 100, 200, 200});
  EXPECT_TRUE(model.HasCrop());
  model.RevertState();
  EXPECT_FALSE(model.HasCrop());
  EXPECT_EQ(4000, model.NumCols());
}

TEST(VTSceneTest, EmptinessFollowsTheWholeDestination) {
  EXPECT_TRUE((VTScene{1.0f, 1.0f, 0, 0, 0.4f, 10}.isEmpty()));
  EXPECT_FALSE((VTScene{1.0f, 1.0f, 0, 0, 0.6f, 10}.isEmpty()));
  EXPECT_TRUE((VTScene{1.0f, 1.0f, 0, 0, 10, 0}.isEmpty()));
  const VRect r = (VTScene{0.5f, 0.5f, 3, 0, 5, 2}).getVRect();
  EXPECT_EQ(2, r.left);
  EXPECT_EQ(4, r.right);
}

TEST(VTModelStaticTest, AutoRotateFrame) {
  struct Case {
    Rect preset, image;
    bool rotatedBefore;
    int32_t result;
    bool rotatedAfter;
  };
  const Rect portrait{0, 0, 6, 4}, landscape{0, 0, 2000, 3000}, square{0, 0, 100, 105};
  const Case cases[] = {
      {portrait, landscape, false, 90, true},  {portrait, portrait, false, 0, false},
      {portrait, landscape, true, 0, true},    {portrait, portrait, true, -90, false},
      {portrait, square, false, 0, false},     {square, landscape, true, -90, false},
  };
  for (const Case& c : cases) {
    bool rotated = c.rotatedBefore;
    EXPECT_EQ(c.result, VTModel::AutoRotateFrame(c.preset, rotated, c.image));
    EXPECT_EQ(c.rotatedAfter, rotated);
  }
}

TEST(VTModelPresetTest, DocumentSizePresetCoversAndCentres) {
  VTModel model;
  model.Init(3000, 2000, 300.0, 3, 30000);
  CFDictionaryRef preset = SizePreset(4, 6, "inches");
  ASSERT_EQ(0, model.DocumentSizePreset(preset, true));
  // Turned to 6 x 4 inches: 1800 x 1200 pixels, scaled by the larger factor (0.6).
  EXPECT_FLOAT_EQ(0.6f, model.MagH());
  EXPECT_FLOAT_EQ(0.6f, model.MagV());
  EXPECT_NEAR(3000.0, model.CropScene().width, 0.01);
  EXPECT_NEAR(2000.0, model.CropScene().height, 0.01);
  ASSERT_NE(nullptr, model.HeldDocumentSizePreset());
  EXPECT_EQ(kCFBooleanTrue, CFDictionaryGetValue(model.HeldDocumentSizePreset(), CFSTR("exchangeWH")));
  EXPECT_EQ(nullptr, CFDictionaryGetValue(preset, CFSTR("exchangeWH"))) << "the caller's preset is not changed";
  CFRelease(preset);

  // A 5 x 7 inch frame on a 3000 x 2000 image: crop 2.5 : 3.5 scaled to cover.
  CFDictionaryRef landscape = SizePreset(7, 5, "inches");
  ASSERT_EQ(0, model.DocumentSizePreset(landscape, false));
  EXPECT_FLOAT_EQ(0.75f, model.MagH());
  EXPECT_NEAR(2100 / 0.75, model.CropScene().width, 0.01);
  EXPECT_NEAR((3000 - 2100 / 0.75) / 2, model.CropScene().left, 0.01);
  EXPECT_NEAR(0, model.CropScene().top, 0.01);
  CFRelease(landscape);

  // A square image never turns.
  VTModel square;
  square.Init(2000, 2000, 300.0, 3, 30000);
  CFDictionaryRef tall = SizePreset(4, 6, "inches");
  ASSERT_EQ(0, square.DocumentSizePreset(tall, true));
  EXPECT_EQ(nullptr, CFDictionaryGetValue(square.HeldDocumentSizePreset(), CFSTR("exchangeWH")));
  CFRelease(tall);
}

TEST(VTModelPresetTest, MalformedPresetsAndPercent) {
  VTModel model;
  model.Init(3000, 2000, 300.0, 3, 30000);
  CFDictionaryRef percent = SizePreset(50, 50, "percent");
  ASSERT_EQ(0, model.DocumentSizePreset(percent, false));
  EXPECT_FALSE(model.HasCrop()) << "a percent preset yields an empty crop";
  CFRelease(percent);
  const int32_t parm = static_cast<int32_t>(PSFourCC("PARM"));
  for (const char* unit : {static_cast<const char*>(nullptr), "furlongs", "Inches"}) {
    CFDictionaryRef bad = SizePreset(4, 6, unit);
    EXPECT_EQ(parm, model.DocumentSizePreset(bad, false));
    EXPECT_EQ(nullptr, model.HeldDocumentSizePreset());
    CFRelease(bad);
  }
  EXPECT_EQ(0, model.DocumentSizePreset(nullptr, false));
}

TEST(VTModelBatchTest, LoadAppliesTheSizeMode) {
  struct Case {
    const char* name;
    VTBatchData data;
    int32_t cols, rows;
    double resolution;
  };
  VTBatchData byMag{};
  byMag.valid = true;
  byMag.sizeMode = 2;
  byMag.hmag = 1.5f;
  byMag.vmag = 0.5f;
  VTBatchData byPixels{};
  byPixels.valid = true;
  byPixels.sizeMode = 3;
  byPixels.constrainProportions = false;
  byPixels.width = 1000;
  byPixels.height = 1000;
  VTBatchData byResolution{};
  byResolution.valid = true;
  byResolution.sizeMode = 4;
  byResolution.resolution = 600;
  VTBatchData invalid = byMag;
  invalid.valid = false;
  VTBatchData otherMode = byMag;
  otherMode.sizeMode = 1;
  const Case cases[] = {
      {"by magnification", byMag, 6000, 1500, 300},
      {"by pixels", byPixels, 1000, 1000, 300},
      {"by resolution", byResolution, 8000, 6000, 600},
      {"not valid", invalid, 4000, 3000, 300},
      {"other mode", otherMode, 4000, 3000, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VTModel model;
    model.Init(4000, 3000, 300.0, 3, 30000);
    model.ConstrainProportions(false);
    VTBatchData data = c.data;
    EXPECT_EQ(0, model.Load(data));
    EXPECT_EQ(c.cols, model.NumCols());
    EXPECT_EQ(c.rows, model.NumRows());
    EXPECT_EQ(c.resolution, model.Resolution(RU_PIXELS_PER_INCH));
  }
}

TEST(VTModelNamesTest, EnumerationNames) {
  char buffer[32] = "unchanged";
  DimUnitsToString(4, buffer);
  EXPECT_STREQ("DU_CM", buffer);
  ScalingPresetsToString(13, buffer);
  EXPECT_STREQ("DU_CM", buffer) << "13 has no name";
  ScalingPresetsToString(14, buffer);
  EXPECT_STREQ("SP_CUSTOM", buffer);
  BatchReadPriorityToString(0, buffer);
  EXPECT_STREQ("SP_CUSTOM", buffer);
  BatchReadPriorityToString(4, buffer);
  EXPECT_STREQ("BRP_RESOLUTION", buffer);
  ResUnitsToString(1, buffer);
  EXPECT_STREQ("RU_PIXELS_PER_CM", buffer);
}

TEST(DocumentSizePresetsTest, LoadsPropertyListFiles) {
  const char* dir = getenv("TMPDIR");
  const std::string folder = dir ? dir : "/tmp";
  struct Case {
    const char* name;
    const char* text;
    bool loads;
  };
  const Case cases[] = {
      {"sizes.plist",
       "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><dict><key>width</key><real>4</real></dict></array></plist>",
       true},
      {"garbage.plist", "not a property list", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder + "/" + c.name;
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    fputs(c.text, file);
    fclose(file);
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                                                           CFIndex(path.size()), false);
    MavrelSoftware::DocumentSizePresets presets;
    CFPropertyListRef list = presets.loadPresets(url);
    EXPECT_EQ(c.loads, list != nullptr);
    if (list) {
      EXPECT_EQ(CFArrayGetTypeID(), CFGetTypeID(list));
      CFRelease(list);
    }
    CFRelease(url);
  }
  const std::string missing = folder + "/no-such.plist";
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(missing.c_str()),
                                                         CFIndex(missing.size()), false);
  EXPECT_EQ(nullptr, MavrelSoftware::DocumentSizePresets().loadPresets(url));
  EXPECT_EQ(nullptr, MavrelSoftware::DocumentSizePresets().loadPresets(nullptr));
  CFRelease(url);
}

}  // namespace
