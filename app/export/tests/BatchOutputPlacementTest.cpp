// Where a batch writes each result and under which name: the format from the source or the
// job, raw sources as Photoshop documents, the "copy" variants that keep existing files,
// round trips over the source, and the names and folders that must fail the file.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "DocTestSupport.h"

#include "KLBatchEntry.h"
#include "KLBatchFileLoader.h"
#include "KLBatchJob.h"
#include "KLBatchNameRule.h"
#include "KLSettings.h"

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRProduct.h>
#include <TestKit/FakeCatalogue.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtExplore/ZRExploreService.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Fixture with a temporary root holding two empty folders, in and out, and hand-built batch
// entries. Sources are described by entries, so a test touches a file on disk just where its
// existence should influence the chosen name. The shared settings are dropped before and after a
// test so that values do not leak into the next one.
class batch_output_placement : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    KLSettings::destroySharedInstance();
    ASSERT_TRUE(mDir.isValid());
    // The tests compare path texts, so the root is resolved first; a temporary folder reached
    // through a symbolic link would otherwise spell the same place differently.
    mRoot = QDir(mDir.path()).canonicalPath();
    QDir().mkpath(at("in"));
    QDir().mkpath(at("out"));
  }
  void TearDown() override {
    // Still null in a test that never called entry(), such as the subfolder test.
    if (mFolder) mFolder->Release();
    KLSettings::destroySharedInstance();
  }
  QString at(const QString& name) const { return mRoot + QLatin1Char('/') + name; }
  // Writes a one-byte file, enough to occupy a name but not a readable image. A failed ASSERT here
  // returns from this helper, not from the calling test.
  static void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }
  // The entry of in/<name> as the loader makes it (the file need not exist).
  KLBatchEntry* entry(const QString& name) {
    // The caller borrows the returned file: its folder keeps it alive, and the fixture owns the
    // folder. The next entry() call releases that folder, so don't keep an earlier file pointer
    // across calls.
    auto* folder = new KLBatchEntry(kBatchEntryFolder);
    folder->setPath(ZRQtPath(at("in"), true));
    auto* file = new KLBatchEntry(kBatchEntryFile);
    const QFileInfo info(name);
    // Splits at the last dot: "photo.jpg" becomes "photo" and "jpg", and "a.b.jpg" would become
    // "a.b" and "jpg".
    file->setName(info.completeBaseName());
    file->setExtension(info.suffix());
    folder->addChild(file);
    file->Release();
    if (mFolder) mFolder->Release();
    mFolder = folder;
    return file;
  }
  QTemporaryDir mDir;
  QString mRoot;
  KLBatchEntry* mFolder = nullptr;
};

