#include <HBX/HBXBrushToolCtrlrBase.h>
#include <HBX/HBXDoc.h>
#include <HBX/HBXMaskEditedCommand.h>
#include <HBX/HBXRoundBrush.h>
#include <HBX/HBXTileTracker.h>
#include <HBX/HBXUndoStack.h>

#include <ZRImaging/ZRMessageParams.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>

HBXBrushToolCtrlrBase::HBXBrushToolCtrlrBase(HBXPreviewerToolName id, QObject* parent) : HBXToolCtrlrBase(parent) {
  SetName(id);
}

HBXBrushToolCtrlrBase::~HBXBrushToolCtrlrBase() {
  if (mBrush) {
    mBrush->EndBrushStroke();
    mBrush->SetController(nullptr);
    mBrush->Release();
  }
  if (mOwnFactory) mOwnFactory->Release();
}

void HBXBrushToolCtrlrBase::SetRoundBrush(HBXRoundBrushBase* brush) {
  if (brush == mBrush) return;
  if (brush) {
    brush->AddRef();
    brush->SetController(this);
  }
  if (mBrush) {
    mBrush->EndBrushStroke();
    mBrush->SetController(nullptr);
    mBrush->Release();
  }
  mBrush = brush;
}

void HBXBrushToolCtrlrBase::SetBrushSize(int32_t size) { mSize = std::max(1, size); }

void HBXBrushToolCtrlrBase::SetFeather(int32_t feather) { mFeather = std::clamp(feather, 0, 100); }

void HBXBrushToolCtrlrBase::SetOpacity(int32_t opacity) { mOpacity = std::clamp(opacity, 0, 100); }

void HBXBrushToolCtrlrBase::SetTargetMaskID(int32_t layerID, int32_t maskID) {
  mTargetLayerID = layerID;
  mTargetMaskID = maskID;
  if (auto* round = dynamic_cast<HBXRoundBrush*>(mBrush))
    round->SetTrimask(GetDoc() && GetDoc()->isTrimask(layerID, maskID));
}

void HBXBrushToolCtrlrBase::OverlayMessage(ZRMessageParams* params) {
  if (!params) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  const uint32_t code = params->GetCode();
  if (code != kZRMessageMouseDown && code != kZRMessageMouseDrag && code != kZRMessageMouseUp) return;
  if (code == kZRMessageMouseUp) {
    if (mInStroke) EndBrushStroke();
    return;
  }
  ZRMouse* mouse = nullptr;
  HBXDoc* doc = GetDoc();
  if (params->ParamObject(0, &mouse) != kZRNoErr || !mouse || !doc) return;
  const ZRPoint canvas = doc->localToCanvasPoint(mouse->point);
  const ZRPoint layer = doc->canvasToLayerPoint(mTargetLayerID, canvas);
  const ZRPointF point{float(layer.x), float(layer.y)};
  if (code == kZRMessageMouseDown) StartBrushStroke(point, mouse->pressure);
  else if (mInStroke) RenderBrushStroke(point, mouse->pressure);
}

int32_t HBXBrushToolCtrlrBase::StartBrushStroke(ZRPointF point, float pressure) {
  if (mInStroke) EndBrushStroke();
  HBXDoc* doc = GetDoc();
  __ZRImage* mask = nullptr;
  if (!doc || doc->maskPixels(mTargetLayerID, mTargetMaskID, 0, kHBXPixelOptionWrite, mask) != kZRNoErr || !mask) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  if (!mBrush) {
    auto* made = new HBXRoundBrush();
    SetRoundBrush(made);
    made->Release();
  }
  willStartBrushStroke();
  HBXRoundBrushStartParams start;
  start.targetImage = mask;
  start.mode = mMode;
  start.opacity = float(mOpacity) / 100.0f;
  start.feather = float(mFeather);
  start.trimask = doc->isTrimask(mTargetLayerID, mTargetMaskID);
  if (auto* round = dynamic_cast<HBXRoundBrush*>(mBrush)) round->SetTrimask(start.trimask);
  const int32_t result = mBrush->StartBrushStroke(start);
  if (result != kZRNoErr) {
    didEndBrushStroke(false);
    return result;
  }
  mInStroke = true;
  mStrokeLayerID = mTargetLayerID;
  mStrokeMaskID = mTargetMaskID;
  mMaskBounds = ZRImageGetBounds(mask);
  return DrawTo(point, pressure);
}

int32_t HBXBrushToolCtrlrBase::RenderBrushStroke(ZRPointF point, float pressure) {
  if (!mInStroke) return kZRNoErr;
  return DrawTo(point, pressure);
}

int32_t HBXBrushToolCtrlrBase::DrawTo(ZRPointF point, float pressure) {
  (void)pressure;  // the first-generation brushes paint at their full size
  HBXRoundBrushStrokeParams dab;
  dab.brush = HBXBrushRec{point.x, point.y, float(mSize) * 0.5f, 1.0f};
  mBrush->SetBrush(dab);
  ZRRect changed{0, 0, 0, 0};
  const int32_t result = mBrush->DrawBrushStroke(nullptr, nullptr, nullptr, nullptr, &changed);
  if (result != kZRNoErr) return result;
  if (changed.width > 0 && changed.height > 0) {
    // The preview shows the stroke as it goes: the segment's pixels must be painted first.
    mBrush->WaitBrushStroke();
    if (HBXDoc* doc = GetDoc()) doc->layerMaskPixelsChanged(mStrokeLayerID, mStrokeMaskID, changed, 0);
  }
  return kZRNoErr;
}

HBXMaskEditedCommandFactory* HBXBrushToolCtrlrBase::CommandFactory() {
  if (auto* registered = dynamic_cast<HBXMaskEditedCommandFactory*>(UndoRedoCommandFactory())) return registered;
  if (!mOwnFactory) mOwnFactory = new HBXMaskEditedCommandFactory();
  return mOwnFactory;
}

int32_t HBXBrushToolCtrlrBase::EndBrushStroke() {
  if (!mInStroke) return kZRNoErr;
  mInStroke = false;
  mBrush->EndBrushStroke();
  auto* round = dynamic_cast<HBXRoundBrush*>(mBrush);
  const ZRRect painted = round ? round->StrokeRect() : ZRRect{0, 0, 0, 0};
  int32_t result = kZRNoErr;
  if (painted.width > 0 && painted.height > 0) {
    // Whole tiles of the mask: what the undo keeps is what the stroke's tiles were.
    const ZRRect rect = ZRRectIntersect(HBXTileTracker::TileAlignedRect(painted), mMaskBounds);
    __ZRImage* before = nullptr;
    __ZRImage* after = nullptr;
    result = round->CreateBeforeImage(rect, &before);
    if (result == kZRNoErr) result = round->CreateAfterImage(rect, &after);
    HBXUndoStack* stack = UndoStack();
    if (result == kZRNoErr && stack) {
      HBXMaskEditedCommandFactory* factory = CommandFactory();
      factory->setTarget(docLink(), mStrokeLayerID, mStrokeMaskID);
      factory->setBeforeMask(before);
      factory->setAfterMask(after);
      if (QUndoCommand* command = factory->createUndoRedoCommand()) stack->push(command);
    }
    if (before) ZRImageRelease(before);
    if (after) ZRImageRelease(after);
    if (result != kZRNoErr) ZR_LOG_EVENT(result);
    emit maskEdited(mStrokeLayerID, mStrokeMaskID, painted);
  }
  didEndBrushStroke(result == kZRNoErr);
  return result;
}
