#include "BRFolderViewStrategy.h"

#include "BRController.h"
#include "BRViewLocation.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreFolder.h>
#include <ZRQtExplore/ZRExploreSearchNode.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtExplore/ZRExploreService.h>

#include <QSet>

namespace {

void logUnlessCancelled(int32_t code, int32_t line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BRViewStrategy", line);
}

}  // namespace

BRFolderViewStrategy::BRFolderViewStrategy(const BRServices& services, BRController* controller)
    : BRViewStrategy(services, controller) {}

BRFolderViewStrategy::~BRFolderViewStrategy() { releaseFolder(); }

void BRFolderViewStrategy::releaseFolder() {
  if (mFolder != nullptr) mFolder->Release();
  mFolder = nullptr;
}

int32_t BRFolderViewStrategy::open(BRViewLocation* location) {
  if (location == nullptr || !location->key().isValid()) {
    ZRLogEvent(kZRBadArgumentErr, "BRViewStrategy", __LINE__);
    return kZRBadArgumentErr;
  }
  ZRExploreService* service = mServices.explore();
  if (service == nullptr) {
    ZRLogEvent(kZRObjectNotObtainedErr, "BRViewStrategy", __LINE__);
    return kZRObjectNotObtainedErr;
  }
  const ZRExploreKey key = location->key();
  ZRExploreFolder* folder = nullptr;
  int32_t result = service->readFolderCopy(key, folder);
  if (result != 0) {
    logUnlessCancelled(result, __LINE__);
    return result;
  }
  if (folder == nullptr) {
    ZRLogEvent(kZRObjectNotObtainedErr, "BRViewStrategy", __LINE__);
    return kZRObjectNotObtainedErr;
  }
  // A second open without a deactivate in between replaces the folder held.
  releaseFolder();
  mFolder = folder;
  location->setFolder(key);
  location->setFolderPath(mFolder->path());
  result = unwatchPaths();
  if (result != 0) {
    logUnlessCancelled(result, __LINE__);
    return result;
  }
  result = watchFolders(key, showSubFolders());
  logUnlessCancelled(result, __LINE__);
  return result;
}

void BRFolderViewStrategy::deactivate() {
  if (mFolder == nullptr) return;
  unwatchPaths();
  releaseFolder();
}

void BRFolderViewStrategy::makeDefaultParams(ZRExploreSearchParams& params) const {
  ZRExploreSearchParams fresh;
  const BRViewLocation* where = location();
  fresh.setParents(where != nullptr ? QList<ZRExploreKey>{where->key()} : QList<ZRExploreKey>{});
  if (showSubFolders()) {
    fresh.setRecursive(true);
    fresh.setType(kExploreItemTypePhoto);
  }
  params = fresh;
}

void BRFolderViewStrategy::search(const ZRExploreSearchParams& params, BRFilterUserPerspective perspective) {
  const BRViewLocation* where = location();
  updateShowSubfoldersUIControls(where != nullptr ? where->key() : ZRExploreKey());
  ZRExploreSearchParams defaults;
  makeDefaultParams(defaults);
  // Only a pane that filters the location narrows the folder's listing.
  const ZRExploreSearchParams filter = perspective == kBRFilterCurrentLocation ? params : ZRExploreSearchParams();
  performSearchWithDelay(defaults, filter, 0);
}

void BRFolderViewStrategy::searchAdvanced(ZRExploreSearchNode* node, BRFilterUserPerspective perspective) {
  if (!mSearchLock.tryLock(0)) return;
  const BRViewLocation* where = location();
  updateShowSubfoldersUIControls(where != nullptr ? where->key() : ZRExploreKey());
  ZRExploreSearchParams defaults;
  makeDefaultParams(defaults);
  ZRExploreSearchNode* searchNode = new ZRExploreSearchNode(defaults);
  ZRExploreSearchNode* filterNode = nullptr;
  if (perspective == kBRFilterCurrentLocation && node != nullptr) {
    filterNode = node;
    filterNode->AddRef();
  } else {
    filterNode = new ZRExploreSearchNode();
  }
  performSearchAdvancedWithDelay(searchNode, filterNode, 0);
  searchNode->Release();
  filterNode->Release();
  mSearchLock.unlock();
}

bool BRFolderViewStrategy::isPathVisible(const ZRQtPath& path) {
  ZRExploreService* service = mServices.explore();
  if (service == nullptr) return false;
  QSet<QString> folders;
  for (const ZRExploreKey& key : getKeysInCachedResults()) {
    ZRExploreBaseItem* item = nullptr;
    const int32_t result = service->readCopy(key, kExploreReadItemOnly, item);
    if (result != 0) {
      logUnlessCancelled(result, __LINE__);
      return false;
    }
    if (item == nullptr) continue;
    folders.insert(item->path().pathOnly().text());
    item->Release();
  }
  return folders.contains(path.text());
}

bool BRFolderViewStrategy::isBelowFolderShown(const ZRExploreKey& key) const {
  // Folders are known by their paths: the folder lies below the one shown when its path does.
  QString shown = mFolder->key().show();
  if (!shown.startsWith(QLatin1Char('/'))) return false;
  if (!shown.endsWith(QLatin1Char('/'))) shown += QLatin1Char('/');
  return key.show().startsWith(shown);
}

void BRFolderViewStrategy::exploreMessage(const ZRExploreServiceChange& change) {
  if (mFolder == nullptr || change.kind() != kExploreMessageUpdate || change.itemType() != kExploreItemTypeFolder) return;
  // The grid lists the folder's own items and, with the subfolders shown, every photo below
  // it: only those folders' contents change what it lists. Which folders they are is told by
  // where the changed one lies, not by reading every item listed, which would cost as much
  // as the grid holds for each photo the cataloguer adds (and missed a subfolder the grid
  // showed nothing of yet).
  if (change.key() != mFolder->key() && !(showSubFolders() && isBelowFolderShown(change.key()))) return;
  // Only items coming into the folder or leaving it change what the grid lists.
  const ZRExploreHints detail = change.flags();
  if (detail == kExploreHintAddToFolder || detail == kExploreHintRemoveFromFolder) scheduleRefreshGrid(500);
}
