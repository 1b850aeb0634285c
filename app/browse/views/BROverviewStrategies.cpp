/*
 * Fills the browse grid with top-level entries (favorite roots, albums, drives, cloud services),
 * held as the children of one virtual folder that lives as long as its strategy. The shared base
 * makes that folder; each open() gathers keys, hands them to storeChildren() and only then sets
 * the location, so a failed open leaves the location as it was. Change messages edit the same
 * child list by reading it, altering it and storing it back. The drives strategy listens to the
 * service from a successful open until deactivate().
 */
#include "BROverviewStrategies.h"

#include "BRBreadcrumbMgr.h"
#include "BRController.h"
#include "BRViewLocation.h"
#include "KLSettings.h"
#include "KLSourcesModel.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreFolder.h>
#include <ZRQtExplore/ZRExploreItemLocker.h>
#include <ZRQtExplore/ZRExploreSearchNode.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtExplore/ZRExploreSmartAlbumProxy.h>

#include <QCoreApplication>
#include <QThread>

#include <vector>

namespace {

// A cancelled step is no error and leaves no log entry; the caller passes its own __LINE__ so the
// entry names the place of the failure.
void logUnlessCancelled(int32_t code, int32_t line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BRViewStrategy", line);
}

template <typename T>
void releaseAll(const QList<T*>& list) {
  for (T* entry : list)
    if (entry != nullptr) entry->Release();
}

}  // namespace

// ---- The common part ----------------------------------------------------------------------------------

BROverviewStrategy::BROverviewStrategy(const BRServices& services, BRController* controller, BRViewStrategyType type,
                                       int32_t order, const ZRExploreKey& key, const QString& name,
                                       const QString& title)
    : BRViewStrategy(services, controller), mType(type), mOrder(order), mTitle(title) {
  // The new folder's first reference belongs to this object and is given back in the destructor.
  // The key set here is what viewKey() later answers and what searches use as parent.
  mContainer = new ZRExploreFolder();
  mContainer->setID(key);
  mContainer->setVirtual(true);
  if (type == kBRViewStrategyAlbumsOverview) mContainer->setExists(true);
  mContainer->setName(name);
  if (type != kBRViewStrategyDrivesOverview) mContainer->setPreviewType(kExplorePreviewTypeFirstSubPhoto);
  // The result is of no consequence here: opening stores the container again.
  if (ZRExploreService* service = mServices.explore()) service->update(mContainer);
}

BROverviewStrategy::~BROverviewStrategy() {
  if (mContainer != nullptr) mContainer->Release();
}

bool BROverviewStrategy::isTypeOf(const ZRExploreKey& key) {
  return mContainer != nullptr && key.isValid() && mContainer->key().compare(key);
}

ZRExploreKey BROverviewStrategy::viewKey() const { return mContainer != nullptr ? mContainer->key() : ZRExploreKey(); }

// The type is ignored; clearing the flag makes the next search with criteria call performSearch()
// under either perspective.
void BROverviewStrategy::activateSearch(BRViewStrategyType) { mSearched = false; }

bool BROverviewStrategy::buildBreadcrumbs(BRBreadcrumbMgr* manager) {
  if (manager == nullptr) return false;
  manager->reset();
  manager->addJumpItemSlot(false, ZRExploreKey(), mTitle);
  return true;
}

// Hands out a list filled under the item's lock, so a caller can change it freely and must pass it
// to storeChildren() for the change to count.
QList<ZRExploreKey> BROverviewStrategy::children() const {
  QList<ZRExploreKey> keys;
  if (mContainer == nullptr) return keys;
  ZRExploreItemLocker lock(mContainer);
  mContainer->getChildren(keys);
  return keys;
}

// Replaces the whole child list, so a caller that wants to add or drop one key starts from
// children(). The inner block ends the item's lock before update() is called with the same
// container.
int32_t BROverviewStrategy::storeChildren(const QList<ZRExploreKey>& keys) {
  {
    ZRExploreItemLocker lock(mContainer);
    mContainer->setChildren(keys);
  }
  ZRExploreService* service = mServices.explore();
  if (service == nullptr) return kZRObjectNotObtainedErr;
  QString error;
  return service->update(mContainer, kExploreUpdateItem, nullptr, error);
}

