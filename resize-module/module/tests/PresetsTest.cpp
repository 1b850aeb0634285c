// The road by which an export or batch run's dynamic size description becomes a full resize
// preset for one photo: edge fits on landscape and portrait photos, values kept in their
// ranges, data that is refused, full presets passed through, and no preference written on
// the way.
#include "ModuleTestSupport.h"
#include "PresetDataSupport.h"

#include "KRPreset.h"

#include <HBX/HBXPreset.h>
#include <HBX/HBXRunInfo.h>

#include <ResizeSettings/ScaleDialogModel.h>
#include <ResizeSettings/VTPrefsEx.h>
#include <ResizeSettings/VTSettingsStore.h>

#include <ZRQtBase/ZRQtStringUtils.h>

#include <QMap>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using krtest::MakeData;
using krtest::Real;
using krtest::Whole;

// The resize preferences in memory.
class MemoryStore : public VTSettingsStore {
 public:
  // Keys are stored as group, slash, key. Groups do not nest: a second beginGroup replaces the
  // first, and endGroup goes back to no group rather than to an outer one.
  void beginGroup(const QString& group) override { mGroup = group; }
  void endGroup() override { mGroup.clear(); }
  QVariant value(const QString& key, const QVariant& fallback) const override {
    return mValues.value(mGroup + QLatin1Char('/') + key, fallback);
  }
  void setValue(const QString& key, const QVariant& value) override { mValues[mGroup + QLatin1Char('/') + key] = value; }
  // The number of different keys held, not of setValue calls. Writing an existing key again leaves
  // it unchanged, so a test that must notice an overwrite has to read the value back as well.
  int writes() const { return static_cast<int>(mValues.size()); }

 private:
  QString mGroup;
  QMap<QString, QVariant> mValues;
};

// Each test gets a started plugin without a visit. The tests go through convert(), which leaves
// its outcome in `result` for them to read; the fixture owns that dictionary, so tests must not
// release it.
class ResizePresets : public ::testing::Test {
 protected:
  void SetUp() override {
    krtest::App();
    plugin = std::make_unique<KRPlugin>();
    plugin->startup(&host, nullptr);
  }
  void TearDown() override {
    if (result) CFRelease(result);
    // A test may have installed a store that lives on its own stack. The pointer is taken back
    // here so that no later test reaches a store that is gone.
    VTPrefsEx::SetSettings(nullptr);
  }
  // Converts `data` (taken over) for a document of the size.
  int32_t convert(CFDataRef data, int width, int height) {
    // The document is kept in a member, so it stays alive after the call until the next conversion
    // replaces it.
    doc = std::make_unique<FakeDoc>(ZRRect{0, 0, width, height});
    // One test may convert several times. The previous dictionary is released and the pointer set
    // to null first, so a null `result` afterwards belongs to this conversion and not to an
    // earlier one.
    if (result) CFRelease(result);
    result = nullptr;
    const int32_t code = plugin->createPresetFromData(data, doc.get(), result);
    // This release lets tests write MakeData(...) directly in the call. A caller that keeps its
    // own pointer must not use it afterwards, nor convert the same data twice.
    if (data) CFRelease(data);
    return code;
  }

  // The order of these members matters: they are destroyed from the last to the first, so the
  // plugin goes before the host whose address it was given at startup.
  FakeHost host;
  std::unique_ptr<KRPlugin> plugin;
  std::unique_ptr<FakeDoc> doc;
  CFMutableDictionaryRef result = nullptr;
};
// The suite's name as the resize bars select it.
using resize_presets = ResizePresets;

// For fits 2 and 3 the wanted edge travels in HeightPref, whichever side it ends up on. Fit 2 on
// 3000 x 2000 scales by 1000/3000, so the height is 666.67, read as 667. Fit 3 on the same photo
// scales by 1000/2000 and gives 1500 x 1000. The portrait rows swap the sides.
TEST_F(resize_presets, EdgeFitsFollowTheAspectOfEachPhoto) {
  const struct {
    int fit, width, height;
    long outWidth, outHeight;
  } cases[] = {
      {2, 3000, 2000, 1000, 667}, {2, 2000, 3000, 667, 1000},   // long edge 1000
      {3, 3000, 2000, 1500, 1000}, {3, 2000, 3000, 1000, 1500},  // short edge 1000
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "fit " << c.fit << " on " << c.width << " x " << c.height);
    // The width plays no part in an edge fit.
    ASSERT_EQ(0, convert(MakeData({{"Dynamic", 1}, {"ResizeToFit", c.fit}, {"WidthPref", 77.0}, {"HeightPref", 1000.0},
                                   {"UnitsPref", 0}, {"ResolutionPref", 300.0}}),
                         c.width, c.height));
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(c.outWidth, Whole(result, "WidthPref"));
    EXPECT_EQ(c.outHeight, Whole(result, "HeightPref"));
    // The resolution is carried over and does not change the size here, since the edge is given in
    // pixels.
    EXPECT_EQ(300, Whole(result, "ResolutionPref"));
  }
}

