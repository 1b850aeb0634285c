// BRCompareController: members, activation, the selection, settings, orientation and edits.
#include "BRCompareController.h"

#include "BRCompareViewController.h"
#include "BRCompareViewLoadCmd.h"
#include "BRController.h"
#include "BRDetailViewController.h"
#include "BRGridController.h"
#include "BRModelAdaptor.h"
#include "BRPeriodicChange.h"
#include "KLEmitter.h"
#include "KLPluginMgr.h"
#include "KLSettings.h"
#include "PCStackCtrlr.h"

#include <HBX/HBXFilmstrip.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXRunInfo.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRMetaData.h>
#include <ZRQtBase/ZRConfig.h>
#include <ZRQtStack/ZRCoreStackModel.h>
#include <ZRQtView/ZRCoreView.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtExplore/ZRExploreTypes.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtBase/ZRQtImageUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRToolbox/ZRAnalyticsKeys.h>
#include <ZRWidgets/EZRSelectionState.h>
#include <ZRWidgets/IZRSelection.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/ZRSelectionDescription.h>
#include <ZRWidgets/ZRSelectionFactory.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <QMutexLocker>

#include <mutex>
#include <QTimer>

// The preview service makes this view's client id from it, which keeps its requests apart from
// those of other clients.
const char* const BRCompareController::kCompareViewID = "CV1";

