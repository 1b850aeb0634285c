// The resize preferences: the accessor's group and defaults, the model's choices and engine
// settings through the store, German defaults, and batch records that fall back on the
// preferences.
#include "SettingsTestSupport.h"

#include <QLocale>

namespace {

// Sets the application's locale for the test's life.
class LocaleSet {
 public:
  // The saved copy is taken in the initializer list, before the body replaces the default locale;
  // the destructor puts it back so that later tests do not run in German.
  explicit LocaleSet(QLocale::Language language) : mSaved(QLocale()) { QLocale::setDefault(QLocale(language)); }
  ~LocaleSet() { QLocale::setDefault(mSaved); }

 private:
  QLocale mSaved;
};

// With no store installed the calls still return 0, and the variables keep 7 and true instead of
// taking the fallbacks 1 and false. Callers therefore have to initialize what they pass in.
TEST(PrefsTest, WithoutAStoreReadsLeaveTheValueAndWritesDoNothing) {
  VTPrefsEx prefs;
  int value = 7;
  bool flag = true;
  EXPECT_EQ(0, prefs.getInt(CFSTR("UnitsPref"), &value, 1));
  EXPECT_EQ(0, prefs.getBool(CFSTR("ConstrainPref"), &flag, false));
  EXPECT_EQ(0, prefs.putInt(CFSTR("UnitsPref"), 3));
  EXPECT_EQ(7, value);
  EXPECT_TRUE(flag);
}

TEST(PrefsTest, KeysLiveInTheirGroupAndBadValuesReadAsTheDefault) {
  MemoryStore store;
  StoreInstalled installed(&store);
  {
    VTPrefsEx outer;
    VTPrefsEx inner;  // nests the group
    // Every live accessor keeps one group open, so two are open here. The end of the block
    // destroys both and has to leave none, or later keys would land in the wrong group.
    EXPECT_EQ(2, store.groups.size());
  }
  EXPECT_TRUE(store.groups.isEmpty());
  VTPrefsEx prefs;
  prefs.putInt(CFSTR("PriorityPref"), 4);
  CFStringRef name = Text("tiles");
  prefs.putString(CFSTR("TilingFileName"), name);
  // The test gives up its own reference straight away; the text read back further down comes from
  // the store.
  CFRelease(name);
  EXPECT_EQ(4, store.values.value("ResizePreferences/PriorityPref").toInt());
  // Text that is no number sits under an integer key. The read has to give the fallback 1, not the
  // 0 that a failed conversion would leave.
  store.values.insert("ResizePreferences/UnitsPref", QStringLiteral("inches"));
  int units = 0;
  prefs.getInt(CFSTR("UnitsPref"), &units, 1);
  EXPECT_EQ(1, units);
  // The caller owns both strings and releases them. A key that is not stored gives an empty string
  // rather than null, so the release below is valid for it too.
  CFStringRef text = nullptr, missing = nullptr;
  prefs.getString(CFSTR("TilingFileName"), &text);
  prefs.getString(CFSTR("Nothing"), &missing);
  ASSERT_NE(nullptr, text);
  ASSERT_NE(nullptr, missing);
  EXPECT_EQ(kCFCompareEqualTo, CFStringCompare(text, CFSTR("tiles"), 0));
  EXPECT_EQ(0, CFStringGetLength(missing));
  CFRelease(text);
  CFRelease(missing);
}

TEST(PrefsTest, TheModelsChoicesRoundTripAndValuesOutsideTheirRangeAreIgnored) {
  MemoryStore store;
  StoreInstalled installed(&store);
  FakeSource source;
  ScaleDialogModel model(VTSettingsRules::ResizeModule());
  model.Init(&source, 3000, 2000, 300, 3, 300000);
  // The second argument is the settings version that says how to read the 3: millimetres from
  // version 9 on, centimetres before it.
  model.DocUnits(3, 9.0);
  model.PixelUnits(DU_PERCENT);
  model.DocResUnits(RU_PIXELS_PER_CM);
  model.ConstrainProportions(false);
  model.m_priority = BRP_RESOLUTION;
  model.m_navigatorMode = 5;
  model.m_tileFileType = 3;
  model.m_tileFileName = "wall";
  source.settings.sharpenAmount = 180;
  source.settings.algorithm = 1;
  ASSERT_EQ(0, model.Store());
  EXPECT_EQ(3, store.values.value("ResizePreferences/UnitsPref").toInt()) << "millimetres in today's numbering";
  // Percent is 1 in memory but 4 in the module's current numbering, so the stored number must not
  // be the plain enum value.
  EXPECT_EQ(4, store.values.value("ResizePreferences/PixelUnitsPref").toInt());

  // A second model on a fresh source shares nothing with the first except the store, so whatever
  // matches below has travelled through the stored keys.
  FakeSource otherSource;
  ScaleDialogModel other(VTSettingsRules::ResizeModule());
  other.Init(&otherSource, 3000, 2000, 300, 3, 300000);
  ASSERT_EQ(0, other.Load());
  EXPECT_EQ(DU_MM, other.m_docUnits);
  EXPECT_EQ(DU_PERCENT, other.m_pixelUnits);
  EXPECT_EQ(RU_PIXELS_PER_CM, other.m_docResUnits);
  EXPECT_FALSE(other.ConstrainProportions());
  EXPECT_EQ(BRP_RESOLUTION, other.m_priority);
  EXPECT_EQ(5, other.m_navigatorMode);
  EXPECT_EQ(3, other.m_tileFileType);
  EXPECT_EQ("wall", other.m_tileFileName);
  EXPECT_EQ(180, otherSource.settings.sharpenAmount);
  EXPECT_EQ(1, otherSource.settings.algorithm);

  // Bad values are put into the store directly, and each kind is handled in its own way: the unit
  // and the file name keep what the model had, the sharpening amount 900 is brought down to 200,
  // and navigator mode 7 becomes 4, not the 5 held before.
  store.values.insert("ResizePreferences/UnitsPref", 7);
  store.values.insert("ResizePreferences/NavigatorModePref", 7);
  store.values.insert("ResizePreferences/SharpeningPrefAmount", 900);
  store.values.insert("ResizePreferences/TilingFileName", QStringLiteral("../wall"));
  ASSERT_EQ(0, other.Load());
  EXPECT_EQ(DU_MM, other.m_docUnits) << "7 names no unit";
  EXPECT_EQ(4, other.m_navigatorMode);
  EXPECT_EQ(200, otherSource.settings.sharpenAmount);
  EXPECT_EQ("wall", other.m_tileFileName) << "a name that leaves its folder is not taken";
}

TEST(PrefsTest, AGermanInterfaceStartsMetric) {
  // Must be set before the model is made, because the constructor already picks the metric units
  // checked just below.
  LocaleSet german(QLocale::German);
  MemoryStore store;
  StoreInstalled installed(&store);
  FakeSource source;
  ScaleDialogModel model(VTSettingsRules::ResizeModule());
  EXPECT_EQ(DU_CM, model.m_docUnits);
  EXPECT_EQ(TU_CM, model.m_tileSizeUnits);
  model.Init(&source, 3000, 2000, 300, 3, 300000);
  EXPECT_EQ(TU_CM, model.GalleryWrapUnits());
  // Moves the unit away from centimetres, so that finding them again shows Load read the fallback:
  // 2 means centimetres in the current numbering.
  model.m_docUnits = DU_PIXELS;
  ASSERT_EQ(0, model.Load());
  EXPECT_EQ(DU_CM, model.m_docUnits) << "\"UnitsPref\" reads 2 when none is stored";
  EXPECT_EQ(RU_PIXELS_PER_CM, model.m_docResUnits);
  // The engine plug-ins stay in inches.
  ScaleDialogModel engine(VTSettingsRules::EnginePlugin());
  EXPECT_EQ(DU_INCHES, engine.m_docUnits);
}

TEST(PrefsTest, ABatchRecordFallsBackOnThePreferencesForWhatItSwitchesOff) {
  MemoryStore store;
  StoreInstalled installed(&store);
  store.values.insert("ResizePreferences/SharpeningPrefRadius", 4);
  store.values.insert("ResizePreferences/SharpeningPrefAmount", 120);
  store.values.insert("ResizePreferences/GrainStrengthPref", 70);
  store.values.insert("ResizePreferences/TilingFileName", QStringLiteral("stored"));
  VTBatchData record{};
  record.valid = true;
  record.sizeMode = BRP_PIXEL_DIMS;
  record.width = 1500;
  record.height = 1000;
  record.constrainProportions = true;
  // Sharpening is off in the record, and its 1 and 10 differ from the stored 4 and 120, so the
  // checks can tell which of the two was used.
  record.sharpenEnabled = false;
  record.sharpenRadius = 1;
  record.sharpenAmount = 10;
  record.grainStrength = 5;
  record.biasY = 9;
  record.threshold = 30;
  record.algorithm = 3;
  record.imageType = 2;
  record.tileFolderPath = "/tiles";
  record.tileFileName = "batch";

  FakeSource source;
  ScaleDialogModel model(VTSettingsRules::ResizeModule());
  model.Init(&source, 3000, 2000, 300, 3, 300000);
  ASSERT_EQ(0, model.Load(record));
  EXPECT_EQ(1500, model.NumCols());
  EXPECT_EQ(4, source.settings.sharpenRadius) << "from the preferences, not the record";
  EXPECT_EQ(120, source.settings.sharpenAmount);
  EXPECT_EQ(70, source.settings.grainStrength);
  // The record's 9 comes down to 6 and its algorithm 3 to 1, while image type 2 is taken as it
  // stands.
  EXPECT_EQ(6, source.settings.biasY);
  EXPECT_EQ(1, source.settings.algorithm) << "kept in the module's range";
  EXPECT_EQ(2, source.settings.imageType);
  EXPECT_EQ("/tiles", model.m_tileFolder);
  EXPECT_EQ("/tiles", model.m_batchTileFolder);
  EXPECT_EQ("stored", model.m_tileFileName) << "the preferences' name replaces the record's";
  EXPECT_EQ(1, model.m_tileFileType) << "\"TilingFileType\" reads 1 when none is stored";

  // The engine plug-ins leave what a record switches off as it is.
  FakeSource engineSource;
  // Neither the record's 1 nor the stored 4, so a 3 afterwards proves that the source was left
  // alone.
  engineSource.settings.sharpenRadius = 3;
  ScaleDialogModel engine(VTSettingsRules::EnginePlugin());
  engine.Init(&engineSource, 3000, 2000, 300, 3, 300000);
  ASSERT_EQ(0, engine.Load(record));
  EXPECT_EQ(3, engineSource.settings.sharpenRadius);
  // The engine rules take neither the record's algorithm 3 nor, as the next check shows, its tile
  // folder.
  EXPECT_EQ(0, engineSource.settings.algorithm);
  EXPECT_TRUE(engine.m_tileFolder.empty());

  // A record without a size reads the preferences instead.
  record.valid = false;
  // Moved off 120 so that the reload can be seen. The width stays at the 1500 of the earlier load,
  // since this path reads preferences and no size.
  source.settings.sharpenAmount = 25;
  ASSERT_EQ(0, model.Load(record));
  EXPECT_EQ(120, source.settings.sharpenAmount);
  EXPECT_EQ(1500, model.NumCols());
}

TEST(PrefsTest, ABatchSizeTheModelRefusesFailsTheRecord) {
  MemoryStore store;
  StoreInstalled installed(&store);
  struct Case {
    const char* name;
    BatchReadPriority mode;
    float hmag, vmag;
    int32_t width, height;
    float resolution;
  };
  // The last case isolates the resolution limit: 20 pixels at 4500 instead of 300 ppi would be 20
  // × 4500 / 300 = 300 pixels, far below the largest side, so only the limit of 4000 ppi can
  // refuse it.
  const Case cases[] = {
      {"a zoom of 0 percent", BRP_PERCENT_ZOOM, 0, 0, 0, 0, 0},
      {"a zoom past the largest side", BRP_PERCENT_ZOOM, 20000, 20000, 0, 0, 0},
      {"3 pixels wide", BRP_PIXEL_DIMS, 0, 0, 3, 2, 0},
      {"a resolution of 0", BRP_RESOLUTION, 0, 0, 0, 0, 0},
      {"a resolution past 4000 ppi", BRP_RESOLUTION, 0, 0, 0, 0, 4500},
  };
  // Both rule sets run all the cases, because a refused size has to fail the record whichever way
  // the rest of the record is read.
  for (const VTSettingsRules* rules : {&VTSettingsRules::ResizeModule(), &VTSettingsRules::EnginePlugin()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (rules->moduleBatchRecord ? " (module)" : " (engine)"));
      VTBatchData record{};
      record.valid = true;
      record.sizeMode = c.mode;
      record.hmag = c.hmag;
      record.vmag = c.vmag;
      record.width = c.width;
      record.height = c.height;
      record.resolution = c.resolution;
      record.constrainProportions = true;
      FakeSource source;
      ScaleDialogModel model(*rules);
      // A tiny image, so that 4500 ppi from 300 is a size the model could still make.
      model.Init(&source, 20, 10, 300, 3, 300000);
      EXPECT_EQ(VTModel::kSizeOutOfRange, model.Load(record));
      // A failed load must leave the 300 given to Init. This matters most for the two resolution
      // cases, where 0 or 4500 could otherwise remain in the model.
      EXPECT_EQ(300.0, model.Resolution(RU_PIXELS_PER_INCH)) << "the resolution is not taken";
    }
  }
}

}  // namespace
