/*
 * Collects the tiles a draw pass lacks and has them loaded or rendered in the background.
 * drawingHint marks the items and raises a request; after a quiet spell onTimeoutSlot calls
 * startVisibleTileJob, which works out the visible tiles afresh and pushes one job to the queue.
 * Finished sets come back through postUpdate, and onDocUpdateSlot redraws them on the main thread.
 * mJob is the job in hand and is shared with the worker under mMutex, while mMipLevel is the level
 * that requests and posted rectangles refer to.
 */
#include "KLDrawMgr.h"

#include "KLAppServiceProvider.h"

#include "KLPreviewCtrlr.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLDrawDeferred.h"
#include "KLLayer.h"
#include "KLTileJob.h"

#include <HBX/HBXDrawClient.h>
#include <HBX/HBXDrawDeferred.h>

#include <ZRImaging/ZRPreviewUtils.h>
#include <ZRImaging/ZRPreviewView.h>
#include <ZRWidgets/MavrelImagingWidget.h>

#include <ZRCore/BaseTileItem.h>
#include <ZRCore/BaseTileSet.h>
#include <ZRCore/CBaseTaskQueue.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRUtils.h>

#include <CoreFoundation/CFDate.h>

#include <QMetaObject>
#include <QMutexLocker>

#include <cmath>

namespace {

// Level 3 gives 0.125, so a canvas length of 4096 is 512 pixels there.
double magnification(int32_t mipLevel) { return mipLevel <= 0 ? 1.0 : std::ldexp(1.0, -mipLevel); }

bool noLevel(int32_t mipLevel) { return mipLevel > KLDrawMgr::kHighestMipLevel; }

// Item states: (1) done; (2, 1) the module must render it; (2, 2) its pixels must be loaded.
void markDone(BaseTileItem* item) { item->state[0] = 1; }
void markRender(BaseTileItem* item) {
  item->state[0] = 2;
  item->state[1] = 1;
}
void markLoad(BaseTileItem* item) {
  item->state[0] = 2;
  item->state[1] = 2;
}

}  // namespace

KLDrawMgr* KLDrawMgr::sharedInstance() { return &KLAppServiceProvider::process("draw manager").drawMgr(); }

// The type is registered because postCanvasUpdate invokes the slot by name: a queued call has to
// copy the message, which Qt can do only for a registered type.
KLDrawMgr::KLDrawMgr(const KLAppContext& context)
    : mDocMgr(context, &KLAppContext::docMgr), mPreviewCtrlr(context, &KLAppContext::previewCtrlr) { qRegisterMetaType<KLUpdateMsg>("KLUpdateMsg"); }

KLDrawMgr::~KLDrawMgr() {
  // The order matters: the job is stopped and waited for, then the queue is stopped, and only then
  // is the client released, since a running job may still ask it about tiles.
  cancelDeferredDraw();
  if (mQueue != nullptr) {
    mQueue->Stop();
    mQueue->Release();
  }
  if (mClient != nullptr) mClient->Release();
}

int32_t KLDrawMgr::initialize() {
  // A second call does nothing, so the signals are connected once. After a failed start mAvailable
  // stays false: later calls return 0 without trying again, and useDeferredDraw answers false.
  if (!mAvailable || mQueue != nullptr) return 0;
  mQueue = new CBaseTaskQueue();
  int32_t result = mQueue->Initialize(CFSTR("KLMainWindow"), 100000, 1);
  if (result == 0) result = mQueue->Start();
  if (result != 0) {
    mQueue->Release();
    mQueue = nullptr;
    mAvailable = false;
    return result;
  }
  connect(this, &KLDrawMgr::deferredDrawBegin, this, &KLDrawMgr::onDeferredDrawBegin);
  connect(this, &KLDrawMgr::deferredDrawEnd, this, &KLDrawMgr::onDeferredDrawEnd);
  connect(&mTimer, &QTimer::timeout, this, &KLDrawMgr::onTimeoutSlot);
  connect(this, &KLDrawMgr::startTimer, this, &KLDrawMgr::onTimerStartSlot);
  connect(this, &KLDrawMgr::stopTimer, this, &KLDrawMgr::onTimerStopSlot);
  return 0;
}

