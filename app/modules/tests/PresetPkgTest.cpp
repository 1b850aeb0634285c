// Preset packages: the package grammar on archives made with minizip, entries that must
// never be written (zip-slip and kinds of entries that are no files), truthful counts, and
// packages that arrive while a run is going on, and legacy effects presets converted.
#include "AppTestSupport.h"
#include "EditingTestSupport.h"
#include "PresetPkgTestSupport.h"

#include "KLPresetPkgMgr.h"
#include "ZRPresetConverterHooks.h"

#include <TestKit/FakeNDService.h>
#include <ZRQtNd/IZRNDServicePresetIterator.h>
#include <ZRQtNd/ZRNDPresetCategory.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRCore/ZRProduct.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using pkgtest::file;
using pkgtest::folder;

// The key is released as soon as the lookup returns. The callers in these tests do not release the
// product they get back, so treat it as borrowed.
__ZRProduct* product(const char* name) {
  CFStringRef key = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
  __ZRProduct* found = ZRProductGetProduct(key);
  CFRelease(key);
  return found;
}

// Where the installer puts a file of the kind for the product (nothing is created).
QString destination(const char* productName, int32_t kind, const QString& category, const QString& name) {
  // An empty category becomes a null subfolder, which stands for a file lying directly in the
  // folder of its kind, as t.xml of kind 11 does. The release further down has to be guarded for
  // the same reason, since CFRelease must not be given null.
  CFStringRef sub = category.isEmpty() ? nullptr : ZRQtStringUtils::createCFStringRefFromQString(category);
  CFStringRef file = ZRQtStringUtils::createCFStringRefFromQString(name);
  CFURLRef url = nullptr;
  // A failed lookup is reported without stopping the test: the URL stays null and the path comes
  // back empty, so the caller's own check on the file then fails as well.
  EXPECT_EQ(0, ZRProductGetSupportFileUrlCopy(product(productName), true, kind, sub, file, false, url));
  const QString path = url ? ZRQtStringUtils::createQStringFromFileSystemRepresentation(url) : QString();
  if (url) CFRelease(url);
  if (sub) CFRelease(sub);
  CFRelease(file);
  return path;
}

QByteArray contents(const QString& path) { return apptest::readFile(path); }

// A legacy effects preset of one Sunshine layer.
const char* const kLegacy =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>layerList</key><array><dict>"
    "<key>filterType</key><string>filterSunshine</string></dict></array></dict></plist>";

// Lists what the settings service was handed to ingest.
class RecordingNDService : public FakeNDService {
 public:
  // The folder is listed before the call is passed on, so the record shows what was in it at the
  // moment of handing over. Subfolders are left out, and the names are sorted so that a test can
  // compare them with a fixed list.
  int32_t ingestPresets(const ZRQtPath& folder, bool userPresets) override {
    ingested += QDir(folder.text()).entryList(QDir::Files, QDir::Name);
    return FakeNDService::ingestPresets(folder, userPresets);
  }
  // File names from each call are added to those before, so a test that looks at one package at a
  // time has to clear the list in between.
  QStringList ingested;
};

