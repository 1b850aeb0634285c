/*
 * Drives the browse module through its life in the host. startup() makes the controller and the
 * file-operation delegate, activate() connects signals and restores the last location,
 * deactivate() takes the connections back, and shutdown() deletes the controller but keeps the
 * delegate. The selection leaves through filesToOpenOnSwitch() or editSelectionIn(), and files
 * come in through handleFiles(). docDidSave() leaves a mark in mRefreshGridOnActivate that the
 * next activation acts on. mController is null before start-up and after shut-down, so code that
 * can run outside that span has to test it.
 */
#include "BRPlugin.h"

#include "KLAppServiceProvider.h"

#include "BRCompareController.h"
#include "BRDetailViewController.h"

#include "KLExternalEditorMgr.h"

#include "BRAlbumEditors.h"
#include "BRAlbumsPane.h"
#include "BRMenuPublishHooks.h"
#include "BRController.h"
#include "BRFileOpUndoCmdProxy.h"
#include "BRDiagnostics.h"
#include "BRGridController.h"
#include "BRFileOpBrowseSide.h"
#include "KLFileOpServiceDelegateShared.h"
#include "BRGridView.h"
#include "BRLegacyAlbumImportCmd.h"
#include "BRModelAdaptor.h"
#include "BRPerformancePane.h"
#include "BRPreview.h"
#include "BRFoldersPane.h"
#include "BRRecentPane.h"
#include "BREditInMenu.h"
#include "BRViewLocation.h"
#include "KLCobModelAdaptor.h"
#include "KLEmitter.h"
#include "KLHostConfig.h"
#include "KLImageCacheMoveCmd.h"
#include "KLMountWatcher.h"
#include "KLPlugin.h"
#include "KLPluginMgr.h"
#include "KLPluginSwitchInfo.h"
#include "KLSettings.h"
#include "KLUtils.h"

#include <QAbstractButton>
#include <QFile>
#include <QStandardPaths>
#include <QDir>
#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRCore/CBaseSafeFileReplace.h>
#include <ZRQtPreview/ZRImageCache.h>
#include <HBX/HBXDocContext.h>
#include <HBX/HBXDocSaveMsg.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXPluginTransaction.h>
#include <HBX/HBXRunInfo.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRToolbox/ZRAnalyticsKeys.h>
#include <ZRWidgets/MavrelProgressMgr.h>
#include <ZRQtExplore/ZRExploreFolder.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QApplication>
#include <QMenu>
#include <QShortcut>
#include <QTimer>
#include <ZRWidgets/MavrelMessageBox.h>

namespace {

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

// Holds the pointer that create() fills, existingInstance() reads and the destructor clears; the
// returned reference lets all three share it. It is null until create() runs.
BRPlugin*& instanceSlot() {
  static BRPlugin* instance = nullptr;
  return instance;
}

// A developer's dump is proposed under its name in the user's documents folder.
QString proposedDumpPath(const QString& name) {
  // A documents folder that is unset or does not exist gives way to the home folder, so
  // "metadata.txt" is then proposed directly under home.
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QDir(QFileInfo(documents).isDir() ? documents : QDir::homePath()).filePath(name);
}

// Zero and the user's own cancel are nothing to report, so callers can pass a result straight in.
// `what` completes the name after "BRPlugin::" in the log.
void logUnlessCancelled(const char* what, int32_t code) {
  if (code != 0 && code != kUserCancelledErr) ZRLogUTF8("BRPlugin::%s failed: %d\n", what, code);
}

}  // namespace

BRPlugin* BRPlugin::sharedInstance() { return &KLAppServiceProvider::process("browse module").browsePlugin(); }

BRPlugin* BRPlugin::create(const KLAppContext& context) {
  BRPlugin*& instance = instanceSlot();
  instance = new BRPlugin(context);
  return instance;
}

BRPlugin* BRPlugin::existingInstance() { return instanceSlot(); }

BRPlugin::BRPlugin(const KLAppContext& context)
    : HBXPluginBase(0), mContext(context), mMounts(new KLMountWatcher()) {
  mMounts->setParent(this);
  mUndoStack.setUndoLimit(1);
}

BRPlugin::~BRPlugin() {
  // At the program's end the host may have gone before the module, and no event loop turns
  // again: what menus are left go now.
  for (const QPointer<QMenu>& m : mMenus) delete m.data();
  mMenus.clear();
  if (mPerformanceTimer != nullptr) mPerformanceTimer->deleteLater();
  // The delegate is reference-counted and may outlive Release(), so it is switched off and loses
  // its pointer to the browse side before that side, and then the controller under it, are
  // destroyed.
  if (mFileOpDelegate != nullptr) {
    mFileOpDelegate->deactivate();
    mFileOpDelegate->setBrowseSide(nullptr);
    mFileOpDelegate->Release();
  }
  mFileOpBrowseSide.reset();
  delete mController;
  // Cleared only while the slot still names this object: a newer module stored by create() stays
  // reachable.
  if (instanceSlot() == this) instanceSlot() = nullptr;
}

