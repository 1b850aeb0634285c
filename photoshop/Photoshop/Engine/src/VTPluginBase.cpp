/*
 * Turns the host's caller and selector strings into one virtual call on the automation object.
 * Message matches the caller first, then the selector, and casts the untyped message to the struct
 * that belongs to that caller. The default operations do nothing and return 0, except unloading,
 * which releases the suites just as the destructor does.
 */
#include <PSEngine/VTPluginBase.h>

#include <PSEngine/VTErrors.h>

#include <PSHostAPI/PSSuiteHolder.h>

namespace {

bool Same(const char* a, const char* b) {
  // A null string equals nothing, not even another null, so a message without a caller or selector
  // finds no operation.
  if (!a || !b) return false;
  if (sSPBasic && sSPBasic->IsEqual) return sSPBasic->IsEqual(a, b) != 0;
  for (; *a && *a == *b; ++a, ++b) {
  }
  // The loop ends at a mismatch or at the end of a: "ab" against "abc" leaves '\0' against 'c', so
  // a prefix does not count as equal.
  return *a == *b;
}

}  // namespace

AutomationPlugin::~AutomationPlugin() { ReleaseSuites(); }

SPErr AutomationPlugin::DoIt(PSActionsPlugInMessage*) { return 0; }
SPErr AutomationPlugin::StartupPlugin(SPInterfaceMessage*) { return 0; }
SPErr AutomationPlugin::ShutdownPlugin(SPInterfaceMessage*) { return 0; }
SPErr AutomationPlugin::UnloadPlugin(SPInterfaceMessage*) {
  // An object that is unloaded and then destroyed comes through ReleaseSuites twice.
  ReleaseSuites();
  return 0;
}
SPErr AutomationPlugin::ReloadPlugin(SPInterfaceMessage*) { return 0; }
SPErr AutomationPlugin::About(SPInterfaceMessage*) { return 0; }

SPErr AutomationPlugin::Message(const char* caller, const char* selector, void* message) {
  if (Same(caller, kSPAccessCaller)) {
    if (Same(selector, kSPAccessUnloadSelector)) return UnloadPlugin(static_cast<SPInterfaceMessage*>(message));
    if (Same(selector, kSPAccessReloadSelector)) return ReloadPlugin(static_cast<SPInterfaceMessage*>(message));
  } else if (Same(caller, kSPInterfaceCaller)) {
    if (Same(selector, kSPInterfaceAboutSelector)) return About(static_cast<SPInterfaceMessage*>(message));
    if (Same(selector, kSPInterfaceStartupSelector)) return StartupPlugin(static_cast<SPInterfaceMessage*>(message));
    if (Same(selector, kSPInterfaceShutdownSelector)) return ShutdownPlugin(static_cast<SPInterfaceMessage*>(message));
  } else if (Same(caller, kPSPhotoshopCaller)) {
    if (Same(selector, kPSDoIt)) return DoIt(static_cast<PSActionsPlugInMessage*>(message));
  }
  // A known caller with a selector outside its own group ends here too.
  return kVTErrNoMessage;
}

bool AutomationPlugin::IsReloadMsg(const char* caller, const char* selector) {
  return Same(caller, kSPAccessCaller) && Same(selector, kSPAccessReloadSelector);
}

bool AutomationPlugin::IsUnloadMsg(const char* caller, const char* selector) {
  return Same(caller, kSPAccessCaller) && Same(selector, kSPAccessUnloadSelector);
}

void AutomationPlugin::ReleaseSuites() { PIUSuitesRelease(); }

bool Plugin::About(AboutRecord*) { return true; }
