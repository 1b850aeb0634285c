// BRController: view strategies, opening locations, show sub-folders, the folder walk and
// the capability predicates.
#include "BRController.h"
#include "BRAlbumsPane.h"

#include "BRGridController.h"
#include "BRModelAdaptor.h"
#include "BRPreview.h"
#include "BRViewLocation.h"

#include <HBX/HBXHost.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreFolder.h>
#include <ZRQtExplore/ZRExploreItemLocker.h>
#include <ZRQtExplore/ZRExploreSearchNode.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtPathUtils.h>

#include <QQueue>

namespace {

// A cancel by the user is a choice and not a failure, so kUserCancelledErr is kept out of the log
// along with 0.
void logUnlessCancelled(const char* what, int32_t code) {
  if (code != 0 && code != kUserCancelledErr) ZRLogUTF8("BRController::%s failed: %d\n", what, code);
}

}  // namespace

// ---- Strategies ---------------------------------------------------------------------------------------

IBRViewStrategy* BRController::getViewStrategy(BRViewStrategyType type) const {
  // A type with no registered strategy gives nullptr just as kBRViewStrategyNone does, so callers
  // have one null test for both.
  return type == kBRViewStrategyNone ? nullptr : mStrategies.value(type, nullptr);
}

// The outgoing strategy is deactivated while mCurrentType still names it, then the type changes
// and the incoming one is activated and told which type came before. With force set, the same
// strategy goes through both steps, and previous then equals type.
void BRController::setCurrentViewStrategyType(BRViewStrategyType type, bool force) {
  if (type == mCurrentType && !force) return;
  const BRViewStrategyType previous = mCurrentType;
  if (IBRViewStrategy* current = getCurrentViewStrategy()) current->deactivate();
  mCurrentType = type;
  if (IBRViewStrategy* next = getCurrentViewStrategy()) next->activateSearch(previous);
}

// Uses the same strategy table as getViewStrategy, so a key is matched against the strategies
// registered here.
BRViewStrategyType BRController::viewStrategyTypeFromKey(const ZRExploreKey& key) const {
  return BRViewStrategyTypeForKey(mStrategies, key);
}

// ---- Opening --------------------------------------------------------------------------------------------

void BRController::openPath(const ZRQtPath& path, bool resetSearch) {
  // Without a preview or a path nothing changes, not even the search params.
  if (mBrowsePreview == nullptr || path.isEmpty()) return;
  if (resetSearch) resetSearchParams(kBRViewStrategyFolder, false, true);
  // A path without the folder flag is still tested by its text, so a folder handed over as plain
  // text is not taken for a photo.
  if (path.isFolder() || ZRQtPathUtils::isFolder(path.text())) {
    mBrowsePreview->openFolder(ZRQtPath(path.text(), true), false, {});
  } else {
    const ZRQtPath folder = path.pathOnly();
    // The key is invalid when the model cannot name the photo. The folder then opens without a
    // selection, and the detail view is still opened, since it goes by path.
    const ZRExploreKey key = mModel->getObjectIDByPath(path);
    mViews->lockCurrentView(true);
    // The path is rebuilt with its folder flag set to true, as in the folder branch above.
    mBrowsePreview->openFolder(ZRQtPath(folder.text(), true), false, key.isValid() ? QList<ZRExploreKey>{key} : QList<ZRExploreKey>{});
    mViews->lockCurrentView(false);
    if (key.isValid() && mGridController != nullptr)
      mGridController->setBrowserItemSelectedByKeyNoEmit(key, kZRSelectionStateMostSelected);
    // The view lock must be off again by now, since it is meant to cover the folder opening and
    // not this change to the detail view.
    mViews->openDetailView(path);
    // The selection changed without its signal (the folder may have been shown already):
    // the info tab and the metadata pane are told of the photo now shown.
    if (key.isValid()) onUpdateMetaDataInfo({key});
  }
  // Reached from both branches, so the buttons follow a folder as well as a photo.
  updateNavigationButtonStates();
}

// Opens a folder unless it is the one already shown, in which case it returns 0 and leaves the
// search params as they are. The sub-folder controls are updated before that test, so they are
// brought up to date even when nothing is opened.
int32_t BRController::openFolder(const ZRQtPath& path) {
  if (mBrowsePreview == nullptr) return kZRObjectNotObtainedErr;
  const ZRExploreKey key = mModel->getObjectIDByPath(path);
  if (key.isValid()) mBrowsePreview->updateShowSubfoldersUIControls(key);
  // currentFolder() gives its path with the folder flag set to true, so the argument is rebuilt
  // the same way before the two are compared.
  if (currentFolder() == ZRQtPath(path.text(), true)) return 0;
  resetSearchParams(kBRViewStrategyFolder, false, true);
  return mBrowsePreview->openFolder(path, true, {});
}

