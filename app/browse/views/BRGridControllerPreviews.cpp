// BRGridController: previews. The resize cache's size, cache hints and client priorities
// when the grid moves, finished and failed preview jobs, the preflight of the thumbnails
// that will be needed and its postflight retry, pausing and cancelling preview work, and
// the performance figures.
#include "BRGridController.h"

#include "BRController.h"
#include "BRFilmstripLeader.h"
#include "BRModelAdaptor.h"

#include <ZRCore/CBaseTask.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreItemLocker.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtExplore/ZRExploreServiceSession.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtPreview/ZRPreviewSvcEntry.h>
#include <ZRQtPreview/ZRPreviewSvcInfo.h>
#include <ZRQtPreview/ZRPreviewSvcParams.h>
#include <ZRQtPreview/ZRPreviewSvcRunnable.h>
#include <ZRWidgets/IFilmstripFollower.h>
#include <ZRWidgets/MavrelBrowserCache.h>

#include <QGraphicsScene>
#include <QReadLocker>

#include <algorithm>
#include <cmath>

namespace {

// Keeps the grid's thumbnails supplied: sizes the resize cache, tells the preview service which
// photos are on screen, and turns finished jobs into redraws. A new preview enters through
// onNewImageReady() or updateFromPreviewSvc(), is queued in mCache for resizing, and comes back
// through onCacheResizeReady(), where the serial number weeds out stale images. updatePositions()
// keeps cache priorities in step with the visible keys by lowering the old set before raising the
// new. Preflight requests pass through preflightPreviewsNow() to a queued worker, while
// postflightPreviews() puts itself off until the service is idle.
void logUnlessCancelled(int32_t code, int32_t line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BRGridController", line);
}

// The plain preflight looks at no more keys than this.
constexpr int32_t kPreflightLimit = 1000;

// The place of the preflight of the grid's keys. It obtains the services a preflight needs
// and queues nothing: what it would queue (through task batches, whose count the preflight
// controller learns) is not settled, so it stays inert.
class BRPreflightWorker : public CBaseTask {
 public:
  // Copies the getters and not the services, so no service is referenced until the worker runs.
  // The key list is taken by value and moved in, which keeps it independent of later changes to
  // the grid.
  BRPreflightWorker(const BRServices& services, BRController* controller, BRBrowsePreflightController* preflight,
                    QList<ZRExploreKey> keys)
      : mPreviews(services.previewsAddRef),
        mSettings(services.photoSettingsAddRef),
        mCatalogue(services.exploreAddRef),
        mController(controller),
        mPreflight(preflight),
        mKeys(std::move(keys)) {}

  int32_t Run() override {
    preflightImpl(mKeys);
    return 0;
  }
  void TaskComplete() override {}

 protected:
  // Protected, so that outside code ends the worker through its reference count and cannot delete
  // it directly or place it on the stack.
  ~BRPreflightWorker() override = default;

 private:
  void preflightImpl(const QList<ZRExploreKey>& keys) {
    (void)keys;
    // Each getter adds a reference, so whatever is not null is released below, in reverse order.
    ZRPreviewSvc* previews = mPreviews();
    ZRNDService* settings = mSettings();
    ZRExploreService* catalogue = mCatalogue();
    if (catalogue != nullptr) catalogue->Release();
    if (settings != nullptr) settings->Release();
    if (previews != nullptr) previews->Release();
  }

  // The module's, each adding a reference for the worker.
  const KLServiceAsk<ZRPreviewSvc*> mPreviews;
  const KLServiceAsk<ZRNDService*> mSettings;
  const KLServiceAsk<ZRExploreService*> mCatalogue;
  [[maybe_unused]] BRController* mController;               // borrowed
  [[maybe_unused]] BRBrowsePreflightController* mPreflight;  // borrowed; learns batch counts
  QList<ZRExploreKey> mKeys;
  [[maybe_unused]] const int32_t mTag = 110;
};

}  // namespace

// ---- Sizes -------------------------------------------------------------------------------------------

