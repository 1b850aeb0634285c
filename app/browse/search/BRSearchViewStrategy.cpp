/*
 * Runs the user's criteria as a search and keeps the shown result in step with the catalogue
 * afterwards. Catalogue messages arrive in exploreMessage, which either schedules a refresh of the
 * grid or puts the photo's key into mAddSet. The timer started by the constructor drains that set
 * through processAddSet, which tests each photo against the model's current search node before
 * handing it to the controller. The set is shared between these two methods and is touched only
 * under mAddLock.
 */
#include "BRSearchViewStrategy.h"

#include "BRController.h"
#include "BRExploreFilter.h"
#include "BRModelAdaptor.h"

#include <HBX/HBXHost.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreFolder.h>
#include <ZRQtExplore/ZRExploreItemLocker.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreSearchNode.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtExplore/ZRExploreService.h>

#include <QReadLocker>
#include <QWriteLocker>

namespace {

// Success and a cancel by the user stay silent. The caller passes its own __LINE__, so the log
// entry points at the call that failed.
void logUnlessCancelled(int32_t code, int32_t line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BRViewStrategy", line);
}

// The usage name under which the host times catalogue-wide searches.
const CFStringRef kZRAnalyticsBrowseSearchCatalogedFolderTime = CFSTR("BrowseSearchCatalogedFolderTime");

HBXHost* hostOf(BRController* controller) { return controller != nullptr ? controller->host() : nullptr; }

}  // namespace

BRSearchViewStrategy::BRSearchViewStrategy(const BRServices& services, BRController* controller)
    : BRViewStrategy(services, controller) {
  // The timer runs before any search is open; a tick that finds no waiting keys returns at once.
  mAddTimer.setInterval(1000);
  connect(&mAddTimer, &QTimer::timeout, this, &BRSearchViewStrategy::processAddSet);
  mAddTimer.start();
}

int32_t BRSearchViewStrategy::open(BRViewLocation* location) {
  (void)location;
  hideShowShowfoldersUIControlsNoEmit();
  return 0;
}

void BRSearchViewStrategy::search(const ZRExploreSearchParams& params, BRFilterUserPerspective perspective) {
  (void)perspective;
  // Empty criteria leave before the folder controls or the shown result are touched.
  if (params.isUserCriteriaEmpty()) return;
  hideShowShowfoldersUIControlsNoEmit();
  HBXHost* host = hostOf(mController);
  if (host != nullptr) host->trackFeatureStart(kZRAnalyticsBrowseSearchCatalogedFolderTime);
  performSearch(params, ZRExploreSearchParams());
  if (host != nullptr) host->trackFeatureStop(kZRAnalyticsBrowseSearchCatalogedFolderTime);
}

void BRSearchViewStrategy::searchAdvanced(ZRExploreSearchNode* node, BRFilterUserPerspective perspective) {
  (void)perspective;
  // A zero wait means a second call made while a search still runs is dropped, not queued. Every
  // path past this line must reach the unlock at the end, also for a null or empty node.
  if (!mSearchLock.tryLock(0)) return;
  if (node != nullptr && !node->isUserCriteriaEmpty()) {
    hideShowShowfoldersUIControlsNoEmit();
    HBXHost* host = hostOf(mController);
    if (host != nullptr) host->trackFeatureStart(kZRAnalyticsBrowseSearchCatalogedFolderTime);
    ZRExploreSearchNode* empty = new ZRExploreSearchNode();
    performSearchAdvanced(node, empty);
    // Lets go of the reference that came with new, once the search call has returned.
    empty->Release();
    if (host != nullptr) host->trackFeatureStop(kZRAnalyticsBrowseSearchCatalogedFolderTime);
  }
  mSearchLock.unlock();
}

void BRSearchViewStrategy::exploreMessage(const ZRExploreServiceChange& change) {
  if (change.kind() == kExploreMessageRemove && change.itemType() == kExploreItemTypePhoto) {
    // A removed photo matters only when it is shown; the others need no new search.
    if (resultContains(change.key())) scheduleRefreshGrid(100);
    return;
  }
  if ((change.kind() == kExploreMessageAdd || change.kind() == kExploreMessageUpdate) &&
      change.itemType() == kExploreItemTypePhoto) {
    // Only the key is kept here, so the message returns quickly. The set folds repeats: a photo
    // updated five times between two ticks is read and matched once.
    QWriteLocker locker(&mAddLock);
    mAddSet.insert(change.key());
    return;
  }
  if (change.kind() != kExploreMessageUpdate || change.itemType() != kExploreItemTypeFolder) return;
  ZRExploreService* service = mServices.explore();
  if (service == nullptr) return;
  ZRExploreFolder* folder = nullptr;
  int32_t result = service->readFolderCopy(change.key(), folder);
  if (result != 0) {
    logUnlessCancelled(result, __LINE__);
    return;
  }
  if (folder == nullptr) return;
  // A folder outside the catalogued ones that is watched: when something shown lies in it,
  // the result is searched again.
  if (folder->favoriteCount() <= 0 && folder->isWatchedRoot()) {
    QList<ZRExploreKey> children;
    {
      // The inner scope ends the folder's lock before the result is examined and before the folder
      // is released below.
      ZRExploreItemLocker locker(folder);
      result = folder->getChildren(children);
    }
    if (result != 0) {
      logUnlessCancelled(result, __LINE__);
    } else {
      for (const ZRExploreKey& child : children) {
        if (resultContains(child)) {
          // One shown child is enough, since the refresh covers the whole result.
          scheduleRefreshGrid(100);
          break;
        }
      }
    }
  }
  folder->Release();
}

QSet<ZRExploreKey> BRSearchViewStrategy::pendingAdds() const {
  QReadLocker locker(&mAddLock);
  return mAddSet;
}

void BRSearchViewStrategy::processAddSet() {
  QSet<ZRExploreKey> taken;
  {
    QWriteLocker locker(&mAddLock);
    // Swapping empties the shared set in one step, so the slow catalogue reads below run without
    // the lock and new keys can gather for the next tick.
    taken.swap(mAddSet);
  }
  if (taken.isEmpty()) return;
  ZRExploreService* service = mServices.explore();
  BRModelAdaptor* model = browseModel();
  if (service == nullptr) return;
  const QList<ZRExploreKey> keys = taken.values();
  const int32_t n = keys.size();
  for (int32_t i = 0; i < n; ++i) {
    ZRExplorePhoto* photo = nullptr;
    int32_t result = service->readPhotoCopy(keys.at(i), photo);
    if (result != 0) {
      logUnlessCancelled(result, __LINE__);
      continue;
    }
    if (photo == nullptr) continue;
    ZRExploreFolder* folder = nullptr;
    if (photo->parent().isValid()) {
      result = service->readFolderCopy(photo->parent(), folder);
      logUnlessCancelled(result, __LINE__);
    }
    // A photo without a valid parent, or whose folder could not be read, has a null folder here
    // and is passed over, as is one in a folder with no favorite count.
    if (folder != nullptr && folder->favoriteCount() > 0 && model != nullptr) {
      bool match = false;
      result = BRExploreFilter::matchAdvanced(model->searchNode(), photo, match);
      logUnlessCancelled(result, __LINE__);
      if (result == 0 && match && mController != nullptr) {
        // The flag marks the last photo of the batch: the grid sorts and shows once.
        result = mController->addResult(photo, i == n - 1);
        logUnlessCancelled(result, __LINE__);
      }
    }
    // Both copies are released on each pass, whether or not the photo matched.
    if (folder != nullptr) folder->Release();
    photo->Release();
  }
}
