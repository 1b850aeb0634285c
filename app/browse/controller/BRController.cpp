// BRController: construction, start-up, activation, shut-down, the browse tab and the pane
// states.
#include "BRController.h"

#include "BRFolderPreviewDiscoveryThread.h"
#include "BRNDMenuContext.h"
#include "BRPlugin.h"
#include "BRPresetBrowserContextMenuContext.h"
#include "BRPreviewGeneratorBridge.h"
#include "BRPreviewWatcher.h"
#include "BRAlbumsPane.h"
#include "BRBreadcrumbMgr.h"
#include "BRChangeHandler.h"
#include "BRUndoCmdEditMetaData.h"
#include "KLPlugin.h"
#include "KLPluginMgr.h"
#include <HBX/HBXPluginInterface.h>
#include "BRViewBreadcrumbs.h"
#include "BRFilterPane.h"
#include "BRFoldersPane.h"
#include "BRMetaDataPane.h"
#include "BRRecentPane.h"
#include "BRRotateViews.h"

#include <ZRWidgets/MavrelBrowseOptionsBar.h>

#include <QSet>
#include <ZRWidgets/MavrelNavigatorLoupeControlsWidget.h>

#include "BRCompareController.h"
#include "BRDetailViewController.h"
#include "BRGridController.h"
#include "BRGridView.h"
#include "BRModelAdaptor.h"
#include "BRPreview.h"
#include "BRViewLocation.h"
#include "KLHostConfig.h"
#include "KLSettings.h"

#include <HBX/HBXFilmstrip.h>
#include <HBX/HBXHost.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtBase/ZRConfig.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRImageCache.h>
#include <ZRQtPreview/ZRImageCacheParams.h>
#include <ZRWidgets/IZrPresetBrowser.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelPaneBase.h>
#include <ZRWidgets/MavrelPanes.h>
#include <ZRWidgets/MavrelProgressMgr.h>
#include <ZRWidgets/MavrelSmallBigSliderWidget.h>
#include <ZRWidgets/MavrelSortComboBox.h>
#include <ZRWidgets/MavrelToolButton.h>
#include <ZRWidgets/MavrelViewModeWidget.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <QComboBox>
#include <QListWidget>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

