/*
 * Turns overlay messages and preview widget signals into pan and zoom calls on the imaging
 * library's view, then has the widget refresh so that the picture follows. Init hooks each tool to
 * the widget once the base class has accepted it; widget signals then reach the slots and the
 * overlay's mouse and key events reach OverlayMessage. The zoom stop lives in the view, not in the
 * tool. A typical zoom invalidates the view, sets the stop, changes the magnification, redraws
 * through afterZoom and announces the stop through SetZoomStop. The zoom commands return early
 * when there is no view.
 */
#include "KLZoomToolCtrlr.h"
#include "KLUtils.h"

#include <HBX/HBXCursorChanger.h>

#include <ZRWidgets/MavrelPreviewWidget.h>

#include <ZRImaging/ZRMessageParams.h>
#include <ZRImaging/ZRPreviewModel.h>
#include <ZRImaging/ZRPreviewOverlay.h>
#include <ZRImaging/ZRPreviewView.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QApplication>
#include <QMetaObject>

#include <cmath>

namespace {

// Taking an array of exactly five characters admits only codes of four characters plus the
// terminating zero, so a code of the wrong length fails to compile.
constexpr ZRPreviewZoomStop kStop(const char (&code)[5]) { return ZRFourCharCode(code); }

// Connects a signal of the preview widget that it may not offer (older widgets do not).
void connectIfOffered(QObject* widget, const char* signal, QObject* receiver, const char* slot) {
  if (!widget) return;
  // SIGNAL() puts a marker digit before the signature, which the + 1 skips. indexOfSignal finds
  // normalised signatures only and returns -1 for an unknown one, so a widget without the signal
  // is passed over instead of drawing a failed connect and its runtime warning.
  const QByteArray normalised = QMetaObject::normalizedSignature(signal + 1);
  if (widget->metaObject()->indexOfSignal(normalised.constData()) >= 0) QObject::connect(widget, signal, receiver, slot);
}

}  // namespace

// ---- KLPanToolCtrlr -------------------------------------------------------------------------

KLPanToolCtrlr::KLPanToolCtrlr(QObject* parent) : HBXPanToolCtrlr(parent) { SetSupportsSmartObject(true); }

__ZRPreviewOverlay* KLPanToolCtrlr::CreateOverlay() { return ZRPreviewOverlayCreateWithType(kZRPreviewOverlayPan); }

// The base class comes first because it can refuse; an error code leaves the tool unconnected and
// goes back to the caller unchanged.
int32_t KLPanToolCtrlr::Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host,
                             HBXDoc* doc) {
  const int32_t result = HBXToolCtrlrBase::Init(widget, cursorChanger, host, doc);
  if (result != kZRNoErr) return result;
  connectIfOffered(widget, SIGNAL(panAmountChangedSignal(ZRPoint)), this, SLOT(PanAmountChangedSlot(ZRPoint)));
  return kZRNoErr;
}

// Enabled and visible are the overlay's own state. The tool keeps no copy that could drift from
// it.
bool KLPanToolCtrlr::IsEnabled() const { return ZRPreviewOverlayIsEnabled(OverlayRef()); }
bool KLPanToolCtrlr::IsVisible() const { return ZRPreviewOverlayIsVisible(OverlayRef()); }
void KLPanToolCtrlr::SetEnabled(bool enabled) { ZRPreviewOverlaySetEnabled(OverlayRef(), enabled); }
void KLPanToolCtrlr::SetVisible(bool visible) { ZRPreviewOverlaySetVisible(OverlayRef(), visible); }

void KLPanToolCtrlr::UpdateCursor() {
  if (HBXCursorChanger* changer = cursorChanger())
    changer->setCursorImage(QStringLiteral(":/ZRWidgets/Cursors/Pan_Cursor.png"), -1, -1);
}