void KLDrawMgr::setClock(std::function<double()> clock) { mClock = std::move(clock); }

// Request times are compared with 0 as "no request seen", so with a replaced clock a request made
// at time 0 counts as already seen and skips the extra interval in onTimeoutSlot.
double KLDrawMgr::now() const { return mClock ? mClock() : CFAbsoluteTimeGetCurrent(); }

HBXDrawClient* KLDrawMgr::setDrawClient(HBXDrawClient* client) {
  // Kept alive while installed: a job may still ask it about tiles.
  if (client != nullptr) client->AddRef();
  HBXDrawClient* previous = mClient;
  mClient = client;
  if (previous != nullptr) previous->Release();
  return previous;
}

ZRRect KLDrawMgr::canvasRectAtMip(ZRRect rect, int32_t mipLevel) {
  if (mipLevel <= 0 || noLevel(mipLevel)) return rect;
  // At level 2 the scale is 4, so the tile rectangle (1536, 512, 512, 512) becomes (6144, 2048,
  // 2048, 2048) on the canvas. The check above keeps the shift count at 19 or less.
  const int32_t scale = 1 << mipLevel;
  return ZRRect{rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale};
}

void KLDrawMgr::postUpdate(HBXDoc* doc, ZRRect& rect, bool flag) {
  ZRRect canvas = canvasRectAtMip(rect, mMipLevel);
  postCanvasUpdate(doc, canvas, flag);
}

void KLDrawMgr::postCanvasUpdate(HBXDoc* doc, ZRRect& rect, bool flag) {
  (void)flag;
  auto* document = dynamic_cast<KLDoc*>(doc);
  if (document == nullptr) return;
  KLUpdateMsg message;
  message.initialize(document, document->docID(), nullptr, rect);
  // Called from the worker this is queued to the manager's thread; called on that thread it runs
  // at once.
  QMetaObject::invokeMethod(this, "onDocUpdateSlot", Qt::AutoConnection, Q_ARG(KLUpdateMsg, message));
}

void KLDrawMgr::onDocUpdateSlot(const KLUpdateMsg& message) {
  // The document may have been closed while the update waited in the queue.
  KLDoc* current = currentDoc();
  // Compare ids only: the message's document pointer may be stale by now and must not be followed.
  if (current == nullptr || current->docID() != message.docID()) return;
  current->stopBusyWaitCursor();
  current->invalidateCanvasRect(message.rect());
  current->refresh(2);
}

KLDoc* KLDrawMgr::currentDoc() const { return mDocMgr().current(); }

// ---- Requests and coalescing ------------------------------------------------------------------------

void KLDrawMgr::signalDeferredDrawNeeded(int32_t mipLevel) {
  if (mMipLevel == -1) mMipLevel = mipLevel;
  const bool was = mRequested;
  mRequested = true;
  // Only the first request starts the timer. Later ones just move mRequestTime forward, which
  // onTimeoutSlot notices at its next tick.
  if (!was) emit startTimer(kTimerInterval);
  mRequestTime = now();
}

void KLDrawMgr::signalDeferredDrawNoDelayNeeded(int32_t mipLevel) {
  // A delayed request that is already waiting wins; the timer will start its job.
  if (mRequested) return;
  if (mMipLevel == -1) mMipLevel = mipLevel;
  cancelExistingJobs();
  startVisibleTileJob();
  forgetRequest();
}

void KLDrawMgr::onTimeoutSlot() {
  KLDoc* doc = currentDoc();
  if (doc == nullptr || noLevel(doc->mipMapLevel(0))) return;
  // A request at 10.00 s is noted at the 10.25 tick and starts its job at the 10.50 tick. If
  // another comes at 10.40, the 10.50 tick only notes it and the job starts at 10.75.
  if (mRequestTime != mSeenRequestTime) {
    // A request came in during the last interval: the view is still changing.
    mSeenRequestTime = mRequestTime;
    return;
  }
  if (!mRequested || now() - mRequestTime < kMinimumQuiet) return;
  {
    // The lock ends with this block because cancelExistingJobs takes the same mutex, which is not
    // recursive. When the job declines to be cancelled, the request and the timer stay, so the
    // next tick tries again.
    QMutexLocker lock(&mMutex);
    if (mJob != nullptr && !mJob->cancelOnTimeout()) return;  // let it finish first
  }
  cancelExistingJobs();
  startVisibleTileJob();
  forgetRequest();
}