QString BRPlugin::productName() { return mContext.hostConfig().productName(); }

// Most fields are fixed, but the product decides two: in the stand-alone resize product
// showResetAll and showSync are false, while showReset stays true.
int32_t BRPlugin::info(HBXPluginInfo& info) {
  const bool resizeStandalone = mContext.hostConfig().resizeStandalone();
  info.name = q(kZRProductBrowse);
  info.buttonName = q(kZRModuleButtonNameBrowse);
  info.pluginID = q(kZRHBXPluginIDBrowse);
  // The first block of flags, by position.
  info.loadsInAnyProduct = true;
  info.needsShutdown = true;
  info.editsSmartPhotos = true;
  info.keepsDocumentsOpen = true;
  info.showReset = true;
  info.showResetAll = !resizeStandalone;
  info.showSaveAndClose = false;
  info.showSync = !resizeStandalone;
  info.confirmCancel = false;
  info.doneText = tr("Done");
  info.cancelText = tr("Close");
  info.doneToolTip = tr("Save the photo");
  info.cancelToolTip = tr("Close the photo");
  info.environment = QString::fromLatin1(kHBXPluginEnvironmentLayers);
  // The second block: the module takes handed-over files.
  info.documentModule = false;
  info.staysActiveWhenDocumentCloses = true;
  info.acceptsFiles = true;
  info.nonDestructive = true;
  info.previewer = kHBXPreviewerCoreView;
  return 0;
}

// Can run again without a shutdown() in between: the controller is kept for the same host and
// replaced for another one, while the delegate is made once and pointed at the current controller.
// The base class's result is returned at the end, and the steps here run whatever it is.
int32_t BRPlugin::startup(HBXHost* host, HBXSettings* settings) {
  const int32_t result = HBXPluginBase::startup(host, settings);
  // A controller made for another host (a main window that has gone) is not reused; its
  // host is not asked anything any more.
  if (mController != nullptr && mController->host() != host) {
    destroyMenus();
    delete mController;
    mController = nullptr;
  }
  if (mController == nullptr) mController = new BRController(host, BRControllerServices(mContext));
  BRAlbumEditors::install();
  // The layers module's mini browser lists its tabs through this module's catalogue model.
  KLCobModelAdaptor::installMaker();
  // A missing host, or a widget of another class at index 0 or 6, gives null, so the controller's
  // startup() can receive null for the grid, the preview or both.
  BRGridView* grid = host != nullptr ? qobject_cast<BRGridView*>(host->getViewByIndex(0)) : nullptr;
  BRPreview* preview = host != nullptr ? qobject_cast<BRPreview*>(host->getViewByIndex(6)) : nullptr;
  mController->startup(grid, preview);
  if (mFileOpDelegate == nullptr) mFileOpDelegate = new KLFileOpServiceDelegateShared(mContext);
  // The delegate reaches this start-up's controller through a side made around it.
  mFileOpDelegate->setBrowseSide(nullptr);
  mFileOpBrowseSide = std::make_unique<BRFileOpBrowseSide>(mController);
  mFileOpDelegate->setBrowseSide(mFileOpBrowseSide.get());
  mFileOpDelegate->setBrowser(mController->gridController());
  // The saved tab choice is read once between start-up and shut-down: a second startup() for
  // another host keeps the choice in memory. shutdown() clears the flag, so the start-up after it
  // reads the setting again.
  if (!mStateMade) {
    mStateMade = true;
    mBrowseTabSelected = getSettingsValue(QStringLiteral("BrowseTabSelected"), true).toBool();
  }
  // The statistics cost a pass over the grid's queues every second: only for developers.
  if (mContext.settings().mBrowseDebug != 0) {
    // Made once and reused, so the timeout is connected once; a later startup() with the setting
    // at 0 only stops the timer.
    if (mPerformanceTimer == nullptr) {
      mPerformanceTimer = new QTimer(this);
      mPerformanceTimer->setInterval(1000);
      connect(mPerformanceTimer, &QTimer::timeout, this, &BRPlugin::onUpdatePerformanceStats);
    }
    mPerformanceTimer->start();
  } else if (mPerformanceTimer != nullptr) {
    mPerformanceTimer->stop();
  }
  return result;
}

