// Cropping a document: starting and cancelling the crop tool, the destructive crop of every
// layer with its undo command, and the canvas resize with its undo command.
#include "KLDoc.h"

#include "CropDocumentCommand.h"
#include "KLCropThread.h"
#include "KLLayerDocContext.h"
#include "KLPreviewWidget.h"
#include "ResizeCanvasCommand.h"

#include <HBX/HBXCropToolCtrlr.h>
#include <HBX/HBXToolManager.h>
#include <ZRImaging/ZRPreviewView.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>

#include <QCoreApplication>
#include <QThread>

#include <cmath>

namespace {

// The largest canvas side the document accepts: the large-document format's limit.
constexpr double kMaximumSide = 300000.0;

bool validSide(double value) { return std::isfinite(value) && value >= 1.0 && value <= kMaximumSide; }

bool onMainThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

bool sameScene(const ZRPreviewScene& a, const ZRPreviewScene& b) {
  return a.rect.x == b.rect.x && a.rect.y == b.rect.y && a.rect.width == b.rect.width &&
         a.rect.height == b.rect.height && a.magX == b.magX && a.magY == b.magY;
}

}  // namespace

ZRPreviewScene KLDoc::canvasScene() const {
  ZRPreviewScene scene{ZRRectF{0, 0, 0, 0}, 1.0f, 1.0f};
  if (KLPreviewWidget* widget = mPreviewWidget.data()) {
    if (ZRPreviewViewGetCanvasScene(widget->imagingViewRef(), &scene) == 0) return scene;
  }
  const ZRSize size = GetCanvasSize();
  scene.rect = ZRRectF{0, 0, static_cast<float>(size.width), static_cast<float>(size.height)};
  return scene;
}

int32_t KLDoc::setCanvasScene(const ZRPreviewScene& scene) {
  const double width = std::trunc(static_cast<double>(scene.rect.width));
  const double height = std::trunc(static_cast<double>(scene.rect.height));
  if (!validSide(width) || !validSide(height)) {
    ZRLogUTF8("KLDoc::setCanvasScene() refused a canvas of %g x %g: %d\n", static_cast<double>(scene.rect.width),
              static_cast<double>(scene.rect.height), kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (KLPreviewWidget* widget = mPreviewWidget.data()) {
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

void KLDoc::initCropTool(HBXCropType type, bool zoomToFit) {
  if (!onMainThread()) return;
  HBXToolManager* tools = toolManager();
  if (tools == nullptr) return;
  if (previewType() == kHBXPreviewerCoreView) {
    // A photo in the core view crops through its stack's crop record, which the core
    // view's tool reads itself; it is started on the whole source image at full size and
    // fits the view on its own, so no layer geometry is set up here.
    auto* crop = dynamic_cast<HBXCropToolCtrlr*>(tools->GetTool(kHBXPreviewerToolCrop2));
    if (crop == nullptr) return;
    tools->SetCurrentTool(kHBXPreviewerToolCrop2, 0);
    crop->InitializeAttributes(type, crop->GetDocumentScene(), ZROrientation{0, 0, 1, 1, 0, 0, 0});
    return;
  }
  mCropType = type;
  InitializeLayerOrientations();
  auto* crop = dynamic_cast<HBXCropToolCtrlr*>(tools->GetTool(kHBXPreviewerToolCrop));
  if (crop == nullptr) return;
  tools->SetCurrentTool(kHBXPreviewerToolCrop, 0);
  if (zoomToFit) zoomFit();
  const ZRPreviewScene scene = canvasScene();
  ZROrientation orientation{0, 0, 1, 1, scene.rect.width / 2.0f, scene.rect.height / 2.0f, 0};
  mCropScene = scene;
  mCropOrientation = orientation;
  crop->InitializeAttributes(type, scene, orientation);
  if (zoomToFit) refresh(4);
}

void KLDoc::resetCropData() {
  // After the canvas changed under the crop (a resize applied): the crop starts again from
  // the whole canvas, unturned, centred on it.
  mCropScene = canvasScene();
  mCropOrientation = ZROrientation{0, 0, 1, 1, mCropScene.rect.x + mCropScene.rect.width * 0.5f,
                                   mCropScene.rect.y + mCropScene.rect.height * 0.5f, 0};
}

void KLDoc::cancelCrop() {
  if (mCropType == kHBXCropTypeNone) return;
  ClearLayerOrientations();
  HBXToolManager* tools = toolManager();
  auto* crop = tools != nullptr ? dynamic_cast<HBXCropToolCtrlr*>(tools->GetTool(kHBXPreviewerToolCrop)) : nullptr;
  if (crop == nullptr) return;
  const ZRPreviewScene scene = canvasScene();
  crop->SetCropScene(scene);
  crop->SetDocumentScene(scene);
  crop->SetDocumentOrientation(ZROrientation{0, 0, 1, 1, scene.rect.width / 2.0f, scene.rect.height / 2.0f, 0});
}

void KLDoc::cancelCropIfActive() {
  HBXToolManager* tools = toolManager();
  if (tools != nullptr && tools->CurrentToolName() == kHBXPreviewerToolCrop) cancelCrop();
}

void KLDoc::reinitCropIfActive() {
  HBXToolManager* tools = toolManager();
  if (tools == nullptr) return;
  const HBXPreviewerToolName current = tools->CurrentToolName();
  if (current == kHBXPreviewerToolCrop || current == kHBXPreviewerToolCrop2) initCropTool(kHBXCropTypeDocument, false);
}

// ---- Destructive crop ----------------------------------------------------------------------------------

int32_t KLDoc::cropDocument(HBXUndoStack* stack, ZRPreviewScene& oldScene, ZRPreviewScene& newScene,
                            HBXResizeInfo& oldResize, HBXResizeInfo& newResize, ZROrientation& oldOrientation,
                            ZROrientation& newOrientation) {
  if (mCropType != kHBXCropTypeDocument) return 0;
  if (stack == nullptr) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  auto* command =
      new CropDocumentCommandHard(this, oldScene, newScene, oldResize, newResize, oldOrientation, newOrientation);
  stack->push(command);  // runs the crop
  return command->error();
}

int32_t KLDoc::DoCropDocument(CFArrayRef layers, ZRPreviewScene scene, HBXResizeInfo info, ZROrientation orientation) {
  if (mNativeDoc == nullptr || layers == nullptr) return kZRBadArgumentErr;
  const bool movesNothing = orientation.offsetX == 0.0f && orientation.offsetY == 0.0f &&
                            orientation.scaleX == 1.0f && orientation.scaleY == 1.0f && orientation.angle == 0.0f;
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
    KLLayerDocContext::setCurrent(this);
    KLCropThread crop(this, layers, scene, info, orientation);
    result = crop.apply(done);
    KLLayerDocContext::setCurrent(front);
  }
  if (result != 0) return result;
  QList<int> all;
  for (int i = 0; i < mLayers.size(); ++i) all.append(i);
  mDirty = 1;
  LayersChanged(all);
  updateOverlayLayer();
  return 0;
}

// ---- Canvas size -------------------------------------------------------------------------------------

int32_t KLDoc::ResizeCanvas(ZRPreviewScene canvas, double resolution, ZRPoint anchor) {
  HBXUndoStack* stack = undoStack();
  if (mNativeDoc == nullptr || stack == nullptr) {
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
  const ZRPreviewScene old = canvasScene();
  auto* command = new ResizeCanvasCommand(this, canvas, old, anchor, resolution, ZRDocGetDensityX(mNativeDoc));
  stack->push(command);
  return command->error();
}
