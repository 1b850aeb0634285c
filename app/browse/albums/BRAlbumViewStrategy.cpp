/*
 * Feeds the browse view for ordinary and smart albums. Opening a location acquires access to the
 * folders that hold the album's photos and watches them for changes; deactivating undoes both. An
 * ordinary album finds those folders through its member list, a smart album through the cached
 * search results. In both classes mSearched decides whether the next call of search or
 * searchAdvanced must first run the album's base search or may only filter what is there;
 * activateSearch clears it. Catalogue messages never change the grid directly, they only schedule
 * a refresh.
 */
#include "BRAlbumViewStrategy.h"

#include "BRController.h"
#include "BRViewLocation.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRBookmarkManager.h>
#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreFolder.h>
#include <ZRQtExplore/ZRExploreItemLocker.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreSearchNode.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtExplore/ZRExploreService.h>

namespace {

// Accepts 0 as well, so callers can pass any result on without testing it first.
void logUnlessCancelled(int32_t code, int32_t line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BRViewStrategy", line);
}

// Acquires (or releases) access to each folder of the keys; failures are not reported.
void sandboxAccess(const BRServices& services, const QSet<ZRExploreKey>& parents, bool acquire) {
  ZRBookmarkManager* bookmarks = &services.bookmarks();
  ZRExploreService* service = services.explore();
  if (service == nullptr) return;
  for (const ZRExploreKey& key : parents) {
    ZRQtPath path;
    ExploreItemType type = kExploreItemTypeUnknown;
    // A key that cannot be resolved, or that names something other than a folder, is passed over,
    // and the remaining folders still get their turn.
    if (service->pathFromKey(key, path, type) != 0 || path.isEmpty() || type != kExploreItemTypeFolder) continue;
    if (acquire) {
      // The bookmark is added before the path is checked out; the release below only checks the
      // path in and leaves the bookmark in place.
      bookmarks->addBookmark(path, false);
      bookmarks->checkOutPath(path);
    } else {
      bookmarks->checkInPath(path);
    }
  }
}

}  // namespace

// ---- Album -------------------------------------------------------------------------------------------

int32_t BRAlbumViewStrategy::open(BRViewLocation* location) {
  if (location == nullptr) return kZRBadArgumentErr;
  const ZRExploreKey key = location->key();
  location->setAlbum(key);
  // Access is acquired before the watching starts. Its failures are not reported, so the value
  // returned tells only how the watching went.
  acquireSandboxAccessToAlbum(key);
  return watchAllAlbumFolders(key);
}

void BRAlbumViewStrategy::deactivate() {
  // The album is found through the current location, so this has to run while the location still
  // names the album being left.
  if (BRViewLocation* current = location()) releaseSandboxAccessToAlbum(current->key());
  unwatchPaths();
}

// Makes the next search load the album again; without this, a filter for the current location
// would be applied to the results of the view shown before.
void BRAlbumViewStrategy::activateSearch(BRViewStrategyType) { mSearched = false; }

// Collects into a set, so an album of 300 photos from two folders yields two keys and each folder
// is handled once. Nothing is returned on failure: the error is logged and the set keeps the
// folders found up to then. An invalid key or a stopped catalogue gives an empty set.
void BRAlbumViewStrategy::getParentKeys(const ZRExploreKey& albumKey, QSet<ZRExploreKey>& parents) {
  parents.clear();
  ZRExploreService* service = mServices.explore();
  if (!albumKey.isValid() || service == nullptr) return;
  ZRExploreAlbum* album = nullptr;
  int32_t result = service->readAlbumCopy(albumKey, album);
  if (result != 0 || album == nullptr) {
    logUnlessCancelled(result, __LINE__);
    if (album != nullptr) album->Release();
    return;
  }
  QList<ZRExploreKey> members;
  {
    // Locked only while the member keys are copied; the photos are then read from the copy, with
    // the album already released.
    ZRExploreItemLocker lock(album);
    result = album->getChildren(members);
  }
  album->Release();
  if (result != 0) {
    logUnlessCancelled(result, __LINE__);
    return;
  }
  for (const ZRExploreKey& member : members) {
    ZRExplorePhoto* photo = nullptr;
    result = service->readPhotoCopy(member, photo);
    if (result != 0) {
      logUnlessCancelled(result, __LINE__);
      if (photo != nullptr) photo->Release();
      return;
    }
    // A member the catalogue no longer has is no error; the others still count.
    if (photo == nullptr) continue;
    if (photo->parent().isValid()) parents.insert(photo->parent());
    photo->Release();
  }
}

