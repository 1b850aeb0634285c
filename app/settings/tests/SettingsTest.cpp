// The settings object: defaults in an empty store, round trips through the store, the
// stored forms (four-character codes, booleans as integers, text defaults), migrations, the
// bookmark and reset mends, and the two side files read by other programs, byte for byte.
#include "AppTestSupport.h"
#include "FileSizeLimit.h"

#include "BRViewLocation.h"
#include "KLHostConfig.h"
#include "KLSettings.h"
#include "KLSettingsWrapper.h"

#include <HBX/HBXSettings.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtBase/ZRPreferenceKeys.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs each test against product files cleared beforehand. Clearing happens in SetUp alone, so a
// second start() inside one test finds what the first run left behind; that is how the tests stand
// in for a restart of the application.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    // The provider belongs to the class, not to one settings object, so one left by another test
    // would change which group the panel and splitter values land in. An empty function puts it
    // back to none.
    KLSettings::setPluginGroupNameProvider({});
  }
  // ModuleGroupsAndSplitters installs a lambda that holds a reference to a local string. The
  // string is gone once the test body returns, so the provider must be dropped here before
  // anything can call it.
  void TearDown() override { KLSettings::setPluginGroupNameProvider({}); }

  // A settings object as the application makes it at start.
  std::unique_ptr<KLSettings> start(const KLHostConfig* config = nullptr) {
    // Tests run as the full product unless they hand in another configuration. The address passed
    // on points into the fixture, which outlives the settings objects because these are locals of
    // the test body.
    if (config == nullptr) config = &mFull;
    auto settings = std::make_unique<KLSettings>(config);
    // Reading comes first so that the writes that follow work from loaded values. Tests depend on
    // the whole sequence: one looks in the store and another reads the Lightroom file straight
    // after start(), with no save of their own. The results of the two side-file writes are
    // dropped here; tests that care about them call the methods again.
    settings->readSettings();
    settings->writeSettingsIfNecessary();
    settings->saveLightroomPList();
    settings->writeLocaleSettingsFile();
    return settings;
  }
  // Writes straight into the store before a start.
  void preset(const QString& key, const QVariant& value) {
    HBXSettings* store = nullptr;
    // A fatal assertion leaves preset() alone, not the calling test, but it keeps the lines below
    // from using a null store. The product name here has no space, unlike the one that names the
    // side-file folder.
    ASSERT_EQ(0, HBXSettings::create(QStringLiteral("CorvaneLumex2017"), store));
    store->setValue(key, value);
    // The value is synced and the store object deleted before the test calls start(), so the
    // settings object meets it as something an earlier run had saved.
    store->sync();
    delete store;
  }
  // Looks at the store itself and not at the getters, which may answer from memory. A cached value
  // shows up here only after something has written it.
  QVariant stored(KLSettings& settings, const QString& key) {
    settings.store()->sync();
    return settings.store()->value(key);
  }

  KLHostConfig mFull{QStringLiteral("Corvane Lumex")};
  KLHostConfig mBrowse{QStringLiteral("Corvane Browse")};
};

