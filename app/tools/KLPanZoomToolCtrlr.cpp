/*
 * Two tools that turn mouse and key events into pans and zooms of the document's view. Init gives
 * each a layer whose handlers call back into the tool, so no events arrive before it. The view
 * controller is fetched from the document at each use, and without one the zoom and pan calls
 * leave the view alone. In the second tool, ZoomToMag sets the view and then derives the state
 * from its magnification, where 0 means fit and 1 means 100 %; clicks, Space and the cursor all
 * depend on that state.
 */
#include "KLPanZoomToolCtrlr.h"

#include <HBX/HBXCursorChanger.h>
#include <HBX/HBXDoc.h>

#include <ZRImaging/ZRMessageParams.h>
#include <ZRImaging/ZRPreviewOverlay.h>
#include <ZRImaging/ZRPreviewUtils.h>

#include <ZRQtView/ZRCoreView.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRQtView/ZRCoreViewLayer.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

namespace {

ZRCoreViewController* controllerOf(HBXDoc* doc) { return doc ? doc->viewController() : nullptr; }

// Without a view the ratio is 1.0, so positions pass unscaled.
qreal pixelRatio(ZRCoreViewController* controller) {
  ZRCoreView* view = controller ? controller->view() : nullptr;
  return view ? view->pixelRatio() : 1.0;
}

}  // namespace

// ---- KLPanToolCtrlr2 ------------------------------------------------------------------------

KLPanToolCtrlr2::KLPanToolCtrlr2(QObject* parent) : KLToolLayerHost<HBXPanToolCtrlr>(parent) { SetSupportsSmartObject(true); }

__ZRPreviewOverlay* KLPanToolCtrlr2::CreateOverlay() { return ZRPreviewOverlayCreateWithType(kZRPreviewOverlayPan); }

int32_t KLPanToolCtrlr2::Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host,
                              HBXDoc* doc) {
  const int32_t result = HBXToolCtrlrBase::Init(widget, cursorChanger, host, doc);
  if (result != kZRNoErr) return result;
  if (controllerOf(doc)) {
    auto* layer = new ZRCoreViewLayer(QStringLiteral("pan tool"));
    // The handlers hold a bare this, so the layer must not deliver events once the tool is gone.
    layer->setMouseHandler([this](QMouseEvent* event) { handleMouseEvent(event); });
    layer->setKeyHandler([this](QKeyEvent* event) { handleKeyEvent(event); });
    setToolLayer(layer);
    // Drops this method's reference. It comes after setToolLayer, which must hold the layer by
    // then, since the next call still needs it.
    layer->Release();
    addToolLayerToView();
  }
  return kZRNoErr;
}

// The pan tool acts on no overlay message; a null one is only logged.
void KLPanToolCtrlr2::OverlayMessage(ZRMessageParams* params) {
  if (!params) ZR_LOG_EVENT(kZRBadArgumentErr);
}

void KLPanToolCtrlr2::UpdateCursor() {
  if (HBXCursorChanger* changer = cursorChanger()) changer->setPanCursor();
}

void KLPanToolCtrlr2::handleMouseEvent(QMouseEvent* event) {
  ZRCoreViewController* controller = controllerOf(GetDoc());
  if (!controller || !event) return;
  const qreal ratio = pixelRatio(controller);
  // Qt gives logical positions and the view pans in device pixels: at ratio 2, a point at 10, 20
  // becomes 20, 40.
  const ZRPointF at{float(event->localPos().x() * ratio), float(event->localPos().y() * ratio)};
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      mButtonDown = true;
      // Both points start at the press, so the first move pans only by the distance from there.
      mCurrent = mLast = at;
      break;
    case QEvent::MouseButtonRelease:
      mButtonDown = false;
      break;
    case QEvent::MouseMove:
      if (mButtonDown) {
        mCurrent = at;
        // Pans by the step since the last event, not since the press: x going 100, 103, 107 pans
        // by 3 and then 4. Without moving mLast, the first 3 would count twice.
        controller->panBy(mCurrent.x - mLast.x, mCurrent.y - mLast.y);
        mLast = mCurrent;
      }
      break;
    default:
      break;
  }
  UpdateCursor();
}

// ---- KLPanZoomToolCtrlr ---------------------------------------------------------------------

KLPanZoomToolCtrlr::KLPanZoomToolCtrlr(QObject* parent) : KLToolLayerHost<HBXPanZoomToolCtrlr>(parent) { SetSupportsSmartObject(true); }

__ZRPreviewOverlay* KLPanZoomToolCtrlr::CreateOverlay() { return ZRPreviewOverlayCreateWithType(kZRPreviewOverlayZoom); }

ZRCoreViewController* KLPanZoomToolCtrlr::controller() const { return controllerOf(GetDoc()); }

