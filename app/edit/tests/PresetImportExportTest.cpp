// Preset import into a user category and the export of a category into a package: counts
// of what arrived, legacy files converted or refused, Cancel between files, the
// package's entries as Python's zipfile reads them, names that must stay one path
// component, and a round trip through the settings service.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "EditingTestSupport.h"

#include "KLImportPresetCmd.h"
#include "KLUndoCmdExportPresetCategory.h"
#include "PCModel.h"
#include "PCPlugin.h"
#include "PCStackCtrlr.h"
#include "ZRPresetConverterHooks.h"

#include <TestKit/FakeNDService.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRProduct.h>
#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtNd/IZRNDServicePresetIterator.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A property list whose layerList holds one dictionary, naming the filter filterSunshine. files()
// writes it as the content of names starting "good", so the converter has something it can turn
// into a preset.
const char* const kLegacy =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>layerList</key><array><dict>"
    "<key>filterType</key><string>filterSunshine</string></dict></array></dict></plist>";

// The caller gets the reference from new and must release it; the callers below do so once the
// category is saved and its uuid is no longer needed. The type "User" matters, because the tests
// look their categories up again by that type together with the name.
ZRNDPresetCategory* userCategory(const QString& name, bool visible = true) {
  auto* category = new ZRNDPresetCategory();
  category->setName(name);
  category->setType("User");
  category->setUsage(2);
  category->setVisibleToUser(visible);
  return category;
}

// A settings service whose ingestion of the first file presses Cancel in the progress
// window, as a user would while the import runs.
class CancellingNDService : public FakeNDService {
 public:
  // The counter goes up before the test against 1, so just the first call presses Cancel. That
  // call still goes on to the base class and reports its presets: with an ingest count of 2, the
  // first file adds 2 to the import although Cancel is already set.
  int32_t ingestPreset(const ZRQtPath& file, const QString& category, int32_t& count) override {
    if (++ingested == 1) MavrelProgressMgr::sharedInstance()->cancel();
    return FakeNDService::ingestPreset(file, category, count);
  }
  // Calls that reached the service. It shows how many files the import got through before it
  // noticed Cancel.
  int ingested = 0;
};

// Gives each import test a fake settings service holding two user categories, and a temporary
// folder for the files to import. The fixture owns the service through its raw pointer, and a test
// may swap in another one with install().
class PresetImportFixture : public ::testing::Test {
 protected:
  // The stack model is registered before the converter hooks go in, since a conversion builds
  // stack bundles from it. The service comes last, and a failed ASSERT ends SetUp before that
  // point.
  void SetUp() override {
    apptest::App();
    // Legacy files are converted into stack bundles, as after start-up.
    ASSERT_EQ(0, edittest::RegisterStackModelOnce());
    ZRPresetConverterHooks::install();
    ASSERT_TRUE(mDir.isValid());
    install(new FakeNDService());
  }
  // Hooks, shared service and chooseFiles are global state that would outlast the test. Above all,
  // a chooseFiles lambda left in place would answer for the file dialog in the next test.
  void TearDown() override {
    ZRPresetConverterHooks::clear();
    ZRNDService::setSharedInstance(nullptr);
    service->Release();
    KLImportPresetCmd::chooseFiles = nullptr;
  }
  // Takes over the reference of the service passed in. The categories live in the service, so they
  // are saved anew for every service installed; without that, a swapped-in service would know no
  // "Mine".
  void install(FakeNDService* fake) {
    // Null on the call from SetUp. On a later call the old service is taken out of the shared slot
    // before its reference is dropped, so the slot does not keep pointing at a service that may be
    // gone.
    if (service) {
      ZRNDService::setSharedInstance(nullptr);
      service->Release();
    }
    service = fake;
    ZRNDService::setSharedInstance(service);
    // "Mine" is visible and "Hidden" is not, so a list offered to the user should hold one of the
    // two.
    for (const char* name : {"Mine", "Hidden"}) {
      ZRNDPresetCategory* category = userCategory(name, QString(name) == "Mine");
      ASSERT_EQ(0, service->saveCategory(category));
      category->Release();
    }
  }
  // Creates the files in the temporary folder and returns their paths in the order of the names,
  // which is the order the commands get them in. The QFile closes at the end of its loop pass, so
  // the content is on disk before a command reads it. "x" is no property list, which makes a
  // legacy file with that content unreadable.
  QList<ZRQtPath> files(const QStringList& names) {
    QList<ZRQtPath> paths;
    for (const QString& name : names) {
      QFile file(mDir.filePath(name));
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      // A name starting "good" holds a legacy effects preset of one layer.
      file.write(name.startsWith("good") ? kLegacy : "x");
      paths.append(ZRQtPath(mDir.filePath(name)));
    }
    return paths;
  }

