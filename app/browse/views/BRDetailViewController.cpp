// BRDetailViewController: members, construction, activation and deactivation, unloading,
// the reload triggers, the release of stack controllers, edited images of photos and the
// reading of photo settings and metadata.
#include "BRDetailViewController.h"

#include "BRController.h"
#include "BRDetailViewIterator.h"
#include "BRDetailViewLoadCmd.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLImageDataProvider.h"
#include "KLPanZoomToolCtrlr.h"
#include "KLPluginMgr.h"
#include "KLSettings.h"
#include "PCStackCtrlr.h"

#include <HBX/HBXHost.h>
#include <HBX/HBXRunInfo.h>
#include <HBX/HBXToolManager.h>
#include <HBX/HBXTypes.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRQtView/ZRCoreView.h>
#include <ZRQtView/ZRCoreViewController.h>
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
#include <ZRWidgets/ZRWidgetsImages.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QMutexLocker>

#include <algorithm>

namespace {

// Hands the result back unchanged, so a return statement can log and answer in one step. Success
// and the user's own cancelling leave no log entry.
int32_t logged(int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

}  // namespace

// The cache may use a quarter of the given percentage of the machine's memory, but never less than
// 2 GiB. With 32 GiB and 50 percent the share is 0.125 and the limit 4 GiB; with 4 GiB and 100
// percent the quarter is 1 GiB, so the floor of 2 GiB holds.
int64_t BRDetailViewController::cacheLimitFor(int64_t physicalBytes, double percent) {
  // A share outside 1 .. 100 is a hand-edited store: held to the range.
  const double share = std::clamp(percent, 1.0, 100.0) * 0.25 / 100.0;
  // A negative memory size counts as zero and so ends at the floor as well.
  const int64_t limit = static_cast<int64_t>(static_cast<double>(std::max<int64_t>(physicalBytes, 0)) * share);
  const int64_t floor = int64_t(2147483648);
  return limit > floor ? limit : floor;
}

// Works without a controller or a host: what would come from them stays null, and the methods
// below test for that. The order matters, as the loader is given the preview service and the host,
// and the preflight controller the cache, so those have to exist first.
BRDetailViewController::BRDetailViewController(const BRServices& services, BRController* controller)
    : mServices(services), mController(controller) {
  mHost = controller != nullptr ? controller->host() : nullptr;
  if (mHost != nullptr) {
    mRatingWidget = mHost->ratingWidget();
    mLikeDislikeWidget = mHost->likeDislikeWidget();
    mColorButton = mHost->colorButton();
  }
  KLSettings* settings = &mServices.settings();
  // Two modes are kept: 2 stays 2, and whatever else the settings hold becomes 1, the mode
  // isFastPreviewMode() asks for.
  mPreviewMode.store(settings->mBrowsePreviewMode == 2 ? 2 : 1);
  mPreviewModeVisible.store(settings->mBrowsePreviewModeVisible);
  mPreviewSvc = mServices.previewsAddRef();
  mCatalogue = mServices.exploreAddRef();

  mLoadCmd = new BRDetailViewLoadCmd(mServices, this);
  mLoadCmd->initialize();
  mLoader = new BRDetailViewLoader(mServices, mPreviewSvc, mHost);
  mLoader->setListener(this);

  mCache = new BRDetailViewCache();
  mCache->setLimit(cacheLimitFor(ZRProcessGetActualPhysicalMem(), settings->mZRImageCacheMemoryPercent));
  mCache->setMaxEntries(kCachedPhotos);
  // The cache may call this from any thread, so it only appends to the list under mReleaseMutex.
  // The reference the cache held passes to the list and is given up in releaseStackControllers().
  mCache->setReleaseFunction([this](PCStackCtrlr* stack) {
    QMutexLocker lock(&mReleaseMutex);
    mReleaseList.append(stack);
  });

  // This timer repeats and, unlike the others, is not stopped on deactivation: the cache may empty
  // itself seconds after the view was left, and the stacks it hands over then still have to be
  // released. Only shutdown() stops it.
  mReleaseTimer.setInterval(kReleaseIntervalMs);
  connect(&mReleaseTimer, &QTimer::timeout, this, &BRDetailViewController::releaseStackControllers);
  mPreflight = new BRDetailViewPreflightController(this, mCache, controller != nullptr ? controller->views()->detailViewIterator() : nullptr);

  if (mHost != nullptr) mCoreView = qobject_cast<ZRCoreView*>(mHost->getViewByIndex(1));
  QImage unavailable = ZRWidgetsLoadImage(QStringLiteral(":/ZRWidgets/MavrelImageUnavailable"));
  if (!unavailable.isNull()) mUnavailable = ZRQtImageUtils::createZRImageFromQImage(unavailable);
  mSRGB = ZRColorProfileCreateStandard(kZRColorProfileSRGB);

  // Single shot, and each start() begins the interval anew, so a run of quick setting changes ends
  // in one reload after the last of them.
  mReloadTimer.setSingleShot(true);
  mReloadTimer.setInterval(kReloadIntervalMs);
  connect(&mReloadTimer, &QTimer::timeout, this, &BRDetailViewController::onReload);
  if (mCoreView != nullptr) connect(mCoreView.data(), &ZRCoreView::resized, this, &BRDetailViewController::onViewportResized);
  mViewportTimer.setSingleShot(true);
  mViewportTimer.setInterval(kViewportIntervalMs);
  connect(&mViewportTimer, &QTimer::timeout, this, &BRDetailViewController::onReloadPreviewsBecauseViewportChanged);
  // Not single shot: while the view is active, the queue is looked at once per interval.
  mDispatchTimer.setInterval(kDispatchIntervalMs);
  connect(&mDispatchTimer, &QTimer::timeout, this, &BRDetailViewController::dispatchCommands);
  if (controller != nullptr)
    connect(controller, &BRController::updatePreviewMode, this, &BRDetailViewController::onPreviewModeChanged);
}

BRDetailViewController::~BRDetailViewController() { shutdown(); }

// Runs its body once, whether called by the owner or by the destructor. Deactivating and unloading
// come first because they still use the loader and the cache; the preflight controller goes before
// the cache it was given, and the preview service is released after the loader that was handed it.
void BRDetailViewController::shutdown() {
  if (mShutDown) return;
  mShutDown = true;
  if (mActive.load()) deactivateCommon();
  unload();
  mReleaseTimer.stop();
  delete mPreflight;
  mPreflight = nullptr;
  // The loader's thread is stopped and joined before it goes; so is the render thread.
  delete mLoader;
  mLoader = nullptr;
  delete mLoadCmd;
  mLoadCmd = nullptr;
  if (mCache != nullptr) {
    // Emptying the cache sends its stacks through the release function into mReleaseList, so this
    // has to come before the last releaseStackControllers() below.
    mCache->clear();
    mCache->Release();
    mCache = nullptr;
  }
  // The release timer is stopped by now, so the stacks from unload() and from the cache are let go
  // of here by hand; otherwise they would stay in the list.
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

void BRDetailViewController::log(const QString& text) const { ZRQtLog::log(mLog, 1, text); }

void BRDetailViewController::setTimerIntervals(int reloadMs, int viewportMs) {
  mReloadTimer.setInterval(reloadMs);
  mViewportTimer.setInterval(viewportMs);
}

// Answers with a copy made under the lock, so a caller can go on working with one key even if the
// current photo changes meanwhile.
ZRExploreKey BRDetailViewController::currentKey() const {
  QMutexLocker lock(&mStateMutex);
  return mCurrentKey;
}

void BRDetailViewController::setCurrentKey(const ZRExploreKey& key) {
  QMutexLocker lock(&mStateMutex);
  mCurrentKey = key;
}

// An invalid key is never current, not even after unload() has cleared mCurrentKey; without the
// test two empty keys could count as the same photo.
bool BRDetailViewController::isCurrent(const ZRExploreKey& key) const {
  QMutexLocker lock(&mStateMutex);
  return key.isValid() && key == mCurrentKey;
}

ZRSize BRDetailViewController::docBounds() const {
  QMutexLocker lock(&mStateMutex);
  return mDocBounds;
}

void BRDetailViewController::setDocBounds(const ZRSize& bounds) {
  QMutexLocker lock(&mStateMutex);
  mDocBounds = bounds;
}

ZRCoreViewController* BRDetailViewController::viewController() const {
  return mHost != nullptr ? mHost->coreViewController() : nullptr;
}

ZRCoreViewController* BRDetailViewController::viewControllerNav() const {
  return mHost != nullptr ? mHost->coreViewControllerNav() : nullptr;
}

ZRCoreViewDataProvider* BRDetailViewController::shownProvider() const {
  ZRCoreViewController* view = viewController();
  return view != nullptr ? view->dataProvider() : nullptr;
}

// Does nothing while no document is loaded or the document has no tool manager, so callers need
// not check.
void BRDetailViewController::setCurrentTool(uint32_t tool) {
  if (mDoc != nullptr && mDoc->toolManager() != nullptr) mDoc->toolManager()->SetCurrentTool(tool, 0);
}

// ---- Activation ---------------------------------------------------------------------------------

void BRDetailViewController::activateCommon() {
  mPreviewModeVisible.store(mServices.settings().mBrowsePreviewModeVisible);
  mLoader->activate();
  // A return before the clear timer has fired finds the photos still cached.
  mCache->cancelClearTimer();
  if (mController != nullptr) mController->pauseFavoritePreviewGeneration(true);
  if (ZRCoreViewController* view = viewController()) {
    // Each connection is kept in mActiveConnections so that deactivateCommon() can cut exactly
    // these. Without that, a second activation would connect the same handlers again and each
    // event would be handled twice.
    mActiveConnections << connect(view, &ZRCoreViewController::keyPressEventSignal, this, &BRDetailViewController::onKeyPress);
    mActiveConnections << connect(view, &ZRCoreViewController::keyReleaseEventSignal, this,
                                  &BRDetailViewController::onKeyRelease);
    // Queued, so the handler runs from the event loop after the view controller has finished
    // changing its region, not in the middle of the change.
    mActiveConnections << connect(view, &ZRCoreViewController::roiChangedRI, this, &BRDetailViewController::onROIChangedRI,
                                  Qt::QueuedConnection);
    mActiveConnections << connect(view, &ZRCoreViewController::mousePressEventSignal, this,
                                  &BRDetailViewController::onMousePress);
    if (mCoreView != nullptr) {
      mCoreView->setDelegate(view);
      mCoreView->setFocus(Qt::OtherFocusReason);
    }
  }
  mReleaseTimer.start(kReleaseIntervalMs);
  mDispatchTimer.start(kDispatchIntervalMs);
  mActive.store(true);
  mPhotoCount = 0;
  mViewState = 0;
  mPreflight->clearHints();
  if (mHost != nullptr) mHost->trackFeatureStart(kZRAnalyticsBrowseDetailViewSession);
  // The size against which onViewportResized() measures growth.
  if (mCoreView != nullptr) mViewportSize = mCoreView->size();
}

void BRDetailViewController::activate() {
  activateCommon();
  if (mDoc != nullptr) {
    mDoc->setViewController(viewController());
    // Load level 3 means the photo is shown at actual pixels, where it can be panned; at any lower
    // level no tool is active.
    setCurrentTool(mLoadLevel == 3 ? kHBXPreviewerToolPanZoom : kHBXPreviewerToolUnknown);
  }
}

void BRDetailViewController::activate(HBXRunInfo&) {
  activateCommon();
  if (mDoc != nullptr) {
    mDoc->setViewController(viewController());
    // deactivateCommon() detached the pan and zoom tool, so a document that stayed loaded gets it
    // attached again before it is made the current tool.
    if (mDoc->toolManager() != nullptr)
      attachPanZoomTool(qobject_cast<KLPanZoomToolCtrlr*>(mDoc->toolManager()->GetTool(kHBXPreviewerToolPanZoom)));
    setCurrentTool(mLoadLevel == 3 ? kHBXPreviewerToolPanZoom : kHBXPreviewerToolUnknown);
  }
}

// A second call returns at once, so the session is stopped and its photo count reported once per
// activation. mActive is cleared first: the handlers that test it do nothing from here on.
void BRDetailViewController::deactivateCommon() {
  if (!mActive.load()) return;
  mActive.store(false);
  // The core view goes to another view: the line about this one's photo goes with it.
  hideNotice();
  mLoader->deactivate();
  mViewportTimer.stop();
  mDispatchTimer.stop();
  // Cleared after the dispatch timer has stopped; loads still waiting would otherwise be carried
  // out at the next activation, for a photo that may no longer be wanted.
  mCommands.clear();
  mReloadTimer.stop();
  detachPanZoomTool(mPanZoomTool);
  mPanZoomTool = nullptr;
  for (const QMetaObject::Connection& connection : mActiveConnections) disconnect(connection);
  mActiveConnections.clear();
  mCache->startClearTimer();
  if (mController != nullptr) mController->pauseFavoritePreviewGeneration(false);
  if (mHost != nullptr) {
    mHost->trackFeatureStop(kZRAnalyticsBrowseDetailViewSession);
    mHost->trackFeatureValue(kZRAnalyticsBrowseDetailViewPhotoCount, mPhotoCount);
  }
}

void BRDetailViewController::deactivate() { deactivateCommon(); }

// What comes next decides whether the photo stays. For the editing module the document, stack and
// current key are kept, and the next activation finds mDoc set and connects it to the view again;
// for any other module everything is unloaded.
void BRDetailViewController::deactivate(HBXRunInfo& info) {
  deactivateCommon();
  const QString process = ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDProcess);
  if (info.nextPluginID == process) {
    // The editing module takes the photo: it stays loaded, without a tool or a view.
    if (mDoc != nullptr) {
      setCurrentTool(kHBXPreviewerToolUnknown);
      mDoc->setViewController(nullptr);
    }
    return;
  }
  unload();
}

// ---- Unloading -----------------------------------------------------------------------------------

int32_t BRDetailViewController::unload() {
  log(QStringLiteral("BRDetailViewController::unload()"));
  hideNotice();
  if (ZRCoreViewController* view = viewController()) {
    if (view->dataProvider() == mDataProvider || view->dataProvider() == mStackCtrlr) view->setDataProvider(nullptr, true);
  }
  if (ZRCoreViewController* nav = viewControllerNav()) {
    if (nav->dataProvider() == mDataProvider || nav->dataProvider() == mStackCtrlr) nav->setDataProvider(nullptr, true);
  }
  if (mDataProvider != nullptr) mDataProvider->Release();
  mDataProvider = nullptr;
  if (mDoc != nullptr) {
    // The document manager can only unload its current document, so mDoc is made current for the
    // call and the previous one is put back afterwards. If mDoc was itself the current one,
    // nothing is put back, as it is released below.
    KLDocMgr* documents = &mServices.docMgr();
    KLDoc* previous = documents->current();
    documents->setCurrent(mDoc, false);
    documents->unloadCurrentDocFromAnyThread();
    documents->setCurrent(previous != mDoc ? previous : nullptr, false);
    detachPanZoomTool(mPanZoomTool);
    mPanZoomTool = nullptr;
    mDoc->setViewController(nullptr);
    mDoc->Release();
    mDoc = nullptr;
  }
  // The stack is not released here: its reference moves to the list, and releaseStackControllers()
  // gives it up later.
  if (mStackCtrlr != nullptr) {
    QMutexLocker lock(&mReleaseMutex);
    mReleaseList.append(mStackCtrlr);
    mStackCtrlr = nullptr;
  }
  {
    QMutexLocker lock(&mStateMutex);
    // With the key cleared, a reload or viewport timer that still fires finds no valid photo and
    // loads nothing.
    mCurrentKey.clear();
    mDocBounds = ZRSize{0, 0};
  }
  mLoadLevel = 0;
  mLoadedKind.store(kLoadedNone);
  mStandInShown = true;
  mSettingsBurned = false;
  mFullResShown = false;
  if (mMetadata != nullptr) mMetadata->Release();
  mMetadata = nullptr;
  return 0;
}

// For the photo on show the burned flag goes too, so the next onReload() rebuilds the stack, if
// there is one, instead of loading the photo again.
void BRDetailViewController::removeCacheEntry(const ZRExploreKey& key) {
  mCache->remove(key);
  if (isCurrent(key)) mSettingsBurned = false;
}

void BRDetailViewController::removeCacheStackCtrlr(const ZRExploreKey& key) { mCache->clearStackCtrlr(key); }

// The jobs are cancelled before the entry is removed; the other way round, a job still under way
// could put the old file's pixels back. A photo that is not on show only loses its cache entry and
// is read again when it is next needed.
int32_t BRDetailViewController::fileChanged(const ZRExploreKey& key) {
  mLoader->cancelJobsFor(key);
  mCache->remove(key);
  if (!mActive.load() || !isCurrent(key)) return 0;
  log(QStringLiteral("BRDetailViewController::fileChanged(%1)").arg(key.show()));
  // Its size may have changed with its pixels: the photo is loaded anew, not only its
  // preview, and a photo at 100 % comes back at 100 %.
  return load(key, true);
}

// ---- Reloads ---------------------------------------------------------------------------------------

int32_t BRDetailViewController::reloadSettings() {
  mReloadTimer.start();
  return 0;
}

void BRDetailViewController::onReload() {
  // While a progress is running the reload is put off by another interval, as often as needed, so
  // the change is not lost.
  if (mController != nullptr && mController->isProgressActive()) {
    mReloadTimer.start();
    return;
  }
  log(QStringLiteral("BRDetailViewController::onReload()"));
  const ZRExploreKey key = currentKey();
  if (!key.isValid()) return;
  // A stack over a document without burned-in settings can be rebuilt in place, which goes through
  // the command queue. If the settings are part of the pixels, or there is no stack, the photo has
  // to be loaded again, at actual pixels or to fit as it is shown now.
  if (!mSettingsBurned && mStackCtrlr != nullptr) {
    // The stack is built again with the new settings.
    queueCommand(kCmdLoadPreview, key, false, true);
    return;
  }
  if (mLoadLevel == 3)
    loadActualPixels(key);
  else
    loadFit(key, !isFastPreviewMode());
  mCache->remove(key);
  mSettingsBurned = false;
}

// mViewportSize changes only on activation and after a viewport reload, so small steps of growth
// add up. Growth in one direction is enough: from 1200 x 800 to 1000 x 900 starts the timer
// because of the height, while 1000 x 700 does not.
void BRDetailViewController::onViewportResized() {
  if (!mActive.load() || mCoreView == nullptr) return;
  placeNotice();
  const QSize size = mCoreView->size();
  // Only a growing view needs a bigger preview.
  if (size.width() > mViewportSize.width() || size.height() > mViewportSize.height()) mViewportTimer.start();
}

void BRDetailViewController::onReloadPreviewsBecauseViewportChanged() {
  if (!mActive.load()) return;
  log(QStringLiteral("BRDetailViewController::onReloadPreviewsBecauseViewportChanged() need to reload."));
  const ZRExploreKey key = currentKey();
  // At level 3 the actual pixels are shown, so a larger view needs no new preview. The new size is
  // noted all the same, so that later growth is measured from it.
  if (mLoadLevel < 3 && key.isValid()) loadFit(key, !isFastPreviewMode());
  if (mCoreView != nullptr) mViewportSize = mCoreView->size();
}

// Only the change from 1 to 2 has an effect on the photos: what was cached in fast mode is
// dropped, and an active view loads its photo and the neighbours again. Going back to 1 keeps the
// cache, and an inactive view only has it emptied.
void BRDetailViewController::onPreviewModeChanged(int mode) {
  const int32_t before = mPreviewMode.exchange(mode == 2 ? 2 : 1);
  mPreviewModeVisible.store(mServices.settings().mBrowsePreviewModeVisible);
  if (before == 1 && mode == 2) {
    mCache->clear();
    const ZRExploreKey key = currentKey();
    if (mActive.load() && key.isValid()) {
      loadFit(key, true);
      initialPreflight();
    }
  }
}

void BRDetailViewController::initialPreflight() {
  if (mPreflight != nullptr) mPreflight->initialPreflight();
}

// ---- Releasing stacks -------------------------------------------------------------------------------

void BRDetailViewController::releaseStackControllers() {
  QList<PCStackCtrlr*> released;
  {
    QMutexLocker lock(&mReleaseMutex);
    released.swap(mReleaseList);
  }
  // The stacks render on the processor: no context has to be current to let them go.
  for (PCStackCtrlr* stack : released) stack->Release();
}

int BRDetailViewController::pendingReleaseCount() const {
  QMutexLocker lock(&mReleaseMutex);
  return mReleaseList.size();
}

// ---- Edited images -----------------------------------------------------------------------------------

int32_t BRDetailViewController::photoChanged(const ZRExploreKey& key, __ZRImage* image, __ZRColorProfile* profile,
                                             bool settingsBurned, const ZRRect& bounds) {
  if (!mCache->contains(key) && !isCurrent(key)) return 0;
  if (image == nullptr) return logged(kZRBadArgumentErr);
  // After the view was left the clear timer may be running; it would throw away the image stored
  // below before the view comes back.
  mCache->cancelClearTimer();
  __ZRDoc* doc = ZRDocCreate();
  if (doc == nullptr) return logged(kZRAllocationErr);
  ZRDocSetBounds(doc, bounds);
  if (profile != nullptr) ZRDocSetColorProfile(doc, profile);
  ZRDocSetIntermediatePreview(doc, image);
  // No stack is passed: one built over the old document would not match the new image, and store()
  // lets go of it together with the old entry. The cache takes its own reference, so the one from
  // ZRDocCreate() is released next.
  mCache->store(key, doc, settingsBurned, BRDetailViewCache::kDownsizedComposite, nullptr, false, false);
  ZRDocRelease(doc);
  return 0;
}

// ---- Photo data ----------------------------------------------------------------------------------------

bool BRDetailViewController::isRaw(const ZRExploreKey& key) {
  if (mCatalogue == nullptr || !key.isValid()) return false;
  ZRExplorePhoto* photo = nullptr;
  if (mCatalogue->readPhotoCopy(key, photo) != 0 || photo == nullptr) return false;
  const bool raw = photo->isRaw();
  photo->Release();
  return raw;
}

// Success with a null wrapper means that the photo has no settings to apply: there is no catalogue
// or settings service, the photo is not catalogued, or its record is damaged. Callers have to test
// the wrapper as well as the result.
int32_t BRDetailViewController::loadPhotoSettings(const ZRExploreKey& key, ZRNDPresetWrapper*& wrapper) {
  wrapper = nullptr;
  if (!key.isValid()) return logged(kZRBadArgumentErr);
  if (mCatalogue == nullptr) return 0;
  QString guid;
  int32_t result = mCatalogue->guidForKey(key, guid);
  if (result != 0) return logged(result);
  if (guid.isEmpty()) return 0;  // not catalogued: no settings
  ZRNDService* settings = mServices.photoSettingsAddRef();
  if (settings == nullptr) return 0;
  result = settings->getSettingForPhotoCopy(guid, wrapper, true);
  settings->Release();
  if (result == kZRInvalidDataErr) {
    // A damaged record (logged where it was read): the photo is shown as shot, as the grid
    // draws it, and the user is told once.
    if (wrapper != nullptr) wrapper->Release();
    wrapper = nullptr;
    ZRQtPath path;
    if (mCatalogue->pathFromKey(key, path) == 0) mServices.pluginMgr().tellSettingsUnreadable(path.text());
    return 0;
  }
  return logged(result);
}

// The cast gives null for an item that is not a photo, and also for no item at all; both end in
// success with null properties, so callers have to test the pointer.
int32_t BRDetailViewController::loadMetadata(const ZRExploreKey& key, ZRExploreMetadataProperties*& properties) {
  properties = nullptr;
  if (mCatalogue == nullptr || !key.isValid()) return 0;
  ZRExploreBaseItem* item = nullptr;
  const int32_t result = mCatalogue->readCopy(key, kExploreReadMetadataFromFile, item);
  if (result != 0) return logged(result);
  if (auto* photo = dynamic_cast<ZRExplorePhoto*>(item)) properties = photo->getMetadataProperties();
  if (item != nullptr) item->Release();
  return 0;
}

// Tells whether the cached entry is good enough for the fit view. A stack counts whatever its
// size; without one the preview has to be large enough.
bool BRDetailViewController::hasCachedFitSize(const ZRExploreKey& key) {
  __ZRDoc* doc = nullptr;
  PCStackCtrlr* stack = nullptr;
  bool burned = false, fullSize = false;
  if (!mCache->get(key, doc, burned, stack, fullSize)) return false;
  bool has = stack != nullptr;
  if (!has && doc != nullptr) {
    if (__ZRImage* preview = ZRDocGetIntermediatePreview(doc)) {
      const ZRRect bounds = ZRImageGetBounds(preview);
      const ZRSize fit = getFitSize();
      // One side is enough, because a fitted picture touches the view in one direction only. For a
      // view of 1500 x 1000 a portrait preview of 667 x 1000 passes by its height, and one of 600
      // x 400 fails. Without a view the fit size is 0 x 0 and any preview passes.
      has = bounds.width >= fit.width || bounds.height >= fit.height;
    }
  }
  if (doc != nullptr) ZRDocRelease(doc);
  // get() added a reference to the stack. It goes to the release list and not straight to
  // Release(), since a stack may only be released on the main thread and this could be the last
  // reference.
  if (stack != nullptr) {
    QMutexLocker lock(&mReleaseMutex);
    mReleaseList.append(stack);
  }
  return has;
}

ZRSize BRDetailViewController::getFitSize() {
  ZRCoreViewController* view = viewController();
  if (view == nullptr) return ZRSize{0, 0};
  const QSize size = view->calcMaxViewSize();
  return ZRSize{size.width(), size.height()};
}

// Mode 1 alone is not enough: while the choice of mode is hidden from the user, previews are
// loaded as in the accurate mode.
bool BRDetailViewController::isFastPreviewMode() const { return mPreviewModeVisible.load() && mPreviewMode.load() == 1; }

// The loader's separate answer that the photo is unavailable is dropped here; callers see only the
// result code.
int32_t BRDetailViewController::requestFit(const ZRExploreKey& key, const ZRSize& size, bool accurate, bool isCurrentPhoto) {
  bool unavailable = false;
  return mLoader->loadFit(key, size, accurate, isCurrentPhoto, unavailable);
}