namespace {

// Shared by the four overview commands below. The overview's location is the view key of its
// strategy, so a type without a strategy cannot be opened and gives -1, as does a missing preview.
// The search params are reset before the key is opened, so the overview does not start with the
// old criteria.
int32_t openOverview(BRController* controller, BRPreview* preview, BRViewStrategyType type, bool resetSearch) {
  IBRViewStrategy* strategy = controller->getViewStrategy(type);
  if (strategy == nullptr || preview == nullptr) return -1;
  // The filter pane starts afresh for the overview.
  if (resetSearch) controller->resetSearchParams(type, false, true);
  return preview->openKey(strategy->viewKey(), true, {});
}

}  // namespace

int32_t BRController::openFavorites(bool resetSearch) {
  return openOverview(this, mBrowsePreview, kBRViewStrategyFavoritesOverview, resetSearch);
}
int32_t BRController::openAlbumsOverview(bool resetSearch) {
  return openOverview(this, mBrowsePreview, kBRViewStrategyAlbumsOverview, resetSearch);
}
int32_t BRController::openDrivesOverview(bool resetSearch) {
  return openOverview(this, mBrowsePreview, kBRViewStrategyDrivesOverview, resetSearch);
}
int32_t BRController::openCloudSourcesOverview(bool resetSearch) {
  return openOverview(this, mBrowsePreview, kBRViewStrategyCloudSourcesOverview, resetSearch);
}

// Picks the album in the pane first and opens it in the preview second, so a refusal by the pane
// leaves the view where it was. With no pane there is nothing to refuse and the album is opened
// directly.
int32_t BRController::selectAlbum(const ZRExploreKey& album, bool persist) {
  ZRExploreService* service = mServices.explore();
  if (service == nullptr) return kZRObjectNotObtainedErr;
  ZRExploreAlbum* record = nullptr;
  const int32_t result = service->readAlbumCopy(album, record);
  if (result != 0) return result;
  // A read can succeed and still bring no record, which is reported apart from a failed read.
  if (record == nullptr) return kZRNoResultErr;
  // The albums pane shows the album as picked; an album it cannot show is not opened.
  const int32_t selected = albumsPane() != nullptr ? albumsPane()->selectAlbum(record, false) : 0;
  // The record belongs to this method. Releasing it before the result is looked at covers both the
  // refused and the accepted album.
  record->Release();
  if (selected != 0) return selected;
  if (mBrowsePreview != nullptr) mBrowsePreview->openKey(album, persist, {});
  return 0;
}

bool BRController::isPathVisible(const ZRQtPath& path) const {
  IBRViewStrategy* strategy = getCurrentViewStrategy();
  return strategy != nullptr && strategy->isPathVisible(path);
}

ZRExploreKey BRController::currentViewKey() const { return mLocation->key(); }

// Empty for any location that is not a folder, so callers can test for a folder by isEmpty(). The
// stored path is rebuilt with the folder flag, which openFolder relies on when it compares.
ZRQtPath BRController::currentFolder() const {
  if (mLocation->type() != BRViewLocation::kFolder) return ZRQtPath();
  const ZRQtPath& stored = mLocation->folderPath();
  return stored.isEmpty() ? ZRQtPath() : ZRQtPath(stored.text(), true);
}

void BRController::getCurrentFolder(QString& folder) const { folder = currentFolder().text(); }

// True for the location itself and, while sub-folders are shown, for a folder at any depth below
// it. A false answer can cost a read of the whole folder tree, since the walk ends early just on a
// match or a failed read.
bool BRController::isFolderInView(const ZRExploreKey& key) const {
  if (!key.isValid()) return false;
  if (key == mLocation->key()) return true;
  if (!mShowSubFolders || !mLocation->key().isValid()) return false;
  ZRExploreService* service = mServices.explore();
  if (service == nullptr) return false;
  // Breadth first through the folders below the location.
  QQueue<ZRExploreKey> queue;
  // With A as the location, B and C in A, and D in B, a search for D reads A and queues B and C,
  // then reads B and finds D among its children. C and D are never read.
  queue.enqueue(mLocation->key());
  while (!queue.isEmpty()) {
    const ZRExploreKey next = queue.dequeue();
    ZRExploreBaseItem* item = nullptr;
    const int32_t result = service->readCopy(next, 0, item);
    // A failed read ends the walk with false, whereas a missing item or one that is not a folder
    // is skipped and the rest of the queue goes on.
    if (result != 0) {
      logUnlessCancelled("isFolderInView", result);
      return false;
    }
    if (item == nullptr) continue;
    if (item->type() != kExploreItemTypeFolder) {
      item->Release();
      continue;
    }
    QList<ZRExploreKey> children;
    {
      // The lock covers the reading of the children. The inner braces end it before Release, as
      // the locker must not outlive the item it refers to.
      ZRExploreItemLocker locker(item);
      item->getChildren(children);
    }
    item->Release();
    for (const ZRExploreKey& child : children) {
      if (child == key) return true;
      queue.enqueue(child);
    }
  }
  return false;
}

