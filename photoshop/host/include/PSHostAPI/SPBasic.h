// The basic suite, through which a plug-in acquires every other suite, and the messages
// of the automation entry convention.
#pragma once

#include "PITypes.h"

struct SPBasicSuite {
  // Acquires the suite `name` in `version`: 0 with *suite set, or kSPSuiteNotFoundError.
  // `name` is borrowed; the suite stays valid until it is released as often as acquired.
  SPErr (*AcquireSuite)(const char* name, int32_t version, const void** suite);
  SPErr (*ReleaseSuite)(const char* name, int32_t version);
  // Byte-wise string comparison (both borrowed).
  SPBoolean (*IsEqual)(const char* token1, const char* token2);
  SPErr (*AllocateBlock)(size_t size, void** block);
  SPErr (*FreeBlock)(void* block);
  SPErr (*ReallocateBlock)(void* block, size_t newSize, void** newBlock);
  SPErr (*Undefined)();
};

#define kSPBasicSuite "SP Basic Suite"
#define kSPBasicSuiteVersion 4

// Callers and selectors of the automation entry convention.
#define kSPAccessCaller "SP Access"
#define kSPAccessReloadSelector "Reload"
#define kSPAccessUnloadSelector "Unload"
#define kSPInterfaceCaller "SP Interface"
#define kSPInterfaceAboutSelector "About"
#define kSPInterfaceStartupSelector "Startup"
#define kSPInterfaceShutdownSelector "Shutdown"
#define kPSPhotoshopCaller "PS Photoshop"
#define kPSDoIt "Do It"

// The start of every message: the basic suite, the plug-in's reference and a slot the
// plug-in may keep its globals in between calls.
struct SPMessageData {
  SPBasicSuite* basic;
  SPPluginRef self;
  void* globals;
};

struct SPInterfaceMessage {
  SPMessageData d;
};
struct SPAccessMessage {
  SPMessageData d;
};

// The parameters of an automation play: the play option and the descriptor. The plug-in
// may replace the descriptor (freeing the one it was given through the descriptor suite);
// the host then records the new one with the action and hands it back on replay.
struct PIActionParameters {
  PIDialogPlayOptions playInfo;
  PIDialogRecordOptions recordInfo;
  PIActionDescriptor descriptor;  // may be null
};

struct PSActionsPlugInMessage {
  SPMessageData d;
  PIActionParameters* actionParameters;
};
