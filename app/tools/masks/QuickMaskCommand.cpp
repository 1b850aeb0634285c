/*
 * Puts a layer's brush mask and the tool's labels back to their state before or after a run. Undo
 * and redo send the pixels through writeMask, then give the labels to the tool, then step the
 * mask-edited command if there is one. A failed step does not stop the later ones, and the first
 * failure is the one kept as the last result.
 */
#include "QuickMaskCommand.h"

#include "KLEmitter.h"
#include "KLQuickMaskToolCtrlr.h"

#include <HBX/HBXDoc.h>
#include <HBX/HBXMaskEditedCommand.h>

#include <ZRImaging/ZRPreviewMask.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <QObject>

QuickMaskCommand::QuickMaskCommand(KLEmitter& emitter, std::shared_ptr<HBXDocLink> link, int32_t layerID, KLQuickMaskToolCtrlr* tool,
                                   __ZRImage* before, __ZRImage* after, const cv::Mat& beforeLabels,
                                   const cv::Mat& afterLabels, HBXMaskEditedCommand* maskEdited, bool wasReady,
                                   bool keepMaskOnUndo)
    : HBXToolUndoRedoCommand(QObject::tr("Quick Mask Tool"), layerID),
      mEmitter(emitter),
      mLink(std::move(link)),
      mTool(tool),
      mBefore(before != nullptr ? ZRImageRetain(before) : nullptr),
      mAfter(after != nullptr ? ZRImageRetain(after) : nullptr),
      mBeforeLabels(beforeLabels),
      mAfterLabels(afterLabels),
      mMaskEdited(maskEdited),
      mWasReady(wasReady),
      mKeepMaskOnUndo(keepMaskOnUndo) {}

QuickMaskCommand::~QuickMaskCommand() {
  if (mBefore != nullptr) ZRImageRelease(mBefore);
  if (mAfter != nullptr) ZRImageRelease(mAfter);
}

// Writes over the whole bounds of the live mask and announces the change only once the write has
// succeeded. The layer is looked up by id on each call, since it may have been deleted after the
// run.
int32_t QuickMaskCommand::writeMask(__ZRImage* image, bool makeWhenMissing) {
  HBXDoc* doc = mLink ? mLink->doc() : nullptr;
  if (doc == nullptr || doc->indexOfLayerWithID(layerID()) < 0) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  int32_t maskID = doc->maskWithType(layerID(), 0);
  // Only redo passes true here, as it may need the mask again; undo without a mask ends in
  // kZRNotFoundErr below.
  if (maskID < 0 && makeWhenMissing) doc->makeMask(layerID(), 0, nullptr, maskID, true);
  __ZRImage* mask = nullptr;
  if (maskID < 0 || doc->maskPixels(layerID(), maskID, 0, kHBXPixelOptionWrite, mask) != kZRNoErr ||
      mask == nullptr) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  const ZRRect bounds = ZRImageGetBounds(mask);
  int32_t result = image != nullptr ? ZRImageGetImage(image, bounds, mask)
                                    : ZRPreviewMaskFillMaskImage(mask, doc->isTrimask(layerID(), maskID), 1.0f);
  ZRImageRelease(mask);
  if (result != kZRNoErr) {
    ZR_LOG_EVENT(result);
    return result;
  }
  doc->layerMaskPixelsChanged(layerID(), maskID, bounds, 1);
  if (!mMaskEdited) mEmitter.emitRefresh();
  return kZRNoErr;
}

void QuickMaskCommand::undoCommand() {
  int32_t result = kZRNoErr;
  // A null mBefore does not remove the mask: writeMask then fills it with 1.0.
  if (!mKeepMaskOnUndo) result = writeMask(mBefore, false);
  if (mTool) mTool->UpdateUndoRedo(true, mBeforeLabels, mWasReady);
  if (mMaskEdited) {
    mMaskEdited->undo();
    if (result == kZRNoErr) result = mMaskEdited->lastResult();
  }
  setLastResult(result);
}

void QuickMaskCommand::redoCommand() {
  // The push's redo: the run has written the mask and set the labels already.
  // (its mask-edited command is made applied: its first redo passes too).
  if (mFirstRedo) {
    mFirstRedo = false;
    if (mMaskEdited) mMaskEdited->redo();
    return;
  }
  int32_t result = mAfter != nullptr ? writeMask(mAfter, true) : kZRNoErr;
  // Readiness is derived on redo: empty after labels give false, any others true. Undo uses the
  // stored mWasReady instead.
  if (mTool) mTool->UpdateUndoRedo(false, mAfterLabels, !mAfterLabels.empty());
  if (mMaskEdited) {
    mMaskEdited->redo();
    if (result == kZRNoErr) result = mMaskEdited->lastResult();
  }
  setLastResult(result);
}