namespace {

// Logs a failure and passes the result on unchanged, so it can wrap a return value. Cancelling by
// the user is not logged as an error.
int32_t logged(int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

}  // namespace

BRCompareController::BRCompareController(const KLAppContext& context, BRController* controller)
    : mContext(context), mController(controller) {
  mHost = controller != nullptr ? controller->host() : nullptr;
  if (mHost != nullptr) mColorButton = mHost->colorButton();
  KLSettings* settings = &mContext.settings();
  // Only a stored 2 is taken as mode 2; whatever else the settings hold becomes mode 1.
  mPreviewMode.store(settings->mBrowsePreviewMode == 2 ? 2 : 1);
  mPreviewSvc = mContext.previewsAddRef();
  if (mPreviewSvc != nullptr) {
    // A client id of its own: leaving compare view clears only its own requests.
    mClientID = mPreviewSvc->makeClientID(QString::fromLatin1(kCompareViewID));
    mPreviewSvc->addListener(this);
  }
  mCatalogue = mContext.exploreAddRef();
  mLoadThread = new BRCompareViewLoadCmd();
  mLoadThread->initialize();
  mCache = new BRDetailViewCache();
  // The cache's memory limit follows from the machine's physical memory and the percentage in the
  // settings.
  mCache->setLimit(BRDetailViewController::cacheLimitFor(ZRProcessGetActualPhysicalMem(),
                                                         settings->mZRImageCacheMemoryPercent));
  // Every photo the view can show, and a few it showed before the selection moved on.
  mCache->setMaxEntries(kMaxPhotos + 3);
  // Stacks that the cache drops are only queued here; releaseStackControllers lets them go later
  // on the timer.
  mCache->setReleaseFunction([this](PCStackCtrlr* stack) { releaseLater(stack); });
  connect(&mReleaseTimer, &QTimer::timeout, this, &BRCompareController::releaseStackControllers);

  if (mHost != nullptr) mCoreView = qobject_cast<ZRCoreView*>(mHost->getViewByIndex(2));
  mViewController = new BRCompareViewController(mContext, this);
  if (mCoreView != nullptr) mViewController->setView(mCoreView);
  mContext.emitter().followPreviewBackground(mContext.settings().previewBackgroundColor(), this, [this](const QColor& color) {
    // The colour can change after shutdown() has given up the view controller, hence the check.
    if (mViewController != nullptr) mViewController->setBackgroundColor(color);
  });
  const QImage unavailable = ZRWidgetsLoadImage(QStringLiteral(":/ZRWidgets/MavrelImageUnavailable"));
  if (!unavailable.isNull()) mUnavailable = ZRQtImageUtils::createZRImageFromQImage(unavailable);
  mSRGB = ZRColorProfileCreateStandard(kZRColorProfileSRGB);

  mItems = new BRCompareViewItems();
  // Single shot, and restarted by each settings change: a burst of changes leads to one onReload()
  // 100 ms after the last of them.
  mReloadTimer.setInterval(100);
  mReloadTimer.setSingleShot(true);
  connect(&mReloadTimer, &QTimer::timeout, this, &BRCompareController::onReload);
  connect(&mDispatchTimer, &QTimer::timeout, this, &BRCompareController::dispatchCommands);
  mSelectionNotifier = new BRPeriodicChange(this);
  mSelectionNotifier->setCallback([this] { selectionChange(); });
  // Stays off until the view is activated, so changes made in other views start nothing here.
  mSelectionNotifier->setEnabled(false);
  if (controller != nullptr)
    connect(controller, &BRController::updatePreviewMode, this, &BRCompareController::onPreviewModeChanged);

  // The iterator works through these callbacks. They look the grid up at each call instead of
  // keeping a pointer, and without a grid they answer with an empty selection, an empty key list
  // or "not selectable".
  mCallbacks.selectionKeys = [this](IZRSelection*) { return sortedSelection(); };
  mCallbacks.columnCount = [this] { return mViewController != nullptr ? mViewController->columns() : 0; };
  mCallbacks.isSelectable = [this](const ZRExploreKey& key) {
    BRGridController* grid = mController != nullptr ? mController->gridController() : nullptr;
    return grid != nullptr && grid->gridKeysContains(key) && !grid->isContainer(key);
  };
  mCallbacks.selectionChanged = [this] { selectionChange(); };
  mCallbacks.allKeys = [this] {
    BRGridController* grid = mController != nullptr ? mController->gridController() : nullptr;
    return grid != nullptr ? grid->gridKeysCopy() : QList<ZRExploreKey>();
  };
}

BRCompareController::~BRCompareController() { shutdown(); }

// May run more than once: the destructor calls it too, and mShutDown makes later calls return at
// once.
void BRCompareController::shutdown() {
  if (mShutDown) return;
  mShutDown = true;
  // Deactivation still uses the items, the cache and the view controller, so it has to come before
  // they are given up below.
  if (mActive.load()) deactivateCommon();
  mReleaseTimer.stop();
  // The load thread is stopped and joined first: no completion runs after this.
  delete mLoadThread;
  mLoadThread = nullptr;
  if (mPreviewSvc != nullptr) {
    // The listener goes before the service is released at the end, so the service is not left with
    // a pointer to this object.
    mPreviewSvc->removeListener(this);
    mPreviewSvc->clearProcessingByClient(mClientID);
  }
  {
    std::lock_guard<std::recursive_mutex> lock(mMainLock);
    if (mItems != nullptr) {
      mItems->clear();
      mItems->Release();
      mItems = nullptr;
    }
  }
  if (mViewController != nullptr) {
    // The view gives up its copy of the items before it is released.
    mViewController->setCompareItems(nullptr);
    mViewController->Release();
    mViewController = nullptr;
  }
  if (mCache != nullptr) {
    mCache->clear();
    mCache->Release();
    mCache = nullptr;
  }
  // Clearing the items and the cache above put their stacks on the release list, and the timer is
  // stopped, so the list is emptied here by hand. Any earlier and those stacks would stay behind.
  releaseStackControllers();
  if (mPreviewSvc != nullptr) mPreviewSvc->Release();
  mPreviewSvc = nullptr;
  if (mCatalogue != nullptr) mCatalogue->Release();
  mCatalogue = nullptr;
  if (mUnavailable != nullptr) ZRImageRelease(mUnavailable);
  mUnavailable = nullptr;
  if (mSRGB != nullptr) ZRColorProfileRelease(mSRGB);
  mSRGB = nullptr;
}

void BRCompareController::loadConfig(ZRConfig* config) {
  bool on = false;
  // Without a configuration, or when the value cannot be read, logging stays off.
  if (config != nullptr && config->valueBool(QStringLiteral("browse"), QStringLiteral("detail_view_logging"), on) != 0)
    on = false;
  mLog.level = on ? 1 : 0;
  mLog.header = QStringLiteral("CompareView");
}

void BRCompareController::log(const QString& text) const { ZRQtLog::log(mLog, 1, text); }

// Takes over the caller's reference and only queues it; the Release() itself happens in
// releaseStackControllers. The mutex lets several threads add to the list.
void BRCompareController::releaseLater(PCStackCtrlr* stack) {
  if (stack == nullptr) return;
  QMutexLocker lock(&mReleaseMutex);
  mReleaseList.append(stack);
}

void BRCompareController::releaseStackControllers() {
  QList<PCStackCtrlr*> released;
  {
    QMutexLocker lock(&mReleaseMutex);
    // The list is swapped out under the lock and released outside it. A release that led back to
    // releaseLater would otherwise wait on a mutex its own thread already holds.
    released.swap(mReleaseList);
  }
  // The stacks render on the processor: no context has to be current to let them go.
  for (PCStackCtrlr* stack : released) stack->Release();
}

int BRCompareController::pendingReleaseCount() const {
  QMutexLocker lock(&mReleaseMutex);
  return mReleaseList.size();
}

int32_t BRCompareController::itemCount() const {
  // The lock is recursive because methods that hold it call others that take it again, as
  // selectionChange does with updateCompareViewItems.
  std::lock_guard<std::recursive_mutex> lock(mMainLock);
  return mItems != nullptr ? mItems->count() : 0;
}

// The pointer is borrowed and the lock ends on return, so it is good only while the item stays in
// the list.
BRCompareViewItem* BRCompareController::item(const ZRExploreKey& key) const {
  std::lock_guard<std::recursive_mutex> lock(mMainLock);
  return mItems != nullptr ? mItems->find(key) : nullptr;
}

// ---- The selection's sources -------------------------------------------------------------------

QList<ZRExploreKey> BRCompareController::sortedSelection() const {
  BRGridController* grid = mController != nullptr ? mController->gridController() : nullptr;
  return grid != nullptr ? grid->sortedSelectionKeys() : QList<ZRExploreKey>();
}

ZRExploreKey BRCompareController::mostSelectedOfSelection() const {
  BRGridController* grid = mController != nullptr ? mController->gridController() : nullptr;
  return grid != nullptr ? grid->mostSelectedKey() : ZRExploreKey();
}

bool BRCompareController::isContainer(const ZRExploreKey& key) const {
  BRGridController* grid = mController != nullptr ? mController->gridController() : nullptr;
  return grid != nullptr && grid->isContainer(key);
}

// ---- Activation ----------------------------------------------------------------------------------

void BRCompareController::activateCommon() {
  // Comes first, since the selection change posted below and the items handler both work on what
  // it sets up.
  setupSelection();
  // A clear left pending by the last deactivation would otherwise empty the cache while the view
  // is in use.
  mCache->cancelClearTimer();
  if (mController != nullptr) mController->pauseFavoritePreviewGeneration(true);
  if (mCoreView != nullptr) mCoreView->setFocus(Qt::OtherFocusReason);
  mReleaseTimer.start(kReleaseIntervalMs);
  mDispatchTimer.start(kDispatchIntervalMs);
  // selectionChange() and selectionDidChange() do nothing while this is false, so it has to be set
  // before the first change is handled.
  mActive.store(true);
  mPhotoCount = 0;
  if (mHost != nullptr) mHost->trackFeatureStart(kZRAnalyticsBrowseCompareViewSession);
  mSelectionNotifier->setInterval(kSelectionQuietMs);
  mSelectionNotifier->setEnabled(true);
  // The first load waits for the event loop, so it runs after the rest of the activation,
  // including the view controller's own.
  QTimer::singleShot(0, this, [this] { selectionChange(); });
  BRGridController* grid = mController != nullptr ? mController->gridController() : nullptr;
  if (grid != nullptr) {
    // The connection is kept in a list so that deactivation can cut exactly those made here.
    mActiveConnections << connect(grid, &MavrelBrowserController::itemsInitialized, this,
                                  [this] { onFilmstripViewItemsInitialized(0); });
    // While compare view is active the grid asks canChangeSelection before it changes the
    // selection, which keeps the count between one and kMaxPhotos.
    grid->setSelectionChangePolicy([this](int delta) { return canChangeSelection(delta); });
  }
  if (mViewController != nullptr) mViewController->activate();
}

void BRCompareController::activate() { activateCommon(); }

void BRCompareController::activate(HBXRunInfo&) { activateCommon(); }

void BRCompareController::deactivateCommon() {
  if (!mActive.load()) return;
  // The release timer is left running on purpose of the steps below: stacks they drop are queued
  // and still need it.
  mDispatchTimer.stop();
  mReloadTimer.stop();
  mActive.store(false);
  mSelectionNotifier->setEnabled(false);
  // The iterator was built on the selection, so it goes before the selection's reference is given
  // up.
  mIterator.reset();
  if (mSelection != nullptr) mSelection->Release();
  mSelection = nullptr;
  for (const QMetaObject::Connection& connection : mActiveConnections) disconnect(connection);
  mActiveConnections.clear();
  // The cache is emptied after a delay and not at once, so coming back soon finds the photos still
  // there; activateCommon stops the timer.
  mCache->startClearTimer();
  // Only this view's own requests are dropped.
  if (mPreviewSvc != nullptr) mPreviewSvc->clearProcessingByClient(mClientID);
  {
    QMutexLocker lock(&mEmbeddedMutex);
    mEmbeddedJobs.clear();
  }
  if (mController != nullptr) mController->pauseFavoritePreviewGeneration(false);
  {
    std::lock_guard<std::recursive_mutex> lock(mMainLock);
    mItems->clear();
    // Passes the now empty list on, so the view does not keep showing items that are gone.
    updateCompareViewItems();
  }
  if (mHost != nullptr) {
    mHost->trackFeatureStop(kZRAnalyticsBrowseCompareViewSession);
    mHost->trackFeatureValue(kZRAnalyticsBrowseCompareViewPhotoCount, mPhotoCount);
  }
  if (mViewController != nullptr) mViewController->deactivate();
  // An empty policy lifts the limits again; the other views may select any number of photos.
  if (BRGridController* grid = mController != nullptr ? mController->gridController() : nullptr)
    grid->setSelectionChangePolicy({});
}

void BRCompareController::deactivate() { deactivateCommon(); }

void BRCompareController::deactivate(HBXRunInfo& info) {
  deactivateCommon();
  // The view's contents are kept only when the process plugin comes next; any other change of
  // plugin unloads them.
  if (info.nextPluginID != ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDProcess)) unload();
}

