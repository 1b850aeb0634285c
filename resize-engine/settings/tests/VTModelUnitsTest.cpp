// The document size model under the resize module's rules: lengths in every unit, snapping to
// whole magnifications and resolutions, the limits, the stored unit numbering, large images,
// and invalid input answered instead of raised.
#include "SettingsTestSupport.h"

#include <ResizeEngine/VTException.h>

#include <cmath>

namespace {

class UnitsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0, model.Init(3000, 2000, 300.0, 3, 300000)); }
  VTModel model{VTSettingsRules::ResizeModule()};
};

TEST_F(UnitsTest, InchesSetTheMagnificationAndReadBackInEveryUnit) {
  ASSERT_EQ(0, model.WidthD(10, DU_INCHES));
  EXPECT_EQ(1.0f, model.MagH());
  EXPECT_EQ(1.0f, model.MagV());
  EXPECT_NEAR(6.6667, model.HeightD(DU_INCHES), 5e-5);
  // Centimetres and millimetres use the single-precision factors, widened.
  EXPECT_DOUBLE_EQ(2000 * 2.5399999618530273 / 300, model.HeightD(DU_CM));
  EXPECT_DOUBLE_EQ(2000 * 25.399999618530273 / 300, model.HeightD(DU_MM));
  EXPECT_DOUBLE_EQ(100.0, model.HeightD(DU_PERCENT));
  EXPECT_DOUBLE_EQ(3.0 * 3000 * 2000, model.ImageSize());
}

TEST_F(UnitsTest, MagnificationsWithinAThousandthSnapToWhole) {
  struct Case {
    double magnification;
    float expected;
  };
  const Case cases[] = {{2.0004, 2.0f}, {2.0009, 2.0f}, {1.9995, 2.0f}, {2.002, 2.002f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.magnification);
    VTModel m(VTSettingsRules::ResizeModule());
    m.Init(3000, 2000, 300.0, 3, 300000);
    ASSERT_EQ(0, m.WidthD(3000 * c.magnification, DU_PIXELS));
    EXPECT_FLOAT_EQ(c.expected, m.MagH());
    // The engine plug-ins keep the magnification as given.
    VTModel engine(VTSettingsRules::EnginePlugin());
    engine.Init(3000, 2000, 300.0, 3, 300000);
    ASSERT_EQ(0, engine.WidthD(3000 * c.magnification, DU_PIXELS));
    EXPECT_FLOAT_EQ(static_cast<float>(c.magnification), engine.MagH());
  }
}

TEST_F(UnitsTest, SizesAndResolutionsOutsideTheLimitsChangeNothing) {
  // A maximum that is no whole multiple of the source, so that one pixel more does not
  // snap back onto it.
  VTModel limited(VTSettingsRules::ResizeModule());
  limited.Init(3000, 2000, 300.0, 3, 5000);
  struct Case {
    const char* name;
    bool width;
    double value;
    DimUnits unit;
  };
  const Case cases[] = {{"3 px wide", true, 3, DU_PIXELS},
                        {"one pixel past the maximum", true, 5001, DU_PIXELS},
                        {"3 px high", false, 3, DU_PIXELS},
                        {"NaN", true, NAN, DU_INCHES},
                        {"a unit the model does not know", true, 10, static_cast<DimUnits>(9)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VTModel::kSizeOutOfRange, c.width ? limited.WidthD(c.value, c.unit) : limited.HeightD(c.value, c.unit));
    EXPECT_EQ(1.0f, limited.MagH());
    EXPECT_EQ(1.0f, limited.MagV());
    EXPECT_EQ(3000, limited.NumCols());
    EXPECT_DOUBLE_EQ(18000000.0, limited.ImageSize());
  }
  EXPECT_EQ(0, limited.WidthD(5000, DU_PIXELS));

  EXPECT_EQ(VTModel::kSizeOutOfRange, model.Resolution(4000.5, RU_PIXELS_PER_INCH));
  EXPECT_EQ(300.0, model.Resolution(RU_PIXELS_PER_INCH));
  // 0.9999 snaps to 1, and the 10 × 6.67 pixel result is still inside the limits.
  ASSERT_EQ(0, model.Resolution(0.9999, RU_PIXELS_PER_INCH));
  EXPECT_EQ(1.0, model.Resolution(RU_PIXELS_PER_INCH));
  EXPECT_EQ(10, model.NumCols());
}

TEST_F(UnitsTest, InvalidUnitsAreAnsweredNotRaised) {
  EXPECT_NO_THROW(EXPECT_EQ(VTModel::kInvalidUnit, model.Resolution(100, static_cast<ResUnits>(2))));
  EXPECT_NO_THROW(EXPECT_EQ(0, model.Resolution(static_cast<ResUnits>(2))));
  EXPECT_EQ(0, model.WidthD(static_cast<DimUnits>(9)));
  // The engine plug-ins raise the same codes as exceptions.
  VTModel engine(VTSettingsRules::EnginePlugin());
  engine.Init(3000, 2000, 300.0, 3, 300000);
  EXPECT_THROW(engine.Resolution(100, static_cast<ResUnits>(2)), VTException);
}