// Wires the helper objects together. Each gets a struct of callbacks rather than pointers, because
// much of what they ask for does not exist yet: mGridController and mBrowsePreview stay null until
// startup, mPreviewWatcher likewise, and mModel is made further down. A callback reads the member
// when it is called, so a helper sees the current value, and null where there is none.
BRController::BRController(HBXHost* host, const BRControllerServices& services, QObject* parent)
    : QObject(parent),
      mHost(host),
      mServices(services.browse),
      mAlbumServices(services.albums),
      mSearchServices(services.search),
      mPreviewServices(services.previews),
      mDocServices(services.documents),
      mSources(std::make_unique<BRSourcesControl>(
          mServices, BRSourcesControl::Module{[this](const ZRQtPath& path, bool resetSearch) { openPath(path, resetSearch); },
                                              [this] { return mPreviewWatcher; }})),
      mPresetThumbTimer(new QTimer(this)) {
  BRZoomControl::Module zoom;
  zoom.gridView = [this] { return isGridView(); };
  zoom.detailView = [this] { return isDetailView(); };
  zoom.compareView = [this] { return isCompareView(); };
  zoom.grid = [this] { return mGridController.data(); };
  zoom.zoomRequested = [this](int view, float mag) { emit zoomRequested(view, mag); };
  mZoom = std::make_unique<BRZoomControl>(mServices.settings, std::move(zoom));
  BRItemCountStatus::Module counts;
  counts.grid = [this] { return mGridController.data(); };
  counts.detailView = [this] { return isDetailView(); };
  counts.compareView = [this] { return isCompareView(); };
  // Unlike the grid, mViews is dereferenced without a test, and it is only made further down.
  // These callbacks may therefore run only once construction has passed that point, not while
  // BRItemCountStatus is being built. The same holds for the info navigator's callbacks below.
  counts.detailKey = [this] { return mViews->detailKey(); };
  counts.detailIterator = [this] { return mViews->detailViewIterator(); };
  counts.viewModes = [this]() -> MavrelViewModeWidget* { return mHost != nullptr ? mHost->viewModeWidget() : nullptr; };
  mItemCount = std::make_unique<BRItemCountStatus>(std::move(counts));
  BRInfoNavigatorControl::Module info;
  info.model = [this] { return mModel; };
  info.grid = [this] { return mGridController.data(); };
  info.detailView = [this] { return mViews->detailViewController(); };
  info.isDetailView = [this] { return isDetailView(); };
  info.detailKey = [this] { return mViews->detailKey(); };
  mInfoNavigator = std::make_unique<BRInfoNavigatorControl>(mHost, mServices, std::move(info));
  BRPerformanceOverlay::Module performance;
  performance.centralWidget = [this]() -> QWidget* { return mBrowsePreview.data(); };
  performance.clearRamCache = [this] { onClearRamCache(); };
  mPerformance = std::make_unique<BRPerformanceOverlay>(std::move(performance));
  BRToolWellShortcuts::Module shortcuts;
  shortcuts.openStandardFolder = [this](const QString& folder, const QString& name) { openStandardFolder(folder, name); };
  shortcuts.openFavorites = [this](bool resetSearch) { openFavorites(resetSearch); };
  shortcuts.openDrivesOverview = [this](bool resetSearch) { openDrivesOverview(resetSearch); };
  shortcuts.openCloudSourcesOverview = [this](bool resetSearch) { openCloudSourcesOverview(resetSearch); };
  shortcuts.openAlbumsOverview = [this](bool resetSearch) { openAlbumsOverview(resetSearch); };
  shortcuts.openGridView = [this] { openGridView(); };
  shortcuts.optionsBar = [this] { return mItemCount->browseOptionsBar(); };
  mShortcuts = std::make_unique<BRToolWellShortcuts>(mHost, std::move(shortcuts));
  BRViewSwitcher::Module views;
  views.gridPreviewsFirst = [this] {
    if (mPreviewSvc != nullptr && mModel != nullptr) mPreviewSvc->setPriorityByClientID(mModel->clientID(), 0);
  };
  // The timer is single-shot with 750 ms, and start() on a running timer begins the wait again.
  // Three view changes at 0, 300 and 600 ms thus lead to one thumbnail update, at 1350 ms.
  views.presetThumbsLater = [this] { mPresetThumbTimer->start(); };
  mViews = std::make_unique<BRViewSwitcher>(*this, std::move(views));
  BRRestoredSelection::Module restored;
  restored.gridShown = [this] { return isGridView() && mGridController != nullptr; };
  restored.modelReady = [this] { return mModel != nullptr; };
  // Uses mModel and mGridController unchecked: gridShown and modelReady must both have answered
  // true before this is called. A path counts as listed only when the model has a valid key for it
  // and the grid holds that key; a file the catalogue knows but the grid does not show is not
  // enough.
  restored.listed = [this](const ZRQtPath& path) {
    const ZRExploreKey key = mModel->getObjectIDByPath(path);
    return key.isValid() && mGridController->gridKeysContains(key);
  };
  restored.select = [this](const QStringList& paths) {
    // The old selection is cleared first, so that the restored paths replace it instead of joining
    // it. Scrolling comes last because it goes by the selection just set.
    mGridController->clearBrowserItemSelection();
    mGridController->setBrowserItemsSelectedByPath(paths, kZRSelectionStateSelected, true);
    ensureGridSelectedItemVisible();
  };
  mRestoredSelection = std::make_unique<BRRestoredSelection>(std::move(restored));
  BRViewBreadcrumbs::View view;
  view.strategy = [this] { return getCurrentViewStrategy(); };
  view.type = [this] { return mCurrentType; };
  view.key = [this] { return currentViewKey(); };
  view.smartAlbumName = [this] { return mLocation != nullptr ? mLocation->smartAlbumName() : QString(); };
  view.detailView = [this] { return isDetailView(); };
  view.compareView = [this] { return isCompareView(); };
  // The second argument is a factory: the manager needs the options bar, which mItemCount
  // supplies, so its making is left to mCrumbs instead of being done here.
  mCrumbs = std::make_unique<BRViewBreadcrumbs>(std::move(view), [this] { return makeBreadcrumbMgr(); });
  BRFoldersControl::Module folders;
  folders.controller = [this] { return this; };
  folders.views = [this] { return mViews.get(); };
  folders.grid = [this] { return mGridController.data(); };
  folders.preview = [this] { return mBrowsePreview.data(); };
  folders.model = [this] { return mModel; };
  folders.foldersPaneExpanded = [this] { return isFoldersPaneExpanded(); };
  folders.recentPaneExpanded = [this] { return isRecentPaneExpanded(); };
  folders.openFolder = [this](const ZRQtPath& path) { return openFolder(path); };
  folders.openPath = [this](const ZRQtPath& path, bool resetSearch) { openPath(path, resetSearch); };
  folders.folderBrowsed = [this](const ZRQtPath& path) { emit folderBrowsed(path); };
  mFolders = std::make_unique<BRFoldersControl>(mServices, std::move(folders));
  // Reference counted: the destructor gives this reference back with Release and does not delete
  // the object.
  mLocation = new BRViewLocation();
  BRChangeHandler::Module module;
  module.grid = [this] { return mGridController.data(); };
  module.model = [this] { return mModel; };
  module.location = [this] { return mLocation; };
  module.preview = [this] { return mBrowsePreview.data(); };
  module.diskCaches = [this] { return mDiskCaches->openCaches(); };
  module.previewService = [this] { return mPreviewSvc; };
  // Shutdown sets this flag before it takes anything apart, so the change handler can tell from
  // here that views and model are about to go.
  module.shuttingDown = [this] { return mShuttingDown.load(); };
  module.settingsChangedInViews = [this](const ZRExploreKey& key) { mViews->photoSettingsChanged(key); };
  module.fileChangedInViews = [this](const ZRExploreKey& key) { mViews->photoFileChanged(key); };
  // The compare view draws the photo again at once.
  module.settingsMessage = [this](const QString& guid) {
    if (isCompareView()) mViews->compareViewSettingsChanged(guid);
  };
  module.presetOrientationChanged = [this] { updatePresetBrowserOrientation(); };
  // Only emits. The signal is connected to selectDefaultSource with a queued connection below, so
  // the location changes from the event loop, after the handler that noticed the loss has
  // returned, and not in the middle of its work.
  module.locationLost = [this] { emit selectDefaultSourceSignal(); };
  // The slot for this signal is connected in activate and cut in deactivate. A change that arrives
  // while another module is in front therefore causes no metadata read through it; activate
  // catches up by calling onSelectionChanged itself.
  module.metadataChanged = [this](const QList<ZRExploreKey>& keys) { emit scheduleMetadataUpdate(keys); };
  mChanges = std::make_unique<BRChangeHandler>(mServices, std::move(module));
  BRItemEditor::Module edits;
  edits.grid = [this] { return mGridController.data(); };
  edits.preview = [this] { return mBrowsePreview.data(); };
  edits.active = [this] { return mActive; };
  edits.makeEdit = [this](const QList<ZRExploreKey>& keys, const BREditMetaDataMsg& message) {
    return new BRUndoCmdEditMetaData(mSearchServices, this, keys, message);
  };
  edits.pushUndo = [this](QUndoCommand* command) { mServices.browsePlugin().pushUndoAction(command); };
  edits.undoStack = [this] { return mServices.browsePlugin().undoStack(); };
  // The rotation goes to whichever module is in front, which need not be browse. With no current
  // module, or one without an instance, nothing is rotated and no error is reported.
  edits.rotateInCurrentModule = [this](const QList<ZRExploreKey>& keys, bool clockwise) {
    KLPluginMgr* manager = &mServices.pluginMgr();
    KLPlugin* current = manager->currentPlugin();
    if (current != nullptr && current->instance() != nullptr) current->instance()->rotate(keys, clockwise);
  };
  edits.rotateViews = std::make_shared<BRRotateViews>(this);
  mEdits = std::make_unique<BRItemEditor>(mSearchServices, std::move(edits));
  BRAlbumsControl::Module albums;
  albums.controller = [this] { return this; };
  albums.preview = [this] { return mBrowsePreview.data(); };
  albums.location = [this] { return mLocation; };
  albums.paneExpanded = [this] { return isAlbumsPaneExpanded(); };
  // The albums pane is made by BRAlbumsControl, not here, so its signals can only be connected
  // once the control reports it. Both connections belong to the pane's lifetime and are not among
  // those that deactivate cuts; Qt drops them when the pane or the controller is destroyed.
  albums.paneMade = [this](BRAlbumsPane* pane) {
    connect(pane, &BRAlbumsPane::albumSelectionChanged, this, &BRController::onAlbumSelectionChanged);
    connect(pane, &BRAlbumsPane::smartAlbumSelectionChanged, this, &BRController::onSmartAlbumSelectionChanged);
  };
  albums.shownKey = [this] { return currentViewKey(); };
  albums.pushUndo = [this](QUndoCommand* command) { mServices.browsePlugin().pushUndoAction(command); };
  albums.detailView = [this] { return isDetailView(); };
  albums.compareView = [this] { return isCompareView(); };
  albums.openGridView = [this] { openGridView(); };
  albums.setStrategyType = [this](BRViewStrategyType type, bool force) { setCurrentViewStrategyType(type, force); };
  albums.resetSearch = [this](BRViewStrategyType type, bool keepFavorites, bool newNodes) {
    resetSearchParams(type, keepFavorites, newNodes);
  };
  albums.openDefaultSource = [this](bool mayAsk) { return mSources->openDefaultSource(mayAsk); };
  albums.openAlbumsOverview = [this](bool resetSearch) { return openAlbumsOverview(resetSearch); };
  mAlbums = std::make_unique<BRAlbumsControl>(mAlbumServices, std::move(albums));
  BRSelectionMetadata::Module selection;
  selection.changed = [this] { emit updateMetaDataPane(); };
  mSelectionMetadata = std::make_unique<BRSelectionMetadata>(mSearchServices, std::move(selection));
  BRSearchPanesControl::Module panes;
  panes.host = [this] { return mHost; };
  panes.preview = [this] { return mBrowsePreview.data(); };
  panes.filterPaneExpanded = [this] { return isFilterPaneExpanded(); };
  panes.metaDataPaneExpanded = [this] { return isMetaDataPaneExpanded(); };
  panes.initializeFilterPane = [this](BRFilterPane* pane) { pane->initialize(this); };
  panes.initializeMetaDataPane = [this](BRMetaDataPane* pane) { pane->initialize(this); };
  // Connections handed over here are cut by the next deactivate along with the controller's own.
  // Whatever the search panes connect this way has to be connected again at each activation.
  panes.keepWhileActive = [this](const QMetaObject::Connection& connection) { mActiveConnections << connection; };
  mSearchPanes = std::make_unique<BRSearchPanesControl>(mSearchServices, std::move(panes));
  // Takes a counted reference that is kept until the destructor releases it. It is taken before
  // BRDiskCaches is built because the caches reach the service through a callback that returns
  // this member.
  mPreviewSvc = mServices.previewsAddRef();
  if (mPreviewSvc != nullptr) mPreviewSvc->addListener(this);
  BRDiskCaches::Owner caches;
  caches.previewService = [this] { return mPreviewSvc; };
  caches.provider = this;
  caches.dialogParent = [this] { return hostWindow(); };
  caches.watchedContentOpened = [this] { kickStartCatalog(); };
  // The model gets its cache parameters once in initializeModel; this keeps it in step when the
  // fast-browse cache is replaced later. The null test matters because the caches are opened below
  // before the model exists.
  caches.fastBrowseChanged = [this] {
    if (mModel != nullptr) mModel->setDiskCacheParams(mDiskCaches->fastBrowseParams());
  };
  mDiskCaches = std::make_unique<BRDiskCaches>(mPreviewServices, std::move(caches));
  mDiskCaches->initializeWatchedContentDiskCache();
  if (mServices.settings().mBrowseDiskCacheEnabled) mDiskCaches->initializeDiskCache();
  // Must come after mDiskCaches is made, since the model is given the parameters of both caches,
  // and before the connection to itemImageReady below, which needs a model as its sender.
  initializeModel();
  if (mHost != nullptr) {
    // The data values 1 and 2 are what mBrowsePreviewMode stores. activate finds the entry by that
    // value and not by its position, so the texts may be translated or the entries moved, but the
    // numbers must stay the same for stored settings to match.
    if (QComboBox* modes = mHost->previewModeComboBox()) {
      // The entries are added once, however often the module is activated.
      if (modes->findData(1) < 0) modes->addItem(tr("Fast"), 1);
      if (modes->findData(2) < 0) modes->addItem(tr("Accurate"), 2);
    }
  }
  mStrategies = BRViewStrategyFactory::makeStrategies(mServices, this);
  // The reference is held only for the call. The registration itself outlives it, and the
  // destructor takes a fresh reference to undo it.
  if (ZRNDService* settings = mServices.photoSettingsAddRef()) {
    settings->addListener(this);
    settings->Release();
  }
  connect(this, &BRController::selectDefaultSourceSignal, this, &BRController::selectDefaultSource,
          Qt::QueuedConnection);
  connect(mModel, &BRModelAdaptor::itemImageReady, this, &BRController::onItemImageReady);
  mPresetThumbTimer->setInterval(750);
  mPresetThumbTimer->setSingleShot(true);
  connect(mPresetThumbTimer, &QTimer::timeout, this, [this] { updatePresetBrowserThumb(false); });
  if (ZRExploreService* catalogue = mServices.explore()) catalogue->addListener(this, 400);
  // Both menu contexts are held by reference count, since an open menu may keep one longer than
  // the controller lives. That is why the destructor detaches them before it releases them.
  mNDMenuContext = new BRNDMenuContext(mServices, this);
  mPresetMenuContext = new BRPresetBrowserContextMenuContext(
      this, mHost != nullptr ? mHost->presetBrowser() : nullptr,
      [this](QUndoCommand* command) { mServices.browsePlugin().pushUndoAction(command); });
}