int32_t BRCompareController::unload() {
  log(QStringLiteral("BRCompareController::unload()"));
  if (mViewController != nullptr) {
    mViewController->clearViewContents();
    mViewController->setCompareItems(nullptr);
  }
  std::lock_guard<std::recursive_mutex> lock(mMainLock);
  mItems->clear();
  return 0;
}

int32_t BRCompareController::clear() {
  // Neither items nor cache are touched; the view controller is only activated again.
  if (mViewController != nullptr) mViewController->activate();
  return 0;
}

// ---- Selection -----------------------------------------------------------------------------------

void BRCompareController::setupSelection() {
  // The grid's own selection: changes go through its policy like its clicks do.
  BRGridController* grid = mController != nullptr ? mController->gridController() : nullptr;
  IZRSelection* selection = mContext.selections().makeSelection(ZRSelectionDescription(kZRSelectionTypeBrowser, grid));
  if (mSelection != nullptr) mSelection->Release();
  mSelection = selection;
  // Made anew with each selection, because the iterator works on the selection it was given.
  mIterator = std::make_unique<BRCompareViewIterator>(mSelection, mCallbacks);
}

bool BRCompareController::findStartingSelection() {
  BRGridController* grid = mController != nullptr ? mController->gridController() : nullptr;
  if (grid == nullptr) return false;
  int photos = 0;
  for (const ZRExploreKey& key : grid->sortedSelectionKeys())
    if (!grid->isContainer(key)) ++photos;
  // With nothing but folders selected, or nothing at all, the first photo in the grid is selected.
  // If the grid has no photo either, the view has nothing to start with and the answer is false.
  if (photos == 0) {
    const ZRExploreKey first = grid->firstPhotoKey();
    if (!first.isValid()) {
      ZR_LOG_EVENT(kZRNoResultErr);
      return false;
    }
    // Selected as the most selected item, because selectionChange() fails without one.
    grid->setBrowserItemSelectedByKey(first, kZRSelectionStateMostSelected);
    return true;
  }
  if (photos > kMaxPhotos) {
    showMaxCompareViewPhotosReachedDialog();
    return false;
  }
  return true;
}