  // Destroyed after TearDown has run, so the files outlive the service that was given their paths.
  QTemporaryDir mDir;
  // Owned: released by install() when replaced and by TearDown at the end.
  FakeNDService* service = nullptr;
};

using preset_import = PresetImportFixture;

// The three cases run one after another on the same service, so presets made by one are still
// there for the next and for the checks after the loop. Each case tells apart what the service
// ingested from what conversion made.
TEST_F(preset_import, CountsFollowWhatTheServiceTookAndWhatLegacyFilesGave) {
  const struct {
    const char* what;
    QStringList names;
    // The count the fake service reports for a file it ingests. It has no part in converted files,
    // so the third case reaches 2 imported with 0 here.
    int32_t ingestCount;
    int32_t imported;
    // In the second case the three errors are two failed conversions plus one file that the
    // service accepts but finds no preset in.
    int32_t errors;
    QString summary;
    QStringList buttons;
  } cases[] = {
      {"a package the service takes five presets from", {"pack.ZRPreset"}, 5, 5, 0, "Imported 5 presets.", {"OK"}},
      {"two unreadable legacy files (any case) and a file with no preset in it",
       {"one.ZREFFECTS", "two.zreffects", "empty.zrp"},
       0,
       0,
       3,
       "Imported 0 presets with 3 errors.",
       {"Close", "Show Log"}},
      {"a legacy file converted, and again: the second leaves the preset it made alone",
       {"good look.ZREffects", "good look.zreffects"},
       0,
       2,
       0,
       "Imported 2 presets.",
       {"OK"}},
  };
  for (const auto& c : cases) {
    // The result code stays 0 in all cases, so an error for "empty.zrp" can come from the count of
    // 0 alone, not from a failing service.
    service->setIngestResult(0, c.ingestCount);
    KLImportPresetCmd command(apptest::context(), files(c.names));
    apptest::ScopedAnswerer answers({0});  // the first visible category, then the summary's first button
    command.redo();
    EXPECT_EQ(0, command.result()) << c.what;
    EXPECT_EQ(c.imported, command.importedCount()) << c.what;
    EXPECT_EQ(c.errors, command.errorCount()) << c.what;
    // ASSERT rather than EXPECT, because the lines below index both requests: the category choice
    // first, the summary second.
    ASSERT_EQ(2u, answers.requests.size()) << c.what;
    EXPECT_EQ("category", answers.requests[0].kind);
    EXPECT_EQ(QStringList({"Mine"}), answers.requests[0].buttons) << "hidden categories are not offered";
    EXPECT_EQ(c.summary, answers.requests[1].text) << c.what;
    EXPECT_EQ("Preset Import", answers.requests[1].title);
    QStringList buttons = answers.requests[1].buttons;
    // Qt marks a button's shortcut letter with an ampersand in the label; it is taken out so that
    // "&Close" and "Close" compare equal.
    for (QString& button : buttons) button.remove('&');
    EXPECT_EQ(c.buttons, buttons) << c.what;
  }
  // Legacy files are converted, never handed to the service to ingest; the converted one
  // is a preset of the chosen category, named after the file.
  for (const QString& call : service->calls()) EXPECT_FALSE(call.contains("ZREFFECTS", Qt::CaseInsensitive)) << call.toStdString();
  // The lookup hands back a reference in mine, released below together with the iterator. The null
  // check is separate from the result check, since a result of 0 alone does not show that a
  // category was found.
  ZRNDPresetCategory* mine = nullptr;
  ASSERT_EQ(0, service->getCategoryByNameCopy("User", "Mine", mine, 0));
  ASSERT_NE(nullptr, mine);
  IZRNDServicePresetIterator* presets = nullptr;
  ASSERT_EQ(0, service->presetsByCategoryCopy(mine, presets));
  // Two files were imported but one preset exists: both names come down to "good look", and the
  // second import counts as a success without adding a copy.
  ASSERT_EQ(1, presets->count());
  EXPECT_EQ("good look", presets->next()->name());
  presets->Release();
  mine->Release();
  // The extension is matched without regard to case, and the path alone decides: the test creates
  // no such file.
  EXPECT_TRUE(KLImportPresetCmd::isLegacyEffectsPreset(ZRQtPath("/a/b.ZrEffects")));
}

