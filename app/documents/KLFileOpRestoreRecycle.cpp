/*
 * Undoes a move to the trash: preflight builds the groups to process from the source groups, and
 * the per-group step then puts each eligible item's file back before its saved records.
 */
#include "KLFileOpRestoreRecycle.h"

#include <ZRQtCore/ZRQtPathUtils.h>

bool KLFileOpRestoreRecycle::createPreflightItems() {
  KLFileOpItemGroups* processed = nullptr;
  createPreflightItemsRestore(mSourceGroups, processed);
  if (mProcessedGroups) mProcessedGroups->Release();
  mProcessedGroups = processed;
  return true;
}

int32_t KLFileOpRestoreRecycle::doFileOpSelf(KLFileOpItemGroup* group, int index) {
  for (KLFileOpItem* item : group->items()) {
    if (item->keepSource() || !item->done() || item->destination().isEmpty() || item->fullPath().isEmpty()) continue;
    if (const int32_t result = reportProgress(index, item->fileName())) return result;
    ZRQtPath original = item->fullPath();
    if (const int32_t result = ZRQtPathUtils::restoreRecycledItem(original, item->destination())) return result;
    // The file is back whatever its records do.
    item->restoreExploreItem();
    // Until now the destination named the place in the trash; after the restore it names the
    // file's original path.
    item->setDestination(item->fullPath());
  }
  return 0;
}