// With nothing stored, the getters and public fields must all answer from built-in defaults. A
// changed default has to be changed here too, and checked against the tests that expect a fall
// back to it, such as 2 for the last browser state.
TEST_F(SettingsTest, EmptyStoreGivesEveryDefault) {
  auto s = start();
  // Numbers whose defaults reach the store as text come back as numbers.
  EXPECT_EQ(2, s->lastBrowserState());
  EXPECT_EQ(2, s->lastBrowserColumnMode());
  EXPECT_EQ(7, s->lastQVBGridSetting());
  EXPECT_EQ(25, s->mDiskCacheWriteQueueSizePercent);
  EXPECT_EQ(0, s->mBrowseDiskCacheMgrDebug);
  EXPECT_DOUBLE_EQ(3.0, s->mMagicSizePreviewFactor);
  EXPECT_DOUBLE_EQ(1.0, s->mMagicSizePreviewFactorBig);
  EXPECT_EQ(5000, s->browseDiskCacheSize());
  EXPECT_EQ(0x704F5554u, s->maskingBrushMode());  // 'pOUT'
  EXPECT_EQ(0x65726173u, s->blurBrushMode());      // 'eras'
  EXPECT_EQ(klFourCC("cmSO"), s->showMaskMode());
  EXPECT_EQ(static_cast<int>(klFourCC("norm")), s->fillLayerBlendMode());
  EXPECT_EQ(QColor(Qt::white), s->fillLayerColor());
  EXPECT_EQ(QStringLiteral("Freeform"), s->cropCurrentPresetNameV2());
  EXPECT_EQ(QStringLiteral("ButtonPanTool"), s->lastSelectedTool());
  EXPECT_EQ(QStringLiteral("Standard"), s->fotrelImageSize());
  EXPECT_TRUE(s->photoshopTargetLayerDuplicated());
  EXPECT_EQ(80, s->mMaxVRAMUsageHintPercent);
  EXPECT_DOUBLE_EQ(80.0, s->mZRImageCacheMemoryPercent);
  EXPECT_EQ(1, s->mRunExploreServiceConsistencyCheck);
  EXPECT_EQ(ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDBrowse), s->hostPluginID());
  // The widths run left, centre, right. The first is above zero, which agrees with the left panel
  // counting as expanded two lines below.
  EXPECT_EQ(QList<int>({312, 400, 312}), s->getHorzSplitterSizes());
  EXPECT_EQ(QList<int>({600, 0}), s->getVertSplitterSizes());
  EXPECT_TRUE(s->isLeftSidePanelExpanded());
  EXPECT_EQ(4, s->navigatorModeType());
  EXPECT_EQ(2, s->analyticsPrivacyState());
  EXPECT_EQ(1, s->conduitPSD());
  EXPECT_EQ(16, s->mDocEditOptions.mBitDepth);
  // Fatal, because the next line dereferences the pointer.
  ASSERT_NE(nullptr, s->lastBrowsedPath());
  EXPECT_TRUE(s->lastBrowsedPath()->path().endsWith(QStringLiteral("/Pictures")));
  // The first start writes every cached key, so the store's file exists afterwards.
  EXPECT_EQ(25, stored(*s, QStringLiteral("DiskCacheWriteQueueSizePercent")).toInt());
  EXPECT_TRUE(stored(*s, QStringLiteral("DocEditOptions")).toByteArray().contains("bit_depth"));
}

// The inner block destroys the first settings object, so whatever the second one answers must have
// come through the store and not from memory.
TEST_F(SettingsTest, CachedValuesRoundTripThroughTheStore) {
  {
    auto s = start();
    s->setMaskingBrushMode(klFourCC("ptIN"));
    s->setLastPreviewZoomSetting(0.25f);
    s->setCropCurrentPresetWidthV2(12.5);
    s->setLastBrowsedTab(QStringLiteral("Recent"));
    s->setPreviewBackgroundColor(QColor(1, 2, 3));
    s->mMaskingBrushSize = 77;
    s->setPhotoshopTargetLayerDuplicated(false);
    s->setQuickMaskBrushMode(klFourCC("ptIN"));  // changes last for the run only
    s->mZRImageCachMemoryAbsolute = 9.0;          // likewise
    s->setShowMaskMode(klFourCC("cmRB"));
    s->writeSettings();
    // Booleans of the Photoshop options are stored as the integers 0 and 1.
    const QVariant raw = stored(*s, QStringLiteral("PhotoshopTargetLayer"));
    // A stored boolean false would also give 0 from toInt(), so the type has to be checked
    // separately to prove the integer form.
    EXPECT_EQ(QMetaType::Int, raw.userType());
    EXPECT_EQ(0, raw.toInt());
  }
  auto s = start();
  EXPECT_EQ(klFourCC("ptIN"), s->maskingBrushMode());
  EXPECT_FLOAT_EQ(0.25f, s->lastPreviewZoomSetting());
  EXPECT_DOUBLE_EQ(12.5, s->cropCurrentPresetWidthV2());
  EXPECT_EQ(QStringLiteral("Recent"), s->lastBrowsedTab());
  EXPECT_EQ(QColor(1, 2, 3), s->previewBackgroundColor());
  EXPECT_EQ(77, s->mMaskingBrushSize);
  EXPECT_FALSE(s->photoshopTargetLayerDuplicated());
  // This and the next check are the reverse of the others: the values set in the first run were
  // 'ptIN' and 9.0, and the new run must be back at the defaults.
  EXPECT_EQ(klFourCC("pOUT"), s->quickMaskBrushMode());
  EXPECT_DOUBLE_EQ(0.0, s->mZRImageCachMemoryAbsolute);
  EXPECT_EQ(klFourCC("cmRB"), s->showMaskMode());
}

