/*
 * Sends a group's items to the trash one by one, then removes the photo's records if the photo
 * itself got there. A refused photo doesn't fail its group: it is counted, the first such code is
 * kept in mFirstKept, and doFileOpEnd() returns it at the end.
 */
#include "KLFileOpRecycle.h"

#include <ZRQtBase/ZRQtPathUtils.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <cerrno>

int32_t KLFileOpRecycle::doFileOpSelf(KLFileOpItemGroup* group, int index) {
  // The photo's records and settings go once its sidecars are in the trash too: removing
  // its settings first would rewrite its settings sidecar, and the trash would keep less
  // than the folder held.
  ZRQtPath photo;
  const int32_t result = recycleItems(group, index, photo);
  // Runs even when recycleItems() failed: if the photo is gone but a sidecar then failed, its
  // records must still go. The recycling error is the one returned.
  const int32_t removed = photo.isEmpty() ? 0 : removeServiceData(photo);
  return result != 0 ? result : removed;
}

int32_t KLFileOpRecycle::recycleItems(KLFileOpItemGroup* group, int index, ZRQtPath& photo) {
  // Holds back only the items after the primary one, so the primary item has to come before its
  // sidecars in the group.
  bool groupStays = false;
  for (KLFileOpItem* item : group->items()) {
    item->clearDestination();
    if (item->fullPath().isEmpty()) continue;
    if (const int32_t result = reportProgress(index, item->fileName())) return result;
    if (groupStays) {
      // The photo stays: so do its sidecars.
      item->setDone(false);
      continue;
    }
    cancelBrowseProcessing(item->fullPath(), true);
    const bool primary = item->role() == kFileOpRolePrimary;
    if (primary && !item->keepSource() && !ZRQtPathUtils::canRecycleItem(item->fullPath())) {
      groupStays = true;
      item->setDone(false);
      ++mFailed;
      if (mFirstKept == 0) mFirstKept = ENOTSUP;
      ZR_LOG_EVENT(ENOTSUP);
      continue;
    }
    if (primary && !item->keepSource()) {
      // Saved while the photo is still in place, since the records are removed after recycling and
      // an undo needs them.
      const int32_t saved = item->saveExploreItem(mServices.catalogue());
      if (saved != 0) {
        groupStays = true;
        item->setDone(false);
        ++mFailed;
        if (mFirstKept == 0) mFirstKept = saved;
        continue;
      }
    }
    bool perform = true;
    if (IFileOpSidecarTools* tools = item->sidecarTools()) {
      if (const int32_t result = tools->recycle(group, item, perform)) return result;
    }
    item->setDone(perform);
    if (!perform) continue;
    if (item->keepSource() || !ZRQtPathUtils::canRecycleItem(item->fullPath())) continue;
    ZRQtPath inTrash;
    const int32_t result = ZRQtPathUtils::recyleItem(item->fullPath(), inTrash);
    // ENOENT is let through: a file already gone counts as recycled, so a missing photo still has
    // its records removed.
    if (result != 0 && result != ENOENT) {
      ZR_LOG_EVENT(result);
      return result;
    }
    if (primary) photo = item->fullPath();
    item->setDestination(inTrash);
  }
  return 0;
}

int32_t KLFileOpRecycle::doFileOpEnd() {
  const int32_t ended = KLFileOp::doFileOpEnd();
  // A kept group's code outranks the result of the base class's ending.
  return mFirstKept != 0 ? mFirstKept : ended;
}
