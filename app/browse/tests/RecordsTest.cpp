// The records and lists the settings and open requests are built from: the bounded file
// list, the open request's argument sorting, the edit options' stored form, the supported
// image types' filter strings and the browse location's stored form.
#include "AppTestSupport.h"

#include "BRPeriodicChange.h"
#include "BRViewLocation.h"
#include "KLDocEditOptions.h"
#include "KLFileListPersister.h"
#include "KLOpenInfo.h"
#include "SupportedImageTypes.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

// The function hands out a created reference, so the calling test has to CFRelease it once the
// lookup is done.
CFStringRef cf(const QString& s) { return ZRQtStringUtils::createCFStringRefFromQString(s); }

// ---- Bounded file list ------------------------------------------------------------------------

TEST(FileListPersisterTest, LimitDropsTheOldestAndMovesRepeatsToTheFront) {
  KLFileListPersister list;
  list.setFileLimit(10);
  // After the loop /p/9.jpg is in front and /p/0.jpg is at the end, which makes /p/0.jpg the one
  // to go when an eleventh path comes in.
  for (int i = 0; i < 10; ++i) ASSERT_NE(nullptr, list.addFile(QStringLiteral("/p/%1.jpg").arg(i)));
  // Ten entries against a limit of 10 already count as exceeded: the question is whether the limit
  // has been reached, not passed.
  EXPECT_TRUE(list.isFileLimitExceeded(10));
  list.addFile(QStringLiteral("/p/new.jpg"));
  QStringList files;
  list.files(files);
  ASSERT_EQ(10, files.size());
  EXPECT_EQ(QStringLiteral("/p/new.jpg"), files.first());
  EXPECT_FALSE(files.contains(QStringLiteral("/p/0.jpg")));

  // The same path in another letter case moves the entry instead of adding one.
  list.addFile(QStringLiteral("/P/5.JPG"));
  files.clear();
  list.files(files);
  EXPECT_EQ(10, files.size());
  // The moved entry keeps the spelling it was first added with: the front reads /p/5.jpg although
  // /P/5.JPG was passed in.
  EXPECT_EQ(QStringLiteral("/p/5.jpg"), files.first());
}

TEST(FileListPersisterTest, MatchesComposedAndDecomposedForms) {
  KLFileListPersister list;
  // One path holds U+00E9 and the other an e followed by U+0301. They look the same but differ in
  // code points, so a plain string comparison would treat them as two files.
  const QString composed = QStringLiteral("/p/caf\u00e9.jpg");
  const QString decomposed = QStringLiteral("/p/cafe\u0301.jpg");
  list.addFile(composed);
  CFStringRef d = cf(decomposed);
  EXPECT_EQ(0, list.indexOfFile(d));
  CFRelease(d);
  EXPECT_EQ(-1, list.indexOfFile(nullptr));
  // The second form finds the first one's entry, so the count stays at 1.
  list.addFile(decomposed);
  EXPECT_EQ(1, list.count());
}

TEST(FileListPersisterTest, RemovedEntriesStayHiddenAtTheEnd) {
  KLFileListPersister list;
  list.addFile(QStringLiteral("/p/a.jpg"));
  list.addFile(QStringLiteral("/p/b.jpg"));
  // Removing an entry returns it, while a path that is not in the list gives null.
  ASSERT_NE(nullptr, list.removeFile(QStringLiteral("/p/b.jpg")));
  EXPECT_EQ(nullptr, list.removeFile(QStringLiteral("/p/none.jpg")));
  QStringList files;
  list.files(files);
  EXPECT_EQ(QStringList{QStringLiteral("/p/a.jpg")}, files);
  // A removed entry is missing from files() but can still be looked up, and here too the letter
  // case does not matter.
  EXPECT_NE(nullptr, list.fileBookmark(QStringLiteral("/P/B.jpg")));
  // b.jpg was added last and so stood at index 0; the removal moved it behind a.jpg to index 1.
  EXPECT_TRUE(list.isRemovedAt(1));
  QByteArray saved;
  list.save(saved);
  // The removed entry is part of the stored form as well, so saving does not lose it.
  EXPECT_TRUE(saved.contains("/p/b.jpg"));
  // Adding it again clears the mark and brings it to the front.
  list.addFile(QStringLiteral("/p/b.jpg"));
  EXPECT_FALSE(list.isRemovedAt(0));
  // An empty path and a relative one are both refused with null instead of being stored.
  EXPECT_EQ(nullptr, list.addFile(QString()));
  EXPECT_EQ(nullptr, list.addFile(QStringLiteral("relative/path")));
}