// Each preset is bad in its own way: text where an integer belongs, text where a double belongs,
// and a name that is no colour. Loading must replace them one by one without failing as a whole.
TEST_F(SettingsTest, ValuesThatDoNotConvertGiveTheDefault) {
  preset(QStringLiteral("LastBrowserState"), QStringLiteral("many"));
  preset(QStringLiteral("MagicSizePreviewFactor"), QStringLiteral("x"));
  preset(QStringLiteral("PreviewBackgroundColor"), QStringLiteral("not a colour"));
  // This one does convert to an integer, but a negative number cannot be a four-character code, so
  // the default 'pOUT' is expected.
  preset(QStringLiteral("MaskingBrushMode"), -5);
  auto s = start();
  EXPECT_EQ(2, s->lastBrowserState());
  EXPECT_DOUBLE_EQ(3.0, s->mMagicSizePreviewFactor);
  EXPECT_TRUE(s->previewBackgroundColor().isValid());
  EXPECT_EQ(klFourCC("pOUT"), s->maskingBrushMode());
}

// The old values go in before the start, so loading has to translate them: 'cmSN' becomes 'cmSO',
// the find plugin's ID becomes the browse one, and the plain Dropbox path becomes a bookmark.
TEST_F(SettingsTest, MigrationsOfEarlierValues) {
  preset(QStringLiteral("ShowMaskMode"), static_cast<qlonglong>(klFourCC("cmSN")));
  preset(QStringLiteral("HostPluginID"), QStringLiteral("com.mavrelsoftware.hbx.findplugin"));
  preset(QStringLiteral("DropboxPath"), QStringLiteral("/srv/dropbox"));
  preset(QStringLiteral("kGoogleDrivePath"), QString());
  auto s = start();
  EXPECT_EQ(klFourCC("cmSO"), s->showMaskMode());
  EXPECT_EQ(ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDBrowse), s->hostPluginID());
  ASSERT_NE(nullptr, s->DropboxPath());
  EXPECT_EQ(QStringLiteral("/srv/dropbox"), s->DropboxPath()->path());
  // The old key must be gone once its path has been taken over. The bookmark is kept under a
  // different key, DropboxPathBM, which is checked after the write.
  EXPECT_FALSE(s->store()->contains(QStringLiteral("DropboxPath")));
  EXPECT_TRUE(s->store()->contains(QStringLiteral("kGoogleDrivePath")));  // empty: left alone
  s->writeSettings();
  EXPECT_EQ(static_cast<qlonglong>(klFourCC("cmSO")), stored(*s, QStringLiteral("ShowMaskMode")).toLongLong());
  EXPECT_EQ(ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDBrowse),
            stored(*s, QStringLiteral("HostPluginID")).toString());
  EXPECT_FALSE(stored(*s, QStringLiteral("DropboxPathBM")).toByteArray().isEmpty());
  // A mode of 0 or 'cmSN' set during the run leaves the stored mode alone.
  s->setShowMaskMode(klFourCC("cmSN"));
  s->writeSettings();
  EXPECT_EQ(static_cast<qlonglong>(klFourCC("cmSO")), stored(*s, QStringLiteral("ShowMaskMode")).toLongLong());
}

// Three runs: save a bookmark, clear it, and look again. Clearing must reach the store, or the old
// bookmark would come back at the next start.
TEST_F(SettingsTest, ClearedBookmarkIsClearedInTheStore) {
  {
    auto s = start();
    ZRBookmark* dropbox = nullptr;
    ASSERT_EQ(0, ZRBookmark::create(QStringLiteral("/srv/box"), true, dropbox));
    s->setDropboxPath(dropbox);
    // The test gives up its own reference before writeSettings() runs, so the settings object has
    // to hold one of its own by then.
    dropbox->Release();
    s->writeSettings();
  }
  {
    auto s = start();
    // Shows that the bookmark did survive the first run. Without this, the final null check would
    // also pass if nothing had ever been saved.
    ASSERT_NE(nullptr, s->DropboxPath());
    s->setDropboxPath(nullptr);
    s->writeSettings();
  }
  auto s = start();
  EXPECT_EQ(nullptr, s->DropboxPath());
}

