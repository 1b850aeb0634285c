/*
 * Passes the preview's Qt events on to listeners as signals and renders one layer's composite mask
 * on request. Most handlers let MavrelImagingWidget process the event first and emit afterwards,
 * so listeners see the widget after its own reaction. The wheel bypasses the base class, and the
 * pen signals go out before it. The signals carry Qt's own event pointer, which is valid only
 * during delivery, so listeners need a direct connection and must not keep it.
 */
#include <ZRWidgets/MavrelPreviewWidget.h>

#include <ZRImaging/ZRPreviewLayer.h>
#include <ZRImaging/ZRPreviewModel.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QWheelEvent>

MavrelPreviewWidget::MavrelPreviewWidget(QWidget* parent) : MavrelImagingWidget(parent) {}

MavrelPreviewWidget::~MavrelPreviewWidget() = default;

// Gives kZRBadArgumentErr for a message without an image and kZRNotFoundErr when there is no model
// or no layer with this ID; otherwise the renderer's own result is passed on.
int32_t MavrelPreviewWidget::getCompositeMaskForLayer(int32_t layerID, ZRQtImageRefMsg message) {
  __ZRImage* image = message.image();
  if (!image) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  __ZRPreviewModel* model = imagingModel();
  __ZRPreviewLayer* layer = model ? ZRPreviewModelGetLayerWithID(model, layerID) : nullptr;
  if (!layer) return kZRNotFoundErr;
  // The extra reference keeps the layer alive through the render even if the model drops it
  // meanwhile, so retain and release must stay paired around the call.
  ZRPreviewLayerRetain(layer);
  const int32_t result = ZRPreviewLayerRenderCompositeMask(layer, image);
  ZRPreviewLayerRelease(layer);
  return result;
}

void MavrelPreviewWidget::changeEvent(QEvent* event) {
  MavrelImagingWidget::changeEvent(event);
  // Qt sends EnabledChange after the switch, so isEnabled() already gives the new state.
  if (event->type() == QEvent::EnabledChange) emit previewWidgetChanged(event, isEnabled());
}

void MavrelPreviewWidget::mousePressEvent(QMouseEvent* event) {
  MavrelImagingWidget::mousePressEvent(event);
  emit mousePressEventSignal(event);
}

void MavrelPreviewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click is still a press for the overlays.
  MavrelImagingWidget::mouseDoubleClickEvent(event);
  emit mouseDoubleClickEventSignal(event);
}

void MavrelPreviewWidget::mouseReleaseEvent(QMouseEvent* event) {
  MavrelImagingWidget::mouseReleaseEvent(event);
  emit mouseReleaseEventSignal(event);
}

void MavrelPreviewWidget::mouseMoveEvent(QMouseEvent* event) {
  MavrelImagingWidget::mouseMoveEvent(event);
  emit mouseMoveEventSignal(event);
}

void MavrelPreviewWidget::enterEvent(QEvent* event) {
  MavrelImagingWidget::enterEvent(event);
  emit enterEventSignal(event);
}

void MavrelPreviewWidget::leaveEvent(QEvent* event) {
  MavrelImagingWidget::leaveEvent(event);
  emit leaveEventSignal(event);
}

void MavrelPreviewWidget::keyPressEvent(QKeyEvent* event) {
  MavrelImagingWidget::keyPressEvent(event);
  emit keyPressEventSignal(event);
}

void MavrelPreviewWidget::keyReleaseEvent(QKeyEvent* event) {
  MavrelImagingWidget::keyReleaseEvent(event);
  emit keyReleaseEventSignal(event);
}

void MavrelPreviewWidget::wheelEvent(QWheelEvent* event) {
  emit wheelEventSignal(event);
  event->accept();  // the preview's wheel is the tools'; it does not scroll what holds it
}

void MavrelPreviewWidget::tabletEvent(QTabletEvent* event) {
  if (event->type() == QEvent::TabletMove) emit tabletMoveEventSignal(event);
  else emit tabletEventSignal(event);
  // Left unaccepted, so that the pen also arrives as mouse events.
  MavrelImagingWidget::tabletEvent(event);
}