// Takes things down in dependency order: first whatever could still call in (menus, views,
// listeners), then the disk cache and the preview service, then the strategies and the model, and
// last the panes the host does not hold. Several steps also run in shutdown, so after an orderly
// exit they run a second time here and have to stand that.
BRController::~BRController() {
  // A menu that still holds a context reaches no controller through it.
  mNDMenuContext->detach();
  mNDMenuContext->Release();
  mPresetMenuContext->detach();
  mPresetMenuContext->Release();
  // The host may have gone before its controller: it is not asked to let go of the buttons.
  tearDownToolWellShortcuts(false);
  mViews->shutdown();
  if (ZRExploreService* catalogue = mServices.explore()) catalogue->removeListener(this);
  if (ZRNDService* settings = mServices.photoSettingsAddRef()) {
    settings->removeListener(this);
    settings->Release();
  }
  // The disk cache goes first: letting it go tells the preview service, still held here.
  mDiskCaches->releaseFastBrowseCache();
  if (mPreviewSvc != nullptr) {
    mPreviewSvc->removeListener(this);
    mPreviewSvc->Release();
    mPreviewSvc = nullptr;
  }
  // mPreviewSvc is null by now, so the caches' previewService callback returns null while they
  // close. Whatever has to be told to the service must happen in the release step above.
  mDiskCaches->close();
  qDeleteAll(mStrategies);
  delete mModel;
  // Set to null because the helpers' callbacks return this member and the helpers outlive the
  // model: from here they get null and not a dangling pointer.
  mModel = nullptr;
  mLocation->Release();
  mSelectionMetadata->releaseSelectedMetaDataProperties();
  BRFolderPreviewDiscoveryThread::shutdownFor(this);
  removePreviewGenerator();
  delete mPreviewWatcher;  // unwatched before the controller's members go
  mPreviewWatcher = nullptr;
  mItemCount->releaseOptionsBar();
  // Shown in the host's panes the pane is the host's; taken out, it is this controller's.
  mFolders->deleteUnshownRecentPane();
  mAlbums->deleteUnshownPane();
  mFolders->deleteUnshownFoldersPane();
  mSearchPanes->deleteUnshownPanes();
}

