// What the settings model asks of the deliverable that hosts it: the rules its models follow
// unless they are given others, whether the host's documents have layers, the orientation of
// the host's crop tool on the current document, and the alert sound. Each deliverable
// installs its own host once; without one the resize module's rules hold, documents have
// layers, there is no crop tool and the alert is silent (a library without a desktop has no
// sound to make).
#pragma once

#include <ResizeSettings/VTSettingsRules.h>

#include <ZRCore/ZRGeometry.h>

class VTSettingsHost {
 public:
  virtual ~VTSettingsHost() = default;

  virtual const VTSettingsRules& rules() const { return VTSettingsRules::ResizeModule(); }
  virtual bool hasLayerSupport() const { return true; }
  // The crop tool's orientation on the current document; false when there is no document
  // or no crop tool.
  virtual bool cropToolOrientation(ZROrientation& orientation) const { return false; }
  virtual void beep() {}

  // The installed host, or the built-in one.
  static VTSettingsHost& Current();
  // Installs the host (borrowed; it must outlive its use); null goes back to the built-in
  // one. Meant for start-up, before any model is built.
  static void Install(VTSettingsHost* host);
};
