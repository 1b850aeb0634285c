// The UI hooks suite 1 and the plug-ins suite 4.
#pragma once

#include "PITypes.h"

#define kPSUIHooksSuite "Photoshop UIHooks Suite for Plug-ins"
#define kPSUIHooksSuiteVersion1 1
#define kSPPluginsSuite "SP Plug-ins Suite"
#define kSPPluginsSuiteVersion4 4

struct PSUIHooksSuite1 {
  void* (*MainAppWindow)();  // null: our host has no window to parent dialogs to
  uint32_t (*TickCount)();   // sixtieths of a second since the host started
  // The plug-in's name as a new string (+1).
  SPErr (*GetPluginName)(SPPluginRef plugInRef, ASZString* pluginName);
};

// Where a plug-in lives: the path of its bundle folder (UTF-8, zero-terminated).
struct SPPlatformFileLocation {
  char path[4096];
};
// The file location of the format record: the path of the file being read or written.
struct SPPlatformFileLocationW {
  char path[4096];
};

struct SPPluginsSuite4 {
  SPErr (*GetPluginFileLocation)(SPPluginRef plugin, SPPlatformFileLocation* file);
  SPErr (*GetPluginName)(SPPluginRef plugin, const char** name);  // lent, lives with the plug-in
};
