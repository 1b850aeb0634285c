/*
 * Swaps a layer's pixels and its brush mask between their states before and after one refine
 * stroke. Undo and redo both call apply with their own pair of images, then step the mask-edited
 * command, and last tell the tool if it still exists. The first error met becomes the last result.
 * The redo that comes with the push writes no pixels through apply.
 */
#include "RefineBrushCommand.h"

#include "KLEmitter.h"
#include "KLRefineBrushToolCtrlr.h"

#include <HBX/HBXDoc.h>
#include <HBX/HBXMaskEditedCommand.h>

#include <ZRImaging/ZRPreviewMask.h>

#include <ZRCore/CImageBlitModes.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <QObject>

namespace {

__ZRImage* retained(__ZRImage* image) { return image != nullptr ? ZRImageRetain(image) : nullptr; }

}  // namespace

RefineBrushCommand::RefineBrushCommand(KLEmitter& emitter, std::shared_ptr<HBXDocLink> link, int32_t layerID, KLRefineBrushToolCtrlr* tool,
                                       __ZRImage* beforeLayer, __ZRImage* afterLayer, __ZRImage* beforeMask,
                                       __ZRImage* afterMask, HBXMaskEditedCommand* maskEdited)
    : HBXToolUndoRedoCommand(QObject::tr("Refine Brush"), layerID),
      mEmitter(emitter),
      mLink(std::move(link)),
      mTool(tool),
      mBeforeLayer(retained(beforeLayer)),
      mAfterLayer(retained(afterLayer)),
      mBeforeMask(retained(beforeMask)),
      mAfterMask(retained(afterMask)),
      mMaskEdited(maskEdited) {}

RefineBrushCommand::~RefineBrushCommand() {
  for (__ZRImage* image : {mBeforeLayer, mAfterLayer, mBeforeMask, mAfterMask})
    if (image != nullptr) ZRImageRelease(image);
}

// Handles the layer first and the mask second, each on its own: null layerPixels skips the layer,
// and a layer that fails does not keep the mask from being written. Each change is announced to
// the document only after its write succeeded.
int32_t RefineBrushCommand::apply(__ZRImage* layerPixels, __ZRImage* maskPixels, bool fillWithoutMask) {
  HBXDoc* doc = mLink ? mLink->doc() : nullptr;
  if (doc == nullptr || doc->indexOfLayerWithID(layerID()) < 0) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  int32_t result = kZRNoErr;
  if (layerPixels != nullptr) {
    __ZRImage* image = nullptr;
    result = doc->layerPixels(layerID(), 0, kHBXPixelOptionWrite, image);
    if (result == kZRNoErr && image != nullptr) {
      const ZRRect bounds = ZRImageGetBounds(layerPixels);
      // The stored image's bounds serve as both source and target rectangle, so the pixels land at
      // the same coordinates at their own size.
      result = ZRImageBlit(layerPixels, bounds, image, bounds, kZRBlitModeBilinear);
      if (result == kZRNoErr) doc->layerImagePixelsChanged(layerID(), bounds, 2);
    }
  }
  const int32_t maskID = doc->maskWithType(layerID(), 0);
  // Without a stored mask the flag decides. Undo passes true, so a mask that the stroke made is
  // filled with 1.0; redo passes false, so a null mask image leaves the mask alone.
  if (maskID >= 0 && (maskPixels != nullptr || fillWithoutMask)) {
    __ZRImage* mask = nullptr;
    if (doc->maskPixels(layerID(), maskID, 0, kHBXPixelOptionWrite, mask) == kZRNoErr && mask != nullptr) {
      const ZRRect bounds = ZRImageGetBounds(mask);
      const int32_t written = maskPixels != nullptr
                                  ? ZRImageGetImage(maskPixels, bounds, mask)
                                  : ZRPreviewMaskFillMaskImage(mask, doc->isTrimask(layerID(), maskID), 1.0f);
      ZRImageRelease(mask);
      if (written == kZRNoErr) doc->layerMaskPixelsChanged(layerID(), maskID, bounds, 2);
      // Keeps an earlier layer error instead of overwriting it with the mask's result.
      if (result == kZRNoErr) result = written;
    }
    if (!mMaskEdited) mEmitter.emitRefresh();
  }
  if (result != kZRNoErr) ZR_LOG_EVENT(result);
  return result;
}

void RefineBrushCommand::undoCommand() {
  int32_t result = apply(mBeforeLayer, mBeforeMask, true);
  if (mMaskEdited) {
    mMaskEdited->undo();
    if (result == kZRNoErr) result = mMaskEdited->lastResult();
  }
  setLastResult(result);
  if (mTool) mTool->UpdateUndoRedo();
}

void RefineBrushCommand::redoCommand() {
  // The push's redo: the stroke has changed the mask already (the mask-edited command is
  // made applied: its first redo passes too).
  if (mFirstRedo) {
    mFirstRedo = false;
    // Uses up the mask-edited command's own first redo, which passes without effect; left out, the
    // next real redo would be swallowed there.
    if (mMaskEdited) mMaskEdited->redo();
    return;
  }
  int32_t result = apply(mAfterLayer, mAfterMask, false);
  if (mMaskEdited) {
    mMaskEdited->redo();
    if (result == kZRNoErr) result = mMaskEdited->lastResult();
  }
  setLastResult(result);
  if (mTool) mTool->UpdateUndoRedo();
}
