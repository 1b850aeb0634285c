/*
 * Turns a mouse press into one complete red-eye correction: a dab is painted, applied and recorded
 * before the message handler returns. Click runs the start, a single render and the end in that
 * order. The dab goes on the brush mask of the document's overlay layer, while the correction
 * reads the target layer, so two coordinate systems meet in ApplyRedEyeTool. That method only
 * builds tiles from before and after; the layer itself changes when EndRedEyeBrushStroke pushes
 * the undo command made from them. The command factory and the stroke's recording are reference
 * counted and held between clicks.
 */
#include "KLRedEyeBrushToolCtrlr.h"

#include "ImageTileCommands.h"
#include "KLDoc.h"
#include "KLEmitter.h"
#include "KLLayer.h"

#include <HBX/HBXRecording.h>
#include <HBX/HBXToolUndoRedoCommand.h>
#include <HBX/HBXUndoStack.h>

#include <ZRWidgets/MavrelPreviewWidget.h>

#include <ZRImaging/ZRMessageParams.h>

#include <ZREffects/ZREffects.h>
#include <ZREffects/ZREffectsKernels.h>
#include <ZREffects/ZREffectsRetouch.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int32_t kOverlayLayer = KLDoc::kOverlayLayerID;

// Negative sizes count as empty too.
bool emptyRect(const ZRRect& rect) { return rect.width <= 0 || rect.height <= 0; }

// Whether the two tiles differ anywhere.
bool differ(__ZRImage* a, __ZRImage* b) {
  const ZRRect bounds = ZRImageGetBounds(a);
  const int32_t planes = ZRImageGetNumPlanes(a);
  // Both images are read with the bounds and plane count of `a`, so the two tiles must have the
  // same geometry. The comparison is exact, with no tolerance.
  std::vector<float> first(static_cast<size_t>(zreffects::pixelCount(bounds) * planes)), second(first.size());
  zreffects::FloatView va{first.data(), bounds, planes, int64_t{bounds.width} * planes};
  zreffects::FloatView vb{second.data(), bounds, planes, int64_t{bounds.width} * planes};
  // A tile that cannot be read counts as different, so a correction is never dropped as unchanged
  // merely because the check failed.
  if (zreffects::readPixels(a, va) != 0 || zreffects::readPixels(b, vb) != 0) return true;
  return first != second;
}

}  // namespace

KLRedEyeBrushToolCtrlr::KLRedEyeBrushToolCtrlr(KLEmitter& emitter, QObject* parent)
    : HBXRedEyeBrushToolCtrlr(HBXFourCC("PTmb"), parent), mEmitter(emitter) {
  SetName(kHBXPreviewerToolRedEye);
  // OverlayMessage runs the whole stroke itself on mouse down, so the base class must not start
  // one from the same messages.
  SetDrivesStrokeFromMessages(false);
  Clear();
}

KLRedEyeBrushToolCtrlr::~KLRedEyeBrushToolCtrlr() {
  if (mFactory != nullptr) {
    // Unregisters only if this factory is still the registered one, so another set in the meantime
    // stays. Our own reference is released either way.
    if (UndoRedoCommandFactory() == mFactory) UnregisterUndoRedoCommandFactory();
    mFactory->Release();
  }
  if (mStrokeRecording != nullptr) mStrokeRecording->Release();
}

// Restores the defaults. A target of -1 means none is chosen, and StartRedEyeBrushStroke then
// takes the layer it is given.
void KLRedEyeBrushToolCtrlr::Clear() {
  SetColorThresholdValue(150);
  SetBrightness(100);
  SetThresholdColorIndex(0);
  SetSupportsSmartObject(true);
  SetTargetImageLayerID(-1);
}

KLDoc* KLRedEyeBrushToolCtrlr::klDoc() const { return dynamic_cast<KLDoc*>(GetDoc()); }

