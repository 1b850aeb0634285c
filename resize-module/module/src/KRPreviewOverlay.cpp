/*
 * Draws the fold lines and the tile grid over the document's preview. Init registers an overlay
 * with the preview's view; a draw message then reaches HandleMessageCB, which finds the object
 * again in the handler data, and HandleMessage calls the subclass's Draw with a point mapping and
 * a line width. The subclasses read the model afresh at each draw, so a changed setting shows at
 * the next one. Reset takes the registration back and runs before each new Init and at
 * destruction.
 */
#include "KRPreviewOverlay.h"

#include <ResizeEngine/MavrelErrors.h>
#include <ResizeSettings/ScaleDialogModel.h>

#include <HBX/HBXDoc.h>

#include <ZRImaging/ZRPreviewView.h>
#include <ZRWidgets/MavrelPreviewWidget.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <cmath>

KRPreviewOverlay::~KRPreviewOverlay() { Reset(); }

__ZRPreviewView* KRPreviewOverlay::previewViewRef() const { return mWidget ? mWidget->imagingViewRef() : nullptr; }

int32_t KRPreviewOverlay::Init(ScaleDialogModel* model, HBXDoc* doc) {
  // A second Init first drops the earlier registration, so one object never holds two overlays.
  Reset();
  if (model == nullptr || doc == nullptr) {
    MavrelErrors::WriteErrorLogEntry(kZRBadArgumentErr, __FILE__, __LINE__);
    return kZRBadArgumentErr;
  }
  mModel = model;
  mDoc = doc;
  mWidget = doc->previewWidget();
  if (!mWidget) {
    MavrelErrors::WriteErrorLogEntry(kZRBadArgumentErr, __FILE__, __LINE__);
    return kZRBadArgumentErr;
  }
  mOverlay = ZRPreviewOverlayCreateWithType(kZRPreviewOverlayCustom);
  if (mOverlay == nullptr) return 0;
  // The overlay keeps a bare pointer to this object, which HandleMessageCB casts back. The object
  // must therefore stay where it is until Reset.
  ZRPreviewOverlayInit(mOverlay, nullptr, previewViewRef(), &KRPreviewOverlay::HandleMessageCB, this);
  ZRPreviewOverlaySetEnabled(mOverlay, true);
  ZRPreviewOverlaySetVisible(mOverlay, true);
  return 0;
}

void KRPreviewOverlay::Reset() {
  if (mOverlay) {
    // The document's widget may be gone already, and its view with it.
    if (__ZRPreviewView* view = previewViewRef()) ZRPreviewViewUnregisterOverlay(view, mOverlay);
    // The handler is cleared before the release, so an overlay that something else still holds
    // cannot call into an object that is gone.
    ZRPreviewOverlaySetMessageHandler(mOverlay, nullptr, nullptr, nullptr);
    ZRPreviewOverlayRelease(mOverlay);
    mOverlay = nullptr;
  }
  mWidget = nullptr;
  mModel = nullptr;
  mDoc = nullptr;
}

void KRPreviewOverlay::HandleMessageCB(ZRMessageParams* params) {
  auto* overlay = params ? static_cast<KRPreviewOverlay*>(params->GetHandlerData()) : nullptr;
  if (overlay == nullptr) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  overlay->HandleMessage(params);
}

void KRPreviewOverlay::HandleMessage(ZRMessageParams* params) {
  if (params == nullptr || params->GetCode() != kZRMessageDraw) return;
  ZRPreviewOverlayDrawContext* context = nullptr;
  if (params->ParamObject(0, &context) != 0 || context == nullptr || context->drawer == nullptr) return;
  // The width is a whole number of pixels and at least 1: a ratio of 1.5 gives 1, and 2.75 gives
  // 2.
  const float ratio = static_cast<float>(std::max<qreal>(1.0, std::floor(ZRWidgetsGetDevicePixelRatio(mWidget.data()))));
  Draw(*context->drawer, [context](ZRPointF canvas) { return context->CanvasToLocal(canvas); }, ratio);
}

void GalleryWrapOverlay::Draw(ZRPreviewOverlayDrawer& drawer, const ToLocal& toLocal, float lineWidth) {
  const VTSettingsSource* source = mModel ? mModel->DataSource() : nullptr;
  // Fold lines give way to tiling, so at most one of the two drawings shows at a time.
  if (source == nullptr || mDoc == nullptr || !source->galleryWrapOn() || mModel->m_tilingEnabled) return;
  const ZRRect canvas = mDoc->canvasRect();
  const float x = static_cast<float>(canvas.x), y = static_cast<float>(canvas.y);
  const float w = static_cast<float>(canvas.width), h = static_cast<float>(canvas.height);
  // The lines lie this far inside each edge: a canvas of 3000 by 2000 at the origin with a size of
  // 150 gets verticals at 150 and 2850 and horizontals at 150 and 1850.
  const float t = static_cast<float>(source->galleryWrapSize());
  drawer.setLineWidth(lineWidth);
  drawer.setColor(0, 1, 1, 1);
  drawer.drawLine(toLocal(ZRPointF{x + t, y}), toLocal(ZRPointF{x + t, y + h}));
  drawer.drawLine(toLocal(ZRPointF{x, y + t}), toLocal(ZRPointF{x + w, y + t}));
  drawer.drawLine(toLocal(ZRPointF{x + w - t, y}), toLocal(ZRPointF{x + w - t, y + h}));
  drawer.drawLine(toLocal(ZRPointF{x, y + h - t}), toLocal(ZRPointF{x + w, y + h - t}));
}

void TilingOverlay::Draw(ZRPreviewOverlayDrawer& drawer, const ToLocal& toLocal, float lineWidth) {
  if (mModel == nullptr || mDoc == nullptr || !mModel->m_tilingEnabled) return;
  drawer.setLineWidth(lineWidth);
  drawer.setColor(0, 1, 1, 1);
  int64_t dx = 0, dy = 0;
  // The tiles are counted from the crop's corner, so they are moved by that corner in result
  // pixels. Adding 0.5 before the cast rounds: left 100 at 2.5 gives 250.
  if (mModel->HasCrop()) {
    const VTScene& crop = mModel->CropScene();
    dx = static_cast<int64_t>(static_cast<double>(crop.left) * crop.hmag + 0.5);
    dy = static_cast<int64_t>(static_cast<double>(crop.top) * crop.vmag + 0.5);
  }
  const int rows = mModel->GetVerticalTileCount(), columns = mModel->GetHorizontalTileCount();
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const VTRect r = mModel->GetTileRect(column, row);
      const float left = static_cast<float>(r.left + dx), right = static_cast<float>(r.right + dx);
      const float top = static_cast<float>(r.top + dy), bottom = static_cast<float>(r.bottom + dy);
      // A tile without area has no outline to draw.
      if (!(right > left) || !(bottom > top)) continue;
      // Each corner is mapped by itself, in order around the tile, so the outline follows whatever
      // mapping the view uses.
      const ZRPointF corners[4] = {toLocal(ZRPointF{left, top}), toLocal(ZRPointF{right, top}),
                                   toLocal(ZRPointF{right, bottom}), toLocal(ZRPointF{left, bottom})};
      drawer.strokePolygon(corners, 4, true);
    }
  }
}
