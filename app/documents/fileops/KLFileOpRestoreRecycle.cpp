#include "KLFileOpRestoreRecycle.h"

#include <ZRQtBase/ZRQtPathUtils.h>

bool KLFileOpRestoreRecycle::createPreflightItems() {
  KLFileOpItemGroups* processed = nullptr;
  createPreflightItemsRestore(mSourceGroups, processed);
  if (mProcessedGroups) mProcessedGroups->Release();
  mProcessedGroups = processed;
  return true;
}

int32_t KLFileOpRestoreRecycle::doFileOpSelf(KLFileOpItemGroup* group, int index) {
  // Every file of the group is back before any record is: a photo's settings come back
  // from its sidecar as it was, not written anew over a sidecar still in the trash.
  QList<KLFileOpItem*> restored;
  int32_t result = 0;
  for (KLFileOpItem* item : group->items()) {
    if (item->keepSource() || !item->done() || item->destination().isEmpty() || item->fullPath().isEmpty()) continue;
    result = reportProgress(index, item->fileName());
    if (result != 0) break;
    ZRQtPath original = item->fullPath();
    result = ZRQtPathUtils::restoreRecycledItem(original, item->destination());
    if (result != 0) break;
    restored.append(item);
  }
  // The files that are back get their records whatever stopped the others.
  for (KLFileOpItem* item : restored) {
    item->restoreExploreItem(mServices.catalogue());
    item->setDestination(item->fullPath());
  }
  return result;
}