// The legacy converter is the legacy module's, reached through the hooks the window installs
// with the settings service: without them a legacy file is an error and makes no preset,
// while the other files of the same import still arrive.
TEST_F(preset_import, WithNoLegacyConverterInstalledALegacyFileIsAnErrorAndMakesNothing) {
  // Undoes what SetUp installed. The rest of the fixture stays as it was, so the missing converter
  // is the one difference from the test above.
  ZRPresetConverterHooks::clear();
  // The package brings 2 presets and the legacy file brings 1 error, so the two counts can be told
  // apart in the checks below.
  service->setIngestResult(0, 2);
  KLImportPresetCmd command(apptest::context(), files({"good look.ZREffects", "pack.zrp"}));
  apptest::ScopedAnswerer answers({0});
  command.redo();
  EXPECT_EQ(0, command.result());
  EXPECT_EQ(2, command.importedCount());
  EXPECT_EQ(1, command.errorCount());
  ZRNDPresetCategory* mine = nullptr;
  ASSERT_EQ(0, service->getCategoryByNameCopy("User", "Mine", mine, 0));
  ASSERT_NE(nullptr, mine);
  IZRNDServicePresetIterator* presets = nullptr;
  ASSERT_EQ(0, service->presetsByCategoryCopy(mine, presets));
  // The fake service reports a count without storing presets, so a preset found here could only
  // have come from converting the legacy file.
  EXPECT_EQ(0, presets->count());
  presets->Release();
  mine->Release();
  // Installed again, the same file converts.
  ZRPresetConverterHooks::install();
  // A new command, so its counts start from zero and the error of the first import does not show
  // in them.
  KLImportPresetCmd again(apptest::context(), files({"good look.ZREffects"}));
  apptest::ScopedAnswerer second({0});
  again.redo();
  EXPECT_EQ(1, again.importedCount());
  EXPECT_EQ(0, again.errorCount());
}

// The editing module takes the legacy effects presets handed to it by the module registry
// and imports them as the menu's import would, answering the import's result.
TEST_F(preset_import, TheEditingModuleImportsTheFilesItIsHanded) {
  PCPlugin plugin{apptest::context()};
  // An empty list answers 0. No answerer is set up yet at this point, as no question is expected.
  EXPECT_EQ(0, plugin.importPresets({}));
  service->setIngestResult(0, 3);
  apptest::ScopedAnswerer answers({0});
  const QList<ZRQtPath> given = files({"pack.zrp"});
  // The module takes plain path strings, so the ZRQtPath is turned back into text.
  EXPECT_EQ(0, plugin.importPresets({given.first().text()}));
  ASSERT_EQ(2u, answers.requests.size());
  EXPECT_EQ("Imported 3 presets.", answers.requests[1].text);
  // The file is handed to the service exactly once, so going through the module does not import it
  // twice.
  EXPECT_EQ(1, service->calls().filter("ingestPreset:").size());
}

// Covers the ways an import ends before a file is touched: no file chosen, no category chosen, and
// a category name that does not exist. The first two are the user's choice and give 0; the last is
// an error with a code.
TEST_F(preset_import, CancelledChoicesImportNothingAndAGoneCategoryIs1016) {
  // Stands in for the file dialog and checks the caption and filter it would get. An empty list is
  // what a cancelled dialog gives.
  KLImportPresetCmd::chooseFiles = [](const QString& caption, const QString& filter) {
    EXPECT_EQ("Import Presets", caption);
    EXPECT_EQ("Corvane Lumex Preset (*.zrp);;Legacy Effects (*.ZREffects)", filter);
    return QStringList();
  };
  {
    // Built without files, which makes the command ask chooseFiles for them.
    KLImportPresetCmd command{apptest::context()};
    apptest::ScopedAnswerer answers({0});
    command.redo();
    EXPECT_EQ(0, command.result());
    // With no files there is nothing to place, so the category question is not asked and no
    // summary appears.
    EXPECT_TRUE(answers.requests.empty());
  }
  {
    KLImportPresetCmd command(apptest::context(), files({"a.zrp"}));
    apptest::ScopedAnswerer answers({-1});  // the category choice cancelled
    command.redo();
    EXPECT_EQ(0, command.result());
    // The one request is the category choice itself. A summary would have made it two.
    EXPECT_EQ(1u, answers.requests.size());
    EXPECT_TRUE(service->calls().filter("ingestPreset").isEmpty());
  }
  KLImportPresetCmd command(apptest::context(), files({"a.zrp"}));
  // Naming the category up front skips the question, and execute() returns its code directly, so
  // this part needs no answerer.
  command.setCategoryName("Gone");
  EXPECT_EQ(1016, command.execute());
  EXPECT_EQ(0, command.importedCount());
  // An import cannot be taken back through undo(): the command reports 1025 in place of its
  // earlier result.
  command.undo();
  EXPECT_EQ(1025, command.result());
}