bool BRCompareController::canChangeSelection(int delta) {
  BRGridController* grid = mController != nullptr ? mController->gridController() : nullptr;
  int photos = 0;
  if (grid != nullptr)
    for (const ZRExploreKey& key : grid->selectionKeys())
      if (!grid->isContainer(key)) ++photos;
  // The delta is the number of photos the change would add or take away. With one photo selected,
  // -1 gives 0 and is refused without a message; going over kMaxPhotos is refused with one.
  const int total = photos + delta;
  if (total > kMaxPhotos) showMaxCompareViewPhotosReachedDialog();
  return total >= 1 && total <= kMaxPhotos;
}

void BRCompareController::showMaxCompareViewPhotosReachedDialog() {
  MavrelMessageBox::warning(mHost != nullptr ? mHost->hostWindow() : nullptr, tr("Too Many Photos for View"),
                            tr("The maximum number of photos in Compare View is %1.  Please deselect some photos and "
                               "try again.")
                                .arg(kMaxPhotos),
                            MavrelMessageBox::Ok);
}

void BRCompareController::selectionDidChange() {
  // Only restarts the quiet interval, so a run of quick changes ends in a single
  // selectionChange().
  if (mActive.load()) mSelectionNotifier->tickle();
}

// Brings the items in line with the grid's selection by marking: all start as not in use, those
// still selected are marked again or added, and the rest are removed. Photos that stay keep their
// item and with it what is already loaded.
int32_t BRCompareController::selectionChange() {
  std::lock_guard<std::recursive_mutex> lock(mMainLock);
  if (!mActive.load()) return 0;
  const QList<ZRExploreKey> keys = sortedSelection();
  const ZRExploreKey most = mostSelectedOfSelection();
  // Returns before anything is marked, so without a most selected photo the present items stay as
  // they are.
  if (!most.isValid()) return logged(kZRNoResultErr);
  mItems->markAllNotInUse();
  int position = 0;
  for (const ZRExploreKey& key : keys) {
    if (isContainer(key)) continue;  // a folder takes no place
    BRCompareViewItem* item = mItems->find(key);
    if (item == nullptr) {
      item = new BRCompareViewItem();
      item->key = key;
      bool burned = false, fullSize = false;
      // A photo seen earlier may still be in the cache; the new item takes over what is known of
      // it there.
      if (mCache->getMetadata(key, burned, fullSize)) {
        item->settingsBurned = burned;
        item->actualPixels = fullSize;
      }
      QString guid;
      if (mCatalogue != nullptr && mCatalogue->guidForKey(key, guid) == 0) item->globalID = guid;
      // The item does not release its stack itself but hands it to the same queue as the cache
      // does.
      item->releaseStackCtrlr = [this](PCStackCtrlr* stack) { releaseLater(stack); };
      mItems->add(item);
      // The list holds a reference of its own, so the item stays valid for the lines below.
      item->Release();
    }
    item->inUse = true;
    // Positions count photos only: for a folder followed by two photos, the photos get 0 and 1.
    item->positionIndex = position++;
  }
  // Read before the new one is set; it is compared below to tell whether the title and the
  // controller need an update.
  const ZRExploreKey previous = mItems->mostSelectedKey();
  mItems->setMostSelected(most);
  // Keeps the highest number of photos shown at once in this session, which deactivation reports.
  mPhotoCount = std::max(mPhotoCount, position);
  std::vector<BRCompareViewItem*> sorted;
  // The loop runs over this separate vector, so items can be removed from the list on the way.
  mItems->itemsSortedByIndex(sorted);
  for (BRCompareViewItem* item : sorted) {
    if (!item->inUse) {
      if (item->loadToken != 0) {
        // A running load is cancelled before its item goes. A result of "cancelled by user" is
        // what is wanted here and does not stop the loop.
        const int32_t result = cancelItemLoad(item);
        if (result != 0 && result != kUserCancelledErr) return logged(result);
      }
      mItems->remove(item->key);
      continue;
    }
    if (item->needsToLoad()) {
      const int32_t result = loadItem(item, true);
      if (result != 0 && result != kUserCancelledErr) return logged(result);
    }
  }
  updateCompareViewItems();
  // Adding or removing other photos changes neither the title nor the controller's state; only a
  // new most selected photo does.
  if (previous != mItems->mostSelectedKey()) {
    if (mController != nullptr) mController->onSelectionChanged();
    emit titleChanged(titleString());
  }
  return 0;
}

