#include "BRChangeHandler.h"

#include "BRGridController.h"
#include "BRModelAdaptor.h"
#include "BRPreview.h"
#include "BRViewLocation.h"
#include "KLBadFileTracker.h"
#include "KLSettings.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRImageCache.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtPreview/ZRPreviewSvcInfo.h>

#include <QDateTime>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <utility>

namespace {

void logChangeFailure(const char* what, int32_t code) {
  if (code != 0 && code != kUserCancelledErr) ZRLogUTF8("BRController::%s failed: %d\n", what, code);
}

}  // namespace

BRChangeHandler::BRChangeHandler(const BRServices& services, Module module, QObject* parent)
    : QObject(parent),
      mServices(services),
      mModule(std::move(module)),
      mReprocessTimer(new QTimer(this)),
      mSidecarTimer(new QTimer(this)) {
  connect(mSidecarTimer, &QTimer::timeout, this, &BRChangeHandler::resolveSidecarConflicts);
  connect(mReprocessTimer, &QTimer::timeout, this, &BRChangeHandler::reprocessPhotoPreviews);
  mReprocessTimer->start(100);
}

BRChangeHandler::~BRChangeHandler() { stopKickStart(); }

bool BRChangeHandler::onMainThread() const { return QThread::currentThread() == thread(); }

bool BRChangeHandler::locationLostWithItem(const ZRQtPath& location, const ZRQtPath& item) {
  if (location.isEmpty() || item.isEmpty()) return false;
  // By whole components: removing "/a/b" takes "/a/b" and "/a/b/c" with it, not "/a/b2".
  return location.startsWith(item);
}

// ---- Catalogue changes ---------------------------------------------------------------------------------

void BRChangeHandler::catalogueChanges(const QList<ZRExploreServiceChange>& changes) {
  if (mModule.shuttingDown()) return;
  if (onMainThread()) {
    handleExploreChanges(changes);
    return;
  }
  // The grid, the caches and the widgets are the main thread's.
  QPointer<BRChangeHandler> self(this);
  QMetaObject::invokeMethod(
      this, [self, changes] { if (self) self->handleExploreChanges(changes); }, Qt::QueuedConnection);
}

void BRChangeHandler::handleExploreChanges(const QList<ZRExploreServiceChange>& changes) {
  if (mModule.shuttingDown()) return;
  BRGridController* grid = mModule.grid();
  if (grid == nullptr) return;
  for (const ZRExploreServiceChange& change : changes) {
    const bool held = grid->gridKeysContains(change.key());
    executeRoute(change, BRChangeRouting::route(change, held));
  }
}

void BRChangeHandler::executeRoute(const ZRExploreServiceChange& change, const QList<BRChangeAction>& actions) {
  for (BRChangeAction action : actions) {
    switch (action) {
      case BRChangeAction::PassToViews: {
        if (BRGridController* grid = mModule.grid()) grid->onExploreServiceDataChanged(change);
        onExploreServiceDataChanged(change);
        if (BRPreview* preview = mModule.preview()) preview->onExploreServiceDataChanged(change);
        break;
      }
      case BRChangeAction::Rekey:
        if (BRGridController* grid = mModule.grid()) grid->scheduleRekey(change.previousKey(), change.key());
        break;
      case BRChangeAction::InvalidateUserRefs:
        invalidatePreview(change.key(), false, true);
        break;
      case BRChangeAction::InvalidateAll:
        invalidatePreview(change.key(), true, true);
        break;
      case BRChangeAction::InvalidateAllQuietly:
        invalidatePreview(change.key(), true, false);
        break;
      case BRChangeAction::UpdatePresetOrientation:
        mModule.presetOrientationChanged();
        break;
      case BRChangeAction::AddToReprocess:
        addToReprocessList(change.guid());
        break;
      case BRChangeAction::AddSidecarConflict: {
        QMutexLocker locker(&mSidecarLock);
        mSidecarConflicts.insert(change.key());
        break;
      }
    }
  }
}