TEST_F(preset_import, CancelIsHonouredBetweenFiles) {
  // The same object as service after install(), kept under its own type to reach the ingested
  // counter. The fixture releases it.
  auto* cancelling = new CancellingNDService();
  install(cancelling);
  // Set after install(), because the ingest result belongs to the service object and SetUp's fake
  // has been replaced.
  service->setIngestResult(0, 2);
  KLImportPresetCmd command(apptest::context(), files({"a.zrp", "b.zrp", "c.zrp"}));
  command.setCategoryName("Mine");
  // Cancel comes during "a.zrp". That file is finished, then the command stops with 1007 before
  // "b.zrp": one ingest call, and its 2 presets stay counted.
  EXPECT_EQ(1007, command.execute());
  EXPECT_EQ(1, cancelling->ingested);
  EXPECT_EQ(2, command.importedCount());
}

TEST_F(preset_import, ANewCategoryIsAUserCategoryTheUserSees) {
  KLImportPresetCmd command{apptest::context()};
  command.addCategory("Fresh");
  EXPECT_TRUE(command.categoryExists("Fresh"));
  // categoryExists() sees hidden categories while getCategories() leaves them out. A new name can
  // therefore clash with a category the user is not shown.
  EXPECT_TRUE(command.categoryExists("Hidden"));
  EXPECT_FALSE(command.categoryExists("Nope"));
  // Sorted before comparing, so the test does not depend on the order in which the service lists
  // categories.
  EXPECT_EQ(QStringList({"Fresh", "Mine"}), [&] {
    QStringList names = command.getCategories();
    names.sort();
    return names;
  }());
  ZRNDPresetCategory* fresh = nullptr;
  ASSERT_EQ(0, service->getCategoryByNameCopy("User", "Fresh", fresh, 0));
  ASSERT_NE(nullptr, fresh);
  // The same usage that userCategory() gives, so an added category is of the same kind as those
  // the tests save themselves.
  EXPECT_EQ(2, fresh->usage());
  EXPECT_TRUE(fresh->visibleToUser());
  fresh->Release();
}

// ---- Export ----------------------------------------------------------------------------------

QString supportFile(int32_t kind, const QString& category, const QString& name) {
  // Returns the path of an asset in the product's support folders. As used below, kinds 8 and 7
  // are the large and small texture files, and 6 and 5 the large and small border files. The two
  // Core Foundation strings are created here and must be released here.
  CFStringRef sub = ZRQtStringUtils::createCFStringRefFromQString(category);
  CFStringRef file = ZRQtStringUtils::createCFStringRefFromQString(name);
  CFURLRef url = nullptr;
  EXPECT_EQ(0, ZRProductGetSupportFileUrlCopy(ZRProductGetProduct(kZRProductKestinEffects), true, kind, sub, file, true, url));
  // The URL stays null if the lookup fails; the path is then empty and there is nothing to
  // release.
  const QString path = url ? ZRQtStringUtils::createQStringFromFileSystemRepresentation(url) : QString();
  if (url) CFRelease(url);
  CFRelease(sub);
  CFRelease(file);
  return path;
}

// Makes the parent folders first, since QFile does not create them, and truncates so that content
// left from an earlier run does not survive. The ASSERT leaves this helper, not the calling test.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// One asset a preset refers to. presetUsing() turns it into a texture or border bundle whose
// filter carries the category, the name and the user flag.
struct AssetUse {
  bool texture;
  QString category;
  QString name;
  // Decides whether an export packs the asset's files: in the package test the texture "Factory",
  // with false here, has no entry.
  bool user;
};

