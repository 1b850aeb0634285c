// MavrelPreviewWidget: the preview widget of an open document in the Layers module and
// the modules that draw on the old preview, over the imaging widget whose operations it
// offers (MavrelImagingWidget). Main thread (see the base for calls from other threads).
//
// Besides handing its input to the overlays (the base), it announces every input event and
// each change of its enabled state through the signals below, after the overlays have had
// the event; a document's tool manager follows the pointer, the buttons, the keys and the
// wheel through them.
//
// It also carries the zoom tool's announcements (the zoom stop changed, the view is to fill
// a rectangle) to whoever the document connects to them.
#pragma once

#include <ZRWidgets/MavrelImagingWidget.h>

#include <ZRQtBase/ZRQtImageRefMsg.h>

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QTabletEvent;
class QWheelEvent;

class ZRWIDGETS_EXPORT MavrelPreviewWidget : public MavrelImagingWidget {
  Q_OBJECT

 public:
  explicit MavrelPreviewWidget(QWidget* parent = nullptr);
  ~MavrelPreviewWidget() override;

  // Renders what the masks of the shown model's layer with that id show together into the
  // one-plane mask image the message holds (its top left is the layer's pixel (0, 0)).
  // 1005 without an image, 1016 for a layer the model does not hold; the imaging
  // library's codes. It only reads the model, so another thread may call it while the
  // main thread leaves the widget and the model's layers as they are (behind a modal
  // progress window, say).
  virtual int32_t getCompositeMaskForLayer(int32_t layerID, ZRQtImageRefMsg message);

 signals:
  void previewWidgetChanged(QEvent* event, bool enabled);
  void mousePressEventSignal(QMouseEvent* event);
  void mouseDoubleClickEventSignal(QMouseEvent* event);
  void mouseReleaseEventSignal(QMouseEvent* event);
  void mouseMoveEventSignal(QMouseEvent* event);
  void enterEventSignal(QEvent* event);
  void leaveEventSignal(QEvent* event);
  void keyPressEventSignal(QKeyEvent* event);
  void keyReleaseEventSignal(QKeyEvent* event);
  void wheelEventSignal(QWheelEvent* event);
  void tabletEventSignal(QTabletEvent* event);
  void tabletMoveEventSignal(QTabletEvent* event);
  void zoomStopChanged(ZRPreviewZoomStop stop);
  void zoomFillSignal();

 protected:
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void tabletEvent(QTabletEvent* event) override;
};