void KLDrawMgr::forgetRequest() {
  // mMipLevel is kept, as sets still to be posted are scaled by it. mUsingDelay goes back to true,
  // so turning the delay off lasts only until a request is served or dropped.
  mRequestTime = 0;
  mSeenRequestTime = 0;
  mRequested = false;
  mUsingDelay = true;
  emit stopTimer();
}

void KLDrawMgr::resetDeferredDrawNeeded() { forgetRequest(); }

void KLDrawMgr::onTimerStartSlot(int milliseconds) { mTimer.start(milliseconds); }
void KLDrawMgr::onTimerStopSlot() { mTimer.stop(); }

void KLDrawMgr::startVisibleTileJob() {
  KLDoc* doc = currentDoc();
  if (doc == nullptr) return;
  const int32_t mip = mMipLevel < 0 ? 0 : mMipLevel;
  ZRPreviewScene scene{};
  if (doc->visibleScene(scene) != 0) return;
  // The scene is in canvas units and the tile grid in pixels of the level: at level 2 a view 4096
  // wide becomes 1024, which is two tiles when aligned.
  const double m = magnification(mip);
  const ZRRect visible{static_cast<int32_t>(scene.rect.x * m), static_cast<int32_t>(scene.rect.y * m),
                       static_cast<int32_t>(scene.rect.width * m), static_cast<int32_t>(scene.rect.height * m)};
  KLTileJob* job = createVisibleTileColumnJob(doc, visible, mip);
  if (job != nullptr) {
    pushJob(job);
    job->Release();
  }
}

void KLDrawMgr::pushJob(KLTileJob* job) {
  {
    QMutexLocker lock(&mMutex);
    // The manager takes its own reference, apart from the one the caller releases. mJob is set
    // before the push because the worker may finish at once, and jobCompleted must then find the
    // job here.
    job->AddRef();
    if (mJob != nullptr) mJob->Release();
    mJob = job;
  }
  if (mQueue != nullptr) mQueue->Push(job);
}

KLTileJob* KLDrawMgr::currentJob() const {
  QMutexLocker lock(&mMutex);
  return mJob;
}

void KLDrawMgr::cancelExistingJobs() {
  QMutexLocker lock(&mMutex);
  if (mJob != nullptr) {
    // The job is told to stop but not waited for. Its later jobCompleted no longer matches mJob,
    // so it releases nothing.
    mJob->setStop(true);
    mJob->Release();
    mJob = nullptr;
  }
  mCondition.wakeAll();
}

void KLDrawMgr::cancelDeferredDraw() {
  {
    // The wait below gives the mutex up while it sleeps, which lets jobCompleted take it and clear
    // mJob. Do not call this from the worker: it would hold up the very job it waits for.
    QMutexLocker lock(&mMutex);
    if (mJob != nullptr) mJob->setStop(true);
    // The worker's jobCompleted wakes this; a job the queue never ran is dropped after a
    // bounded wait so that a stopped queue cannot hang the main thread.
    while (mJob != nullptr) {
      if (!mCondition.wait(&mMutex, 5000)) {
        mJob->Release();
        mJob = nullptr;
      }
    }
  }
  forgetRequest();
}

void KLDrawMgr::jobCompleted(KLTileJob* job) {
  QMutexLocker lock(&mMutex);
  // A job that was cancelled or replaced is not mJob any more, and its reference has already been
  // dropped.
  if (job == mJob) {
    mJob->Release();
    mJob = nullptr;
  }
  mCondition.wakeAll();
}

void KLDrawMgr::shutdown() {
  // Cleared before the wait, so that once the job is gone drawingHint turns further passes away.
  mWanted = false;
  cancelDeferredDraw();
}

