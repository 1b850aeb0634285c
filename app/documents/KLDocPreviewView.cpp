// The document interface's view, zoom and point operations. The old previewer (kind 1)
// answers from its preview widget's imaging view and zooms through the zoom tool, which
// keeps the zoom state the navigator shows; the core view (kind 2) answers from its view
// controller. Without a preview the queries answer neutral values.
#include "KLDoc.h"

#include "KLPreviewWidget.h"
#include "KLToolManager.h"
#include "KLZoomToolCtrlr.h"

#include <HBX/HBXToolCtrlrBase.h>
#include <ZRImaging/ZRPreviewUtils.h>
#include <ZRImaging/ZRPreviewView.h>
#include <ZRQtCore/ZRCoreViewController.h>

#include <ZRCore/ZRErrors.h>

#include <QMetaObject>

namespace {

// The casts cut toward zero and do not round: 12.9 becomes 12 and -0.5 becomes 0.
ZRPoint whole(ZRPointF point) { return ZRPoint{static_cast<int32_t>(point.x), static_cast<int32_t>(point.y)}; }
// A float holds whole numbers exactly only up to 16777216; beyond that neighbouring coordinates
// can fall together.
ZRPointF real(ZRPoint point) { return ZRPointF{static_cast<float>(point.x), static_cast<float>(point.y)}; }

}  // namespace

// The imaging view of the old previewer, or null.
static __ZRPreviewView* oldView(HBXPreviewer kind, KLPreviewWidget* widget) {
  // The kind is tested as well as the widget, so callers get null for the core view even if a
  // preview widget exists.
  return kind == kHBXPreviewerOld && widget != nullptr ? widget->imagingViewRef() : nullptr;
}

// ---- Scene and centre --------------------------------------------------------------------------

int32_t KLDoc::visibleScene(ZRPreviewScene& scene) {
  if (mPreviewerKind == kHBXPreviewerCoreView) return kZRNotSupportedErr;
  __ZRPreviewView* view = oldView(mPreviewerKind, mPreviewWidget.data());
  // Without a view the answer is 0 and the scene is left untouched, so a caller must initialise
  // the scene and cannot take 0 as proof that it was filled.
  return view != nullptr ? ZRPreviewViewGetVisibleScene(view, &scene) : 0;
}

int32_t KLDoc::getPreviewCenter(ZRPoint* center) {
  if (mPreviewerKind == kHBXPreviewerCoreView) return kZRNotSupportedErr;
  __ZRPreviewView* view = oldView(mPreviewerKind, mPreviewWidget.data());
  if (view == nullptr || center == nullptr) return 0;
  ZRPointF point{0, 0};
  const int32_t result = ZRPreviewViewGetCenter(view, &point);
  // The caller's point is written only on success; after an error, or without a view, it keeps its
  // old value.
  if (result == 0) *center = whole(point);
  return result;
}

int32_t KLDoc::setPreviewCenter(ZRPoint center) {
  if (mPreviewerKind == kHBXPreviewerCoreView) return kZRNotSupportedErr;
  __ZRPreviewView* view = oldView(mPreviewerKind, mPreviewWidget.data());
  return view != nullptr ? ZRPreviewViewSetCenter(view, real(center)) : 0;
}

int32_t KLDoc::centerPreviewImage() {
  if (mPreviewerKind == kHBXPreviewerCoreView) return kZRNotSupportedErr;
  __ZRPreviewView* view = oldView(mPreviewerKind, mPreviewWidget.data());
  return view != nullptr ? ZRPreviewViewCenterImage(view) : 0;
}

float KLDoc::devicePixelRatio() const {
  __ZRPreviewView* view = oldView(mPreviewerKind, mPreviewWidget.data());
  // A ratio of 1 leaves sizes unchanged when a caller multiplies or divides by it, so the core
  // view and a missing preview need no special case there.
  return view != nullptr ? ZRPreviewViewGetDevicePixelRatio(view) : 1.0f;
}

