/*
 * Carries the browse view across a folder rename in three steps: the constructor records the
 * browsed location's path, setPaths names the folder's two paths, and the destructor passes all
 * three to the preview.
 */
#include "BRPrepareFolderRename.h"

#include "BRController.h"
#include "BRPreview.h"
#include "BRViewLocation.h"

#include <ZRQtExplore/ZRExploreService.h>

BRPrepareFolderRename::BRPrepareFolderRename(BRController* controller) : mController(controller) {
  if (controller == nullptr || controller->location() == nullptr) return;
  ZRExploreService* service = controller->services().explore();
  const ZRExploreKey key = controller->location()->key();
  if (service == nullptr || !key.isValid()) return;
  // Still the path under the folder's old name: the catalogue has not been told yet.
  ExploreItemType type = kExploreItemTypeUnknown;
  // A failed lookup leaves the path empty, which the destructor reads as nothing to follow.
  if (service->pathFromKey(key, mLocationPath, type) != 0) mLocationPath = ZRQtPath();
}

BRPrepareFolderRename::~BRPrepareFolderRename() {
  // The controller is held by a QPointer, so one destroyed in the meantime reads as null here.
  if (mController == nullptr || mLocationPath.isEmpty() || mOldPath.isEmpty() || mNewPath.isEmpty()) return;
  if (BRPreview* preview = mController->browsePreview()) preview->updateViewAfterFolderRename(mLocationPath, mOldPath, mNewPath);
}

void BRPrepareFolderRename::setPaths(const ZRQtPath& oldPath, const ZRQtPath& newPath) {
  mOldPath = oldPath;
  mNewPath = newPath;
}