TEST_F(resize_presets, AnEdgeInInchesIsMeasuredAtThePresetsResolution) {
  // 4 inches at 150 pixels per inch: a long edge of 600 pixels.
  ASSERT_EQ(0, convert(MakeData({{"Dynamic", 1}, {"ResizeToFit", 2}, {"HeightPref", 4.0}, {"UnitsPref", 1},
                                 {"ResolutionPref", 150.0}, {"DocResUnitsPref", 0}}),
                       1200, 800));
  // The long edge of 1200 shrinks to 600, a factor of 0.5, which takes 800 to 400. The sizes in
  // the result are pixels even though the edge came in inches.
  EXPECT_EQ(600, Whole(result, "WidthPref"));
  EXPECT_EQ(400, Whole(result, "HeightPref"));
  // The unit of the preset survives as the unit to show. It does not describe the two sizes above,
  // so do not multiply them by the resolution again.
  EXPECT_EQ(1, Whole(result, "UnitsPref"));
}

TEST_F(resize_presets, ValuesAreKeptInTheirRanges) {
  // The data names no fit and no size, so this also covers what happens when ResizeToFit,
  // WidthPref and HeightPref are absent.
  ASSERT_EQ(0, convert(MakeData({{"Dynamic", 1}, {"ImageType", 9}, {"Algorithm", 3}, {"BiasYPref", 0},
                                 {"ThresholdPref", 5}, {"Smoothness", 400}, {"SharpeningEnabledPref", 1},
                                 {"SharpeningPrefRadius", 0}, {"SharpeningPrefAmount", 250},
                                 {"SharpeningPrefHiliteThreshold", -4}, {"SharpeningPrefShadowThresholx", 101},
                                 {"SharpeningPrefMethod", -1}}),
                       3000, 2000));
  // A value outside its range lands on the nearest end instead of being refused: 9 becomes 5, 400
  // becomes 100, -4 becomes 0. SharpeningEnabledPref is already in range and shows that a good
  // value is left alone.
  const struct {
    const char* key;
    long expected;
  } cases[] = {{"ImageType", 5},
               {"Algorithm", 1},
               {"BiasYPref", 1},
               {"ThresholdPref", 10},
               {"Smoothness", 100},
               {"SharpeningEnabledPref", 1},
               {"SharpeningPrefRadius", 1},
               {"SharpeningPrefAmount", 200},
               {"SharpeningPrefHiliteThreshold", 0},
               {"SharpeningPrefShadowThresholx", 100},
               {"SharpeningPrefMethod", 0}};
  for (const auto& c : cases) EXPECT_EQ(c.expected, Whole(result, c.key)) << c.key;
  // Fit 0 keeps the photo's own size.
  EXPECT_EQ(3000, Whole(result, "WidthPref"));
  EXPECT_EQ(2000, Whole(result, "HeightPref"));
}

