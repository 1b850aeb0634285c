// CPluginProxyAutomation: the automation plug-in the user runs to resize the open host
// document with the application's resize module. A "Do It" call without 'PcMd' runs a
// proxy run (CPSCtrlr) inside one suspended history state named after the plug-in and
// keeps the resize parameters the application returned under 'PrSt', so that a recorded
// action replays the resize; a call with 'PcMd' is a script panel's request for lists,
// answered at once under 'Plst'. One object per call, on the host's main thread.
#pragma once

#include <ProxyProtocol/CRunInfo.h>

#include <PSHostAPI/SPBasic.h>

#include <ZRCore/ZRPresetManager.h>
#include <ZRCore/ZRStream.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <stdint.h>

class CPSWaitDialog;

class CPluginProxyAutomation {
 public:
  CPluginProxyAutomation() = default;
  ~CPluginProxyAutomation();
  CPluginProxyAutomation(const CPluginProxyAutomation&) = delete;
  CPluginProxyAutomation& operator=(const CPluginProxyAutomation&) = delete;

  // Takes a reference on the record (borrowed), releasing the previous one.
  void SetRunInfo(CRunInfo* record);
  CRunInfo* GetRunInfo() const { return mRunInfo; }
  // The dialog the run shows (borrowed); the wait-window library's when none is set.
  void SetWaitDialog(CPSWaitDialog* dialog) { mWaitDialog = dialog; }

  int32_t DoIt(PSActionsPlugInMessage* message);
  // The body of the suspended history state.
  int32_t Execute();
  int32_t CheckDocumentMode();
  void DisplayPluginErrorMessage(CFStringRef formatKey);

  // Panel requests.
  static bool isPanelRequest(PSActionsPlugInMessage* message);
  static int32_t processPanelRequest(PSActionsPlugInMessage* message);
  static int32_t handleGetPresets(PIActionDescriptor descriptor);
  // +1: the lists of the product's preset stores, or null for a product that is unknown.
  static CFDictionaryRef createPresets(CFStringRef productID);
  static CFArrayRef createPresetArray(ZRPresetManager& manager);        // +1
  static CFStringRef createPresetFolderPath(ZRPresetManager& manager);  // +1

  // JSON of a dictionary or array (borrowed): 0 with `out` (+1, UTF-8 with a final zero
  // byte), or the stream's failure with `out` null. Texts that begin with "file://" are
  // written as they are, JSON-escaped; other texts are percent-escaped for the panel. A
  // value of another type is written as null.
  static int32_t createJson(CFTypeRef root, CFDataRef& out);
  static int32_t writeJsonObject(__ZRStream* stream, CFDictionaryRef dict);
  static int32_t writeJsonArray(__ZRStream* stream, CFArrayRef array);
  static int32_t writeJsonString(__ZRStream* stream, CFStringRef text);

 private:
  static int32_t writeJsonValue(__ZRStream* stream, CFTypeRef value);

  CRunInfo* mRunInfo = nullptr;               // one reference
  PSActionsPlugInMessage* mMessage = nullptr;  // borrowed for the call
  CPSWaitDialog* mWaitDialog = nullptr;        // borrowed
};

// The entry point the host calls (the bundle exports it as KestinResizeMainAutomation).
SPErr KestinResizeMainAutomationEntry(const char* caller, const char* selector, void* message);
// Fills a new run record for this bundle as the entry point does (+1).
CRunInfo* CreateProxyRunInfo(SPBasicSuite* basic, SPPluginRef plugin);