bool KLDoc::isPreviewerThreaded() {
  // Asks the widget directly, whatever the previewer kind, unlike the queries that go through
  // oldView.
  __ZRPreviewView* view = mPreviewWidget != nullptr ? mPreviewWidget->imagingViewRef() : nullptr;
  return view != nullptr && ZRPreviewViewIsThreaded(view);
}

// Neither call names a view or keeps a count here, so pairing the lock with the unlock is up to
// the caller.
void KLDoc::lockDrawing() { ZRPreviewViewLockDrawing(); }
void KLDoc::unlockDrawing() { ZRPreviewViewUnlockDrawing(); }

// ---- Points: the view's local pixels and the canvas (the image at magnification 1) --------------

ZRPoint KLDoc::previewToLocalPoint(ZRPoint point) { return localToCanvasPoint(point); }
// The same conversion as previewToLocalPoint: both take a point in the view's pixels and return
// canvas coordinates.
ZRPoint KLDoc::previewToImagePoint(ZRPoint point) { return localToCanvasPoint(point); }

ZRPoint KLDoc::localToCanvasPoint(ZRPoint point) {
  __ZRPreviewView* view = oldView(mPreviewerKind, mPreviewWidget.data());
  ZRPointF canvas{0, 0};
  // Without an old view, or when the conversion fails, the point comes back unchanged; the caller
  // gets no sign that nothing was converted.
  if (view == nullptr || ZRPreviewViewLocalToCanvasPoint(view, real(point), &canvas) != 0) return point;
  return whole(canvas);
}

ZRPoint KLDoc::imageToLocalPoint(ZRPoint point) {
  __ZRPreviewView* view = oldView(mPreviewerKind, mPreviewWidget.data());
  ZRPointF local{0, 0};
  if (view == nullptr || ZRPreviewViewCanvasToLocalPoint(view, real(point), &local) != 0) return point;
  // The fraction is lost here, so a round trip need not return the same point. At magnification
  // 0.5 with no offset, canvas 101 gives local 50.5, cut to 50, which converts back to 100.
  return whole(local);
}

// ---- Magnification -----------------------------------------------------------------------------

float KLDoc::screenMag() {
  if (__ZRPreviewView* view = oldView(mPreviewerKind, mPreviewWidget.data())) return ZRPreviewViewGetScreenMag(view);
  if (mPreviewerKind != kHBXPreviewerCoreView || mViewController == nullptr) return 0.0f;
  const float mag = mViewController->magnification();
  // The view controller stores fit as magnification 0, so the real scale has to be calculated;
  // returning the stored value would tell callers the image has no size.
  return mag == 0.0f ? mViewController->calcFitMag() : mag;
}

float KLDoc::minMag() {
  __ZRPreviewView* view = oldView(mPreviewerKind, mPreviewWidget.data());
  // 0 means that there is no old view to ask, not that the lower limit is 0. The same holds for
  // maxMag.
  return view != nullptr ? ZRPreviewViewGetMinMag(view) : 0.0f;
}

float KLDoc::maxMag() {
  __ZRPreviewView* view = oldView(mPreviewerKind, mPreviewWidget.data());
  return view != nullptr ? ZRPreviewViewGetMaxMag(view) : 0.0f;
}

float KLDoc::currentZoom() { return screenMag(); }

int32_t KLDoc::mipMapLevel(HBXPreviewPart part) {
  // -1 marks a part that has no level at all, while 0 is also the answer when the part is valid
  // but has no view.
  if (part != kHBXPreviewPartMain && part != kHBXPreviewPartSecond) return -1;
  // The main widget is required for the second part too: without it the answer is 0 and
  // mSecondPreview is not consulted.
  if (mPreviewWidget == nullptr) return 0;
  // The level the view draws from: the one that shows its magnification without enlarging.
  __ZRPreviewView* view = part == kHBXPreviewPartMain
                              ? mPreviewWidget->imagingViewRef()
                              : (mSecondPreview != nullptr ? mSecondPreview->imagingViewRef() : nullptr);
  return view != nullptr ? ZRPreviewMagToLevel(ZRPreviewViewGetScreenMag(view)) : 0;
}

