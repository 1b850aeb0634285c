#include "BRPreviewWatcher.h"

#include "BRController.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreParams.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRPreviewSvc.h>

BRPreviewWatcher::BRPreviewWatcher(const BRPreviewServices& services, BRController* controller, int delayMilliseconds,
                                   std::function<void()> callback)
    : mPreviews(services.previews), mController(controller), mCallback(std::move(callback)) {
  mCatalogue = services.catalogueAddRef();
  mTimer.setSingleShot(true);
  mTimer.setInterval(delayMilliseconds);
  connect(&mTimer, &QTimer::timeout, this, [this] {
    if (mCallback) mCallback();
  });
  connect(this, &BRPreviewWatcher::folderChangedSignal, this, &BRPreviewWatcher::folderChangedStartDelaySlot);
}

BRPreviewWatcher::~BRPreviewWatcher() {
  mTimer.stop();
  disconnect(this, &BRPreviewWatcher::folderChangedSignal, this, &BRPreviewWatcher::folderChangedStartDelaySlot);
  unwatchPaths();
  if (mCatalogue != nullptr) mCatalogue->Release();
}

int32_t BRPreviewWatcher::watchPath(const ZRQtPath& path) {
  QMutexLocker lock(&mPathLock);
  ZRExploreDSWatcher* watcher = mCatalogue != nullptr ? mCatalogue->dataSourceWatcher() : nullptr;
  if (!mPaths.contains(path)) mPaths.append(path);
  // Without a folder watcher on this system there is nothing to refuse.
  if (watcher == nullptr) return 0;
  return watcher->watchPath(path, this) == 0 ? 0 : kZRNoResultErr;
}

int32_t BRPreviewWatcher::unwatchPaths() {
  QMutexLocker lock(&mPathLock);
  ZRExploreDSWatcher* watcher = mCatalogue != nullptr ? mCatalogue->dataSourceWatcher() : nullptr;
  if (watcher != nullptr)
    for (const ZRQtPath& path : mPaths) watcher->unwatchPath(path, this);
  mPaths.clear();
  return 0;
}

QList<ZRQtPath> BRPreviewWatcher::watchedPaths() const {
  QMutexLocker lock(&mPathLock);
  return mPaths;
}

int32_t BRPreviewWatcher::pause() {
  ZRExploreDSWatcher* watcher = mCatalogue != nullptr ? mCatalogue->dataSourceWatcher() : nullptr;
  return watcher != nullptr ? watcher->pause() : 0;
}

int32_t BRPreviewWatcher::resume() {
  ZRExploreDSWatcher* watcher = mCatalogue != nullptr ? mCatalogue->dataSourceWatcher() : nullptr;
  return watcher != nullptr ? watcher->resume() : 0;
}

void BRPreviewWatcher::folderChangedStartDelaySlot() { mTimer.start(); }

void BRPreviewWatcher::dataSourceNeedsRescan(const ZRQtPath& folder) {
  // Changes were missed (the program's own file operation paused the watcher, or the
  // system's queue overflowed): the folder is read again whole.
  relist(folder, true);
  emit folderChangedSignal();
}

void BRPreviewWatcher::relist(const ZRQtPath& folder, bool removeMissing) {
  if (mCatalogue == nullptr || folder.isEmpty()) return;
  ZRExploreParams params;
  params.removeMissing = removeMissing;
  ZRExploreKey key;
  const int32_t result = mCatalogue->explore(ZRQtPath(folder.text(), true), params, key, nullptr);
  // A folder that went is taken out by its parent's listing.
  if (result != 0 && result != kUserCancelledErr && result != kZRNotFoundErr)
    ZRLogUTF8("BRPreviewWatcher::relist() error: %d\n", result);
}

void BRPreviewWatcher::dataSourceChanged(const ZRQtPath& folder, const ZRExploreDSPathResultList& results) {
  ZRPreviewSvc* previews = mPreviews();
  int32_t changes = 0;
  bool removed = false;
  QList<ZRQtPath> changed;
  for (const ZRExploreDSPathResult& report : results) {
    int32_t kind = report.kind();
    // A move is reported as its two places: the old one went, the new one came.
    if (kind == ZRExploreDSPathResult::kMoved) kind = report.flag() ? ZRExploreDSPathResult::kAdded : ZRExploreDSPathResult::kRemoved;
    if (kind == ZRExploreDSPathResult::kAdded) {
      ++changes;
    } else if (kind == ZRExploreDSPathResult::kRemoved) {
      removed = true;
      if (previews != nullptr) previews->removePreview(report.path());
      if (mController != nullptr) mController->removePhotoFromDiskCache(report.path());
      ++changes;
    } else if (kind == ZRExploreDSPathResult::kChanged && !report.path().isFolder()) {
      changed.append(report.path());
      if (mController != nullptr) mController->removePhotoFromDiskCache(report.path());
      if (previews != nullptr) previews->invalidatePreview(report.path(), true);
    }
  }
  // The signal reaches the timer on the main thread (queued from the watcher's thread).
  if (changes > 0) {
    relist(folder, removed);
    emit folderChangedSignal();
  }
  if (mCatalogue == nullptr) return;
  // A settings sidecar written beside a photo shown, by another program or this one, is
  // to be settled.
  mCatalogue->noteSidecarChanges(folder, results);
  for (const ZRQtPath& path : changed) {
    // Only a photo the listing holds is read again: a sidecar or another file written in
    // place is no photo, and reading it as one would put it in the grid.
    bool listed = false;
    if (mCatalogue->exists(ZRExploreKey(path.text()), listed) != 0 || !listed) continue;
    // The file's metadata is read again, so the catalogue shows what it holds now.
    ZRExploreBaseItem* item = nullptr;
    const int32_t result = mCatalogue->discoverPhoto(path, item, true);
    if (result != 0 && result != kUserCancelledErr)
      ZRLogUTF8("BRPreviewWatcher::dataSourceChangedCallback() error: %d\n", result);
    if (item != nullptr) item->Release();
    // The views that drew the file read it again, at the size the catalogue now holds.
    if (mController != nullptr) mController->photoFileChanged(path);
  }
}
