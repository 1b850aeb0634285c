// The drawing side of a document: draw-message receivers, custom overlays, and the view,
// zoom and point operations of its preview.
//
// Draw messages may come from the drawing threads while receivers register on the main
// thread. The set is copied under its mutex and the receivers are called outside it, each
// held for the call, so a receiver may unregister itself (or another) from its handler,
// and its last release never runs under the lock.
//
// The custom overlays made are kept in one list for the whole process: modules hold them
// through their HBXOverlay face, which has no reference count of its own.
#include "KLDocDrawing.h"

#include "KLDoc.h"
#include "KLDocEmitter.h"
#include "KLOverlay.h"
#include "KLPreviewWidget.h"

#include <HBX/HBXDrawMsg.h>
#include <HBX/HBXToolCtrlrBase.h>
#include <HBX/HBXToolManager.h>
#include <HBX/HBXZoomToolCtrlr.h>
#include <ZRImaging/ZRPreviewOverlay.h>
#include <ZRImaging/ZRPreviewUtils.h>
#include <ZRImaging/ZRPreviewView.h>
#include <ZRQtView/ZRCoreViewController.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <CoreFoundation/CFArray.h>

#include <QMetaObject>
#include <QMutexLocker>

#include <vector>

// ---- Draw messages ------------------------------------------------------------------------------