TEST_F(SettingsTest, ResetRestoresDefaultsAndEmptiesTheLists) {
  auto s = start();
  s->setRedEyeToolSize(5);
  s->mShowDebug = 1;
  s->addRecentFile(ZRQtPath(QStringLiteral("/tmp/a.jpg")));
  s->mDocEditOptions.mBitDepth = 8;
  s->setLeftSidePanelExpanded(false);
  // Saves the changed values first, so that reset() has to deal with the store as well as with the
  // values in memory.
  s->writeSettings();
  s->reset();
  EXPECT_EQ(70, s->redEyeToolSize());
  EXPECT_EQ(0, s->mShowDebug);
  EXPECT_TRUE(s->isLeftSidePanelExpanded());
  QList<ZRQtPath> recent;
  s->recentFiles(recent);
  EXPECT_TRUE(recent.isEmpty());
  EXPECT_EQ(16, s->mDocEditOptions.mBitDepth);
  // A second object on the same store shows that the recent list was emptied there too, and not
  // just inside the first object.
  auto again = start();
  again->recentFiles(recent);
  EXPECT_TRUE(recent.isEmpty());
}

TEST_F(SettingsTest, RecentFilesKeepTenNewestFirst) {
  auto s = start();
  // Eleven files go in, p0 to p10. The list holds ten with the newest in front, so p0 drops out,
  // p10 is first and p1 is last.
  for (int i = 0; i < 11; ++i) s->addRecentFile(ZRQtPath(QStringLiteral("/photos/p%1.jpg").arg(i)));
  QList<ZRQtPath> recent;
  s->recentFiles(recent);
  // Fatal, since first() and last() must not be called on an empty list.
  ASSERT_EQ(10, recent.size());
  EXPECT_EQ(QStringLiteral("/photos/p10.jpg"), recent.first().text());
  EXPECT_EQ(QStringLiteral("/photos/p1.jpg"), recent.last().text());
  // The lookup ignores case: the file was added as /photos/p3.jpg.
  EXPECT_NE(nullptr, s->recentBookmark(ZRQtPath(QStringLiteral("/PHOTOS/P3.JPG"))));
}

TEST_F(SettingsTest, ModuleGroupsAndSplitters) {
  QString group = QStringLiteral("ModuleA");
  // The lambda captures the name by reference, so assigning to the variable later switches the
  // module for the same settings object. The name is asked for at use and not remembered from the
  // start.
  KLSettings::setPluginGroupNameProvider([&group] { return group; });
  auto s = start();
  s->setLeftSidePanelExpanded(false);
  group = QStringLiteral("ModuleB");
  // The panel was closed under ModuleA. ModuleB has no value of its own yet, so it still answers
  // the default.
  EXPECT_TRUE(s->isLeftSidePanelExpanded());
  // A first width of 0 means the left panel is closed, so setting the sizes also changes the
  // expanded state.
  s->setHorzSplitterSizes({0, 400, 300});
  EXPECT_FALSE(s->isLeftSidePanelExpanded());
  s->store()->beginGroup(QStringLiteral("ModuleB"));
  // The widths are kept as text in the module's group. The key goes with the panels that are open:
  // the left is 0 and the right is 300, hence the suffix Right.
  EXPECT_EQ(QStringList({QStringLiteral("0"), QStringLiteral("400"), QStringLiteral("300")}),
            s->store()->value(QStringLiteral("SplitterSizes-Right")).toStringList());
  // The settings object works through this same store, so the group must be closed before it is
  // used again, or its keys would be looked up inside ModuleB.
  s->store()->endGroup();
  EXPECT_EQ(QList<int>({0, 400, 300}), s->getHorzSplitterSizes());
  s->setHorzSplitterSizes({});  // ignored
  EXPECT_EQ(QList<int>({0, 400, 300}), s->getHorzSplitterSizes());

  // The second height belongs to the filmstrip. Expanding it turns the default 600 and 0 into 600
  // and 160, and a height of 0 handed in below closes it again.
  s->setFilmstripExpanded(true);
  EXPECT_EQ(QList<int>({600, 160}), s->getVertSplitterSizes());
  s->setVertSplitterSizes({600, 0});
  EXPECT_FALSE(s->isFilmstripExpanded());
  // Read with no group open: unlike the side panel widths, the filmstrip sizes are shared by the
  // modules.
  EXPECT_EQ(QStringList({QStringLiteral("600"), QStringLiteral("0")}),
            stored(*s, QStringLiteral("SplitterSizes-Filmstrip-Closed")).toStringList());
}