void BRCompareController::deselectMostSelectedItem() {
  std::lock_guard<std::recursive_mutex> lock(mMainLock);
  BRCompareViewItem* most = mItems->mostSelectedItem();
  // The last photo cannot be deselected, since the view needs at least one.
  if (most != nullptr && mItems->count() > 1 && mIterator) mIterator->deselect(most->key);
}

bool BRCompareController::viewedItemsChanged() {
  // False means that the grid offers nothing this view could show; the caller decides what to do
  // then.
  if (!mIterator || !mIterator->findSelectableItem()) return false;
  selectionChange();
  return true;
}

void BRCompareController::onFilmstripViewItemsInitialized(int) {
  // When the new contents hold no photo to show, the grid view takes over instead of an empty
  // compare view.
  if (!viewedItemsChanged() && mController != nullptr) mController->openGridView();
}

bool BRCompareController::hasKey(const ZRExploreKey& key) const {
  std::lock_guard<std::recursive_mutex> lock(mMainLock);
  return mItems != nullptr && mItems->find(key) != nullptr;
}

ZRExploreKey BRCompareController::currentPhoto() const {
  std::lock_guard<std::recursive_mutex> lock(mMainLock);
  BRCompareViewItem* most = mItems != nullptr ? mItems->mostSelectedItem() : nullptr;
  return most != nullptr ? most->key : ZRExploreKey();
}

