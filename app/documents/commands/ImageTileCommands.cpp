/*
 * Puts a stroke's pixels into a layer image or takes them out by blitting a retained tile. Redo
 * and undo both end in write(), which finds the layer by id, copies the tile, rebuilds the
 * affected mips, marks the document dirty and asks for a redraw. The three subclasses differ only
 * in their text, and the factory picks one by its kind.
 */
#include "ImageTileCommands.h"

#include "KLDoc.h"
#include "KLEmitter.h"
#include "KLLayer.h"
#include "KLLayersLog.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRLayer.h>

#include <QCoreApplication>

#include <string>

KLImageTileCommand::KLImageTileCommand(const QString& text, KLDoc* doc, int32_t layerID, __ZRImage* before,
                                       __ZRImage* after)
    : HBXToolUndoRedoCommand(text, layerID), mDoc(doc) {
  if (before != nullptr) mBefore = ZRImageRetain(before);
  if (after != nullptr) mAfter = ZRImageRetain(after);
}

KLImageTileCommand::~KLImageTileCommand() {
  if (mBefore != nullptr) ZRImageRelease(mBefore);
  if (mAfter != nullptr) ZRImageRelease(mAfter);
}

void KLImageTileCommand::redoCommand() { write(mAfter, "KLImageTileCommand::redo() "); }
void KLImageTileCommand::undoCommand() { write(mBefore, "KLImageTileCommand::undo() "); }

void KLImageTileCommand::write(__ZRImage* tile, const char* where) {
  // Set once the layer or its image cannot be found, and never reset, so a later undo or redo
  // returns here even if the layer comes back.
  if (mLatched) return;
  KLLayer* layer = mDoc != nullptr ? mDoc->layerWithID(layerID()) : nullptr;
  __ZRImage* image = layer != nullptr ? ZRLayerGetImage(layer->GetLayerRef()) : nullptr;
  if (image == nullptr) {
    mLatched = true;
    setLastResult(kZRNotFoundErr);
    KLLayersLogFailure(where, kZRNotFoundErr);
    return;
  }
  // Tested after the lookup, so a missing layer latches the command even for a side that has no
  // tile.
  if (tile == nullptr) return;
  // One rectangle serves as source and destination: a tile with bounds at 40, 60 sized 32 by 32
  // lands on exactly those pixels of the image.
  const ZRRect bounds = ZRImageGetBounds(tile);
  const int32_t result = ZRImageBlit(tile, bounds, image, bounds, kZRBlitModeNearest);
  setLastResult(result);
  // A failed blit does not latch, so the next undo or redo tries again.
  if (result != 0) {
    KLLayersLogFailure(where, result);
    return;
  }
  layer->RebuildImageRectInMips(bounds);
  mDoc->SetDirty(1);
  mDoc->services().emitter().emitRefresh();
}

BlemishBrushCommand::BlemishBrushCommand(KLDoc* doc, int32_t layerID, __ZRImage* before, __ZRImage* after)
    : KLImageTileCommand(QCoreApplication::translate("KLRetouch", "Blemish Brush"), doc, layerID, before, after) {}

CloneBrushCommand::CloneBrushCommand(KLDoc* doc, int32_t layerID, __ZRImage* before, __ZRImage* after)
    : KLImageTileCommand(QCoreApplication::translate("KLRetouch", "Clone Brush"), doc, layerID, before, after) {}

RedEyeToolCommand::RedEyeToolCommand(KLDoc* doc, int32_t layerID, __ZRImage* before, __ZRImage* after)
    : KLImageTileCommand(QCoreApplication::translate("KLRetouch", "Red Eye Tool"), doc, layerID, before, after) {}

QUndoCommand* KLImageTileCommandFactory::createUndoRedoCommand() {
  if (beforeTile() == nullptr || afterTile() == nullptr || mDoc == nullptr) return nullptr;
  switch (mKind) {
    case kBlemish: return new BlemishBrushCommand(mDoc, mLayerID, beforeTile(), afterTile());
    case kClone: return new CloneBrushCommand(mDoc, mLayerID, beforeTile(), afterTile());
    case kRedEye: return new RedEyeToolCommand(mDoc, mLayerID, beforeTile(), afterTile());
  }
  return nullptr;
}