// Returns false and changes nothing without a model or a search node, for a smart album, and for a
// favourites search that carries user criteria. Otherwise it changes the model's own node and
// hands it back to the model.
bool BRController::setShowSubFoldersSearchParam(bool show) {
  if (mModel == nullptr || (mLocation != nullptr && mLocation->type() == BRViewLocation::kSmartAlbum)) return false;
  ZRExploreSearchNode* node = mModel->searchNode();
  if (node == nullptr || (!node->isUserCriteriaEmpty() && node->favorite())) return false;
  // The model is about to be given the node it already holds. The extra reference keeps the node
  // alive if the model lets go of its old one first.
  node->AddRef();
  node->setRecursive(show);
  // The sub-folders' contents are their photos; the folders themselves are not listed.
  if (show)
    node->setType(kExploreItemTypePhoto);
  else
    node->clearType();
  mModel->setSearchNode(node);
  node->Release();
  return true;
}

// The first album whose name matches exactly, including case, or nullptr. The caller gets a
// reference of its own and must release it.
ZRExploreAlbum* BRController::getAlbumByName(const QString& name) const {
  ZRExploreService* service = mServices.explore();
  QList<ZRExploreAlbum*> albums;
  if (service == nullptr || service->getAllAlbums(albums) != 0) {
    // A failed call may have filled part of the list, and those albums are released too.
    for (ZRExploreAlbum* album : albums) album->Release();
    return nullptr;
  }
  ZRExploreAlbum* found = nullptr;
  for (ZRExploreAlbum* album : albums) {
    // The loop does not stop at the match, because the albums after it still have to be released.
    if (found == nullptr && album->name() == name) {
      found = album;
      found->AddRef();
    }
    album->Release();
  }
  return found;
}

// The search node is set before the flag is compared, so a call with an unchanged flag still
// brings the node in line but neither tracks the feature nor reopens the folder. The flag is kept
// whether or not the node could be changed.
void BRController::setShowSubFolders(bool show, bool reopen) {
  setShowSubFoldersSearchParam(show);
  if (show == mShowSubFolders) return;
  mShowSubFolders = show;
  if (show && mHost != nullptr) mHost->trackFeature(CFSTR("BrowseShowSubFolders"));
  if (mCurrentType == kBRViewStrategyFolder && reopen && mBrowsePreview != nullptr)
    mBrowsePreview->openFolder(mLocation->key(), true, {});
}

// mShowSubFolders is the user's choice and survives a change of view; this is its effect in the
// current one. With the flag on, a view whose strategy has no sub-folders still gives false.
bool BRController::showSubFolders() const {
  IBRViewStrategy* strategy = getCurrentViewStrategy();
  return mShowSubFolders && strategy != nullptr && strategy->canShowSubFolders();
}

// ---- Capabilities -----------------------------------------------------------------------------------------

#define BR_CAPABILITY(name) \
  bool BRController::name() const { \
    IBRViewStrategy* strategy = getCurrentViewStrategy(); \
    return strategy != nullptr && strategy->name(); \
  }
// Each line defines a const method that passes the question to the current strategy's method of
// the same name, and answers false when there is no strategy. A new capability therefore needs
// that name in both BRController and IBRViewStrategy.
BR_CAPABILITY(canCopy)
BR_CAPABILITY(canPaste)
BR_CAPABILITY(canShowSubFolders)
BR_CAPABILITY(canBatch)
BR_CAPABILITY(canExport)
BR_CAPABILITY(canPrint)
BR_CAPABILITY(canReveal)
BR_CAPABILITY(canShowInShell)
BR_CAPABILITY(canSendTo)
BR_CAPABILITY(canEditIn)
BR_CAPABILITY(canAddSubfolder)
BR_CAPABILITY(canAddFavorite)
BR_CAPABILITY(canAddToAlbum)
BR_CAPABILITY(canRemoveFromAlbum)
BR_CAPABILITY(canSaveAs)
BR_CAPABILITY(canDelete)
BR_CAPABILITY(canRename)
#undef BR_CAPABILITY

bool BRController::canDeselect() const {
  // The detail view can be left even with no grid. In the compare view one photo has to remain, so
  // one selected key gives false and two give true.
  if (isDetailView()) return true;
  if (mGridController == nullptr) return false;
  if (isCompareView()) return mGridController->selectionKeys().size() > 1;
  return !mGridController->selectedPaths().isEmpty();
}