int32_t BRGridController::calculateMaxNumberOfThumbsToPreview(int64_t physicalMemory) {
  if (physicalMemory <= 0) return 450;
  // Decimal gigabytes, rounded up, from the figure taken as a single-precision float.
  const float bytes = static_cast<float>(physicalMemory);
  // Rounding up lets a machine reach a tier slightly early: 15.1 billion bytes becomes 16 and
  // gives 900. 8 GiB (8,589,934,592 bytes) becomes 9 and gives 450; 24 GiB becomes 26 and gives
  // 1300.
  const double gigabytes = std::ceil(static_cast<double>(bytes) / 1000000000.0);
  if (gigabytes >= 24) return 1300;
  if (gigabytes >= 16) return 900;
  return 450;
}

int32_t BRGridController::calculateMaxNumberOfThumbsToPreview() const {
  return calculateMaxNumberOfThumbsToPreview(ZRProcessGetPhysicalMem());
}

// Large cells get more spare room: 4 columns with 20 visible cells give 6 * 20 = 120 images, 5
// columns with 20 cells give 3 * 20 = 60.
int32_t BRGridController::cacheCapacityFor(int32_t columns, int32_t visibleCells) {
  return (columns < 5 ? 6 : 3) * visibleCells;
}

void BRGridController::setCacheSize() {
  if (mCache == nullptr) return;
  mCache->setCapacity(cacheCapacityFor(numColumns(), visibleCellCount()));
}

void BRGridController::setNumColumns(int32_t columns) {
  if (columns == requestedColumns()) return;
  // The base class has to take the new count first, since setCacheSize() reads it back through
  // numColumns().
  MavrelBrowserController::setNumColumns(columns);
  setCacheSize();
}

// With 200 keys in the grid the answer is 200 whatever the memory; with 5000 keys and a limit of
// 900 it is 900.
int32_t BRGridController::numberOfThumbsToPreview() const {
  return std::min(gridKeysCount(), calculateMaxNumberOfThumbsToPreview());
}

// ---- Cache hints -------------------------------------------------------------------------------------

void BRGridController::updatePositions(bool resized) {
  if (resized) setCacheSize();
  // Taken before the layout changes: these are the cells that were on screen until now.
  const QList<ZRExploreKey> before = visibleKeyCache().values();
  mCache->setPurgeable(before, true);
  // Must run before updateVisibleKeyCache(), because it works on the visible set of that moment. A
  // photo visible before and after is lowered here and raised below; leaving out either half would
  // make priorities drift as the grid moves.
  updatePreviewCacheHints(false);
  MavrelBrowserController::updatePositions(resized);
  updateVisibleKeyCache();
  if (ZRPreviewSvc* service = mServices.previews(); service != nullptr && mModel != nullptr) {
    // On-screen thumbnails go before the service's own later steps.
    service->setPriorityByClientID(mModel->clientID(), 10);
    service->setPriorityByClientID(service->fsmClientID(), 0);
  }
  updatePreviewCacheHints(true);
  // Photos on screen now lose the purgeable mark set above; of the earlier cells, those that left
  // stay purgeable.
  mCache->setPurgeable(visibleKeyCache().values(), false);
}

void BRGridController::setCovered(bool covered) {
  // A repeated call does nothing, so that the hints are not lowered again for a grid that is
  // already covered.
  if (covered == mCovered) return;
  if (covered) {
    // The cells leave sight as they would scrolled away.
    if (mCache != nullptr) mCache->setPurgeable(visibleKeyCache().values(), true);
    // Needs the visible set as it was, so it comes before the visible key cache is rebuilt.
    updatePreviewCacheHints(false);
    mCovered = true;
    updateVisibleKeyCache();
    return;
  }
  // Cleared first, so that positions are worked out for a grid that is in view again.
  mCovered = false;
  updatePositions(false);
}

