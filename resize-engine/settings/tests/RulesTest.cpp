// The switches between the resize module's answers and the engine plug-ins': each shown with
// both rule sets on the same input.
#include "SettingsTestSupport.h"

#include <ResizeEngine/VTException.h>

namespace {

// Four characters packed into one number, the first in the highest byte: 0x5041524D. The engine
// rules return it where the module rules return 1005.
constexpr int32_t kParam = ('P' << 24) | ('A' << 16) | ('R' << 8) | 'M';

// Two models with the same Init values, each with its own source so that one cannot disturb the
// other's settings. The sources are declared first and therefore outlive the models bound to them.
struct Pair {
  Pair() {
    module.Init(&moduleSource, 3000, 2000, 300, 3, 300000);
    engine.Init(&engineSource, 3000, 2000, 300, 3, 300000);
  }
  FakeSource moduleSource, engineSource;
  ScaleDialogModel module{VTSettingsRules::ResizeModule()};
  ScaleDialogModel engine{VTSettingsRules::EnginePlugin()};
};

TEST(RulesTest, ModelsFollowTheInstalledHostsRules) {
  EXPECT_TRUE(ScaleDialogModel().Rules().modulePresetFiles) << "the module's rules without a host";
  // RecordingHost's constructor installs the host, so declaring the variable is enough to change
  // the rules that models built after it pick up by default.
  struct EngineHost : RecordingHost {
    const VTSettingsRules& rules() const override { return VTSettingsRules::EnginePlugin(); }
  } host;
  ScaleDialogModel model;
  EXPECT_FALSE(model.Rules().modulePresetFiles);
  EXPECT_THROW(model.Resolution(1, static_cast<ResUnits>(5)), VTException);
}

TEST(RulesTest, MalformedPresetsAndLengthFactors) {
  Pair p;
  Dict bad;
  SizePreset(bad, 4, 6, "furlongs");
  EXPECT_EQ(1005, p.module.DocumentSizePreset(bad.get(), false));
  EXPECT_EQ(kParam, p.engine.DocumentSizePreset(bad.get(), false));
  std::string array = "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>";
  char* bytes = array.data();
  size_t length = array.size();
  EXPECT_EQ(1005, p.module.LoadFromXMLPreset(bytes, length));
  EXPECT_EQ(kParam, p.engine.LoadFromXMLPreset(bytes, length));
  // The module's factor is 2.54 held as a float and widened to double, giving about 25.3999996 cm
  // instead of 25.4. EXPECT_DOUBLE_EQ allows only 4 units in the last place, so it tells the two
  // apart.
  EXPECT_DOUBLE_EQ(3000 * 2.5399999618530273 / 300, p.module.WidthD(DU_CM));
  EXPECT_DOUBLE_EQ(3000 * 2.54 / 300, p.engine.WidthD(DU_CM));
}

TEST(RulesTest, GalleryWrapThicknessAndReset) {
  Pair p;
  // The two rule sets differ in both limit and reaction: the module raises 10 pixels to 64 and
  // still reports an error, while the engine accepts 10 and, when it refuses 0, leaves the 600
  // from Init alone.
  EXPECT_EQ(ScaleDialogModel::kThicknessTooSmall, p.module.GalleryWrapThickness(10, TU_PIXELS));
  EXPECT_EQ(64, p.moduleSource.wrapSize) << "the smallest thickness is used instead";
  EXPECT_EQ(ScaleDialogModel::kThicknessTooSmall, p.engine.GalleryWrapThickness(0, TU_PIXELS));
  EXPECT_EQ(600, p.engineSource.wrapSize) << "refused, nothing changed";
  EXPECT_EQ(0, p.engine.GalleryWrapThickness(10, TU_PIXELS));
  EXPECT_EQ(10, p.engineSource.wrapSize);
  EXPECT_EQ(VTModel::kInvalidUnit, p.engine.GalleryWrapThickness(10, TU_PERCENT));

  // Values that differ from the reset state, so the checks below show that only the module's reset
  // clears the method and the colour.
  for (FakeSource* s : {&p.moduleSource, &p.engineSource}) {
    s->wrapMethod = 3;
    s->colour[0] = 0.5f;
  }
  p.module.ResetGalleryWrap();
  p.engine.ResetGalleryWrap();
  EXPECT_EQ(0, p.moduleSource.wrapMethod);
  EXPECT_EQ(0.0f, p.moduleSource.colour[0]);
  EXPECT_EQ(3, p.engineSource.wrapMethod);
  EXPECT_EQ(0.5f, p.engineSource.colour[0]);
  EXPECT_DOUBLE_EQ(2.0, p.module.GalleryWrapThickness(TU_INCHES));
  // The engine's thickness was 10 pixels before the reset, so 2 inches shows that its reset does
  // restore the thickness.
  EXPECT_DOUBLE_EQ(2.0, p.engine.GalleryWrapThickness(TU_INCHES));
}

TEST(RulesTest, PresetDictionariesAndFiles) {
  // Must come before the models: Init reads the preset tree from the data folder, which has to be
  // empty by then.
  PrivateDataHome dataHome;
  Pair p;
  Dict moduleKeys, engineKeys;
  ASSERT_EQ(0, p.module.SavePreset(moduleKeys.get()));
  ASSERT_EQ(0, p.engine.SavePreset(engineKeys.get()));
  EXPECT_EQ(54, CFDictionaryGetCount(moduleKeys.get()));
  EXPECT_EQ(27, CFDictionaryGetCount(engineKeys.get()));
  EXPECT_FALSE(CFDictionaryContainsKey(engineKeys.get(), CFSTR("Version")));
  // The same unit is stored under different numbers, so a units value means nothing without
  // knowing which rules wrote it.
  EXPECT_EQ(1, VTBaseUtils::CFDictionaryGetInteger(moduleKeys.get(), CFSTR("UnitsPref"), -1)) << "inches, today";
  EXPECT_EQ(2, VTBaseUtils::CFDictionaryGetInteger(engineKeys.get(), CFSTR("UnitsPref"), -1)) << "inches, engine";

  Dict algorithm;
  algorithm.integer(CFSTR("Algorithm"), 7);
  ASSERT_EQ(0, p.module.LoadPreset(algorithm.get()));
  ASSERT_EQ(0, p.engine.LoadPreset(algorithm.get()));
  EXPECT_EQ(1, p.moduleSource.settings.algorithm);
  EXPECT_EQ(3, p.engineSource.settings.algorithm);

  CFStringRef name = Text("Switch");
  CFMutableDictionaryRef category = p.module.CreateCategory(name);
  CFRelease(name);
  ASSERT_NE(nullptr, category);
  ASSERT_EQ(0, p.module.SavePreset(category, "one", nullptr, nullptr, nullptr));
  // The engine model accepts the category made by the other model. Both write a preset called
  // "one" to the same folder, and only the extension keeps them from replacing each other.
  ASSERT_EQ(0, p.engine.SavePreset(category, "one", nullptr, nullptr, nullptr));
  EXPECT_TRUE(p.module.PresetExists(category, "one"));
  EXPECT_TRUE(p.engine.PresetExists(category, "one"));
  std::string folder;
  ScaleDialogModel::GetPresetFolderPath(folder);
  for (const char* file : {"/Switch/one.ZRResize", "/Switch/one.vtp"})
    EXPECT_EQ(0, access((folder + file).c_str(), F_OK)) << file;
}

}  // namespace