// These values go to the store as they are set, so the test never calls writeSettings().
TEST_F(SettingsTest, ImmediateValuesAndTheirRules) {
  auto s = start();
  // French is not accepted, and the setter leaves the key absent instead of storing a substitute.
  s->setLanguage(QLocale::French);
  EXPECT_FALSE(s->store()->contains(QStringLiteral("Language")));
  s->setLanguage(QLocale::German);
  EXPECT_EQ(QLocale::German, s->language());
  // Goes round the setter to show that the getter checks as well. German was set just before, so
  // the answer English also shows that the language is read from the store at each call and not
  // from a cached copy.
  s->store()->setValue(QStringLiteral("Language"), QStringLiteral("French"));
  EXPECT_EQ(QLocale::English, s->language());

  const QString uuid = s->analyticsUUID();
  EXPECT_EQ(uuid, s->analyticsUUID());
  // The identifier has to be in the store without a save, or the next run would report a different
  // one.
  EXPECT_EQ(uuid, stored(*s, QStringLiteral("AnalyticsUUID")).toString());

  s->store()->beginGroup(QStringLiteral("Update"));
  // A date that cannot be parsed must give a time one day from now, not an invalid date.
  s->store()->setValue(QStringLiteral("NextUpdateCheckDateTimeV2"), QStringLiteral("garbage"));
  s->store()->endGroup();
  const QDateTime before = QDateTime::currentDateTimeUtc();
  const QDateTime next = s->nextUpdateCheckDateTime();
  // The difference is the expected time minus the returned one. If the call takes its clock a
  // second after the test did, the result is -1, so five seconds either way leave room for a slow
  // machine.
  EXPECT_GE(next.secsTo(before.addDays(1)), -5);
  EXPECT_LE(next.secsTo(before.addDays(1)), 5);
  // A second call must give the same time, so the fallback is kept and does not move forward with
  // each question. The text form leaves out milliseconds.
  EXPECT_EQ(next.toString(QStringLiteral("M-d-yyyy hh:mm:ss")), s->nextUpdateCheckDateTime().toString(QStringLiteral("M-d-yyyy hh:mm:ss")));

  s->writeUpdateSettings(QStringLiteral("2.0"), QString(), QStringLiteral("today"));
  QString version, modified, published;
  s->readUpdateSettings(version, modified, published);
  EXPECT_EQ(QStringLiteral("2.0"), version);
  EXPECT_TRUE(modified.isNull());
  // Turning the check on forgets the saved update details, so the version 2.0 written above reads
  // back as null.
  s->setCheckForUpdatesOnLaunch(true);
  s->readUpdateSettings(version, modified, published);
  EXPECT_TRUE(version.isNull());

  QByteArray driver;
  QString profile;
  int intent = 0;
  s->printerSettings(QStringLiteral("Office"), driver, profile, intent);
  // A printer with no saved settings answers intent 2, replacing the 0 the variable started with.
  EXPECT_EQ(2, intent);
  s->setPrinterSettings(QStringLiteral("Office"), "abc", QStringLiteral("sRGB"), 1);
  s->printerSettings(QStringLiteral("Office"), driver, profile, intent);
  EXPECT_EQ(QByteArray("abc"), driver);
  EXPECT_EQ(1, intent);
}

// The host configuration overrides the setter: 2 is handed in, yet the browse product answers 3.
// The full product's default is 1.
TEST_F(SettingsTest, BrowseOnlyProductAnswersNormalPhotos) {
  auto s = start(&mBrowse);
  s->setConduitPSD(2);
  EXPECT_EQ(3, s->conduitPSD());
}