int32_t BRPlugin::shutdown() {
  if (mPerformanceTimer != nullptr) mPerformanceTimer->stop();
  // Stores the value that deactivate() took from the controller. It is not asked again here, so
  // deactivate() has to come first for the latest tab to be saved.
  setSettingsValue(QStringLiteral("BrowseTabSelected"), mBrowseTabSelected);
  // The delegate stays for the next startup(), but both its pointers into this one are cleared
  // before the side and the controller are destroyed.
  if (mFileOpDelegate != nullptr) {
    mFileOpDelegate->deactivate();
    mFileOpDelegate->setBrowseSide(nullptr);
    mFileOpDelegate->setBrowser(nullptr);
  }
  mFileOpBrowseSide.reset();
  if (mController != nullptr) mController->shutdown();
  // The menus' entries reach the controller and its panes: they go with it, and a later
  // activation builds them for the controller of that start-up.
  destroyMenus();
  // The controller belongs to the host that started it; a later start-up (another main
  // window) gets a controller of its own.
  delete mController;
  mController = nullptr;
  mStateMade = false;
  return 0;
}

// The order matters: the controller's panes and buttons must exist before signals are connected to
// them, and cloud folders and imported albums enter the catalogue before the last location is
// restored. Without a controller it fails with kZRObjectNotObtainedErr, by which time the base
// class is already activated.
int32_t BRPlugin::activate(HBXRunInfo& run) {
  HBXPluginBase::activate(run);
  if (mController == nullptr) return kZRObjectNotObtainedErr;
  mController->activate();
  if (mFileOpDelegate != nullptr) {
    mFileOpDelegate->setBrowser(mController->gridController());
    mFileOpDelegate->activate();
  }
  // Made on every activation and undone on every deactivation: one of each while active.
  mActiveConnections << connect(&mContext.emitter(), &KLEmitter::foldersPreferencesChanged, this,
                                &BRPlugin::onFoldersPreferencesChanged);
  mActiveConnections << connect(mMounts, &KLMountWatcher::deviceConfigChanged, mController,
                                &BRController::deviceConfigChanged);
  // Photos sent to an external editor join the recent files.
  mActiveConnections << connect(&mContext.externalEditors(), &KLExternalEditorMgr::favoriteAdded, this,
                                &BRPlugin::onAddToRecents);
  // The preferences' scroll-wheel choice reaches the grid.
  if (BRGridController* grid = mController->gridController())
    mActiveConnections << connect(&mContext.emitter(), &KLEmitter::scrollingControlsOptionChanged, grid,
                                  &BRGridController::setScrollingControlsOption);
  // The panes' header buttons: their panes were put in the host's panels by the controller's
  // activation, which made the buttons.
  if (BRFoldersPane* folders = mController->foldersPane()) {
    if (QAbstractButton* add = folders->addButton())
      mActiveConnections << connect(add, &QAbstractButton::clicked, this, [this] { onAddFavoriteSourceClicked(); });
    // A mounted or unmounted volume changes the sources the pane lists.
    mActiveConnections << connect(mController, &BRController::deviceConfigChanged, folders,
                                  &BRFoldersPane::onSourcesChangedSlot);
  }
  if (BRRecentPane* recent = mController->recentPane()) {
    if (QAbstractButton* clear = recent->clearRecentButton())
      mActiveConnections << connect(clear, &QAbstractButton::clicked, this, [this] { onClearRecentClicked(); });
    mActiveConnections << connect(mController, &BRController::folderBrowsed, recent, &BRRecentPane::onFolderBrowsed);
  }
  if (BRPreview* preview = mController->browsePreview()) {
    // Direct connections run in the order they were made, so the controller has opened the grid
    // before onThumbViewSlot() runs.
    mActiveConnections << connect(preview, &BRPreview::thumbViewSignal, mController, &BRController::openGridView);
    mActiveConnections << connect(preview, &BRPreview::thumbViewSignal, this, &BRPlugin::onThumbViewSlot);
    mActiveConnections << connect(preview, &BRPreview::detailViewSignal, this, &BRPlugin::onDetailViewSlot);
    mActiveConnections << connect(preview, &BRPreview::compareViewSignal, this, &BRPlugin::onCompareViewSlot);
  }
  // The result is dropped, so a cloud folder that cannot be catalogued does not stop the
  // activation.
  configureCloudSources();
  // The album files of the earlier generation become catalogue albums once, at the first
  // launch of the module.
  if (mContext.settings().browseIsFirstLaunch()) {
    BRLegacyAlbumImportCmd::importTessaryNineAlbums(BRAlbumServices(mContext), mController);
    if (BRAlbumsPane* albums = mController->albumsPane()) albums->refreshAlbums();
  }
  activateView(run.transaction(), run.lastView, run.filesFollow);
  // The mark comes from docDidSave(). The refresh is scheduled after the view has been restored,
  // and the mark is cleared below so that the next activation does not refresh again for the same
  // save.
  if (mRefreshGridOnActivate && mController->gridController() != nullptr)
    mController->gridController()->scheduleRefreshGrid(100);
  mController->pauseFileWatchers(false);
  mRefreshGridOnActivate = false;
  // Publishing runs while Browse is the module in use: the first resume also starts the
  // companion service's sync check, without which nothing marked is ever published.
  if (const auto& resume = BRMenuPublishHooks::hooks().resume) resume();
  if (run.docMode == kHBXDocModeNormal) showWelcomeOnFirstLaunch();
  mContext.pluginMgr().setPluginsEnabled(true, -1);
  mContext.settings().setBrowseIsFirstLaunch(false);
  if (host() != nullptr) host()->trackFeature(CFSTR("BrowseModule"));
  initializeMenuBar();
  createShortcutKeys();
  installMenus();
  return 0;
}

