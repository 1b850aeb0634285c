// CRunInfo: the record of one proxy run: the plug-ins to run, the scripting parameters, the
// product, the module to run, the preset and the host's abilities. Travels as a dictionary
// (GetInfoCopy/Load); fields marked local never travel. Reference counted; one thread at a
// time.
#pragma once

#include <ProxyProtocol/CPluginInfo.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRProduct.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <stdint.h>

class CRunInfo : public CBaseCore {
 public:
  static constexpr int32_t kCanceledResult = -128;

  CRunInfo();

  // Setters retain the new value (borrowed, may be null) and release the old one.
  void SetScriptingParams(CFDataRef params);
  void SetAppID(CFStringRef value);
  void SetHBXPluginID(CFStringRef value);
  void SetAutomationID(CFStringRef value);
  void SetSmartFilterID(CFStringRef value);
  void SetHiddenFilterID(CFStringRef value);
  void SetHiddenSelectionID(CFStringRef value);
  void SetEngineAutomationID(CFStringRef value);
  void SetEngineFilterID(CFStringRef value);
  void SetPresetPath(CFStringRef value);
  void SetAppDataFolderName(CFStringRef value);
  void SetUserAppDataFolderName(CFStringRef value);
  void SetExecName(CFStringRef value);
  // The application's program as the bundle's proxy information names it ("exec_path"):
  // where the bundle was built or installed with it. Local: never sent.
  void SetExecPath(CFStringRef value);
  void SetHostKey(CFStringRef value);
  // The bundle whose folders AddPlugin and LoadAppInfo use (borrowed); null: the main one.
  void SetBundleID(CFStringRef bundleID) { mBundleID = bundleID; }

  // Appends an entry for the plug-in at `relativePath` inside the bundle's built-in
  // plug-ins folder (no path: an entry without one). 0, or the folder lookup's code.
  int32_t AddPlugin(CFStringRef relativePath, CFStringRef identifier, PluginType kind);
  // Appends the entry (borrowed; the record takes its own reference).
  void AddPlugin(CPluginInfo* plugin);
  // The first entry (lent), or null.
  CPluginInfo* GetPluginToRun() const;
  CFIndex GetPluginCount() const { return CFArrayGetCount(mPlugins); }

  // Appends the dictionary's plug-in entries and reads the transmitted fields (borrowed).
  void Load(CFDictionaryRef info);
  // +1: the record's dictionary, keys in the protocol's order.
  CFDictionaryRef GetInfoCopy() const;

  // The product that the product type names (lent), or null.
  __ZRProduct* GetProduct() const;
  // +1: the product's display name; "Unknown" when there is none.
  CFStringRef GetProductName() const;
  // Reads "HBXProxyInfo.plist" from the bundle's resources: 0, or the read's code (-1 for
  // a file that is not a property-list dictionary); the record is unchanged on failure.
  int32_t LoadAppInfo();
  // The same from the file's bytes (borrowed).
  int32_t LoadAppInfo(CFDataRef bytes);

  // Plain fields.
  int32_t mDisplayOption = 1;
  int32_t mPluginResult = 0;
  int32_t mProductType = 0;
  int32_t mStayRunning = 0;
  int32_t mSaveDoc = 1;
  bool mLaunchByExec = false;  // local
  bool mIsSmartObject = false;
  int32_t mSelectionDoc = 0;
  int32_t mPresetType = -1;
  int32_t mHostID = 0;
  int32_t mHostSupportsResize = 1;

  // Lent values of the retained fields.
  CFDataRef GetScriptingParams() const { return mScriptingParams; }
  CFStringRef GetAppID() const { return mAppID; }
  CFStringRef GetHBXPluginID() const { return mHBXPluginID; }
  CFStringRef GetAutomationID() const { return mAutomationID; }
  CFStringRef GetSmartFilterID() const { return mSmartFilterID; }
  CFStringRef GetHiddenFilterID() const { return mHiddenFilterID; }
  CFStringRef GetHiddenSelectionID() const { return mHiddenSelectionID; }
  CFStringRef GetEngineAutomationID() const { return mEngineAutomationID; }
  CFStringRef GetEngineFilterID() const { return mEngineFilterID; }
  CFStringRef GetPresetPath() const { return mPresetPath; }
  CFStringRef GetAppDataFolderName() const { return mAppDataFolderName; }
  CFStringRef GetUserAppDataFolderName() const { return mUserAppDataFolderName; }
  CFStringRef GetExecName() const { return mExecName; }
  CFStringRef GetExecPath() const { return mExecPath; }
  CFStringRef GetHostKey() const { return mHostKey; }

 protected:
  ~CRunInfo() override;

 private:
  CFMutableArrayRef mPlugins;  // CPluginInfo entries, one reference each (held by us)
  CFDataRef mScriptingParams = nullptr;
  CFStringRef mBundleID = nullptr;  // borrowed
  CFStringRef mAppID = nullptr;
  CFStringRef mAppDataFolderName = nullptr;
  CFStringRef mUserAppDataFolderName = nullptr;
  CFStringRef mExecName = nullptr;
  CFStringRef mExecPath = nullptr;
  CFStringRef mHBXPluginID = nullptr;
  CFStringRef mAutomationID = nullptr;
  CFStringRef mSmartFilterID = nullptr;
  CFStringRef mHiddenFilterID = nullptr;
  CFStringRef mHiddenSelectionID = nullptr;
  CFStringRef mEngineAutomationID = nullptr;
  CFStringRef mEngineFilterID = nullptr;
  CFStringRef mPresetPath = nullptr;
  CFStringRef mHostKey = nullptr;
};
