// The Layers module's mini browser over a real catalogue: the extras tab's one root over
// both extras folders without their small copies, the folder tab listing sub-folders as
// they are opened, the left-panel place with its two group buttons and the button that
// comes back, where the browser starts, the bookmark of the last folder, the Browse Folder
// submenu and dialog, opening a selection, the new-folder place, the column mode and a
// preview finished on a service thread.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"

#include "KLCOBPreviewListener.h"
#include "KLBatchParams.h"
#include "KLCobModelAdaptor.h"
#include "KLDocMgr.h"
#include "KLFileOpService.h"
#include "KLLayersBrowserModel.h"
#include "KLLayersPlugin.h"
#include "KLSettings.h"
#include "KLSourcesModel.h"
#include "SupportedImageTypes.h"

#include <HBX/HBXAssetMgr.h>
#include <HBX/HBXRunInfo.h>
#include <TestKit/FakeHost.h>
#include <TestKit/FakePreviewSvc.h>
#include <ZRCore/ZRImage.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRPreviewSvcEntry.h>
#include <ZRQtPreview/ZRPreviewSvcInfo.h>
#include <ZRWidgets/MavrelBrowserCache.h>
#include <ZRWidgets/MavrelLayersBrowser.h>
#include <ZRWidgets/MavrelLayersBrowserController.h>
#include <ZRWidgets/MavrelProcessDirCmd.h>

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QShortcut>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace {

bool waitUntil(const std::function<bool()>& condition, int milliseconds = 10000) {
  return apptest::waitUntil(condition, milliseconds);
}

void writePhoto(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QImage image(24, 16, QImage::Format_RGB32);
  image.fill(qRgb(90, 120, 150));
  ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

QAction* entry(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions()) {
    if (action->text() == text) return action;
    if (action->menu() != nullptr)
      if (QAction* inner = entry(action->menu(), text)) return inner;
  }
  return nullptr;
}

// The extras folders of the test.
class ExtrasAssets : public HBXAssetMgr {
 public:
  void manageAssets(QWidget*) override {}
  int32_t registerAssetsChangedMsg(QObject*, const char*) override { return 0; }
  int32_t unregisterAssetsChangedMsg(QObject*, const char*) override { return 0; }
  int32_t registerAssetsDlgClosedMsg(QObject*, const char*) override { return 0; }
  int32_t unregisterAssetsDlgCloseddMsg(QObject*, const char*) override { return 0; }
  QString extrasPath(bool user) override { return user ? userPath : productPath; }
  QString extrasDisplayName(bool user) override { return user ? QStringLiteral("My Extras") : QStringLiteral("Extras"); }
  HBXAssetCollection* acquireTextureCollection() override { return nullptr; }
  void releaseTextureCollection() override {}
  HBXAssetCollection* acquireBorderCollection() override { return nullptr; }
  void releaseBorderCollection() override {}
  void clearIcons() override {}
  QString productPath;
  QString userPath;
};

class layers_browser : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    KLSettings::destroySharedInstance();
    ASSERT_TRUE(mDatabase.isValid() && mExtras.isValid() && mOther.isValid());
    ASSERT_EQ(0, ZRExploreService::startService(ZRQtPath(mDatabase.path(), true)));
    mPreviews = new FakePreviewSvc();
    ZRPreviewSvc::setSharedInstance(mPreviews);
    mPictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QDir(mPictures).removeRecursively();
    writePhoto(mPictures + QStringLiteral("/a.png"));
    writePhoto(mPictures + QStringLiteral("/b.png"));
    writePhoto(mPictures + QStringLiteral("/Sub/inner.png"));
    writePhoto(mExtras.path() + QStringLiteral("/Product/frame.png"));
    writePhoto(mExtras.path() + QStringLiteral("/Product/Small/frame.png"));
    writePhoto(mExtras.path() + QStringLiteral("/Product/Borders/border.png"));
    writePhoto(mExtras.path() + QStringLiteral("/User/mine.png"));
    writePhoto(mOther.path() + QStringLiteral("/other.png"));
    mAssets.productPath = mExtras.path() + QStringLiteral("/Product");
    mAssets.userPath = mExtras.path() + QStringLiteral("/User");
    mHost.assetMgr = &mAssets;
    mPrevious = KLLayersPlugin::sInstance;
    // What the browse module installs when it starts, which no module of this test does.
    KLCobModelAdaptor::installMaker();
  }
  void TearDown() override {
    destroyModule();
    KLLayersPlugin::sInstance = mPrevious;
    KLLayersPlugin::setFolderChooser({});
    KLSourcesModel::setVolumeListForTesting({});
    apptest::services().fileOps().clearUndoStack();
    ZRPreviewSvc::setSharedInstance(nullptr);
    mPreviews->Release();
    ZRExploreService::shutdownService();
    KLSettings::destroySharedInstance();
    KLLayersBrowserModel::installMaker({});
  }

  // A module of its own for the test (the shared one keeps its browser for the process).
  KLLayersPlugin* module() {
    if (!mModule) {
      mModule = std::make_unique<KLLayersPlugin>(apptest::context());
      EXPECT_EQ(0, mModule->startup(&mHost, nullptr));
    }
    return mModule.get();
  }
  void activate() {
    ASSERT_EQ(0, module()->activate(mRun));
    mActive = true;
  }
  void deactivate() {
    if (mActive) module()->deactivate(mRun, kHBXExitModeLeave);
    mActive = false;
  }
  void destroyModule() {
    deactivate();
    mModule.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  MavrelLayersBrowser* browser() { return module()->mainBrowser(); }
  MavrelLayersBrowserController* controller() { return browser()->controller(); }
  // The folder the browser's page shows.
  QString shownFolder() {
    return controller() != nullptr ? controller()->getObjectPathByKey(controller()->getCurrentContainer()).text() : QString();
  }
  ZRExploreKey keyOf(const QString& path) {
    ZRExploreKey key;
    EXPECT_EQ(0, ZRExploreService::sharedInstance()->keyFromPath(ZRQtPath(path), key)) << path.toStdString();
    return key;
  }
  void select(const QStringList& paths) {
    ASSERT_TRUE(controller()->setBrowserItemsSelectedByPath(paths, kZRSelectionStateSelected, true));
  }
  // Explores the folder (with what lies below it when `recursive`) into the model.
  ZRExploreKey load(KLCobModelAdaptor& model, const QString& folder, bool recursive) {
    MavrelProcessDirCmd command;
    const std::unique_ptr<ZRQtPathFilter> types(SupportedImageTypes::filterObject());
    command.setFilterTypes(*types);
    command.setIncludeSubFolders(recursive);
    ZRExploreKey key;
    EXPECT_EQ(0, command.process(ZRQtPath(folder, true), &model, key));
    return key;
  }
  QStringList names(KLCobModelAdaptor& model, const ZRExploreKey& container) {
    QList<ZRExploreKey> children;
    EXPECT_EQ(0, model.getChildren(container, children));
    QStringList list;
    for (const ZRExploreKey& key : children) list << model.getObjectPathByID(key).filename();
    list.sort();
    return list;
  }

  QTemporaryDir mDatabase;
  QTemporaryDir mExtras;
  QTemporaryDir mOther;
  QString mPictures;
  FakePreviewSvc* mPreviews = nullptr;
  ExtrasAssets mAssets;
  FakeHost mHost;
  HBXRunInfo mRun;
  KLLayersPlugin* mPrevious = nullptr;
  std::unique_ptr<KLLayersPlugin> mModule;
  bool mActive = false;
};

