// BRGridController: construction, activation, refresh and update timing, visible keys,
// keys, renames, re-keys and catalogue changes.
#include "BRGridController.h"

#include "BRFilmstripLeader.h"
#include "BRItemEditHandler.h"

#include <ZRWidgets/IFilmstripFollower.h>

#include "BRController.h"
#include "BRModelAdaptor.h"
#include "BRViewLocation.h"
#include "KLSettings.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRConfig.h>
#include <ZRQtExplore/ZRExploreResultView.h>
#include <ZRWidgets/BrowserItem.h>
#include <ZRWidgets/MavrelBrowserCache.h>
#include <ZRWidgets/IZRSelection.h>
#include <ZRWidgets/MavrelProgressMgr.h>
#include <ZRWidgets/ZRSelectionFactory.h>

#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMutexLocker>
#include <QPointer>
#include <QReadLocker>
#include <QScrollBar>
#include <QWriteLocker>

BRGridController::BRGridController(const BRServices& services, BRController* controller, int32_t columns,
                                   MavrelGraphicsView* view, BRModelAdaptor* model, QObject* parent)
    : MavrelBrowserController(kModeGrid, columns, view, model, parent),
      mServices(services),
      mController(controller),
      mModel(model),
      mStartTimer([](QTimer& timer, int32_t milliseconds) { timer.start(milliseconds); }) {
  // The grid's page keeps the selection object views and iterators reach it through.
  IZRSelection* selection = mServices.selections().makeSelection(ZRSelectionDescription(1, this));
  // The page is given the selection before the reference from makeSelection is dropped here;
  // without a model there is no page ID to file it under.
  if (selection != nullptr && model != nullptr) {
    setPageSelection(model->getID(), selection);
    selection->Release();
  }
  // Either signal may come from any thread; the work runs here.
  connect(this, &BRGridController::scheduleRefreshGridSignal, this, &BRGridController::onScheduleRefreshGrid,
          Qt::QueuedConnection);
  connect(this, &BRGridController::scheduleUpdateGrid, this, &BRGridController::startUpdateGridTimer,
          Qt::QueuedConnection);
  KLSettings* settings = &mServices.settings();
  mScrollingControlsOption = settings->scrollingControlsOption();
  if (view != nullptr) view->setIgnoreWheelEvents(false);
  mPostflightTimer.setSingleShot(true);
  connect(&mPostflightTimer, &QTimer::timeout, this, &BRGridController::postflightPreviews);
  mUpdateTimer.setSingleShot(true);
  connect(
      &mUpdateTimer, &QTimer::timeout, this,
      [this] {
        updateGridImpl(mPendingScrollReset);
        mPendingScrollReset = false;
      },
      Qt::DirectConnection);
  mCache = new MavrelBrowserCache();
  // The cache is reference counted and may outlive the controller, so the callback holds a guarded
  // pointer and does nothing once the controller is gone.
  QPointer<BRGridController> self(this);
  mCache->setCallback([self](const ZRExploreKey& key, int32_t serial) {
    if (self) self->onCacheResizeReady(key, serial);
  });
  loadMetadataOptions();
  setNumColumns(columns);
  setCacheSize();
  if (mModel != nullptr) mModel->setCache(mCache);
  // Any stored value other than 2 counts as 1, so a setting of 0 or 5 starts in mode 1.
  mPreviewMode = settings->mBrowsePreviewMode == 2 ? 2 : 1;
  if (mController != nullptr)
    connect(mController, &BRController::updatePreviewMode, this, &BRGridController::onPreviewModeChanged);
  connect(this, &BRGridController::rekeySignal, this, &BRGridController::onRekey, Qt::QueuedConnection);
  mRefreshTimer.setSingleShot(true);
  mRefreshTimer.setInterval(1000);
  connect(&mRefreshTimer, &QTimer::timeout, this, &BRGridController::onRefreshGridTimer, Qt::DirectConnection);
  mFilmstripLeader = new BRFilmstripLeader(mServices, mModel, this);
  // Clicks on an item's stars, flags, label dot and rotate buttons edit its photo.
  auto* handler = new BRItemEditHandler(this);
  setEditHandler(handler);
  handler->Release();
}