int32_t KLRedEyeBrushToolCtrlr::Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host,
                                     HBXDoc* doc) {
  const int32_t result = HBXToolCtrlrBase::Init(widget, cursorChanger, host, doc);
  if (result != 0) return result;
  // Made once and kept, so a second Init registers the same factory again instead of leaking the
  // first.
  if (mFactory == nullptr) mFactory = new KLImageTileCommandFactory(KLImageTileCommandFactory::kRedEye);
  RegisterUndoRedoCommandFactory(mFactory);
  SetFeatherRingVisible(false);
  SetModeSymbolVisible(false);
  SetMode(kZRBrushModePaintIn);
  SetBrushSize(70);
  return 0;
}

// The hub is told the clamped size, not the requested one: a request for 800 is announced as 500,
// so listeners show what the tool uses.
void KLRedEyeBrushToolCtrlr::SetBrushSize(int32_t size) {
  const int32_t kept = std::clamp(size, 1, 500);
  HBXRedEyeBrushToolCtrlr::SetBrushSize(kept);
  mEmitter.emitBrushSizeChanged(kept);
}

// The recording of the previous click is held until this point, then released and replaced by a
// new one.
void KLRedEyeBrushToolCtrlr::willStartBrushStroke() {
  if (mStrokeRecording != nullptr) mStrokeRecording->Release();
  mStrokeRecording = new HBXRecordingRedEye();
  mStrokeRecording->start(Mode());
  SetRecording(mStrokeRecording);
}

// The settings are written when the stroke ends, so they are the values in force at that moment. A
// failed stroke only detaches the recording; the object stays held until the next stroke or the
// destructor.
void KLRedEyeBrushToolCtrlr::didEndBrushStroke(bool ok) {
  if (mStrokeRecording != nullptr && ok) {
    if (auto* redEye = dynamic_cast<HBXRecordingRedEye*>(mStrokeRecording))
      redEye->writeFinalSettings(ThresholdColorIndex(), ColorThresholdValue(), Brightness());
    mStrokeRecording->end();
  } else {
    SetRecording(nullptr);
  }
}

void KLRedEyeBrushToolCtrlr::OverlayMessage(ZRMessageParams* params) {
  if (params == nullptr) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  HBXRedEyeBrushToolCtrlr::OverlayMessage(params);
  // Only the press acts; drags and releases stop here after the base class has seen them.
  if (params->GetCode() != kZRMessageMouseDown) return;
  ZRMouse* mouse = nullptr;
  KLDoc* doc = klDoc();
  if (params->ParamObject(0, &mouse) != 0 || doc == nullptr) return;
  ZRPoint point = mouse->point;
  if (MavrelPreviewWidget* widget = previewWidget()) {
    const ZRPointF canvas = widget->localToCanvasPoint(mouse->point);
    // Rounds to the nearest canvas pixel, halves away from zero: 12.5 gives 13. Without a widget
    // the mouse point is used as it came.
    point = ZRPoint{static_cast<int32_t>(std::lround(canvas.x)), static_cast<int32_t>(std::lround(canvas.y))};
  }
  const int32_t layer = doc->targetLayer();
  // With no single target layer the user is warned and no stroke starts.
  if (layer == -1) {
    mEmitter.emitWarnOfMultipleSelections();
    return;
  }
  Click(point, layer);
}

// The end runs even after a failed start or render, so that an open stroke is always closed. The
// first error wins: if the start failed, the end's complaint that there is no stroke does not hide
// the cause.
int32_t KLRedEyeBrushToolCtrlr::Click(ZRPoint point, int32_t layerID) {
  int32_t result = StartRedEyeBrushStroke(point, layerID);
  if (result == 0) result = RenderBrushStroke(point);
  const int32_t ended = EndRedEyeBrushStroke();
  return result != 0 ? result : ended;
}