TEST(FileListPersisterTest, SaveAndLoad) {
  KLFileListPersister source;
  // No limit is set on this list. The count of 16 further down shows that the default leaves room
  // for at least that many.
  for (int i = 0; i < 15; ++i) source.addFile(QStringLiteral("/p/%1.jpg").arg(i));
  QByteArray bytes;
  source.save(bytes);

  KLFileListPersister limited;
  limited.setFileLimit(10);
  // The limit holds during loading too: of the 15 stored entries ten remain, and the newest,
  // /p/14.jpg, is still in front.
  ASSERT_EQ(0, limited.load(bytes));
  QStringList files;
  limited.files(files);
  ASSERT_EQ(10, files.size());
  EXPECT_EQ(QStringLiteral("/p/14.jpg"), files.first());

  // Loading appends after what is there.
  KLFileListPersister existing;
  existing.addFile(QStringLiteral("/q/first.jpg"));
  // One entry is there already and 15 are loaded behind it, which gives 16 with /q/first.jpg still
  // first.
  ASSERT_EQ(0, existing.load(bytes));
  files.clear();
  existing.files(files);
  EXPECT_EQ(16, files.size());
  EXPECT_EQ(QStringLiteral("/q/first.jpg"), files.first());

  // Bad data leaves the list as it was; a root that is not an array loads nothing.
  EXPECT_EQ(-1, existing.load("not a property list"));
  // Empty bytes are no error: they load nothing and return 0, unlike text that cannot be parsed,
  // which returns -1.
  EXPECT_EQ(0, existing.load(QByteArray()));
  EXPECT_EQ(0, existing.load("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>"));
  // Inside a proper array, an element that is not a dictionary and a dictionary whose path is not
  // a string are passed over, and the load still returns 0.
  EXPECT_EQ(0, existing.load("<plist version=\"1.0\"><array><string>x</string><dict><key>path</key>"
                             "<integer>3</integer></dict></array></plist>"));
  files.clear();
  existing.files(files);
  EXPECT_EQ(16, files.size());
}

// ---- Open requests ---------------------------------------------------------------------------------

