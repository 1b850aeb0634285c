/*
 * Decides which strategy serves a filter-pane input or a key, collects the folders behind a view
 * for watching, and passes the strategies' grid, breadcrumb and preview calls on to the
 * controller. Items read from the catalogue here are released by the method that read them, on its
 * error paths too. The forwarding calls accept a missing controller, grid or preview: commands
 * then do nothing and queries answer false, null or empty. The two immediate searches return an
 * error instead, so their callers can tell that no search ran.
 */
#include "BRViewStrategy.h"

#include "BRController.h"
#include "BRGridController.h"
#include "BRModelAdaptor.h"
#include "BRPreview.h"
#include "BRViewLocation.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreFolder.h>
#include <ZRQtExplore/ZRExploreItemLocker.h>
#include <ZRQtExplore/ZRExploreSearchNode.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtSysInfo.h>

#include <QQueue>
#include <QSet>

#include <algorithm>

namespace {

// A cancel by the user is no failure and leaves no entry. `line` is the caller's own line, so the
// entry points at the call that failed.
void logUnlessCancelled(int32_t code, int32_t line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BRViewStrategy", line);
}

// The strategy that serves each location type (1 folder ... 7 cloud-services overview).
BRViewStrategyType strategyForLocationType(int32_t locationType) {
  switch (locationType) {
    case 1: return kBRViewStrategyFolder;
    case 2: return kBRViewStrategyAlbum;
    case 3: return kBRViewStrategySmartAlbum;
    case 4: return kBRViewStrategyFavoritesOverview;
    case 5: return kBRViewStrategyAlbumsOverview;
    case 6: return kBRViewStrategyDrivesOverview;
    case 7: return kBRViewStrategyCloudSourcesOverview;
    // Also reached with 0, which changeViewTypesFor passes when there is no controller or no
    // location.
    default: return kBRViewStrategyNone;
  }
}

}  // namespace

// ---- Switching strategies for filter-pane input ------------------------------------------------

namespace {

// Returns true when `type` names a strategy to use. A search of the catalogued folders with
// criteria wins whatever location is shown; otherwise the location decides, so emptying the
// criteria leads back to the location's own strategy. With location type 2 and empty criteria, for
// example, `type` becomes the album strategy.
bool changeViewTypesFor(BRController* controller, bool criteriaEmpty, BRFilterUserPerspective perspective,
                        BRViewStrategyType& type) {
  type = kBRViewStrategyNone;
  if (perspective == kBRFilterSearchCatalogedFolders && !criteriaEmpty) {
    type = kBRViewStrategySearch;
    return true;
  }
  const int32_t locationType =
      controller != nullptr && controller->location() != nullptr ? controller->location()->type() : 0;
  type = strategyForLocationType(locationType);
  return type != kBRViewStrategyNone;
}

}  // namespace

bool BRViewStrategy::changeViewTypes(const ZRExploreSearchParams& params, BRFilterUserPerspective perspective,
                                     BRViewStrategyType& type) {
  return changeViewTypesFor(mController, params.isUserCriteriaEmpty(), perspective, type);
}

bool BRViewStrategy::changeViewTypes(ZRExploreSearchNode* node, BRFilterUserPerspective perspective,
                                     BRViewStrategyType& type) {
  // A null node counts as empty criteria, and it must be tested first because the second test
  // dereferences it.
  return changeViewTypesFor(mController, node == nullptr || node->isUserCriteriaEmpty(), perspective, type);
}

// Reads the item from the catalogue to compare its type, so every call with a valid key costs a
// read. An invalid key, a failed read and a missing item all count as no match.
bool BRViewStrategy::isTypeOf(const ZRExploreKey& key, ExploreItemType itemType) {
  ZRExploreService* service = mServices.explore();
  if (service == nullptr || !key.isValid()) return false;
  ZRExploreBaseItem* item = nullptr;
  const int32_t result = service->readCopy(key, kExploreReadItemOnly, item);
  if (result != 0) {
    logUnlessCancelled(result, __LINE__);
    return false;
  }
  if (item == nullptr) return false;
  const bool matches = item->type() == itemType;
  // The type is compared before this, since the item must not be touched once released.
  item->Release();
  return matches;
}