void BROverviewStrategy::search(const ZRExploreSearchParams& params, BRFilterUserPerspective perspective) {
  if (params.isUserCriteriaEmpty()) {
    reinitGrid();
    rebuildBreadcrumbs();
    return;
  }
  // mSearched is false after activateSearch(), so with the current-location perspective the first
  // call goes to performSearch() and sets the flag, and the second goes to performFilter().
  if (perspective == kBRFilterSearchCatalogedFolders || !mSearched) {
    ZRExploreSearchParams below;
    below.setParents({viewKey()});
    performSearch(below, ZRExploreSearchParams());
  } else if (perspective == kBRFilterCurrentLocation) {
    performFilter(params);
  }
  mSearched = true;
  rebuildBreadcrumbs();
}

void BROverviewStrategy::searchAdvanced(ZRExploreSearchNode* node, BRFilterUserPerspective perspective) {
  if (node == nullptr || node->isUserCriteriaEmpty()) {
    reinitGrid();
    rebuildBreadcrumbs();
    return;
  }
  if (perspective == kBRFilterSearchCatalogedFolders || !mSearched) {
    // Both nodes are made here with a reference of their own, so each is released once
    // performSearchAdvanced() has returned.
    auto* below = new ZRExploreSearchNode();
    below->params().setParents({viewKey()});
    auto* empty = new ZRExploreSearchNode();
    performSearchAdvanced(below, empty);
    below->Release();
    empty->Release();
  } else if (perspective == kBRFilterCurrentLocation) {
    performFilterAdvanced(node);
  }
  mSearched = true;
  rebuildBreadcrumbs();
}

// ---- Catalogued folders -----------------------------------------------------------------------------

BRTopFavoritesViewStrategy::BRTopFavoritesViewStrategy(const BRServices& services, BRController* controller)
    : BROverviewStrategy(services, controller, kBRViewStrategyFavoritesOverview, 20, BRViewKeys::favoritesOverview(),
                         QCoreApplication::translate("QObject", "Favorites"),
                         QCoreApplication::translate("QObject", "Cataloged Folders")) {}

int32_t BRTopFavoritesViewStrategy::open(BRViewLocation* location) {
  ZRExploreService* service = mServices.explore();
  if (service == nullptr || location == nullptr) return kZRObjectNotObtainedErr;
  QList<ZRExploreKey> roots;
  int32_t result = service->getRootFavorites(roots);
  if (result == 0) result = storeChildren(roots);
  if (result != 0) {
    logUnlessCancelled(result, __LINE__);
    return result;
  }
  location->setKey(viewKey(), BRViewLocation::kFavoritesOverview);
  return 0;
}

// ---- Albums ------------------------------------------------------------------------------------------

BRTopAlbumsViewStrategy::BRTopAlbumsViewStrategy(const BRServices& services, BRController* controller)
    : BROverviewStrategy(services, controller, kBRViewStrategyAlbumsOverview, 25, BRViewKeys::albumsOverview(),
                         QCoreApplication::translate("QObject", "Albums"),
                         QCoreApplication::translate("QObject", "Albums")) {}