int32_t BRCompareController::updateCompareViewItems() {
  std::lock_guard<std::recursive_mutex> lock(mMainLock);
  if (mViewController == nullptr || mItems == nullptr) return 0;
  BRCompareViewItems* copy = nullptr;
  // The view works on a copy, so later changes to the list reach it only through another call of
  // this method.
  mItems->createCopy(copy);
  mViewController->setCompareItems(copy);
  copy->Release();
  // The slider follows the most selected photo's layer, whose magnification may differ after the
  // change.
  if (mViewController->mostSelectedLayer() != nullptr && mController != nullptr)
    mController->updateZoomSliderByMag(mViewController->screenMagForLayer(mViewController->mostSelectedLayer()));
  return 0;
}

// ---- Settings, orientation and edits -------------------------------------------------------------

int32_t BRCompareController::loadPhotoSettings(const ZRExploreKey& key, ZRNDPresetWrapper*& out) {
  // A null result with return value 0 means the photo has no settings, which is not an error. A
  // wrapper that is returned belongs to the caller, who has to release it.
  out = nullptr;
  if (!key.isValid()) return logged(kZRBadArgumentErr);
  if (mCatalogue == nullptr) return 0;
  QString guid;
  int32_t result = mCatalogue->guidForKey(key, guid);
  if (result != 0) return logged(result);
  if (guid.isEmpty()) return 0;
  ZRNDService* settings = mContext.photoSettingsAddRef();
  if (settings == nullptr) return 0;
  result = settings->getSettingForPhotoCopy(guid, out, true);
  settings->Release();
  // This result is turned into success without settings, so one damaged record does not stop the
  // load of the photo.
  if (result == kZRInvalidDataErr) {
    // A damaged record (logged where it was read): the photo is shown as shot, as the grid
    // draws it, and the user is told once.
    if (out != nullptr) out->Release();
    out = nullptr;
    ZRQtPath path;
    if (mCatalogue->pathFromKey(key, path) == 0) mContext.pluginMgr().tellSettingsUnreadable(path.text());
    return 0;
  }
  return logged(result);
}

int32_t BRCompareController::reloadSettings(const ZRExploreKey& key) {
  std::lock_guard<std::recursive_mutex> lock(mMainLock);
  if (BRCompareViewItem* item = mItems->find(key)) {
    // Only marks the item; onReload() does the work when the timer fires, for all marked items
    // together.
    item->settingsChanged = true;
    mReloadTimer.start();
  }
  return 0;
}

