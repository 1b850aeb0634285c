// BRPreview: the selection as keys and paths, the order in which it goes to an editing
// module, where deletes, pastes and new folders land, and quarter turns of the selection.
#include "BRPreview.h"

#include "BRController.h"
#include "BRGridController.h"
#include "BRGridView.h"
#include "BRModelAdaptor.h"
#include "BRViewLocation.h"
#include "KLPluginMgr.h"
#include "KLPluginSwitchInfo.h"
#include "KLUtils.h"

#include <ZRWidgets/BrowserItem.h>

#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>

#include <QAction>
#include <QFileInfo>

#include <algorithm>

// Gives an empty list while there is no controller, so callers need no check of their own; `all`
// goes to the controller unchanged.
QList<ZRExploreKey> BRPreview::selectionKeys(bool all) const {
  return mController != nullptr ? mController->getSelectedKeysForView(all) : QList<ZRExploreKey>();
}

// Rotates the sorted selection so that it starts at the most selected key and wraps round: with A,
// B, C, D and C most selected, index is 2, mid(2) gives C, D and mid(0, 2) adds A, B. A key that
// is not in the list (index -1) gives an empty result, not the unrotated list.
QList<ZRExploreKey> BRPreview::orderForEdit(const ZRExploreKey& mostSelected, const QList<ZRExploreKey>& sorted) {
  const int index = sorted.indexOf(mostSelected);
  if (sorted.isEmpty() || index < 0) return {};
  QList<ZRExploreKey> ordered = sorted.mid(index);
  ordered += sorted.mid(0, index);
  return ordered;
}

// Turns the keys from orderForEdit into photo paths, dropping what cannot be edited. The result
// may therefore be shorter than the selection, and it is empty when the grid, controller,
// catalogue or model is absent.
QList<ZRQtPath> BRPreview::selectionPathsSortedForEdit() const {
  QList<ZRQtPath> paths;
  if (mGridController == nullptr || mController == nullptr) return paths;
  const QList<ZRExploreKey> ordered =
      orderForEdit(mGridController->mostSelectedKey(), mGridController->sortedSelectionKeys());
  ZRExploreService* service = mServices.catalogue();
  BRModelAdaptor* model = mController->modelAdaptor();
  if (service == nullptr || model == nullptr) return paths;
  for (const ZRExploreKey& key : ordered) {
    if (model->isContainer(key)) continue;
    ZRExploreBaseItem* item = nullptr;
    // The item read here must be released on every way out of the loop body, including a failed
    // read that still filled the pointer.
    if (service->readCopy(key, kExploreReadItemOnly, item) != 0 || item == nullptr) {
      if (item != nullptr) item->Release();
      continue;
    }
    auto* photo = dynamic_cast<ZRExplorePhoto*>(item);
    // The path has to be taken before the Release below, as `photo` is the same object as `item`
    // and holds no reference of its own.
    if (photo != nullptr && photo->state() != ZRExplorePhoto::kStateUnavailable) paths.append(photo->path());
    item->Release();
  }
  // The most selected photo ends up last: C, D, A, B becomes B, A, D, C. If that photo was skipped
  // above, another one takes the last place.
  std::reverse(paths.begin(), paths.end());
  return paths;
}

// A path for which the model has no valid key leaves the selection as it is.
void BRPreview::selectThumbForFile(const ZRQtPath& path) {
  if (mGridController == nullptr || mController == nullptr || mController->modelAdaptor() == nullptr) return;
  const ZRExploreKey key = mController->modelAdaptor()->getObjectIDByPath(path);
  if (key.isValid()) mGridController->setBrowserItemSelectedByKey(key, kZRSelectionStateSelected);
}

// The caller gets an invalid key when there is no grid or no first photo, and nothing is selected
// then.
ZRExploreKey BRPreview::selectPhotoForDetailView() {
  if (mGridController == nullptr) return ZRExploreKey();
  const ZRExploreKey key = mGridController->firstPhotoKey();
  if (key.isValid()) mGridController->setBrowserItemSelectedByKey(key, kZRSelectionStateSelected);
  return key;
}

ZRExploreKey BRPreview::selectPhotoForCompareView() { return selectPhotoForDetailView(); }

// View types not named here fall to the default and delete nothing, so a new type stays harmless
// until it is given a case.
BRPreview::DeleteAction BRPreview::deleteActionForView(BRViewStrategyType type) {
  switch (type) {
    case kBRViewStrategyAlbum: return kDeleteFromAlbum;
    case kBRViewStrategyFolder:
    case kBRViewStrategySearch:
    case kBRViewStrategySmartAlbum: return kDeleteToTrash;
    default: return kDeleteNothing;
  }
}

