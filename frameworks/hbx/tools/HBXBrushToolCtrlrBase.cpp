/*
 * Turns pointer messages into brush strokes that paint a layer's mask, an image given by a
 * subclass, or, for cloning, the layer's own pixels. Starting a stroke leads to BeginStroke, which
 * prepares the brush and the target, and each point then passes through DrawTo, which paints and
 * tells the document what changed. EndBrushStroke builds the undo step for mask and clone strokes,
 * while AbandonBrushStroke drops the stroke without one. One stroke runs at a time, marked by
 * mInStroke, and its layer, mask and images are held in members until it is over.
 */
#include <HBX/HBXBrushToolCtrlrBase.h>
#include <HBX/HBXDoc.h>
#include <HBX/HBXLayerImageEditedCommand.h>
#include <HBX/HBXMaskEditedCommand.h>
#include <HBX/HBXRecording.h>
#include <HBX/HBXRoundBrush.h>
#include <HBX/HBXTileTracker.h>
#include <HBX/HBXUndoStack.h>

#include "HBXClonePainter.h"

#include <ZRImaging/ZRMessageParams.h>
#include <ZRImaging/ZRPreviewOverlay.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool isEmpty(ZRRect rect) { return rect.width <= 0 || rect.height <= 0; }

// Writes `pixels` (a one-plane image) back into `mask` over the image's own bounds.
int32_t writeBack(__ZRImage* pixels, __ZRImage* mask) {
  // The image's bounds keep its position in the mask, so the same rectangle serves for reading and
  // writing. Rows are packed without padding, and a failed read leaves the mask untouched.
  const ZRRect rect = ZRImageGetBounds(pixels);
  const int32_t bytes = ZRImageGetDepth(pixels) / 8;
  std::vector<uint8_t> buffer(size_t(rect.width) * size_t(rect.height) * size_t(bytes));
  int32_t result = ZRImageRead2(pixels, rect, 0, 0, buffer.data(), rect.width * bytes, 0);
  if (result == kZRNoErr) result = ZRImageWrite2(mask, rect, 0, 0, buffer.data(), rect.width * bytes, 0);
  return result;
}

}  // namespace

HBXBrushToolCtrlrBase::HBXBrushToolCtrlrBase(HBXPreviewerToolName id, QObject* parent) : HBXToolCtrlrBase(parent) {
  SetName(id);
}

HBXBrushToolCtrlrBase::~HBXBrushToolCtrlrBase() {
  // The stroke must stop while the brush is still held, since giving it up calls into the brush.
  AbandonBrushStroke();
  if (mBrush) {
    // Others may hold references to the brush, so it can outlive the tool and must not keep a
    // pointer to it.
    mBrush->SetController(nullptr);
    mBrush->Release();
  }
  if (mOwnFactory) mOwnFactory->Release();
  if (mRecording) mRecording->Release();
}

__ZRPreviewOverlay* HBXBrushToolCtrlrBase::CreateOverlay() {
  return ZRPreviewOverlayCreateWithType(kZRPreviewOverlayCustom);
}