// Both extras folders hang under one virtual root, which is the same one in a later run;
// the small copies' folders are left out of the listings, other sub-folders stay.
TEST_F(layers_browser, TheExtrasRootHoldsBothFoldersOnceAndHidesTheSmallCopies) {
  ZRExploreKey root;
  for (int run = 0; run < 2; ++run) {
    KLCobModelAdaptor model{BRPreviewServices(apptest::context()), BRSearchServices(apptest::context())};
    model.setDescendAllDirectories(true);
    model.setIgnoreFolderList({QStringLiteral("Small")});
    model.setExtrasPath(ZRQtPath(mAssets.productPath, true));
    model.setUserExtrasPath(ZRQtPath(mAssets.userPath, true));
    model.setTopLevelDir(ZRQtPath(mAssets.productPath, true), QStringLiteral("Extras"));
    model.setTopLevelDir(ZRQtPath(mAssets.userPath, true), QStringLiteral("My Extras"));
    const ZRExploreKey product = load(model, mAssets.productPath, true);
    const ZRExploreKey user = load(model, mAssets.userPath, true);
    ASSERT_TRUE(product.isValid() && user.isValid());
    const ZRExploreKey made = model.browseExtras(product, user);
    ASSERT_TRUE(made.isValid());
    EXPECT_TRUE(model.rootKey().compare(made));
    if (run == 0) root = made;
    EXPECT_TRUE(made.compare(root)) << "a second run stores the same root again";
    EXPECT_EQ(QStringList({QStringLiteral("Product"), QStringLiteral("User")}), names(model, made));
    EXPECT_EQ(QStringList({QStringLiteral("Borders"), QStringLiteral("frame.png")}), names(model, product));
    EXPECT_EQ(mExtras.path(), model.basePath().text());
  }

  KLCobModelAdaptor empty{BRPreviewServices(apptest::context()), BRSearchServices(apptest::context())};
  EXPECT_FALSE(empty.browseExtras(ZRExploreKey(), ZRExploreKey()).isValid()) << "no top-level folder, no root";
  empty.setDescendDepth(3);
  empty.setDescendAllDirectories(true);
  EXPECT_EQ(0, empty.descendDepth());
  empty.setTopLevelDir(ZRQtPath(), QStringLiteral("Nothing"));
  empty.setTopLevelDir(ZRQtPath(mOther.path(), true), QString());
  EXPECT_TRUE(empty.topLevelNames().isEmpty());
}