// Gathers all paths first and watches them only afterwards, so a failed read returns its error
// before any path of this call is watched. The walk goes level by level: for A holding B and C,
// with D inside B, the paths come out as A, B, C, D.
int32_t BRViewStrategy::watchFolders(const ZRExploreKey& key, bool recursive) {
  ZRExploreService* service = mServices.explore();
  if (service == nullptr) return kZRObjectNotObtainedErr;
  QQueue<ZRExploreKey> queue;
  queue.enqueue(key);
  QList<ZRQtPath> paths;  // in the order found, each once
  while (!queue.isEmpty()) {
    ZRExploreFolder* folder = nullptr;
    int32_t result = service->readFolderCopy(queue.dequeue(), folder);
    if (result != 0) {
      logUnlessCancelled(result, __LINE__);
      return result;
    }
    if (folder == nullptr) continue;
    // A subfolder's path was already added while its parent's children were listed, so the check
    // keeps it single; for the starting folder this is the first time.
    if (!paths.contains(folder->path())) paths.append(folder->path());
    if (!recursive) {
      folder->Release();
      continue;
    }
    QList<ZRExploreKey> children;
    {
      // The lock is held just for reading the list of children. The inner scope ends it before the
      // folder is released, as the locker must not outlive its folder.
      ZRExploreItemLocker locker(folder);
      result = folder->getChildren(children);
    }
    folder->Release();
    // Tested after the release, so that the error return does not leak the folder.
    if (result != 0) {
      logUnlessCancelled(result, __LINE__);
      return result;
    }
    for (const ZRExploreKey& child : children) {
      ZRExploreBaseItem* item = nullptr;
      result = service->readCopy(child, kExploreReadItemOnly, item);
      if (result != 0) {
        logUnlessCancelled(result, __LINE__);
        return result;
      }
      if (item == nullptr) continue;
      if (item->type() == kExploreItemTypeFolder) {
        // Added at once, so the subfolder is watched even if reading it as a folder later yields
        // none.
        if (!paths.contains(item->path())) paths.append(item->path());
        queue.enqueue(child);
      }
      item->Release();
    }
  }
  for (const ZRQtPath& path : paths) {
    // The root volume of the Mac platform is never watched as a whole.
    if (ZRQtSysInfo::isMacPlatform() && path.isVolume() && path.text() == QLatin1String("/")) continue;
    // A path that cannot be watched is logged and passed over: the remaining ones are still
    // watched and the method returns 0.
    logUnlessCancelled(watchPath(path), __LINE__);
  }
  return 0;
}

// ---- Forwarding --------------------------------------------------------------------------------------

BRViewLocation* BRViewStrategy::location() const { return mController != nullptr ? mController->location() : nullptr; }

BRModelAdaptor* BRViewStrategy::browseModel() const {
  return mController != nullptr ? mController->modelAdaptor() : nullptr;
}

int32_t BRViewStrategy::watchPath(const ZRQtPath& path) {
  // Without a controller the answer is 0, so watchFolders logs nothing for it.
  return mController != nullptr ? mController->watchPath(path) : 0;
}

int32_t BRViewStrategy::unwatchPaths() {
  if (mController != nullptr) mController->unwatchPaths();
  return 0;
}

namespace {
// The grid may be missing while the controller exists, so each forwarding method looks it up anew
// and tests the result.
BRGridController* gridOf(BRController* controller) {
  return controller != nullptr ? controller->gridController() : nullptr;
}
}  // namespace

bool BRViewStrategy::resultContains(const ZRExploreKey& key) const {
  BRGridController* grid = gridOf(mController);
  return grid != nullptr && grid->resultContains(key);
}

void BRViewStrategy::scheduleRefreshGrid(int32_t milliseconds) {
  if (BRGridController* grid = gridOf(mController)) grid->scheduleRefreshGrid(milliseconds);
}

void BRViewStrategy::reinitGrid() {
  if (BRGridController* grid = gridOf(mController)) grid->reinitGrid();
}

int32_t BRViewStrategy::performSearch(const ZRExploreSearchParams& search, const ZRExploreSearchParams& filter) {
  BRGridController* grid = gridOf(mController);
  return grid != nullptr ? grid->performSearch(search, filter) : kZRObjectNotObtainedErr;
}