int32_t KLDocDrawing::registerDrawMsgs(HBXDrawMsgInterface* receiver) {
  if (receiver == nullptr) {
    ZRLogUTF8("KLDocDrawing::registerDrawMsgs() %d\n", kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  QMutexLocker lock(&mDrawMsgMutex);
  if (mDrawMsgReceivers.insert(receiver).second) receiver->AddRef();
  return 0;
}

int32_t KLDocDrawing::unregisterDrawMsgs(HBXDrawMsgInterface* receiver) {
  if (receiver == nullptr) {
    ZRLogUTF8("KLDocDrawing::unregisterDrawMsgs() %d\n", kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  bool registered = false;
  {
    QMutexLocker lock(&mDrawMsgMutex);
    registered = mDrawMsgReceivers.erase(receiver) != 0;
  }
  if (registered) receiver->Release();
  return 0;
}

void KLDocDrawing::sendDrawMsg(const HBXDrawMsg& message) {
  std::vector<HBXDrawMsgInterface*> receivers;
  {
    QMutexLocker lock(&mDrawMsgMutex);
    receivers.assign(mDrawMsgReceivers.begin(), mDrawMsgReceivers.end());
    for (HBXDrawMsgInterface* receiver : receivers) receiver->AddRef();
  }
  for (HBXDrawMsgInterface* receiver : receivers) {
    receiver->drawMsg(message);
    receiver->Release();
  }
  // Listeners inside the application follow the document's own signal object (directly
  // connected: the message is lent for the call).
  mDoc.docEmitter()->emitDrawMsg(message);
}

int KLDocDrawing::drawMsgReceiverCount() const {
  QMutexLocker lock(&mDrawMsgMutex);
  return static_cast<int>(mDrawMsgReceivers.size());
}

void KLDocDrawing::releaseDrawMsgReceivers() {
  std::set<HBXDrawMsgInterface*> receivers;
  {
    QMutexLocker lock(&mDrawMsgMutex);
    receivers.swap(mDrawMsgReceivers);
  }
  for (HBXDrawMsgInterface* receiver : receivers) receiver->Release();
}

// ---- Custom overlays ----------------------------------------------------------------------------

namespace {

// The overlays made by createCustomOverlay (main thread only), each retained.
CFMutableArrayRef overlays() {
  static CFMutableArrayRef const sOverlays = CFArrayCreateMutable(nullptr, 0, &CBaseCore::sArrayCallbacks);
  return sOverlays;
}

// The preview widget's imaging view, or null.
__ZRPreviewView* imagingView(KLPreviewWidget* widget) { return widget != nullptr ? widget->imagingViewRef() : nullptr; }

}  // namespace

int32_t KLDocDrawing::createCustomOverlay(void** out) {
  if (out != nullptr) *out = nullptr;
  auto* overlay = new KLOverlay();
  __ZRPreviewOverlay* preview = ZRPreviewOverlayCreateWithType(kZRPreviewOverlayCustom);
  const int32_t result =
      preview != nullptr && out != nullptr ? overlay->initialize(nullptr, preview, kHBXOverlayTypeCustom) : -1;
  // The overlay object holds the preview overlay now (or it goes with the failure).
  if (preview != nullptr) ZRPreviewOverlayRelease(preview);
  if (result != 0) {
    overlay->Release();
    ZRLogUTF8("KLDocDrawing::createCustomOverlay() had an error\n");
    return -1;
  }
  CFArrayAppendValue(overlays(), static_cast<CBaseCore*>(overlay));
  *out = static_cast<HBXOverlay*>(overlay);
  overlay->Release();  // the list keeps it
  return 0;
}

// The application's overlay behind the interface, or null for an overlay made elsewhere.
static KLOverlay* ownOverlay(HBXOverlay* overlay) { return dynamic_cast<KLOverlay*>(overlay); }

int32_t KLDocDrawing::registerOverlay(HBXOverlay* overlay, void (*handler)(ZRMessageParams*), void* context) {
  int32_t result = kZRNotSupportedErr;
  KLOverlay* own = ownOverlay(overlay);
  if (mDoc.previewType() == kHBXPreviewerOld) {
    __ZRPreviewView* view = imagingView(mDoc.legacyPreviewWidget());
    result = own != nullptr ? ZRPreviewViewRegisterOverlay(view, own->overlay()) : kZRBadArgumentErr;
    if (result == 0) {
      own->setView(view);
      own->connect(handler, context);
      return 0;
    }
  }
  ZRLogUTF8("KLDocDrawing::registerOverlay() had an error %d\n", result);
  return result;
}

int32_t KLDocDrawing::unregisterOverlay(HBXOverlay* overlay, void (*handler)(ZRMessageParams*), void* context) {
  if (mDoc.previewType() != kHBXPreviewerOld) return 0;
  KLOverlay* own = ownOverlay(overlay);
  __ZRPreviewView* view = imagingView(mDoc.legacyPreviewWidget());
  const int32_t result = own != nullptr ? ZRPreviewViewUnregisterOverlay(view, own->overlay()) : kZRBadArgumentErr;
  if (result != 0) {
    ZRLogUTF8("KLDocDrawing::unregisterOverlay() %d\n", result);
    return result;
  }
  own->setView(nullptr);
  own->disconnect(handler, context);
  return 0;
}

namespace {

ZRPoint whole(ZRPointF point) { return ZRPoint{static_cast<int32_t>(point.x), static_cast<int32_t>(point.y)}; }
ZRPointF real(ZRPoint point) { return ZRPointF{static_cast<float>(point.x), static_cast<float>(point.y)}; }

}  // namespace

// The imaging view of the old previewer, or null.
static __ZRPreviewView* oldView(HBXPreviewer kind, KLPreviewWidget* widget) {
  return kind == kHBXPreviewerOld && widget != nullptr ? widget->imagingViewRef() : nullptr;
}

// ---- Scene and centre --------------------------------------------------------------------------

int32_t KLDocDrawing::visibleScene(ZRPreviewScene& scene) {
  if (mDoc.previewType() == kHBXPreviewerCoreView) return kZRNotSupportedErr;
  __ZRPreviewView* view = oldView(mDoc.previewType(), mDoc.legacyPreviewWidget());
  return view != nullptr ? ZRPreviewViewGetVisibleScene(view, &scene) : 0;
}

int32_t KLDocDrawing::getPreviewCenter(ZRPoint* center) {
  if (mDoc.previewType() == kHBXPreviewerCoreView) return kZRNotSupportedErr;
  __ZRPreviewView* view = oldView(mDoc.previewType(), mDoc.legacyPreviewWidget());
  if (view == nullptr || center == nullptr) return 0;
  ZRPointF point{0, 0};
  const int32_t result = ZRPreviewViewGetCenter(view, &point);
  if (result == 0) *center = whole(point);
  return result;
}

int32_t KLDocDrawing::setPreviewCenter(ZRPoint center) {
  if (mDoc.previewType() == kHBXPreviewerCoreView) return kZRNotSupportedErr;
  __ZRPreviewView* view = oldView(mDoc.previewType(), mDoc.legacyPreviewWidget());
  return view != nullptr ? ZRPreviewViewSetCenter(view, real(center)) : 0;
}

int32_t KLDocDrawing::centerPreviewImage() {
  if (mDoc.previewType() == kHBXPreviewerCoreView) return kZRNotSupportedErr;
  __ZRPreviewView* view = oldView(mDoc.previewType(), mDoc.legacyPreviewWidget());
  return view != nullptr ? ZRPreviewViewCenterImage(view) : 0;
}

float KLDocDrawing::devicePixelRatio() const {
  __ZRPreviewView* view = oldView(mDoc.previewType(), mDoc.legacyPreviewWidget());
  return view != nullptr ? ZRPreviewViewGetDevicePixelRatio(view) : 1.0f;
}

bool KLDocDrawing::isPreviewerThreaded() {
  __ZRPreviewView* view = imagingView(mDoc.legacyPreviewWidget());
  return view != nullptr && ZRPreviewViewIsThreaded(view);
}

void KLDocDrawing::lockDrawing() { ZRPreviewViewLockDrawing(); }
void KLDocDrawing::unlockDrawing() { ZRPreviewViewUnlockDrawing(); }

// ---- Points: the view's local pixels and the canvas (the image at magnification 1) --------------

ZRPoint KLDocDrawing::previewToLocalPoint(ZRPoint point) { return localToCanvasPoint(point); }
ZRPoint KLDocDrawing::previewToImagePoint(ZRPoint point) { return localToCanvasPoint(point); }

ZRPoint KLDocDrawing::localToCanvasPoint(ZRPoint point) {
  __ZRPreviewView* view = oldView(mDoc.previewType(), mDoc.legacyPreviewWidget());
  ZRPointF canvas{0, 0};
  if (view == nullptr || ZRPreviewViewLocalToCanvasPoint(view, real(point), &canvas) != 0) return point;
  return whole(canvas);
}

ZRPoint KLDocDrawing::imageToLocalPoint(ZRPoint point) {
  __ZRPreviewView* view = oldView(mDoc.previewType(), mDoc.legacyPreviewWidget());
  ZRPointF local{0, 0};
  if (view == nullptr || ZRPreviewViewCanvasToLocalPoint(view, real(point), &local) != 0) return point;
  return whole(local);
}

// ---- Magnification -----------------------------------------------------------------------------

float KLDocDrawing::screenMag() {
  if (__ZRPreviewView* view = oldView(mDoc.previewType(), mDoc.legacyPreviewWidget())) return ZRPreviewViewGetScreenMag(view);
  if (mDoc.previewType() != kHBXPreviewerCoreView || mDoc.viewController() == nullptr) return 0.0f;
  const float mag = mDoc.viewController()->magnification();
  return mag == 0.0f ? mDoc.viewController()->calcFitMag() : mag;
}

float KLDocDrawing::minMag() {
  __ZRPreviewView* view = oldView(mDoc.previewType(), mDoc.legacyPreviewWidget());
  return view != nullptr ? ZRPreviewViewGetMinMag(view) : 0.0f;
}

float KLDocDrawing::maxMag() {
  __ZRPreviewView* view = oldView(mDoc.previewType(), mDoc.legacyPreviewWidget());
  return view != nullptr ? ZRPreviewViewGetMaxMag(view) : 0.0f;
}

float KLDocDrawing::currentZoom() { return screenMag(); }

int32_t KLDocDrawing::mipMapLevel(HBXPreviewPart part) {
  if (part != kHBXPreviewPartMain && part != kHBXPreviewPartSecond) return -1;
  if (mDoc.legacyPreviewWidget() == nullptr) return 0;
  // The level the view draws from: the one that shows its magnification without enlarging.
  __ZRPreviewView* view = part == kHBXPreviewPartMain
                              ? mDoc.legacyPreviewWidget()->imagingViewRef()
                              : (mDoc.secondPreview() != nullptr ? mDoc.secondPreview()->imagingViewRef() : nullptr);
  return view != nullptr ? ZRPreviewMagToLevel(ZRPreviewViewGetScreenMag(view)) : 0;
}

ZRPreviewZoomStop KLDocDrawing::currentZoomStop() {
  if (__ZRPreviewView* view = oldView(mDoc.previewType(), mDoc.legacyPreviewWidget())) return ZRPreviewViewGetZoomStop(view);
  if (mDoc.previewType() != kHBXPreviewerCoreView || mDoc.viewController() == nullptr) return 0;
  const float mag = mDoc.viewController()->magnification();
  if (mag == 0.0f) return HBXFourCC("zFit");
  if (mag == 1.0f) return HBXFourCC("z100");
  return HBXFourCC("zOth");
}

ZRPreviewZoomStop KLDocDrawing::zoomStopFromMag(float magnification) {
  if (mDoc.previewType() == kHBXPreviewerOld) return ZRPreviewViewGetZoomStopFromMag(magnification);
  if (mDoc.previewType() != kHBXPreviewerCoreView || mDoc.viewController() == nullptr) return 0;
  if (magnification == 0.0f) return HBXFourCC("zFit");
  if (mDoc.viewController()->magnification() == 0.0f) return HBXFourCC("zFit");
  if (magnification == 1.0f) return HBXFourCC("z100");
  if (magnification == 0.5f) return HBXFourCC("z50p");
  if (magnification == 0.25f) return HBXFourCC("z25p");
  return HBXFourCC("zOth");
}

float KLDocDrawing::magFromZoomStop(ZRPreviewZoomStop stop) {
  if (__ZRPreviewView* view = oldView(mDoc.previewType(), mDoc.legacyPreviewWidget()))
    return ZRPreviewViewGetMagFromZoomStop(view, stop);
  switch (stop) {
    case HBXFourCC("z100"): return 1.0f;
    case HBXFourCC("z50p"): return 0.5f;
    case HBXFourCC("z25p"): return 0.25f;
    default: return 0.0f;
  }
}

// ---- Zooming -------------------------------------------------------------------------------------

// The old previewer's zoom tool, or null.
static HBXZoomToolCtrlr* zoomTool(KLDoc* doc, HBXPreviewer kind) {
  if (kind != kHBXPreviewerOld) return nullptr;
  HBXToolManager* tools = doc->toolManager();
  return qobject_cast<HBXZoomToolCtrlr*>(tools != nullptr ? tools->GetTool(kHBXPreviewerToolZoom) : nullptr);
}

// Hands a zoom to the old previewer's zoom tool through the slot of that name; false when
// there is no such tool.
static bool toZoomTool(KLDoc* doc, HBXPreviewer kind, const char* method, QGenericArgument argument = QGenericArgument()) {
  if (kind != kHBXPreviewerOld) return false;
  HBXToolManager* tools = doc->toolManager();
  HBXToolCtrlrBase* zoom = tools != nullptr ? tools->GetTool(kHBXPreviewerToolZoom) : nullptr;
  return zoom != nullptr && QMetaObject::invokeMethod(zoom, method, Qt::DirectConnection, argument);
}

void KLDocDrawing::zoomIn() {
  if (mDoc.previewType() == kHBXPreviewerCoreView && mDoc.viewController() != nullptr) mDoc.viewController()->zoomIn();
  else toZoomTool(&mDoc, mDoc.previewType(), "ZoomInAtCenter");
}

void KLDocDrawing::zoomOut() {
  if (mDoc.previewType() == kHBXPreviewerCoreView && mDoc.viewController() != nullptr) mDoc.viewController()->zoomOut();
  else toZoomTool(&mDoc, mDoc.previewType(), "ZoomOutAtCenter");
}

void KLDocDrawing::zoomFit() { toZoomTool(&mDoc, mDoc.previewType(), "ZoomFitSlot"); }

void KLDocDrawing::zoomActualSize() {
  if (mDoc.previewType() == kHBXPreviewerCoreView) zoomTo(1.0f);
  else toZoomTool(&mDoc, mDoc.previewType(), "ZoomActualSizeSlot");
}

// The zoom tool announces the fill to the preview widget, which fills the view.
void KLDocDrawing::zoomFill() { toZoomTool(&mDoc, mDoc.previewType(), "zoomFillSignal"); }

void KLDocDrawing::zoomFill(ZRRect rect) { toZoomTool(&mDoc, mDoc.previewType(), "ZoomFillRectSlot", Q_ARG(ZRRect, rect)); }

void KLDocDrawing::zoomToStop(ZRPreviewZoomStop stop) {
  if (HBXZoomToolCtrlr* zoom = zoomTool(&mDoc, mDoc.previewType())) zoom->ZoomToStop(stop);
}

void KLDocDrawing::zoomTo(float magnification) {
  if (mDoc.previewType() == kHBXPreviewerCoreView && mDoc.viewController() != nullptr)
    mDoc.viewController()->setMagnification(magnification);
  else
    toZoomTool(&mDoc, mDoc.previewType(), "ZoomToMagSlot", Q_ARG(float, magnification));
}

void KLDocDrawing::zoomToMagCurrentCenter(float magnification) {
  if (mDoc.previewType() == kHBXPreviewerCoreView) zoomTo(magnification);
  else if (HBXZoomToolCtrlr* zoom = zoomTool(&mDoc, mDoc.previewType())) zoom->ZoomToMagCurrentCenter(magnification);
}

// The zoom tool announces through the preview widget; modules connect to the widget by the
// slot text they give (the interface takes Qt's signature strings).
bool KLDocDrawing::registerZoomStopChanged(QObject* receiver, const char* slot) {
  if (mDoc.legacyPreviewWidget() == nullptr || receiver == nullptr || slot == nullptr) return false;
  return static_cast<bool>(QObject::connect(mDoc.legacyPreviewWidget(), SIGNAL(zoomStopChanged(ZRPreviewZoomStop)), receiver, slot));
}

bool KLDocDrawing::unregisterZoomStopChanged(QObject* receiver, const char* slot) {
  if (mDoc.previewType() != kHBXPreviewerOld || mDoc.legacyPreviewWidget() == nullptr || receiver == nullptr || slot == nullptr)
    return false;
  return QObject::disconnect(mDoc.legacyPreviewWidget(), SIGNAL(zoomStopChanged(ZRPreviewZoomStop)), receiver, slot);
}

bool KLDocDrawing::registerZoomFill(QObject* receiver, const char* slot) {
  if (mDoc.legacyPreviewWidget() == nullptr || receiver == nullptr || slot == nullptr) return false;
  return static_cast<bool>(QObject::connect(mDoc.legacyPreviewWidget(), SIGNAL(zoomFillSignal()), receiver, slot));
}

bool KLDocDrawing::unregisterZoomFill(QObject* receiver, const char* slot) {
  if (mDoc.legacyPreviewWidget() == nullptr || receiver == nullptr || slot == nullptr) return false;
  return QObject::disconnect(mDoc.legacyPreviewWidget(), SIGNAL(zoomFillSignal()), receiver, slot);
}