// The manager is a shared instance that outlives each test, so whatever a test may have changed on
// it is set again in SetUp. The suites below are aliases of this one class: they differ in the
// name that gtest reports, not in their preparation.
class PresetPkgFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    // Legacy presets in packages are converted into stack bundles, as after start-up.
    ASSERT_EQ(0, edittest::RegisterStackModelOnce());
    // The hooks are global as well, and TearDown takes them out again so that later tests in the
    // same program do not convert presets by accident.
    ZRPresetConverterHooks::install();
    apptest::clearProductFiles();
    ASSERT_TRUE(mDir.isValid());
    manager = KLPresetPkgMgr::sharedInstance();
    // A fixed list makes the outcome independent of the products installed on the machine. The
    // lookups run each time the manager asks. Corvane Layers is not in the list, yet borders,
    // textures and backgrounds are still expected in its folders.
    manager->activeProducts = [] {
      return QList<__ZRProduct*>{product("Corvane Resize"), product("Corvane B&W"), product("Corvane Effects")};
    };
    // Zero leaves the bounds to the package reader. The reset matters because the size test leaves
    // its small entry bound behind on the shared manager.
    manager->maxEntryBytes = 0;
    manager->maxPackageBytes = 0;
    service = new RecordingNDService();
    ZRNDService::setSharedInstance(service);
  }
  void TearDown() override {
    // The service stops being the shared one before the fixture gives up its reference, so nothing
    // can reach it through the shared pointer afterwards.
    ZRPresetConverterHooks::clear();
    ZRNDService::setSharedInstance(nullptr);
    service->Release();
    // Tests install answerers that capture local variables by reference. Removing the answerer
    // here keeps a later alert from calling into a test that has already returned.
    ZRAlertAnswerer::setAnswerer({});
  }
  QString package(const char* name, const std::vector<pkgtest::Entry>& entries) {
    // The file name without its extension is the name that questions, reports and results use for
    // the package, so tests that compare texts depend on it.
    const QString path = mDir.path() + "/" + name + ".zrpreset";
    EXPECT_TRUE(pkgtest::writeZip(path, entries));
    return path;
  }
  // Installs without the question, with every report answered; the package's counts.
  KLPresetPkgResult installOne(const QString& path) {
    // The second argument decides whether the user is asked first. Passing false goes straight to
    // the installation.
    manager->install({path}, false);
    EXPECT_EQ(1, manager->lastRun().size());
    // value(0) gives a default result when the run is empty, so a failed size check above is
    // reported without reading past the end of the list.
    return manager->lastRun().value(0);
  }

  QTemporaryDir mDir;
  KLPresetPkgMgr* manager = nullptr;
  RecordingNDService* service = nullptr;
};

using presetpkg_grammar = PresetPkgFixture;

