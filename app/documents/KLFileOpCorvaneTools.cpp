#include "KLFileOpCorvaneTools.h"

#include "KLFileOpItem.h"
#include "KLFileOpItemGroup.h"

#include <ZRQtCore/ZRNDService.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

bool KLFileOpCorvaneTools::takesAlong(const KLFileOpItem* item, const ZRQtPath& destination) {
  // Kept where it is: a sidecar shared with a photo that stays, one that is no longer
  // there, and one whose place is taken (the settings service then writes the photo's
  // settings into the sidecar already at the new place, and leaves the old file's other
  // photos and keys where they are). Nothing of a sidecar is ever deleted here.
  if (item == nullptr || item->keepSource() || !item->fullPath().exists()) return false;
  return destination.isEmpty() || !destination.exists();
}

int32_t KLFileOpCorvaneTools::initialize(const ZRQtPath&, const ZRQtPath& destination) {
  mDestinationExisted = destination.exists();
  return 0;
}

int32_t KLFileOpCorvaneTools::copy(KLFileOpItemGroup*, KLFileOpItem*, ZRQtPath& destination, bool& perform) {
  // The copied photo's sidecar is written by the settings service; whether one was there
  // before decides whether undoing the copy takes it away.
  perform = false;
  mDestinationExisted = destination.exists();
  return 0;
}

int32_t KLFileOpCorvaneTools::move(KLFileOpItemGroup*, KLFileOpItem* item, ZRQtPath& destination, bool& perform) {
  perform = takesAlong(item, destination);
  return 0;
}

int32_t KLFileOpCorvaneTools::recycle(KLFileOpItemGroup*, KLFileOpItem* item, bool& perform) {
  perform = takesAlong(item, ZRQtPath());
  return 0;
}

int32_t KLFileOpCorvaneTools::rename(KLFileOpItemGroup*, KLFileOpItem* item, bool, bool& perform) {
  // The rename's step, which alone knows the new name, keeps a sidecar whose new place is
  // taken.
  perform = takesAlong(item, ZRQtPath());
  return 0;
}

int32_t KLFileOpCorvaneTools::undo(KLFileOpItemGroup*, KLFileOpItem*, bool& perform) {
  // A sidecar that was at the destination before the operation stays.
  perform = !mDestinationExisted;
  return 0;
}

int32_t KLFileOpCorvaneTools::collision(KLFileOpItemGroup* group, KLFileOpItem* item,
                                        const ZRQtPath& destinationFolder, ZRQtPath& destination) {
  KLFileOpItem* primary = group != nullptr ? group->findPrimaryFile() : nullptr;
  if (primary == nullptr || item == nullptr) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  destination = ZRQtPath(destinationFolder.text(), true);
  if (!destination.append(primary->destination().baseName() + ZRNDService::kSidecarExtension, false)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  item->setDestination(destination);
  mDestinationExisted = item->destinationSettingsSidecarExisted();
  return 0;
}