// Walks the visible keys with one catalogue session, turning a key into a path and adjusting that
// path's preview entry. The first failed lookup ends the walk; entries already adjusted stay so,
// and the error is returned.
int32_t BRGridController::updatePreviewCacheHints(bool increment) {
  const QSet<ZRExploreKey> keys = visibleKeyCache();
  if (keys.isEmpty()) return 0;
  ZRExploreService* catalogue = mServices.exploreAddRef();
  ZRPreviewSvc* previews = mServices.previewsAddRef();
  int32_t result = 0;
  if (catalogue != nullptr && previews != nullptr) {
    ZRExploreServiceSession* session = catalogue->makeSession();
    if (session == nullptr) {
      result = 1031;
      ZRLogEvent(result, "BRGridController", __LINE__);
    } else {
      for (const ZRExploreKey& key : keys) {
        ZRQtPath path;
        ExploreItemType type = kExploreItemTypeUnknown;
        result = catalogue->pathFromKey(key, path, type, session);
        if (result != 0) {
          logUnlessCancelled(result, __LINE__);
          break;
        }
        // A key without a path is passed over and does not count as an error.
        if (path.isEmpty()) continue;
        if (ZRPreviewSvcEntry* entry = previews->makeCacheCopy(path, key)) {
          if (increment)
            entry->incrementCachePriority(true);
          else
            entry->decrementCachePriority(true);
          entry->Release();
        }
      }
      // Lowering alone does not rebalance. In updatePositions() the raising pass follows, and its
      // one rebalance takes in both changes.
      if (result == 0 && increment) {
        result = previews->rebalancePriorities();
        logUnlessCancelled(result, __LINE__);
      }
      session->Release();
    }
  }
  if (previews != nullptr) previews->Release();
  if (catalogue != nullptr) catalogue->Release();
  return result;
}

int32_t BRGridController::removePreviewSvcCacheHints() {
  ZRPreviewSvc* service = mServices.previews();
  // Works on the grid's whole key list, not just the visible keys.
  return service != nullptr ? service->removePreviewSvcCacheHints(keys()) : 0;
}

// ---- Finished and failed jobs -------------------------------------------------------------------------

void BRGridController::onCacheResizeReady(const ZRExploreKey& key, int32_t serial) {
  // A resize of an older preview than the key's current one is stale.
  if (mModel == nullptr || serial < mModel->serial(key)) return;
  // The image is fetched here purely to log its size; the redraw below is scheduled with or
  // without logging.
  if (mLoggingLevel >= 1) {
    int32_t cached = 0;
    bool stale = false;
    const QImage image = mCache->get(key, mModel->pixelSize(), cached, stale, 10);
    ZRLogUTF8("BRGridController resize ready for %s sn=%d (%d,%d)\n",
              mModel->getObjectPathByID(key).filename().toUtf8().constData(), serial, image.width(), image.height());
  }
  scheduleBrowserItemUpdate(key);
}

void BRGridController::updateFromPreviewSvc(ZRPreviewSvcEntry* entry, const QString& previewName) {
  if (entry == nullptr || mModel == nullptr) return;
  const ZRExploreKey key = entry->key();
  // The photo may have left the grid while its preview was made; there is then no cell to resize
  // for.
  if (!gridKeysContains(key)) return;
  __ZRImage* image = nullptr;
  // Filled in by the entry and sent along with the image, so that onCacheResizeReady() can compare
  // it with the model's serial.
  int32_t serial = 0;
  entry->getPreviewCopy(image, previewName, serial);
  if (image == nullptr) return;
  if (mLoggingLevel >= 1) {
    const ZRRect bounds = ZRImageGetBounds(image);
    ZRLogUTF8("^^^ Resize queued for %s (%d,%d) sn=%d\n", entry->path().filename().toUtf8().constData(),
              bounds.width, bounds.height, serial);
  }
  mCache->queuePreviewForResize(key, image, mModel->pixelSize(), serial);
  // Ends the reference that getPreviewCopy() handed out; the early return above had no image to
  // release.
  ZRImageRelease(image);
  scheduleBrowserItemMetaDataUpdate(key);
  notifyFilmstripImageReady(key);
}