TEST_F(batch_output_placement, TheTableOfFormatsFoldersAndExistingFiles) {
  // Two names are occupied: the source's own, and the output name that taken.png collides with
  // once it is written as JPEG. The collision is about the result's name, not the source's.
  touch(at("in/photo.jpg"));
  touch(at("out/taken.jpg"));
  struct Case {
    const char* what;
    QString source;
    // 0 takes the format from the source, so photo.jpg yields type 2 and shot.CR2 yields 4.
    // Another value is the job's own choice: 3 turns photo.jpg into photo.tif, except on a round
    // trip, which stays with the source's format.
    int32_t fileType;
    int32_t dest;
    int32_t existing;
    QString destFolder;  // relative to the temporary root; empty for none
    QString location;    // relative to the temporary root
    int32_t type;
  } cases[] = {
      {"own format for a JPEG", "photo.jpg", 0, kBatchDestFolder, kBatchOverwrite, "out", "out/photo.jpg", 2},
      {"raw becomes PSD", "shot.CR2", 0, kBatchDestFolder, kBatchOverwrite, "out", "out/shot.psd", 4},
      {"the job's format", "photo.jpg", 3, kBatchDestFolder, kBatchOverwrite, "out", "out/photo.tif", 3},
      {"free name elsewhere kept", "photo.jpg", 2, kBatchDestFolder, kBatchPreventOverwrite, "out", "out/photo.jpg", 2},
      {"taken name elsewhere varied", "taken.png", 2, kBatchDestFolder, kBatchPreventOverwrite, "out",
       "out/taken copy.jpg", 2},
      {"taken name elsewhere overwritten", "taken.png", 2, kBatchDestFolder, kBatchOverwrite, "out", "out/taken.jpg", 2},
      {"beside the source always varied", "photo.jpg", 0, kBatchDestCurrentFolder, kBatchPreventOverwrite, "out",
       "in/photo copy.jpg", 2},
      {"beside a source whose name is free", "other.jpg", 0, kBatchDestCurrentFolder, kBatchPreventOverwrite, "",
       "in/other copy.jpg", 2},
      {"beside the source overwritten", "photo.jpg", 0, kBatchDestCurrentFolder, kBatchOverwrite, "", "in/photo.jpg", 2},
      {"a round trip writes over the source", "photo.jpg", 3, kBatchDestRoundTrip, kBatchPreventOverwrite, "out",
       "in/photo.jpg", 2},
      {"no destination folder writes beside", "photo.jpg", 0, kBatchDestFolder, kBatchOverwrite, "", "in/photo.jpg", 2},
  };
  // The cases share one tree. The first chooses out/photo.jpg and the fourth expects that name to
  // be free still, so choosing a location must not create the file.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* job = new KLBatchJob(KLExportServices{apptest::context()});
    job->fileType = c.fileType;
    job->dest = c.dest;
    job->existingFiles = c.existing;
    ZRQtPath location;
    // Starts at a value that no case expects, so a call that leaves the type unset fails the
    // comparison.
    int32_t type = -1;
    const ZRQtPath destFolder = c.destFolder.isEmpty() ? ZRQtPath() : ZRQtPath(at(c.destFolder), true);
    ASSERT_EQ(job->createOutputLocation(entry(c.source), destFolder, location, type), 0);
    EXPECT_EQ(location.text(), at(c.location));
    EXPECT_EQ(type, c.type);
    job->Release();
  }
}

TEST_F(batch_output_placement, ASecondRunBesideTheSourceTakesTheNextVariant) {
  // The first variant carries no number and the next one does: with "photo copy" taken, the result
  // is "photo copy1".
  touch(at("in/photo.jpg"));
  touch(at("in/photo copy.jpg"));
  auto* job = new KLBatchJob(KLExportServices{apptest::context()});
  // existingFiles stays at the job's default here, so the test also relies on that default keeping
  // existing files.
  job->fileType = 0;
  job->dest = kBatchDestCurrentFolder;
  ZRQtPath location;
  int32_t type = 0;
  ASSERT_EQ(job->createOutputLocation(entry("photo.jpg"), ZRQtPath(), location, type), 0);
  EXPECT_EQ(location.text(), at("in/photo copy1.jpg"));
  job->Release();
}