void BRChangeHandler::onExploreServiceDataChanged(const ZRExploreServiceChange& change) {
  if (change.kind() == 8) {
    BRViewLocation* shown = mModule.location();
    BRModelAdaptor* model = mModule.model();
    if (shown == nullptr || !shown->key().isValid() || model == nullptr) return;
    const ZRQtPath item = model->getObjectPathByID(change.key());
    ZRQtPath location = model->getObjectPathByID(shown->key());
    if (location.isEmpty()) location = shown->folderPath();
    if (locationLostWithItem(location, item)) mModule.locationLost();
    return;
  }
  BRGridController* grid = mModule.grid();
  if (grid != nullptr && grid->lastSelectedKey() == change.key() && change.itemType() == kExploreItemTypePhoto &&
      (change.flags() & BRChangeRouting::kMetadataChanged))
    mModule.metadataChanged({change.key()});
}

// ---- Settings messages ---------------------------------------------------------------------------------

void BRChangeHandler::settingsMessages(const QList<ZRNDServiceMsg>& messages) {
  // Only the lists change here, under their lock; the pass that uses them is the timer's.
  for (const ZRNDServiceMsg& message : messages) {
    switch (BRChangeRouting::route(message)) {
      case BRSettingsAction::EndSkip: {
        QMutexLocker locker(&mReprocessLock);
        mSkipList.removeAll(message.identifier());
        break;
      }
      case BRSettingsAction::AddToReprocess: {
        addToReprocessList(message.identifier());
        // The views hear of it at once; the widgets are the main thread's.
        QPointer<BRChangeHandler> self(this);
        const QString guid = message.identifier();
        QMetaObject::invokeMethod(
            this, [self, guid] { if (self) self->mModule.settingsMessage(guid); }, Qt::QueuedConnection);
        break;
      }
      case BRSettingsAction::None:
        break;
    }
  }
}

// ---- Previews --------------------------------------------------------------------------------------------

void BRChangeHandler::previewReady(const ZRPreviewSvcInfo& info) {
  // Only the grid's own client and the state machines feed the grid.
  if (info.clientName() != QLatin1String("BrowseGridView") && info.clientName() != QLatin1String("FSM")) return;
  QPointer<BRChangeHandler> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, info] {
        if (!self) return;
        if (BRGridController* grid = self->mModule.grid()) grid->onNewImageReady(info);
      },
      Qt::QueuedConnection);
}

void BRChangeHandler::previewError(const ZRPreviewSvcInfo& info) {
  QPointer<BRChangeHandler> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, info] {
        if (!self) return;
        if (BRGridController* grid = self->mModule.grid()) grid->onPreviewError(info);
      },
      Qt::QueuedConnection);
}

int32_t BRChangeHandler::invalidatePreview(ZRExplorePhoto* photo, bool removeAll, bool notifyService) {
  if (photo == nullptr) return 0;
  const ZRQtPath path = photo->path();
  for (ZRImageCache* cache : mModule.diskCaches()) {
    if (removeAll)
      cache->remove(path);
    else
      cache->removeAllUserRefs(path);
  }
  ZRPreviewSvc* service = mModule.previewService();
  if (notifyService && service != nullptr) {
    service->invalidatePreview(path, true);
    if (BRGridController* grid = mModule.grid()) grid->invalidatePreview(photo->key());
  }
  // Every picture of the file went: the views that hold one of their own read it again,
  // or they keep drawing the pixels the file no longer has.
  if (removeAll && notifyService && mModule.fileChangedInViews) mModule.fileChangedInViews(photo->key());
  return 0;
}

