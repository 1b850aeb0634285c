// HBXOverlay: a preview overlay that a module drew on (a custom overlay of the document):
// its visibility, enabling, scale and the messages sent to it. HBXOverlayUserCallback: one
// receiver of an overlay's messages. Implemented by the application; main thread only.
#pragma once

#include <HBX/HBXExport.h>
#include <HBX/HBXForward.h>

#include <cstdint>

struct HBXOverlayUserCallback {
  void (*function)(ZRMessageParams* params) = nullptr;
  void* user = nullptr;  // lent
};

class HBX_EXPORT HBXOverlay {
 public:
  virtual ~HBXOverlay() = default;

  virtual bool isVisible() = 0;
  virtual void setVisible(bool visible) = 0;
  virtual bool isEnabled() = 0;
  virtual void setEnabled(bool enabled) = 0;
  virtual float devicePixelRatio() = 0;
  virtual int32_t sendMessage(ZRMessageParams* params) = 0;  // params borrowed
};