void BRCompareController::invalidatePhotoSettings(const ZRExploreKey& key) {
  std::lock_guard<std::recursive_mutex> lock(mMainLock);
  if (BRCompareViewItem* item = mItems->find(key)) {
    item->settingsChanged = true;
    // Starts no timer: the marks wait until a reload is started by something else, such as
    // reloadSettings().
    item->settingsInvalid = true;
  }
}

void BRCompareController::onReload() {
  // While progress shows, the reload is put off by another interval. The marks stay set, so no
  // change is lost.
  if (mController != nullptr && mController->isProgressActive()) {
    mReloadTimer.start();
    return;
  }
  log(QStringLiteral("BRCompareController::onReload()"));
  std::lock_guard<std::recursive_mutex> lock(mMainLock);
  std::vector<BRCompareViewItem*> sorted;
  mItems->itemsSortedByIndex(sorted);
  for (BRCompareViewItem* item : sorted) {
    if (!item->settingsChanged) continue;
    ZRNDPresetWrapper* settings = nullptr;
    loadPhotoSettings(item->key, settings);
    // A cached image with the settings burned in cannot be brought back to the plain photo, so its
    // entry is dropped and loaded anew. The branch below does the same when the settings are gone
    // altogether.
    if (item->settingsBurned && item->settingsInvalid) {
      mCache->remove(item->key);
      item->settingsBurned = false;
    } else if (settings == nullptr && item->settingsBurned) {
      mCache->remove(item->key);
      item->settingsBurned = false;
    }
    if (settings != nullptr) settings->Release();
    // The load is queued and not run here, so the marks can be cleared right away.
    queueCommand(kCmdLoadPreview, item->key, false, true);
    item->settingsChanged = false;
    item->settingsInvalid = false;
  }
}

int32_t BRCompareController::orientationInfo(const ZRExploreKey& key, int32_t& orientation, ZRSize& size) {
  // Both results are zeroed first, so an item that is not a photo, or has no metadata, gives
  // orientation 0 and an empty size with return value 0.
  orientation = 0;
  size = ZRSize{0, 0};
  if (mCatalogue == nullptr) return 0;
  ZRExploreBaseItem* read = nullptr;
  const int32_t result = mCatalogue->readCopy(key, kExploreReadDefault, read);
  if (result != 0) return logged(result);
  if (auto* photo = dynamic_cast<ZRExplorePhoto*>(read)) {
    if (ZRExploreMetadataProperties* properties = photo->getMetadataProperties()) {
      {
        // The inner block ends the lock before the properties are released; the locker would
        // otherwise unlock an object that may be gone.
        ZRExploreMetadataLocker lock(properties);
        orientation = properties->orientation();
        size = ZRSize{properties->width(), properties->height()};
      }
      properties->Release();
    }
  }
  if (read != nullptr) read->Release();
  return 0;
}

void BRCompareController::loadOrientationInfo(BRCompareViewItem* item) {
  if (item != nullptr) orientationInfo(item->key, item->orientation, item->orientedSize);
}

// Reads the catalogue again and compares with what loadOrientationInfo stored, so it tells whether
// the photo was turned or resized since.
bool BRCompareController::orientationInfoSame(BRCompareViewItem* item) {
  int32_t orientation = 0;
  ZRSize size{0, 0};
  orientationInfo(item->key, orientation, size);
  return orientation == item->orientation && size.width == item->orientedSize.width &&
         size.height == item->orientedSize.height;
}