ZRImageCacheParams* BRController::getCache(const ZRExploreKey& key) { return mDiskCaches->getCacheParamsForPhoto(key, nullptr); }

BRRecentPane* BRController::recentPane() const { return mFolders->recentPane(); }

QWidget* BRController::hostWindow() const { return mHost != nullptr ? mHost->hostWindow() : nullptr; }

bool BRController::isProgressActive() const {
  return mServices.progress().progressRunning();
}

// Compares with the thread this object lives in, not with the application's main thread as such.
// The two agree as long as the controller is created on the main thread and is not moved.
bool BRController::onMainThread() const { return QThread::currentThread() == thread(); }

// Called once, from the constructor. Sort type, direction and the first-sub-photo switch come from
// the stored settings, so the model starts out as the user left it; the loading graphic is
// switched off regardless of settings.
void BRController::initializeModel() {
  mModel = new BRModelAdaptor(mPreviewServices, mSearchServices);
  mModel->setSortType(static_cast<ZRExploreSortParams::SortType>(2));
  mModel->setUseLoadingImageGraphic(false);
  KLSettings* settings = &mServices.settings();
  mModel->setSortType(static_cast<ZRExploreSortParams::SortType>(settings->browseSortType()));
  mModel->setAscendingSort(settings->browseSortAscending());
  mModel->setShowFirstSubPhoto(settings->mBrowseShowFirstSubPhoto);
  mModel->setDiskCacheParams(mDiskCaches->fastBrowseParams());
  mModel->setWatchedContentCacheParams(mDiskCaches->watchedContentParams());
}