int32_t KLRedEyeBrushToolCtrlr::StartRedEyeBrushStroke(ZRPoint point, int32_t layerID) {
  KLDoc* doc = klDoc();
  if (doc == nullptr) return kZRBadArgumentErr;
  if (TargetImageLayerID() == -1) SetTargetImageLayerID(layerID);
  // The overlay layer is made on demand. It is looked up again afterwards because a code of 0
  // alone does not give us the layer.
  if (doc->layerWithID(kOverlayLayer) == nullptr) {
    const int32_t made = doc->updateOverlayLayer();
    if (made != 0) return made;
  }
  KLLayer* overlay = doc->layerWithID(kOverlayLayer);
  if (overlay == nullptr) return kZRNotFoundErr;
  // Has to be read before makeMask, since only a mask made by this call is cleared below.
  const bool fresh = overlay->GetMaskWithType(kKLMaskTypeBrush) == nullptr;
  int32_t maskID = -1;
  const int32_t result = doc->makeMask(kOverlayLayer, kKLMaskTypeBrush, nullptr, maskID, false);
  if (result != 0) return result;
  if (KLMask* mask = overlay->GetMaskWithType(kKLMaskTypeBrush); fresh && mask != nullptr && mask->getMaskImage()) {
    // A new mask shows everything; the dab must land on an empty one.
    const float none[4] = {0, 0, 0, 0};
    ZREffectsFillColor(mask->getMaskImage(), ZRImageGetBounds(mask->getMaskImage()), none);
  }
  // Source and mask both belong to the overlay layer, which keeps the painted dab off the target
  // layer; that one is known only through TargetImageLayerID().
  SetSrcImageLayerID(kOverlayLayer);
  SetTargetMaskID(kOverlayLayer, maskID);
  return StartBrushStroke(point);
}

int32_t KLRedEyeBrushToolCtrlr::EndRedEyeBrushStroke() {
  KLDoc* doc = klDoc();
  if (!IsInBrushStroke() || doc == nullptr) return kZRNoResultErr;
  __ZRImage* before = nullptr;
  __ZRImage* after = nullptr;
  int32_t result = 0;
  // The rectangle and the mask belong to the running stroke, so both are fetched before it is
  // abandoned.
  const ZRRect rect = AccumulatedStrokeRect();
  __ZRImage* mask = StrokeMaskImage();
  if (mask != nullptr && !emptyRect(rect)) {
    result = ApplyRedEyeTool(before, after);
    const float none[4] = {0, 0, 0, 0};
    // Empties the dab's area once the correction has read it, so the next click does not treat
    // this spot again. The rectangle is cut to the mask because a dab can reach past its edge.
    ZREffectsFillColor(mask, ZRRectIntersect(rect, ZRImageGetBounds(mask)), none);
    doc->layerMaskPixelsChanged(TargetMaskLayerID(), TargetMaskID(), rect, 1);
  }
  // The dab leaves no mask step of its own: the tiles are the step.
  AbandonBrushStroke();
  // Only a click that changed pixels is a step; a failed or empty one leaves the layer.
  const bool record = result == 0 && before != nullptr && after != nullptr && differ(before, after);
  if (record) {
    // The factory is loaded with the target and both tiles, asked for one command and then
    // cleared, so that no tiles of this click are left for the next.
    mFactory->setTarget(doc, TargetImageLayerID());
    mFactory->setBeforeTile(before);
    mFactory->setAfterTile(after);
    QUndoCommand* command = mFactory->createUndoRedoCommand();
    mFactory->clearTiles();
    HBXUndoStack* stack = UndoStack();
    if (command != nullptr && stack != nullptr) {
      if (auto* tool = dynamic_cast<HBXToolUndoRedoCommand*>(command)) tool->setRecording(GetRecording());
      stack->push(command);  // writes the corrected pixels
      doc->setDocDirty(true);
    } else {
      // The stack takes the command over only when it is pushed; on this path it is still ours.
      // Deleting null is allowed, so one branch covers a missing command and a missing stack.
      delete command;
      result = kZRNoResultErr;
      ZR_LOG_EVENT(result);
    }
  }
  // These are this method's own references, released whether or not a command was made.
  if (before != nullptr) ZRImageRelease(before);
  if (after != nullptr) ZRImageRelease(after);
  mEmitter.emitUpdateEditMenu();
  // A click that changed nothing also counts as successful here, because its result is 0.
  didEndBrushStroke(result == 0);
  return result;
}