void KLPanToolCtrlr::OverlayMessage(ZRMessageParams* params) {
  if (!params) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  MavrelPreviewWidget* widget = previewWidget();
  if (!widget) return;
  // The overlay does the dragging itself; this only makes the widget catch up. Press and drag
  // announce the scene change before the refresh, the release needs the closing refresh alone, and
  // other codes are ignored.
  const uint32_t code = params->GetCode();
  if (code == kZRMessageMouseDown || code == kZRMessageMouseDrag) {
    ZRPreviewScene visible{};
    ZRPreviewViewGetVisibleScene(previewViewRef(), &visible);
    widget->notifyImagingSceneChanged();
    widget->refreshAndNotifyImagingSceneChanged();
  } else if (code == kZRMessageMouseUp) {
    widget->refreshAndNotifyImagingSceneChanged();
  }
}

void KLPanToolCtrlr::PanAmountChangedSlot(ZRPoint panAmount) {
  MavrelPreviewWidget* widget = previewWidget();
  __ZRPreviewView* view = previewViewRef();
  if (!widget || !view) return;
  ZRPreviewViewInvalidateAll(view);
  float magX = 1.0f, magY = 1.0f;
  widget->getCompositeMag(&magX, &magY);
  // The pan amount is scaled by the widget's magnification on each axis and cut toward zero, so
  // opposite pans stay equal in size: at 0.5 an amount of 3 gives 1.5 and pans by 1, and -3 pans
  // by -1, where rounding down would give -2.
  ZRPreviewViewPan(view, int32_t(std::trunc(float(panAmount.x) * magX)), int32_t(std::trunc(float(panAmount.y) * magY)));
  widget->refreshAndNotifyImagingSceneChanged();
}

// ---- KLZoomToolCtrlr ------------------------------------------------------------------------

KLZoomToolCtrlr::KLZoomToolCtrlr(QObject* parent) : HBXZoomToolCtrlr(parent) { SetSupportsSmartObject(true); }

__ZRPreviewOverlay* KLZoomToolCtrlr::CreateOverlay() { return ZRPreviewOverlayCreateWithType(kZRPreviewOverlayZoom); }

int32_t KLZoomToolCtrlr::Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host,
                              HBXDoc* doc) {
  const int32_t result = HBXToolCtrlrBase::Init(widget, cursorChanger, host, doc);
  if (result != kZRNoErr) return result;
  connectIfOffered(widget, SIGNAL(resizeEventSignal(QResizeEvent*)), this, SLOT(ResizeEventSlot(QResizeEvent*)));
  connectIfOffered(widget, SIGNAL(zoomInSignal()), this, SLOT(ZoomInSlot()));
  connectIfOffered(widget, SIGNAL(zoomOutSignal()), this, SLOT(ZoomOutSlot()));
  connectIfOffered(widget, SIGNAL(zoomFitSignal()), this, SLOT(ZoomFitSlot()));
  connectIfOffered(widget, SIGNAL(zoomActualSizeSignal()), this, SLOT(ZoomActualSizeSlot()));
  connectIfOffered(widget, SIGNAL(zoom50PercentSignal()), this, SLOT(Zoom50PercentSlot()));
  connectIfOffered(widget, SIGNAL(zoom25PercentSignal()), this, SLOT(Zoom25PercentSlot()));
  // The document connects modules to the widget's zoom announcements: the tool's reach them
  // there.
  if (widget) {
    // These links run from signal to signal: when the tool announces, the widget emits its own
    // signal of the same name. UniqueConnection keeps a repeated link between the same pair from
    // doubling the announcement.
    QObject::connect(this, &KLZoomToolCtrlr::zoomStopChanged, widget, &MavrelPreviewWidget::zoomStopChanged,
                     Qt::UniqueConnection);
    QObject::connect(this, &KLZoomToolCtrlr::zoomFillSignal, widget, &MavrelPreviewWidget::zoomFillSignal,
                     Qt::UniqueConnection);
  }
  return kZRNoErr;
}