// An entry only calls back with its module and personality; editSelectionIn() reads the selected
// paths when the entry is chosen, not when the menu is built.
void BRPlugin::buildEditInMenuItems(QMenu* menu) {
  const QList<HBXPluginInfo> modules = loadedModules();
  BREditInMenu::build(menu, mActionMap, modules, [this](const QString& pluginID, const QString& personalityID) {
    editSelectionIn(pluginID, personalityID);
  });
}

void BRPlugin::editSelectionIn(const QString& pluginID, const QString& personalityID) {
  KLPluginMgr* manager = &mContext.pluginMgr();
  KLPluginSwitchInfo request(pluginID);
  QStringList paths;
  selectedPaths(paths);
  request.filesToOpen += paths;
  request.personalityID = personalityID;
  // The manager answers a request it refuses (folders in the selection, files open).
  manager->switchToPluginID(request);
}

QList<HBXPluginInfo> BRPlugin::loadedModules() const {
  QList<HBXPluginInfo> modules;
  for (KLPlugin* module : mContext.pluginMgr().plugins()) modules.append(module->info());
  return modules;
}

// Removes the previous shortcut first: with two for Backspace in one window, Qt would treat the
// key as ambiguous and activate neither. Without a host window none is made, and shortcut(1)
// answers null.
void BRPlugin::createShortcutKeys() {
  destroyShortcutKeys();
  QWidget* window = host() != nullptr ? host()->hostWindow() : nullptr;
  if (window == nullptr) return;
  auto* backspace = new QShortcut(QKeySequence(Qt::Key_Backspace), window);
  // A window-wide shortcut can fire while the focus is outside the browse views, so the handler
  // tests the focus itself. The window is the parent and may delete the shortcut, hence the
  // QPointer in mShortcuts.
  backspace->setContext(Qt::WindowShortcut);
  connect(backspace, &QShortcut::activated, this, [this] {
    // The key is the browse views' only: a trash from the albums list, the folders tree
    // or a metadata field would take photos the user was not looking at.
    if (!browseViewHasFocus() || mController == nullptr) return;
    if (BRPreview* preview = mController->browsePreview()) preview->onDeleteSelectionClicked();
  });
  mShortcuts.insert(1, backspace);
}

void BRPlugin::destroyShortcutKeys() {
  for (const QPointer<QShortcut>& shortcut : mShortcuts) {
    // Null when the host window was destroyed and took its child shortcut with it; there is
    // nothing left to delete then.
    if (shortcut.isNull()) continue;
    disconnect(shortcut.data(), &QShortcut::activated, nullptr, nullptr);
    delete shortcut.data();
  }
  mShortcuts.clear();
}

// The focus counts when it is on a view itself or on a widget nested inside one. Views the host
// does not have are passed over, and without a focused widget or a host the answer is no, so
// Backspace does nothing.
bool BRPlugin::browseViewHasFocus() const {
  QWidget* focus = QApplication::focusWidget();
  if (focus == nullptr || host() == nullptr) return false;
  for (HBXViewIndex index : {kHBXViewIndexGrid, kHBXViewIndexDetail, kHBXViewIndexCompare, kHBXViewIndexBrowseWidget}) {
    QWidget* view = host()->getViewByIndex(index);
    if (view != nullptr && (view == focus || view->isAncestorOf(focus))) return true;
  }
  return false;
}

