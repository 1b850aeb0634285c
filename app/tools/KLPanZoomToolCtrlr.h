// The view tools of the core view.
//
// KLPanToolCtrlr2 ('P2pa'): the hand tool; a drag moves the picture.
//
// KLPanZoomToolCtrlr ('PTpz'): a click toggles between fit and 100 % (a click at fit zooms
// to 100 % around the clicked point, and only on the photo), a drag pans, Space toggles
// (tapped: once; held: back on release), and it is the zoom engine behind the view's zoom
// commands. Its state follows the view: 0 at fit, 1 at 100 %, 2 at any other
// magnification. A pointer that moves less than the platform's drag distance between
// press and release is a click.
//
// Both run on smart layers, have no modal state and ignore input without a document or a
// view controller. Main thread only.
#pragma once

#include "KLToolLayerHost.h"

#include <HBX/HBXPanToolCtrlr.h>
#include <HBX/HBXPanZoomToolCtrlr.h>

#include <ZRCore/ZRGeometry.h>

#include <QPointF>

class QKeyEvent;
class QMouseEvent;
class QResizeEvent;

class KLPanToolCtrlr2 : public KLToolLayerHost<HBXPanToolCtrlr> {
  Q_OBJECT

 public:
  explicit KLPanToolCtrlr2(QObject* parent = nullptr);

  int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host, HBXDoc* doc) override;
  __ZRPreviewOverlay* CreateOverlay() override;
  QString OverlayID() const override { return QStringLiteral("KLPanToolCtrlr2::PanOverlay"); }
  void OverlayMessage(ZRMessageParams* params) override;
  void UpdateCursor() override;

  void handleMouseEvent(QMouseEvent* event);
  void handleKeyEvent(QKeyEvent* event) { (void)event; }

 private:
  bool mButtonDown = false;
  ZRPointF mCurrent{0, 0};
  ZRPointF mLast{0, 0};
};

class KLPanZoomToolCtrlr : public KLToolLayerHost<HBXPanZoomToolCtrlr> {
  Q_OBJECT

 public:
  explicit KLPanZoomToolCtrlr(QObject* parent = nullptr);

  int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host, HBXDoc* doc) override;
  __ZRPreviewOverlay* CreateOverlay() override;
  QString OverlayID() const override { return QStringLiteral("KLPanZoomToolCtrlr::PanZoomOverlay"); }
  // The tool manager's Space switch is not for this tool: it handles Space itself.
  bool SupportsPan() const override { return false; }
  void SetEnabled(bool enabled) override;
  void UpdateCursor() override;

  void ZoomIn() override;
  void ZoomOut() override;
  // 0 is fit.
  void ZoomToMag(float mag) override;
  // Relative image coordinates (0 .. 1 across the photo).
  void SetZoomCenter(ZRPointF center) override;
  ZRPointF ZoomCenter() const override;
  void IgnoreEmptyMarquee(bool ignore) override { (void)ignore; }
  void setZoomPanState(PanZoomState state) override { mState = state; }
  PanZoomState zoomPanState() const { return mState; }

  void handleMouseEvent(QMouseEvent* event);
  void handleKeyEvent(QKeyEvent* event);
  bool canZoomTo100Percent(const QPointF& point) const;
  void togglePanZoomState();
  void updateZoomStateFromViewMag();
  void DoRefresh() {}

 signals:
  void willZoomInSignal();
  void willZoomOutSignal();
  void willZoomToMagSignal(float inMag);
  void didZoomInSignal();
  void didZoomOutSignal();
  void didZoomToMagSignal(float inMag);

 public slots:
  void PanAmountChangedSlot(ZRPoint panAmount);
  // The old preview's zoom commands: the core view has its own.
  void ZoomToMagSlot(float inMag) { (void)inMag; }
  void ZoomStopChangedSlot(ZRPreviewZoomStop zoomStop) { (void)zoomStop; }
  void ZoomInSlot() {}
  void ZoomOutSlot() {}
  void ZoomFitSlot() {}
  void ZoomFillRectSlot(ZRRect inRect) { (void)inRect; }
  void ZoomActualSizeSlot() {}
  void Zoom50PercentSlot() {}
  void Zoom25PercentSlot() {}
  void ResizeEventSlot(QResizeEvent* event) { (void)event; }

 private:
  ZRCoreViewController* controller() const;

  PanZoomState mState = kAtFit;
  bool mButtonDown = false;
  bool mDragged = false;
  QPointF mPressPoint;
  bool mSpaceHeld = false;
};
