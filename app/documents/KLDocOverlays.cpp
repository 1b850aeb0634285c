// Custom overlays: a module asks the document for an overlay of its own (a KLOverlay over a
// custom preview overlay), registers it on the old previewer's view with the function that
// is to receive the overlay's messages, and unregisters it when done.
//
// The overlays made are kept in one list for the whole process: modules hold them through
// their HBXOverlay face, which has no reference count of its own.
#include "KLDoc.h"

#include "KLOverlay.h"
#include "KLPreviewWidget.h"

#include <ZRImaging/ZRPreviewOverlay.h>
#include <ZRImaging/ZRPreviewView.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <CoreFoundation/CFArray.h>

namespace {

// The overlays made by createCustomOverlay (main thread only), each retained.
CFMutableArrayRef overlays() {
  static CFMutableArrayRef const sOverlays = CFArrayCreateMutable(nullptr, 0, &CBaseCore::sArrayCallbacks);
  return sOverlays;
}

}  // namespace

int32_t KLDoc::createCustomOverlay(void** out) {
  if (out != nullptr) *out = nullptr;
  auto* overlay = new KLOverlay();
  __ZRPreviewOverlay* preview = ZRPreviewOverlayCreateWithType(kZRPreviewOverlayCustom);
  const int32_t result =
      preview != nullptr && out != nullptr ? overlay->initialize(nullptr, preview, kHBXOverlayTypeCustom) : -1;
  // The overlay object holds the preview overlay now (or it goes with the failure).
  if (preview != nullptr) ZRPreviewOverlayRelease(preview);
  if (result != 0) {
    overlay->Release();
    ZRLogUTF8("KLDoc::createCustomOverlay() had an error\n");
    return -1;
  }
  CFArrayAppendValue(overlays(), static_cast<CBaseCore*>(overlay));
  *out = static_cast<HBXOverlay*>(overlay);
  overlay->Release();  // the list keeps it
  return 0;
}

// The application's overlay behind the interface, or null for an overlay made elsewhere.
static KLOverlay* ownOverlay(HBXOverlay* overlay) { return dynamic_cast<KLOverlay*>(overlay); }

int32_t KLDoc::registerOverlay(HBXOverlay* overlay, void (*handler)(ZRMessageParams*), void* context) {
  int32_t result = kZRNotSupportedErr;
  KLOverlay* own = ownOverlay(overlay);
  if (mPreviewerKind == kHBXPreviewerOld) {
    __ZRPreviewView* view = mPreviewWidget != nullptr ? mPreviewWidget->imagingViewRef() : nullptr;
    result = own != nullptr ? ZRPreviewViewRegisterOverlay(view, own->overlay()) : kZRBadArgumentErr;
    if (result == 0) {
      own->setView(view);
      own->connect(handler, context);
      return 0;
    }
  }
  ZRLogUTF8("KLDoc::registerOverlay() had an error %d\n", result);
  return result;
}

int32_t KLDoc::unregisterOverlay(HBXOverlay* overlay, void (*handler)(ZRMessageParams*), void* context) {
  if (mPreviewerKind != kHBXPreviewerOld) return 0;
  KLOverlay* own = ownOverlay(overlay);
  __ZRPreviewView* view = mPreviewWidget != nullptr ? mPreviewWidget->imagingViewRef() : nullptr;
  const int32_t result = own != nullptr ? ZRPreviewViewUnregisterOverlay(view, own->overlay()) : kZRBadArgumentErr;
  if (result != 0) {
    ZRLogUTF8("KLDoc::unregisterOverlay() %d\n", result);
    return result;
  }
  own->setView(nullptr);
  own->disconnect(handler, context);
  return 0;
}