// +1: a preset of a stack whose effects group holds the textures and borders given.
ZRNDPresetWrapper* presetUsing(const QString& name, const QList<AssetUse>& assets) {
  // Registered here because the export fixture and the plain export tests do not do it themselves,
  // and bundles are created from this model.
  EXPECT_EQ(0, edittest::RegisterStackModelOnce());
  auto* stack = new PCStackCtrlr();
  stack->setOrigImageRectAt100(ZRRectF{0, 0, 600, 400});
  EXPECT_EQ(0, stack->configure());
  ZRCoreStackGroup* group = nullptr;
  EXPECT_EQ(0, stack->makeGroup(PCModel::kGroupEffects, group));
  // With an empty list the effects group is made but stays empty, which is enough for tests that
  // look at preset names alone.
  for (const AssetUse& asset : assets) {
    ZRCoreStackBundle* bundle = nullptr;
    const QString id = asset.texture ? PCModel::kBundleTextures : PCModel::kBundleBorders;
    EXPECT_EQ(0, ZRCoreStackCtrlr::createBundleInstance(ZRCoreStackCtrlr::bundleInfoWithClassID(PCModel::kGroupEffects, id), bundle));
    // The asset parameters sit on the filter of the bundle's first item. Textures and borders use
    // different keys for the same three values, hence the paired choices below.
    ZRCoreFilter* filter = bundle->stackItemAtIndex(0)->filter();
    filter->setParamString(asset.texture ? CFSTR(ZRPARAM_TexturizerCategoryName) : CFSTR(ZRPARAM_BordersCategory), asset.category);
    filter->setParamString(asset.texture ? CFSTR(ZRPARAM_TexturizerTextureName) : CFSTR(ZRPARAM_BordersName), asset.name);
    filter->setParamBool(asset.texture ? CFSTR(ZRPARAM_TexturizerUserTexture) : CFSTR(ZRPARAM_BordersUser), asset.user);
    EXPECT_EQ(0, stack->insertBundleAtIndex(group, -1, bundle));
    // Drops the reference that createBundleInstance gave; the stack holds the bundle after the
    // insert.
    bundle->Release();
  }
  CFDataRef data = nullptr;
  // The archive is the preset's data, and the export has to find the assets in it. It no longer
  // needs the stack, which is released right after.
  EXPECT_EQ(0, stack->createArchive(nullptr, data));
  stack->Release();
  auto* preset = new ZRNDPresetWrapper();
  preset->setName(name);
  preset->setUsage(kZRNDUsagePreset);
  preset->setData(data);
  if (data) CFRelease(data);
  return preset;
}

// Runs the exports against the real settings service, with its data store and its user presets
// both inside the temporary folder, so the tests do not touch a user's own presets.
class PresetExportFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    ASSERT_TRUE(mDir.isValid());
    ZRNDServiceInitParams params;
    params.dataStoreFolder = ZRQtPath(mDir.filePath("NDService"), true);
    params.userPresetsFolder = ZRQtPath(mDir.filePath("Presets"), true);
    params.catalogueGuid = "catalogue";
    ASSERT_EQ(0, ZRNDService::startService(params));
    service = ZRNDService::sharedInstance();
  }
  // Runs before mDir is destroyed, so the service is shut down while its folders still exist.
  void TearDown() override { ZRNDService::shutdownService(); }

  // Returns the uuid rather than the category, because both the membership of a preset and the
  // export command name a category by its uuid.
  QString makeCategory(const QString& name) {
    ZRNDPresetCategory* category = userCategory(name);
    EXPECT_EQ(0, service->saveCategory(category));
    const QString uuid = category->uuid();
    category->Release();
    return uuid;
  }
  // Takes over the caller's reference to the preset, so presetUsing() can be passed in directly.
  // The membership has to be set before the save, or the saved preset would not belong to the
  // category.
  void addPreset(const QString& category, ZRNDPresetWrapper* preset) {
    preset->addCategoryMembership(category);
    EXPECT_EQ(0, service->savePreset(preset, false));
    preset->Release();
  }
  // The entry names as Python's zipfile reads them, one a line.
  static QStringList pythonNames(const QString& package) {
    // The package path goes in as an argument instead of into the script text, so spaces or quotes
    // in it do no harm. Python's reader is independent of the code that wrote the package.
    QProcess python;
    python.start("python3", {"-c", "import sys, zipfile\nfor n in zipfile.ZipFile(sys.argv[1]).namelist(): print(n)",
                             package});
    EXPECT_TRUE(python.waitForFinished(30000));
    // A package that zipfile cannot open makes Python exit with an error, and its message is shown
    // in the failure.
    EXPECT_EQ(0, python.exitCode()) << python.readAllStandardError().toStdString();
    // Empty parts are skipped, so a package without entries gives an empty list and not a list of
    // one empty string.
    return QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  }

  QTemporaryDir mDir;
  // Borrowed from the service's shared instance; shutdownService() ends it, so it is not released
  // here.
  ZRNDService* service = nullptr;
};

