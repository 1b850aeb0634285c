/*
 * Each item goes through the same steps: settle a destination, deal with whatever already sits
 * there, let the sidecar tools have their say, move or copy the file, then record where it ended
 * up. The first failure or cancel leaves the loop, so items handled before it keep their done
 * marks and destinations.
 */
#include "KLFileOpMove.h"

#include <ZRQtBase/ZRQtPathUtils.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <cerrno>

int32_t KLFileOpMove::doFileOpSelf(KLFileOpItemGroup* group, int index) {
  for (KLFileOpItem* item : group->items()) {
    if (item->fullPath().isEmpty()) continue;
    ZRQtPath destination = item->destination();
    if (destination.isEmpty()) {
      destination = ZRQtPath(group->destinationFolder().text(), true);
      // Folder "/b" and file name "a.jpg" give "/b/a.jpg"; a name that can't be appended stops the
      // group before anything of this item is touched.
      if (!destination.append(item->fileName(), item->isFolder())) {
        ZR_LOG_EVENT(kZRBadArgumentErr);
        return kZRBadArgumentErr;
      }
    }
    if (const int32_t result = reportProgress(index, item->fileName())) return result;
    if (group->collides()) {
      if (group->resolution() == kFileOpResolutionReplace) {
        if (const int32_t result = trashWhatIsInTheWay(item, destination)) return result;
      } else if (group->resolution() == kFileOpResolutionUniqueName) {
        if (IFileOpSidecarTools* tools = item->sidecarTools()) {
          // The settings sidecar takes the unique name its photo was given.
          if (const int32_t result = tools->collision(group, item, group->destinationFolder(), destination)) return result;
        } else {
          destination = ZRQtPathUtils::createPathWithUniqueName(destination, item->fileName(), item->isFile());
          if (destination.isEmpty()) {
            ZR_LOG_EVENT(EEXIST);
            return EEXIST;
          }
        }
      }
    }
    bool perform = true;
    if (IFileOpSidecarTools* tools = item->sidecarTools()) {
      if (const int32_t result = clearSidecarInTheWay(group, item, destination)) return result;
      if (const int32_t result = tools->move(group, item, destination, perform)) return result;
    }
    item->setDone(perform);
    // The sidecar tools cleared the flag, so the file itself isn't moved: the item counts as not
    // done, but its destination is still recorded.
    if (!perform) {
      item->setDestination(destination);
      continue;
    }
    const int32_t result =
        item->keepSource() ? ZRQtPathUtils::copyFile(item->fullPath(), destination) : moveFile(item->fullPath(), destination);
    if (result != 0) {
      if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
      return result;
    }
    // Recorded before restoreReplaced(), so a failure there still leaves the item's new place
    // known.
    item->setDestination(destination);
    // An undo: what the move replaced comes back into the place this item left.
    if (const int32_t restored = item->restoreReplaced(mServices.catalogue())) return restored;
  }
  return 0;
}
