/*
 * Undo steps that replay the line mask by calling back into the tool or by writing mask pixels.
 * Pushing a command runs its redo, so the first redo is the action itself and later ones repeat
 * it. Corner, close and cancel steps change the tool's outline; the fill step goes through
 * writeMask, then runs its mask-edited child, then clears or restores the outline. The tool is
 * held in a guarded pointer, so a fill still writes its pixels once the tool is gone.
 */
#include "KLPolygonalMaskCommands.h"

#include "KLEmitter.h"
#include "KLPolygonalMaskToolCtrlr.h"

#include <HBX/HBXDoc.h>
#include <HBX/HBXMaskEditedCommand.h>

#include <ZRImaging/ZRPreviewMask.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <QObject>

#include <algorithm>

AddPolygonPointCommand::AddPolygonPointCommand(KLPolygonalMaskToolCtrlr* tool, ZRPointF corner)
    : HBXToolUndoRedoCommand(QObject::tr("Line Mask Point")), mTool(tool), mCorner(corner) {}

void AddPolygonPointCommand::undoCommand() {
  if (mExecute && mTool) mTool->RemoveLastPolygonPoint();
}

void AddPolygonPointCommand::redoCommand() {
  if (mTool) mTool->AddPolygonPoint(mCorner);
}

ClosePolygonCommand::ClosePolygonCommand(KLPolygonalMaskToolCtrlr* tool, std::vector<ZRPointF> corners)
    : HBXToolUndoRedoCommand(QObject::tr("Close Line Mask")), mTool(tool), mCorners(std::move(corners)) {}

void ClosePolygonCommand::undoCommand() {
  // The corner steps were folded into this one, so undoing a close drops the whole outline instead
  // of reopening it.
  if (mTool) mTool->ClearPolygon();
}

void ClosePolygonCommand::redoCommand() {
  // Only the first redo may take back corner steps; on a later one the steps below belong to
  // earlier work.
  if (mTool) mTool->ClosePolygon(mCorners, mFirstRedo);
  mFirstRedo = false;
}

CancelPolygonCommand::CancelPolygonCommand(KLPolygonalMaskToolCtrlr* tool) : mTool(tool) {}

void CancelPolygonCommand::undoCommand() {
  if (mTool) mTool->ClearPolygon();
}

void CancelPolygonCommand::redoCommand() {
  if (mTool) mTool->CancelPolygon();
}

PolygonalMaskCommand::PolygonalMaskCommand(KLEmitter& emitter, KLPolygonalMaskToolCtrlr* tool, __ZRImage* before, __ZRImage* after,
                                           std::vector<ZRPointF> corners, bool clickedInside, bool removeMode,
                                           HBXMaskEditedCommand* maskEdited, bool flag)
    : HBXPolygonalMaskCommand(before, after, std::move(corners), clickedInside, removeMode, maskEdited, flag),
      mEmitter(emitter),
      mTool(tool) {
  setText(QObject::tr("Line Mask Tool"));
}

namespace {

// Edges are added in 64 bits so a large offset plus a width can't overflow. {10,0,20,10} and
// {25,5,20,20} give {25,5,5,5}; rectangles that merely touch give the zero rectangle.
ZRRect intersect(ZRRect a, ZRRect b) {
  const int64_t x0 = std::max<int64_t>(a.x, b.x), y0 = std::max<int64_t>(a.y, b.y);
  const int64_t x1 = std::min<int64_t>(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
  const int64_t y1 = std::min<int64_t>(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
  if (x1 <= x0 || y1 <= y0) return ZRRect{0, 0, 0, 0};
  return ZRRect{int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0)};
}

// Writes `pixels` over their own rectangle of the layer's brush mask (made when missing and
// `make`), or fills the whole mask with the full value without pixels; `refresh` (null for
// none) is the hub asked for a redraw. 0 or a code.
int32_t writeMask(HBXDoc* doc, int32_t layerID, __ZRImage* pixels, bool make, KLEmitter* refresh) {
  if (doc == nullptr || doc->indexOfLayerWithID(layerID) < 0) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  int32_t maskID = doc->maskWithType(layerID, 0);
  if (maskID < 0 && make) doc->makeMask(layerID, 0, nullptr, maskID, false);
  __ZRImage* mask = nullptr;
  if (maskID < 0 || doc->maskPixels(layerID, maskID, 0, kHBXPixelOptionWrite, mask) != kZRNoErr || mask == nullptr) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  const ZRRect bounds = ZRImageGetBounds(mask);
  ZRRect changed = bounds;
  int32_t result = kZRNoErr;
  if (pixels == nullptr) {
    // A null before image means the layer had no brush mask: undo keeps the mask the fill made and
    // sets it to the full value.
    result = ZRPreviewMaskFillMaskImage(mask, doc->isTrimask(layerID, maskID), 1.0f);
  } else {
    // The copy is clipped to both images. Without overlap nothing is written or announced as
    // changed, and the result is still 0.
    changed = intersect(bounds, ZRImageGetBounds(pixels));
    if (changed.width > 0 && changed.height > 0) result = ZRImageBlit(pixels, changed, mask, changed, kZRBlitModeBilinear);
  }
  ZRImageRelease(mask);
  if (result != kZRNoErr) {
    ZR_LOG_EVENT(result);
    return result;
  }
  if (changed.width > 0 && changed.height > 0) doc->layerMaskPixelsChanged(layerID, maskID, changed, 1);
  if (refresh != nullptr) refresh->emitRefresh();
  return kZRNoErr;
}

}  // namespace

void PolygonalMaskCommand::redoCommand() {
  // The push's redo writes the fill for the first time; later ones write it again.
  // The mask-edited command is made applied, so it passes the push's redo, which writes
  // the fill for the first time.
  HBXMaskEditedCommand* child = maskEditedCommand();
  // The emitter redraws on the push, where the child passes its redo; afterwards the child, if
  // there is one, does.
  int32_t result = writeMask(targetDoc(), layerID(), afterImage(), true, (child == nullptr || mFirstRedo) ? &mEmitter : nullptr);
  mFirstRedo = false;
  if (child) {
    child->redo();
    if (result == kZRNoErr) result = child->lastResult();
  }
  setLastResult(result);
  if (mTool) {
    mTool->UpdateUndoRedo();
    mTool->ClearPolygon();
  }
}

void PolygonalMaskCommand::undoCommand() {
  HBXMaskEditedCommand* child = maskEditedCommand();
  // Undo doesn't make a mask: if it has gone since, the write ends in kZRNotFoundErr.
  int32_t result = writeMask(targetDoc(), layerID(), beforeImage(), false, child == nullptr ? &mEmitter : nullptr);
  if (child) {
    child->undo();
    if (result == kZRNoErr) result = child->lastResult();
  }
  setLastResult(result);
  if (mTool) {
    mTool->UpdateUndoRedo();
    // The outline comes back closed, so the next click can fill it again.
    mTool->RestorePolygon(corners());
  }
}