TEST(OpenInfoTest, ArgumentsAreSortedByTheFirstMatchingRule) {
  apptest::App();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString root = dir.path();
  // Creates an empty file and returns its full path. The files have no content, so the sorting can
  // only go by name and by what is on disk.
  auto touch = [&root](const QString& name) {
    QFile file(root + QLatin1Char('/') + name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return file.fileName();
  };
  const QString jpg = touch(QStringLiteral("a.JPG"));
  const QString cr2 = touch(QStringLiteral("b.cr2"));
  const QString package = touch(QStringLiteral("c.zrpreset"));
  const QString preset = touch(QStringLiteral("d.zrp"));
  const QString gif = touch(QStringLiteral("e.gif"));
  // A folder named like a photo: being a folder has to win over the extension, so it belongs in
  // mFolderPaths and not in mPhotoPaths.
  QDir(root).mkdir(QStringLiteral("f.jpg"));
  const QString folder = root + QStringLiteral("/f.jpg");

  KLOpenInfo info(QStringList{jpg, cr2, package, preset, gif, folder, QStringLiteral("--PLUGIN=com.x=y"),
                              QStringLiteral("--firstRunNow"), QStringLiteral("-lightroom"), QStringLiteral("/missing.jpg")});
  // The .JPG file shows that letter case is ignored. The gif and the path that does not exist turn
  // up in none of the lists checked here.
  EXPECT_EQ((QStringList{jpg, cr2}), info.mPhotoPaths);
  EXPECT_EQ(QStringList{package}, info.mPresetPackages);
  EXPECT_EQ(QStringList{preset}, info.mPresetFiles);
  EXPECT_EQ(QStringList{folder}, info.mFolderPaths);
  // Just the first equals sign separates option and value: "--PLUGIN=com.x=y" gives "com.x=y". The
  // upper-case option name is accepted.
  EXPECT_EQ(QStringLiteral("com.x=y"), info.mPluginID);
  EXPECT_TRUE(info.mFirstRun);
  EXPECT_FALSE(info.onlyPresets());

  KLOpenInfo presets(QStringList{package, preset});
  EXPECT_TRUE(presets.onlyPresets());

  // Extensions that loaded modules accept go to the preset files.
  const QString module = touch(QStringLiteral("g.zrresize"));
  // The provider belongs to the class and not to one request, and it has to be set before the
  // constructor sorts the arguments. "ZRResize" matches the file's "zrresize" whatever the case.
  KLOpenInfo::setPresetExtensionsProvider([] { return QStringList{QStringLiteral("ZRResize")}; });
  KLOpenInfo withModule(QStringList{module});
  // Taken away again at once so that later requests do not see it; withModule was sorted during
  // construction and no longer needs it.
  KLOpenInfo::setPresetExtensionsProvider({});
  EXPECT_EQ(QStringList{module}, withModule.mPresetFiles);

  KLOpenInfo noUI;
  // One call sets the action and also turns off the dialog and the use of the last options.
  noUI.setActionNoUI(kKLDocEditOriginal);
  EXPECT_EQ(kKLDocEditOriginal, noUI.mEditOptions.mAction);
  EXPECT_FALSE(noUI.mShowDialog);
  EXPECT_FALSE(noUI.mUseLastOptions);
}

TEST(DocEditOptionsTest, StoredFormAssignmentAndSmartRules) {
  KLDocEditOptions options;
  options.mAction = kKLDocEditOriginal;
  options.mColorProfile = QStringLiteral("Display P3");
  options.mSmart = true;
  QByteArray bytes;
  ASSERT_EQ(0, options.save(bytes));
  EXPECT_TRUE(bytes.contains("<key>color_profile</key>"));

  KLDocEditOptions loaded;
  ASSERT_EQ(0, loaded.load(bytes));
  EXPECT_EQ(kKLDocEditOriginal, loaded.mAction);
  EXPECT_EQ(QStringLiteral("Display P3"), loaded.mColorProfile);
  EXPECT_TRUE(loaded.mSmart);
  EXPECT_EQ(-1, loaded.load(QByteArray("garbage")));
  // A load that fails leaves the earlier values in place.
  EXPECT_EQ(kKLDocEditOriginal, loaded.mAction);
  // A record without "bit_depth" loads depth 0.
  ASSERT_EQ(0, loaded.load(QByteArray("<plist version=\"1.0\"><dict><key>action</key><integer>2</integer></dict></plist>")));
  EXPECT_EQ(0, loaded.mBitDepth);
  // Loading does not merge: the "Display P3" from the first record is gone because the second
  // record has no profile.
  EXPECT_TRUE(loaded.mColorProfile.isEmpty());

  KLDocEditOptions target;
  target.mHomePluginID = QStringLiteral("home");
  target.mEditKind = 2;
  // Assignment copies the options but leaves the target's home plugin ID and edit kind as they
  // were.
  target = options;
  EXPECT_EQ(QStringLiteral("home"), target.mHomePluginID);
  EXPECT_EQ(2, target.mEditKind);
  EXPECT_EQ(QStringLiteral("Display P3"), target.mColorProfile);

  // The rows are paired to isolate one condition each: the first two differ only in format, the
  // third and fourth only in edit kind, and the second and last only in the smart flag.
  struct Case {
    KLDocEditAction action;
    ZRImageFormatType format;
    int editKind;
    bool smart;
    bool valid;
  };
  const Case cases[] = {
      {kKLDocEditCopy, kZRImageFormatJPEG, 1, true, false},
      {kKLDocEditCopy, kZRImageFormatPSD, 1, true, true},
      {kKLDocEditOriginal, kZRImageFormatJPEG, 2, true, true},
      {kKLDocEditOriginal, kZRImageFormatJPEG, 1, true, false},
      {kKLDocEditCopy, kZRImageFormatPSD, 1, false, false},
  };
  for (const Case& c : cases) {
    KLDocEditOptions o;
    o.mAction = c.action;
    o.mFileFormat = c.format;
    o.mEditKind = c.editKind;
    o.mSmart = c.smart;
    EXPECT_EQ(c.valid, o.hasValidSmart()) << c.action << " " << c.format << " " << c.editKind;
  }

  KLDocEditOptions keep;
  keep.mKeepPSDLayers = true;
  // The first two calls differ only in the second argument, and true there turns layer keeping
  // off. In the third, ".psd" belongs to a folder name, so the file itself does not count as PSD.
  EXPECT_TRUE(keep.shouldPreservePSDLayers(QStringLiteral("/a/b.psd"), false));
  EXPECT_FALSE(keep.shouldPreservePSDLayers(QStringLiteral("/a/b.psd"), true));
  EXPECT_FALSE(keep.shouldPreservePSDLayers(QStringLiteral("/a.psd/b"), false));
}

TEST(SaveInfoTest, CopyDropsTheSettingsPreset) {
  KLSaveInfo info;
  info.mSaveAs = true;
  info.mJPEGQuality = 80;
  info.mAsCopy = true;
  // This is the address of info itself, used only as a non-null marker. It is not a wrapper, so
  // nothing may read through it or release it.
  info.mSettingsPreset = reinterpret_cast<ZRNDPresetWrapper*>(&info);
  KLSaveInfo copy(info);
  EXPECT_TRUE(copy.mSaveAs);
  EXPECT_EQ(80, copy.mJPEGQuality);
  // Besides the preset, the copy also resets mAsCopy, while mSaveAs and the quality of 80 carry
  // over.
  EXPECT_FALSE(copy.mAsCopy);
  EXPECT_EQ(nullptr, copy.mSettingsPreset);
}

// ---- Supported image types -----------------------------------------------------------------------------

TEST(SupportedImageTypesTest, FilterStringsFollowTheFormatTable) {
  const QStringList extensions = SupportedImageTypes::extensions();
  // The start and end checked below name eight different extensions between them, so a shorter
  // list could not pass.
  ASSERT_GE(extensions.size(), 8);
  // Built from the table: the filter string is every pattern followed by a blank.
  QString expected = QStringLiteral("Images (");
  for (const QString& e : extensions) expected += QStringLiteral("*.%1 ").arg(e);
  expected += QStringLiteral(")");
  EXPECT_EQ(expected, SupportedImageTypes::filterString());
  // Rows in table order (the document library hands each row's extensions sorted).
  EXPECT_TRUE(SupportedImageTypes::filterString().startsWith(QStringLiteral("Images (*.jpeg *.jpg *.psd *.psb ")));
  EXPECT_TRUE(SupportedImageTypes::filterString().contains(QStringLiteral(" *.cr2 ")));
  EXPECT_TRUE(SupportedImageTypes::filterString().endsWith(QStringLiteral("*.tif *.tiff *.png *.dng )")));
  // The transparent string leaves out the JPEG patterns and *.cr2, and unlike filterString() it
  // has no "Images (" around it.
  EXPECT_EQ(QStringLiteral("*.psd *.psb *.tif *.tiff *.png *.dng "), SupportedImageTypes::filterStringTransparent());
  EXPECT_EQ(extensions.size(), SupportedImageTypes::filterList().size());

  EXPECT_TRUE(SupportedImageTypes::isSupported(QStringLiteral("JPG")));
  EXPECT_TRUE(SupportedImageTypes::isSupported(QStringLiteral("cr2")));
  EXPECT_FALSE(SupportedImageTypes::isSupported(QStringLiteral("gif")));
  EXPECT_FALSE(SupportedImageTypes::isSupported(QString()));
  // The caller owns the filter object, so a unique_ptr takes it and deletes it at the end.
  std::unique_ptr<ZRQtPathFilter> filter(SupportedImageTypes::filterObject());
  ASSERT_NE(nullptr, filter);
  EXPECT_EQ(extensions, filter->extensions());
}

// ---- Browse location ---------------------------------------------------------------------------------

TEST(ViewLocationTest, StoredFormRoundTripAndHostileData) {
  // Locations are reference counted: each starts with the reference from new and is given up with
  // Release() at the end, not with delete.
  auto* folder = new BRViewLocation();
  folder->setFolder(ZRExploreKey(QStringLiteral("k1")));
  folder->setFolderPath(ZRQtPath(QStringLiteral("/photos"), true));
  auto* copy = new BRViewLocation();
  ASSERT_EQ(0, copy->setData(folder->getData()));
  EXPECT_EQ(BRViewLocation::kFolder, copy->type());
  EXPECT_EQ(QStringLiteral("k1"), copy->key().show());
  EXPECT_EQ(QStringLiteral("/photos"), copy->folderPath().text());

  // Setting a folder with an empty key leaves the location without a type instead of as a folder
  // without a key.
  folder->setFolder(ZRExploreKey());
  EXPECT_EQ(BRViewLocation::kNone, folder->type());
  folder->setKey(ZRExploreKey(), BRViewLocation::kDrivesOverview);
  // Neither an empty key nor the folder path set earlier is written for the drives overview; the
  // type alone describes it.
  const QByteArray overview = folder->getData();
  EXPECT_TRUE(overview.contains("LocationType"));
  EXPECT_FALSE(overview.contains("ExploreKey"));
  EXPECT_FALSE(overview.contains("Path"));

  folder->setSmartAlbumName(QStringLiteral("Best"));
  // The same copy held a folder before, so this also shows that setData() can turn a location into
  // another type.
  ASSERT_EQ(0, copy->setData(folder->getData()));
  EXPECT_EQ(BRViewLocation::kSmartAlbum, copy->type());
  EXPECT_EQ(QStringLiteral("Best"), copy->smartAlbumName());

  auto* fresh = new BRViewLocation();
  // Data that cannot be parsed and a root that is not a dictionary give the same error, 1003.
  EXPECT_EQ(1003, fresh->setData("garbage"));
  EXPECT_EQ(1003, fresh->setData("<plist version=\"1.0\"><array/></plist>"));
  // LocationType is a string here and not a number, so it is ignored and the type stays kNone,
  // while the path next to it is still read.
  ASSERT_EQ(0, fresh->setData("<plist version=\"1.0\"><dict><key>Path</key><string>/x</string>"
                              "<key>LocationType</key><string>1</string></dict></plist>"));
  EXPECT_EQ(BRViewLocation::kNone, fresh->type());
  EXPECT_EQ(QStringLiteral("/x"), fresh->folderPath().text());
  folder->Release();
  copy->Release();
  fresh->Release();
}

}  // namespace