// The first entry names the root and the folders below it choose the kind:
// pkg/Presets/Cat/a.zrresize goes to kind 3 of Corvane Resize, category Cat. With Presets/ itself
// as the root, Cat/ is read as the top folder, matches no content, and its file is not counted
// anywhere.
TEST_F(presetpkg_grammar, PackagesLandWhereTheirFoldersSay) {
  const struct Case {
    const char* what;
    std::vector<pkgtest::Entry> entries;
    std::vector<QString> written;  // destinations that must hold the file afterwards
    int installed;
    int skipped;
    int errors;
    QStringList ingested = {};  // the raw presets handed to the settings service
  } cases[] = {
      {"the first entry is the root, even when it is a content folder",
       {folder("Presets/"), folder("Presets/Cat/"), file("Presets/Cat/a.ZRResize")},
       {},
       0, 0, 0},
      {"folder names match whatever their case",
       {folder("pkg/"), folder("pkg/pReSeTs/"), folder("pkg/pReSeTs/Cat/"), file("pkg/pReSeTs/Cat/a.zrresize")},
       {destination("Corvane Resize", 3, "Cat", "a.zrresize")},
       1, 0, 0},
      {"global and user hold one product's content; unknown products are passed over",
       {folder("pkg/"), folder("pkg/global/"), folder("pkg/global/Corvane Resize/"),
        folder("pkg/global/Corvane Resize/TonerPresets/"), file("pkg/global/Corvane Resize/TonerPresets/t.xml"),
        folder("pkg/user/"), folder("pkg/user/Corvane B&W/"), folder("pkg/user/Corvane B&W/Favorites/"),
        file("pkg/user/Corvane B&W/Favorites/f.ZRB&W"), folder("pkg/global/Nobody/"),
        folder("pkg/global/Nobody/TonerPresets/"), file("pkg/global/Nobody/TonerPresets/x.xml")},
       {destination("Corvane Resize", 11, "", "t.xml"), destination("Corvane B&W", 15, "Favorites", "f.ZRB&W")},
       2, 0, 0},
      {"Extras nest the same folders once more, borders there are category folders",
       {folder("pkg/"), folder("pkg/global/"), folder("pkg/global/Corvane Layers/"),
        folder("pkg/global/Corvane Layers/Extras/"), folder("pkg/global/Corvane Layers/Extras/Borders/"),
        folder("pkg/global/Corvane Layers/Extras/Borders/Frames/"),
        file("pkg/global/Corvane Layers/Extras/Borders/Frames/b.png")},
       {destination("Corvane Layers", 6, "Frames", "b.png")},
       1, 0, 0},
      {"borders: Large and Small, at the top or inside categories; loose files are no extras",
       {folder("pkg/"), folder("pkg/Borders/"), folder("pkg/Borders/Large/"), file("pkg/Borders/Large/l.png"),
        folder("pkg/Borders/Set/"), folder("pkg/Borders/Set/Small/"), file("pkg/Borders/Set/Small/s.png"),
        file("pkg/Borders/loose.png"), folder("pkg/Textures/"), folder("pkg/Textures/Paper/"),
        folder("pkg/Textures/Paper/Large/"), file("pkg/Textures/Paper/Large/p.jpg")},
       {destination("Corvane Layers", 6, "", "l.png"), destination("Corvane Layers", 5, "Set", "s.png"),
        destination("Corvane Layers", 8, "Paper", "p.jpg")},
       3, 0, 0},
      {"raw presets are the files up to the next folder",
       {folder("pkg/"), folder("pkg/Raw Presets/"), file("pkg/Raw Presets/a.zrp"), file("pkg/Raw Presets/b.zrp"),
        folder("pkg/Backgrounds/"), folder("pkg/Backgrounds/Sky/"), file("pkg/Backgrounds/Sky/s.jpg")},
       {destination("Corvane Layers", 9, "Sky", "s.jpg")},
       3, 0, 0, {"a.zrp", "b.zrp"}},
      {"a package that ends with an empty folder ends normally",
       {folder("pkg/"), folder("pkg/Presets/"), folder("pkg/Presets/Cat/"), file("pkg/Presets/Cat/a.ZRResize"),
        folder("pkg/Empty/")},
       {destination("Corvane Resize", 3, "Cat", "a.ZRResize")},
       1, 0, 0},
      {"files no product takes are skipped, not installed",
       {folder("pkg/"), folder("pkg/Presets/"), folder("pkg/Presets/Cat/"), file("pkg/Presets/Cat/x.unknown"),
        file("pkg/Presets/loose.ZRResize"), folder("pkg/FilmGrains/"), file("pkg/FilmGrains/g.tif"),
        folder("pkg/global/"), folder("pkg/global/Corvane Resize/"), folder("pkg/global/Corvane Resize/LensBlurPresets/"),
        file("pkg/global/Corvane Resize/LensBlurPresets/l.xml")},
       {},
       0, 3, 0},
      {"legacy effects presets are converted, never copied; one that cannot be read is an error",
       {folder("pkg/"), folder("pkg/Presets/"), folder("pkg/Presets/Old/"), file("pkg/Presets/Old/look.ZREffects", kLegacy),
        file("pkg/Presets/Old/broken.ZREffects")},
       {},
       1, 0, 1},
  };
  // Files and recorded names are cleared before each case, so its numbers are its own. The case
  // with the legacy presets has to stay last: the check after the loop that look.ZREffects was not
  // copied would mean nothing if a later case had cleared the folders.
  for (const Case& c : cases) {
    apptest::clearProductFiles();
    service->ingested.clear();
    const KLPresetPkgResult result = installOne(package("grammar", c.entries));
    // Raw presets count as installed although the settings service takes them: a.zrp, b.zrp and
    // the sky picture make 3.
    EXPECT_EQ(c.installed, result.installed) << c.what;
    // A file that is passed over is not the same as a skipped one. x.xml under the unknown product
    // Nobody and loose.png directly inside Borders add to no count, so skipped stays 0 in those
    // cases.
    EXPECT_EQ(c.skipped, result.skipped) << c.what;
    // broken.ZREffects holds the helper's default contents, which are no property list. It counts
    // as one error, while look.ZREffects beside it is still converted and counts as installed.
    EXPECT_EQ(c.errors, result.errors) << c.what;
    // "data" is what the file helper puts into an entry when the test gives no contents of its
    // own.
    for (const QString& path : c.written) EXPECT_EQ(QByteArray("data"), contents(path)) << c.what << " " << path.toStdString();
    // Cases without raw presets expect an empty list, which also proves that presets of other
    // kinds are not handed to the service for ingestion.
    EXPECT_EQ(c.ingested, service->ingested) << c.what;
  }
  EXPECT_FALSE(QFileInfo::exists(destination("Corvane Effects", 3, "Old", "look.ZREffects")));
  // The converted preset is in the package's category, named after the file.
  ZRNDPresetCategory* category = nullptr;
  // The category and the iterator come back with a reference that this test must release. The
  // checks are fatal because the following lines use the pointers.
  ASSERT_EQ(0, service->getCategoryByNameCopy(QStringLiteral("User"), QStringLiteral("Old"), category, 0));
  ASSERT_NE(nullptr, category);
  IZRNDServicePresetIterator* presets = nullptr;
  ASSERT_EQ(0, service->presetsByCategoryCopy(category, presets));
  ASSERT_EQ(1, presets->count());
  EXPECT_EQ("look", presets->next()->name());
  presets->Release();
  category->Release();
}