// ---- Jobs ------------------------------------------------------------------------------------------

KLTileJob* KLDrawMgr::createTileColumnJob(KLDoc* doc, BaseTileColumnSet* tiles, int32_t renderCount,
                                          int32_t loadCount) {
  if (tiles == nullptr || tiles->count() == 0 || (renderCount <= 0 && loadCount <= 0)) return nullptr;
  auto* job = new KLTileJob(*this);
  job->initialize(doc, tiles);
  // The module's drawer handles the items marked for rendering and KLDrawDeferred those marked for
  // loading, so a job may carry one or both.
  if (renderCount > 0 && mClient != nullptr) {
    if (HBXDrawDeferred* drawer = mClient->createDrawDeferred(tiles, tiles->level)) {
      job->addDrawDeferred(drawer);
      drawer->Release();
    }
  }
  if (loadCount > 0) {
    auto* loader = new KLDrawDeferred(*this);
    job->addDrawDeferred(loader);
    loader->Release();
  }
  return job;
}

KLTileJob* KLDrawMgr::createVisibleTileColumnJob(KLDoc* doc, ZRRect visibleCanvas, int32_t mipLevel) {
  if (doc == nullptr || noLevel(mipLevel) || visibleCanvas.width <= 0 || visibleCanvas.height <= 0) return nullptr;
  auto* tiles = new BaseTileColumnSet();
  tiles->level = mipLevel;
  // From here on the range counts tiles, not pixels: x and width are columns, y and height are
  // rows.
  const ZRRect range = ZRUtilsCalcTileRange(visibleCanvas, kTileSize);
  int32_t renders = 0, loads = 0;
  const int32_t count = doc->layerCount();
  for (int32_t row = range.y; row < range.y + range.height; ++row) {
    for (int32_t column = range.x; column < range.x + range.width; ++column) {
      const ZRRect cell = tileRectMake(row, column);
      for (int32_t index = 0; index < count; ++index) {
        KLLayer* layer = doc->GetLayerAtIndex(index);
        if (layer == nullptr || !layer->IsVisible(1)) continue;
        const int32_t id = layer->GetLayerID();
        QList<HBXTileRect> layerTiles;
        if (doc->layerIntersectionWithCanvasRect(id, cell, mipLevel, layerTiles) != 0 || layerTiles.isEmpty()) continue;
        // A reference of its own: the tiles keep the level while the level may be dropped.
        __ZRImage* image = nullptr;
        if (layer->GetImageForMipLevel(mipLevel, 0, image) != 0 || image == nullptr) continue;
        for (const HBXTileRect& t : layerTiles) {
          // Only filter layers are rendered by the module, and only while the client reports the
          // tile as not complete. Without a client their tiles are treated as plain pixels to
          // load.
          const bool render = layer->isLayerFilter() && mClient != nullptr &&
                              !mClient->isTileComplete(id, mipLevel, t.row, t.column);
          // Tiles already in memory are left out, so the layout holds nothing but work to do.
          if (!render && ZRImageGetTileLoaded(image, t.row, t.column)) continue;
          BaseTileItem* item = tiles->addTile(row, column, id, -1, 1, t.row, t.column);
          if (item == nullptr) continue;
          item->setImage(image);
          if (render) {
            markRender(item);
            ++renders;
          } else {
            markLoad(item);
            ++loads;
          }
        }
        ZRImageRelease(image);
      }
    }
  }
  // When both counts are 0 this gives null, and the release below frees the unused layout.
  KLTileJob* job = createTileColumnJob(doc, tiles, renders, loads);
  tiles->Release();
  return job;
}

// ---- The previewer's hooks -------------------------------------------------------------------------

// The level a widget's view is drawn at; past 20 is no level.
static int32_t viewLevel(MavrelImagingWidget* widget) {
  // With no widget or no view the level is 0, which drawBegin and drawEnd accept.
  __ZRPreviewView* view = widget != nullptr ? widget->imagingViewRef() : nullptr;
  return view != nullptr ? ZRPreviewMagToLevel(ZRPreviewViewGetScreenMag(view)) : 0;
}