// Undoes activate() but keeps the controller, which lives until shutdown(). The tab choice is read
// before the controller is deactivated, because activateView() and shutdown() work from the saved
// value.
int32_t BRPlugin::deactivate(HBXRunInfo& run, HBXExitMode mode) {
  if (mController != nullptr) mBrowseTabSelected = mController->isBrowseTabSelected();
  // The detail and compare views draw into the host's core view, which the next module
  // takes over: they stop (their queued loads with them) before that module starts.
  if (mController != nullptr) {
    if (BRDetailViewController* detail = mController->views()->detailViewController()) detail->deactivate(run);
    if (BRCompareController* compare = mController->views()->compareController()) compare->deactivate(run);
  }
  HBXPluginBase::deactivate(run, mode);
  // Without this, each return to the module would add another set of connections, and one click on
  // a header button would run its slot twice. The handles are kept because some connections join
  // two objects other than this one.
  for (const QMetaObject::Connection& connection : mActiveConnections) disconnect(connection);
  mActiveConnections.clear();
  // Drops a mark left from the time the module was active, so only saves made after this point
  // refresh the grid on return.
  mRefreshGridOnActivate = false;
  if (mController != nullptr) {
    mController->deactivate();
    mController->pauseFileWatchers(true);
  }
  if (const auto& suspend = BRMenuPublishHooks::hooks().suspend) suspend();
  destroyShortcutKeys();
  removeMenus();
  swapInThumbViewMenuItems();
  if (mFileOpDelegate != nullptr) mFileOpDelegate->deactivate();
  // The last browse operation can therefore not be undone from this stack after switching to
  // another module and back.
  mUndoStack.clear();
  return 0;
}

// With the undo limit of 1 set in the constructor, the new proxy displaces the command before it.
void BRPlugin::addFileOpServiceUndoProxy() { mUndoStack.push(new BRFileOpUndoCmdProxy(mContext.fileOps())); }

// Opens the saved place first and the view on it second. `opened` stays false for no saved place,
// an unhandled type, a missing folder or a failed call, and then the default source is chosen
// unless files follow. It uses mController untested, so callers must make sure there is one, as
// activate() does.
void BRPlugin::activateView(HBXPluginTransaction* transaction, HBXViewIndex viewIndex, bool filesFollow) {
  if (mContext.hostConfig().resizeStandalone()) {
    if (host() != nullptr) host()->setLeftTabWidgetVisible(tr("PRESETS"), false);
    mController->setBrowseTabSelection(true);
  } else {
    mController->setBrowseTabSelection(mBrowseTabSelected);
  }
  BRViewLocation* saved = mContext.settings().browseLastBrowsedPath();
  bool opened = false;
  if (saved != nullptr && saved->type() == BRViewLocation::kFolder) {
    QString folder = saved->folderPath().text();
    // A location without path text falls back to the text of its key. The folder must also exist
    // now: one on a drive that is no longer mounted is passed over.
    if (folder.isEmpty() && saved->key().isValid()) folder = saved->key().show();
    if (!folder.isEmpty() && ZRQtPathUtils::pathExists(folder, true)) {
      mController->openPath(ZRQtPath(folder, true), false);
      opened = true;
    }
  } else if (saved != nullptr && saved->type() == BRViewLocation::kAlbum) {
    // The edited files join the album before it is opened, so the view opens with them in it.
    if (transaction != nullptr) addTransactionItemsToAlbum(transaction, saved->key());
    opened = mController->selectAlbum(saved->key(), true) == 0;
  } else if (saved != nullptr && saved->type() == BRViewLocation::kSmartAlbum) {
    const int32_t result = mController->openSmartAlbum(saved->smartAlbumName(), true);
    logUnlessCancelled("openSmartAlbum", result);
    // Zero alone is not enough: the place counts as opened only if the current view really is a
    // smart album now.
    opened = result == 0 && mController->currentViewStrategyType() == kBRViewStrategySmartAlbum;
  } else if (saved != nullptr && saved->type() == BRViewLocation::kFavoritesOverview) {
    opened = mController->openFavorites(false) == 0;
  } else if (saved != nullptr && saved->type() == BRViewLocation::kAlbumsOverview) {
    opened = mController->openAlbumsOverview(false) == 0;
  } else if (saved != nullptr && saved->type() == BRViewLocation::kDrivesOverview) {
    opened = mController->openDrivesOverview(false) == 0;
  } else if (saved != nullptr && saved->type() == BRViewLocation::kCloudSourcesOverview) {
    opened = mController->openCloudSourcesOverview(false) == 0;
  }
  // Files handed over with this activation say where to look: no default place is chosen
  // (and nobody is asked for one) before they arrive.
  if (!opened && !filesFollow) mController->selectDefaultSource();
  // 1 is the detail view and 2 the compare view; other values, 0 among them, open the grid.
  if (viewIndex == 1)
    mController->openDetailView(false);
  else if (viewIndex == 2)
    mController->openCompareView(false);
  else
    mController->openGridView();
  mController->updateNavigationButtonStates();
}