TEST_F(presetpkg_grammar, AFileAlreadyAtTheDestinationIsReplacedWhole) {
  const QString target = destination("Corvane Layers", 9, "Sky", "s.jpg");
  // Working out the destination creates no folders, and QFile cannot open a file for writing in a
  // folder that does not exist.
  QDir().mkpath(QFileInfo(target).path());
  QFile old(target);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  const KLPresetPkgResult result = installOne(package(
      "replace", {folder("pkg/"), folder("pkg/Backgrounds/"), folder("pkg/Backgrounds/Sky/"), file("pkg/Backgrounds/Sky/s.jpg", "new")}));
  EXPECT_EQ(1, result.installed);
  EXPECT_EQ(QByteArray("new"), contents(target));
}

using presetpkg_safety = PresetPkgFixture;

// Each bad entry stands between proper folders and a proper file. One error together with one
// installed file shows that the entry was refused by itself and that reading went on behind it.
TEST_F(presetpkg_safety, EntriesThatCouldLeaveTheirFoldersAreRefusedAndNothingIsWrittenElsewhere) {
  // A file of the same name in the maker's shared folder, where extraction once went.
  CFURLRef maker = nullptr;
  ASSERT_EQ(0, ZRProductGetMavrelUrlCopy(false, false, maker));
  const QString makerFolder = ZRQtStringUtils::createQStringFromFileSystemRepresentation(maker);
  CFRelease(maker);
  // The file has the same name as the proper entry of each package. If extraction passed through
  // this folder, the contents would change from "keep" to "data".
  const QString sentinel = QDir(makerFolder).filePath("a.ZRResize");
  QFile keep(sentinel);
  ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
  keep.write("keep");
  keep.close();

  const struct {
    // The third value of an entry carries a Unix mode in its upper 16 bits, where zip's external
    // attributes keep it. The pipe case uses it to present an entry with a harmless name as
    // something other than a regular file.
    pkgtest::Entry entry;
    const char* what;
  } bad[] = {
      {file("pkg/Presets/Cat/../../../x.ZRResize"), "a \"..\" component"},
      {file("/abs.ZRResize"), "an absolute name"},
      {file("pkg\\..\\x.ZRResize"), "a backslash"},
      {file("pkg/Presets//a.ZRResize"), "an empty component"},
      {file("pkg/Presets/./Cat/a.ZRResize"), "a \".\" component"},
      {pkgtest::link("pkg/Presets/Cat/link.ZRResize", "/etc/passwd"), "a link"},
      {pkgtest::Entry{"pkg/Presets/Cat/fifo.ZRResize", "x", uint32_t(S_IFIFO | 0644) << 16}, "a pipe"},
  };
  for (const auto& b : bad) {
    apptest::clearProductFiles();
    // The file is written anew after the clearing, so the check starts from known contents
    // whatever the clearing removed. The folder is made first because opening a file does not
    // create it.
    QFile sentinelAgain(sentinel);
    QDir().mkpath(makerFolder);
    ASSERT_TRUE(sentinelAgain.open(QIODevice::WriteOnly));
    sentinelAgain.write("keep");
    sentinelAgain.close();
    const KLPresetPkgResult result = installOne(package(
        "slip", {folder("pkg/"), folder("pkg/Presets/"), folder("pkg/Presets/Cat/"), b.entry, file("pkg/Presets/Cat/a.ZRResize")}));
    EXPECT_EQ(1, result.errors) << b.what;
    EXPECT_EQ(1, result.installed) << b.what;  // the sound entry after it still arrives
    EXPECT_EQ(QByteArray("keep"), contents(sentinel)) << b.what;
    const QString presets = QFileInfo(destination("Corvane Resize", 3, "Cat", "a.ZRResize")).path();
    // The category folder must hold the proper file and nothing else. QDir::System is needed here
    // because Qt leaves pipes out of a listing on Unix without it, and the pipe case would then
    // pass unnoticed.
    EXPECT_EQ(QStringList({"a.ZRResize"}), QDir(presets).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
        << b.what;
    // These are places where the bad names could end up if they were joined to a folder unchecked:
    // two and three levels above the category folder, the root of the file system, and the folder
    // that holds the package.
    for (const QString& outside : {QDir(presets).filePath("../../x.ZRResize"), QDir(presets).filePath("../../../x.ZRResize"),
                                   QStringLiteral("/abs.ZRResize"), mDir.path() + "/x.ZRResize"})
      EXPECT_FALSE(QFileInfo::exists(outside)) << b.what << " " << outside.toStdString();
  }
  // Nothing of the run is left in the temporary folder.
  EXPECT_TRUE(QDir(QDir::tempPath()).entryList({"zrpreset-*"}, QDir::AllEntries).isEmpty());
}

TEST_F(presetpkg_safety, ALinkAtTheDestinationIsReplacedNotFollowed) {
  const QString target = destination("Corvane Resize", 3, "Cat", "a.ZRResize");
  QDir().mkpath(QFileInfo(target).path());
  const QString victim = mDir.path() + "/victim.txt";
  // This local hides the file helper, which is why the package below spells out pkgtest::file.
  QFile file(victim);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("mine");
  file.close();
  // The link sits exactly where the preset is to go and points to the victim. Opening the
  // destination for writing would follow it and turn "mine" into "preset", so the installer has to
  // replace the link itself.
  ASSERT_TRUE(QFile::link(victim, target));
  const KLPresetPkgResult result = installOne(package(
      "link", {folder("pkg/"), folder("pkg/Presets/"), folder("pkg/Presets/Cat/"), pkgtest::file("pkg/Presets/Cat/a.ZRResize", "preset")}));
  EXPECT_EQ(1, result.installed);
  EXPECT_EQ(QByteArray("mine"), contents(victim));
  EXPECT_FALSE(QFileInfo(target).isSymLink());
  EXPECT_EQ(QByteArray("preset"), contents(target));
}

TEST_F(presetpkg_safety, EntriesAboveTheSizeBoundAreNotWritten) {
  // The big file has 20 bytes against a bound of 16, and the other one has 2. The package bound is
  // set far above both, so the entry bound alone decides. Breaking it costs that one file, whereas
  // breaking the package bound refuses everything.
  manager->maxEntryBytes = 16;
  manager->maxPackageBytes = 1 << 20;
  const KLPresetPkgResult result = installOne(package(
      "big", {folder("pkg/"), folder("pkg/Presets/"), folder("pkg/Presets/Cat/"),
              pkgtest::file("pkg/Presets/Cat/big.ZRResize", "0123456789abcdefghij"), pkgtest::file("pkg/Presets/Cat/ok.ZRResize", "ok")}));
  EXPECT_EQ(1, result.errors);
  EXPECT_EQ(1, result.installed);
  EXPECT_FALSE(QFileInfo::exists(destination("Corvane Resize", 3, "Cat", "big.ZRResize")));
  EXPECT_EQ(QByteArray("ok"), contents(destination("Corvane Resize", 3, "Cat", "ok.ZRResize")));
}

// A package is weighed whole before anything of it is written: one whose files would take
// more than a package may install (however many they are), or far more than the package's
// own size, installs nothing at all and says why in words; a size field that lies is
// stopped at its declared size and that file alone fails; a package within the bounds
// installs.
TEST_F(presetpkg_safety, APackageBeyondTheBoundsIsRefusedBeforeAnythingIsWritten) {
  // Makes the files p0, p1 and so on, each of the given size. A fill other than zero merely
  // switches on the generated bytes and does not itself appear in the data. Bytes that pack poorly
  // keep the cases about the total from breaking the rule on packed size first.
  const auto presets = [](int count, int bytes, char fill) {
    std::vector<pkgtest::Entry> entries{folder("pkg/"), folder("pkg/Presets/"), folder("pkg/Presets/Cat/")};
    for (int i = 0; i < count; ++i) {
      QByteArray data(bytes, fill);
      // Bytes that pack poorly unless the fill is zero, as files of pictures do.
      for (int b = 0; fill != 0 && b < bytes; ++b) data[b] = static_cast<char>((b * 2654435761u + i * 40503u) >> 13);
      // The entry is marked as a regular file by its mode, and the index in its name lets the
      // table refer to a single file, such as p1.ZRResize.
      entries.push_back(pkgtest::Entry{QByteArray("pkg/Presets/Cat/p") + QByteArray::number(i) + ".ZRResize", data,
                                       uint32_t(S_IFREG | 0644) << 16});
    }
    return entries;
  };
  struct Case {
    const char* what;
    std::vector<pkgtest::Entry> entries;
    uint64_t maxPackageBytes;  // 0: the reader's own bound
    QByteArray lyingEntry;     // an entry whose declared size is given as `declared`
    // Used when lyingEntry is given. The archive is written truthfully first, and the size field
    // is changed afterwards.
    uint32_t declared;
    int installed, errors;
    const char* refused;  // what the report says of the refusal, or null
  };
  // 2,000 MiB of zeros and a declared 2,048 MiB add up to 4,048 MiB, about 3.95 GiB, which the
  // report rounds to 4.0. The zeros also pack far better than 100 to 1, so the case shows that the
  // total is the reason reported when both bounds are broken.
  std::vector<pkgtest::Entry> reported = presets(2000, 1 << 20, 0);
  reported.push_back(file("pkg/Presets/Cat/huge.ZRResize", "tiny"));
  // Two files of 600 KiB and 300 files of 4 KiB both come to 1,200 KiB, shown as 1.2 MiB, so the
  // number of files makes no difference. 0x80000000 is 2 GiB, a value that would turn negative in
  // a signed 32-bit integer. For the field that says 16, p0 fails and p1 still installs, hence 1
  // and 1.
  const Case cases[] = {
      {"over the total", presets(2, 600 << 10, 1), 1 << 20, {}, 0, 0, 1,
       "Its files would take 1.2 MiB, more than the 1.0 MiB a preset package may install."},
      {"many small entries over the total", presets(300, 4 << 10, 1), 1 << 20, {}, 0, 0, 1,
       "Its files would take 1.2 MiB, more than the 1.0 MiB a preset package may install."},
      {"one entry declared at 2 GiB", presets(2, 100, 1), 0, "pkg/Presets/Cat/p1.ZRResize", 0x80000000u, 0, 1,
       "Its files would take 2.0 GiB, more than the 1.0 GiB a preset package may install."},
      {"2,000 entries of 1 MiB and one of 2 GiB", reported, 0, "pkg/Presets/Cat/huge.ZRResize", 0x80000000u, 0, 1,
       "Its files would take 4.0 GiB, more than the 1.0 GiB a preset package may install."},
      {"24 MiB of zeros in a package of a few kilobytes", presets(1, 24 << 20, 0), 0, {}, 0, 0, 1,
       "more than 100 times its size, which no package of presets takes."},
      {"a size field that says 16 bytes of 64 KiB", presets(2, 64 << 10, 1), 0, "pkg/Presets/Cat/p0.ZRResize", 16, 1, 1,
       nullptr},
      {"a package within the bounds", presets(3, 64 << 10, 1), 0, {}, 0, 3, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    apptest::clearProductFiles();
    manager->maxPackageBytes = c.maxPackageBytes;
    const QString path = package("weighed", c.entries);
    if (!c.lyingEntry.isEmpty()) {
      ASSERT_TRUE(pkgtest::setDeclaredSize(path, c.lyingEntry, c.declared));
    }
    std::vector<ZRAlertRequest> asked;
    // The answer is the index of a button. The first request is the question and the second is the
    // report, which the checks on asked[1] rely on.
    ZRAlertAnswerer::setAnswerer([&](const ZRAlertRequest& request) {
      asked.push_back(request);
      return 0;  // Yes, then Close
    });
    manager->install({path}, true);
    ASSERT_EQ(1, manager->lastRun().size());
    const KLPresetPkgResult result = manager->lastRun()[0];
    EXPECT_EQ(c.installed, result.installed);
    EXPECT_EQ(c.errors, result.errors);
    // Nothing of a refused package, nor the file whose size lied, is anywhere.
    int present = 0;
    // Folder entries are left out, and each file is looked up by the last part of its name.
    // Comparing the number found with the installed count proves that the count matches what is on
    // disk.
    for (const pkgtest::Entry& entry : c.entries)
      if (!entry.name.endsWith('/') &&
          QFileInfo::exists(destination("Corvane Resize", 3, "Cat", QString::fromUtf8(entry.name).section('/', -1))))
        ++present;
    EXPECT_EQ(c.installed, present);
    ASSERT_EQ(2u, asked.size());
    // A refusal must show up both in the result and in the text the user reads. A single file that
    // fails leaves the refusal empty, even though the errors are not zero.
    if (c.refused) {
      EXPECT_TRUE(result.refused.contains(QString::fromUtf8(c.refused))) << result.refused.toStdString();
      EXPECT_TRUE(asked[1].text.contains(QString::fromUtf8(c.refused))) << asked[1].text.toStdString();
      EXPECT_TRUE(asked[1].text.startsWith("The preset package \"weighed\" has installed 0 new files.\n\n"));
    } else {
      EXPECT_TRUE(result.refused.isEmpty()) << result.refused.toStdString();
    }
    // The next case uses the same name again, and some of these archives are large enough to be
    // worth removing early.
    QFile::remove(path);
  }
  manager->maxPackageBytes = 0;
}

TEST_F(presetpkg_safety, AFileThatIsNoPackageIsAFailureNotAnEmptyPackage) {
  const QString path = mDir.path() + "/broken.zrpreset";
  QFile broken(path);
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  // The first four bytes are the signature of a zip entry, so a look at the start of the file
  // would accept it. The failure has to come from reading the archive's structure.
  broken.write("PK\x03\x04 not a zip");
  broken.close();
  const KLPresetPkgResult result = installOne(path);
  EXPECT_FALSE(result.opened);
  EXPECT_EQ(0, result.installed);
  EXPECT_EQ(1, result.errors);
}

using presetpkg_runs = PresetPkgFixture;

// The install call made inside the answerer arrives while the first package is being handled. It
// must be queued rather than nested: the requests come as question and report of the first, then
// question and report of the second, and one run holds both results.
TEST_F(presetpkg_runs, APackageOpenedDuringARunIsInstalledAfterIt) {
  const QString first = package("first", {folder("pkg/"), folder("pkg/Presets/"), folder("pkg/Presets/A/"), file("pkg/Presets/A/a.ZRResize")});
  const QString second = package("second", {folder("pkg/"), folder("pkg/Presets/"), folder("pkg/Presets/B/"), file("pkg/Presets/B/b.ZRResize")});
  std::vector<ZRAlertRequest> asked;
  ZRAlertAnswerer::setAnswerer([&](const ZRAlertRequest& request) {
    asked.push_back(request);
    // The second package is opened while the first one's question is up.
    if (asked.size() == 1) KLPresetPkgMgr::sharedInstance()->install({second}, true);
    return 0;  // Yes to each question, Close on each report
  });
  manager->install({first}, true);
  ASSERT_EQ(2, manager->lastRun().size());
  EXPECT_EQ("first", manager->lastRun()[0].name);
  EXPECT_EQ("second", manager->lastRun()[1].name);
  EXPECT_EQ(1, manager->lastRun()[1].installed);
  EXPECT_TRUE(QFileInfo::exists(destination("Corvane Resize", 3, "B", "b.ZRResize")));
  // This check is fatal because the texts below are read at positions 2 and 3.
  ASSERT_EQ(4u, asked.size());  // question, report, question, report
  EXPECT_EQ("This will install the \"second\" preset package.  Do you want to continue?", asked[2].text);
  EXPECT_EQ("The preset package \"second\" has installed 1 new file.\n\nThere were no errors.", asked[3].text);
  // The running state has to end with the last queued package, not with the first.
  EXPECT_FALSE(manager->isRunning());
}

TEST_F(presetpkg_runs, DecliningInstallsNothingAndErrorsOfferTheLog) {
  const QString path = package("p", {folder("pkg/"), folder("pkg/Presets/"), folder("pkg/Presets/A/"),
                                     file("pkg/Presets/A/a.ZRResize"), file("pkg/Presets/A/b.ZREffects")});
  {
    // Index 1 is the No button. The answerer ends with this block, so the second installation
    // below gets its own.
    apptest::ScopedAnswerer no({1});
    manager->install({path}, true);
    ASSERT_EQ(1u, no.requests.size());  // the question only: no report
    // A declined package still has an entry in the run, marked as declined, so the list is not
    // empty.
    EXPECT_TRUE(manager->lastRun()[0].declined);
    EXPECT_FALSE(QFileInfo::exists(destination("Corvane Resize", 3, "A", "a.ZRResize")));
  }
  std::vector<ZRAlertRequest> asked;
  ZRAlertAnswerer::setAnswerer([&](const ZRAlertRequest& request) {
    asked.push_back(request);
    return 0;
  });
  // The same package can be installed after it was declined. a.ZRResize installs, while
  // b.ZREffects cannot be read as a legacy preset and gives the one error.
  manager->install({path}, true);
  ASSERT_EQ(2u, asked.size());
  EXPECT_EQ("The preset package \"p\" has installed 1 new file.\n\nThere was 1 error. Press the Show Log button to "
            "see it.",
            asked[1].text);
  // Close comes first, so the answer 0 above dismisses the report without opening the log.
  EXPECT_EQ(QStringList({"Close", "Show Log"}), asked[1].buttons);
}

TEST_F(presetpkg_runs, ASecondDropBeforeTheTimerReplacesTheFirst) {
  const QString first = package("first", {folder("pkg/"), folder("pkg/Presets/"), folder("pkg/Presets/A/"), file("pkg/Presets/A/a.ZRResize")});
  const QString second = package("second", {folder("pkg/"), folder("pkg/Presets/"), folder("pkg/Presets/B/"), file("pkg/Presets/B/b.ZRResize")});
  // Scheduling keeps one pending list: the second call takes the place of the first instead of
  // adding to it, so package A is not installed at all.
  manager->scheduleInstall({first});
  manager->scheduleInstall({second});
  EXPECT_TRUE(manager->scheduleTimer().isActive());
  EXPECT_EQ(250, manager->scheduleTimer().interval());
  apptest::ScopedAnswerer answers({0});
  // The timer is stopped and its slot called directly, so the test needs no event loop and no
  // waiting, and the timer cannot fire a second time later. The accessor gives a const reference,
  // hence the cast.
  const_cast<QTimer&>(manager->scheduleTimer()).stop();
  manager->installTimerSlot();
  ASSERT_EQ(1, manager->lastRun().size());
  EXPECT_EQ("second", manager->lastRun()[0].name);
  EXPECT_FALSE(QFileInfo::exists(destination("Corvane Resize", 3, "A", "a.ZRResize")));
}

}  // namespace
