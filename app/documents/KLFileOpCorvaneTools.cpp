#include "KLFileOpCorvaneTools.h"

#include "KLFileOpItem.h"
#include "KLFileOpItemGroup.h"

#include <ZRQtCore/ZRNDService.h>
#include <ZRQtCore/ZRQtPathUtils.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

bool KLFileOpCorvaneTools::serviceWritesSidecars() {
  ZRNDService* settings = ZRNDService::sharedInstance();
  return settings != nullptr && settings->writeSidecars();
}

int32_t KLFileOpCorvaneTools::deleteUnlessKept(KLFileOpItem* item) {
  if (item == nullptr || item->keepSource()) return 0;
  const int32_t result = ZRQtPathUtils::deleteItem(item->fullPath());
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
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

int32_t KLFileOpCorvaneTools::move(KLFileOpItemGroup*, KLFileOpItem* item, ZRQtPath&, bool& perform) {
  // While the service writes no sidecars, none would appear at the new place: the file
  // itself goes along instead of being deleted.
  perform = !serviceWritesSidecars();
  return perform ? 0 : deleteUnlessKept(item);
}

int32_t KLFileOpCorvaneTools::recycle(KLFileOpItemGroup*, KLFileOpItem* item, bool& perform) {
  perform = !serviceWritesSidecars();
  return perform ? 0 : deleteUnlessKept(item);
}

int32_t KLFileOpCorvaneTools::rename(KLFileOpItemGroup*, KLFileOpItem* item, bool, bool& perform) {
  perform = !serviceWritesSidecars();
  return perform ? 0 : deleteUnlessKept(item);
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