namespace {

TEST(PeriodicChangeTest, BurstGivesOneCallbackAfterTheQuietInterval) {
  apptest::App();
  int64_t now = 0;
  int calls = 0;
  BRPeriodicChange change;
  // The clock is replaced so that the test moves time by hand, and it calls onTimer() itself
  // instead of waiting for the event loop.
  change.setClock([&now] { return now; });
  change.setCallback([&calls] { ++calls; });
  // The changes fall at 0, 100 and 200 ms, and the loop leaves now at 300. The quiet time
  // therefore counts from 200, the last change, and not from the first.
  for (int i = 0; i < 3; ++i) {
    change.tickle();
    now += 100;
  }
  EXPECT_TRUE(change.isTimerRunning());
  now = 200 + 499;  // 499 ms after the third change
  change.onTimer();
  EXPECT_EQ(0, calls);
  now = 200 + 500;
  change.onTimer();
  EXPECT_EQ(1, calls);
  EXPECT_FALSE(change.isTimerRunning());

  // Disabled: no timer, no callback; enabling does not replay the changes.
  change.setEnabled(false);
  change.tickle();
  EXPECT_FALSE(change.isTimerRunning());
  change.setEnabled(true);
  // Far more than the 500 ms interval passes, yet calls stays at 1 because the change made while
  // disabled was not remembered.
  now += 10000;
  change.onTimer();
  EXPECT_EQ(1, calls);
}

}  // namespace
