#include <ZRWidgets/MavrelBrowserItemEditHandler.h>

#include <ZRCore/ZRErrors.h>

int32_t MavrelBrowserItemEditHandler::metadataEdit(const QList<ZRExploreKey>&, const BItemMetadataParams&) {
  return kZRNotSupportedErr;
}

void MavrelBrowserItemEditHandler::rotate(const QList<ZRExploreKey>&, bool) {}
