// KLOverlay: the application's HBXOverlay: it wraps one preview overlay of the imaging
// library, hands the overlay's messages to the callbacks registered with it (in the order
// they were connected), and passes visibility, enabling and outgoing messages through to
// the preview overlay. The document makes such overlays for modules that draw their own
// overlay and registers them on its preview view.
//
// Reference counted; main thread only.
#pragma once

#include <HBX/HBXOverlay.h>
#include <HBX/HBXTypes.h>

#include <ZRCore/CBaseCore.h>
#include <ZRImaging/ZRPreviewOverlay.h>

#include <CoreFoundation/CFString.h>

#include <QList>

class KLOverlay : public CBaseCore, public virtual HBXOverlay {
 public:
  KLOverlay() = default;

  // Takes the preview overlay and the id (each retained), keeps the type and installs the
  // message handler that brings the overlay's messages here. 0 or the imaging library's
  // code (logged); the overlay then receives no messages.
  int32_t initialize(CFStringRef id, __ZRPreviewOverlay* overlay, HBXOverlayType type);
  void setOverlay(__ZRPreviewOverlay* overlay);
  void setID(CFStringRef id);
  __ZRPreviewOverlay* overlay() const { return mOverlay; }
  CFStringRef id() const { return mID; }
  HBXOverlayType type() const { return mType; }
  // The view the overlay is registered on (lent; set and cleared by the document). Its
  // device pixel ratio is read here, while the view is known to be alive, and kept.
  void setView(__ZRPreviewView* view);
  __ZRPreviewView* view() const { return mView; }

  // Calls every callback with the message (their user pointers are not passed).
  virtual void handleMsg(ZRMessageParams* params);
  // Adds the callback unless one with the same function is already there.
  virtual void connect(void (*function)(ZRMessageParams*), void* user);
  // Removes the first callback whose function and user pointer both match.
  virtual void disconnect(void (*function)(ZRMessageParams*), void* user);
  int callbackCount() const { return static_cast<int>(mCallbacks.size()); }

  bool isVisible() override;
  void setVisible(bool visible) override;
  bool isEnabled() override;
  void setEnabled(bool enabled) override;
  // The ratio of the view it was first registered on; 0 before.
  float devicePixelRatio() override;
  int32_t sendMessage(ZRMessageParams* params) override;

 protected:
  ~KLOverlay() override;

 private:
  static void messageHandler(ZRMessageParams* params);

  QList<HBXOverlayUserCallback> mCallbacks;
  HBXOverlayType mType = 0;
  __ZRPreviewOverlay* mOverlay = nullptr;  // retained
  __ZRPreviewView* mView = nullptr;        // lent
  CFStringRef mID = nullptr;               // retained
  float mDevicePixelRatio = 0.0f;
};