// What others hold of this object is withdrawn before it goes: the edit handler first, then the
// result under the write lock because other threads may read it. The model loses its cache pointer
// and the cache its callback and queue before the cache's reference is dropped. The model pointer
// may already be null here.
BRGridController::~BRGridController() {
  setEditHandler(nullptr);
  mFilmstripLeader->Release();
  {
    QWriteLocker locker(&mResultLock);
    if (mResult != nullptr) mResult->Release();
    mResult = nullptr;
  }
  if (mModel != nullptr) mModel->setCache(nullptr);
  mCache->setCallback({});
  mCache->clearQueue(true);
  mCache->Release();
}

void BRGridController::loadConfig(ZRConfig* config) {
  // Either switch turns the grid's diagnostic lines on; a missing key leaves the flag.
  bool logging = false;
  if (config != nullptr) {
    config->valueBool(QStringLiteral("browse"), QStringLiteral("grid_cache_logging"), logging);
    config->valueBool(QStringLiteral("browse"), QStringLiteral("grid_controller_logging"), logging);
  }
  mLoggingLevel = logging ? 1 : 0;
  if (logging) setLogLevel(3);
}

void BRGridController::startTimer(QTimer& timer, int32_t milliseconds) { mStartTimer(timer, milliseconds); }

void BRGridController::activate() {
  mActive = true;
  MavrelBrowserController::activate();
}

// The flag falls first, so later refresh requests go to the folder view's rescan instead of the
// timer. The queued thumbnail work is dropped as well.
void BRGridController::deactivate() {
  mActive = false;
  mRefreshTimer.stop();
  mCache->clearQueue(true);
  MavrelBrowserController::deactivate();
}

// ---- Refresh and update timing ---------------------------------------------------------------------

int32_t BRGridController::scheduleRefreshGrid(int32_t delay) {
  if (mActive)
    emit scheduleRefreshGridSignal(delay);
  else if (mController != nullptr)
    mController->setFolderViewNeedsRescan();
  return 0;
}

// Starting a running timer restarts it, so a burst of requests ends in one search. Requests of 300
// ms made at 0 and at 200 ms search once, at 500 ms.
void BRGridController::onScheduleRefreshGrid(int inDelay) { startTimer(mRefreshTimer, inDelay); }

void BRGridController::onRefreshGridTimer() {
  MavrelProgressMgr* progress = &mServices.progress();
  // A refresh never waits: behind a modal progress or another refresh it is postponed.
  if (progress->progressRunning() || !mRefreshMutex.tryLock()) {
    // QTimer::start with a time also stores it as the interval, so the retry waits as long as the
    // last request asked: 300 ms after a request of 300, and the constructor's 1000 ms only while
    // none has set another.
    startTimer(mRefreshTimer, mRefreshTimer.interval());
    return;
  }
  // The mutex stays locked through the search. Should the search let events run, a timeout
  // arriving meanwhile fails its tryLock and is postponed, not nested.
  performSearch();
  mRefreshMutex.unlock();
}

// Unlike the refresh timer this one is not restarted, so steady requests cannot push the layout
// off for ever. A wish to reset the scroll bar sticks until the layout runs: a request with false
// at 0 ms and one with true at 200 ms give a single layout at 500 ms, with the reset.
void BRGridController::startUpdateGridTimer(bool resetScrollBar) {
  if (!mUpdateTimer.isActive()) startTimer(mUpdateTimer, 500);
  if (!mPendingScrollReset) mPendingScrollReset = resetScrollBar;
}

void BRGridController::updateGridImpl(bool resetScrollBar) {
  QMutexLocker locker(&mItemMutex);
  // Rows and columns are worked out anew before the scroll bar is reset and the cells are laid
  // out, all under the item mutex.
  computeRowCols();
  if (resetScrollBar) resetScrollBarValue();
  updateGrid(false);
}

