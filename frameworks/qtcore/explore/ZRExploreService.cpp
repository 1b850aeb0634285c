// The shared catalogue service: who holds it, starting and stopping it.
#include <ZRQtExplore/ZRExploreService.h>

#include <ZRQtBase/ZRQtPathUtils.h>

#include "ExploreServiceImpl.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QDir>

#include <mutex>
#include <sys/stat.h>
#include <ZRQtBase/ZRServiceDoor.h>

// Set by startService once the service is shared, and cleared by shutdownService after it has
// closed.
std::atomic<bool> ZRExploreService::sRunning{false};
// True only while shutdownService is closing the service.
std::atomic<bool> ZRExploreService::sAboutToShutdown{false};
const QString ZRExploreService::kDatabaseFileName = QStringLiteral("Catalog.db");

namespace {

std::mutex gSharedMutex;                 // guards gShared
ZRExploreService* gShared = nullptr;     // one reference held

}  // namespace

ZRExploreService::ZRExploreService() = default;

ZRExploreService::~ZRExploreService() = default;

ZRExploreService* ZRExploreService::sharedInstance() {
  ZRServiceDoor::reached("catalogue");
  std::lock_guard<std::mutex> lock(gSharedMutex);
  // Returns the pointer without a reference, so it stays valid only as long as someone else holds
  // the service; sharedInstanceAddRef is for callers that may overlap a shutdown.
  return gShared;
}

ZRExploreService* ZRExploreService::sharedInstanceAddRef() {
  ZRServiceDoor::reached("catalogue");
  std::lock_guard<std::mutex> lock(gSharedMutex);
  // Counted under the mutex, so the service cannot be swapped out and released in between. The
  // caller releases a non-null result.
  if (gShared) gShared->AddRef();
  return gShared;
}

void ZRExploreService::setSharedInstance(ZRExploreService* service) {
  // Counted before the old one is released, so setting the same service again cannot destroy it.
  if (service) service->AddRef();
  ZRExploreService* old = nullptr;
  {
    std::lock_guard<std::mutex> lock(gSharedMutex);
    old = gShared;
    gShared = service;
  }
  // Released outside the lock, because a destructor run from here could ask for the shared
  // instance and block on the mutex. The running flags are not touched by this function.
  if (old) old->Release();
}

int32_t ZRExploreService::startService(const ZRQtPath& folder, bool checkConsistency, bool deferUpgrade,
                                       const ZRConfig* config) {
  {
    std::lock_guard<std::mutex> lock(gSharedMutex);
    // An early refusal that spares opening the database; the check that decides comes after the
    // opening.
    if (gShared) {
      ZR_LOG_EVENT(kZRNotSupportedErr);
      return kZRNotSupportedErr;
    }
  }
  QString place = folder.text();
  // An empty folder means the product's own application data folder.
  if (place.isEmpty()) place = ZRQtPathUtils::getUserAppDataPathForProduct(kZRProductKestinPhotoTessary).text();
  if (place.isEmpty() || !QDir::isAbsolutePath(place)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // The catalogue tells what the user keeps where: the folder is the user's alone.
  if (!QDir().mkpath(place)) {
    ZR_LOG_EVENT(EACCES);
    return EACCES;
  }
  // Mode 0700 gives read, write and search rights to the owner alone. It is applied to a folder
  // that existed before as well.
  chmod(QFile::encodeName(place).constData(), 0700);
  explore::ExploreServiceImpl* service = nullptr;
  // Opened without holding gSharedMutex, so other threads asking for the instance do not wait for
  // it and get null meanwhile.
  const int32_t result = explore::ExploreServiceImpl::open(place, checkConsistency, deferUpgrade, service);
  if (result != 0) return result;
  service->setConfig(config);
  {
    std::lock_guard<std::mutex> lock(gSharedMutex);
    // Another thread may have started a service during the opening. The first one stays, and this
    // one is closed and released.
    if (gShared) {
      service->close();
      service->Release();
      return kZRNotSupportedErr;
    }
    // The reference that came from open becomes the shared one, hence no AddRef.
    gShared = service;
  }
  sAboutToShutdown = false;
  sRunning = true;
  return 0;
}

void ZRExploreService::shutdownService() {
  ZRExploreService* service = nullptr;
  {
    std::lock_guard<std::mutex> lock(gSharedMutex);
    service = gShared;
    if (service && QThread::currentThread() == service->serviceThread()) {
      ZR_LOG_EVENT(kZRUnexpectedErr);  // it cannot wait for its own thread
      return;
    }
    // Taken away before closing, so new callers get null instead of a service that is shutting
    // down; the reference passes to the local pointer.
    gShared = nullptr;
  }
  if (!service) return;
  sAboutToShutdown = true;
  // Closing happens outside the lock, so threads asking for the instance are not held up by it.
  if (auto* real = dynamic_cast<explore::ExploreServiceImpl*>(service)) real->close();
  sRunning = false;
  sAboutToShutdown = false;
  // Drops the shared reference; callers that took their own keep the object alive, though closed.
  service->Release();
}

int32_t ZRExploreService::pathFromKey(const ZRExploreKey& key, ZRQtPath& path) {
  ExploreItemType type = kExploreItemTypeUnknown;
  return pathFromKey(key, path, type, nullptr);
}

int32_t ZRExploreService::update(ZRExploreBaseItem* item, int32_t selector) {
  QString errorText;
  return update(item, selector, nullptr, errorText);
}

int32_t ZRExploreService::updateAll(const QList<ZRExploreBaseItem*>& items, int32_t selector, QString& errorText) {
  // Stops at the first failure with that item's error text. Items before it have been updated
  // already and are not undone here.
  for (ZRExploreBaseItem* item : items)
    if (const int32_t result = update(item, selector, nullptr, errorText)) return result;
  return 0;
}

void ZRExploreService::setMountTableFile(const QString&) {}

// This and the defaults below serve a service without such a feature: operations that would have
// to deliver something report kZRNotSupportedErr, while upgrade and the write sessions return 0
// because there is nothing to do.
int32_t ZRExploreService::dumpDatabase(const ZRQtPath&) { return kZRNotSupportedErr; }

int32_t ZRExploreService::getExploreItemAndDescendants(const ZRQtPath&, QList<ZRExploreBaseItem*>&) {
  return kZRNotSupportedErr;
}

int32_t ZRExploreService::reparent(ZRExploreBaseItem*) { return kZRNotSupportedErr; }

bool ZRExploreService::needsUpgrade() const { return false; }

QString ZRExploreService::databaseFolder() const { return QString(); }

int32_t ZRExploreService::upgrade() { return 0; }

int32_t ZRExploreService::beginWriteSession() { return 0; }

int32_t ZRExploreService::endWriteSession() { return 0; }

int32_t ZRExploreService::shareWriteSessionReads(std::thread::id, bool) { return 0; }