int32_t KLDrawMgr::drawBegin(MavrelImagingWidget* widget, const MavrelDrawParams* params) {
  (void)params;
  return viewLevel(widget) > 20 ? -1 : 0;
}

int32_t KLDrawMgr::drawEnd(MavrelImagingWidget* widget) {
  if (KLDoc* doc = currentDoc()) doc->stopBusyWaitCursor();
  return viewLevel(widget) > 20 ? -1 : 0;
}

int32_t KLDrawMgr::drawingHint(MavrelImagingWidget* widget, BaseTileColumnSet* tiles, ZRPreviewDisplayModeFacet facet) {
  (void)widget;
  (void)facet;
  if (tiles == nullptr || tiles->level > 20) return 0;
  return drawingHint(currentDoc(), tiles);
}

int32_t KLDrawMgr::drawingHint(KLDoc* doc, BaseTileColumnSet* tiles) {
  if (doc == nullptr || tiles == nullptr || noLevel(tiles->level)) return 0;
  // With deferred drawing turned off, hints are still followed while a job is in hand.
  if (!mWanted && currentJob() == nullptr) return 0;
  const int32_t mip = tiles->level;
  if (mMipLevel == -1) mMipLevel = mip;
  if (mMipLevel != mip) {
    // Work for another level is of no use any more.
    cancelExistingJobs();
    mRequestTime = 0;
    mRequested = false;
    emit stopTimer();
    mMipLevel = mip;
  }
  bool anyPending = false;
  for (int32_t s = 0; s < tiles->count(); ++s) {
    BaseTileSet* set = tiles->setAt(s);
    bool pending = false;
    for (int32_t i = 0; i < set->count(); ++i) {
      BaseTileItem* item = set->itemAt(i);
      KLLayer* layer = nullptr;
      // The items carry layer ids, not pointers. Layers without a preview layer are passed over,
      // and an item that matches none keeps the state it came with.
      for (KLLayer* candidate : doc->layerArray())
        if (candidate->GetPreviewLayerRef() != nullptr && candidate->GetLayerID() == item->itemID) layer = candidate;
      if (layer == nullptr) continue;
      if (item->type == 2) {
        markDone(item);
        continue;
      }
      if (layer->isLayerFilter() && mClient != nullptr &&
          !mClient->isTileComplete(layer->GetLayerID(), mip, item->row, item->col)) {
        markRender(item);
        pending = true;
        continue;
      }
      __ZRImage* image = nullptr;
      // With no image at this level the item is left unmarked and does not make its set
      // incomplete.
      if (layer->GetImageForMipLevel(mip, 0, image) != 0 || image == nullptr) continue;
      if (ZRImageGetTileLoaded(image, item->row, item->col)) {
        markDone(item);
      } else {
        markLoad(item);
        // The loader takes the image from the item, so an item marked for loading needs it set.
        item->setImage(image);
        pending = true;
      }
      ZRImageRelease(image);
    }
    set->state = pending ? BaseTileSet::kStateIncomplete : 1;
    // Several incomplete sets in one pass still make one request, as each signal only renews the
    // request time.
    if (pending && mUsingDelay) signalDeferredDrawNeeded(mip);
    anyPending = anyPending || pending;
  }
  if (anyPending) {
    doc->startBusyWaitCursor(1000);
    // Left until after the loop so that one job is started for the whole pass, with its sets
    // already marked.
    if (!mUsingDelay) signalDeferredDrawNoDelayNeeded(mip);
  }
  return 0;
}

// ---- Begin and end of background drawing (main thread) -----------------------------------------------

void KLDrawMgr::onDeferredDrawBegin() {
  if (mShowProgress) mPreviewCtrlr().startProgress();
}

void KLDrawMgr::onDeferredDrawEnd() {
  // The busy cursor set by drawingHint is also stopped here, as a job may end without having
  // posted an update.
  if (KLDoc* doc = currentDoc()) doc->stopBusyWaitCursor();
  if (mShowProgress) mPreviewCtrlr().stopProgress();
}
