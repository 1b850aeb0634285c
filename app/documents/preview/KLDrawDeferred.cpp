/*
 * Loads the pixel tiles that a layout's items wait for. draw walks the tile sets, runTileSet loads
 * one set's tiles and says whether the set is ready, and a ready set is posted through the
 * manager. Both loops check stopped(), so a cancelled run ends once the load in hand is over.
 */
#include "KLDrawDeferred.h"

#include "KLDrawMgr.h"

#include <ZRCore/BaseTileColumnSet.h>
#include <ZRCore/BaseTileItem.h>
#include <ZRCore/BaseTileSet.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRThread.h>
#include <ZRCore/ZRTile.h>

#include <QElapsedTimer>

KLDrawDeferred::KLDrawDeferred(KLDrawMgr& manager) : mManager(manager) { mKind = 1; }

int32_t KLDrawDeferred::draw(HBXDoc* doc, BaseTileColumnSet* tiles) {
  if (tiles == nullptr) return 0;
  for (int32_t i = 0; i < tiles->count() && !stopped(); ++i) {
    BaseTileSet* set = tiles->setAt(i);
    if (!runTileSet(set)) continue;
    // The rectangle is in pixels of the mip level: row 2, column 1 gives x 512, y 1024. postUpdate
    // scales it to the canvas.
    ZRRect rect = KLDrawMgr::tileRectMake(set->row, set->col);
    mManager.postUpdate(doc, rect, false);
  }
  return 0;
}

bool KLDrawDeferred::runTileSet(BaseTileSet* tileSet) {
  int32_t renders = 0;
  int32_t pending = 0;
  for (int32_t i = 0; i < tileSet->count(); ++i) {
    if (stopped()) return false;
    BaseTileItem* item = tileSet->itemAt(i);
    if (item->state[0] != 2) continue;
    if (item->state[1] == 1) {
      // Rendering is not done here, so one such item keeps the set from being posted, though its
      // other tiles are still loaded.
      ++renders;
      continue;
    }
    __ZRImage* image = item->getImage();
    if (image == nullptr) continue;
    QElapsedTimer took;
    took.start();
    __ZRTile* tile = nullptr;
    if (ZRImageGetNativeTile(image, item->row, item->col, &tile) == 0 && tile != nullptr) {
      item->state[0] = 1;
      ZRTileReleaseUse(tile);
    } else {
      ++pending;  // not loaded: the set is not drawn as complete
    }
    // As long again asleep: loading takes at most about half of one processor.
    ZRThreadSleep(static_cast<uint32_t>(took.elapsed()));
  }
  return renders == 0 && pending == 0 && !stopped();
}