ZRPreviewZoomStop KLDoc::currentZoomStop() {
  if (__ZRPreviewView* view = oldView(mPreviewerKind, mPreviewWidget.data())) return ZRPreviewViewGetZoomStop(view);
  if (mPreviewerKind != kHBXPreviewerCoreView || mViewController == nullptr) return 0;
  const float mag = mViewController->magnification();
  // The core view has no stored stop, so one is derived from its magnification: 0 is fit, 1 is
  // actual size, and anything else, such as 0.5, is zOth.
  if (mag == 0.0f) return HBXFourCC("zFit");
  if (mag == 1.0f) return HBXFourCC("z100");
  return HBXFourCC("zOth");
}

ZRPreviewZoomStop KLDoc::zoomStopFromMag(float magnification) {
  // This call needs no view, so the old previewer answers even before its widget exists.
  if (mPreviewerKind == kHBXPreviewerOld) return ZRPreviewViewGetZoomStopFromMag(magnification);
  if (mPreviewerKind != kHBXPreviewerCoreView || mViewController == nullptr) return 0;
  if (magnification == 0.0f) return HBXFourCC("zFit");
  // While the controller is at fit, every argument gives zFit: with magnification() at 0, asking
  // for 0.5 returns zFit, not z50p. The test must therefore stay ahead of the ones below.
  if (mViewController->magnification() == 0.0f) return HBXFourCC("zFit");
  if (magnification == 1.0f) return HBXFourCC("z100");
  // 0.5 and 0.25 have exact float values, so comparing with == works for them; a magnification
  // that is only close, such as 0.49, gives zOth.
  if (magnification == 0.5f) return HBXFourCC("z50p");
  if (magnification == 0.25f) return HBXFourCC("z25p");
  return HBXFourCC("zOth");
}

float KLDoc::magFromZoomStop(ZRPreviewZoomStop stop) {
  if (__ZRPreviewView* view = oldView(mPreviewerKind, mPreviewWidget.data()))
    return ZRPreviewViewGetMagFromZoomStop(view, stop);
  // Reached for the core view and for an old previewer without a view. zFit and zOth both end in
  // the default, so 0 can mean fit or a stop with no fixed magnification.
  switch (stop) {
    case HBXFourCC("z100"): return 1.0f;
    case HBXFourCC("z50p"): return 0.5f;
    case HBXFourCC("z25p"): return 0.25f;
    default: return 0.0f;
  }
}

// ---- Zooming -------------------------------------------------------------------------------------

// The old previewer's zoom tool, or null.
static KLZoomToolCtrlr* zoomTool(KLDoc* doc, HBXPreviewer kind) {
  if (kind != kHBXPreviewerOld) return nullptr;
  HBXToolManager* tools = doc->toolManager();
  // qobject_cast passes null through and also gives null for a tool of another class, so callers
  // need only one test.
  return qobject_cast<KLZoomToolCtrlr*>(tools != nullptr ? tools->GetTool(kHBXPreviewerToolZoom) : nullptr);
}

// Hands a zoom to the old previewer's zoom tool through the slot of that name; false when
// there is no such tool.
static bool toZoomTool(KLDoc* doc, HBXPreviewer kind, const char* method, QGenericArgument argument = QGenericArgument()) {
  if (kind != kHBXPreviewerOld) return false;
  HBXToolManager* tools = doc->toolManager();
  HBXToolCtrlrBase* zoom = tools != nullptr ? tools->GetTool(kHBXPreviewerToolZoom) : nullptr;
  // The slot is looked up by name at run time, so a renamed slot or a different argument type
  // still compiles and merely makes this return false. The direct connection runs the slot before
  // the call returns, which keeps the argument valid.
  return zoom != nullptr && QMetaObject::invokeMethod(zoom, method, Qt::DirectConnection, argument);
}

void KLDoc::zoomIn() {
  // A core view without a controller also takes the else branch, where toZoomTool refuses its
  // kind, so nothing happens.
  if (mPreviewerKind == kHBXPreviewerCoreView && mViewController != nullptr) mViewController->zoomIn();
  else toZoomTool(this, mPreviewerKind, "ZoomInAtCenter");
}