bool KLZoomToolCtrlr::IsEnabled() const { return ZRPreviewOverlayIsEnabled(OverlayRef()); }
bool KLZoomToolCtrlr::IsVisible() const { return ZRPreviewOverlayIsVisible(OverlayRef()); }
void KLZoomToolCtrlr::SetEnabled(bool enabled) { ZRPreviewOverlaySetEnabled(OverlayRef(), enabled); }
void KLZoomToolCtrlr::SetVisible(bool visible) { ZRPreviewOverlaySetVisible(OverlayRef(), visible); }

void KLZoomToolCtrlr::UpdateCursor() {
  if (HBXCursorChanger* changer = cursorChanger()) changer->setZoomInCursor();
}

void KLZoomToolCtrlr::OverlayMessage(ZRMessageParams* params) {
  if (!params) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  const uint32_t code = params->GetCode();
  // The cursor changer may be null. Only the key branches need it, so a mouse release is still
  // handled without one.
  HBXCursorChanger* changer = cursorChanger();
  if (code == kZRMessageMouseUp) {
    // The overlay zoomed by a click or a marquee.
    SetZoomStop(kStop("zOth"));
    DoRefresh();
  } else if (code == kZRMessageKeyDown && changer && KLUtils::isOptionKeyPressed()) {
    changer->setZoomOutCursor();
  } else if (code == kZRMessageKeyUp && changer && !KLUtils::isOptionKeyPressed()) {
    // The key released may be another one: while Option is still down the zoom-out cursor stays.
    changer->setZoomInCursor();
  }
}

void KLZoomToolCtrlr::DoRefresh() {
  MavrelPreviewWidget* widget = previewWidget();
  __ZRPreviewModel* model = widget ? widget->imagingModel() : nullptr;
  if (!model) return;
  // The style is read before it is replaced, and the replacement must be in place before the
  // refresh, which is the call it is meant to affect.
  const ZRPreviewDeferredDrawStyle saved = ZRPreviewModelGetDeferredDrawStyle(model);
  ZRPreviewModelSetDeferredDrawStyle(model, ZRFourCharCode("DSpr"));
  widget->refreshAndNotifyImagingSceneChanged();
  if (saved != 0) ZRPreviewModelSetDeferredDrawStyle(model, saved);
}

void KLZoomToolCtrlr::invalidate() {
  if (__ZRPreviewView* view = previewViewRef()) ZRPreviewViewInvalidateAll(view);
}

void KLZoomToolCtrlr::afterZoom() {
  // The refresh goes first, so that the simulated mouse move meets the picture as it stands after
  // the zoom.
  DoRefresh();
  if (MavrelPreviewWidget* widget = previewWidget()) widget->simulateMouseMove();
}

// Records the stop in the view and announces it, without redrawing. The signal goes out even when
// the stop is the same as before or there is no view, so receivers must cope with repeats.
void KLZoomToolCtrlr::SetZoomStop(ZRPreviewZoomStop stop) {
  if (__ZRPreviewView* view = previewViewRef()) ZRPreviewViewSetZoomStop(view, stop);
  emit zoomStopChanged(stop);
}

ZRPreviewZoomStop KLZoomToolCtrlr::ZoomStop() const { return ZRPreviewViewGetZoomStop(previewViewRef()); }

// The receiving side of an announcement: it stores the stop but emits nothing, so it can be
// connected to a zoomStopChanged signal without starting a loop.
void KLZoomToolCtrlr::ZoomStopChangedSlot(ZRPreviewZoomStop zoomStop) {
  if (__ZRPreviewView* view = previewViewRef()) ZRPreviewViewSetZoomStop(view, zoomStop);
}

void KLZoomToolCtrlr::ZoomToStop(ZRPreviewZoomStop stop) {
  __ZRPreviewView* view = previewViewRef();
  if (!view) return;
  invalidate();
  ZRPreviewViewSetZoomStop(view, stop);
  afterZoom();
  // The view already has this stop; the call is here for the signal, which goes out after the
  // redraw so that receivers find the view in its final state.
  SetZoomStop(stop);
}

