/*
 * Passes each edit straight to the grid controller; once the guarded pointer has gone null, a
 * metadata edit answers 1001 and a rotation is ignored.
 */
#include "BRItemEditHandler.h"

#include "BRGridController.h"

#include <ZRQtStack/ZRCoreStackGeometry.h>

BRItemEditHandler::BRItemEditHandler(BRGridController* grid) : mGrid(grid) {}

int32_t BRItemEditHandler::metadataEdit(const QList<ZRExploreKey>& keys, const BItemMetadataParams& params) {
  if (mGrid == nullptr) return 1001;
  return mGrid->metadataEdit(keys, params);
}

void BRItemEditHandler::rotate(const QList<ZRExploreKey>& keys, bool clockwise) {
  if (mGrid != nullptr) mGrid->rotateKeys(keys, clockwise ? kZRCoreRotate90 : kZRCoreRotateMinus90);
}