// The folder tab's model lists a sub-folder that was never explored the first time it is
// opened: the catalogue knew only the folder itself.
TEST_F(layers_browser, TheFolderTabListsASubFolderWhenItIsOpened) {
  KLCobModelAdaptor model{BRPreviewServices(apptest::context()), BRSearchServices(apptest::context())};
  model.setIsBrowser(true);
  const std::unique_ptr<ZRQtPathFilter> types(SupportedImageTypes::filterObject());
  model.setFileFilter(*types);
  const ZRExploreKey pictures = load(model, mPictures, false);
  ASSERT_TRUE(pictures.isValid());
  EXPECT_EQ(QStringList({QStringLiteral("Sub"), QStringLiteral("a.png"), QStringLiteral("b.png")}), names(model, pictures));
  EXPECT_EQ(QStringList({QStringLiteral("inner.png")}), names(model, keyOf(mPictures + QStringLiteral("/Sub"))));
}

// The browser takes the left panel under the folder and extras buttons; the tab follows
// the button, the button chosen last comes back at the next activation, and leaving takes
// the browser out. The preview listener is registered only while the module is active.
TEST_F(layers_browser, TheBrowserSitsInTheLeftPanelAndTheLastGroupButtonComesBack) {
  activate();
  ASSERT_NE(nullptr, browser());
  EXPECT_TRUE(module()->browserInitialized());
  EXPECT_EQ(QList<QWidget*>({browser()}), mHost.leftGroupStack());
  EXPECT_TRUE(mHost.calls().contains(QStringLiteral("addBrowserToLeftGroupStack:6")));
  EXPECT_EQ(2, mHost.selectedLeftGroupButton());
  EXPECT_EQ(2, browser()->currentTab());
  EXPECT_EQ(mPictures, shownFolder());
  EXPECT_EQ(1, mPreviews->listenerCount());

  mHost.clickLeftGroupButton(4);
  EXPECT_EQ(4, browser()->currentTab());
  EXPECT_EQ(QStringLiteral("Extras"), KLSettings::sharedInstance()->lastBrowsedTab());
  deactivate();
  EXPECT_TRUE(mHost.leftGroupStack().isEmpty());
  EXPECT_EQ(0, mPreviews->listenerCount());

  activate();
  EXPECT_EQ(4, mHost.selectedLeftGroupButton());
  EXPECT_EQ(4, browser()->currentTab());
  mHost.clickLeftGroupButton(2);
  EXPECT_EQ(2, browser()->currentTab());
}

