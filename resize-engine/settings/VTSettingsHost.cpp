#include <ResizeSettings/VTSettingsHost.h>

namespace {

// Constant-initialised, so a deliverable may install its host from a static initialiser.
constinit VTSettingsHost* gInstalled = nullptr;

}  // namespace

VTSettingsHost& VTSettingsHost::Current() {
  static VTSettingsHost builtIn;
  return gInstalled ? *gInstalled : builtIn;
}

void VTSettingsHost::Install(VTSettingsHost* host) { gInstalled = host; }