// Two codes are told apart: -1 when the data does not hold a property-list dictionary, which
// includes a valid list with an array at its root, and 1005 when the dictionary is readable but a
// value in it cannot be used. Unlike the settings in the range test, sizes, units, file types and
// wrap methods are refused here, not moved to the nearest end.
TEST_F(resize_presets, UnusableDataIsRefusedWithNoPreset) {
  const double nan = std::nan("");
  const struct {
    const char* what;
    // Created while the table is built and released by convert(), so each row is good for one
    // conversion.
    CFDataRef data;
    int width, height;
    int32_t code;
  } cases[] = {
      {"no property list", krtest::MakeRawData("not a plist"), 100, 100, -1},
      {"an array", krtest::MakeRawData("<plist version=\"1.0\"><array><integer>1</integer></array></plist>"), 100, 100,
       -1},
      {"long edge 0", MakeData({{"Dynamic", 1}, {"ResizeToFit", 2}, {"HeightPref", 0.0}}), 100, 100, 1005},
      {"short edge below 0", MakeData({{"Dynamic", 1}, {"ResizeToFit", 3}, {"HeightPref", -5.0}}), 100, 100, 1005},
      {"a width that is no number", MakeData({{"Dynamic", 1}, {"ResizeToFit", 1}, {"WidthPref", nan}, {"HeightPref", 9.0}}),
       100, 100, 1005},
      {"units 5", MakeData({{"Dynamic", 1}, {"UnitsPref", 5}}), 100, 100, 1005},
      {"resolution units 2", MakeData({{"Dynamic", 1}, {"DocResUnitsPref", 2}}), 100, 100, 1005},
      {"tile file type 5", MakeData({{"Dynamic", 1}, {"TilingEnabled", 1}, {"TilingFileType", 5}}), 100, 100, 1005},
      {"tile units 4", MakeData({{"Dynamic", 1}, {"TilingEnabled", 1}, {"TilingSizeUnits", 4}}), 100, 100, 1005},
      {"a tile name with a folder", MakeData({{"Dynamic", 1}, {"TilingEnabled", 1}, {"TilingFileName", "../x"}}), 100,
       100, 1005},
      {"wrap method 4", MakeData({{"Dynamic", 1}, {"GalleryWrapEnabled", 1}, {"GalleryWrapMethod", 4}}), 100, 100, 1005},
      {"wrap units -1", MakeData({{"Dynamic", 1}, {"GalleryWrapEnabled", 1}, {"GalleryWrapUnits", -1}}), 100, 100, 1005},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(nullptr, c.data);
    EXPECT_EQ(c.code, convert(c.data, c.width, c.height));
    // convert() cleared the pointer beforehand, so null here means that this row's refusal handed
    // nothing out.
    EXPECT_EQ(nullptr, result);
  }
}

// Neither TilingEnabled nor GalleryWrapEnabled is in the data, so a missing switch counts as off.
// The same "../x" gives 1005 in the refusal table, where TilingEnabled is 1.
TEST_F(resize_presets, KeysOfSwitchedOffPartsAreNotLookedAt) {
  // Tiling and gallery wrap are off: their odd values do not matter.
  EXPECT_EQ(0, convert(MakeData({{"Dynamic", 1}, {"TilingFileName", "../x"}, {"TilingFileType", 9},
                                 {"GalleryWrapMethod", 7}}),
                       100, 100));
}

TEST_F(resize_presets, AFullPresetPassesUnchanged) {
  // -1 stands for data with no Dynamic key at all. Both a missing key and a 0 mark a preset as
  // full.
  for (const int dynamic : {-1, 0}) {
    SCOPED_TRACE(dynamic);
    CFDataRef data = dynamic == 0 ? MakeData({{"Dynamic", 0}, {"WidthPref", 12.0}, {"Mine", "kept"}})
                                  : MakeData({{"WidthPref", 12.0}, {"Mine", "kept"}});
    ASSERT_EQ(0, convert(data, 3000, 2000));
    ASSERT_NE(nullptr, result);
    // The photo is 3000 x 2000, yet the width stays 12: a full preset is not fitted to the
    // document.
    EXPECT_EQ(12, Whole(result, "WidthPref"));
    // A key the module has no use for is still there, so the dictionary was handed on whole rather
    // than rebuilt from known keys.
    EXPECT_TRUE(CFDictionaryContainsKey(result, CFSTR("Mine")));
    EXPECT_FALSE(CFDictionaryContainsKey(result, CFSTR("Version"))) << "no settings were added";
  }
}

// The store starts with UnitsPref 2 while the preset asks for 1, so a conversion that worked
// through the stored preferences would show up as a changed value.
TEST_F(resize_presets, TheConversionWritesNoPreference) {
  MemoryStore store;
  store.beginGroup(QStringLiteral("ResizePreferences"));
  store.setValue(QStringLiteral("UnitsPref"), 2);
  store.endGroup();
  VTPrefsEx::SetSettings(&store);
  // This is 1, for the single key seeded above.
  const int before = store.writes();
  ASSERT_EQ(0, convert(MakeData({{"Dynamic", 1}, {"ResizeToFit", 2}, {"HeightPref", 3.0}, {"UnitsPref", 1},
                                 {"ResolutionPref", 100.0}}),
                       600, 400));
  EXPECT_EQ(1, Whole(result, "UnitsPref"));
  // The group has to be opened again, as endGroup cleared it. Otherwise the lookup would miss
  // "ResizePreferences/UnitsPref" and return the fallback 0.
  store.beginGroup(QStringLiteral("ResizePreferences"));
  // The value and the count below catch different things: an overwritten UnitsPref would leave the
  // count at 1, and a newly added key would leave this value at 2.
  EXPECT_EQ(2, store.value(QStringLiteral("UnitsPref"), 0).toInt());
  store.endGroup();
  EXPECT_EQ(before, store.writes());
}

