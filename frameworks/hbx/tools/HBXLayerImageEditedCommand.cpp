/*
 * Undoes and redoes a pixel edit on one layer. The command holds references to an image from
 * before and one from after the edit, and both directions go through write(), which copies the
 * chosen one into the live layer. Document and layer are looked up again on each call, through the
 * link and the layer ID, and the outcome goes to setLastResult().
 */
#include <HBX/HBXDoc.h>
#include <HBX/HBXLayerImageEditedCommand.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <vector>

// Either image may be null here; write() then reports kZRBadArgumentErr for that direction instead
// of touching the layer.
HBXLayerImageEditedCommand::HBXLayerImageEditedCommand(const QString& text, std::shared_ptr<HBXDocLink> link,
                                                       int32_t layerID, __ZRImage* before, __ZRImage* after,
                                                       QUndoCommand* parent)
    : HBXToolUndoRedoCommand(text, layerID, parent),
      mLink(std::move(link)),
      mBefore(before ? ZRImageRetain(before) : nullptr),
      mAfter(after ? ZRImageRetain(after) : nullptr) {}

HBXLayerImageEditedCommand::~HBXLayerImageEditedCommand() {
  if (mBefore) ZRImageRelease(mBefore);
  if (mAfter) ZRImageRelease(mAfter);
}

void HBXLayerImageEditedCommand::redoCommand() { setLastResult(write(mAfter)); }

void HBXLayerImageEditedCommand::undoCommand() { setLastResult(write(mBefore)); }

int32_t HBXLayerImageEditedCommand::write(__ZRImage* pixels) {
  HBXDoc* doc = mLink ? mLink->doc() : nullptr;
  __ZRImage* image = nullptr;
  // Only the document the edit was made in, and only while the layer exists.
  if (!doc || doc->indexOfLayerWithID(layerID()) < 0 ||
      doc->layerPixels(layerID(), 0, kHBXPixelOptionWrite, image) != kZRNoErr || !image) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  if (!pixels) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const ZRRect rect = ZRImageGetBounds(pixels);
  const ZRRect bounds = ZRImageGetBounds(image);
  // The sums are made in 64 bits because x + width can overflow int32_t. With a layer at x 0 and
  // 100 wide, a rect at x 90 and 20 wide ends at 110 and is refused.
  const bool inside = rect.x >= bounds.x && rect.y >= bounds.y &&
                      int64_t(rect.x) + rect.width <= int64_t(bounds.x) + bounds.width &&
                      int64_t(rect.y) + rect.height <= int64_t(bounds.y) + bounds.height;
  const int32_t planes = ZRImageGetNumPlanes(pixels);
  // A layer whose image was replaced by one of another size or kind is not the one edited.
  if (!inside || ZRImageGetDepth(pixels) != ZRImageGetDepth(image) || planes != ZRImageGetNumPlanes(image)) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  const size_t pixelBytes = size_t(planes) * size_t(ZRImageGetDepth(pixels) / 8);
  // Rows are packed without padding: 4 planes of 16 bits make 8 bytes a pixel, so a rect 10 wide
  // has rows of 80 bytes.
  const int32_t rowBytes = int32_t(size_t(rect.width) * pixelBytes);
  std::vector<uint8_t> buffer(size_t(rect.height) * size_t(rowBytes));
  int32_t result = ZRImageRead2(pixels, rect, 0, -1, buffer.data(), rowBytes, 0);
  // Skipped when the read failed, so a half-filled buffer never reaches the layer.
  if (result == kZRNoErr) result = ZRImageWrite2(image, rect, 0, -1, buffer.data(), rowBytes, 0);
  if (result != kZRNoErr) {
    ZR_LOG_EVENT(result);
    return result;
  }
  doc->layerImagePixelsChanged(layerID(), rect, 0);
  return kZRNoErr;
}