// Where the browser starts on its first showing in a run.
TEST_F(layers_browser, TheFirstLaunchAndAGoneFolderStartAtThePictures) {
  const QString gone = mOther.path() + QStringLiteral("/Gone");
  QDir().mkpath(gone);
  struct Case {
    const char* what;
    bool firstLaunch;
    QString remembered;  // empty: no bookmark
    QString shown;
  } cases[] = {
      {"first launch with an older bookmark", true, mOther.path(), mPictures},
      {"a remembered folder that was deleted", false, gone, mPictures},
      {"no bookmark", false, QString(), mPictures},
      {"a remembered folder", false, mOther.path(), mOther.path()},
  };
  for (const Case& c : cases) {
    KLSettings* settings = KLSettings::sharedInstance();
    settings->setLayersIsFirstLaunch(c.firstLaunch);
    ZRBookmark* bookmark = nullptr;
    if (!c.remembered.isEmpty()) {
      ASSERT_EQ(0, ZRBookmark::create(c.remembered, true, bookmark));
    }
    settings->setLastBrowsedPath(bookmark);
    if (bookmark != nullptr) bookmark->Release();
    if (c.remembered == gone) QDir(gone).removeRecursively();
    activate();
    EXPECT_EQ(c.shown, shownFolder()) << c.what;
    destroyModule();
  }
}

// The bookmark of the last folder: a browse to the stored folder keeps the stored one; a
// browse elsewhere stores that folder.
TEST_F(layers_browser, ABrowseToTheStoredFolderMakesNoNewBookmark) {
  activate();
  KLSettings* settings = KLSettings::sharedInstance();
  ZRBookmark* stored = settings->lastBrowsedPath();
  ASSERT_NE(nullptr, stored);
  EXPECT_EQ(mPictures, stored->path());
  module()->updateLastBrowsedPathSlot(ZRQtPath(mPictures, true));
  EXPECT_EQ(stored, settings->lastBrowsedPath());

  ASSERT_EQ(0, browser()->changeBrowsePath(ZRQtPath(mOther.path(), true)));
  ASSERT_NE(nullptr, settings->lastBrowsedPath());
  EXPECT_EQ(mOther.path(), settings->lastBrowsedPath()->path());
}