int32_t BRChangeHandler::invalidatePreview(const QString& id, bool removeAll, bool notifyService) {
  ZRExploreService* service = mServices.explore();
  if (service == nullptr) return kZRObjectNotObtainedErr;
  ZRExplorePhoto* photo = nullptr;
  const int32_t result = service->readPhotoCopy(id, photo);
  if (result != 0) {
    logChangeFailure("invalidatePreview", result);
    return result;
  }
  if (photo == nullptr) return 0;
  invalidatePreview(photo, removeAll, notifyService);
  photo->Release();
  return 0;
}

int32_t BRChangeHandler::invalidatePreview(const ZRExploreKey& key, bool removeAll, bool notifyService) {
  ZRExploreService* service = mServices.explore();
  if (service == nullptr) return kZRObjectNotObtainedErr;
  ZRExplorePhoto* photo = nullptr;
  const int32_t result = service->readPhotoCopy(key, photo);
  if (result != 0) {
    logChangeFailure("invalidatePreview", result);
    return result;
  }
  if (photo == nullptr) return 0;
  invalidatePreview(photo, removeAll, notifyService);
  if (!photo->isReadable() || photo->corrupt() != 0) {
    // A photo that failed before is tried again once its file changed.
    const QDateTime modified = QFileInfo(photo->path().text()).lastModified();
    if (modified != photo->lastDateProcessed()) {
      addToReprocessList(photo->guid());
      mServices.badFiles().removeBadFile(photo->path().text());
    }
  }
  photo->Release();
  return 0;
}

// ---- The reprocess and skip lists ----------------------------------------------------------------------

void BRChangeHandler::addToReprocessList(const QString& id) {
  if (id.isEmpty()) return;
  QMutexLocker locker(&mReprocessLock);
  if (!mReprocessList.contains(id)) mReprocessList.append(id);
}

void BRChangeHandler::addToSkipReprocessList(const QString& id) {
  if (id.isEmpty()) return;
  QMutexLocker locker(&mReprocessLock);
  if (!mSkipList.contains(id)) mSkipList.append(id);
}

QStringList BRChangeHandler::reprocessList() const {
  QMutexLocker locker(&mReprocessLock);
  return mReprocessList;
}

QStringList BRChangeHandler::skipReprocessList() const {
  QMutexLocker locker(&mReprocessLock);
  return mSkipList;
}

void BRChangeHandler::reprocessPhotoPreviews() {
  QStringList work;
  {
    // The pass takes the list and settles the skips under the lock, then renders unlocked.
    QMutexLocker locker(&mReprocessLock);
    if (mReprocessList.isEmpty()) return;
    for (const QString& id : mReprocessList) {
      if (mSkipList.contains(id)) {
        mSkipList.removeAll(id);
        continue;
      }
      work.append(id);
    }
    mReprocessList.clear();
  }
  ZRExploreService* service = mServices.explore();
  if (service == nullptr) return;
  for (const QString& id : work) {
    ZRExplorePhoto* photo = nullptr;
    const int32_t result = service->readPhotoCopy(id, photo);
    if (result != 0) logChangeFailure("reprocessPhotoPreviews", result);
    if (photo == nullptr) continue;
    for (ZRImageCache* cache : mModule.diskCaches()) cache->removeAllUserRefs(photo->path());
    BRGridController* grid = mModule.grid();
    if (grid != nullptr && grid->gridKeysContains(photo->key())) grid->invalidatePreview(photo->key());
    mModule.settingsChangedInViews(photo->key());
    photo->Release();
  }
}

// ---- Sidecar conflicts ---------------------------------------------------------------------------------

QSet<ZRExploreKey> BRChangeHandler::sidecarConflicts() const {
  QMutexLocker locker(&mSidecarLock);
  return mSidecarConflicts;
}

void BRChangeHandler::startResolvingSidecarConflicts() { mSidecarTimer->start(1000); }

void BRChangeHandler::stopResolvingSidecarConflicts() { mSidecarTimer->stop(); }