int32_t KLPanZoomToolCtrlr::Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host,
                                 HBXDoc* doc) {
  const int32_t result = HBXToolCtrlrBase::Init(widget, cursorChanger, host, doc);
  if (result != kZRNoErr) return result;
  auto* layer = new ZRCoreViewLayer(QStringLiteral("pan and zoom tool"));
  layer->setMouseHandler([this](QMouseEvent* event) { handleMouseEvent(event); });
  layer->setKeyHandler([this](QKeyEvent* event) { handleKeyEvent(event); });
  setToolLayer(layer);
  layer->Release();
  addToolLayerToView();
  return kZRNoErr;
}

// The view may have been zoomed by other means since the state was last set, so it is read again
// before the cursor is chosen.
void KLPanZoomToolCtrlr::SetEnabled(bool enabled) {
  KLToolLayerHost<HBXPanZoomToolCtrlr>::SetEnabled(enabled);
  updateZoomStateFromViewMag();
  UpdateCursor();
}

void KLPanZoomToolCtrlr::updateZoomStateFromViewMag() {
  ZRCoreViewController* c = controller();
  if (!c) return;
  const float mag = c->magnification();
  // The comparisons are exact: 0.99 counts as kOtherMag. Without a view the old state stays.
  setZoomPanState(mag == 0.0f ? kAtFit : mag == 1.0f ? kAt100 : kOtherMag);
}

// False in one case only: the view shows exactly its fit area and the point lies off the photo.
// Once zoomed, any point will do.
bool KLPanZoomToolCtrlr::canZoomTo100Percent(const QPointF& point) const {
  ZRCoreViewController* c = controller();
  if (!c) return true;
  const ZRRectF roi = c->viewROI();
  const ZRRectF fit = c->fitViewROI();
  const bool atFit = roi.x == fit.x && roi.y == fit.y && roi.width == fit.width && roi.height == fit.height;
  const ZRPointF pix = toolLayer() ? toolLayer()->pointToPix(point) : ZRPointF{float(point.x()), float(point.y())};
  return !(atFit && !c->pointInPhotoRect(pix));
}

void KLPanZoomToolCtrlr::UpdateCursor() {
  HBXCursorChanger* changer = cursorChanger();
  if (!changer) return;
  ZRCoreViewController* c = controller();
  const float mag = c ? c->magnification() : 0.0f;
  // At 0.5 the cursor offers zooming in; at 2.0, or at 100 %, it offers panning.
  const bool zoomIn = mState == kAtFit || (mState == kOtherMag && mag > 0.0f && mag < 1.0f);
  if (zoomIn) changer->setZoomInCursor();
  else changer->setPanCursor();
}

void KLPanZoomToolCtrlr::handleMouseEvent(QMouseEvent* event) {
  ZRCoreViewController* c = controller();
  if (!c || !event) return;
  const QPointF point = event->localPos();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (event->button() != Qt::LeftButton) break;
      // A press beside the photo at fit is not recorded, so its release does not zoom.
      if (mState != kAtFit || canZoomTo100Percent(point)) {
        mButtonDown = true;
        mPressPoint = point;
      }
      break;
    case QEvent::MouseMove:
      if (!mButtonDown) {
        if (HBXCursorChanger* changer = cursorChanger()) {
          // Compares the shape now set, so the cursor changes only when the pointer crosses the
          // photo's edge and not on each move.
          const bool arrow = changer->cursor().shape() == Qt::ArrowCursor;
          if (canZoomTo100Percent(point) && arrow) {
            changer->setBlankCursor();
            UpdateCursor();
          } else if (!canZoomTo100Percent(point) && !arrow) {
            changer->setArrowCursor();
          }
        }
        break;
      }
      {
        // The distance is the sum of both axes. With a drag distance of 10, a move of 6 and 4 is a
        // drag, while 5 and 4 is still a click. Once set, mDragged stays until the release, so
        // later small moves pan too.
        const QPointF moved = point - mPressPoint;
        // Less than the drag distance is still a click.
        if (std::abs(moved.x()) + std::abs(moved.y()) >= QApplication::startDragDistance()) mDragged = true;
        if (mDragged && (mState == kAt100 || mState == kOtherMag)) {
          // Leaves kAt100 although the magnification is still 1. Otherwise the release after a pan
          // would match the kAt100 test below and jump back to fit.
          setZoomPanState(kOtherMag);
          const ZRPointF from = toolLayer()->pointToPix(mPressPoint);
          const ZRPointF to = toolLayer()->pointToPix(point);
          c->panBy(to.x - from.x, to.y - from.y);
          // The next move is measured from here, so no distance is panned twice.
          mPressPoint = point;
        }
      }
      break;
    case QEvent::MouseButtonRelease:
      if (mButtonDown) {
        // A click while zoomed returns to fit with the centre back in the middle; a finished drag
        // does neither.
        if (mState == kAt100 || (mState == kOtherMag && !mDragged)) {
          SetZoomCenter(ZRPointF{0.5f, 0.5f});
          ZoomToMag(0.0f);
        } else if (mState == kAtFit) {
          // Zoom to 100 % so that the clicked point of the photo stays under the pointer. The
          // centre is set after the zoom as well: at fit the view holds its centre in the
          // middle, so a centre set before the zoom alone would be lost.
          const float mag = c->magnification() > 0.0f ? c->magnification() : c->calcFitMag();
          // At fit the magnification reads 0, so mag holds the computed fit scale instead. The
          // press point is converted step by step into the coordinates the centre uses, and the
          // new centre is solved for the change from mag to 1.
          const ZRPointF pix = toolLayer()->pointToPix(mPressPoint);
          const ZRPointF ri = c->worldToRI(c->localToWorld(pix), 1.0f);
          const ZRPointF centre = c->calcZoomCenterRIFromFixedPointRI(ri, mag, 1.0f);
          SetZoomCenter(centre);
          ZoomToMag(1.0f);
          SetZoomCenter(centre);
        }
      }
      UpdateCursor();
      // Cleared on each release, also when the press was not recorded, so no drag carries over to
      // the next click.
      mButtonDown = false;
      mDragged = false;
      break;
    default:
      break;
  }
}