TEST_F(SettingsTest, BrowseLocationSurvivesARestart) {
  {
    auto s = start();
    auto* location = new BRViewLocation();
    location->setFolder(ZRExploreKey(QStringLiteral("f:12")));
    location->setFolderPath(ZRQtPath(QStringLiteral("/photos"), true));
    s->setBrowseLastBrowsedPath(location);
    // As with the bookmark, the settings object must keep its own reference, because the location
    // is still needed by the write below.
    location->Release();
    s->writeSettings();
  }
  auto s = start();
  ASSERT_NE(nullptr, s->browseLastBrowsedPath());
  EXPECT_EQ(BRViewLocation::kFolder, s->browseLastBrowsedPath()->type());
  EXPECT_EQ(QStringLiteral("f:12"), s->browseLastBrowsedPath()->key().show());
}

// The two side files are read by other programs: their bytes are fixed.
TEST_F(SettingsTest, SideFilesAreWrittenByteForByte) {
  auto s = start();
  // The folder is named after the product as the host configuration spells it, with the space.
  const QString folder = ZRQtPathUtils::getUserAppDataPathForProduct(QStringLiteral("Corvane Lumex")).text();
  const QByteArray header =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n";
  // The keys stand in alphabetical order, and the two flags are written as strings holding true,
  // not as the boolean elements a property list also offers. Either change would break a
  // byte-for-byte match.
  const QByteArray lightroom = header +
                               "\t<key>bit_depth</key>\n\t<integer>16</integer>\n"
                               "\t<key>color_space</key>\n\t<string>AdobeRGB</string>\n"
                               "\t<key>file_type</key>\n\t<string>PSD</string>\n"
                               "\t<key>resolution</key>\n\t<integer>300</integer>\n"
                               "\t<key>resolution_units</key>\n\t<string>inch</string>\n"
                               "\t<key>stack_with_original</key>\n\t<string>true</string>\n"
                               "\t<key>use_original_for_single_PSD</key>\n\t<string>true</string>\n"
                               "</dict>\n</plist>\n";
  EXPECT_EQ(lightroom, apptest::readFile(folder + QStringLiteral("/KestinLayersLRPrefs.plist")));

  s->setLightroomColorSpace(0);
  s->setLightroomFileType(3);
  s->setLightroomResolutionUnits(2);
  s->setLightroomStackWithOriginal(false);
  // The setters alone do not touch the file; it changes with this call. The numbers set above come
  // out as words: colour space 0 as sRGB, file type 3 as JPEG and resolution unit 2 as cm.
  ASSERT_EQ(0, s->saveLightroomPList());
  const QByteArray changed = apptest::readFile(folder + QStringLiteral("/KestinLayersLRPrefs.plist"));
  EXPECT_TRUE(changed.contains("<key>color_space</key>\n\t<string>sRGB</string>"));
  EXPECT_TRUE(changed.contains("<key>file_type</key>\n\t<string>JPEG</string>"));
  EXPECT_TRUE(changed.contains("<key>resolution_units</key>\n\t<string>cm</string>"));
  EXPECT_TRUE(changed.contains("<key>stack_with_original</key>\n\t<string>false</string>"));

  s->setLanguage(QLocale::German);
  ASSERT_EQ(0, s->writeLocaleSettingsFile());
  // The language file lies one level above the product's own folder, and cleanPath() resolves the
  // two dots into a plain path.
  const QString shared = QDir::cleanPath(folder + QStringLiteral("/.."));
  EXPECT_EQ(header + "\t<key>language</key>\n\t<string>German</string>\n</dict>\n</plist>\n",
            apptest::readFile(shared + QStringLiteral("/locale.plist")));

  // A sandboxed process leaves the language file alone.
  QFile::remove(shared + QStringLiteral("/locale.plist"));
  // The flag is shared by the whole class, so it must be set back before other tests run. The
  // check in between is not a fatal one, so a failure there still reaches the line that resets it.
  KLSettings::setSandboxedForTesting(true);
  EXPECT_EQ(0, s->writeLocaleSettingsFile());
  KLSettings::setSandboxedForTesting(false);
  EXPECT_FALSE(QFile::exists(shared + QStringLiteral("/locale.plist")));
}