void HBXBrushToolCtrlrBase::SetRoundBrush(HBXRoundBrushBase* brush) {
  if (brush == mBrush) return;
  // A stroke cannot move to another brush: the tiles its undo step would need belong to the old
  // one.
  if (mInStroke) AbandonBrushStroke();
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

void HBXBrushToolCtrlrBase::SetAsynchronous(bool asynchronous) {
  // Remembered as well as passed on, because BeginStroke may create the brush later and then
  // applies this value.
  mAsynchronous = asynchronous;
  if (mBrush) mBrush->SetAsynchronous(asynchronous);
}

// ---- Values ----

void HBXBrushToolCtrlrBase::SetBrushSize(int32_t size) { mSize = std::clamp(size, 1, kBrushSizeMax); }

// Only the lower bound holds here; a size of 0 or less becomes 1.
void HBXBrushToolCtrlrBase::SetBrushSizeWithoutLimits(int32_t size) { mSize = std::max(1, size); }

void HBXBrushToolCtrlrBase::SetFeather(int32_t feather) { mFeather = std::clamp(feather, 0, 100); }

void HBXBrushToolCtrlrBase::SetOpacity(int32_t opacity) { mOpacity = std::clamp(opacity, 0, 100); }

void HBXBrushToolCtrlrBase::ToggleBrushMode() {
  // Any mode other than painting in, erasing included, switches to painting in.
  SetMode(Mode() == kZRBrushModePaintIn ? kZRBrushModePaintOut : kZRBrushModePaintIn);
}

void HBXBrushToolCtrlrBase::SetSmartBrushThreshold(int32_t threshold) { mSmartThreshold = std::clamp(threshold, 0, 100); }

void HBXBrushToolCtrlrBase::SetSmartBrushTransition(int32_t transition) {
  mSmartTransition = std::clamp(transition, 0, 100);
}

void HBXBrushToolCtrlrBase::SetRecording(HBXRecording* recording) {
  if (recording == mRecording) return;
  // The new recording is referenced before the old one is released; null simply clears the member.
  if (recording) recording->AddRef();
  if (mRecording) mRecording->Release();
  mRecording = recording;
}

ZRRect HBXBrushToolCtrlrBase::BrushRect() const {
  if (!mHasPointer) return ZRRect{0, 0, 0, 0};
  // The outline's circle and the line it is drawn with.
  const int32_t reach = BrushSize() / 2 + 2;
  // For size 20 the reach is 12, giving a box 24 wide and high with the pointer in its middle.
  return ZRRect{mPointer.x - reach, mPointer.y - reach, 2 * reach, 2 * reach};
}

void HBXBrushToolCtrlrBase::SetTargetMaskID(int32_t layerID, int32_t maskID) {
  mTargetLayerID = layerID;
  mTargetMaskID = maskID;
  // Updates a brush that already exists; BeginStroke sets the flag again for one created later.
  if (auto* round = dynamic_cast<HBXRoundBrush*>(mBrush))
    round->SetTrimask(GetDoc() && GetDoc()->isTrimask(layerID, maskID));
}

ZRPoint HBXBrushToolCtrlrBase::CanvasPointToLayerRelativePoint(ZRPoint point, int32_t layerID) const {
  HBXDoc* doc = GetDoc();
  return doc ? doc->canvasToLayerPoint(layerID, point) : point;
}

bool HBXBrushToolCtrlrBase::ConnectToCreateImageQuickMaskSignal(QObject* receiver, const char* member) {
  // The leading 2 is what Qt's SIGNAL macro puts before a signature. The text must match the
  // signal's declaration, as Qt looks it up by string at run time, and member needs the form that
  // SLOT produces.
  return bool(connect(this, "2createImageQuickMaskSignal(ZRImageRef&,int)", receiver, member, Qt::AutoConnection));
}

bool HBXBrushToolCtrlrBase::DisconnectFromCreateImageQuickMaskSignal(QObject* receiver, const char* member) {
  return disconnect(this, "2createImageQuickMaskSignal(ZRImageRef&,int)", receiver, member);
}

HBXMaskEditedCommandFactory* HBXBrushToolCtrlrBase::MaskEditedCommandFactory() {
  // A registered factory of the right type takes precedence. Otherwise one is created on first
  // use, reused for later strokes and released in the destructor.
  if (auto* registered = dynamic_cast<HBXMaskEditedCommandFactory*>(UndoRedoCommandFactory())) return registered;
  if (!mOwnFactory) mOwnFactory = new HBXMaskEditedCommandFactory();
  return mOwnFactory;
}

// ---- Messages ----

void HBXBrushToolCtrlrBase::OverlayMessage(ZRMessageParams* params) {
  if (!params) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  const uint32_t code = params->GetCode();
  if (code == kZRMessageDraw) {
    DrawOutline(params);
    return;
  }
  if (code != kZRMessageMouseDown && code != kZRMessageMouseDrag && code != kZRMessageMouseUp &&
      code != kZRMessageMouseMove)
    return;
  ZRMouse* mouse = nullptr;
  HBXDoc* doc = GetDoc();
  if (params->ParamObject(0, &mouse) != kZRNoErr || !mouse || !doc) return;
  mPointer = doc->localToCanvasPoint(mouse->point);
  mHasPointer = true;
  // The pointer is already stored at this stage, so a subclass that runs its own strokes still
  // gets a correct outline and BrushRect.
  if (!mDrivesStroke || code == kZRMessageMouseMove) return;
  if (code == kZRMessageMouseDown) {
    // Pressure is applied before the stroke starts because the start paints the first dab at once
    // with the current size and opacity.
    ApplyPenPressure(code, *mouse);
    StartBrushStroke(mPointer);
  } else if (code == kZRMessageMouseDrag) {
    if (!mInStroke) return;
    ApplyPenPressure(code, *mouse);
    RenderBrushStroke(mPointer);
  } else {
    if (mInStroke) EndBrushStroke();
    ApplyPenPressure(code, *mouse);
  }
}

void HBXBrushToolCtrlrBase::ApplyPenPressure(uint32_t code, const ZRMouse& mouse) {
  if (!mouse.tablet) return;
  // Clamping does not remove a NaN, so a pressure that is not finite counts as full pressure.
  const float pressure = std::isfinite(mouse.pressure) ? std::clamp(mouse.pressure, 0.0f, 1.0f) : 1.0f;
  const auto scaled = [pressure](int32_t saved) {
    // A saved size of 40 gives 20 at pressure 0.5. At 0.01 the product 0.4 truncates to 0 and is
    // raised to 1, so a light touch still paints.
    return std::max(1, std::min(saved, int32_t(std::trunc(float(saved) * pressure))));
  };
  if (code == kZRMessageMouseDown) {
    if (mPressureSize) {
      // The user's value is kept for the mouse up, and the stroke begins at 1 until the first drag
      // brings a pressure.
      mSavedSize = BrushSize();
      SetBrushSize(1);
    }
    if (mPressureOpacity) {
      mSavedOpacity = Opacity();
      SetOpacity(1);
    }
    // Marks the saved values as valid; a drag or release without a pen press before it must not
    // write old ones back.
    mPenDown = mPressureSize || mPressureOpacity;
  } else if (code == kZRMessageMouseDrag && mPenDown) {
    if (mPressureSize) SetBrushSize(scaled(mSavedSize));
    if (mPressureOpacity) SetOpacity(scaled(mSavedOpacity));
  } else if (code == kZRMessageMouseUp && mPenDown) {
    if (mPressureSize) SetBrushSize(mSavedSize);
    if (mPressureOpacity) SetOpacity(mSavedOpacity);
    mPenDown = false;
  }
}

void HBXBrushToolCtrlrBase::DrawOutline(ZRMessageParams* params) {
  ZRPreviewOverlayDrawContext* context = nullptr;
  if (!mHasPointer || params->ParamObject(0, &context) != kZRNoErr || !context || !context->drawer) return;
  ZRPreviewOverlayDrawer* drawer = context->drawer;
  const ZRPointF centre = context->CanvasToLocal(ZRPointF{float(mPointer.x), float(mPointer.y)});
  const float outer = float(BrushSize()) * 0.5f * context->ScreenMag();
  // Written as a negation so that a NaN radius is turned away along with zero and negative ones.
  if (!(outer > 0.0f)) return;
  drawer->setColor(1.0f, 1.0f, 1.0f, 1.0f);
  drawer->setLineWidth(1.0f);
  drawer->strokeEllipse(ZRRectF{centre.x - outer, centre.y - outer, 2 * outer, 2 * outer});
  // Feather 25 on an outer radius of 40 puts the inner ring at 30; at 100 it shrinks to nothing
  // and is not drawn.
  const float inner = outer * (1.0f - float(Feather()) / 100.0f);
  if (mFeatherRingVisible && Feather() > 0 && inner > 1.0f)
    drawer->strokeEllipse(ZRRectF{centre.x - inner, centre.y - inner, 2 * inner, 2 * inner});
  if (!mModeSymbolVisible) return;
  // Plus for painting in, minus for painting out; erasing shows no sign.
  const float arm = std::min(4.0f, outer * 0.5f);
  const ZRBrushMode mode = Mode();
  if (mode == kZRBrushModePaintIn || mode == kZRBrushModePaintOut)
    drawer->drawLine(ZRPointF{centre.x - arm, centre.y}, ZRPointF{centre.x + arm, centre.y});
  if (mode == kZRBrushModePaintIn)
    drawer->drawLine(ZRPointF{centre.x, centre.y - arm}, ZRPointF{centre.x, centre.y + arm});
}

// ---- The stroke ----

int32_t HBXBrushToolCtrlrBase::StartBrushStroke(ZRPoint point) {
  const ZRPoint layer = CanvasPointToLayerRelativePoint(point, mTargetLayerID);
  return StartBrushStrokeAt(ZRPointF{float(layer.x), float(layer.y)});
}

int32_t HBXBrushToolCtrlrBase::StartBrushStrokeAt(ZRPointF point) {
  // A stroke still running is finished properly, with its undo step, before a new one begins.
  if (mInStroke) EndBrushStroke();
  HBXDoc* doc = GetDoc();
  __ZRImage* mask = nullptr;
  if (!doc || doc->maskPixels(mTargetLayerID, mTargetMaskID, 0, kHBXPixelOptionWrite, mask) != kZRNoErr || !mask) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  // BeginStroke reads this flag to decide on cloning and on the copy for undo, so it must be set
  // beforehand.
  mImageStroke = false;
  mStrokeLayerID = mTargetLayerID;
  return BeginStroke(mask, doc->isTrimask(mTargetLayerID, mTargetMaskID), point);
}

int32_t HBXBrushToolCtrlrBase::StartStrokeIntoImage(__ZRImage* target, ZRPointF point, int32_t layerID) {
  if (mInStroke) EndBrushStroke();
  if (!target) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // An image stroke is painted as a plain one: cloning is skipped, and EndBrushStroke leaves undo
  // to the subclass. The layer ID serves to find the canvas area to redraw.
  mImageStroke = true;
  mStrokeLayerID = layerID;
  return BeginStroke(target, false, point);
}

int32_t HBXBrushToolCtrlrBase::BeginStroke(__ZRImage* target, bool trimask, ZRPointF point) {
  HBXDoc* doc = GetDoc();
  if (!mBrush) {
    auto* made = new HBXRoundBrush();
    made->SetAsynchronous(mAsynchronous);
    SetRoundBrush(made);
    // SetRoundBrush took its own reference, so the one from creation is given back here.
    made->Release();
  }
  auto* round = dynamic_cast<HBXRoundBrush*>(mBrush);
  HBXRoundBrushStartParams start;
  start.targetImage = target;
  start.mode = Mode();
  start.opacity = float(Opacity()) / 100.0f;
  start.feather = float(Feather());
  start.trimask = trimask;
  // Unset IDs fall back step by step: with both image layers at -1 and target layer 5, the brush
  // reads from and clones into layer 5.
  const int32_t imageLayer = mTargetImageLayerID >= 0 ? mTargetImageLayerID : mTargetLayerID;
  const int32_t sourceLayer = mSrcImageLayerID >= 0 ? mSrcImageLayerID : imageLayer;
  if (mSmart && doc) {
    __ZRImage* source = nullptr;
    // If the source pixels cannot be read, the stroke goes on without the smart settings. Cloning
    // below is stricter and refuses to start.
    if (doc->layerPixels(sourceLayer, 0, kHBXPixelOptionRead, source) == kZRNoErr && source) {
      start.sourceImage = source;
      start.smart = true;
      start.smartThreshold = float(mSmartThreshold);
      start.smartTransition = float(mSmartTransition);
    }
  }
  std::unique_ptr<HBXClonePainter> painter;
  if (mClone && !mImageStroke) {
    __ZRImage* into = nullptr;
    __ZRImage* source = nullptr;
    if (!doc || doc->layerPixels(imageLayer, 0, kHBXPixelOptionWrite, into) != kZRNoErr || !into ||
        doc->layerPixels(sourceLayer, 0, kHBXPixelOptionRead, source) != kZRNoErr || !source) {
      ZR_LOG_EVENT(kZRNotFoundErr);
      return kZRNotFoundErr;
    }
    painter = std::make_unique<HBXClonePainter>(into, source, mAnchor);
    // The painter reads the working mask as it was through the round brush's kept tiles.
    if (!painter->IsUsable() || !round) {
      ZR_LOG_EVENT(kZRUnsupportedDepthAppErr);
      return kZRUnsupportedDepthAppErr;
    }
  }
  // From here on each failure must call didEndBrushStroke(false) to match this call; the returns
  // above come before it and need no match.
  willStartBrushStroke();
  if (round) round->SetTrimask(start.trimask);
  const int32_t result = mBrush->StartBrushStroke(start);
  if (result != kZRNoErr) {
    didEndBrushStroke(false);
    return result;
  }
  // Set before the copy below, because AbandonBrushStroke does nothing unless a stroke is marked
  // as running.
  mInStroke = true;
  mCloneStroke = bool(painter);
  mClonePainter = std::move(painter);
  // A clone stroke changes the image layer, so its notices and its undo step name that layer
  // instead of the mask's.
  if (mCloneStroke) mStrokeLayerID = imageLayer;
  mStrokeMaskID = mTargetMaskID;
  mStrokeMask = ZRImageRetain(target);
  mMaskBounds = ZRImageGetBounds(target);
  // HBXRoundBrush can supply the pixels from before the stroke itself. For any other brush the
  // whole mask is copied up front.
  if (!round && !mCloneStroke && !mImageStroke && ZRImageCreateCopy(target, &mStrokeBefore) != kZRNoErr) {
    // Without the pixels before it the stroke could not be undone: it does not start.
    mStrokeBefore = nullptr;
    AbandonBrushStroke();
    ZR_LOG_EVENT(kZRAllocationErr);
    didEndBrushStroke(false);
    return kZRAllocationErr;
  }
  mAccumulated = ZRRect{0, 0, 0, 0};
  mHasLastDab = false;
  // The first dab is painted right away, so a click without a drag leaves a mark.
  return DrawTo(point);
}

int32_t HBXBrushToolCtrlrBase::RenderBrushStroke(ZRPoint point) {
  if (!mInStroke) return kZRNoErr;
  const ZRPoint layer = CanvasPointToLayerRelativePoint(point, mTargetLayerID);
  return DrawTo(ZRPointF{float(layer.x), float(layer.y)});
}

int32_t HBXBrushToolCtrlrBase::RenderBrushStrokeWithConstraint(ZRPoint layerPoint, bool constrain) {
  if (!mInStroke) return kZRNoErr;
  const ZRPointF point{float(layerPoint.x), float(layerPoint.y)};
  // With the last dab at 10, 10, another point at 10, 10 is dropped, while 11, 10 is a full pixel
  // away and is drawn.
  if (constrain && mHasLastDab && std::hypot(point.x - mLastDab.x, point.y - mLastDab.y) < 1.0f) return kZRNoErr;
  return DrawTo(point);
}

int32_t HBXBrushToolCtrlrBase::DrawTo(ZRPointF point) {
  HBXRoundBrushStrokeParams dab;
  // Size and opacity are read anew for each dab, which is how pen pressure takes effect within a
  // stroke. The brush wants a radius, hence the half.
  dab.brush = HBXBrushRec{point.x, point.y, float(BrushSize()) * 0.5f, 1.0f, float(Opacity()) / 100.0f};
  mBrush->SetBrush(dab);
  mLastDab = point;
  mHasLastDab = true;
  if (mRecording && mRecording->isRecording()) mRecording->addDab(dab.brush);
  ZRRect changed{0, 0, 0, 0};
  int32_t result = mBrush->DrawBrushStroke(nullptr, nullptr, nullptr, nullptr, &changed);
  if (result != kZRNoErr) return result;
  if (isEmpty(changed)) return kZRNoErr;
  // The first changed area replaces the empty start value, so the corner at 0, 0 does not enter
  // the union. FinishMaskStroke uses the result for brushes other than HBXRoundBrush.
  mAccumulated = isEmpty(mAccumulated) ? changed : ZRRectSupersect(mAccumulated, changed);
  // The preview shows the stroke as it goes: the segment's pixels must be painted first.
  mBrush->WaitBrushStroke();
  HBXDoc* doc = GetDoc();
  if (mCloneStroke) {
    // The cast holds because BeginStroke refuses to clone with any other brush, and SetRoundBrush
    // abandons a running stroke before swapping.
    result = mClonePainter->Paint(changed, static_cast<HBXRoundBrush*>(mBrush), mStrokeMask);
    if (result != kZRNoErr) {
      ZR_LOG_EVENT(result);
      return result;
    }
    if (doc) doc->layerImagePixelsChanged(mStrokeLayerID, changed, 0);
  } else if (mImageStroke) {
    if (doc) {
      ZRRect canvas = changed;
      // The changed area is in layer coordinates and has to be mapped to the canvas before it can
      // be redrawn.
      doc->layerRectToCanvasRect(mStrokeLayerID, canvas);
      doc->invalidateCanvasRect(canvas);
    }
  } else if (doc) {
    // Option 1 rebuilds the segment in the mask's reduced levels too: a view showing the
    // photo below 100 % reads those, and would go on showing the mask from before.
    doc->layerMaskPixelsChanged(mStrokeLayerID, mStrokeMaskID, changed, 1);
  }
  return kZRNoErr;
}

__ZRImage* HBXBrushToolCtrlrBase::StrokeMaskImage() {
  if (!mInStroke) return nullptr;
  // Waits for outstanding painting so that the caller sees finished pixels. The pointer is
  // borrowed: the tool releases its reference when the stroke ends.
  mBrush->WaitBrushStroke();
  return mStrokeMask;
}

// Does not restore painted pixels or call didEndBrushStroke; a caller that has announced the
// stroke must make that call itself, as BeginStroke does.
void HBXBrushToolCtrlrBase::AbandonBrushStroke() {
  if (!mInStroke) return;
  mInStroke = false;
  mBrush->EndBrushStroke();
  if (mStrokeMask) ZRImageRelease(mStrokeMask);
  mStrokeMask = nullptr;
  if (mStrokeBefore) ZRImageRelease(mStrokeBefore);
  mStrokeBefore = nullptr;
  mClonePainter.reset();
  mCloneStroke = false;
  mImageStroke = false;
}

int32_t HBXBrushToolCtrlrBase::EndBrushStroke() {
  if (!mInStroke) return kZRNoErr;
  // Cleared first, so that ending or abandoning again from code reached through the undo push or
  // maskEdited returns at once and the images below stay valid.
  mInStroke = false;
  mBrush->EndBrushStroke();
  // These steps ask the brush for its stroke area and earlier pixels after its EndBrushStroke, so
  // a brush has to keep both past that call.
  const int32_t result = mImageStroke ? kZRNoErr : mCloneStroke ? FinishCloneStroke() : FinishMaskStroke();
  if (mStrokeMask) ZRImageRelease(mStrokeMask);
  mStrokeMask = nullptr;
  if (mStrokeBefore) ZRImageRelease(mStrokeBefore);
  mStrokeBefore = nullptr;
  mClonePainter.reset();
  mCloneStroke = false;
  mImageStroke = false;
  // Comes last, when the stroke's images and flags are already cleared.
  didEndBrushStroke(result == kZRNoErr);
  return result;
}

int32_t HBXBrushToolCtrlrBase::FinishMaskStroke() {
  auto* round = dynamic_cast<HBXRoundBrush*>(mBrush);
  const ZRRect painted = round ? round->StrokeRect() : mStrokeBefore ? mAccumulated : ZRRect{0, 0, 0, 0};
  if (isEmpty(painted)) return kZRNoErr;
  // Whole tiles of the mask: what the undo keeps is what the stroke's tiles were.
  const ZRRect rect = ZRRectIntersect(HBXTileTracker::TileAlignedRect(painted), mMaskBounds);
  if (isEmpty(rect)) return kZRNoErr;
  __ZRImage* before = nullptr;
  __ZRImage* after = nullptr;
  int32_t result = kZRNoErr;
  bool changed = true;
  if (round) {
    result = round->CreateBeforeImage(rect, &before);
    if (result == kZRNoErr) result = round->CreateAfterImage(rect, &after);
  } else {
    result = ZRImageCreateSubImageFromImage(mStrokeBefore, rect, &before);
    if (result == kZRNoErr) result = ZRImageCreateSubImageFromImage(mStrokeMask, rect, &after);
    // A stroke that changed nothing (a blur over a flat mask) is no step.
    if (result == kZRNoErr) changed = !ZRImageEqual(before, after);
  }
  HBXUndoStack* stack = UndoStack();
  if (result == kZRNoErr && stack && changed) {
    HBXMaskEditedCommandFactory* factory = MaskEditedCommandFactory();
    factory->setTarget(docLink(), mStrokeLayerID, mStrokeMaskID);
    factory->setBeforeMask(before);
    factory->setAfterMask(after);
    if (QUndoCommand* command = factory->createUndoRedoCommand()) {
      // The recording is attached before the push, since the stack may merge the command into an
      // earlier one and delete it.
      if (auto* tool = dynamic_cast<HBXToolUndoRedoCommand*>(command)) tool->setRecording(mRecording);
      stack->push(command);
    }
  }
  if (before) ZRImageRelease(before);
  if (after) ZRImageRelease(after);
  if (result != kZRNoErr) ZR_LOG_EVENT(result);
  // Sent with the painted area, not the tile-aligned one, and even when no undo step was made.
  emit maskEdited(mStrokeLayerID, mStrokeMaskID, painted);
  return result;
}

int32_t HBXBrushToolCtrlrBase::FinishCloneStroke() {
  auto* round = static_cast<HBXRoundBrush*>(mBrush);
  int32_t result = kZRNoErr;
  // The working mask gets its pixels back: the stroke lives in the layer's pixels alone.
  const ZRRect painted = round->StrokeRect();
  if (!isEmpty(painted)) {
    __ZRImage* before = nullptr;
    result = round->CreateBeforeImage(ZRRectIntersect(painted, mMaskBounds), &before);
    if (result == kZRNoErr) result = writeBack(before, mStrokeMask);
    if (before) ZRImageRelease(before);
    if (result != kZRNoErr) ZR_LOG_EVENT(result);
  }
  // The mask area restored above and the layer area changed here are tracked separately; an empty
  // layer area means there is nothing to undo.
  const ZRRect changed = mClonePainter->ChangedRect();
  if (isEmpty(changed)) return result;
  __ZRImage* target = nullptr;
  HBXDoc* doc = GetDoc();
  // If the layer cannot be read, the changed area serves as its own limit and the undo step is not
  // widened to whole tiles.
  ZRRect bounds = changed;
  if (doc && doc->layerPixels(mStrokeLayerID, 0, kHBXPixelOptionRead, target) == kZRNoErr && target)
    bounds = ZRImageGetBounds(target);
  const ZRRect rect = ZRRectIntersect(HBXTileTracker::TileAlignedRect(changed), bounds);
  __ZRImage* before = nullptr;
  __ZRImage* after = nullptr;
  int32_t undo = mClonePainter->CreateBeforeImage(rect, &before);
  if (undo == kZRNoErr) undo = mClonePainter->CreateAfterImage(rect, &after);
  HBXUndoStack* stack = UndoStack();
  if (undo == kZRNoErr && stack) {
    auto* command = new HBXLayerImageEditedCommand(QCoreApplication::translate("QObject", "Clone Brush"), docLink(),
                                                   mStrokeLayerID, before, after);
    // The stroke has already changed the layer, so the redo that push would run is skipped this
    // once.
    command->setApplied(true);
    command->setRecording(mRecording);
    stack->push(command);
  }
  if (before) ZRImageRelease(before);
  if (after) ZRImageRelease(after);
  if (undo != kZRNoErr) ZR_LOG_EVENT(undo);
  // A failure to restore the mask takes precedence over a failure to build the undo step.
  return result != kZRNoErr ? result : undo;
}

void HBXBrushToolCtrlrBase::BrushStrokeComplete(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (right <= left || bottom <= top) return;
  // Right and bottom lie just outside the area: 10, 20, 30, 50 becomes a rectangle at 10, 20 that
  // is 20 wide and 30 high.
  const ZRRect rect{left, top, right - left, bottom - top};
  // Queued with the tool as context: the call is dropped if the tool goes first.
  QMetaObject::invokeMethod(
      this,
      [this, rect] {
        // Runs in the thread the tool lives in, whichever thread reported the area, and looks the
        // document up only then, as it may have gone in the meantime.
        if (HBXDoc* doc = GetDoc()) doc->invalidateCanvasRect(rect);
      },
      Qt::QueuedConnection);
}