// The Browse Folder submenu: the dialog entry, the volumes, the cloud services found here
// that the user did not hide (matched without regard to case) and the catalogued folders; a volume's
// entry shows it in the folder tab.
TEST_F(layers_browser, TheBrowseFolderSubmenuLeavesHiddenCloudSourcesOut) {
  KLSourcesModel::setVolumeListForTesting([this] { return QList<ZRQtPath>{ZRQtPath(mOther.path(), true)}; });
  KLSettings::sharedInstance()->setSourcesToHide({QStringLiteral("dropbox")});
  // The services offered are those whose folder is here.
  for (const char* name : {"Dropbox", "Google Drive"})
    ASSERT_TRUE(QDir().mkpath(QDir::homePath() + QLatin1Char('/') + QLatin1String(name)));
  activate();
  QMenu* menu = module()->browseFolderMenu();
  ASSERT_NE(nullptr, menu);
  emit menu->aboutToShow();
  QStringList texts;
  QAction* volume = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    texts << action->text();
    if (action->data().toString() == mOther.path()) volume = action;
  }
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_EQ(QStringLiteral("Browse Folder..."), texts.first());
  EXPECT_FALSE(texts.contains(KLSourcesModel::kDropboxLabel)) << texts.join(QLatin1Char('|')).toStdString();
  if (KLSourcesModel::showCloudSources()) {
    EXPECT_TRUE(texts.contains(KLSourcesModel::kGoogleDriveLabel));
  }
  ASSERT_NE(nullptr, volume);
  mHost.clickLeftGroupButton(4);
  volume->trigger();
  EXPECT_EQ(mOther.path(), shownFolder());
  EXPECT_EQ(2, browser()->currentTab());
  EXPECT_EQ(2, mHost.selectedLeftGroupButton());
}

// "Browse Folder...": the chosen folder is shown; a cancelled dialog changes nothing.
// "Browse Extras" shows the extras tab.
TEST_F(layers_browser, BrowseFolderShowsTheChosenFolderAndBrowseExtrasTheExtras) {
  apptest::ScopedAnswerer answerer({0});
  activate();
  QString answer;
  QString started;
  KLLayersPlugin::setFolderChooser([&](QWidget*, const QString&, const QString& start) {
    started = start;
    return answer;
  });
  answer = mOther.path();
  module()->OnBrowseFlyoutMenuSlot();
  EXPECT_EQ(mPictures, started) << "the dialog starts at the last folder";
  EXPECT_EQ(mOther.path(), shownFolder());

  answer.clear();
  module()->OnBrowseFlyoutMenuSlot();
  EXPECT_EQ(mOther.path(), shownFolder());
  EXPECT_TRUE(answerer.requests.empty());

  module()->OnBrowseExtrasMenuSlot();
  EXPECT_EQ(4, browser()->currentTab());
}

// Opening from the browser: a selection that holds a folder warns and opens nothing, and
// a key without a path opens nothing.
TEST_F(layers_browser, ASelectionWithAFolderWarnsAndOpensNothing) {
  apptest::ScopedAnswerer answerer({0});
  activate();
  const int before = apptest::services().docMgr().count();
  module()->openMultipleSelectedSlot({keyOf(mPictures + QStringLiteral("/a.png")), keyOf(mPictures + QStringLiteral("/Sub"))});
  ASSERT_EQ(1u, answerer.requests.size());
  EXPECT_EQ(QStringLiteral("Warning: Subdirectories Not Processed"), answerer.requests[0].title);
  module()->doubleClickPreviewSlot(ZRExploreKey());
  EXPECT_EQ(before, apptest::services().docMgr().count());
  EXPECT_EQ(1u, answerer.requests.size());
}