// Albums come first, then smart albums: 3 and 2 give five keys. The first failure ends the
// gathering, and unlike for drives no partial list is stored.
int32_t BRTopAlbumsViewStrategy::open(BRViewLocation* location) {
  ZRExploreService* service = mServices.explore();
  if (service == nullptr || location == nullptr) return kZRObjectNotObtainedErr;
  QList<ZRExploreAlbum*> albums;
  QList<ZRExploreSearchParams*> smartAlbums;
  int32_t result = service->getAllAlbums(albums);
  if (result == 0) result = service->getSmartAlbumsCopy(smartAlbums);
  QList<ZRExploreKey> keys;
  for (ZRExploreAlbum* album : albums) keys << album->key();
  for (int i = 0; result == 0 && i < smartAlbums.size(); ++i) {
    ZRExploreSearchParams* params = smartAlbums[i];
    ZRExploreBaseItem* item = nullptr;
    result = service->readCopy(params->name(), kExploreReadItemOnly, item);
    if (result != 0) break;
    // Only a smart album's proxy stands for it; anything else found under the name is
    // passed over and a proxy made.
    auto* proxy = dynamic_cast<ZRExploreSmartAlbumProxy*>(item);
    // Whether the proxy was read or made, one reference to it is held from here on and given back
    // after its key is taken. A new proxy is stored first, so no key is listed for one the service
    // failed to take.
    if (proxy == nullptr) {
      if (item != nullptr) item->Release();
      proxy = new ZRExploreSmartAlbumProxy(params);
      QString error;
      result = service->update(proxy, kExploreUpdateItem, nullptr, error);
      if (result != 0) {
        proxy->Release();
        break;
      }
    }
    keys << proxy->key();
    proxy->Release();
  }
  // Both lists are released before the result is tested, so a break out of the loop gives
  // everything back too.
  releaseAll(albums);
  releaseAll(smartAlbums);
  if (result == 0) result = storeChildren(keys);
  if (result != 0) return result;
  location->setKey(viewKey(), BRViewLocation::kAlbumsOverview);
  return 0;
}

// A repeated message for a listed key stops before the store and the refresh. A failed store is
// logged and the refresh is scheduled all the same.
void BRTopAlbumsViewStrategy::exploreMessage(const ZRExploreServiceChange& change) {
  if (change.kind() != kExploreMessageAdd) return;
  if (change.itemType() != kExploreItemTypeAlbum && change.itemType() != kExploreItemTypeSmartAlbum) return;
  QList<ZRExploreKey> keys = children();
  if (keys.contains(change.key())) return;
  keys << change.key();
  const int32_t result = storeChildren(keys);
  logUnlessCancelled(result, __LINE__);
  scheduleRefreshGrid(100);
}

// ---- Drives ------------------------------------------------------------------------------------------

BRTopDrivesViewStrategy::BRTopDrivesViewStrategy(const BRServices& services, BRController* controller)
    : BROverviewStrategy(services, controller, kBRViewStrategyDrivesOverview, 21, BRViewKeys::drivesOverview(),
                         QCoreApplication::translate("QObject", "Drives"),
                         QCoreApplication::translate("QObject", "Drives")) {
  // Each source is released once its path and name are in the list, so open() works on plain
  // values and owns nothing from the model.
  mVolumes = [] {
    QList<QPair<ZRQtPath, QString>> volumes;
    std::vector<KLSourcesModel::VolumeSource*> sources;
    KLSourcesModel::getVolumes(sources);
    for (KLSourcesModel::VolumeSource* source : sources) {
      volumes.append({source->mPath, source->mVolumeName});
      source->Release();
    }
    return volumes;
  };
}

// Takes this object off the service's listeners before it is destroyed; after an earlier
// deactivate() this does nothing.
BRTopDrivesViewStrategy::~BRTopDrivesViewStrategy() { deactivate(); }

int32_t BRTopDrivesViewStrategy::open(BRViewLocation* location) {
  ZRExploreService* service = mServices.explore();
  if (service == nullptr || location == nullptr) return kZRObjectNotObtainedErr;
  QList<ZRExploreKey> keys;
  for (const auto& [path, name] : mVolumes ? mVolumes() : QList<QPair<ZRQtPath, QString>>()) {
    // A volume that is offline at opening is not listed; mounting it adds it later.
    if (!service->isVolumeOnline(path)) continue;
    // One volume that cannot be read costs only its own entry: the overview still opens.
    ZRExploreKey key;
    // Starts anew for each volume, apart from the result of the final store: with three online
    // volumes and one failing, two keys are listed and open() can still return 0.
    int32_t result = service->keyFromPath(path, key);
    ZRExploreBaseItem* item = nullptr;
    bool made = false;
    if (result == 0) result = service->makeFolder(path, item, made, true);
    if (result == 0 && item != nullptr) {
      if (item->name().isEmpty()) item->setName(name);
      if (made) {
        item->setPath(path, true);
        item->setExists(true);
      }
      QString error;
      result = service->update(item, kExploreUpdateItem, nullptr, error);
      if (result == 0) keys << item->key();
    }
    // Reached on success and failure alike, so an item handed out before a failed update is still
    // given back.
    if (item != nullptr) item->Release();
    logUnlessCancelled(result, __LINE__);
  }
  const int32_t result = storeChildren(keys);
  if (result != 0) return result;
  location->setKey(viewKey(), BRViewLocation::kDrivesOverview);
  // Opening again must not register twice, since deactivate() removes the listener once; the flag
  // is set only after the children were stored.
  if (!mListening) {
    service->addListener(this, 500);
    mListening = true;
  }
  return 0;
}

