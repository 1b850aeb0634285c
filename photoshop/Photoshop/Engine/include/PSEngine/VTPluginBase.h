// Bases of the engine plug-ins: the automation plug-in with its message dispatch, and the
// filter and file-format plug-ins.
#pragma once

#include <PSHostAPI/PIAbout.h>
#include <PSHostAPI/SPBasic.h>

#include <cstdint>

class AutomationPlugin {
 public:
  explicit AutomationPlugin(SPPluginRef plugin = nullptr) : mPlugin(plugin) {}
  virtual ~AutomationPlugin();
  AutomationPlugin(const AutomationPlugin&) = delete;
  AutomationPlugin& operator=(const AutomationPlugin&) = delete;

  virtual SPErr DoIt(PSActionsPlugInMessage* message);
  virtual SPErr StartupPlugin(SPInterfaceMessage* message);
  virtual SPErr ShutdownPlugin(SPInterfaceMessage* message);
  virtual SPErr UnloadPlugin(SPInterfaceMessage* message);
  virtual SPErr ReloadPlugin(SPInterfaceMessage* message);
  virtual SPErr About(SPInterfaceMessage* message);
  // Runs the operation that caller and selector name (compared with the installed basic
  // suite's string comparison); '!MSG' when they name none.
  virtual SPErr Message(const char* caller, const char* selector, void* message);

  static bool IsReloadMsg(const char* caller, const char* selector);
  static bool IsUnloadMsg(const char* caller, const char* selector);
  static void ReleaseSuites();

 protected:
  SPPluginRef mPlugin;
  int32_t mError = 0;
};

class Plugin {
 public:
  Plugin() = default;
  virtual bool About(AboutRecord* record);
  virtual ~Plugin() = default;
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;
  // Runs one selector; true when the host may release the object.
  virtual bool Message(int16_t selector, void* parameters) = 0;
  static void ReleaseSuites() {}

  int16_t errorCode() const { return mError; }

 protected:
  int16_t mError = 0;
};