// Where "Add Subfolder" puts the new folder, and which Edit and File entries the browser's
// selection allows.
TEST_F(layers_browser, AddSubfolderGoesIntoTheOneSelectedFolderOrTheShownOne) {
  apptest::ScopedAnswerer answerer({0});  // the name dialog takes "untitled folder"
  activate();
  const QString a = mPictures + QStringLiteral("/a.png");
  const QString sub = mPictures + QStringLiteral("/Sub");
  struct Case {
    const char* what;
    QStringList selected;
    QString made;
    bool rename, remove;
  } cases[] = {
      {"one folder", {sub}, sub + QStringLiteral("/untitled folder"), true, true},
      {"one photo", {a}, mPictures + QStringLiteral("/untitled folder"), true, true},
      {"two items", {a, sub}, mPictures + QStringLiteral("/untitled folder"), false, true},
  };
  for (const Case& c : cases) {
    select(c.selected);
    module()->validateEditMenu();
    module()->validateFileMenu();
    EXPECT_EQ(c.rename, entry(module()->editMenu(), QStringLiteral("Rename"))->isEnabled()) << c.what;
    EXPECT_EQ(c.remove, entry(module()->editMenu(), QStringLiteral("Delete"))->isEnabled()) << c.what;
    EXPECT_TRUE(entry(module()->editMenu(), QStringLiteral("Add Subfolder"))->isEnabled()) << c.what;
    EXPECT_TRUE(entry(module()->fileMenu(), QStringLiteral("Open Selected from Mini Browser"))->isEnabled()) << c.what;
    module()->onCOBAddFolderClicked();
    EXPECT_TRUE(QFileInfo(c.made).isDir()) << c.what;
    QDir(c.made).removeRecursively();
  }
  controller()->selectNone();
  module()->validateEditMenu();
  module()->validateFileMenu();
  EXPECT_FALSE(entry(module()->editMenu(), QStringLiteral("Rename"))->isEnabled());
  EXPECT_FALSE(entry(module()->editMenu(), QStringLiteral("Delete"))->isEnabled());
  EXPECT_FALSE(entry(module()->fileMenu(), QStringLiteral("Open Selected from Mini Browser"))->isEnabled());
}

// Edit > Delete moves the browser's selected photo to the trash after asking, and undo
// brings it back; a refused question leaves it.
TEST_F(layers_browser, DeleteMovesTheSelectedPhotoToTheTrashAfterAsking) {
  activate();
  const QString b = mPictures + QStringLiteral("/b.png");
  {
    apptest::ScopedAnswerer refuse({1});
    select({b});
    module()->onCOBDeleteClicked();
    ASSERT_EQ(1u, refuse.requests.size());
    EXPECT_EQ(QStringLiteral("Remove Files"), refuse.requests[0].title);
    EXPECT_TRUE(QFileInfo::exists(b));
  }
  apptest::ScopedAnswerer agree({0});
  select({b});
  module()->onCOBDeleteClicked();
  EXPECT_FALSE(QFileInfo::exists(b));
  ASSERT_TRUE(apptest::services().fileOps().canUndo());
  apptest::services().fileOps().undo();
  EXPECT_TRUE(QFileInfo::exists(b));
}

// Export without a document takes the browser's selected photos (none is an empty list);
// with a document it exports the document and not the selection.
TEST_F(layers_browser, ExportTakesTheBrowserSelectionOnlyWithoutADocument) {
  activate();
  QList<ZRQtPath> exported;
  int runs = 0;
  KLLayersPlugin::setBatchRunner([&](KLBatchParams& params, QWidget*) {
    ++runs;
    exported = params.files;
    return 0;
  });
  ASSERT_EQ(nullptr, apptest::services().docMgr().current());
  select({mPictures + QStringLiteral("/a.png"), mPictures + QStringLiteral("/b.png")});
  module()->onExportSlot();
  EXPECT_EQ(1, runs);
  EXPECT_EQ(QList<ZRQtPath>({ZRQtPath(mPictures + QStringLiteral("/a.png")), ZRQtPath(mPictures + QStringLiteral("/b.png"))}),
            exported);
  controller()->selectNone();
  module()->onExportSlot();
  EXPECT_EQ(2, runs);
  EXPECT_TRUE(exported.isEmpty());
  KLLayersPlugin::setBatchRunner({});
}