// Runs once the widgets exist and has to come before activate, which connects to the grid and view
// controllers found here. Without a central widget it stops at once: no panes, no watcher and no
// folder discovery are set up.
void BRController::startup(BRGridView* gridView, BRPreview* browsePreview) {
  mGridView = gridView;
  mBrowsePreview = browsePreview;
  if (mBrowsePreview == nullptr) return;
  mBrowsePreview->startup(this);
  // The grid controller belongs to the central widget, which is why the widget is started first.
  // The callbacks handed out in the constructor return the grid from this line on.
  mGridController = mBrowsePreview->gridController();
  // The diagnostic switches of the grid and its model.
  if (mGridController != nullptr) mGridController->loadConfig(&mServices.config());
  if (mModel != nullptr) mModel->loadConfig(&mServices.config());
  connect(mGridController, &MavrelBrowserController::itemsInitialized, this, &BRController::onGridViewItemsInitialzied);
  connect(mGridController, &MavrelBrowserController::folderOpenedSignal, this,
          [this](const ZRQtPath& path) { openPath(path, true); });
  // A photo opens large on a double click (doubleClickPreviewSignal, BRPreview). The grid's
  // activateItemSignal answers a plain click, which only selects here: the browser stays in
  // the grid while the user picks photos.
  if (mHost != nullptr && mHost->filmstrip() != nullptr) mHost->filmstrip()->setLeader(mGridController);
  mViews->startup();
  installPreviewGenerator();
  mFolders->startupRecentPane();
  mFolders->startupFoldersPane();
  mAlbums->startupAlbumsPane();
  mSearchPanes->setup();
  // Files that come and go in the folders shown refresh the grid once, 2 s after the last.
  if (mPreviewWatcher == nullptr) {
    // Made only if there is none, so a repeated startup does not watch the folders twice. Its
    // callback tests the grid anew each time, because the grid may be gone when the 2000 ms have
    // passed. mSources reaches the watcher through its callback and gets null before this point.
    mPreviewWatcher = new BRPreviewWatcher(mPreviewServices, this, 2000, [this] {
      if (mGridController != nullptr) mGridController->scheduleRefreshGrid(0);
    });
    mPreviewWatcher->setParent(this);
  }
  // Folders in the grid without a photo of their own get one found in the background.
  BRModelAdaptor* model = mModel;
  // The lambda holds a copy of the model pointer, not the member, so setting mModel to null does
  // not reach it. The discovery therefore has to be stopped while the model is still alive, as
  // shutdown does. Returning 0 means that no job was queued.
  BRFolderPreviewDiscoveryThread::initialize(this, [model](ZRExploreBaseItem* item) {
    return model != nullptr ? model->queueJobForSubFolderPreview(item) : 0;
  });
  connect(mBrowsePreview, &BRPreview::keyOpen, this, [this] {
    if (mGridController == nullptr || mModel == nullptr) return;
    QList<ZRExploreKey> folders;
    for (const ZRExploreKey& key : mGridController->sortedKeys())
      if (mModel->isContainer(key)) folders.append(key);
    // sharedInstance relies on the initialize call above. A folder that holds only photos gives an
    // empty list and starts no discovery.
    if (!folders.isEmpty()) BRFolderPreviewDiscoveryThread::sharedInstance()->discover(folders);
  });
  // Every folder the grid opens joins Recent, however it was reached. The list is rebuilt
  // after the event that opened it, which may be a press on one of its own rows.
  connect(mBrowsePreview, &BRPreview::keyOpen, this, [this] {
    // The folder is read now and copied into the queued call. If the user opens A and then B
    // before the event loop runs again, A and B are both reported, in that order, and not B twice.
    const ZRQtPath folder = currentFolder();
    if (folder.isEmpty()) return;
    // Guards the queued call: if the controller is destroyed before the event is delivered,
    // nothing is emitted.
    QPointer<BRController> self(this);
    QMetaObject::invokeMethod(
        this, [self, folder] { if (self) emit self->folderBrowsed(folder); }, Qt::QueuedConnection);
  });
}

