// The engine plug-ins' host of the shared settings model: their rules, and the host
// application's answer whether its documents have layers. Installed when the bundle (or a
// program that takes in these objects) is loaded, before any model is built.
#include <ResizeSettings/VTSettingsHost.h>

#include <PSCommon/PlatformSpecific.h>

namespace {

class PSSettingsHost : public VTSettingsHost {
 public:
  const VTSettingsRules& rules() const override { return VTSettingsRules::EnginePlugin(); }
  bool hasLayerSupport() const override { return PlatformSpecific::GetHasLayerSupport(); }
};

PSSettingsHost gHost;
const bool gInstalled = (VTSettingsHost::Install(&gHost), true);

}  // namespace