void KLDoc::zoomOut() {
  if (mPreviewerKind == kHBXPreviewerCoreView && mViewController != nullptr) mViewController->zoomOut();
  else toZoomTool(this, mPreviewerKind, "ZoomOutAtCenter");
}

void KLDoc::zoomFit() { toZoomTool(this, mPreviewerKind, "ZoomFitSlot"); }

void KLDoc::zoomActualSize() {
  // The core view has no separate command for this: actual size is simply magnification 1.
  if (mPreviewerKind == kHBXPreviewerCoreView) zoomTo(1.0f);
  else toZoomTool(this, mPreviewerKind, "ZoomActualSizeSlot");
}

void KLDoc::zoomFill() {
  if (KLZoomToolCtrlr* zoom = zoomTool(this, mPreviewerKind)) zoom->EmitZoomFillSignal();
}

void KLDoc::zoomFill(ZRRect rect) { toZoomTool(this, mPreviewerKind, "ZoomFillRectSlot", Q_ARG(ZRRect, rect)); }

void KLDoc::zoomToStop(ZRPreviewZoomStop stop) {
  if (KLZoomToolCtrlr* zoom = zoomTool(this, mPreviewerKind)) zoom->ZoomToStop(stop);
}

void KLDoc::zoomTo(float magnification) {
  // For the core view, a magnification of 0 passed here is read back by screenMag and
  // currentZoomStop as fit.
  if (mPreviewerKind == kHBXPreviewerCoreView && mViewController != nullptr)
    mViewController->setMagnification(magnification);
  else
    toZoomTool(this, mPreviewerKind, "ZoomToMagSlot", Q_ARG(float, magnification));
}

void KLDoc::zoomToMagCurrentCenter(float magnification) {
  if (mPreviewerKind == kHBXPreviewerCoreView) zoomTo(magnification);
  else if (KLZoomToolCtrlr* zoom = zoomTool(this, mPreviewerKind)) zoom->ZoomToMagCurrentCenter(magnification);
}

// The zoom tool announces through the preview widget; modules connect to the widget by the
// slot text they give (the interface takes Qt's signature strings).
bool KLDoc::registerZoomStopChanged(QObject* receiver, const char* slot) {
  if (mPreviewWidget == nullptr || receiver == nullptr || slot == nullptr) return false;
  // String connections are checked only at run time, so a slot text that does not match gives
  // false. Registering the same slot twice makes two connections, and the slot then runs twice for
  // each change.
  return static_cast<bool>(QObject::connect(mPreviewWidget.data(), SIGNAL(zoomStopChanged(ZRPreviewZoomStop)), receiver, slot));
}

bool KLDoc::unregisterZoomStopChanged(QObject* receiver, const char* slot) {
  // QObject::disconnect takes a null receiver or slot as a wildcard. Without these checks, a null
  // here would cut connections that others made to the same signal.
  if (mPreviewerKind != kHBXPreviewerOld || mPreviewWidget == nullptr || receiver == nullptr || slot == nullptr)
    return false;
  return QObject::disconnect(mPreviewWidget.data(), SIGNAL(zoomStopChanged(ZRPreviewZoomStop)), receiver, slot);
}

bool KLDoc::registerZoomFill(QObject* receiver, const char* slot) {
  if (mPreviewWidget == nullptr || receiver == nullptr || slot == nullptr) return false;
  return static_cast<bool>(QObject::connect(mPreviewWidget.data(), SIGNAL(zoomFillSignal()), receiver, slot));
}

bool KLDoc::unregisterZoomFill(QObject* receiver, const char* slot) {
  if (mPreviewWidget == nullptr || receiver == nullptr || slot == nullptr) return false;
  // Removes every connection between this signal and this slot, so one call undoes repeated
  // registrations. It returns false when there was none.
  return QObject::disconnect(mPreviewWidget.data(), SIGNAL(zoomFillSignal()), receiver, slot);
}