// Both outputs are reset before the first test, so an empty selection or a missing controller
// gives 0 with no files and a null map. A map is allocated only when there is something to open.
int32_t BRPlugin::filesToOpenOnSwitch(QStringList& files, HBXDocContextMap*& contexts) {
  contexts = nullptr;
  files.clear();
  if (mController == nullptr || mController->browsePreview() == nullptr) return 0;
  files = selectedPathsSortedForEdit();
  if (files.isEmpty()) return 0;
  contexts = new HBXDocContextMap();
  // Records where the photo came from as the view's key and type, the two values docDidSave()
  // reads from a message's context to find the album. Only the first file gets one: of three
  // selected photos, the second and third have no context.
  auto* context = new HBXDocContext(mController->currentViewKey().show(), mController->currentViewStrategyType());
  contexts->setContext(files.first(), context);
  // Gives up the reference that came with `new`, so `context` must not be used after this line.
  context->Release();
  return 0;
}

// The first entry decides: if it is a folder, only that folder is opened and the rest of the list
// is not looked at. An empty list or a missing controller is no error and gives 0.
int32_t BRPlugin::handleFiles(QStringList files) {
  if (files.isEmpty() || mController == nullptr) return 0;
  const QFileInfo first(files.first());
  if (first.isDir()) {
    mController->openPath(ZRQtPath(first.absoluteFilePath(), true), true);
    return 0;
  }
  if (files.size() == 1) {
    mController->openPath(ZRQtPath(first.absoluteFilePath(), false), true);
    return 0;
  }
  // Several: each photo's folder is shown and the photo selected in it.
  for (const QString& entry : files) {
    const QFileInfo info(entry);
    // The folder is opened before the photo is selected by key in the grid. For /a/1.jpg and
    // /b/2.jpg this opens /a, then /b, so the list ends on /b. A folder further down the list is
    // opened with nothing selected.
    mController->openPath(ZRQtPath(info.isDir() ? info.absoluteFilePath() : info.absolutePath(), true), true);
    if (!info.isDir() && mController->gridController() != nullptr) {
      const ZRExploreKey key = mController->modelAdaptor()->getObjectIDByPath(ZRQtPath(info.absoluteFilePath()));
      // A photo that has no valid key is left unselected, and the loop goes on with the next
      // entry.
      if (key.isValid()) mController->gridController()->setBrowserItemSelectedByKey(key, kZRSelectionStateSelected);
    }
  }
  return 0;
}

// Makes the browser forget its images of the saved photo. A path that yields no key ends it with
// the catalogue's error, while a failure to add the photo to the album is only logged and the
// result stays 0.
int32_t BRPlugin::docDidSave(const HBXDocSaveMsg& message) {
  ZRExploreService* service = mContext.explore();
  if (service == nullptr || mController == nullptr || message.path().isEmpty()) return 0;
  ZRExploreKey key;
  int32_t result = service->keyFromPath(ZRQtPath(message.path()), key);
  if (result != 0) {
    logUnlessCancelled("docDidSave", result);
    return result;
  }
  mController->invalidatePreview(key, true, true);
  // The grid is not refreshed here: activate() finds the mark and schedules it. A save into a
  // folder that is not on view sets no mark.
  if (mController->isPathVisible(ZRQtPath(QFileInfo(message.path()).absolutePath(), true))) mRefreshGridOnActivate = true;
  mController->removeFromLocalResizedImageCache(key);
  // A photo opened from an album view and saved (under any name) is in that album.
  if (HBXDocContext* context = message.context(); context != nullptr && context->type() == kBRViewStrategyAlbum) {
    result = mController->addUrlsToAlbum(ZRExploreKey(context->text()), QList<QUrl>{QUrl::fromLocalFile(message.path())},
                                         false);
    logUnlessCancelled("docDidSave addUrlsToAlbum", result);
  }
  return 0;
}

void BRPlugin::selectedPaths(QStringList& paths) const {
  // Cleared before the test, so without a controller or preview the caller gets an empty list and
  // not its old contents.
  paths.clear();
  if (mController == nullptr || mController->browsePreview() == nullptr) return;
  for (const ZRQtPath& path : mController->browsePreview()->selectionPaths(true)) paths.append(path.text());
}

void BRPlugin::selectedPaths(QList<ZRQtPath>& paths) const {
  paths = mController != nullptr && mController->browsePreview() != nullptr
              ? mController->browsePreview()->selectionPaths(true)
              : QList<ZRQtPath>();
}

QStringList BRPlugin::selectedPathsSortedForEdit() const {
  QStringList paths;
  if (mController == nullptr || mController->gridController() == nullptr) return paths;
  if (BRPreview* preview = mController->browsePreview()) {
    for (const ZRQtPath& path : preview->selectionPathsSortedForEdit()) paths.append(path.text());
  }
  return paths;
}

