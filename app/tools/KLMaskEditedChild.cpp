/*
 * Builds the undo command for a mask edit from the mask before and after it. The edited rectangle
 * is widened to whole tiles and clipped to both images, and that area is copied out of each for
 * the factory to store.
 */
#include "KLMaskEditedChild.h"

#include <HBX/HBXMaskEditedCommand.h>
#include <HBX/HBXTileTracker.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>

namespace {

ZRRect intersect(ZRRect a, ZRRect b) { return ZRRectIntersect(a, b); }

// +1: the pixels of `image` over `rect`, or null.
__ZRImage* cut(__ZRImage* image, ZRRect rect) {
  ZRImageCreateParams params{};
  if (ZRImageGetCreateParams(image, &params) != kZRNoErr) return nullptr;
  // Keeps the source's other parameters, so the part differs from it in bounds only.
  params.bounds = rect;
  __ZRImage* part = nullptr;
  if (ZRImageCreateWithParams3(&params, &part) != kZRNoErr || part == nullptr) return nullptr;
  if (ZRImageGetImage(image, rect, part) != kZRNoErr) {
    ZRImageRelease(part);
    return nullptr;
  }
  return part;
}

}  // namespace

namespace KLMaskEditedChild {

HBXMaskEditedCommand* make(HBXMaskEditedCommandFactory* factory, std::shared_ptr<HBXDocLink> link, int32_t layerID,
                           int32_t maskID, __ZRImage* before, __ZRImage* after, ZRRect rect) {
  if (factory == nullptr || !link || layerID < 0 || maskID < 0 || before == nullptr || after == nullptr)
    return nullptr;
  const ZRRect tiles = intersect(intersect(HBXTileTracker::TileAlignedRect(rect), ZRImageGetBounds(before)),
                                 ZRImageGetBounds(after));
  if (tiles.width <= 0 || tiles.height <= 0) return nullptr;
  __ZRImage* beforeTiles = cut(before, tiles);
  // A failed first cut skips the second; the factory is touched only when both copies exist.
  __ZRImage* afterTiles = beforeTiles != nullptr ? cut(after, tiles) : nullptr;
  HBXMaskEditedCommand* command = nullptr;
  if (afterTiles != nullptr) {
    factory->setTarget(std::move(link), layerID, maskID);
    factory->setBeforeMask(beforeTiles);
    factory->setAfterMask(afterTiles);
    // A command of another type becomes null here.
    command = dynamic_cast<HBXMaskEditedCommand*>(factory->createUndoRedoCommand());
  }
  // Drops this function's references on success and failure alike, so the command must hold its
  // own.
  if (beforeTiles != nullptr) ZRImageRelease(beforeTiles);
  if (afterTiles != nullptr) ZRImageRelease(afterTiles);
  return command;
}

}  // namespace KLMaskEditedChild
