/*
 * Deletes the sources of a group's items in order and stops at the first error, leaving later
 * items untouched.
 */
#include "KLFileOpDelete.h"

#include <ZRCore/ZRLog.h>

int32_t KLFileOpDelete::doFileOpSelf(KLFileOpItemGroup* group, int index) {
  for (KLFileOpItem* item : group->items()) {
    if (!mSynchronous) {
      if (const int32_t result = reportProgress(index, item->fileName())) return result;
    }
    if (item->fullPath().isEmpty()) continue;
    IFileOpSidecarTools* tools = item->sidecarTools();
    if (mModeFlag && tools) {
      bool perform = true;
      // The tools can clear perform: the file then stays, and the item counts as not done.
      if (const int32_t result = tools->undo(group, item, perform)) return result;
      item->setDone(perform);
      if (!perform) continue;
    } else {
      item->setDone(true);
    }
    if (const int32_t result = deleteFile(item, item->fullPath())) return result;
    if (const int32_t restored = item->restoreReplaced(mServices.catalogue())) return restored;
  }
  return 0;
}