// Has to alternate with deactivate. A second call without a deactivate in between would add every
// connection again, and each slot would then run twice per signal.
void BRController::activate() {
  if (mModel != nullptr) mModel->activate();
  mActive = true;
  // Every connection made here is undone in deactivate, so each exists once while active.
  if (mGridController != nullptr)
    mActiveConnections << connect(mGridController, &MavrelBrowserController::browseItemSelectionChanged, this,
                                  &BRController::onSelectionChanged);
  // A photo the views step to, or whose record changed, shows its metadata; queued, so a
  // burst of steps reads the catalogue once per photo shown.
  // By the time a queued request arrives the user may have changed the selection (a record
  // changed while one photo was selected, read after a second one joined): the pane then
  // shows what the view selects now, never one photo's values for a larger selection that
  // an edit would write to.
  mActiveConnections << connect(
      this, &BRController::scheduleMetadataUpdate, this,
      [this](const QList<ZRExploreKey>& keys) {
        // Compared as sets, so order does not count. A request for {A} that arrives while A and B
        // are selected is stale, and A and B are shown. A request for {A, B} against a selection
        // of {B, A} is not, and is used as it came. With nothing selected there is nothing to
        // prefer, so the requested keys stand.
        const QList<ZRExploreKey> shown = getSelectedKeysForView(true);
        const bool stale = !shown.isEmpty() && QSet<ZRExploreKey>(keys.begin(), keys.end()) !=
                                                   QSet<ZRExploreKey>(shown.begin(), shown.end());
        onUpdateMetaDataInfo(stale ? shown : keys);
      },
      Qt::QueuedConnection);
  // The views' right clicks open the context menu at the point in the central widget.
  if (mGridController != nullptr)
    mActiveConnections << connect(mGridController, &MavrelBrowserController::rightClickSignal, this,
                                  [this](const QPoint& screen) {
                                    // The grid reports the click in screen coordinates, so it is
                                    // mapped into the central widget first. The detail and compare
                                    // views below report a local point, which is passed on
                                    // unchanged together with the index of the view.
                                    if (mBrowsePreview) onGridAndDetailContextMenu(mBrowsePreview->mapFromGlobal(screen));
                                  });
  if (BRDetailViewController* detail = mViews->detailViewController())
    mActiveConnections << connect(detail, &BRDetailViewController::rightClick, this, [this](QPoint local) {
      onViewContextMenu(kHBXViewIndexDetail, local);
    });
  if (BRCompareController* compare = mViews->compareController())
    mActiveConnections << connect(compare, &BRCompareController::rightClick, this, [this](QPoint local) {
      onViewContextMenu(kHBXViewIndexCompare, local);
    });
  if (mHost != nullptr) {
    if (QComboBox* modes = mHost->previewModeComboBox()) {
      // findData returns -1 for a stored value that no entry carries, and the first entry is shown
      // instead. The index is set before the signal is connected, so showing the stored mode does
      // not write to the settings: an unknown value stays stored until the user picks an entry.
      const int index = modes->findData(static_cast<int>(mServices.settings().mBrowsePreviewMode));
      modes->setCurrentIndex(index >= 0 ? index : 0);
      mActiveConnections << connect(modes, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, modes](int index) {
        mServices.settings().mBrowsePreviewMode = modes->itemData(index).toInt();
      });
    }
    if (MavrelSortComboBox* sort = mHost->sortComboBox()) {
      // Shown before the click is connected, in the same way as the preview mode above: the
      // control first takes the current state and only then reports to the controller.
      sort->setSortParams(sortParams());
      mActiveConnections << connect(sort, &MavrelSortComboBox::clicked, this, &BRController::sortOptionsClicked);
    }
    if (MavrelSmallBigSliderWidget* slider = mHost->smallBigSliderWidget()) {
      // The zoom control must know the slider before initZoomSliderWidget sets it up. valueChanged
      // is connected last, so a value set during that step does not come back as if the user had
      // dragged the slider.
      mZoom->setZoomSlider(slider);
      initZoomSliderWidget();
      mActiveConnections << connect(slider, &QSlider::valueChanged, this, &BRController::onZoomSliderValueChanged);
    }
    MavrelPanes* panes = mHost->browsePanes();
    // Each pane may be missing, and so may the host's pane area, hence the separate tests.
    // deactivate takes the same three panes out again, so they are in the host's area only while
    // browse is in front.
    if (panes != nullptr && foldersPane() != nullptr) panes->addControlsWidget(foldersPane());
    if (panes != nullptr && albumsPane() != nullptr) panes->addControlsWidget(albumsPane());
    if (BRRecentPane* recent = recentPane(); panes != nullptr && recent != nullptr) {
      panes->addControlsWidget(recent);
      recent->loadRecentItems();
    }
    if (HBXFilmstrip* filmstrip = mHost->filmstrip()) filmstrip->setLeader(mGridController);
    if (foldersPane() != nullptr) foldersPane()->activatePane();
    if (albumsPane() != nullptr) albumsPane()->activatePane();
    mSearchPanes->show(true);
    if (MavrelViewModeWidget* modes = mHost->viewModeWidget())
      mActiveConnections << connect(modes, &MavrelViewModeWidget::viewModeClicked, mViews.get(), &BRViewSwitcher::onViewModeClicked);
    // The translated title is what identifies the tab. isBrowseTabSelected and
    // setBrowseTabSelection must use the same source text, or they would address a different tab.
    mHost->setLeftTabWidgetVisible(tr("BROWSE"), true);
    mHost->selectLeftTabWidget(tr("BROWSE"));
  }
  setupToolWellShortcuts();
  pauseFavoritePreviewGeneration(false);
  if (mBrowsePreview != nullptr) mBrowsePreview->activate();
  // Selection changes made while the module was inactive were not heard, as the connection did not
  // exist. This direct call brings everything that depends on the selection up to date.
  onSelectionChanged();
}