// Cancelled jobs, invalid keys and infos without an entry are dropped. Otherwise a visible photo
// with a known cell size has its image queued for resizing, a hidden one has its cached image
// marked stale, and a visible one without a size gets neither. In these three cases the model, if
// there is one, and the filmstrip are still told.
int32_t BRGridController::onNewImageReady(const ZRPreviewSvcInfo& info) {
  ZRPreviewSvcParams* params = info.params();
  const ZRExploreKey key = info.key();
  if ((params != nullptr && params->cancelled()) || !key.isValid() || info.entry() == nullptr) return 0;
  const bool visible = isKeyVisible(key);
  if (mLoggingLevel >= 1)
    ZRLogUTF8("BRGridController::onNewImageReady() %s job: %d visible: %d flags: %d\n",
              info.path().filename().toUtf8().constData(), info.jobID(), visible ? 1 : 0, info.flags());
  const QSize pixels = mModel != nullptr ? mModel->pixelSize() : QSize();
  if (visible && pixels.width() > 0 && pixels.height() > 0) {
    const QString variant = params != nullptr ? params->presetUUID() : QString();
    // Travels with the resize job. If the model's serial for this key goes from 3 to 4 before the
    // job ends, onCacheResizeReady() drops the image, since 3 < 4.
    const int32_t serial = mModel->serial(key);
    __ZRImage* image = nullptr;
    info.entry()->getPreviewCopyBySN(image, variant, serial);
    if (image != nullptr) {
      if (mLoggingLevel >= 1) {
        const ZRRect bounds = ZRImageGetBounds(image);
        ZRLogUTF8("^^^ Resize queued for %s (%d,%d) sn=%d\n", info.path().filename().toUtf8().constData(),
                  bounds.width, bounds.height, serial);
      }
      mCache->queuePreviewForResize(key, image, pixels, serial);
      ZRImageRelease(image);
    }
  } else if (!visible) {
    // Redone when it next comes into view.
    mCache->setStale(key);
  }
  if (mModel != nullptr) mModel->previewArrived(key);
  // The filmstrip under an editing module shows these photos while the grid is hidden, so
  // it hears of every new preview, not only of those the grid resizes for its cells.
  notifyFilmstripImageReady(key);
  return 0;
}

void BRGridController::notifyFilmstripImageReady(const ZRExploreKey& key) {
  IFilmstripFollower* follower = mFilmstripLeader != nullptr ? mFilmstripLeader->follower() : nullptr;
  // Keys of containers are held back from the filmstrip.
  if (follower != nullptr && mModel != nullptr && !mModel->isContainer(key)) follower->imageReady(key);
}

void BRGridController::onPreviewError(const ZRPreviewSvcInfo& info) {
  const ZRExploreKey key = info.key();
  if (!key.isValid()) return;
  // The two tests stand apart: an entry with an error gets its cells redrawn, and the failure kind
  // decides on its own whether folder covers are looked at, so one info can lead to both.
  if (info.entry() != nullptr && info.entry()->error() != 0) {
    if (getBrowserItemByID(key) != nullptr) scheduleBrowserItemUpdate(key);
    // The filmstrip redraws the photo's cell too, whether or not the grid has a cell for it
    // now (it has none while an editing module shows).
    IFilmstripFollower* follower = mFilmstripLeader != nullptr ? mFilmstripLeader->follower() : nullptr;
    if (follower != nullptr && mModel != nullptr && !mModel->isContainer(key)) follower->itemChanged(key);
  }
  if (info.failureKind() == 2) handleMissingPreview(key);
}