// Only a single selected folder takes the paste; two selected folders, one photo or an empty
// selection all fall back to the shown folder.
ZRQtPath BRPreview::pasteTarget(const QList<ZRQtPath>& selected, const ZRQtPath& shownFolder) {
  if (selected.size() == 1 && selected.first().isFolder()) return selected.first();
  return shownFolder;
}

ZRQtPath BRPreview::newFolderParent(const QList<ZRQtPath>& currentContainers, const ZRQtPath& shownFolder) {
  if (currentContainers.size() == 1 && !currentContainers.first().isEmpty()) return currentContainers.first();
  return shownFolder;
}

// Clockwise is the fallback: a null sender, one that is not a QAction, or an action with other
// data all give it.
ZRCoreRotateDirection BRPreview::rotateDirectionForSender(QObject* sender) {
  auto* action = qobject_cast<QAction*>(sender);
  if (action != nullptr && action->data().toInt() == kZRCoreRotateCCW) return kZRCoreRotateCCW;
  return kZRCoreRotateCW;
}

int32_t BRPreview::onRotate() { return rotateSelection(rotateDirectionForSender(sender())); }

// Detail view turns only the photo it shows and compare view only the most selected one, even if
// more are selected. With no keys the result is 0 without a call to the controller, so 0 does not
// prove that a photo was turned.
int32_t BRPreview::rotateSelection(ZRCoreRotateDirection direction) {
  if (mController == nullptr || mGridController == nullptr) return 0;
  QList<ZRExploreKey> keys;
  if (mController->isDetailView()) {
    if (mController->views()->detailKey().isValid()) keys << mController->views()->detailKey();
  } else if (mController->isCompareView()) {
    if (mGridController->mostSelectedKey().isValid()) keys << mGridController->mostSelectedKey();
  } else {
    keys = mGridController->supportedSelectionKeys();
  }
  if (keys.isEmpty()) return 0;
  return mController->rotate(keys, direction);
}

// The action's data carries the ID of the module to switch to, so each menu action must have it
// set.
void BRPreview::editinPluginClicked() {
  auto* action = qobject_cast<QAction*>(sender());
  KLPluginMgr* manager = &mServices.modules();
  if (action == nullptr) return;
  KLPluginSwitchInfo info(action->data().toString());
  for (const ZRQtPath& path : selectionPaths(true)) info.filesToHand.append(path.text());
  manager->switchToPluginID(info);
}

void BRPreview::onResetPreset() {
  if (mController == nullptr) return;
  QList<QString> guids;
  mController->getSelectedGuidsForView(false, guids);
  if (!guids.isEmpty()) mController->resetPreset(guids);
}

void BRPreview::onAddFavorite() {
  if (mController == nullptr) return;
  QList<ZRQtPath> folders;
  // The disk is asked about each path, so photos and folders that no longer exist drop out here.
  for (const ZRQtPath& path : selectionPaths(true))
    if (QFileInfo(path.text()).isDir()) folders.append(ZRQtPath(path.text(), true));
  if (!folders.isEmpty()) mController->addFavorites(folders, false);
}

void BRPreview::onShowSelectionInFileBrowser() { KLUtils::showInFileBrowser(paths()); }

void BRPreview::revealItemAtMouse(const QPoint& point) {
  if (mController == nullptr || mGridController == nullptr || mGridView == nullptr) return;
  // mapFrom needs the viewport to be a descendant of this widget, and `point` to be in this
  // widget's coordinates.
  const QPoint viewport = mGridView->viewport()->mapFrom(this, point);
  BrowserItem* item = mGridController->getItemAtPosition(viewport);
  if (item == nullptr) return;
  const ZRExploreKey key = item->getCacheKey();
  QList<ZRExploreKey> initial;
  // `initial` stays empty unless the clicked item is the most selected one; the folder then opens
  // without the selection step at the end.
  if (key == mGridController->mostSelectedKey()) initial.append(key);
  const ZRQtPath path = mGridController->getObjectPathByKey(key);
  const QFileInfo info(path.text());
  // absolutePath is the parent: /a/b/c.jpg reveals /a/b. For a clicked folder the work ends after
  // this step, and only a photo goes on to have its folder opened.
  mController->revealPathInSources(ZRQtPath(info.absolutePath(), true));
  if (path.isEmpty() || info.isDir() || mController->modelAdaptor() == nullptr) return;
  const ZRExploreKey folder = mController->modelAdaptor()->getObjectIDByPath(ZRQtPath(info.absolutePath(), true));
  if (!folder.isValid()) return;
  // The key is selected only after openFolder reports success with 0.
  if (openFolder(folder, false, initial) == 0 && !initial.isEmpty())
    mGridController->setBrowserItemSelectedByKey(initial.first(), kZRSelectionStateSelected);
}
