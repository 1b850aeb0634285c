// BRPreview: copy, paste, rename, delete and new folder on the selection, run by the
// file-operation service where the view's rules put them.
#include "BRPreview.h"

#include "BRController.h"
#include "BRGridController.h"
#include "BRModelAdaptor.h"
#include "BRPlugin.h"
#include "KLFileOpService.h"
#include "KLFileUtils.h"
#include "KLUtils.h"

#include <ZRCore/ZRErrors.h>

// Fills the service's paste buffer and touches no file, so no undo proxy is added here. An empty
// selection leaves the buffer's earlier content in place.
int32_t BRPreview::onCopySelectionClicked() {
  const QList<ZRQtPath> paths = selectionPaths(true);
  if (!paths.isEmpty()) mServices.fileOps().copySelectionToPasteBuffer(paths);
  return 0;
}

// Albums take the paths on the system clipboard, while folders take the service's own paste
// buffer; other views ignore a paste.
int32_t BRPreview::onPasteClicked() {
  if (mController == nullptr) return 0;
  switch (mController->currentViewStrategyType()) {
    case kBRViewStrategyAlbum: return mController->addUrlsToAlbum(mController->currentViewKey(), KLUtils::clipboardPaths(), true);
    case kBRViewStrategyFolder: return pasteToFolder();
    default: return 0;
  }
}

int32_t BRPreview::pasteToFolder() {
  KLFileOpService* service = &mServices.fileOps();
  if (mController == nullptr || !service->hasPastItems()) return 0;
  // With one folder selected the paste lands in it; with two selected, or none, it lands in the
  // folder shown.
  const ZRQtPath target = pasteTarget(selectionPaths(false), mController->currentFolder());
  const int32_t result = service->pasteToTarget(target);
  // The undo proxy goes on the stack for code 0 alone, so a paste that failed leaves no step to
  // undo.
  if (result == 0) mServices.browse().addFileOpServiceUndoProxy();
  return result;
}

int32_t BRPreview::onRenameClicked() {
  if (mController == nullptr || mGridController == nullptr) return 0;
  QList<ZRQtPath> paths;
  // Detail and compare views rename just the most selected photo, even when more are selected in
  // the grid behind them; other views rename the whole selection.
  if (mController->isDetailView() || mController->isCompareView()) {
    const ZRQtPath path = mGridController->getObjectPathByKey(mGridController->mostSelectedKey());
    if (!path.isEmpty()) paths.append(path);
  } else {
    paths = mGridController->selectedPaths();
  }
  if (paths.isEmpty()) return 0;
  KLFileOpItemGroups* groups = KLFileUtils::createFileOperation(paths, ZRQtPath());
  const int32_t result = mServices.fileOps().rename(groups, kFileOpContextBrowser);
  // The groups are released before the result is looked at, so success and failure both give the
  // reference back.
  groups->Release();
  if (result == 0) mServices.browse().addFileOpServiceUndoProxy();
  return result;
}

int32_t BRPreview::onDeleteSelectionClicked() {
  if (mController == nullptr) return 0;
  switch (deleteActionForView(mController->currentViewStrategyType())) {
    case kDeleteToTrash: return deleteSelectionFolder();
    case kDeleteFromAlbum: return removeSelectionFromAlbum();
    default: return 0;
  }
}

int32_t BRPreview::deleteSelectionFolder() {
  const QList<ZRQtPath> paths = selectionPaths(true);
  if (paths.isEmpty()) return 0;
  KLFileOpItemGroups* groups = KLFileUtils::createFileOperation(paths, ZRQtPath());
  const int32_t result = mServices.fileOps().recycleSelection(groups);
  groups->Release();
  if (result == 0) mServices.browse().addFileOpServiceUndoProxy();
  return result;
}

// The files stay where they are: keys leave the album through the controller's album part, and no
// file-operation undo proxy is added.
int32_t BRPreview::removeSelectionFromAlbum() {
  if (mController == nullptr || mGridController == nullptr) return 0;
  return mController->albums()->removeKeysFromShownAlbum(mGridController->selectionKeys());
}

int32_t BRPreview::addSelectionToAlbum(const ZRExploreKey& album) {
  if (mController == nullptr || mGridController == nullptr) return 0;
  return mController->albums()->addKeysToAlbum(album, mGridController->selectionKeys());
}

int32_t BRPreview::onAddSubfolderClicked() {
  if (mController == nullptr || mGridController == nullptr) return 0;
  QList<ZRQtPath> containers;
  const QList<ZRExploreKey> current = mGridController->getCurrentKeyList(true);
  // A container counts only when it is the sole current item. With two folders current the list
  // stays empty and the folder shown becomes the parent.
  if (current.size() == 1 && mGridController->isContainer(current.first()))
    containers.append(mGridController->getObjectPathByKey(current.first()));
  const ZRQtPath parent = newFolderParent(containers, mController->currentFolder());
  if (parent.isEmpty()) return 0;
  const int32_t result = mServices.fileOps().createDir(ZRQtPath(parent.text(), true));
  if (result == 0) {
    mServices.browse().addFileOpServiceUndoProxy();
    // The grid is rebuilt after a success so that it lists the new folder.
    mGridController->reinitGrid();
  }
  return result;
}
