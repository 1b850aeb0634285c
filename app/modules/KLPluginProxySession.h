// KLPluginProxySession: what the module manager asks of a proxy session (a module run on a
// document that a Photoshop plug-in handed over) when the session's module is left: which
// module the session started, whether it already holds its scripting parameters, taking
// them from the module's preset, and handing the run's end back to the plug-in. The proxy
// manager implements it; without one set, no session ever runs.
//
// Main thread only.
#pragma once

#include <HBX/HBXTypes.h>

#include <QString>

#include <stdint.h>

class HBXPreset;

class KLPluginProxySession {
 public:
  virtual ~KLPluginProxySession() = default;

  // A run record exists (from "run_plugin" until the run has been handed back).
  virtual bool isRunActive() const = 0;
  // The module the run switched to; empty outside a run.
  virtual QString runModuleID() const = 0;
  virtual bool hasScriptingParams() const = 0;
  // The preset's settings become the run's scripting parameters.
  virtual void updateScriptingParams(HBXPreset* preset) = 0;
  // The run's result goes to the plug-in: 0 or the failure of sending it.
  virtual int32_t runCompleted(HBXPreset* preset, HBXExitMode exitMode) = 0;
  // The run's result goes to the target layer as a smart item.
  virtual bool applyToTargetLayer() const = 0;
  // The application was started for the run and ends with it.
  virtual void quitApplication() = 0;
};