int32_t BRPlugin::moveBrowseCache(const ZRQtPath& destination) {
  KLImageCacheMoveCmd command(mContext.progress());
  // The command gets at the two caches through these callbacks. They hold the plain pointer, so
  // the controller has to live until move() returns; without a controller both stay unset.
  if (BRController* controller = mController) {
    command.moveFastBrowse = [controller](const ZRQtPath& root, MavrelProgressMgr* progress) {
      return controller->moveFastBrowseCacheLocation(root, progress);
    };
    command.moveWatchedContent = [controller](const ZRQtPath& root, MavrelProgressMgr* progress) {
      return controller->moveWatchedContentCacheLocation(root, progress);
    };
  }
  command.destination = destination;
  command.result = 0;
  const int32_t result = command.move(false, host() != nullptr ? host()->hostWindow() : nullptr);
  // Counted whether the move succeeded, failed or was cancelled, since `result` is not looked at.
  trackFeature(kZRAnalyticsBrowseMoveCache);
  return result;
}

void BRPlugin::trackFeature(CFStringRef feature) {
  if (feature != nullptr && host() != nullptr) host()->trackFeature(feature);
}

void BRPlugin::invalidateAndUpdate(const ZRExploreKey& key) {
  if (mController == nullptr) return;
  const ZRQtPath path = mController->modelAdaptor()->getObjectPathByID(key);
  // A key without a path skips the preview service but still reaches the controller's update().
  if (ZRPreviewSvc* service = mContext.previews(); service && !path.isEmpty()) service->invalidatePreview(path, true);
  mController->update(key);
}

int32_t BRPlugin::configureCloudSources() {
  ZRExploreService* service = mContext.explore();
  if (service == nullptr) return 0;
  using Finder = bool (*)(QString&);
  // A service without a local folder is skipped, but a catalogue error ends the loop: if the
  // Dropbox folder fails, those of Google and OneDrive are not tried.
  for (Finder find : {&KLUtils::getDropboxPath, &KLUtils::getGooglePath, &KLUtils::getOneDrivePath}) {
    QString folder;
    if (!find(folder)) continue;
    const ZRQtPath path(folder, true);
    ZRExploreKey key;
    int32_t result = service->keyFromPath(path, key);
    if (result != 0) return result;
    ZRExploreFolder* record = nullptr;
    result = service->readFolderCopy(key, record);
    if (result != 0) return result;
    // A folder the catalogue already has is written back from its copy; only an unknown one is
    // built here from its path and name.
    if (record == nullptr) {
      record = new ZRExploreFolder();
      record->setPath(path, true);
      record->setName(path.filename());
    }
    QString errorText;
    result = service->update(record, 0, nullptr, errorText);
    // Released before the result is tested, so the reference is given up on failure too.
    record->Release();
    if (result != 0) return result;
  }
  return 0;
}

// Reopens the cloud overview only while it is on view, so a change of preferences does not take
// the user away from another place.
void BRPlugin::onFoldersPreferencesChanged() {
  if (mController != nullptr && mController->currentViewStrategyType() == kBRViewStrategyCloudSourcesOverview)
    mController->openCloudSourcesOverview(false);
}

// The entry that the browse module's bundle binds (exported from the program).
extern "C" __attribute__((visibility("default"))) HBXPluginInterface* KLBrowseModuleInstance() {
  return BRPlugin::sharedInstance();
}

// The setting is read when the entries are added, so switching it on later shows them only in a
// menu built after that.
void BRPlugin::addDebugMenuEntries(QMenu* menu) {
  if (menu == nullptr || mContext.settings().mBrowseDebug == 0) return;
  menu->addSeparator();
  QAction* show = menu->addAction(tr("Show Metadata..."));
  show->setShortcut(QKeySequence(Qt::Key_I));
  connect(show, &QAction::triggered, this, &BRPlugin::onShowMetaData);
  QAction* dump = menu->addAction(tr("Dump Metadata..."));
  connect(dump, &QAction::triggered, this, &BRPlugin::onDumpMetaData);
  connect(menu->addAction(tr("Catalog Metadata...")), &QAction::triggered, this, &BRPlugin::onCatalogFileSystem);
  // Both need exactly one photo: the dump is of one photo's metadata.
  connect(menu, &QMenu::aboutToShow, this, [this, show, dump] {
    // Read each time the menu opens, because the selection changes after the entries are made.
    // With 0 or 2 photos selected both entries are disabled, with 1 enabled; the catalogue entry
    // asks for a folder and is left alone.
    QList<ZRQtPath> paths;
    selectedPaths(paths);
    show->setEnabled(paths.size() == 1);
    dump->setEnabled(paths.size() == 1);
  });
}

void BRPlugin::onShowMetaData() {
  QList<ZRQtPath> paths;
  selectedPaths(paths);
  if (!paths.isEmpty()) BRDiagnostics::showMetaData(mContext, paths.first());
}