void BRGridController::onPreviewModeChanged(int mode) {
  const int32_t previous = mPreviewMode;
  // Stored before the cache is emptied, so thumbnails asked for from here on see the new mode.
  // Only the step from 1 to 2 empties it; going back from 2 to 1 keeps what is there.
  mPreviewMode = mode;
  // Fast thumbnails are not kept once accurate ones are asked for.
  if (mode == 2 && previous == 1) {
    mCache->clear();
    // A null rectangle invalidates the whole scene.
    if (scene() != nullptr) scene()->invalidate(QRectF(), QGraphicsScene::AllLayers);
    if (view() != nullptr) view()->viewport()->update();
  }
}

ZRExploreKey BRGridController::browseLocation() const {
  if (mController == nullptr || mController->location() == nullptr) return ZRExploreKey();
  return mController->location()->key();
}

// ---- Visible keys -----------------------------------------------------------------------------------

bool BRGridController::isKeyVisible(const ZRExploreKey& key) const {
  QReadLocker locker(&mVisibleLock);
  return mVisibleKeys.contains(key);
}

// Hands out a copy taken under the lock, so the caller can walk it without holding the lock while
// the main thread replaces the set.
QSet<ZRExploreKey> BRGridController::visibleKeyCache() const {
  QReadLocker locker(&mVisibleLock);
  return mVisibleKeys;
}

void BRGridController::updateVisibleKeyCache() {
  // The keys are collected before the write lock is taken, which keeps readers waiting only for
  // the swap. A covered grid yields an empty list and so an empty set. With container C on screen
  // and photo P standing for it, the set becomes C and P, and isKeyVisible(P) is true although P
  // has no cell of its own.
  const QList<ZRExploreKey> onScreen = mCovered ? QList<ZRExploreKey>() : visibleKeys();
  QWriteLocker locker(&mVisibleLock);
  mVisibleKeys = QSet<ZRExploreKey>(onScreen.begin(), onScreen.end());
  if (mModel == nullptr) return;
  // A container's representative photo is on screen with it.
  for (const ZRExploreKey& key : onScreen)
    for (const ZRExploreKey& extra : mModel->getAdditionalVisibleKeys(key)) mVisibleKeys.insert(extra);
}

void BRGridController::scrollBarMovedSelf(int value) {
  // The base class handles the move first, so the visible keys are read afterwards. Preview
  // requests queued for the earlier position are then dropped.
  MavrelBrowserController::scrollBarMovedSelf(value);
  updateVisibleKeyCache();
  if (mModel != nullptr) mModel->clearPreviewQueue();
}

// There are three cases. A valid last selection is scrolled into view if a reinit asked for it or
// force is set. With no valid selection, the child once opened from this container is selected, or
// else the last visible key is brought fully into the flow of ensureItemVisible. A valid selection
// with neither need nor force moves nothing. The visible keys are refreshed in each case.
void BRGridController::ensureVisibleAfterReinit(bool force, bool preflight) {
  const ZRExploreKey last = lastSelectedKey();
  if ((needsReinitVisibility() || force) && last.isValid()) {
    ensureItemVisible(last);
    if (preflight) preflightPreviews();
    QScrollBar* bar = view() != nullptr ? view()->verticalScrollBar() : nullptr;
    if (bar != nullptr && bar->value() == bar->maximum()) updatePositions(false);
  } else if (!last.isValid()) {
    MavrelBrowserPageInfo& page = pageInfo();
    const auto opened = page.childOpened.constFind(page.containerKey);
    if (opened != page.childOpened.constEnd()) {
      const ZRExploreKey child = opened.value();
      // Coming back to a container selects the child the user had opened from it.
      if (mModel != nullptr && mModel->parent(child) == page.containerKey && mModel->isContainer(child)) {
        setBrowserItemSelectedByKeyNoEmit(child, kZRSelectionStateSelected);
        // The selection was just set without a signal, so the last selected key is read again
        // here; the copy taken at the top is still the invalid one.
        ensureItemVisible(lastSelectedKey());
      }
    } else {
      const QList<ZRExploreKey> shown = visibleKeys();
      if (!shown.isEmpty()) ensureItemVisible(shown.last());
    }
  }
  updateVisibleKeyCache();
}