// Neither invalidates nor redraws: a caller that wants the result on screen at once does both
// around it, as zoomInOrOutAtCentreOfWidget does.
void KLZoomToolCtrlr::ZoomInAtPoint(int x, int y) {
  __ZRPreviewView* view = previewViewRef();
  if (!view) return;
  // 'zOth' is the stop for a magnification that has no named one. The view leaves its named stop
  // before the step; if 'zFit' stayed in place, ResizeEventSlot would go on announcing the fit
  // after a manual zoom.
  ZRPreviewViewSetZoomStop(view, kStop("zOth"));
  ZRPreviewViewZoomIn(view, x, y);
  SetZoomStop(kStop("zOth"));
}

void KLZoomToolCtrlr::ZoomOutAtPoint(int x, int y) {
  __ZRPreviewView* view = previewViewRef();
  if (!view) return;
  ZRPreviewViewSetZoomStop(view, kStop("zOth"));
  ZRPreviewViewZoomOut(view, x, y);
  SetZoomStop(kStop("zOth"));
}

// Zooms about the view's current centre, whereas ZoomInSlot zooms about the middle of the widget's
// contents. The stop is announced before the redraw here.
void KLZoomToolCtrlr::ZoomInAtCenter() {
  __ZRPreviewView* view = previewViewRef();
  if (!view) return;
  invalidate();
  ZRPreviewViewSetZoomStop(view, kStop("zOth"));
  ZRPreviewViewZoomInCurrentCenter(view);
  SetZoomStop(kStop("zOth"));
  afterZoom();
}

void KLZoomToolCtrlr::ZoomOutAtCenter() {
  __ZRPreviewView* view = previewViewRef();
  if (!view) return;
  invalidate();
  ZRPreviewViewSetZoomStop(view, kStop("zOth"));
  ZRPreviewViewZoomOutCurrentCenter(view);
  SetZoomStop(kStop("zOth"));
  afterZoom();
}

void KLZoomToolCtrlr::zoomInOrOutAtCentreOfWidget(bool in) {
  MavrelPreviewWidget* widget = previewWidget();
  __ZRPreviewView* view = previewViewRef();
  if (!widget || !view) return;
  invalidate();
  ZRPreviewViewSetZoomStop(view, kStop("zOth"));
  const QRect contents = widget->contentsRect();
  // QRect's right and bottom are the last pixels inside the rectangle, so contents of 800 by 600
  // at the origin give (0 + 799) / 2 = 399 and (0 + 599) / 2 = 299.
  const int x = (contents.left() + contents.right()) / 2;
  const int y = (contents.top() + contents.bottom()) / 2;
  if (in) ZoomInAtPoint(x, y);
  else ZoomOutAtPoint(x, y);
  afterZoom();
}

void KLZoomToolCtrlr::ZoomInSlot() { zoomInOrOutAtCentreOfWidget(true); }

void KLZoomToolCtrlr::ZoomOutSlot() { zoomInOrOutAtCentreOfWidget(false); }

void KLZoomToolCtrlr::ZoomToMagCurrentCenter(float mag) {
  __ZRPreviewView* view = previewViewRef();
  if (!view) return;
  ZRPreviewViewZoomToMagCurrentCenter(view, mag);
  afterZoom();
  // The stop is read back from the view after the zoom, so what is announced is the view's own
  // verdict on the new magnification.
  SetZoomStop(ZoomStop());
}