// Reads the children of the browsed location until it meets a folder whose preview key is the
// missing photo, clears that key and saves the folder. The walk stops at the first such folder,
// and also at the first failed read.
void BRGridController::handleMissingPreview(const ZRExploreKey& key) {
  ZRExploreService* service = mServices.explore();
  if (service == nullptr) return;
  // The photo may be the cover of a folder shown in the grid.
  ZRExploreBaseItem* location = nullptr;
  int32_t result = service->readCopy(browseLocation(), kExploreReadDefault, location);
  if (result != 0) {
    logUnlessCancelled(result, __LINE__);
    return;
  }
  if (location == nullptr) return;
  QList<ZRExploreKey> children;
  {
    ZRExploreItemLocker locker(location);
    result = location->getChildren(children);
  }
  // Released before the result is looked at, so the failing and the normal path share it. The
  // locker's block has ended by then.
  location->Release();
  if (result != 0) {
    logUnlessCancelled(result, __LINE__);
    return;
  }
  for (const ZRExploreKey& child : children) {
    ZRExploreBaseItem* item = nullptr;
    result = service->readCopy(child, kExploreReadDefault, item);
    if (result != 0) {
      logUnlessCancelled(result, __LINE__);
      return;
    }
    if (item == nullptr) continue;
    // Kept in a variable because the preview key is cleared below and the item is released before
    // the last test needs the answer.
    const bool cover = item->type() == kExploreItemTypeFolder && item->previewKey() == key;
    if (cover) {
      item->setPreviewKey(ZRExploreKey());
      QString error;
      result = service->update(item, 0, nullptr, error);
      logUnlessCancelled(result, __LINE__);
    }
    item->Release();
    if (cover) return;
  }
}

int32_t BRGridController::invalidatePreview(const ZRExploreKey& key) {
  // The resized image goes whether or not the photo is in view; the redraw is for visible photos.
  if (mController != nullptr) mController->removeFromLocalResizedImageCache(key);
  if (isKeyVisible(key)) scheduleBrowserItemUpdate(key);
  return 0;
}

// ---- Preflight and postflight --------------------------------------------------------------------------

void BRGridController::preflightPreviews() { preflightPreviewsNow(0, std::min(gridKeysCount(), kPreflightLimit)); }

int32_t BRGridController::preflightAll() {
  const int32_t m = numberOfThumbsToPreview();
  preflightPreviewsNow(-m, m);
  return 0;
}

QList<ZRExploreKey> BRGridController::preflightKeys(int32_t first, int32_t count) const {
  const QList<ZRExploreKey>& all = keys();
  const int32_t begin = first <= 0 ? -first : 0;
  // count is an end index, not a number of keys to collect: from index 0 with a count of 100 and 3
  // containers among those places, 97 keys come back. The list's size caps it.
  const int32_t end = std::min(count, static_cast<int32_t>(all.size()));
  QList<ZRExploreKey> collected;
  for (int32_t index = begin; index < end; ++index) {
    if (mModel != nullptr && mModel->isContainer(all.at(index))) continue;
    collected.append(all.at(index));
  }
  return collected;
}

void BRGridController::preflightPreviewsNow(int32_t first, int32_t count) {
  if (scene() == nullptr || scene()->items(scene()->sceneRect()).isEmpty()) return;
  const QList<ZRExploreKey> collected = preflightKeys(first, count);
  if (collected.isEmpty()) return;
  auto* worker = new BRPreflightWorker(mServices, mController, &mPreflight, collected);
  mPreflightQueue.push(worker);
  // Gives up the reference that came with new; the worker must not be used here after this.
  worker->Release();
}

void BRGridController::startPostflightTimer() {
  if (mPreflight.isActive()) startTimer(mPostflightTimer, 50);
}

void BRGridController::postflightPreviews() {
  if (mController != nullptr && mController->isShuttingDown()) return;
  if (!mPreflight.isActive()) return;
  ZRPreviewSvc* service = mServices.previews();
  // A busy service postpones the decision: the timer is started again and the state is looked at
  // later.
  if (service != nullptr && service->isServiceBusy()) {
    startTimer(mPostflightTimer, 50);
    return;
  }
  // Better previews are loaded later while the last batch queued any; else all are there.
  if (mPreflight.lastNumberOfPreviewsPreflighted() != 0) preflightPreviewsNow(100, numberOfThumbsToPreview());
}