// ---- Keys ---------------------------------------------------------------------------------------------

void BRGridController::keyPressed(QKeyEvent* event) {
  restartKeyTimer();
  QScrollBar* bar = view() != nullptr ? view()->verticalScrollBar() : nullptr;
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  switch (event->key()) {
    case Qt::Key_Space:
      if (mController != nullptr) mController->views()->returnToView();
      break;
    // Swallowed here: Escape does not reach the base class, unlike the keys of the default case.
    case Qt::Key_Escape:
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      handleOpenAction();
      break;
    case Qt::Key_Home:
      // Home, End and the page keys move only the scroll bar and leave the selection alone,
      // whereas the arrow keys go through the selection handlers, with Shift to extend.
      if (bar != nullptr) bar->setValue(bar->minimum());
      break;
    case Qt::Key_End:
      if (bar != nullptr) bar->setValue(bar->maximum());
      break;
    case Qt::Key_Left:
      handleLeftArrowKeyDown(extend);
      break;
    case Qt::Key_Up:
      handleUpArrowKeyDown(extend);
      break;
    case Qt::Key_Right:
      handleRightArrowKeyDown(extend);
      break;
    case Qt::Key_Down:
      handleDownArrowKeyDown(extend);
      break;
    case Qt::Key_PageUp:
      // QScrollBar limits the value to its range, so a page step past either end stops there:
      // value 100 with a page step of 400 and minimum 0 gives 0.
      if (bar != nullptr) bar->setValue(bar->value() - bar->pageStep());
      break;
    case Qt::Key_PageDown:
      if (bar != nullptr) bar->setValue(bar->value() + bar->pageStep());
      break;
    default:
      MavrelBrowserController::keyPressed(event);
      break;
  }
}

int32_t BRGridController::rename(const ZRExploreKey& oldKey, const ZRExploreKey& newKey, bool renameInModel) {
  const int32_t result = MavrelBrowserController::rename(oldKey, newKey, renameInModel);
  // Only a result of 0 refreshes the cell. The base class has to run first, because the item is
  // then looked up by its new key.
  if (result == 0) updateViewAfterRename(newKey);
  return result;
}

void BRGridController::updateViewAfterRename(const ZRExploreKey& key) {
  if (!key.isValid()) return;
  BrowserItem* item = getBrowserItemByID(key);
  if (item == nullptr) return;
  if (mModel != nullptr) replaceLastJumpItem(key, mModel->labelForItem(item->getCacheKey()));
  updateCellText(item);
  preflightPreviews();
}

void BRGridController::scheduleRekey(const ZRExploreKey& oldKey, const ZRExploreKey& newKey) {
  // Keys the grid does not hold are dropped at once. The others travel by the queued signal, so
  // the re-key itself runs on the main thread through onRekey.
  if (gridKeysContains(oldKey)) emit rekeySignal(oldKey, newKey);
}

void BRGridController::onRekey(const ZRExploreKey& oldKey, const ZRExploreKey& newKey) { rekey(oldKey, newKey); }

