// The canvas edits of a document: the canvas scene, the crop tool, the destructive crop,
// canvas resizes with and without undo, trimming layers to a box, and the layer
// orientations a crop works with.
//
// Every crop, resize and trim checks its sizes before it changes anything, and puts back
// what it changed when a later step fails, so a refused or failed one leaves the document
// as it was.
#include "KLDocCanvas.h"

#include "CropDocumentCommand.h"
#include "KLCropThread.h"
#include "KLDoc.h"
#include "KLEmitter.h"
#include "KLLayer.h"
#include "KLLayerDocContext.h"
#include "KLLayerSnapshot.h"
#include "KLMask.h"
#include "KLPreviewWidget.h"
#include "LayerUndoObject.h"
#include "ResizeCanvasCommand.h"
#include "TrimLayersCommand.h"
#include "ZRRenderer.h"

#include <HBX/HBXCropToolCtrlr.h>
#include <HBX/HBXToolCtrlrBase.h>
#include <HBX/HBXToolManager.h>
#include <ZRDocument/ZRMetaData.h>
#include <ZRImaging/ZRPreviewView.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRMask.h>

#include <QCoreApplication>
#include <QThread>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The largest canvas side the document accepts: the large-document format's limit.
constexpr double kMaximumSide = 300000.0;

// Returns the result unchanged, so a caller can log and return in one statement. Success and a
// user's cancel leave no log line. The number is printed straight after the text, which is why the
// texts passed in end with a space.
int32_t logged(const char* text, int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZRLogUTF8("%s%d\n", text, result);
  return result;
}

// Both ends are allowed: 1 and 300000 pass. Most callers truncate first, so 0.9 becomes 0 and is
// refused, while 300000.7 becomes 300000 and passes. A NaN or an infinity fails here, before any
// cast to int32_t, where it would have no defined value.
bool validSide(double value) { return std::isfinite(value) && value >= 1.0 && value <= kMaximumSide; }

// The position may be negative, down to minus the largest side, but the size must be at least 1 x
// 1. The position is widened to double before std::abs, because the smallest int32_t has no
// positive counterpart in its own type.
bool validRect(const ZRRect& rect) {
  return rect.width >= 1 && rect.height >= 1 && rect.width <= kMaximumSide && rect.height <= kMaximumSide &&
         std::abs(static_cast<double>(rect.x)) <= kMaximumSide && std::abs(static_cast<double>(rect.y)) <= kMaximumSide;
}

bool validResolution(double resolution) { return std::isfinite(resolution) && resolution > 0.0 && resolution <= 1.0e6; }

// Without an application object the answer is false, so callers also stand back before the
// application exists and after it is gone.
bool onMainThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

// An exact comparison with no tolerance, magnification included: two scenes with the same
// rectangle at different zooms are not the same.
bool sameScene(const ZRPreviewScene& a, const ZRPreviewScene& b) {
  return a.rect.x == b.rect.x && a.rect.y == b.rect.y && a.rect.width == b.rect.width &&
         a.rect.height == b.rect.height && a.magX == b.magX && a.magY == b.magY;
}

}  // namespace

// ---- The canvas ------------------------------------------------------------------------------------

ZRSize KLDocCanvas::GetCanvasSize() const {
  // A document without its native part has a 0 x 0 canvas, which validSide() would refuse; callers
  // can meet this size through canvasScene().
  if (mDoc.nativeDoc() == nullptr) return ZRSize{0, 0};
  const ZRRect bounds = ZRDocGetBounds(mDoc.nativeDoc());
  return ZRSize{bounds.width, bounds.height};
}

// The preview's view is asked first, as it knows the magnification. With no widget, or when the
// view reports an error, the scene is built from the document's bounds, placed at 0,0.
ZRPreviewScene KLDocCanvas::canvasScene() const {
  ZRPreviewScene scene{ZRRectF{0, 0, 0, 0}, 1.0f, 1.0f};
  if (KLPreviewWidget* widget = mDoc.legacyPreviewWidget()) {
    if (ZRPreviewViewGetCanvasScene(widget->imagingViewRef(), &scene) == 0) return scene;
  }
  const ZRSize size = GetCanvasSize();
  scene.rect = ZRRectF{0, 0, static_cast<float>(size.width), static_cast<float>(size.height)};
  return scene;
}