using preset_export = PresetExportFixture;

TEST_F(preset_export, APackageHoldsThePresetsAndTheUserAssetsTheyUse) {
  // Large and small files get different bytes and go to different kinds, so the package has both
  // sizes to collect for all three user assets.
  writeBytes(supportFile(8, "Paper", "p.jpg"), "large paper");
  writeBytes(supportFile(7, "Paper", "p.jpg"), "small paper");
  writeBytes(supportFile(8, "Stone", "s.jpg"), "large stone");
  writeBytes(supportFile(7, "Stone", "s.jpg"), "small stone");
  writeBytes(supportFile(6, "Frames", "f.png"), "large frame");
  writeBytes(supportFile(5, "Frames", "f.png"), "small frame");
  const QString travel = makeCategory("Travel");
  // Three assets are the user's and one is not. "Factory" also has no file written above, and the
  // export must succeed without it.
  addPreset(travel, presetUsing("Warm", {{true, "Paper", "p.jpg", true}, {true, "Stone", "s.jpg", true},
                                         {false, "Frames", "f.png", true}, {true, "Factory", "x.jpg", false}}));

  // The last component, "Trip", names three things: the folder created, the package file in it,
  // and the top folder inside the package.
  const QString destination = mDir.filePath("Out/Trip");
  // Creates the parent only. The destination itself must not exist yet, or the export would fail
  // with 1002.
  QDir().mkpath(mDir.filePath("Out"));
  KLUndoCmdExportPresetCategory command(apptest::context().progress(), apptest::context().photoSettingsAddRef(), nullptr, travel.toStdString(), ZRQtPath(destination, true));
  apptest::ScopedAnswerer answers({0});
  command.redo();
  EXPECT_EQ(0, command.result()) << command.message().toStdString();
  ASSERT_EQ(1u, answers.requests.size());
  EXPECT_EQ("The preset category was successfully exported.", answers.requests[0].text);
  // The package is alone in the folder, so the working files it was built from have been removed.
  EXPECT_EQ(QStringList({"Trip.ZRPreset"}), QDir(destination).entryList(QDir::AllEntries | QDir::NoDotAndDotDot));

  QStringList names = pythonNames(destination + "/Trip.ZRPreset");
  // Both textures share the folder "Trip/Textures/", and an entry written once per asset would
  // appear twice. The set drops duplicates, so differing sizes reveal them.
  EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size()) << "each entry once";
  for (const QString& name : names) {
    EXPECT_FALSE(name.startsWith('/')) << name.toStdString();
    EXPECT_FALSE(name.contains("..")) << name.toStdString();
  }
  // The order of entries in the package is not part of the check. Folders have entries of their
  // own, ending in a slash, beside those of the files.
  names.sort();
  EXPECT_EQ(QStringList({"Trip/", "Trip/Borders/", "Trip/Borders/Frames/", "Trip/Borders/Frames/Large/",
                         "Trip/Borders/Frames/Large/f.png", "Trip/Borders/Frames/Small/", "Trip/Borders/Frames/Small/f.png",
                         "Trip/Raw Presets/", "Trip/Raw Presets/Warm.zrp", "Trip/Textures/",
                         "Trip/Textures/Paper/", "Trip/Textures/Paper/Large/", "Trip/Textures/Paper/Large/p.jpg",
                         "Trip/Textures/Paper/Small/", "Trip/Textures/Paper/Small/p.jpg", "Trip/Textures/Stone/",
                         "Trip/Textures/Stone/Large/", "Trip/Textures/Stone/Large/s.jpg", "Trip/Textures/Stone/Small/",
                         "Trip/Textures/Stone/Small/s.jpg"}),
            names);

  // The package imports into another category with both presets.
  ZRNDPresetCategory* other = userCategory("Imported");
  ASSERT_EQ(0, service->saveCategory(other));
  int32_t count = 0;
  // The uuid of the new category is the target, so the presets land there and not in "Travel".
  EXPECT_EQ(0, service->ingestPreset(ZRQtPath(destination + "/Trip.ZRPreset"), other->uuid(), count));
  // "Warm" is the one preset put into "Travel", so one preset comes back.
  EXPECT_EQ(1, count);
  other->Release();
}