// A side file rewritten on a disk that fills keeps its old bytes, and the write says it failed.
TEST_F(SettingsTest, SideFileOnAFullDiskKeepsTheOldFile) {
  auto s = start();
  const QString folder = ZRQtPathUtils::getUserAppDataPathForProduct(QStringLiteral("Corvane Lumex")).text();
  const std::string path = QFile::encodeName(folder + QStringLiteral("/KestinLayersLRPrefs.plist")).toStdString();
  // The size of a complete file sets the limit: one byte less lets the new content almost fit, so
  // the failure comes at the very end of the write.
  const size_t complete = zrtest::FileBytes(path).size();
  // Ensures that the real file is well above the 100 bytes put in its place, so old and new
  // content cannot be confused.
  ASSERT_GT(complete, 200u);
  const std::string original = zrtest::OriginalBytes(100);
  ASSERT_TRUE(zrtest::PutFileBytes(path, original));
  int32_t result = 0;
  {
    zrtest::ScopedFileSizeLimit limit(complete - 1);
    // If the limit could not be set, the write would succeed and the test would prove nothing, so
    // it stops here.
    ASSERT_TRUE(limit.Active());
    // The result is kept in a variable outside the block, so that the limit has ended before the
    // checks run and the file is read back.
    result = s->saveLightroomPList();
  }
  EXPECT_NE(0, result);
  EXPECT_TRUE(zrtest::FileBytes(path) == original);
}

}  // namespace

namespace {

TEST_F(SettingsTest, PreferencesInterfaceTable) {
  auto s = start();
  // The wrapper gets a bare pointer. The settings object is declared first and so is destroyed
  // after it.
  KLSettingsWrapper wrapper(s.get());
  EXPECT_EQ(0, wrapper.setPref(QString::fromLatin1(ZRPreferenceKeys::kMigration10StartedKey), 1));
  // Migration states are saved at once.
  EXPECT_EQ(1, stored(*s, QStringLiteral("ES10MigrateStarted")).toInt());
  EXPECT_EQ(0, wrapper.setPref(QString::fromLatin1(ZRPreferenceKeys::kLastBrowserColumnMode), 3));
  // Read from the settings object itself, which shows that the wrapper passes values on and keeps
  // no copy of its own.
  EXPECT_EQ(3, s->lastBrowserColumnMode());
  EXPECT_EQ(0, wrapper.setPref(QString::fromLatin1(ZRPreferenceKeys::kPhotoSettingsSaveCategory), QStringLiteral("Mine")));
  EXPECT_EQ(0, wrapper.setPref(QString::fromLatin1(ZRPreferenceKeys::kEffectsModuleTabNameSelected), QStringLiteral("Looks")));
  EXPECT_EQ(QStringLiteral("Mine"), stored(*s, QString::fromLatin1(ZRPreferenceKeys::kPhotoSettingsSaveCategory)).toString());

  int32_t number = 0;
  QString text;
  EXPECT_EQ(0, wrapper.getIntPref(QString::fromLatin1(ZRPreferenceKeys::kMigration10StartedKey), number));
  EXPECT_EQ(1, number);
  EXPECT_EQ(0, wrapper.getStringPref(QString::fromLatin1(ZRPreferenceKeys::kEffectsModuleTabNameSelected), text));
  EXPECT_EQ(QStringLiteral("Looks"), text);
  EXPECT_EQ(1009, wrapper.getIntPref(QStringLiteral("Nope"), number));
  // An unknown key also overwrites the output: the 1 from the earlier read becomes -1, and below,
  // the text that held Looks becomes empty. Callers cannot count on keeping a previous value.
  EXPECT_EQ(-1, number);
  EXPECT_EQ(1009, wrapper.getStringPref(QStringLiteral("Nope"), text));
  EXPECT_TRUE(text.isEmpty());
  EXPECT_EQ(1009, wrapper.setPref(QStringLiteral("Nope"), 4));
  QVariant variant;
  // The explicit QVariant picks that overload. It is refused with 1025 even for a key that the
  // integer overload accepted above, so the answer depends on the overload and not on the key.
  EXPECT_EQ(1025, wrapper.setPref(QString::fromLatin1(ZRPreferenceKeys::kLastBrowserColumnMode), QVariant(1)));
  EXPECT_EQ(1025, wrapper.getVariantPref(QString::fromLatin1(ZRPreferenceKeys::kLastBrowserColumnMode), variant));
}

}  // namespace