// Uses the scene's width and height and ignores its position and magnification. It tells the view
// about the size but does not touch the native document's bounds, so callers set those themselves.
// Without a preview widget a valid size is simply accepted with 0.
int32_t KLDocCanvas::setCanvasScene(const ZRPreviewScene& scene) {
  // Fractions are dropped, not rounded: 1200.9 x 800.4 gives a canvas of 1200 x 800. The check
  // runs on the truncated values, which are the ones handed to the view.
  const double width = std::trunc(static_cast<double>(scene.rect.width));
  const double height = std::trunc(static_cast<double>(scene.rect.height));
  if (!validSide(width) || !validSide(height)) {
    ZRLogUTF8("KLDoc::setCanvasScene() refused a canvas of %g x %g: %d\n", static_cast<double>(scene.rect.width),
              static_cast<double>(scene.rect.height), kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (KLPreviewWidget* widget = mDoc.legacyPreviewWidget()) {
    const int32_t result = ZRPreviewViewSetCanvasSize(
        widget->imagingViewRef(), ZRSize{static_cast<int32_t>(width), static_cast<int32_t>(height)});
    if (result != 0) {
      ZRLogUTF8("KLDoc::setCanvasScene() %d\n", result);
      return result;
    }
  }
  return 0;
}

// ---- The crop tool ---------------------------------------------------------------------------------

void KLDocCanvas::initCropTool(HBXCropType type, bool zoomToFit) {
  // Tools and view are touched from the main thread only; a call from another thread returns
  // without doing anything.
  if (!onMainThread()) return;
  HBXToolManager* tools = mDoc.toolManager();
  if (tools == nullptr) return;
  if (mDoc.previewType() == kHBXPreviewerCoreView) {
    // A photo in the core view crops through its stack's crop record, which the core
    // view's tool reads itself; it is started on the whole source image at full size and
    // fits the view on its own, so no layer geometry is set up here.
    auto* crop = dynamic_cast<HBXCropToolCtrlr*>(tools->GetTool(kHBXPreviewerToolCrop2));
    if (crop == nullptr) return;
    tools->SetCurrentTool(kHBXPreviewerToolCrop2, 0);
    crop->InitializeAttributes(type, crop->GetDocumentScene(), ZROrientation{0, 0, 1, 1, 0, 0, 0});
    return;
  }
  // Set after the core view branch has returned, so a crop started there leaves mCropType and the
  // stored layer orientations as they were. cropDocument() and cancelCrop() both decide by this
  // value.
  mCropType = type;
  // Taken before the tool starts, while the layers are still where the user left them:
  // cancelCrop() returns to these orientations and TransformDocument() computes from them.
  InitializeLayerOrientations();
  auto* crop = dynamic_cast<HBXCropToolCtrlr*>(tools->GetTool(kHBXPreviewerToolCrop));
  if (crop == nullptr) return;
  tools->SetCurrentTool(kHBXPreviewerToolCrop, 0);
  if (zoomToFit) mDoc.zoomFit();
  // Read after the optional fit, so that the tool starts from the scene as the fitted view reports
  // it.
  const ZRPreviewScene scene = canvasScene();
  // No offset, scale 1 and angle 0, turning about the middle: a 4000 x 3000 canvas gets the centre
  // 2000, 1500.
  ZROrientation orientation{0, 0, 1, 1, scene.rect.width / 2.0f, scene.rect.height / 2.0f, 0};
  mCropScene = scene;
  mCropOrientation = orientation;
  crop->InitializeAttributes(type, scene, orientation);
  if (zoomToFit) mDoc.refresh(4);
}

// Changes only the remembered scene and orientation; the crop tool, the layers and their stored
// orientations are left alone. The centre includes the scene's origin: x 100 with width 400 gives
// 300.
void KLDocCanvas::resetCropData() {
  // After the canvas changed under the crop (a resize applied): the crop starts again from
  // the whole canvas, unturned, centred on it.
  mCropScene = canvasScene();
  mCropOrientation = ZROrientation{0, 0, 1, 1, mCropScene.rect.x + mCropScene.rect.width * 0.5f,
                                   mCropScene.rect.y + mCropScene.rect.height * 0.5f, 0};
}

void KLDocCanvas::cancelCrop() {
  // No crop was begun, so there are no stored orientations to go back to.
  if (mCropType == kHBXCropTypeNone) return;
  // Comes before the tool lookup, so the layers return to their places even when there is no crop
  // tool to reset.
  ClearLayerOrientations();
  HBXToolManager* tools = mDoc.toolManager();
  auto* crop = tools != nullptr ? dynamic_cast<HBXCropToolCtrlr*>(tools->GetTool(kHBXPreviewerToolCrop)) : nullptr;
  if (crop == nullptr) return;
  const ZRPreviewScene scene = canvasScene();
  // The crop frame and the document scene both become the whole canvas, so the tool shows an
  // untouched crop if it is used again.
  crop->SetCropScene(scene);
  crop->SetDocumentScene(scene);
  crop->SetDocumentOrientation(ZROrientation{0, 0, 1, 1, scene.rect.width / 2.0f, scene.rect.height / 2.0f, 0});
}

void KLDocCanvas::cancelCropIfActive() {
  HBXToolManager* tools = mDoc.toolManager();
  // Tests the old previewer's crop tool only. The core view's tool, kHBXPreviewerToolCrop2, is not
  // cancelled here, since its crop sets up no layer orientations.
  if (tools != nullptr && tools->CurrentToolName() == kHBXPreviewerToolCrop) cancelCrop();
}

// For use after the layers or canvas changed under a running crop. Unlike cancelCropIfActive() it
// covers both crop tools. In the old previewer the restart takes new layer orientations, so a
// later cancel returns to the changed layers and not to the earlier ones. The zoom is kept.
void KLDocCanvas::reinitCropIfActive() {
  HBXToolManager* tools = mDoc.toolManager();
  if (tools == nullptr) return;
  const HBXPreviewerToolName current = tools->CurrentToolName();
  if (current == kHBXPreviewerToolCrop || current == kHBXPreviewerToolCrop2) initCropTool(kHBXCropTypeDocument, false);
}

// ---- Destructive crop ----------------------------------------------------------------------------------

int32_t KLDocCanvas::cropDocument(HBXUndoStack* stack, ZRPreviewScene& oldScene, ZRPreviewScene& newScene,
                            HBXResizeInfo& oldResize, HBXResizeInfo& newResize, ZROrientation& oldOrientation,
                            ZROrientation& newOrientation) {
  // Any other crop type returns 0 with nothing pushed, so a result of 0 does not by itself mean
  // that a crop took place.
  if (mCropType != kHBXCropTypeDocument) return 0;
  if (stack == nullptr) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  auto* command =
      new CropDocumentCommandHard(&mDoc, oldScene, newScene, oldResize, newResize, oldOrientation, newOrientation);
  stack->push(command);  // runs the crop
  // The push has already run the crop, so the error is known at this point.
  return command->error();
}

// Does the crop itself, with no undo entry of its own. The canvas sides it checks are the scene's
// sides times the resize scale, truncated: 4001 at a scale of 0.5 is 2000.5, checked as 2000.
int32_t KLDocCanvas::DoCropDocument(CFArrayRef layers, ZRPreviewScene scene, HBXResizeInfo info, ZROrientation orientation) {
  if (mDoc.nativeDoc() == nullptr || layers == nullptr) return kZRBadArgumentErr;
  // The centre is left out on purpose of the test: with no turn and a scale of 1, it makes no
  // difference which point the document turns about.
  const bool movesNothing = orientation.offsetX == 0.0f && orientation.offsetY == 0.0f &&
                            orientation.scaleX == 1.0f && orientation.scaleY == 1.0f && orientation.angle == 0.0f;
  // Nothing to do counts as success, and returns before the document is marked dirty or any layer
  // is announced.
  if (!info.resize && movesNothing && sameScene(scene, canvasScene())) return 0;
  // A canvas that cannot be is refused before any layer changes.
  if (!std::isfinite(scene.rect.x) || !std::isfinite(scene.rect.y) ||
      !validSide(std::trunc(static_cast<double>(scene.rect.width) * info.scaleX)) ||
      !validSide(std::trunc(static_cast<double>(scene.rect.height) * info.scaleY))) {
    ZRLogUTF8("KLDoc::DoCropDocument() refused the crop: %d\n", kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  QList<int> done;
  int32_t result = 0;
  {
    // The layers put themselves back from their records on the current document's terms
    // (its brush masks, its mask-bug models); the crop may run on one that is not in front.
    KLLayerDocContext* front = KLLayerDocContext::current();
    KLLayerDocContext::setCurrent(&mDoc);
    KLCropThread crop(&mDoc, layers, scene, info, orientation);
    result = crop.apply(done);
    // Put back before the result is looked at, so a failed crop also leaves the former document
    // current.
    KLLayerDocContext::setCurrent(front);
  }
  if (result != 0) return result;
  // Every layer is announced, not just those listed in done, because the canvas they all sit on
  // has changed.
  QList<int> all;
  for (int i = 0; i < mDoc.layerArray().size(); ++i) all.append(i);
  mDoc.SetDirty(1);
  mDoc.LayersChanged(all);
  mDoc.updateOverlayLayer();
  return 0;
}

// ---- Canvas size -------------------------------------------------------------------------------------

int32_t KLDocCanvas::ResizeCanvas(ZRPreviewScene canvas, double resolution, ZRPoint anchor) {
  HBXUndoStack* stack = mDoc.undoStack();
  if (mDoc.nativeDoc() == nullptr || stack == nullptr) {
    ZRLogUTF8("KLDoc::ResizeCanvas() %d\n", kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (!validSide(std::trunc(static_cast<double>(canvas.rect.width))) ||
      !validSide(std::trunc(static_cast<double>(canvas.rect.height))) || !std::isfinite(resolution) ||
      resolution <= 0.0) {
    ZRLogUTF8("KLDoc::ResizeCanvas() refused a canvas of %g x %g at %g: %d\n",
              static_cast<double>(canvas.rect.width), static_cast<double>(canvas.rect.height), resolution,
              kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // The old scene and the old density are read before the push, because running the command may
  // change both; the command receives them together with the new values.
  const ZRPreviewScene old = canvasScene();
  auto* command = new ResizeCanvasCommand(&mDoc, canvas, old, anchor, resolution, ZRDocGetDensityX(mDoc.nativeDoc()));
  stack->push(command);
  return command->error();
}

// Works in two ways. Without undoObjects each layer moves by offset. With them, offset is ignored
// and each layer that has a record goes back to the recorded origin and brush mask. Any failure
// after the first change leads to the block that restores density, bounds, orientations and masks.
int32_t KLDocCanvas::DoResizeCanvas(ZRPreviewScene scene, double resolution, ZRPoint offset, CFArrayRef undoObjects) {
  if (mDoc.nativeDoc() == nullptr) return logged("KLDoc::DoResizeCanvas() couldn't set the canvas size ", kZRBadArgumentErr);
  const double width = std::trunc(static_cast<double>(scene.rect.width));
  const double height = std::trunc(static_cast<double>(scene.rect.height));
  if (!validSide(width) || !validSide(height) || !validResolution(resolution))
    return logged("KLDoc::DoResizeCanvas() couldn't set the canvas size ", kZRBadArgumentErr);

  // What is changed, kept so that a failure part way puts it back.
  const ZRRect oldBounds = ZRDocGetBounds(mDoc.nativeDoc());
  const double oldDensityX = ZRDocGetDensityX(mDoc.nativeDoc()), oldDensityY = ZRDocGetDensityY(mDoc.nativeDoc());
  // One layer's state before the resize. hadBrushMask is kept apart from brushImage so that a
  // layer without a mask can be told from one whose mask has no image; the first must lose any
  // mask made here.
  struct LayerState {
    KLLayer* layer;
    ZRRect bounds;
    ZROrientation orientation;
    bool hadBrushMask;
    __ZRImage* brushImage;  // retained
  };
  std::vector<LayerState> states;
  for (KLLayer* layer : mDoc.layerArray()) {
    KLMask* brush = layer->GetMaskWithType(kKLMaskTypeBrush);
    __ZRImage* brushImage = brush != nullptr ? brush->getMaskImage() : nullptr;
    // Our own reference keeps the old pixels alive while the loop below may give the mask another
    // image.
    if (brushImage != nullptr) ZRImageRetain(brushImage);
    states.push_back(LayerState{layer, ZRLayerGetBounds(layer->GetLayerRef()), layer->GetOrientation(),
                                brush != nullptr, brushImage});
  }
  // Has to run on both ways out, after a rollback as well as after success, or the retained mask
  // images leak.
  auto releaseStates = [&]() {
    for (LayerState& state : states)
      if (state.brushImage != nullptr) ZRImageRelease(state.brushImage);
  };

  ZRDocSetDensityX(mDoc.nativeDoc(), resolution);
  ZRDocSetDensityY(mDoc.nativeDoc(), resolution);
  // The canvas starts at 0,0 whatever position the scene had; canvasBoundsChanged() must follow,
  // since it reads the new bounds from the document.
  ZRDocSetBounds(mDoc.nativeDoc(), ZRRect{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)});
  mDoc.canvasBoundsChanged();

  int32_t result = 0;
  const CFIndex undoCount = undoObjects != nullptr ? CFArrayGetCount(undoObjects) : 0;
  // The loop stops at the first failure, because result is part of its condition; the rollback
  // then covers layers already moved and those not yet reached alike.
  for (int i = 0; result == 0 && i < mDoc.layerArray().size(); ++i) {
    KLLayer* layer = mDoc.layerArray().at(i);
    ZRRect bounds = ZRLayerGetBounds(layer->GetLayerRef());
    ZRPoint origin{bounds.x, bounds.y};
    if (undoObjects != nullptr) {
      LayerUndoObject* undo = nullptr;
      // Records are matched by layer index, not by their place in the array, so they may come in
      // any order. The first match wins.
      for (CFIndex u = 0; u < undoCount && undo == nullptr; ++u) {
        auto* candidate = static_cast<LayerUndoObject*>(const_cast<void*>(CFArrayGetValueAtIndex(undoObjects, u)));
        if (candidate != nullptr && candidate->layerIndex == i) undo = candidate;
      }
      // A layer without a record is left as it is; this is not an error.
      if (undo == nullptr) continue;
      // The cast cuts toward zero: 12.7 becomes 12 and -3.5 becomes -3.
      origin = ZRPoint{static_cast<int32_t>(undo->orientation.offsetX), static_cast<int32_t>(undo->orientation.offsetY)};
      if (__ZRImage* stored = undo->GetMaskImageWithType(kKLMaskTypeBrush)) {
        // The layer may have lost its brush mask since the record was made, so one is created to
        // take the stored image. If creation reports success but there is still no mask, that is
        // turned into an error instead of dropping the stored image silently.
        if (layer->GetMaskWithType(kKLMaskTypeBrush) == nullptr) result = mDoc.createMaskForBrushing(layer);
        if (result == 0 && layer->GetMaskWithType(kKLMaskTypeBrush) == nullptr) result = kZRNoResultErr;
        if (result == 0) layer->UpdateMaskWithNewImage(kKLMaskTypeBrush, stored);
      }
    } else {
      // A layer at 40, 10 with an offset of 100, -20 ends at 140, -10; a negative origin is
      // allowed.
      origin = ZRPoint{origin.x + offset.x, origin.y + offset.y};
    }
    if (result == 0) layer->SetOrigin(origin);
  }
  // The view is told last, when the layers are in place. If it refuses, the rollback has no
  // accepted view size to undo.
  if (result == 0)
    result = setCanvasScene(ZRPreviewScene{ZRRectF{0, 0, static_cast<float>(width), static_cast<float>(height)}, 1, 1});

  if (result != 0) {
    ZRDocSetDensityX(mDoc.nativeDoc(), oldDensityX);
    ZRDocSetDensityY(mDoc.nativeDoc(), oldDensityY);
    ZRDocSetBounds(mDoc.nativeDoc(), oldBounds);
    // Called a second time so that the metadata and the window, which heard of the new size above,
    // get the old one back.
    mDoc.canvasBoundsChanged();
    for (LayerState& state : states) {
      state.layer->SetBounds(state.bounds);
      state.layer->SetOrientation(state.orientation);
      // A mask made during this call is removed; one that was there before gets its old image
      // again.
      if (!state.hadBrushMask) state.layer->RemoveMask(kKLMaskTypeBrush);
      else if (state.brushImage != nullptr) state.layer->UpdateMaskWithNewImage(kKLMaskTypeBrush, state.brushImage);
    }
    releaseStates();
    return logged("KLDoc::DoResizeCanvas() couldn't set the canvas size ", result);
  }
  releaseStates();
  mDoc.SetDirty(1);
  return 0;
}

// ---- Trimming ----------------------------------------------------------------------------------------

int32_t KLDocCanvas::TrimLayers(const QList<int>& indexes, ZRPreviewScene scene) {
  HBXUndoStack* stack = mDoc.undoStack();
  if (stack == nullptr) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  int32_t result = 0;
  // The command reports through the pointer to result, which is read once the push has run it.
  stack->push(new TrimLayersCommand(&mDoc, indexes, scene, &result));
  return result;
}

// A snapshot of every layer is taken before the first cut, so an index without a layer is refused
// with nothing changed. The snapshots stand in the same order as indexes.
int32_t KLDocCanvas::DoTrimLayers(const QList<int>& indexes, ZRRect rect) {
  std::vector<KLLayerSnapshot> before(static_cast<size_t>(indexes.size()));
  for (int i = 0; i < indexes.size(); ++i) {
    KLLayer* layer = mDoc.GetLayer(indexes.at(i));
    const int32_t result = layer != nullptr ? before[static_cast<size_t>(i)].take(layer) : kZRNotFoundErr;
    if (result != 0) {
      ZRLogUTF8("KLDoc::DoTrimLayers() layer %d: %d\n", indexes.at(i), result);
      return result;
    }
  }
  int32_t result = 0;
  int cut = 0;
  // The increment also runs after the layer that failed, so cut ends one past it. With indexes 2,
  // 5, 7 and a failure on 5, cut is 2: positions 0 and 1 are restored, the failed layer included,
  // and the log names indexes.at(1), which is 5.
  for (; cut < indexes.size() && result == 0; ++cut) {
    auto* record = new LayerUndoObject();
    record->document = &mDoc;
    record->layerIndex = indexes.at(cut);
    record->cropRect = rect;
    result = ZRRenderer::CropLayer(mDoc.GetLayer(indexes.at(cut)), record, false);
    // Released before the loop tests result, so a failed cut does not leak its record.
    record->Release();
  }
  if (result != 0) {
    // Nothing of a failed trim stays: the layers cut before the one that failed go back.
    for (int i = 0; i < cut; ++i) before[static_cast<size_t>(i)].restore(&mDoc, mDoc.GetLayer(indexes.at(i)));
    ZRLogUTF8("KLDoc::DoTrimLayers() layer %d: %d\n", indexes.at(cut - 1), result);
    return result;
  }
  trimLayersDone(indexes);
  return 0;
}

// The steps that follow a successful trim. The crop tool is restarted last, so that the
// orientations it stores are those of the trimmed layers.
void KLDocCanvas::trimLayersDone(const QList<int>& indexes) {
  QList<int> changed = indexes;
  mDoc.SetDirty(1);
  mDoc.LayersChanged(changed);
  mDoc.refresh(4);
  if (HBXToolManager* tools = mDoc.toolManager())
    if (HBXToolCtrlrBase* trim = tools->GetTool(kHBXPreviewerToolTrim)) trim->ResetState();
  mDoc.services().emitter().emitHideToolbarCommitWidget();
  reinitCropIfActive();
}

// ---- Orientations for cropping -----------------------------------------------------------------------

void KLDocCanvas::InitializeLayerOrientations() {
  // Emptied first, so no entry remains for a layer that has left the document. The key is the
  // layer's id, which still fits if the layers are reordered during the crop.
  mLayerOrientations.clear();
  for (KLLayer* layer : mDoc.layerArray()) mLayerOrientations[layer->GetLayerID()] = layer->GetOrientation();
}

// Puts the layers back to their stored orientations. The stored entries stay, so it can be called
// again; a layer added since they were taken has no entry and is skipped.
void KLDocCanvas::ClearLayerOrientations() {
  for (KLLayer* layer : mDoc.layerArray()) {
    const auto found = mLayerOrientations.find(layer->GetLayerID());
    if (found == mLayerOrientations.end()) continue;
    const ZROrientation current = layer->GetOrientation();
    // Compares bytes, and skips SetOrientation() for layers that have not moved.
    if (std::memcmp(&current, &found->second, sizeof current) != 0) layer->SetOrientation(found->second);
  }
}

// Each layer's place is computed from its stored orientation, not its present one, so repeated
// calls while dragging do not add up: delta is the whole movement since
// InitializeLayerOrientations().
void KLDocCanvas::TransformDocument(const ZROrientation& delta) {
  for (KLLayer* layer : mDoc.layerArray()) {
    const auto found = mLayerOrientations.find(layer->GetLayerID());
    if (found == mLayerOrientations.end()) continue;
    const ZROrientation& stored = found->second;
    ZROrientation moved = stored;
    moved.offsetX = stored.offsetX + delta.offsetX;
    moved.offsetY = stored.offsetY + delta.offsetY;
    // A layer's centre is relative to its own offset, so the shared turning point is converted for
    // each layer. With a stored offset of 100, a delta offset of 20 and a delta centre of 500, the
    // layer moves to 120 and its centre becomes 520 - 120 = 400. Offset plus centre is 520 for all
    // layers, so they turn as one.
    moved.centerX = (delta.offsetX + delta.centerX) - moved.offsetX;
    moved.centerY = (delta.offsetY + delta.centerY) - moved.offsetY;
    float angle = stored.angle + delta.angle;
    // Brings the sum back into -180 to 180: 170 + 30 = 200 becomes -160. One step is enough as
    // long as both angles were in that range.
    if (angle > 180.0f) angle -= 360.0f;
    if (angle < -180.0f) angle += 360.0f;
    moved.angle = angle;
    layer->SetOrientation(moved);
  }
  mDoc.SetDirty(1);
}

// Changes neither the layers nor the canvas: the turned scene and the offset that goes with it are
// handed back through the parameters, and only the zoom is altered. The orientation's angle, scale
// and centre stay as the caller passed them.
int32_t KLDocCanvas::RotateCanvasAndDocument(ZRPreviewScene& scene, ZROrientation& orientation) {
  ZRPreviewScene current{};
  if (mDoc.stackCtrlr() != nullptr) {
    current.rect = mDoc.stackCtrlr()->origImageRectAt100();
  } else if (mDoc.nativeDoc() != nullptr) {
    const ZRRect bounds = ZRDocGetBounds(mDoc.nativeDoc());
    current.rect = ZRRectF{static_cast<float>(bounds.x), static_cast<float>(bounds.y), static_cast<float>(bounds.width),
                           static_cast<float>(bounds.height)};
  }
  current.magX = 1.0f;
  current.magY = 1.0f;
  scene = current;
  scene.rect.width = current.rect.height;
  scene.rect.height = current.rect.width;
  orientation.offsetX = 0.0f;
  orientation.offsetY = 0.0f;
  // If the remembered crop scene already has the turned shape, the offsets stay 0.
  const bool differs = mCropScene.rect.x != scene.rect.x || mCropScene.rect.y != scene.rect.y ||
                       mCropScene.rect.width != scene.rect.width || mCropScene.rect.height != scene.rect.height ||
                       mCropScene.magX != scene.magX || mCropScene.magY != scene.magY;
  if (differs) {
    // Keeps the middle in place: 4000 x 3000 turned to 3000 x 4000 gives the offset -500, 500,
    // which takes the old centre 2000, 1500 to the new one 1500, 2000.
    orientation.offsetX = (scene.rect.width - current.rect.width) * 0.5f;
    orientation.offsetY = (scene.rect.height - current.rect.height) * 0.5f;
  }
  mDoc.zoomFit();
  return 0;
}

// ---- Document-interface geometry (no undo) ------------------------------------------------------------

// Each layer takes over what the document library made of its native layer: image, bounds,
// layer mask as brush mask, and the bounds' origin.
void KLDocCanvas::takeOverNativeLayers() {
  for (KLLayer* layer : mDoc.layerArray()) {
    __ZRLayer* native = layer->GetLayerRef();
    const ZRRect bounds = ZRLayerGetBounds(native);
    if (__ZRImage* image = ZRLayerGetImage(native)) layer->UpdateWithNewImage(image, bounds);
    // Only a layer that already has a brush mask takes the native mask's image; none is created
    // here.
    if (__ZRMask* mask = ZRLayerGetLayerMask(native); mask != nullptr && ZRMaskGetImage(mask) != nullptr &&
                                                       layer->GetMaskWithType(kKLMaskTypeBrush) != nullptr)
      layer->UpdateMaskWithNewImage(kKLMaskTypeBrush, ZRMaskGetImage(mask));
    layer->SetOrigin(ZRPoint{bounds.x, bounds.y});
    // The pixels just taken over are the library's new ones, so a transform remembered as applied
    // to the former pixels no longer describes them.
    mDoc.layerTransforms().forgetAppliedTransform(layer->GetLayerID());
  }
}

int32_t KLDocCanvas::resizeImage(ZRSize size, double resolution) {
  if (mDoc.nativeDoc() == nullptr || !validSide(size.width) || !validSide(size.height) || !validResolution(resolution))
    return logged("KLDoc::resizeImage failed ", kZRBadArgumentErr);
  const int32_t result = ZRDocResizeImage(mDoc.nativeDoc(), size, resolution, nullptr);
  // Returns before the layers take anything over, so the document is not marked dirty by a refused
  // resize.
  if (result != 0) return logged("KLDoc::resizeImage failed ", result);
  takeOverNativeLayers();
  mDoc.SetDirty(1);
  return 0;
}

int32_t KLDocCanvas::cropImage(ZRRect rect) {
  if (mDoc.nativeDoc() == nullptr || !validRect(rect)) return logged("KLDoc::cropImage failed ", kZRBadArgumentErr);
  // The library crops the layer images but not their masks: the masks are cut here to the
  // same rectangle after the images, from copies, so a failure changes nothing of them.
  // Every layer becomes the rectangle, its pixels where they were on the canvas; its mask
  // is cut the same way so that it stays over the same pixels.
  struct CutMask {
    KLLayer* layer;
    __ZRImage* image;
  };
  std::vector<CutMask> cut;
  int32_t result = 0;
  for (KLLayer* layer : mDoc.layerArray()) {
    __ZRMask* mask = ZRLayerGetLayerMask(layer->GetLayerRef());
    __ZRImage* image = mask != nullptr ? ZRMaskGetImage(mask) : nullptr;
    if (image == nullptr) continue;
    const ZRRect layerBounds = ZRLayerGetBounds(layer->GetLayerRef());
    // From canvas to mask coordinates: a crop at x 100 on a layer at x 30, with a mask image
    // starting at 0, cuts from 70. For a layer at x 150 the cut starts at -50, left of the mask's
    // own pixels.
    const ZRRect inLayer{rect.x - layerBounds.x + ZRImageGetBounds(image).x,
                         rect.y - layerBounds.y + ZRImageGetBounds(image).y, rect.width, rect.height};
    __ZRImage* piece = nullptr;
    result = ZRImageCreateCrop(image, inLayer, &piece);
    if (result != 0) break;
    if (piece != nullptr) cut.push_back(CutMask{layer, piece});
  }
  // By now all mask pieces exist, so if this fails, releasing them is all the cleanup the masks
  // need.
  if (result == 0) result = ZRDocCrop(mDoc.nativeDoc(), rect, nullptr);
  if (result != 0) {
    for (CutMask& piece : cut) ZRImageRelease(piece.image);
    return logged("KLDoc::cropImage failed ", result);
  }
  for (CutMask& piece : cut) {
    // The mask is fetched again after the library's crop instead of being kept from the first
    // loop. The piece is released whether or not there still is one.
    if (__ZRMask* mask = ZRLayerGetLayerMask(piece.layer->GetLayerRef())) {
      ZRMaskSetImage(mask, piece.image);
      ZRMaskSetBounds(mask, ZRRect{0, 0, rect.width, rect.height});
    }
    ZRImageRelease(piece.image);
  }
  // Must follow the loop above, because it copies each native mask's image into the layer's brush
  // mask.
  takeOverNativeLayers();
  mDoc.SetDirty(1);
  return 0;
}

int32_t KLDocCanvas::resizeCanvas(ZRRect& rect, ZRResizeMode mode, HBXResizeOptions options) {
  (void)options;
  if (mDoc.nativeDoc() == nullptr || !validRect(rect)) return logged("KLDoc::resizeCanvas failed ", kZRBadArgumentErr);
  int32_t result = ZRDocResize(mDoc.nativeDoc(), rect, mode, nullptr);
  if (result != 0) return logged("KLDoc::resizeCanvas failed ", result);
  takeOverNativeLayers();
  mDoc.SetDirty(1);
  // The view measures its scene by the canvas it was given: without the new size it keeps
  // showing (and asking tiles for) the old one, and a larger canvas is seen only in part.
  const ZRRect bounds = ZRDocGetBounds(mDoc.nativeDoc());
  // The size is read back from the document after the resize, not taken from rect, so the view is
  // given the canvas the document really has.
  result = setCanvasScene(
      ZRPreviewScene{ZRRectF{0, 0, static_cast<float>(bounds.width), static_cast<float>(bounds.height)}, 1, 1});
  if (result != 0) return logged("KLDoc::resizeCanvas failed ", result);
  return 0;
}

// Announces bounds that have already been set; it does not change them. Call it after
// ZRDocSetBounds(), as the metadata dimensions are copied from the document here before the window
// is told.
void KLDoc::canvasBoundsChanged() {
  if (mNativeDoc == nullptr) return;
  const ZRRect bounds = ZRDocGetBounds(mNativeDoc);
  const ZRSize size{bounds.width, bounds.height};
  if (__ZRMetaData* meta = ZRDocGetMetaData(mNativeDoc)) ZRMetaDataSetDimensions(meta, &size);
  // By its id: the crop announces it from its worker, and the document may be closed by the
  // time the window hears of it.
  mServices.emitter().emitCanvasSizeChanged(docID());
}