TEST_F(batch_output_placement, NamesAndFoldersThatCannotHoldTheOutputFailTheFile) {
  struct Case {
    const char* what;
    QList<std::pair<KLBatchNameRuleType, QString>> rules;
    // Takes the entry from a loader given a bare file name, which has no folder to write beside.
    bool withoutFolder;
  } cases[] = {
      {"a separator in a text", {{kBatchNameRuleText, "a/b"}}, false},
      {"the parent folder", {{kBatchNameRuleText, ".."}}, false},
      {"the folder itself", {{kBatchNameRuleText, "."}}, false},
      {"nothing at all", {{kBatchNameRuleText, ""}}, false},
      {"a NUL", {{kBatchNameRuleText, QString(QChar(0))}}, false},
      {"a photo that was never saved", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* job = new KLBatchJob(KLExportServices{apptest::context()});
    job->fileType = 2;
    job->dest = kBatchDestCurrentFolder;
    CFMutableArrayRef rules = KLBatchNameRule::createRuleArray();
    for (const auto& [type, text] : c.rules) {
      auto* rule = new KLBatchNameRule();
      rule->setType(type);
      rule->setText(text);
      // The array keeps its own reference to the rule, so the local one is released right after;
      // the same handover follows with the job and the array.
      CFArrayAppendValue(rules, rule);
      rule->Release();
    }
    job->setNameRules(rules);
    CFRelease(rules);
    KLBatchEntry* file = entry("photo.jpg");
    // Declared outside the branch because the file found below belongs to the loader's tree and
    // must outlive the call under test.
    KLBatchFileLoader loader;
    if (c.withoutFolder) {
      loader.loadFile(ZRQtPath(QStringLiteral("Untitled-1.jpg")), false, false);
      file = loader.root()->firstFile();
      ASSERT_NE(file, nullptr);
    }
    // A stale value shows that a failure empties the location, so a caller can't go on with the
    // path of a previous file.
    ZRQtPath location(QStringLiteral("/stale"));
    int32_t type = 0;
    EXPECT_NE(job->createOutputLocation(file, ZRQtPath(), location, type), 0);
    EXPECT_TRUE(location.isEmpty());
    job->Release();
  }
  // Just in and out remain: no rejected name has left a file or a folder such as "a" behind.
  EXPECT_EQ(QDir(mRoot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2);
}

TEST_F(batch_output_placement, TheSubfolderStaysDirectlyBelowTheDestination) {
  auto* job = new KLBatchJob(KLExportServices{apptest::context()});
  ZRBookmark* out = nullptr;
  ASSERT_EQ(ZRBookmark::create(at("out"), true, out), 0);
  job->setDestFolder(out);
  out->Release();
  ZRQtPath folder;
  ASSERT_EQ(job->createDestPath(folder), 0);
  EXPECT_EQ(folder.text(), at("out"));
  job->putInSubfolder = true;
  job->subfolderName = QStringLiteral("web");
  ASSERT_EQ(job->createDestPath(folder), 0);
  EXPECT_EQ(folder.text(), at("out/web"));
  // The folder still holds out/web when the first bad name is tried, so its emptiness afterwards
  // shows that the failure cleared it.
  for (const char* bad : {"..", "a/b", "/etc"}) {
    SCOPED_TRACE(bad);
    job->subfolderName = QString::fromLatin1(bad);
    EXPECT_NE(job->createDestPath(folder), 0);
    EXPECT_TRUE(folder.isEmpty());
  }
  // Success with an empty path means "beside the source", the form createOutputLocation also
  // accepts. The subfolder is still switched on with the bad name "/etc", so this mode must not
  // look at it.
  job->dest = kBatchDestCurrentFolder;
  ASSERT_EQ(job->createDestPath(folder), 0);
  EXPECT_TRUE(folder.isEmpty());
  job->Release();
}

TEST_F(batch_output_placement, AFileThatFailsStillConsumesItsSerialNumber) {
  auto* job = new KLBatchJob(KLExportServices{apptest::context()});
  job->fileType = 2;
  job->dest = kBatchDestFolder;
  job->existingFiles = kBatchOverwrite;
  CFMutableArrayRef rules = KLBatchNameRule::createRuleArray();
  auto* serial = new KLBatchNameRule();
  serial->setType(kBatchNameRuleSerialNumber);
  serial->setSerialNumber(1);
  // The text sets the form of the number: with "01", numbers 1 and 3 come out as 01 and 03.
  serial->setText(QStringLiteral("01"));
  CFArrayAppendValue(rules, serial);
  serial->Release();
  job->setNameRules(rules);
  CFRelease(rules);
  ZRQtPath location;
  int32_t type = 0;
  ASSERT_EQ(job->createOutputLocation(entry("a.jpg"), ZRQtPath(at("out"), true), location, type), 0);
  EXPECT_EQ(location.text(), at("out/01.jpg"));
  // With the format taken from the source, the extension "unknown" yields none and the second file
  // fails. It has used up 02 by then, so c.jpg becomes 03.
  job->fileType = 0;
  EXPECT_NE(job->createOutputLocation(entry("b.unknown"), ZRQtPath(at("out"), true), location, type), 0);
  ASSERT_EQ(job->createOutputLocation(entry("c.jpg"), ZRQtPath(at("out"), true), location, type), 0);
  EXPECT_EQ(location.text(), at("out/03.jpg"));
  job->Release();
}

TEST_F(batch_output_placement, ResultsAreWrittenWholeOrNotAtAll) {
  ASSERT_EQ(0, ZRColorProfileInitialize(ZRProductGetProduct(kZRProductKestinPhotoTessary)));
  // Saving asks the catalogue about the photo.
  auto* catalogue = new FakeCatalogue();
  // Uninstalled again at the end before the local reference is released.
  ZRExploreService::setSharedInstance(catalogue);
  touch(at("in/photo.jpg"));
  auto makeDoc = [] {
    __ZRDoc* native = doctest::makeLayeredDoc(8, 6, 8, {{"only", {0.8f, 0.4f, 0.2f, 1.0f}}});
    __ZRColorProfile* srgb = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
    ZRDocSetColorProfile(native, srgb);
    ZRColorProfileRelease(srgb);
    auto* doc = new KLDoc(apptest::context());
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerNone, false));
    ZRDocRelease(native);
    return doc;
  };
  auto* job = new KLBatchJob(KLExportServices{apptest::context()});
  // Neither this format nor the rule to keep existing files may affect the round trip below, which
  // must still write JPEG over photo.jpg.
  job->fileType = 3;
  job->quality = 90;
  job->existingFiles = kBatchPreventOverwrite;
  KLDoc* doc = makeDoc();
  KLBatchEntry* file = entry("photo.jpg");

  // A round trip writes over the source itself, in its own format, without conversion.
  job->dest = kBatchDestRoundTrip;
  // Makes a conversion fail. The round trip succeeds despite it, which shows that it does not
  // convert.
  job->colorProfileName = QStringLiteral("No Such Profile");
  ASSERT_EQ(job->saveDocToFile(doc, file, ZRQtPath(at("out"), true), nullptr), 0);
  // The source was a single byte, so a readable 8 by 6 image can only come from the save.
  EXPECT_EQ(QImage(at("in/photo.jpg")).size(), QSize(8, 6));
  EXPECT_EQ(doc->originalPath(), at("in/photo.jpg"));
  EXPECT_EQ(QDir(at("in")).entryList(QDir::Files), QStringList{"photo.jpg"});

  // A conversion that fails writes nothing; so does a folder that cannot hold files; no
  // document or no file is a missing argument.
  job->dest = kBatchDestFolder;
  EXPECT_NE(job->saveDocToFile(doc, file, ZRQtPath(at("out"), true), nullptr), 0);
  // Hidden entries are listed too, so a leftover temporary file with a dotted name would be
  // noticed.
  EXPECT_TRUE(QDir(at("out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
  // Back to the round trip, where the unknown profile plays no part, so the next failure comes
  // from the folder.
  job->dest = kBatchDestRoundTrip;
  // A plain file in the place of the folder: no photo.jpg can be created below it.
  touch(at("blocked"));
  auto* elsewhere = new KLBatchEntry(kBatchEntryFolder);
  elsewhere->setPath(ZRQtPath(at("blocked"), true));
  auto* inBlocked = new KLBatchEntry(kBatchEntryFile);
  inBlocked->setName(QStringLiteral("photo"));
  inBlocked->setExtension(QStringLiteral("jpg"));
  elsewhere->addChild(inBlocked);
  EXPECT_NE(job->saveDocToFile(doc, inBlocked, ZRQtPath(), nullptr), 0);
  inBlocked->Release();
  elsewhere->Release();
  EXPECT_EQ(job->saveDocToFile(nullptr, file, ZRQtPath(at("out"), true), nullptr), 1005);
  EXPECT_EQ(job->saveDocToFile(doc, nullptr, ZRQtPath(at("out"), true), nullptr), 1005);
  // The three entries are in, out and blocked.
  EXPECT_EQ(QDir(mRoot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 3);
  EXPECT_EQ(QDir(at("in")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"photo.jpg"});
  doc->Release();
  job->Release();
  ZRExploreService::setSharedInstance(nullptr);
  catalogue->Release();
}

}  // namespace
