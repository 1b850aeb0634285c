// The view tools of the old preview (the Layers module's preview widget).
//
// KLPanToolCtrlr ('PTpa'): the hand tool; the imaging library's pan overlay drags the
// picture, the tool refreshes the preview and applies wheel pans.
//
// KLZoomToolCtrlr ('PTzo'): the zoom tool and the zoom engine behind the document's zoom
// commands (in, out, fit, fill a rectangle, actual size, 50 %, 25 %, a magnification). It
// keeps the view's zoom stop and announces every change with zoomStopChanged; at 'zFit' a
// resize of the window announces 'zFit' again so that the fit follows. Filling a rectangle
// zooms to the part of it on the canvas; a rectangle wholly off the canvas keeps the view.
//
// Both run on smart layers and have no modal state; a message without parameters is logged
// (1005) and dropped. Main thread only.
#pragma once

#include <HBX/HBXPanToolCtrlr.h>
#include <HBX/HBXZoomToolCtrlr.h>

#include <ZRCore/ZRGeometry.h>

class QResizeEvent;

class KLPanToolCtrlr : public HBXPanToolCtrlr {
  Q_OBJECT

 public:
  explicit KLPanToolCtrlr(QObject* parent = nullptr);

  int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host, HBXDoc* doc) override;
  __ZRPreviewOverlay* CreateOverlay() override;
  QString OverlayID() const override { return QStringLiteral("KLPanToolCtrlr::PanOverlay"); }
  void OverlayMessage(ZRMessageParams* params) override;
  bool IsEnabled() const override;
  bool IsVisible() const override;
  void SetEnabled(bool enabled) override;
  void SetVisible(bool visible) override;
  void UpdateCursor() override;

 public slots:
  void PanAmountChangedSlot(ZRPoint panAmount) override;
};

class KLZoomToolCtrlr : public HBXZoomToolCtrlr {
  Q_OBJECT

 public:
  explicit KLZoomToolCtrlr(QObject* parent = nullptr);

  int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host, HBXDoc* doc) override;
  __ZRPreviewOverlay* CreateOverlay() override;
  QString OverlayID() const override { return QStringLiteral("KLZoomToolCtrlr::ZoomOverlay"); }
  void OverlayMessage(ZRMessageParams* params) override;
  bool IsEnabled() const override;
  bool IsVisible() const override;
  void SetEnabled(bool enabled) override;
  void SetVisible(bool visible) override;
  void UpdateCursor() override;

  void ZoomToStop(ZRPreviewZoomStop stop) override;
  void ZoomInAtPoint(int x, int y) override;
  void ZoomOutAtPoint(int x, int y) override;
  void ZoomToMagCurrentCenter(float mag) override;
  void SetZoomStop(ZRPreviewZoomStop stop) override;
  ZRPreviewZoomStop ZoomStop() const override;
  void IgnoreEmptyMarquee(bool ignore) override;

  // Redraws the preview at once (the deferred draw style 'DSpr' for the one refresh).
  void DoRefresh();
  void EmitZoomFillSignal() { emit zoomFillSignal(); }

 signals:
  void zoomStopChanged(ZRPreviewZoomStop stop);
  void zoomFillSignal();

 public slots:
  void ZoomToMagSlot(float inMag);
  void ZoomStopChangedSlot(ZRPreviewZoomStop zoomStop);
  void ZoomInSlot();
  void ZoomInAtCenter();
  void ZoomOutAtCenter();
  void ZoomOutSlot();
  void ZoomFitSlot();
  void ZoomFillRectSlot(ZRRect inRect);
  void ZoomActualSizeSlot();
  void Zoom50PercentSlot();
  void Zoom25PercentSlot();
  void ResizeEventSlot(QResizeEvent* event);

 private:
  void invalidate();
  void afterZoom();
  void zoomInOrOutAtCentreOfWidget(bool in);
};