// Needs a document and a stroke mask, both checked by EndRedEyeBrushStroke before the call.
int32_t KLRedEyeBrushToolCtrlr::ApplyRedEyeTool(__ZRImage*& before, __ZRImage*& after) {
  before = after = nullptr;
  KLDoc* doc = klDoc();
  const int32_t layerID = TargetImageLayerID();
  const ZRRect layerBounds = doc->layerBounds(layerID);
  const ZRRect overlayBounds = doc->layerBounds(TargetMaskLayerID());
  __ZRImage* pixels = nullptr;
  int32_t result = doc->layerPixels(layerID, 0, 1, pixels);
  if (result != 0 || pixels == nullptr) return result != 0 ? result : kZRNotFoundErr;
  const ZRRect stroke = AccumulatedStrokeRect();
  // The stroke is moved from overlay to canvas coordinates and cut to the target layer. With the
  // overlay at x 0, the layer at x 100 and a dab from 90 to 130, the part from 100 to 130 remains.
  // If both images start at 0, `local` then begins at 0 in the layer and `from` at 100 in the
  // mask.
  const ZRRect canvas =
      ZRRectIntersect(ZRRect{stroke.x + overlayBounds.x, stroke.y + overlayBounds.y, stroke.width, stroke.height}, layerBounds);
  // A dab beside the layer is no error: 0 with null tiles makes the caller record nothing.
  if (emptyRect(canvas)) return 0;
  const ZRRect own = ZRImageGetBounds(pixels);
  const ZRRect local{canvas.x - layerBounds.x + own.x, canvas.y - layerBounds.y + own.y, canvas.width, canvas.height};
  __ZRImage* stroked = StrokeMaskImage();
  const ZRRect maskOwn = ZRImageGetBounds(stroked);
  const ZRRect from{canvas.x - overlayBounds.x + maskOwn.x, canvas.y - overlayBounds.y + maskOwn.y, canvas.width,
                    canvas.height};
  __ZRImage* mask = nullptr;
  // Copies the dab into a one-plane mask in the layer image's coordinates, so that the single
  // rectangle `local` fits the mask and both tiles in the effect call.
  result = ZRImageCreateWithParams2(local, ZRImageGetDepth(stroked), 1, ZRImageGetColorSpaceType(stroked), 0,
                                    kZRImageDataSourceTiled, &mask);
  if (result == 0) result = ZRImageBlit(stroked, from, mask, local, kZRBlitModeNearest);
  // Both tiles start as copies of the layer, so pixels the effect leaves alone stay equal and
  // differ() sees only real corrections.
  auto make = [&](__ZRImage*& image) {
    int32_t made = ZRImageCreateWithParams2(local, ZRImageGetDepth(pixels), ZRImageGetNumPlanes(pixels),
                                            ZRImageGetColorSpaceType(pixels), ZRImageGetTransparency(pixels),
                                            kZRImageDataSourceTiled, &image);
    if (made == 0) made = ZRImageBlit(pixels, local, image, local, kZRBlitModeNearest);
    return made;
  };
  if (result == 0) result = make(before);
  if (result == 0) result = make(after);
  // The settings are stored in hundredths, so the defaults of 150 and 100 are passed as 1.5 and
  // 1.0.
  if (result == 0)
    result = ZREffectsRemoveEyeColor(before, after, mask, local, nullptr, static_cast<float>(ColorThresholdValue()) / 100.0f,
                                     static_cast<float>(Brightness()) / 100.0f, ThresholdColorIndex());
  if (mask != nullptr) ZRImageRelease(mask);
  // On failure the tiles are released and set to null, so the caller neither records them nor
  // releases them a second time.
  if (result != 0) {
    ZRLogUTF8("KLRedEyeBrushToolCtrlr::ApplyRedEyeTool() %d\n", result);
    if (before != nullptr) ZRImageRelease(before);
    if (after != nullptr) ZRImageRelease(after);
    before = after = nullptr;
  }
  return result;
}