void BRTopDrivesViewStrategy::deactivate() {
  if (!mListening) return;
  if (ZRExploreService* service = mServices.explore()) service->removeListener(this);
  mListening = false;
}

// On the main thread the changes apply at once; otherwise the list is captured by value in a
// queued call, so it outlives the caller's. With mMainThread as the context, Qt drops a call still
// pending when that object is destroyed.
void BRTopDrivesViewStrategy::message(const QList<ZRExploreServiceChange>& changes) {
  if (QThread::currentThread() == mMainThread.thread()) {
    applyChanges(changes);
    return;
  }
  // The container and the grid belong to the main thread.
  QMetaObject::invokeMethod(&mMainThread, [this, changes] { applyChanges(changes); }, Qt::QueuedConnection);
}

// Children are read again for each change, so the changes of one batch build on each other: a
// volume that appears and then goes away in the same batch ends up not listed.
void BRTopDrivesViewStrategy::applyChanges(const QList<ZRExploreServiceChange>& changes) {
  for (const ZRExploreServiceChange& change : changes) {
    if (change.kind() == kExploreMessageVolumeAppeared) {
      QList<ZRExploreKey> keys = children();
      if (!keys.contains(change.key())) keys << change.key();
      logUnlessCancelled(storeChildren(keys), __LINE__);
      scheduleRefreshGrid(500);
    } else if (change.kind() == kExploreMessageVolumeWentAway) {
      QList<ZRExploreKey> keys = children();
      keys.removeAll(change.key());
      logUnlessCancelled(storeChildren(keys), __LINE__);
    }
  }
}

// ---- Cloud services ------------------------------------------------------------------------------------

BRCloudSourceViewStrategy::BRCloudSourceViewStrategy(const BRServices& services, BRController* controller)
    : BROverviewStrategy(services, controller, kBRViewStrategyCloudSourcesOverview, 90,
                         BRViewKeys::cloudSourcesOverview(),
                         QCoreApplication::translate("QObject", "Cloud Services"),
                         QCoreApplication::translate("QObject", "Cloud Services")) {}

int32_t BRCloudSourceViewStrategy::open(BRViewLocation* location) {
  ZRExploreService* service = mServices.explore();
  if (service == nullptr || location == nullptr) return kZRObjectNotObtainedErr;
  const QStringList hidden = mServices.settings().getSourcesToHide();
  std::vector<KLSourcesModel::CloudSource*> services;
  KLSourcesModel::getCloudServices(services);
  QList<ZRExploreKey> keys;
  int32_t result = 0;
  for (KLSourcesModel::CloudSource* cloud : services) {
    // Hidden names must match in case: "photos" in the settings does not hide "Photos".
    if (cloud->mPath.isEmpty() || hidden.contains(cloud->mName, Qt::CaseSensitive)) continue;
    // As for drives, one service that fails costs only its own entry.
    ZRExploreKey key;
    int32_t failed = service->keyFromPath(cloud->mPath, key);
    ZRExploreFolder* folder = nullptr;
    // The folder is read only to prove that it can be; the copy goes back at once and just the key
    // is kept.
    if (failed == 0) failed = service->readFolderCopy(key, folder);
    if (folder != nullptr) folder->Release();
    if (failed == 0)
      keys << key;
    else
      logUnlessCancelled(failed, __LINE__);
  }
  // Released after the loop because services skipped through continue hold a reference as well.
  for (KLSourcesModel::CloudSource* cloud : services) cloud->Release();
  if (result == 0) result = storeChildren(keys);
  if (result != 0) return result;
  location->setKey(viewKey(), BRViewLocation::kCloudSourcesOverview);
  return 0;
}
