// HBXApplyInterface: what a module offers an export or batch step that applies its presets:
// a settings widget, and dynamic presets made from and shown in that widget. Reference
// counted; a step keeps one reference. The defaults offer nothing.
#pragma once

#include <HBX/HBXExport.h>
#include <HBX/HBXForward.h>

#include <ZRCore/CBaseCore.h>

#include <CoreFoundation/CFData.h>

class HBX_EXPORT HBXApplyInterface : public CBaseCore {
 public:
  HBXApplyInterface() = default;

  // A new widget the caller places and owns; `messageParent` (borrowed) parents its warnings.
  // Null by default.
  virtual QWidget* createWidget(QWidget* messageParent);
  // A new dynamic preset from the widget (+1), or null (the default).
  virtual CFDataRef createDynamicPreset();
  // Shows a dynamic preset (borrowed) in the widget: 0, or -1 when it cannot (the default).
  virtual int32_t loadDynamicPreset(CFDataRef preset);
  // A module's own extension; 0 by default.
  virtual int32_t custom();
};