// Mirrors activate and leaves the controller ready to be activated again: the model, grid and
// panes stay alive. Final teardown is the work of shutdown and the destructor.
void BRController::deactivate() {
  deactivateInfoNavigator();
  mChanges->stopResolvingSidecarConflicts();
  // Stopped before the preset browser's photo is cleared below. A timeout still pending would
  // otherwise put this module's thumbnail back after another module has taken over.
  mPresetThumbTimer->stop();
  // The preset thumbnails were drawn on this module's photo; the next module shows its own.
  if (IZrPresetBrowser* presets = mHost != nullptr ? mHost->presetBrowser() : nullptr)
    presets->setPreviewPhoto(ZRQtPath(), nullptr, true, true);
  mPresetParamsHanded = false;
  mActive = false;
  if (mModel != nullptr) mModel->deactivate();
  // Only the favourite previews wait while browse is away: the grid's client goes on making
  // the thumbnails the filmstrip asks for under the editing modules.
  pauseFavoritePreviewGeneration(true);
  if (mHost != nullptr) mHost->setToolWellAlwaysOn(false);
  if (foldersPane() != nullptr) foldersPane()->deactivatePane();
  if (albumsPane() != nullptr) albumsPane()->deactivatePane();
  if (MavrelPanes* panes = mHost != nullptr ? mHost->browsePanes() : nullptr) {
    // A pane that is taken out of the host's area no longer has the host as its owner. If it is
    // not shown again, the deleteUnshown calls in the destructor delete it.
    if (foldersPane() != nullptr) panes->removeControlsWidget(foldersPane());
    if (albumsPane() != nullptr) panes->removeControlsWidget(albumsPane());
    if (recentPane() != nullptr) panes->removeControlsWidget(recentPane());
  }
  mSearchPanes->show(false);
  // Disconnecting a connection whose sender has already been destroyed does nothing, so the list
  // needs no upkeep when a view goes early. It is cleared afterwards so that the next activation
  // starts with an empty one.
  for (const QMetaObject::Connection& connection : mActiveConnections) disconnect(connection);
  mActiveConnections.clear();
  // Comes after the disconnects, so a selection change caused by putting the widget to rest no
  // longer reaches onSelectionChanged.
  if (mBrowsePreview != nullptr) mBrowsePreview->deactivate();
  tearDownToolWellShortcuts();
  setSelectedMetaDataProperties(nullptr);
}

// Stops activity but frees little: the model, the caches and the reference to the preview service
// live on until the destructor. The flag goes first so that change handling sees it during all the
// steps that follow.
void BRController::shutdown() {
  mShuttingDown = true;
  mViews->shutdown();
  // The discovery thread uses this controller's model: it stops before either goes.
  BRFolderPreviewDiscoveryThread::shutdownFor(this);
  removePreviewGenerator();
  if (mPreviewSvc != nullptr) {
    // The service is told to forget this controller while the reference to it is kept, since the
    // disk cache still needs the service when the destructor lets that cache go.
    mPreviewSvc->setPreflightDiskCacheProvider(nullptr);
    mPreviewSvc->removeListener(this);
  }
  if (mHost != nullptr && mHost->filmstrip() != nullptr) mHost->filmstrip()->setLeader(nullptr);
  // Cuts everything from the grid to this controller, including the connections made in startup.
  // Those are not in mActiveConnections, so deactivate leaves them in place.
  if (mGridController != nullptr) disconnect(mGridController, nullptr, this, nullptr);
  if (mBrowsePreview != nullptr) mBrowsePreview->shutdown();
  // Written out once the views and the central widget have stopped, and while the model and the
  // caches both still exist.
  mDiskCaches->sync();
  if (mModel != nullptr) mModel->shutdown();
  mInfoNavigator->shutdown();
  mChanges->stopKickStart();
}

// ---- Browse tab and panes ---------------------------------------------------------------------------

bool BRController::isBrowseTabSelected() const {
  return mHost != nullptr && mHost->isLeftTabWidgetSelected(tr("BROWSE"));
}

void BRController::setBrowseTabSelection(bool browse) {
  // False selects the presets tab; there is no state with neither tab chosen.
  if (mHost != nullptr) mHost->selectLeftTabWidget(browse ? tr("BROWSE") : tr("PRESETS"));
}

// The pane states live in the settings only. These setters store the value without opening or
// closing a pane, and the helpers read it back through the callbacks from the constructor.
void BRController::setFoldersPaneExpanded(bool expanded) { mServices.settings().setBrowseFoldersPaneExpanded(expanded); }
bool BRController::isFoldersPaneExpanded() const { return mServices.settings().browseFoldersPaneExpanded(); }
void BRController::setAlbumsPaneExpanded(bool expanded) { mServices.settings().setBrowseAlbumsPaneExpanded(expanded); }
bool BRController::isAlbumsPaneExpanded() const { return mServices.settings().browseAlbumsPaneExpanded(); }
void BRController::setRecentPaneExpanded(bool expanded) { mServices.settings().setBrowseRecentPaneExpanded(expanded); }
bool BRController::isRecentPaneExpanded() const { return mServices.settings().browseRecentPaneExpanded(); }
void BRController::setFilterPaneExpanded(bool expanded) { mServices.settings().setBrowseFilterPaneExpanded(expanded); }
bool BRController::isFilterPaneExpanded() const { return mServices.settings().browseFilterPaneExpanded(); }
void BRController::setMetaDataPaneExpanded(bool expanded) {
  mServices.settings().setBrowseMetaDataPaneExpanded(expanded);
}
bool BRController::isMetaDataPaneExpanded() const { return mServices.settings().browseMetaDataPaneExpanded(); }