// Each holder of the old key is moved over in turn: visible set, result, thumbnail cache, model,
// filmstrip and finally the base class. The two locks sit in separate scopes so that they are
// never held together.
void BRGridController::rekey(const ZRExploreKey& oldKey, const ZRExploreKey& newKey) {
  {
    QWriteLocker locker(&mVisibleLock);
    // The new key enters only if the old one was in the set, so re-keying a cell out of sight does
    // not make it count as visible.
    if (mVisibleKeys.remove(oldKey)) mVisibleKeys.insert(newKey);
  }
  {
    QReadLocker locker(&mResultLock);
    if (mResult != nullptr) mResult->rekey(oldKey, newKey);
  }
  mCache->rekey(oldKey, newKey);
  if (mModel != nullptr) mModel->rekey(oldKey, newKey);
  if (mFilmstripLeader->follower() != nullptr) mFilmstripLeader->follower()->rekeyed(oldKey, newKey);
  MavrelBrowserController::rekey(oldKey, newKey);
}

void BRGridController::onBrowserItemUpdate(const ZRExploreKey& key) {
  MavrelBrowserController::onBrowserItemUpdate(key);
  // The filmstrip shows the photo's new picture too.
  if (mModel != nullptr && mFilmstripLeader->follower() != nullptr && !mModel->isContainer(key))
    mFilmstripLeader->follower()->itemChanged(key);
}

// ---- Catalogue changes ------------------------------------------------------------------------------

void BRGridController::onExploreServiceDataChanged(const ZRExploreServiceChange& change) {
  const ZRExploreMessage kind = change.kind();
  if (kind != kExploreMessageAdd && kind != kExploreMessageUpdate) return;
  const ZRExploreKey key = change.key();
  // A photo that is not in the grid is ignored, so an add message does not insert it here; it
  // matters only as a marked update of an item already shown.
  if (!gridKeysContains(key)) return;
  if (kind == kExploreMessageUpdate && (change.flags() & kExploreHintMetadataChange) != 0) {
    scheduleBrowserItemMetaDataUpdate(key);
    // This may take the photo out of the grid when its new metadata no longer meets the criteria,
    // which is why the item is looked up afresh, and checked for null, before its caption is
    // redrawn.
    updateBrowserItemFilter(key);
  } else if (kind == kExploreMessageAdd && (change.marker() & kExploreMarkerItemUpdate) != 0) {
    scheduleBrowserItemUpdate(key);
  }
  if (kind == kExploreMessageUpdate) {
    if (BrowserItem* item = getBrowserItemByID(key)) updateCellText(item);
  }
}

void BRGridController::removeKeysFromView(const QList<ZRExploreKey>& keys) {
  MavrelBrowserController::removeKeysFromView(keys);
  // The layout follows through the update timer, so several removals in quick succession share one
  // layout, which also resets the scroll bar.
  emit scheduleUpdateGrid(true);
}

void BRGridController::scheduleBrowserItemUpdate(const ZRExploreKey& key) {
  // A key in the result, or any key while there is no result, is updated as it is. Otherwise the
  // container it represents takes its place: photo P shown only as the picture of container C
  // updates C's cell. If that lookup gives no valid key, nothing is updated.
  ZRExploreKey target = key;
  {
    QReadLocker locker(&mResultLock);
    // A representative photo stands for the container it is shown under.
    if (mResult != nullptr && !mResult->contains(key) && mModel != nullptr)
      target = mModel->parentOfAdditionalKey(key);
  }
  if (!target.isValid()) return;
  if (mLoggingLevel >= 1 && mModel != nullptr)
    ZRLogUTF8("BRGridController::scheduleBrowserItemUpdate() Schedule photo update %s\n",
              mModel->getObjectPathByID(target).filename().toUtf8().constData());
  browserItemUpdate(target);
}

bool BRGridController::canUpdateModel(int32_t pageID) {
  MavrelBrowserPageInfo* page = pageInfo(pageID);
  if (page == nullptr || page->model == nullptr) return false;
  // Asks the model of the given page, which need not be the controller's own, whether that page's
  // container is on its list for filter updates.
  return page->model->getUpdateFiltersList().contains(page->containerKey);
}

void BRGridController::setScrollingControlsOption(int option) {
  mScrollingControlsOption = option;
  if (MavrelGraphicsView* graphics = view()) graphics->setIgnoreWheelEvents(false);
}
