// Document size presets: the cover fit, the centred crop, the turn to the image's
// orientation, and the crop scenes.
#include "SettingsTestSupport.h"

namespace {

class PresetCropTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0, model.Init(3000, 2000, 300.0, 3, 300000)); }
  VTModel model{VTSettingsRules::ResizeModule()};
};

TEST_F(PresetCropTest, APortraitPresetTurnsToALandscapeImageAndCropsFromTheCentre) {
  Dict preset;
  SizePreset(preset, 8, 10, "inches");
  ASSERT_EQ(0, model.DocumentSizePreset(preset.get(), true));
  // Used as 10 × 8 inches: 3000 × 2400 pixels, the image scaled by the larger factor.
  EXPECT_FLOAT_EQ(1.2f, model.MagH());
  EXPECT_FLOAT_EQ(1.2f, model.MagV());
  EXPECT_EQ(3000, model.NumCols());
  EXPECT_EQ(2400, model.NumRows());
  EXPECT_FLOAT_EQ(250.0f, model.CropScene().left);
  EXPECT_NEAR(0.0, model.CropScene().top, 1e-3);
  EXPECT_FLOAT_EQ(2500.0f, model.CropScene().width);
  EXPECT_EQ(kCFBooleanTrue, CFDictionaryGetValue(model.HeldDocumentSizePreset(), CFSTR("exchangeWH")));
  EXPECT_EQ(nullptr, CFDictionaryGetValue(preset.get(), CFSTR("exchangeWH"))) << "the caller's preset is not changed";
  EXPECT_EQ("Print", model.m_sizePresetName.toStdString());

  // The held copy says how it was used even when the preset said otherwise, so that it
  // applies alike a second time without turning.
  Dict stated;
  SizePreset(stated, 8, 10, "inches");
  stated.boolean(CFSTR("exchangeWH"), false);
  ASSERT_EQ(0, model.DocumentSizePreset(stated.get(), true));
  CFDictionaryRef held = model.HeldDocumentSizePreset();
  EXPECT_EQ(kCFBooleanTrue, CFDictionaryGetValue(held, CFSTR("exchangeWH")));
  CFRetain(held);
  ASSERT_EQ(0, model.DocumentSizePreset(held, false));
  CFRelease(held);
  EXPECT_EQ(3000, model.NumCols());
  EXPECT_EQ(2400, model.NumRows());
}

TEST_F(PresetCropTest, ANearlySquareImageNeverTurnsAPreset) {
  VTModel square(VTSettingsRules::ResizeModule());
  square.Init(2100, 2000, 300.0, 3, 300000);  // ratio 1.05
  for (const auto& [width, height] : {std::pair{8.0f, 10.0f}, std::pair{10.0f, 8.0f}}) {
    Dict preset;
    SizePreset(preset, width, height, "inches");
    ASSERT_EQ(0, square.DocumentSizePreset(preset.get(), true));
    EXPECT_EQ(nullptr, CFDictionaryGetValue(square.HeldDocumentSizePreset(), CFSTR("exchangeWH")));
    EXPECT_EQ(VTNearest(width * 300), square.NumCols());
    EXPECT_EQ(VTNearest(height * 300), square.NumRows());
  }
}

TEST_F(PresetCropTest, PercentPresetsScaleWithoutACropAndMalformedOnesAreRefused) {
  Dict percent;
  SizePreset(percent, 50, 50, "percent");
  ASSERT_EQ(0, model.DocumentSizePreset(percent.get(), false));
  EXPECT_FLOAT_EQ(0.5f, model.MagH());
  EXPECT_FALSE(model.HasCrop()) << "a size in percent is no crop of 50 pixels";
  EXPECT_EQ(1500, model.NumCols());

  for (const char* unit : {"furlongs", "Inches", ""}) {
    Dict bad;
    SizePreset(bad, 4, 6, unit);
    EXPECT_EQ(1005, model.DocumentSizePreset(bad.get(), false)) << unit;
    EXPECT_EQ(nullptr, model.HeldDocumentSizePreset());
    EXPECT_TRUE(model.m_sizePresetName.isEmpty());
  }
  Dict noWidth;
  noWidth.real(CFSTR("height"), 4);
  EXPECT_EQ(1005, model.DocumentSizePreset(noWidth.get(), false));
}

TEST_F(PresetCropTest, UpdateDocumentSizePresetReportsTheTurn) {
  bool flipped = false;
  ASSERT_EQ(0, model.UpdateDocumentSizePreset(true, DU_PIXELS, 2000, 2500, flipped));
  EXPECT_TRUE(flipped);
  EXPECT_EQ(2500, model.NumCols());
  EXPECT_EQ(2000, model.NumRows());
  // Flipped on entry, the size is taken turned, and the flag is never set back.
  ASSERT_EQ(0, model.UpdateDocumentSizePreset(false, DU_PIXELS, 2000, 2500, flipped));
  EXPECT_TRUE(flipped);
  EXPECT_EQ(2500, model.NumCols());
  EXPECT_EQ(VTModel::kSizeOutOfRange, model.UpdateDocumentSizePreset(false, DU_PIXELS, -5, 100, flipped));

  ASSERT_EQ(0, model.UpdateDocumentSize(DU_INCHES, 5, 5, 150));
  EXPECT_EQ(150.0, model.Resolution(RU_PIXELS_PER_INCH));
  EXPECT_EQ(750 * 3 / 2, model.NumCols()) << "covers 5 × 5 inches at 150 ppi: 1125 × 750";
  EXPECT_FALSE(model.HasCrop());
}

TEST_F(PresetCropTest, CropScenes) {
  const VTScene scene = model.getCropScene(8, 10, DU_INCHES);
  EXPECT_EQ(2400, model.m_cropPixelWidth);
  EXPECT_EQ(3000, model.m_cropPixelHeight);
  EXPECT_FLOAT_EQ(2400.0f, scene.width);
  EXPECT_FLOAT_EQ(0.0f, scene.left);

  // A quarter turn about the centre, kept inside the image.
  model.cropScene(VTScene{1, 1, 100, 200, 1000, 500});
  model.flipCropScene();
  EXPECT_FLOAT_EQ(350.0f, model.CropScene().left);
  EXPECT_FLOAT_EQ(0.0f, model.CropScene().top);
  EXPECT_FLOAT_EQ(500.0f, model.CropScene().width);
  EXPECT_FLOAT_EQ(950.0f, model.CropScene().height);
  EXPECT_EQ(3000, model.m_cropPixelWidth);
  EXPECT_EQ(2400, model.m_cropPixelHeight);

  // A crop reaching past the image is the part inside it.
  model.cropScene(VTScene{1, 1, 2500, -100, 1000, 600});
  EXPECT_FLOAT_EQ(2500.0f, model.CropScene().left);
  EXPECT_FLOAT_EQ(0.0f, model.CropScene().top);
  EXPECT_FLOAT_EQ(500.0f, model.CropScene().width);
  EXPECT_FLOAT_EQ(500.0f, model.CropScene().height);

  // The orientation's offset takes the scene's centre back through its inverse.
  ZROrientation shifted{10, 20, 1, 1, 0, 0, 0};
  VTModel::adjustCropOrientation(VTScene{1, 1, 100, 100, 200, 100}, shifted);
  EXPECT_FLOAT_EQ(-10.0f, shifted.offsetX);
  EXPECT_FLOAT_EQ(-20.0f, shifted.offsetY);
  EXPECT_FLOAT_EQ(200.0f, shifted.centerX);
  EXPECT_FLOAT_EQ(150.0f, shifted.centerY);
}

}  // namespace