TEST_F(resize_presets, TilingAndWrapOfADynamicPresetReachTheSettings) {
  host.imageSavePath = QStringLiteral("/tmp/out");
  ASSERT_EQ(0, convert(MakeData({{"Dynamic", 1}, {"TilingEnabled", 1}, {"TilingUseCount", 1}, {"TilingColumns", 2},
                                 {"TilingRows", 3}, {"TilingFileType", 4}, {"TilingFileName", "part"},
                                 {"GalleryWrapEnabled", 1}, {"GalleryWrapThickness", 100.0}, {"GalleryWrapUnits", 0},
                                 {"GalleryWrapMethod", 2}, {"GalleryWrapOverlayColorR", 2.0},
                                 {"GalleryWrapOverlayColorA", -1.0}}),
                       1000, 800));
  EXPECT_EQ(1, Whole(result, "TilingEnabled"));
  EXPECT_EQ(2, Whole(result, "TilingColumns"));
  EXPECT_EQ(3, Whole(result, "TilingRows"));
  EXPECT_EQ(4, Whole(result, "TilingFileType"));
  EXPECT_EQ(1, Whole(result, "GalleryWrapEnabled"));
  EXPECT_EQ(2, Whole(result, "GalleryWrapMethod"));
  EXPECT_EQ(100, Whole(result, "GalleryWrapThickness"));
  // Colours are fractions.
  EXPECT_DOUBLE_EQ(1.0, Real(result, "GalleryWrapOverlayColorR"));
  // Channels outside 0 to 1 are moved to the nearest end and not refused: 2.0 became 1.0 above,
  // and -1.0 becomes 0.0 here.
  EXPECT_DOUBLE_EQ(0.0, Real(result, "GalleryWrapOverlayColorA"));
}

// What the export's resize step hands over: its keys, value kinds and units.
TEST_F(resize_presets, TheExportStepsPresetConverts) {
  // Keys that play no part in the size, such as presetName and PhotoSizePresetName, may come along
  // without the data being refused.
  ASSERT_EQ(0, convert(MakeData({{"presetName", "Web"},
                                 {"PhotoSizeEnabled", 1},
                                 {"ResizeToFit", 1},
                                 {"PhotoSizePresetName", "Custom"},
                                 {"WidthPref", 10.0},
                                 {"HeightPref", 8.0},
                                 {"UnitsPref", 1},
                                 {"ResolutionPref", 100.0},
                                 {"DocResUnitsPref", 0},
                                 {"ImageType", 3},
                                 {"Algorithm", 0},
                                 {"BiasYPref", 4},
                                 {"ThresholdPref", 50},
                                 {"Smoothness", 0},
                                 {"SharpeningEnabledPref", 0},
                                 {"SharpeningAlgoType", 2},
                                 {"TilingEnabled", 0},
                                 {"TilingFileName", ""},
                                 {"Dynamic", 1},
                                 {"GalleryWrapEnabled", 0},
                                 {"GalleryWrapThickness", 2},
                                 {"GalleryWrapMethod", 0}}),
                       3000, 2000));
  // 10 x 8 inches at 100 ppi: the photo covers 1000 x 800 pixels and is cropped to them.
  EXPECT_EQ(1000, Whole(result, "WidthPref"));
  // Covering 1000 x 800 from 3000 x 2000 takes the larger of the factors 1000/3000 and 800/2000,
  // which is 0.4. That gives 1200 x 800, and 200 columns are cropped. The smaller factor would
  // leave the height at 667, short of the box.
  EXPECT_EQ(800, Whole(result, "HeightPref"));
  EXPECT_EQ(3, Whole(result, "ImageType"));
  EXPECT_EQ(4, Whole(result, "BiasYPref"));
  EXPECT_EQ(50, Whole(result, "ThresholdPref"));
  EXPECT_EQ(0, Whole(result, "TilingEnabled"));
  EXPECT_EQ(0, Whole(result, "SharpeningEnabledPref"));
}