// ---- Tool well ----------------------------------------------------------------------------------------

void BRController::openStandardFolder(const QString& folder, const QString& folderName) {
  // isDir is false both for a missing path and for a plain file, so either one leads to the
  // message and the home folder.
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
    openPath(ZRQtPath(folder, true), true);
    return;
  }
  const QString home = QDir::homePath();
  // Both values go into one arg call, which replaces the markers in a single pass: a path that
  // itself contains "%1" is shown as it is. With the name "Pictures" and an empty folder the first
  // line reads "Your Pictures folder does not exist: (none is set)".
  MavrelMessageBox::information(hostWindow(), mServices.hostConfig().productName(),
                                tr("Your %1 folder does not exist: %2\nYour home folder is shown instead.")
                                    .arg(folderName, folder.isEmpty() ? tr("(none is set)") : folder));
  openPath(ZRQtPath(home, true), true);
}

// ---- Grid search hooks ------------------------------------------------------------------------------

void BRController::setSearchNode(ZRExploreSearchNode* node) {
  // Only passes the node to the model. Nothing here refreshes the grid, and without a model the
  // node is dropped.
  if (mModel != nullptr) mModel->setSearchNode(node);
}

void BRController::setFilterNode(ZRExploreSearchNode* node) {
  if (mModel != nullptr) mModel->setFilterNode(node);
}

// Without a grid the item is dropped and 0 returned, which the caller cannot tell from success. A
// cancel by the user is returned like any other code so that the caller can stop, but it is not
// logged, being no error.
int32_t BRController::addResult(const ZRExploreBaseItem* item, bool last) {
  if (mGridController == nullptr) return 0;
  const int32_t result = mGridController->addResult(item, last);
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

// ---- Breadcrumbs -----------------------------------------------------------------------------------------

BRBreadcrumbMgr* BRController::makeBreadcrumbMgr() {
  // Reached through the factory given to mCrumbs. Each call connects the bar's signals anew, so
  // calling it twice for the same bar would make one click on a crumb or an arrow act twice.
  MavrelBrowseOptionsBar* bar = mItemCount->browseOptionsBar();
  auto* manager = new BRBreadcrumbMgr(mServices, this, bar);
  // Key and title are filled in whether or not the detail view is shown; the return value tells
  // the manager whether to use them. The title is empty while there is no detail controller.
  manager->setDetailViewFunc([this](ZRExploreKey& key, QString& title) {
    key = mViews->detailKey();
    BRDetailViewController* detail = mViews->detailViewController();
    title = detail != nullptr ? detail->titleString() : QString();
    return isDetailView();
  });
  manager->setCompareViewFunc([this](ZRExploreKey& key, QString& title) {
    BRCompareController* compare = mViews->compareController();
    // Falls back in steps: the photo current in the compare view, else the grid's most selected
    // key, else a default key when there is no grid either.
    key = compare != nullptr ? compare->currentPhoto()
                             : mGridController != nullptr ? mGridController->mostSelectedKey() : ZRExploreKey();
    title = compare != nullptr ? compare->titleString() : QString();
    return isCompareView();
  });
  connect(bar, &MavrelBrowseOptionsBar::breadcrumbClicked, this, [this](const ZRExploreKey& key) {
    // A crumb may carry no valid key, and a click on it is then ignored.
    if (mBrowsePreview != nullptr && key.isValid()) mBrowsePreview->jumpToDirSlot(key);
  });
  // The bar's arrows step as the arrow keys do in the view shown.
  connect(bar, &MavrelBrowseOptionsBar::leftButtonClicked, this, [this] {
    if (mBrowsePreview != nullptr) mBrowsePreview->onLeftArrowClicked();
  });
  connect(bar, &MavrelBrowseOptionsBar::rightButtonClicked, this, [this] {
    if (mBrowsePreview != nullptr) mBrowsePreview->onRightArrowClicked();
  });
  return manager;
}

BRBreadcrumbMgr* BRController::breadcrumbMgr() { return mCrumbs->manager(); }

// mCrumbs knows the view only through the callbacks from the constructor. Strategy, type and key
// therefore have to be set before a rebuild is asked for, or the crumbs describe the previous
// view.
void BRController::rebuildBreadcrumbs() { mCrumbs->rebuild(); }

void BRController::buildCurrentViewStrategyBreadcrumbs() { mCrumbs->buildForStrategy(ZRExploreKey()); }

void BRController::buildCurrentViewStrategyBreadcrumbs(const ZRExploreKey& key) { mCrumbs->buildForStrategy(key); }

void BRController::buildSmartAlbumBreadcrumbs(const QString& name) { mCrumbs->buildForSmartAlbum(name); }

void BRController::jumpToParentDir() { mCrumbs->jumpToParent(); }