void KLZoomToolCtrlr::ZoomToMagSlot(float inMag) {
  __ZRPreviewView* view = previewViewRef();
  if (!view) return;
  invalidate();
  // The magnification is first looked up among the named stops. If one matches, setting that stop
  // is enough; otherwise the view goes to 'zOth' and takes the magnification as a number.
  const ZRPreviewZoomStop stop = ZRPreviewViewGetZoomStopFromMag(inMag);
  if (stop == kStop("zOth")) {
    ZRPreviewViewSetZoomStop(view, kStop("zOth"));
    ZRPreviewViewSetScreenMag(view, inMag);
  } else {
    ZRPreviewViewSetZoomStop(view, stop);
  }
  afterZoom();
  SetZoomStop(kStop("zOth"));
}

void KLZoomToolCtrlr::ZoomFitSlot() {
  __ZRPreviewView* view = previewViewRef();
  if (!view) return;
  invalidate();
  ZRPreviewViewSetZoomStop(view, kStop("zFit"));
  // The fit can move the centre of the picture, so this is announced before the redraw.
  if (MavrelPreviewWidget* widget = previewWidget()) widget->notifyImagingCenterPositionChanged();
  afterZoom();
  SetZoomStop(kStop("zFit"));
}

void KLZoomToolCtrlr::ZoomFillRectSlot(ZRRect inRect) {
  __ZRPreviewView* view = previewViewRef();
  if (!view) return;
  ZRPreviewScene canvasScene{};
  ZRPreviewViewGetCanvasScene(view, &canvasScene);
  const ZRRect canvas = ZRRectFToZRRect(canvasScene.rect);
  // Only the part on the canvas can be shown; nothing of it keeps the view as it is.
  const ZRRect rect = ZRRectIntersect(inRect, canvas);
  // Tested before anything is invalidated or set, so a rejected rectangle leaves no trace. On a
  // canvas of 1000 by 800 at the origin, a rectangle at (900, 700) of 300 by 300 is cut to 100 by
  // 100 and shown; one at (1200, 0) leaves nothing and is dropped.
  if (rect.width <= 0 || rect.height <= 0) return;
  invalidate();
  ZRPreviewViewSetZoomStop(view, kStop("zOth"));
  ZRPreviewViewZoomToRect(view, rect.x, rect.y, rect.width, rect.height, ZRPreviewViewGetScreenMag(view));
  if (MavrelPreviewWidget* widget = previewWidget()) widget->notifyImagingCenterPositionChanged();
  afterZoom();
  SetZoomStop(kStop("zOth"));
}

void KLZoomToolCtrlr::ZoomActualSizeSlot() {
  // Centring comes before the stop, so the single redraw inside ZoomToStop shows both changes. The
  // 50 and 25 percent slots work the same way.
  if (__ZRPreviewView* view = previewViewRef()) ZRPreviewViewCenterImage(view);
  ZoomToStop(kStop("zAct"));
}

void KLZoomToolCtrlr::Zoom50PercentSlot() {
  if (__ZRPreviewView* view = previewViewRef()) ZRPreviewViewCenterImage(view);
  ZoomToStop(kStop("z50p"));
}

void KLZoomToolCtrlr::Zoom25PercentSlot() {
  if (__ZRPreviewView* view = previewViewRef()) ZRPreviewViewCenterImage(view);
  ZoomToStop(kStop("z25p"));
}

void KLZoomToolCtrlr::ResizeEventSlot(QResizeEvent* event) {
  (void)event;
  // The fit follows the window: announce it again after every resize.
  if (ZoomStop() == kStop("zFit")) emit zoomStopChanged(kStop("zFit"));
}

// Passes the setting to the overlay as a message with one boolean. The tool does not remember it,
// so a call made while there is no overlay has no later effect.
void KLZoomToolCtrlr::IgnoreEmptyMarquee(bool ignore) {
  if (!OverlayRef()) return;
  ZRMessageParams* params = ZRMessageParamsCreate(ZRFourCharCode("zmMU"));
  if (!params) return;
  params->AddParam(ZRVariant(ignore));
  ZRPreviewOverlaySendMessage(OverlayRef(), params);
  // The message is created here and so released here, once the send has returned.
  ZRMessageParamsRelease(params);
}