TEST_F(resize_presets, APresetObjectCarriesItsDataAndAuthor) {
  // +1 from MakeDict, and released by this test near its end.
  CFMutableDictionaryRef data = krtest::MakeDict({{"presetName", "Soft"}, {"Author", "Ann"}, {"WidthPref", 5.0}});
  KRPresetFactory factory;
  ZRPreset* preset = factory.create();
  // A new preset carries this name until initWithPresetData replaces it with the presetName of its
  // data.
  EXPECT_EQ(QStringLiteral("Imported Preset"), ZRQtStringUtils::createQStringFromZRString(preset->name()));
  preset->initWithPresetData(data);
  // The factory hands out the base type; originalData is reached through KRPreset, so the cast
  // also proves which class was made.
  auto* own = dynamic_cast<KRPreset*>(preset);
  ASSERT_NE(nullptr, own);
  // Compares pointers, not contents: the preset must give back the very dictionary it was
  // initialised with.
  EXPECT_EQ(static_cast<CFDictionaryRef>(data), own->originalData());
  EXPECT_EQ(QStringLiteral("Soft"), ZRQtStringUtils::createQStringFromZRString(preset->name()));
  EXPECT_EQ(QStringLiteral("Ann"), ZRQtStringUtils::createQStringFromZRString(preset->author()));
  EXPECT_EQ(5, Whole(preset->presetData(), "WidthPref"));
  CFRelease(data);
  preset->deletePreset();
}

}  // namespace

namespace {

// A preset handed in with the run, and the settings handed back when the module is left.
TEST(resize_presets_visit, AnIncomingPresetIsLoadedAndDoneHandsTheSettingsBack) {
  {
    // Each case has its own block, so the first visit is destroyed before the second one is set
    // up.
    krtest::Visit visit;
    HBXRunInfo& run = visit.newRun();
    HBXPreset* preset = new HBXPreset();
    CFDataRef data = MakeData({{"Dynamic", 1}, {"ResizeToFit", 2}, {"HeightPref", 128.0}, {"ResolutionPref", 72.0}});
    preset->setInfo(data);
    // The test drops its own references as soon as the data and the preset are handed over, and
    // reaches the preset through the run from then on.
    CFRelease(data);
    run.setPreset(preset);
    preset->Release();
    run.applyAtOnce = true;
    ASSERT_EQ(0, visit.plugin->activate(run));
    // The photo is 64 x 48. A long edge of 128 doubles it to 128 x 96, so an edge fit also
    // enlarges. With applyAtOnce set, the size is in the model when activate returns, with no crop
    // to commit first.
    EXPECT_EQ(128, visit.plugin->Model()->NumCols());
    EXPECT_EQ(96, visit.plugin->Model()->NumRows());
    visit.leave(kHBXExitModeCancel);
  }
  {
    // A named preset the store does not have changes nothing.
    krtest::Visit visit;
    HBXRunInfo& run = visit.newRun();
    HBXPreset* preset = new HBXPreset();
    preset->setCategory(ZRString("Nowhere"));
    preset->setName(ZRString("Missing"));
    run.setPreset(preset);
    preset->Release();
    // A preset that cannot be found does not make the activation fail: the visit starts as usual
    // with the photo's own size.
    ASSERT_EQ(0, visit.plugin->activate(run));
    EXPECT_EQ(64, visit.plugin->Model()->NumCols());
    // Done hands the settings back in the run's preset.
    ASSERT_EQ(0, visit.plugin->Model()->WidthD(200, DU_PERCENT));
    // The visit must be left in apply mode here, since this case looks at the settings that Done
    // returns.
    ASSERT_EQ(0, visit.leave(kHBXExitModeApply));
    ASSERT_NE(nullptr, visit.run->preset());
    // ReadDict gives a reference of our own, released below. It returns null for data that is not
    // a dictionary, which the check after it catches before Whole reads from it.
    CFDictionaryRef back = krtest::ReadDict(visit.run->preset()->info());
    ASSERT_NE(nullptr, back);
    // 200 percent of 64 columns. The width was set as a percentage but comes back in pixels.
    EXPECT_EQ(128, Whole(back, "WidthPref"));
    CFRelease(back);
  }
}

}  // namespace