int32_t BRCompareController::updateOrientation(const ZRExploreKey& key, int32_t from, int32_t to) {
  std::lock_guard<std::recursive_mutex> lock(mMainLock);
  BRCompareViewItem* item = mItems->find(key);
  if (item == nullptr) {
    // A photo out of view needs no turning; without its cache entry it is built afresh when next
    // shown.
    mCache->remove(key);
    return 0;
  }
  loadMetadataItem(item);
  __ZRDoc* doc = nullptr;
  PCStackCtrlr* stack = nullptr;
  bool burned = false, fullSize = false;
  mCache->get(key, doc, burned, stack, fullSize);
  int32_t result = 0;
  // The cached stack comes first. The item's own stack is used only when the cache has no document
  // either; a document without a stack leads to the rebuild below.
  PCStackCtrlr* turned = stack != nullptr ? stack : (doc == nullptr ? item->stackCtrlr : nullptr);
  if (turned != nullptr) {
    if (doc != nullptr) {
      if (__ZRMetaData* meta = ZRDocGetMetaData(doc)) {
        ZRMetaDataSetOrientation(meta, static_cast<ZRMetaDataOrientation>(to));
        ZRMetaDataSetDimensions(meta, &item->docBounds);
      }
    }
    // The stack may be out of step with the caller, so it is set to the old orientation first and
    // the rotation starts from there.
    if (from != turned->orientation()) turned->model()->setOrientation(from);
    result = turned->rotate(to, false, false);
    if (result == 0)
      updateCompareViewItems();
    else
      logged(result);
  } else if (doc != nullptr) {
    // A document without its stack is built again, turned.
    mCache->clearStackCtrlr(key);
    queueCommand(kCmdLoadPreview, key, false, true);
  }
  if (doc != nullptr) ZRDocRelease(doc);
  // The references from the cache are given back here, the stack's through the queue like all
  // others.
  if (stack != nullptr) releaseLater(stack);
  return result;
}

// Puts an image made elsewhere into the cache in place of the old entry and has the view load from
// it. Photos outside the selection are ignored.
int32_t BRCompareController::photoChanged(const ZRExploreKey& key, __ZRImage* image, __ZRColorProfile* profile,
                                          bool settingsBurned, const ZRRect& bounds) {
  if (image == nullptr || !sortedSelection().contains(key)) return 0;
  mCache->cancelClearTimer();
  __ZRDoc* doc = ZRDocCreate();
  if (doc == nullptr) return logged(kZRAllocationErr);
  ZRDocSetBounds(doc, bounds);
  // The document gets bounds and profile before the image, and the profile is optional.
  if (profile != nullptr) ZRDocSetColorProfile(doc, profile);
  ZRDocSetIntermediatePreview(doc, image);
  // Stored without a stack, which belonged to the old image; the queued load follows on from this
  // document.
  mCache->store(key, doc, settingsBurned, nullptr, false);
  ZRDocRelease(doc);
  queueCommand(kCmdLoadPreview, key, false, true);
  return 0;
}

void BRCompareController::removeCacheEntry(const ZRExploreKey& key) { mCache->remove(key); }

// Drops only the stack and keeps the document, while removeCacheEntry drops both.
void BRCompareController::removeCacheStackCtrlr(const ZRExploreKey& key) { mCache->clearStackCtrlr(key); }

int32_t BRCompareController::fileChanged(const ZRExploreKey& key) {
  std::lock_guard<std::recursive_mutex> lock(mMainLock);
  // The cache entry goes even when the view is inactive or the photo is not in it, so the old
  // file's pixels are not shown later.
  mCache->remove(key);
  BRCompareViewItem* item = mItems != nullptr ? mItems->find(key) : nullptr;
  if (item == nullptr || !mActive.load()) return 0;
  log(QStringLiteral("BRCompareController::fileChanged(%1)").arg(key.show()));
  // What the item knew of the old file goes with it: its size, its stack and its state.
  cancelItemLoad(item);
  item->setStackCtrlr(nullptr);
  item->docBounds = ZRSize{0, 0};
  item->thumbnailState = 0;
  item->loadable = true;
  item->settingsBurned = false;
  item->actualPixels = false;
  item->loadToken = 0;
  item->jobID = 0;
  item->notice.clear();
  // The new file's size, before a load at 100 % asks for its pixels.
  loadMetadataItem(item);
  return loadItem(item, true);
}

void BRCompareController::onPreviewModeChanged(int mode) {
  // The exchange returns the mode before the change in one step, as other threads may read it.
  const int32_t before = mPreviewMode.exchange(mode == 2 ? 2 : 1);
  // Only going from mode 1 to mode 2 empties the cache; in the other direction, or when the mode
  // stays the same, its entries are kept.
  if (before == 1 && mode == 2) mCache->clear();
}

bool BRCompareController::isFastPreviewMode() const {
  // Mode 1 counts as fast only while the settings make the preview mode visible; otherwise it has
  // no effect here.
  return mContext.settings().mBrowsePreviewModeVisible && mPreviewMode.load() == 1;
}