void KLPanZoomToolCtrlr::handleKeyEvent(QKeyEvent* event) {
  // Keys wait while the button is down, so Space cannot change the zoom in the middle of a drag.
  if (!event || mButtonDown) return;
  if (event->type() == QEvent::KeyPress) {
    if (event->key() != Qt::Key_Space) return;
    // A tap toggles once and stays. When Space is held, the first press toggles, the repeats only
    // set mSpaceHeld, and the final release toggles back.
    if (!event->isAutoRepeat()) togglePanZoomState();
    else mSpaceHeld = true;
    return;
  }
  if (event->type() != QEvent::KeyRelease) return;
  if (mSpaceHeld) {
    // Held Space showed the other state until now: go back.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) togglePanZoomState();
    // A repeated release clears the flag without toggling; the next repeated press sets it again.
    mSpaceHeld = false;
  }
  UpdateCursor();
}

// Does not remember the old zoom: from 2.0 it goes to fit, and the next toggle goes to 100 %, not
// to 2.0.
void KLPanZoomToolCtrlr::togglePanZoomState() {
  if (mState == kAt100 || mState == kOtherMag) {
    SetZoomCenter(ZRPointF{0.5f, 0.5f});
    ZoomToMag(0.0f);
  } else if (mState == kAtFit) {
    SetZoomCenter(ZRPointF{0.5f, 0.5f});
    ZoomToMag(1.0f);
  }
}

void KLPanZoomToolCtrlr::ZoomIn() {
  emit willZoomInSignal();
  if (ZRCoreViewController* c = controller()) {
    // For this kind of video the limit, a percentage turned into a factor, is tested before the
    // step; at or above it the view stays as it is.
    if (!ZRPreviewIsIntelVideo() || c->screenMag() < float(kZRPreviewIntelVideoZoomSizeMax) / 100.0f) c->zoomIn();
    updateZoomStateFromViewMag();
  }
  emit didZoomInSignal();
}

// Both signals are sent even without a view, so listeners can rely on the pair.
void KLPanZoomToolCtrlr::ZoomOut() {
  emit willZoomOutSignal();
  if (ZRCoreViewController* c = controller()) {
    c->zoomOut();
    updateZoomStateFromViewMag();
  }
  emit didZoomOutSignal();
}

void KLPanZoomToolCtrlr::ZoomToMag(float mag) {
  emit willZoomToMagSignal(mag);
  if (ZRCoreViewController* c = controller()) {
    c->setMagnification(mag);
    c->setNeedsDisplay(true);
    // Comes before the did signal, so its listeners find the new state in place.
    updateZoomStateFromViewMag();
  }
  emit didZoomToMagSignal(mag);
}

void KLPanZoomToolCtrlr::SetZoomCenter(ZRPointF center) {
  if (ZRCoreViewController* c = controller()) c->setViewCenterRI(center);
}

ZRPointF KLPanZoomToolCtrlr::ZoomCenter() const {
  ZRCoreViewController* c = controller();
  // Without a view this is 0, 0 and not the 0.5, 0.5 that stands for the middle.
  return c ? c->viewCenterRI() : ZRPointF{0, 0};
}

void KLPanZoomToolCtrlr::PanAmountChangedSlot(ZRPoint panAmount) {
  if (ZRCoreViewController* c = controller()) c->panBy(float(panAmount.x), float(panAmount.y));
}
