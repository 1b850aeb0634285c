#include <HBX/HBXDoc.h>
#include <HBX/HBXMaskEditedCommand.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <QCoreApplication>

#include <vector>

HBXMaskEditedCommand::HBXMaskEditedCommand(std::shared_ptr<HBXDocLink> link, int32_t layerID, int32_t maskID,
                                           __ZRImage* before, __ZRImage* after, QUndoCommand* parent)
    : HBXToolUndoRedoCommand(QCoreApplication::translate("QObject", "Edit Mask"), layerID, parent),
      mLink(std::move(link)),
      mMaskID(maskID),
      mBefore(before ? ZRImageRetain(before) : nullptr),
      mAfter(after ? ZRImageRetain(after) : nullptr) {}

HBXMaskEditedCommand::~HBXMaskEditedCommand() {
  if (mBefore) ZRImageRelease(mBefore);
  if (mAfter) ZRImageRelease(mAfter);
}

void HBXMaskEditedCommand::redoCommand() { setLastResult(write(mAfter)); }

void HBXMaskEditedCommand::undoCommand() { setLastResult(write(mBefore)); }

int32_t HBXMaskEditedCommand::write(__ZRImage* pixels) {
  HBXDoc* doc = mLink ? mLink->doc() : nullptr;
  // Only the document the edit was made in, and only while the layer and its mask exist.
  __ZRImage* mask = nullptr;
  if (!doc || doc->indexOfLayerWithID(layerID()) < 0 ||
      doc->maskPixels(layerID(), mMaskID, 0, kHBXPixelOptionWrite, mask) != kZRNoErr || !mask) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  if (!pixels) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const ZRRect rect = ZRImageGetBounds(pixels);
  const ZRRect maskBounds = ZRImageGetBounds(mask);
  const int32_t depth = ZRImageGetDepth(pixels);
  const bool inside = rect.x >= maskBounds.x && rect.y >= maskBounds.y &&
                      int64_t(rect.x) + rect.width <= int64_t(maskBounds.x) + maskBounds.width &&
                      int64_t(rect.y) + rect.height <= int64_t(maskBounds.y) + maskBounds.height;
  // A mask that was replaced by one of another size or depth is not the mask edited.
  if (!inside || depth != ZRImageGetDepth(mask) || ZRImageGetNumPlanes(mask) != 1) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  const int32_t bytes = depth / 8;
  std::vector<uint8_t> buffer(size_t(rect.width) * size_t(rect.height) * size_t(bytes));
  int32_t result = ZRImageRead2(pixels, rect, 0, 0, buffer.data(), rect.width * bytes, 0);
  if (result == kZRNoErr) result = ZRImageWrite2(mask, rect, 0, 0, buffer.data(), rect.width * bytes, 0);
  if (result != kZRNoErr) {
    ZR_LOG_EVENT(result);
    return result;
  }
  // The reduced levels are rebuilt from the pixels written back (option 1), so that a view
  // below 100 % shows the undone or redone stroke as well.
  doc->layerMaskPixelsChanged(layerID(), mMaskID, rect, 1);
  return kZRNoErr;
}

void HBXMaskEditedCommandFactory::setTarget(std::shared_ptr<HBXDocLink> link, int32_t layerID, int32_t maskID) {
  mLink = std::move(link);
  mLayerID = layerID;
  mMaskID = maskID;
}

QUndoCommand* HBXMaskEditedCommandFactory::createUndoRedoCommand() {
  if (!mLink || !beforeTile() || !afterTile()) return nullptr;
  auto* command = new HBXMaskEditedCommand(mLink, mLayerID, mMaskID, beforeTile(), afterTile());
  command->setApplied(true);
  clearTiles();
  return command;
}