TEST_F(preset_export, AnExistingDestinationFailsAtOnceAndAnEmptyCategorySucceeds) {
  const QString empty = makeCategory("Empty");
  const QString existing = mDir.filePath("Existing");
  // Made beforehand so that the export meets a folder it did not create.
  QDir().mkpath(existing);
  {
    KLUndoCmdExportPresetCategory command(apptest::context().progress(), apptest::context().photoSettingsAddRef(), nullptr, empty.toStdString(), ZRQtPath(existing, true));
    apptest::ScopedAnswerer answers({0});
    command.redo();
    EXPECT_EQ(1002, command.result());
    ASSERT_EQ(1u, answers.requests.size());
    EXPECT_EQ("Error", answers.requests[0].title);
    EXPECT_EQ("Could not create folder " + existing, answers.requests[0].text);
    // The folder that was in the way is left as it was, with no package or working files put into
    // it.
    EXPECT_TRUE(QDir(existing).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
  }
  const QString fresh = mDir.filePath("Fresh");
  KLUndoCmdExportPresetCategory command(apptest::context().progress(), apptest::context().photoSettingsAddRef(), nullptr, empty.toStdString(), ZRQtPath(fresh, true));
  apptest::ScopedAnswerer answers({0});
  command.redo();
  EXPECT_EQ(0, command.result());
  // An empty category still gives a package zipfile can open, but one without any entry, not even
  // a top folder "Fresh/".
  EXPECT_TRUE(pythonNames(fresh + "/Fresh.ZRPreset").isEmpty());
  EXPECT_EQ(QStringList({"Fresh.ZRPreset"}), QDir(fresh).entryList(QDir::AllEntries | QDir::NoDotAndDotDot));

  KLUndoCmdExportPresetCategory unknown(apptest::context().progress(), apptest::context().photoSettingsAddRef(), nullptr, "no-such-uuid", ZRQtPath(mDir.filePath("Unknown"), true));
  apptest::ScopedAnswerer more({0});
  unknown.redo();
  // The same code an import gives for a category that does not exist. The user sees the general
  // failure text, while the code tells the cause.
  EXPECT_EQ(1016, unknown.result());
  EXPECT_EQ("Failed to export the Preset Category", more.requests.at(0).text);
}

// The test kit's service with preset files that are really written.
class WritingNDService : public FakeNDService {
 public:
  // Stores the preset's name as the file content, so the export has a real file to pack. A file
  // that cannot be opened returns 1002 before the base class is reached, so it is not among the
  // recorded calls.
  int32_t writePreset(ZRNDPresetWrapper* preset, ZRNDPresetCategory* category, const ZRQtPath& file) override {
    QFile out(file.text());
    if (!out.open(QIODevice::WriteOnly)) return 1002;
    out.write(preset->name().toUtf8());
    return FakeNDService::writePreset(preset, category, file);
  }
};

// The settings service refuses names that are not one path component and names taken in a
// category; records of another origin may still carry them, so the test kit's service
// hands them out.
TEST(preset_export_names, NamesThatAreNoFileNameFailAndEqualNamesGetFilesOfTheirOwn) {
  // Uses no fixture, so the fake service and the folder are set up by hand and the service must be
  // detached and released at the end.
  apptest::App();
  QTemporaryDir dir;
  auto* fake = new WritingNDService();
  ZRNDService::setSharedInstance(fake);
  ZRNDPresetCategory* category = userCategory("Odd");
  ASSERT_EQ(0, fake->saveCategory(category));
  // One name that would reach into another folder, then two equal ones. The bad name comes first,
  // so the test also shows that the export goes on after it.
  for (const char* name : {"a/b", "ok", "ok"}) {
    ZRNDPresetWrapper* preset = presetUsing(name, {});
    preset->addCategoryMembership(category->uuid());
    ASSERT_EQ(0, fake->savePreset(preset, false));
    preset->Release();
  }
  KLUndoCmdExportPresetCategory command(apptest::context().progress(), apptest::context().photoSettingsAddRef(), nullptr, category->uuid().toStdString(), ZRQtPath(dir.filePath("Out"), true));
  apptest::ScopedAnswerer answers({0});
  command.redo();
  // The command keeps the failure of "a/b" as its result, although the two presets named "ok" are
  // written and packed.
  EXPECT_EQ(1005, command.result());
  EXPECT_EQ("The preset name cannot be used as a file name: a/b", command.message());
  EXPECT_EQ(2, fake->calls().filter("writePreset").size());
  QStringList names;
  // The lambda runs python3 at once and the loop walks the list it returns. It does the work of
  // pythonNames(), which is a protected member of the export fixture and out of reach here.
  for (const QString& name : [&] {
         QProcess unzip;
         unzip.start("python3", {"-c", "import sys, zipfile\nfor n in zipfile.ZipFile(sys.argv[1]).namelist(): print(n)",
                                 dir.filePath("Out/Out.ZRPreset")});
         unzip.waitForFinished(30000);
         return QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
       }())
    names << name;
  names.sort();
  // The second "ok" becomes "ok 1", so it does not overwrite the first. "a/b" leaves no entry.
  EXPECT_EQ(QStringList({"Out/", "Out/Raw Presets/", "Out/Raw Presets/ok 1.zrp", "Out/Raw Presets/ok.zrp"}), names);
  // Used as it stands, "a/b" would have been taken as a folder "a" with a file "b.zrp" in it.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("Out/Out/Raw Presets/a")));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("Out/Out")));  // the working folder is gone
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("b.zrp")));

  // An asset whose category is no folder name fails the same way.
  ZRNDPresetWrapper* sneaky = presetUsing("sneaky", {{true, "..", "x.jpg", true}});
  ZRNDPresetCategory* second = userCategory("Second");
  ASSERT_EQ(0, fake->saveCategory(second));
  sneaky->addCategoryMembership(second->uuid());
  ASSERT_EQ(0, fake->savePreset(sneaky, false));
  sneaky->Release();
  // A second command on a category of its own, so the failure of "a/b" cannot be mistaken for this
  // one.
  KLUndoCmdExportPresetCategory assets(apptest::context().progress(), apptest::context().photoSettingsAddRef(), nullptr, second->uuid().toStdString(), ZRQtPath(dir.filePath("Assets"), true));
  apptest::ScopedAnswerer more({0});
  assets.redo();
  EXPECT_EQ(1005, assets.result());
  // The category ".." is what cannot be used, but the message names the asset, x.jpg.
  EXPECT_EQ("The asset name cannot be used as a file name: x.jpg", assets.message());
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("Assets/Assets/Textures")));
  second->Release();
  category->Release();
  // The shared slot is cleared before the last reference goes, as in the import fixture.
  ZRNDService::setSharedInstance(nullptr);
  fake->Release();
}