void BRPlugin::onDumpMetaData() {
  QList<ZRQtPath> paths;
  selectedPaths(paths);
  if (paths.isEmpty()) return;
  // Prepared before a file is asked for, so a photo without metadata leads to a message and not to
  // a save dialog with nothing to write.
  const QString dump = BRDiagnostics::prepareMetaDataDump(mContext, paths.first());
  if (dump.isEmpty()) {
    MavrelMessageBox::information(nullptr, tr("MetaData"), tr("No metadata found."));
    return;
  }
  QWidget* parent = host() != nullptr ? host()->hostWindow() : nullptr;
  const QString file =
      ZRAlertAnswerer::chooseSaveFile(parent, tr("Save MetaData Dump..."), proposedDumpPath(QStringLiteral("metadata.txt")));
  if (file.isEmpty()) return;
  logUnlessCancelled("onDumpMetaData", BRDiagnostics::writeMetaDataDump(dump, file));
}

int32_t BRPlugin::onDumpMetaDataDatabase() {
  QWidget* parent = host() != nullptr ? host()->hostWindow() : nullptr;
  const QString file =
      ZRAlertAnswerer::chooseSaveFile(parent, tr("Save MetaData Database..."), proposedDumpPath(QStringLiteral("database.txt")));
  if (file.isEmpty()) return kUserCancelledErr;
  ZRExploreService* catalogue = mContext.explore();
  // A missing catalogue counts as kZRObjectNotObtainedErr, so it is logged and returned like a
  // failed dump.
  const int32_t result = catalogue != nullptr ? catalogue->dumpDatabase(ZRQtPath(file)) : kZRObjectNotObtainedErr;
  logUnlessCancelled("onDumpMetaDataDatabase", result);
  return result;
}

int32_t BRPlugin::dumpDiskCacheDatabase() {
  QWidget* parent = host() != nullptr ? host()->hostWindow() : nullptr;
  const QString file =
      ZRAlertAnswerer::chooseSaveFile(parent, tr("Save Disk Cache Database..."), proposedDumpPath(QStringLiteral("cachedb.txt")));
  if (file.isEmpty()) return kUserCancelledErr;
  QString dump;
  // A cache that does not exist is left out together with its heading. With neither, the dump is
  // empty and the chosen file is still written, with no content.
  if (mController != nullptr && mController->diskCaches()->fastBrowseCache() != nullptr)
    dump += QStringLiteral("************** Fast Browse Cache **************\r\n") + mController->diskCaches()->fastBrowseCache()->dumpToString();
  if (mController != nullptr && mController->diskCaches()->watchedContentCache() != nullptr)
    dump += QStringLiteral("************** Favorites Browse Cache **************\r\n") +
            mController->diskCaches()->watchedContentCache()->dumpToString();
  // Both arrays are named variables because ReplaceContents() takes raw pointers into them, which
  // must stay valid during the call. The text is UTF-8, while the path is in the encoding Qt uses
  // for file names.
  const QByteArray bytes = dump.toUtf8();
  const QByteArray path = QFile::encodeName(file);
  const int32_t result =
      CBaseSafeFileReplace::ReplaceContents(path.constData(), bytes.constData(), static_cast<size_t>(bytes.size()));
  logUnlessCancelled("dumpDiskCacheDatabase", result);
  return result;
}

void BRPlugin::onCatalogFileSystem() {
  QWidget* parent = host() != nullptr ? host()->hostWindow() : nullptr;
  const QString folder = QFileDialog::getExistingDirectory(
      parent, tr("Open Directory"), QString(), QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
  if (folder.isEmpty()) return;
  // The answer is a text and not a code: an empty one means there is nothing to tell the user.
  const QString warning = BRDiagnostics::catalogFolder(mContext, ZRQtPath(folder, true));
  if (!warning.isEmpty()) MavrelMessageBox::warning(nullptr, tr("MetaData"), warning);
}

// Runs on each tick of mPerformanceTimer, which deactivate() does not stop, so it also runs while
// another module is in use. Without a grid controller, or when the grid gives no figures, the
// overlay keeps its last text.
void BRPlugin::onUpdatePerformanceStats() {
  if (mController == nullptr || mController->gridController() == nullptr) return;
  BrowsePerformanceStats stats;
  if (mController->gridController()->generatePerformanceStats(stats) != 0) return;
  mController->setPerformanceData(BRPerformancePane::statsHtml(stats, BRPerformancePane::currentMemory()));
}

void BRPlugin::showWelcomeOnFirstLaunchFinished() {
  // Set before the controller is tested, so welcomeFinished() answers true even when there is no
  // controller to start on the conflicts.
  mWelcomeFinished = true;
  if (mController != nullptr) mController->startResolvingSidecarConflicts();
}