void BRAlbumViewStrategy::acquireSandboxAccessToAlbum(const ZRExploreKey& albumKey) {
  if (!albumKey.isValid()) return;
  QSet<ZRExploreKey> parents;
  getParentKeys(albumKey, parents);
  sandboxAccess(mServices, parents, true);
}

void BRAlbumViewStrategy::releaseSandboxAccessToAlbum(const ZRExploreKey& albumKey) {
  if (!albumKey.isValid()) return;
  QSet<ZRExploreKey> parents;
  getParentKeys(albumKey, parents);
  sandboxAccess(mServices, parents, false);
}

int32_t BRAlbumViewStrategy::watchAllAlbumFolders(const ZRExploreKey& albumKey) {
  ZRExploreService* service = mServices.explore();
  if (service == nullptr) return kZRObjectNotObtainedErr;
  // The album is read here only to learn whether it can be read, since getParentKeys has no result
  // to pass on and an unreadable album would look like one without folders.
  ZRExploreAlbum* album = nullptr;
  int32_t result = service->readAlbumCopy(albumKey, album);
  if (result != 0) {
    logUnlessCancelled(result, __LINE__);
    if (album != nullptr) album->Release();
    return result;
  }
  if (album == nullptr) return kZRNoResultErr;
  album->Release();
  QSet<ZRExploreKey> parents;
  getParentKeys(albumKey, parents);
  for (const ZRExploreKey& parent : parents) {
    ZRExploreFolder* folder = nullptr;
    result = service->readFolderCopy(parent, folder);
    if (result != 0) {
      logUnlessCancelled(result, __LINE__);
      if (folder != nullptr) folder->Release();
      return result;
    }
    if (folder == nullptr) continue;
    const ZRQtPath path = folder->path();
    folder->Release();
    // Folders on volumes that are not mounted are left alone: watching them would fail.
    // The catalogue answers for the volume that holds the path, by its own mount table.
    if (!service->isVolumeOnline(path)) continue;
    // The first folder that cannot be watched ends the loop with its error; those watched before
    // it stay watched until unwatchPaths.
    result = watchPath(path);
    if (result != 0) {
      logUnlessCancelled(result, __LINE__);
      return result;
    }
  }
  return 0;
}

// The first call after activateSearch runs the full search even if only the current location is to
// be filtered, because there are no album results to filter yet; the second such call just
// filters. Searching the catalogued folders runs a new search at each call. Switching the pane off
// clears mSearched, so the next call with the pane on searches again.
void BRAlbumViewStrategy::search(const ZRExploreSearchParams& params, BRFilterUserPerspective perspective) {
  if (perspective == kBRFilterPaneOff) {
    performFilter(params);
    mSearched = false;
  } else if (perspective == kBRFilterSearchCatalogedFolders || !mSearched) {
    // Carries nothing but the album; the user's own criteria travel separately as the second
    // argument.
    ZRExploreSearchParams albumParams;
    albumParams.setAlbum(params.album());
    performSearch(albumParams, params);
    mSearched = true;
  } else if (perspective == kBRFilterCurrentLocation) {
    performFilter(params);
  }
  rebuildBreadcrumbs();
}

// Makes the same choices as search, with criteria given as a node tree. `node` may be null, in
// which case the base node has no album set.
void BRAlbumViewStrategy::searchAdvanced(ZRExploreSearchNode* node, BRFilterUserPerspective perspective) {
  if (perspective == kBRFilterPaneOff) {
    resetFilter();
    mSearched = false;
  } else if (perspective == kBRFilterSearchCatalogedFolders || !mSearched) {
    auto* albumNode = new ZRExploreSearchNode();
    if (node != nullptr) albumNode->params().setAlbum(node->params().album());
    performSearchAdvanced(albumNode, node);
    // Gives up the reference from `new`; the caller's node is not released here.
    albumNode->Release();
    mSearched = true;
  } else if (perspective == kBRFilterCurrentLocation) {
    performFilterAdvanced(node);
  }
  rebuildBreadcrumbs();
}