// Cancel pressed while the first preset is written.
class CancellingWritingNDService : public WritingNDService {
 public:
  // Cancel is set before the write, yet the write is carried out in full. The export therefore has
  // one finished file on its hands when it notices Cancel.
  int32_t writePreset(ZRNDPresetWrapper* preset, ZRNDPresetCategory* category, const ZRQtPath& file) override {
    MavrelProgressMgr::sharedInstance()->cancel();
    return WritingNDService::writePreset(preset, category, file);
  }
};

TEST(preset_export_names, CancelStopsBetweenPresetsAndLeavesNothingBehind) {
  apptest::App();
  QTemporaryDir dir;
  auto* fake = new CancellingWritingNDService();
  ZRNDService::setSharedInstance(fake);
  ZRNDPresetCategory* category = userCategory("Many");
  ASSERT_EQ(0, fake->saveCategory(category));
  // Three presets, so an export that ignored Cancel would show three writes instead of one.
  for (const char* name : {"one", "two", "three"}) {
    ZRNDPresetWrapper* preset = presetUsing(name, {});
    preset->addCategoryMembership(category->uuid());
    ASSERT_EQ(0, fake->savePreset(preset, false));
    preset->Release();
  }
  KLUndoCmdExportPresetCategory command(apptest::context().progress(), apptest::context().photoSettingsAddRef(), nullptr, category->uuid().toStdString(), ZRQtPath(dir.filePath("Out"), true));
  apptest::ScopedAnswerer answers({0});
  command.redo();
  // The same code a cancelled import gives.
  EXPECT_EQ(1007, command.result());
  EXPECT_EQ(1, fake->calls().filter("writePreset").size());
  // The whole destination is gone, including the preset already written, so a later export to the
  // same place does not fail on an existing folder.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("Out")));
  // The user knows of the Cancel, so no message follows it, unlike the failed exports above, which
  // show one.
  EXPECT_TRUE(answers.requests.empty());
  category->Release();
  ZRNDService::setSharedInstance(nullptr);
  fake->Release();
}

}  // namespace