void BRGridController::postScrollingSlot() {
  if (!mActive) return;
  preflightPreviews();
}

// Stops the retry alone; the preflight stays active and the service keeps its work, unlike in
// suspendLoadingPreviews().
void BRGridController::stopLoadingPreviews() { mPostflightTimer.stop(); }

void BRGridController::suspendLoadingPreviews() {
  // Turned off first: from here startPostflightTimer() and postflightPreviews() return without
  // arming the timer again.
  mPreflight.setActive(false);
  mPreflight.clearLastCount();
  mPostflightTimer.stop();
  if (ZRPreviewSvc* service = mServices.previews(); service != nullptr && mModel != nullptr)
    service->clearProcessingByClient(mModel->clientID());
}

void BRGridController::resumeLoadingPreviews() {
  if (!mPreflight.isActive()) preflightPreviews();
}

void BRGridController::nonShareableFileOpBegin() {
  // Comes before the checks, so that the retry stops even when there is no window or model to
  // cancel with.
  mPostflightTimer.stop();
  if (mController == nullptr || mController->hostWindow() == nullptr || mModel == nullptr) return;
  if (ZRPreviewSvc* service = mServices.previews()) service->clearProcessingByClient(mModel->clientID());
  BRCancelPreviewsThread cancel(mServices.progress(), mServices.previewsAddRef, mModel->clientID(), mController->hostWindow());
  cancel.cancelPreviews();
}

int32_t BRGridController::generatePerformanceStats(BrowsePerformanceStats& stats) {
  // Reset first, so an early return leaves default figures and not those of a former call.
  stats = BrowsePerformanceStats();
  ZRPreviewSvc* service = mServices.previews();
  if (service == nullptr || mModel == nullptr) return 0;
  int32_t previews = 0;
  int32_t composites = 0;
  int64_t fourthSum = 0;
  int32_t fourths = 0;
  for (const ZRExploreKey& key : keys()) {
    const ZRQtPath path = mModel->getObjectPathByID(key);
    ZRPreviewSvcEntry* entry = path.isEmpty() ? nullptr : service->checkCacheCopy(path);
    if (entry == nullptr) continue;
    const int64_t thumb = entry->timing(ZRPreviewSvcEntry::kTimingThumbnail);
    const int64_t preview = entry->timing(ZRPreviewSvcEntry::kTimingPreview);
    const int64_t composite = entry->timing(ZRPreviewSvcEntry::kTimingComposite);
    const int64_t fourth = entry->timing(ZRPreviewSvcEntry::kTimingDiskCache);
    // A time of zero or less counts as no job: thumbnails at 30, 50 and 0 average 40 over two, not
    // 26 over three.
    if (thumb > 0) {
      stats.thumbJobTime += thumb;
      stats.totalJobTime += thumb;
      ++stats.thumbnails;
    }
    if (preview > 0) {
      stats.previewJobTime += preview;
      stats.totalJobTime += preview;
      ++previews;
    }
    if (composite > 0) {
      stats.compositeTime += composite;
      stats.totalJobTime += composite;
      ++composites;
    }
    // Counted apart: this time feeds its own average and stays out of totalJobTime.
    if (fourth > 0) {
      fourthSum += fourth;
      ++fourths;
    }
    entry->Release();
  }
  stats.cacheSize = service->cacheSize();
  stats.queueSize = service->countQueuedTasks();
  if (stats.thumbnails > 0) stats.avgThumbTime = static_cast<double>(stats.thumbJobTime / stats.thumbnails);
  if (previews > 0) stats.avgPreviewTime = static_cast<double>(stats.previewJobTime / previews);
  if (composites > 0) stats.avgCompositeTime = static_cast<double>(stats.compositeTime / composites);
  // Whole-number division, so a sum of 100 over 3 entries gives 33; the count check keeps out a
  // division by zero.
  if (fourths > 0) stats.avgFourthTime = static_cast<int32_t>(fourthSum / fourths);
  return 0;
}
