/*
 * Ties a preview overlay's message handler to a list of callbacks. initialize registers the
 * object's own address as handler data, messageHandler turns that address back into the object,
 * and handleMsg passes the message on to the connected functions. Visibility, enabling and sending
 * go straight to the wrapped overlay.
 */
#include "KLOverlay.h"

#include <ZRImaging/ZRPreviewView.h>

#include <ZRCore/ZRLog.h>

KLOverlay::~KLOverlay() {
  // The preview overlay may outlive this object (a view still holds it): it must not call
  // back into it.
  if (mOverlay != nullptr) {
    // Must come before the releases below, because the call uses both the overlay and the ID.
    ZRPreviewOverlaySetMessageHandler(mOverlay, mID, nullptr, nullptr);
    ZRPreviewOverlayRelease(mOverlay);
  }
  if (mID != nullptr) CFRelease(mID);
  mCallbacks.clear();
}

int32_t KLOverlay::initialize(CFStringRef id, __ZRPreviewOverlay* overlay, HBXOverlayType type) {
  setOverlay(overlay);
  mType = type;
  setID(id);
  // Both setters have to run first, since the handler is registered on mOverlay under mID. On
  // failure the overlay and the ID stay held until they are replaced or the destructor runs.
  const int32_t result = ZRPreviewOverlaySetMessageHandler(mOverlay, mID, &KLOverlay::messageHandler, this);
  if (result != 0) {
    ZRLogUTF8("KLOverlay::initialize() %d\n", result);
    return result;
  }
  return 0;
}

void KLOverlay::setOverlay(__ZRPreviewOverlay* overlay) {
  // Retain before release, so that setting the overlay already held does not drop its last
  // reference; setID follows the same order.
  if (overlay != nullptr) ZRPreviewOverlayRetain(overlay);
  if (mOverlay != nullptr) ZRPreviewOverlayRelease(mOverlay);
  mOverlay = overlay;
}

void KLOverlay::setID(CFStringRef id) {
  if (id != nullptr) CFRetain(id);
  if (mID != nullptr) CFRelease(mID);
  mID = id;
}

void KLOverlay::messageHandler(ZRMessageParams* params) {
  if (params == nullptr) return;
  if (auto* overlay = static_cast<KLOverlay*>(params->GetHandlerData())) overlay->handleMsg(params);
}

void KLOverlay::handleMsg(ZRMessageParams* params) {
  // A callback may disconnect itself: the list is walked as it was when the message came.
  const QList<HBXOverlayUserCallback> callbacks = mCallbacks;
  // Because a copy is walked, a callback removed during this message is still called for it, and
  // one added now first hears the next message.
  for (const HBXOverlayUserCallback& callback : callbacks)
    if (callback.function != nullptr) callback.function(params);
}

// Only the function decides what a duplicate is: after connect(f, a), connect(f, b) adds nothing,
// and the entry is removed by disconnect(f, a), not by disconnect(f, b).
void KLOverlay::connect(void (*function)(ZRMessageParams*), void* user) {
  for (const HBXOverlayUserCallback& callback : mCallbacks)
    if (callback.function == function) return;
  HBXOverlayUserCallback callback;
  callback.function = function;
  callback.user = user;
  mCallbacks.append(callback);
}

void KLOverlay::disconnect(void (*function)(ZRMessageParams*), void* user) {
  for (int i = 0; i < mCallbacks.size(); ++i) {
    if (mCallbacks.at(i).function == function && mCallbacks.at(i).user == user) {
      mCallbacks.removeAt(i);
      return;
    }
  }
}

bool KLOverlay::isVisible() { return ZRPreviewOverlayIsVisible(mOverlay); }

void KLOverlay::setVisible(bool visible) { ZRPreviewOverlaySetVisible(mOverlay, visible); }

bool KLOverlay::isEnabled() { return ZRPreviewOverlayIsEnabled(mOverlay); }

void KLOverlay::setEnabled(bool enabled) { ZRPreviewOverlaySetEnabled(mOverlay, enabled); }

void KLOverlay::setView(__ZRPreviewView* view) {
  mView = view;
  // Read now: the overlay may outlive the view it was registered on.
  if (mDevicePixelRatio == 0.0f && view != nullptr) mDevicePixelRatio = ZRPreviewViewGetDevicePixelRatio(view);
}

float KLOverlay::devicePixelRatio() { return mDevicePixelRatio; }

int32_t KLOverlay::sendMessage(ZRMessageParams* params) { return ZRPreviewOverlaySendMessage(mOverlay, params); }