int32_t BRViewStrategy::performSearchAdvanced(ZRExploreSearchNode* searchNode, ZRExploreSearchNode* filterNode) {
  BRGridController* grid = gridOf(mController);
  return grid != nullptr ? grid->performSearchAdvanced(searchNode, filterNode) : kZRObjectNotObtainedErr;
}

void BRViewStrategy::resetFilter() {
  if (BRGridController* grid = gridOf(mController)) grid->resetFilter();
}

void BRViewStrategy::performSearchWithDelay(const ZRExploreSearchParams& search, const ZRExploreSearchParams& filter,
                                            int32_t milliseconds) {
  // Unlike performSearch this has no result to return, so a missing grid goes unreported.
  if (BRGridController* grid = gridOf(mController)) grid->performSearchWithDelay(search, filter, milliseconds);
}

void BRViewStrategy::performSearchAdvancedWithDelay(ZRExploreSearchNode* searchNode, ZRExploreSearchNode* filterNode,
                                                    int32_t milliseconds) {
  if (BRGridController* grid = gridOf(mController))
    grid->performSearchAdvancedWithDelay(searchNode, filterNode, milliseconds);
}

void BRViewStrategy::performFilter(const ZRExploreSearchParams& params) {
  if (BRGridController* grid = gridOf(mController)) grid->performFilter(params);
}

void BRViewStrategy::performFilterAdvanced(ZRExploreSearchNode* node) {
  if (BRGridController* grid = gridOf(mController)) grid->performFilterAdvanced(node);
}

QList<ZRExploreKey> BRViewStrategy::getKeysInCachedResults() const {
  BRGridController* grid = gridOf(mController);
  return grid != nullptr ? grid->getKeysInCachedResults() : QList<ZRExploreKey>();
}

bool BRViewStrategy::showSubFolders() const { return mController != nullptr && mController->showSubFolders(); }

void BRViewStrategy::updateShowSubfoldersUIControls(const ZRExploreKey& key) {
  if (mController != nullptr && mController->browsePreview() != nullptr)
    mController->browsePreview()->updateShowSubfoldersUIControls(key);
}

void BRViewStrategy::hideShowShowfoldersUIControlsNoEmit() {
  if (mController != nullptr && mController->browsePreview() != nullptr)
    mController->browsePreview()->hideShowShowfoldersUIControlsNoEmit();
}

void BRViewStrategy::rebuildBreadcrumbs() {
  if (mController != nullptr) mController->rebuildBreadcrumbs();
}

// ---- The overviews' containers ---------------------------------------------------------------

namespace BRViewKeys {
// Virtual containers carry the "virtual:" prefix of the catalogue's own virtual items;
// these four are the browser's and never stored.
ZRExploreKey favoritesOverview() { return ZRExploreKey(QStringLiteral("virtual:browse.favorites")); }
ZRExploreKey albumsOverview() { return ZRExploreKey(QStringLiteral("virtual:browse.albums")); }
ZRExploreKey drivesOverview() { return ZRExploreKey(QStringLiteral("virtual:browse.drives")); }
ZRExploreKey cloudSourcesOverview() { return ZRExploreKey(QStringLiteral("virtual:browse.cloud")); }
}  // namespace BRViewKeys

// Returns the type of the first strategy, by ascending searchOrder, that claims the key; a lower
// order therefore wins over a later match. `askedOrders` may be null; otherwise it receives the
// order of each strategy asked, the matching one included. With orders 10, 20 and 30 and a match
// at the second, 10 and 20 are appended. The map must hold no null strategies.
BRViewStrategyType BRViewStrategyTypeForKey(const QMap<BRViewStrategyType, IBRViewStrategy*>& strategies,
                                            const ZRExploreKey& key, QList<int32_t>* askedOrders) {
  QList<IBRViewStrategy*> ordered = strategies.values();
  // The map yields its values sorted by strategy type, and the stable sort keeps that sequence
  // among equal search orders, so ties always resolve the same way.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](IBRViewStrategy* a, IBRViewStrategy* b) { return a->searchOrder() < b->searchOrder(); });
  for (IBRViewStrategy* strategy : ordered) {
    if (askedOrders != nullptr) askedOrders->append(strategy->searchOrder());
    if (strategy->isTypeOf(key)) return strategy->type();
  }
  return kBRViewStrategyNone;
}