void BRChangeHandler::clearSidecarConflicts() {
  QMutexLocker locker(&mSidecarLock);
  mSidecarConflicts.clear();
}

void BRChangeHandler::resolveSidecarConflicts() {
  ZRExploreService* service = mServices.explore();
  if (service == nullptr) return;
  QSet<ZRExploreKey> work;
  {
    QMutexLocker locker(&mSidecarLock);
    work = mSidecarConflicts;
  }
  for (const ZRExploreKey& key : work) {
    bool changed = false;
    const int32_t result = service->resolveSidecarConflict(key, changed);
    // Cancelled: the keys left wait for the next tick.
    if (result == kUserCancelledErr) return;
    logChangeFailure("onResolveSidecarConflicts", result);
    QMutexLocker locker(&mSidecarLock);
    mSidecarConflicts.remove(key);
  }
}

// ---- Kick-start ----------------------------------------------------------------------------------------

void BRChangeHandler::kickStartCatalog() {
  auto* timer = new QTimer(this);
  timer->setSingleShot(true);
  connect(timer, &QTimer::timeout, this, [this, timer] {
    resumeCatalogWatchers();
    if (mKickStartTimer == timer) mKickStartTimer = nullptr;
  });
  connect(timer, &QTimer::timeout, timer, &QObject::deleteLater);
  timer->start(mServices.settings().mDelayBeforeCatalogStarts);
  mKickStartTimer = timer;
}

void BRChangeHandler::resumeCatalogWatchers() {
  {
    std::lock_guard<std::mutex> lock(mResumeMutex);
    if (mResuming) {
      mResumeAgain = true;
      return;
    }
    mResuming = true;
  }
  // The last thread said it ends: joining it waits for no work.
  if (mResumeThread.joinable()) mResumeThread.join();
  mResumeThread = std::thread([this] {
    for (;;) {
      // The service is held for the call: a shut-down meanwhile finds it still there.
      if (ZRExploreService* service = mServices.exploreAddRef()) {
        logChangeFailure("resumeCatalogWatchers", service->resumeFavoriteWatchers(true));
        service->Release();
      }
      std::lock_guard<std::mutex> lock(mResumeMutex);
      if (!mResumeAgain) {
        mResuming = false;
        return;
      }
      mResumeAgain = false;
    }
  });
}

bool BRChangeHandler::resumingCatalogWatchers() const {
  std::lock_guard<std::mutex> lock(mResumeMutex);
  return mResuming;
}

void BRChangeHandler::stopKickStart() {
  if (mKickStartTimer != nullptr) {
    mKickStartTimer->stop();
    mKickStartTimer->deleteLater();
    mKickStartTimer = nullptr;
  }
  {
    std::lock_guard<std::mutex> lock(mResumeMutex);
    mResumeAgain = false;
  }
  if (mResumeThread.joinable()) mResumeThread.join();
}

// ---- Processing errors ---------------------------------------------------------------------------------

int32_t BRChangeHandler::resetProcessingErrors(const QList<QString>& ids) {
  ZRExploreService* service = mServices.explore();
  if (service == nullptr) return kZRObjectNotObtainedErr;
  int32_t last = 0;
  for (const QString& id : ids) {
    ZRExplorePhoto* photo = nullptr;
    last = service->readPhotoCopy(id, photo);
    if (last != 0 || photo == nullptr) continue;
    bool changed = false;
    if (photo->processingErrors() > 0) {
      photo->clearProcessingErrors();
      changed = true;
    }
    if (photo->corrupt() == ZRExplorePhoto::kCorruptUnreadable) {
      photo->setCorrupt(0);
      changed = true;
    }
    int32_t result = 0;
    QString errorText;
    if (changed) result = service->update(photo, 0, nullptr, errorText);
    photo->Release();
    if (result == kUserCancelledErr) return result;
    if (result != 0) {
      logChangeFailure("resetProcessingErrors", result);
      return result;
    }
  }
  return last;
}