void BRAlbumViewStrategy::exploreMessage(const ZRExploreServiceChange& change) {
  if (change.kind() == kExploreMessageVolumeWentAway) refreshIfPicturesWentOffline(change.key());
}

int32_t BRAlbumViewStrategy::refreshIfPicturesWentOffline(const ZRExploreKey& changedKey) {
  ZRExploreService* service = mServices.explore();
  if (service == nullptr) return kZRObjectNotObtainedErr;
  // The volume's root need not be catalogued: its key names its path all the same.
  ZRQtPath volume;
  ExploreItemType type = kExploreItemTypeUnknown;
  int32_t result = service->pathFromKey(changedKey, volume, type);
  if (result != 0) {
    logUnlessCancelled(result, __LINE__);
    return result;
  }
  // A key without a path names no volume, so there is nothing to compare the folders with.
  if (volume.isEmpty()) return 0;
  QSet<ZRExploreKey> parents;
  BRViewLocation* current = location();
  // Without a location the invalid key yields no folders, and no refresh follows.
  getParentKeys(current != nullptr ? current->key() : ZRExploreKey(), parents);
  for (const ZRExploreKey& parent : parents) {
    ZRExploreFolder* folder = nullptr;
    result = service->readFolderCopy(parent, folder);
    if (result != 0) {
      logUnlessCancelled(result, __LINE__);
      if (folder != nullptr) folder->Release();
      return result;
    }
    if (folder == nullptr) continue;
    // On the volume that went: the folder lies at or below its root (whole components).
    const bool onVolume = folder->path().startsWith(volume);
    folder->Release();
    if (onVolume) {
      // One refresh covers the whole grid, so the first folder found on the volume settles it.
      scheduleRefreshGrid(500);
      break;
    }
  }
  return 0;
}

// ---- Smart album ---------------------------------------------------------------------------------------

BRSmartAlbumViewStrategy::~BRSmartAlbumViewStrategy() { releaseParams(); }

// Called from open, deactivate and the destructor, in any order; setting the pointer to null keeps
// a second call from releasing the criteria twice.
void BRSmartAlbumViewStrategy::releaseParams() {
  if (mParams != nullptr) mParams->Release();
  mParams = nullptr;
}

int32_t BRSmartAlbumViewStrategy::open(BRViewLocation* location) {
  // Reopening replaces the criteria, so the old reference goes first. They stay null when the
  // location has no smart album name or the catalogue is stopped.
  releaseParams();
  ZRExploreService* service = mServices.explore();
  if (location != nullptr && service != nullptr && !location->smartAlbumName().isEmpty())
    mParams = service->getSmartAlbumByNameCopy(location->smartAlbumName());
  acquireSandboxAccessToAlbum();
  return watchAllSmartAlbumFolders();
}

void BRSmartAlbumViewStrategy::deactivate() {
  unwatchPaths();
  releaseSandboxAccessToAlbum();
  // From here on exploreMessage ignores all messages, since it needs the criteria to recognise its
  // album.
  releaseParams();
}

void BRSmartAlbumViewStrategy::activateSearch(BRViewStrategyType) { mSearched = false; }

// A smart album has no member list, so the folders come from the cached results and are only as
// current as those. A read failure is logged and ends the walk with the folders found so far.
void BRSmartAlbumViewStrategy::getParentKeys(QSet<ZRExploreKey>& parents) {
  parents.clear();
  ZRExploreService* service = mServices.explore();
  if (service == nullptr) return;
  for (const ZRExploreKey& key : getKeysInCachedResults()) {
    ZRExploreBaseItem* item = nullptr;
    const int32_t result = service->readCopy(key, kExploreReadItemOnly, item);
    if (result != 0) {
      logUnlessCancelled(result, __LINE__);
      if (item != nullptr) item->Release();
      return;
    }
    if (item == nullptr) continue;
    // Results can hold items other than photos; only a photo's parent counts as a folder of the
    // album.
    if (item->type() == kExploreItemTypePhoto && item->parent().isValid()) parents.insert(item->parent());
    item->Release();
  }
}

