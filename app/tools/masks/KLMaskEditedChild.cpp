/*
 * Cuts the part of an edit's tiles that both mask images cover out of each image and has the
 * factory build the command from the two copies. The factory is not touched until both copies
 * exist.
 */
#include "KLMaskEditedChild.h"

#include <HBX/HBXMaskEditedCommand.h>
#include <HBX/HBXTileTracker.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>

namespace KLMaskEditedChild {

HBXMaskEditedCommand* make(HBXMaskEditedCommandFactory* factory, std::shared_ptr<HBXDocLink> link, int32_t layerID,
                           int32_t maskID, __ZRImage* before, __ZRImage* after, ZRRect rect) {
  if (factory == nullptr || !link || layerID < 0 || maskID < 0 || before == nullptr || after == nullptr)
    return nullptr;
  // An edit of 20 x 20 at (600, 10) widens to the tile at (512, 0); images of 800 x 400 from the
  // origin clip it to 288 x 400.
  const ZRRect tiles = ZRRectIntersect(ZRRectIntersect(HBXTileTracker::TileAlignedRect(rect), ZRImageGetBounds(before)),
                                       ZRImageGetBounds(after));
  if (tiles.width <= 0 || tiles.height <= 0) return nullptr;
  // The tiles lie inside both images: plain copies of their pixels.
  __ZRImage* beforeTiles = nullptr;
  __ZRImage* afterTiles = nullptr;
  // The second copy waits for the first, so a non-null afterTiles vouches for both.
  if (ZRImageCreateSubImageFromImage(before, tiles, &beforeTiles) == kZRNoErr)
    ZRImageCreateSubImageFromImage(after, tiles, &afterTiles);
  HBXMaskEditedCommand* command = nullptr;
  if (afterTiles != nullptr) {
    factory->setTarget(std::move(link), layerID, maskID);
    factory->setBeforeMask(beforeTiles);
    factory->setAfterMask(afterTiles);
    command = dynamic_cast<HBXMaskEditedCommand*>(factory->createUndoRedoCommand());
  }
  // Reached also when only the first copy succeeded.
  if (beforeTiles != nullptr) ZRImageRelease(beforeTiles);
  if (afterTiles != nullptr) ZRImageRelease(afterTiles);
  return command;
}

}  // namespace KLMaskEditedChild