// The column mode from the View menu and Ctrl+B: the browser follows, the mode is stored
// and the menu checks it; after the module is left the key is gone.
TEST_F(layers_browser, TheColumnModeFollowsTheViewMenuAndCtrlB) {
  activate();
  entry(module()->viewMenu(), QStringLiteral("Three Column Thumbnail"))->trigger();
  EXPECT_EQ(3, browser()->getColumnMode());
  EXPECT_EQ(3, KLSettings::sharedInstance()->lastBrowserColumnMode());
  module()->validateViewMenu();
  EXPECT_TRUE(entry(module()->viewMenu(), QStringLiteral("Three Column Thumbnail"))->isChecked());
  ASSERT_NE(nullptr, module()->shortcut(30));
  emit module()->shortcut(30)->activated();
  EXPECT_EQ(1, browser()->getColumnMode());
  EXPECT_EQ(1, KLSettings::sharedInstance()->lastBrowserColumnMode());
  module()->validateViewMenu();
  EXPECT_TRUE(entry(module()->viewMenu(), QStringLiteral("One Column Thumbnail"))->isChecked());
  deactivate();
  EXPECT_EQ(nullptr, module()->shortcut(30));
}

// Each tab's model comes from the maker the browse module installs, and the layers module
// finds its own operations on it again through the browser controller: the folder tab's
// model explores folders and carries the preview listener's identifier.
TEST_F(layers_browser, TheTabsModelsComeFromTheInstalledMakerAndCarryTheListenersID) {
  int made = 0;
  KLLayersBrowserModel::installMaker([&made](const KLAppContext& context) -> KLLayersBrowserModel* {
    ++made;
    return new KLCobModelAdaptor(BRPreviewServices(context), BRSearchServices(context));
  });
  activate();
  EXPECT_EQ(2, made) << "one model for the folder tab and one for the extras tab";
  ASSERT_NE(nullptr, controller());
  auto* model = qobject_cast<KLCobModelAdaptor*>(controller()->model());
  ASSERT_NE(nullptr, model);
  EXPECT_TRUE(model->isBrowser());
  EXPECT_EQ(QStringLiteral("Folders"), model->getIDString());
  ASSERT_NE(nullptr, module()->previewListener());
  EXPECT_NE(-1, module()->previewListener()->listenerID());
  EXPECT_EQ(module()->previewListener()->listenerID(), model->previewListenerID());
  EXPECT_EQ(model, qobject_cast<KLLayersBrowserModel*>(controller()->model())->objectModel());
}

// Without the browse module's maker the mini browser has no tab; the module still enters
// and leaves, and its browser commands find nothing to act on.
TEST_F(layers_browser, WithoutAModelMakerTheBrowserGetsNoTabAndTheModuleStillRuns) {
  KLLayersBrowserModel::installMaker({});
  EXPECT_EQ(nullptr, KLLayersBrowserModel::make(apptest::context()));
  activate();
  ASSERT_NE(nullptr, browser());
  EXPECT_EQ(nullptr, controller());
  EXPECT_TRUE(module()->paths().isEmpty());
  module()->onCOBAddFolderClicked();
  module()->OnOpenBrowsedMenuSlot();
  deactivate();
  activate();
  EXPECT_EQ(nullptr, controller());
}

// A preview that the service finishes on one of its threads reaches the browser's cache
// through the main thread's event loop, resized to the browser's cells.
TEST_F(layers_browser, APreviewFinishedOnAServiceThreadReachesTheCache) {
  activate();
  KLCOBPreviewListener* listener = module()->previewListener();
  ASSERT_NE(nullptr, listener);
  const ZRExploreKey key = keyOf(mPictures + QStringLiteral("/a.png"));
  auto* entry = new ZRPreviewSvcEntry(ZRQtPath(mPictures + QStringLiteral("/a.png")), key);
  __ZRImage* picture = nullptr;
  ASSERT_EQ(0, ZRImageCreateWithParams(ZRRect{0, 0, 64, 48}, 8, 3, &picture));
  entry->setPreview(picture, QString(), 7, 1);
  ZRImageRelease(picture);
  ZRPreviewSvcInfo info(entry, nullptr);
  info.setKey(key);
  std::thread service([&] { listener->previewReady(info); });
  service.join();
  int32_t serial = 0;
  EXPECT_TRUE(waitUntil([&] { return !module()->browserCache()->get(key, serial).isNull(); }));
  EXPECT_EQ(7, serial);
  entry->Release();
}

}  // namespace
