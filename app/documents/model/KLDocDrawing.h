// KLDocDrawing: the drawing side of one open document, made and owned by it: the receivers
// of draw messages, the custom overlays modules draw with, and the view, zoom and point
// operations of the document's preview.
//
// The old previewer (kind 1) answers from the document's preview widget's imaging view and
// zooms through the zoom tool, which keeps the zoom state the navigator shows; the core
// view (kind 2) answers from its view controller. Without a preview the queries answer
// neutral values. The document keeps the preview it is bound to; this side reads it
// through the document's accessors.
//
// Main thread only, but for the draw messages: those may be sent from the drawing threads
// while receivers register on the main thread.
#pragma once

#include <HBX/HBXForward.h>
#include <HBX/HBXTypes.h>

#include <ZRCore/ZRGeometry.h>

#include <QMutex>

#include <set>

class HBXDrawMsg;
class HBXDrawMsgInterface;
class HBXOverlay;
class KLDoc;

class KLDocDrawing {
 public:
  explicit KLDocDrawing(KLDoc& doc) : mDoc(doc) {}
  ~KLDocDrawing() { releaseDrawMsgReceivers(); }
  KLDocDrawing(const KLDocDrawing&) = delete;
  KLDocDrawing& operator=(const KLDocDrawing&) = delete;

  // ---- Draw messages: modules register an HBXDrawMsgInterface and are told when the preview
  // starts and finishes drawing. A receiver is retained while it is registered; registering
  // it again changes nothing. 1005 for a null receiver.
  int32_t registerDrawMsgs(HBXDrawMsgInterface* receiver);
  int32_t unregisterDrawMsgs(HBXDrawMsgInterface* receiver);
  // To every receiver, then to the document's own signal object.
  void sendDrawMsg(const HBXDrawMsg& message);
  int drawMsgReceiverCount() const;
  // Lets every receiver go (the document is going).
  void releaseDrawMsgReceivers();

  // ---- Custom overlays (old previewer only).
  int32_t createCustomOverlay(void** overlay);
  int32_t registerOverlay(HBXOverlay* overlay, void (*handler)(ZRMessageParams*), void* context);
  int32_t unregisterOverlay(HBXOverlay* overlay, void (*handler)(ZRMessageParams*), void* context);

  // ---- Scene, centre and points: the view's local pixels and the canvas (the image at
  // magnification 1).
  int32_t visibleScene(ZRPreviewScene& scene);
  int32_t getPreviewCenter(ZRPoint* center);
  int32_t setPreviewCenter(ZRPoint center);
  int32_t centerPreviewImage();
  float devicePixelRatio() const;
  bool isPreviewerThreaded();
  void lockDrawing();
  void unlockDrawing();
  ZRPoint previewToLocalPoint(ZRPoint point);
  ZRPoint previewToImagePoint(ZRPoint point);
  ZRPoint localToCanvasPoint(ZRPoint point);
  ZRPoint imageToLocalPoint(ZRPoint point);

  // ---- Magnification and zooming.
  float screenMag();
  float minMag();
  float maxMag();
  float currentZoom();
  int32_t mipMapLevel(HBXPreviewPart part);
  ZRPreviewZoomStop currentZoomStop();
  ZRPreviewZoomStop zoomStopFromMag(float magnification);
  float magFromZoomStop(ZRPreviewZoomStop stop);
  void zoomIn();
  void zoomOut();
  void zoomFit();
  void zoomActualSize();
  void zoomFill();
  void zoomFill(ZRRect rect);
  void zoomToStop(ZRPreviewZoomStop stop);
  void zoomTo(float magnification);
  void zoomToMagCurrentCenter(float magnification);
  // The zoom tool announces through the preview widget; modules connect to the widget by the
  // slot text they give (the interface takes Qt's signature strings).
  bool registerZoomStopChanged(QObject* receiver, const char* slot);
  bool unregisterZoomStopChanged(QObject* receiver, const char* slot);
  bool registerZoomFill(QObject* receiver, const char* slot);
  bool unregisterZoomFill(QObject* receiver, const char* slot);

 private:
  KLDoc& mDoc;
  // Receivers of draw messages, each retained while registered. mDrawMsgMutex guards the
  // set, and is not held while a receiver is called.
  mutable QMutex mDrawMsgMutex;
  std::set<HBXDrawMsgInterface*> mDrawMsgReceivers;
};