void BRSmartAlbumViewStrategy::acquireSandboxAccessToAlbum() {
  QSet<ZRExploreKey> parents;
  getParentKeys(parents);
  sandboxAccess(mServices, parents, true);
}

void BRSmartAlbumViewStrategy::releaseSandboxAccessToAlbum() {
  QSet<ZRExploreKey> parents;
  getParentKeys(parents);
  sandboxAccess(mServices, parents, false);
}

int32_t BRSmartAlbumViewStrategy::watchAllSmartAlbumFolders() {
  // Tested before the catalogue is asked for, so an album without results succeeds even while the
  // catalogue is stopped.
  if (getKeysInCachedResults().isEmpty()) return 0;
  ZRExploreService* service = mServices.explore();
  if (service == nullptr) return kZRObjectNotObtainedErr;
  QSet<ZRExploreKey> parents;
  getParentKeys(parents);
  for (const ZRExploreKey& parent : parents) {
    ZRExploreFolder* folder = nullptr;
    int32_t result = service->readFolderCopy(parent, folder);
    if (result != 0) {
      logUnlessCancelled(result, __LINE__);
      if (folder != nullptr) folder->Release();
      return result;
    }
    if (folder == nullptr) continue;
    const ZRQtPath path = folder->path();
    folder->Release();
    result = watchPath(path);
    if (result != 0) {
      logUnlessCancelled(result, __LINE__);
      return result;
    }
  }
  return 0;
}

void BRSmartAlbumViewStrategy::runOwnSearch() {
  // The smart album's own criteria, searched over the catalogued folders.
  if (mParams != nullptr) performSearch(*mParams, ZRExploreSearchParams());
  // Set even when there are no criteria, so a smart album that was not found is not tried again at
  // each call.
  mSearched = true;
}

// The album's own search has to come first, since a filter for the current location works on its
// results. Once it has run, later calls of that kind only filter. Searching the catalogued folders
// puts the given criteria in the place where runOwnSearch passes the album's own.
void BRSmartAlbumViewStrategy::search(const ZRExploreSearchParams& params, BRFilterUserPerspective perspective) {
  if (!mSearched) runOwnSearch();
  if (perspective == kBRFilterCurrentLocation)
    performFilter(params);
  else if (perspective == kBRFilterSearchCatalogedFolders)
    performSearch(params, ZRExploreSearchParams());
  mSearched = true;
  rebuildBreadcrumbs();
}

void BRSmartAlbumViewStrategy::searchAdvanced(ZRExploreSearchNode* node, BRFilterUserPerspective perspective) {
  if (!mSearched) runOwnSearch();
  // Changes the caller's node, and does so before the node is handed to the search or the filter.
  if (node != nullptr) node->setFavorite(true);
  if (perspective == kBRFilterSearchCatalogedFolders) {
    // Stands for "no further criteria" in the second argument, as the default-made parameters do
    // in search.
    auto* empty = new ZRExploreSearchNode();
    performSearchAdvanced(node, empty);
    empty->Release();
  } else if (perspective == kBRFilterCurrentLocation) {
    performFilterAdvanced(node);
  }
  mSearched = true;
  rebuildBreadcrumbs();
}

void BRSmartAlbumViewStrategy::exploreMessage(const ZRExploreServiceChange& change) {
  if (mParams == nullptr) return;
  if (change.kind() == kExploreMessageUpdate && change.itemType() == kExploreItemTypeSmartAlbum &&
      change.name() == mParams->name()) {
    // Compares the message with what the grid shows, so only a real difference costs a refresh: a
    // photo added but not yet shown, or removed but still shown. An added photo that is already in
    // the results changes nothing.
    const bool shown = resultContains(change.hintKey());
    if ((change.flags() & kExploreHintAddToAlbum) != 0 && !shown)
      scheduleRefreshGrid(100);
    else if ((change.flags() & kExploreHintRemoveFromAlbum) != 0 && shown)
      scheduleRefreshGrid(100);
  } else if (change.kind() == kExploreMessageRemove && change.itemType() == kExploreItemTypePhoto &&
             resultContains(change.key())) {
    // A deleted photo matters only if it is among the results, and its refresh waits ten times as
    // long as one for a change of membership.
    scheduleRefreshGrid(1000);
  }
}