TEST_F(UnitsTest, ConvertTakesPercentOfTheReference) {
  EXPECT_EQ(0.0f, VTModel::Convert(50, DU_PERCENT, DU_PIXELS, 300, 0));
  EXPECT_EQ(500.0f, VTModel::Convert(500, DU_PIXELS, DU_PERCENT, 300, 0));
  EXPECT_FLOAT_EQ(1500.0f, VTModel::Convert(50, DU_PERCENT, DU_PIXELS, 300, 3000));
  EXPECT_NEAR(300.0f, model.Convert(2.54f, DU_CM, DU_PIXELS, 0), 1e-3);
  EXPECT_EQ(-1.0f, VTModel::Convert(1, static_cast<DimUnits>(12), DU_PIXELS, 300, 0));
}

TEST(DocUnitsTest, TheStoredNumberIsReadByItsVersion) {
  MemoryStore store;
  StoreInstalled installed(&store);
  struct Case {
    int stored;
    double version;
    DimUnits expected;
    int inPreferences;
  };
  const Case cases[] = {
      {3, 8.0, DU_CM, 2},      {3, 9.0, DU_MM, 3},       {4, 8.0, DU_MM, 3},     {4, 9.0, DU_PERCENT, 4},
      {1, 8.0, DU_PERCENT, 4}, {1, 9.0, DU_INCHES, 1},   {6, 8.0, DU_PIXELS, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " at version " + std::to_string(c.version));
    VTModel model(VTSettingsRules::ResizeModule());
    model.DocUnits(c.stored, c.version);
    EXPECT_EQ(c.expected, model.m_docUnits);
    // The preference holds the unit in today's numbering, so the next start reads it right.
    EXPECT_EQ(c.inPreferences, store.values.value("ResizePreferences/UnitsPref").toInt());
  }
  // A number that names no unit today leaves the units.
  VTModel model(VTSettingsRules::ResizeModule());
  model.DocUnits(3, 9.0);
  model.DocUnits(17, 9.0);
  EXPECT_EQ(DU_MM, model.m_docUnits);
}

TEST(LargeImageTest, SidesPast32767AndProductsPast2To31) {
  VTModel model(VTSettingsRules::ResizeModule());
  ASSERT_EQ(0, model.Init(100000, 40000, 300.0, 4, 300000));
  // 16 billion bytes: the product of a 32-bit multiplication would have wrapped.
  EXPECT_DOUBLE_EQ(4.0 * 100000 * 40000, model.m_sourceSizeBytes);
  ASSERT_EQ(0, model.WidthD(200000, DU_PIXELS));
  EXPECT_EQ(200000, model.NumCols());
  EXPECT_DOUBLE_EQ(4.0 * 200000 * 80000, model.ImageSize());
  // Frames past 32,767 pixels keep their orientation.
  bool rotated = false;
  EXPECT_EQ(90, VTModel::AutoRotateFrame(VTRect{0, 0, 70000, 40000}, rotated, VTRect{0, 0, 40000, 100000}));
  rotated = false;
  EXPECT_EQ(0, VTModel::AutoRotateFrame(VTRect{0, 0, 40000, 70000}, rotated, VTRect{0, 0, 40000, 100000}));
  // A preset turns to an image whose sides are past 32,767 pixels (16-bit edges would wrap
  // to negative sizes and leave it unturned).
  VTModel wide(VTSettingsRules::ResizeModule());
  ASSERT_EQ(0, wide.Init(40000, 30000, 300.0, 3, 300000));
  Dict preset;
  SizePreset(preset, 8, 10, "inches");
  ASSERT_EQ(0, wide.DocumentSizePreset(preset.get(), true));
  EXPECT_EQ(kCFBooleanTrue, CFDictionaryGetValue(wide.HeldDocumentSizePreset(), CFSTR("exchangeWH")));
  EXPECT_EQ(3000, wide.NumCols());
  EXPECT_EQ(2400, wide.NumRows());
  // The scene's rectangle keeps edges past 2^31.
  const VTScene scene{30000.0f, 1.0f, 0, 0, 100000, 10};
  EXPECT_EQ(int64_t(3000000000), scene.getVRect().right);
  EXPECT_FALSE(scene.isEmpty());
}

TEST(LargestSizeTest, TheModuleTakesTheSizeTo400PercentTheEnginePluginsDoNot) {
  VTModel module(VTSettingsRules::ResizeModule()), engine(VTSettingsRules::EnginePlugin());
  for (VTModel* m : {&module, &engine}) {
    m->Init(1000, 500, 100.0, 3, 300000);
    m->ConstrainProportions(false);
    m->WidthD(50, DU_PERCENT);
  }
  EXPECT_EQ(0, module.SetLargestWidth(DU_INCHES));
  EXPECT_EQ(4000, module.NumCols());
  EXPECT_EQ(0, engine.SetLargestWidth(DU_INCHES));
  EXPECT_EQ(500, engine.NumCols());
  // The resolution at which the larger magnification (2.0 wide, 1.0 high at 100 ppi)
  // reaches 400 percent: 200 ppi, with the print size kept.
  ASSERT_EQ(0, module.WidthD(200, DU_PERCENT));
  ASSERT_EQ(0, module.HeightD(100, DU_PERCENT));
  EXPECT_EQ(0, module.SetLargestResolution(RU_PIXELS_PER_INCH));
  EXPECT_DOUBLE_EQ(200.0, module.Resolution(RU_PIXELS_PER_INCH));
  EXPECT_EQ(4000, module.NumCols());
  EXPECT_EQ(0, engine.SetLargestResolution(RU_PIXELS_PER_INCH));
  EXPECT_DOUBLE_EQ(100.0, engine.Resolution(RU_PIXELS_PER_INCH));
}

}  // namespace
