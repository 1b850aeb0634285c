// HBXPluginBundle: one module bundle, a folder "Name.hbxplugin/" with an "Info.plist" whose
// "CFBundleExecutable" names the module's shared object inside the folder. Loading creates
// the bundle through the core library's framework loader, opens the shared object and checks
// its two entry points, CreateInstance and GetAPIVersion, and the interface version
// (kHBXAPIVersion). A bundle that fails any check is refused: its shared object is closed
// again at once and the reason is logged.
//
// An accepted bundle keeps its shared object open until the process ends, whatever happens
// to the HBXPluginBundle object: the module objects it made live on. Reference counted;
// loading runs on the main thread.
#pragma once

#include <HBX/HBXExport.h>

#include <ZRCore/CBaseCore.h>

#include <CoreFoundation/CFBundle.h>
#include <CoreFoundation/CFURL.h>

class HBXPluginInterface;

// Why a bundle was refused.
typedef int32_t HBXPluginLoadFailure;
enum : HBXPluginLoadFailure {
  kHBXPluginLoadAccepted = 0,
  kHBXPluginLoadNoBundle = 1,         // the folder is not a bundle
  kHBXPluginLoadNoSharedObject = 2,   // no shared object, or it cannot be opened
  kHBXPluginLoadNoCreateInstance = 3,
  kHBXPluginLoadNoGetAPIVersion = 4,
  kHBXPluginLoadWrongAPIVersion = 5,
};

struct HBXPluginLoadError {
  HBXPluginLoadFailure failure = kHBXPluginLoadAccepted;
  int32_t apiVersion = 0;  // the version the bundle reported, when it was asked
};

class HBX_EXPORT HBXPluginBundle : public CBaseCore {
 public:
  // Loads and checks the bundle folder at `url` (borrowed): 0 with `bundle` (+1); otherwise
  // the framework loader's result when the folder is not a bundle, else -1, with `bundle`
  // null and, when `error` is given, the reason and the reported version there.
  static int32_t load(CFURLRef url, HBXPluginBundle*& bundle, HBXPluginLoadError* error = nullptr);

  ~HBXPluginBundle() override;

  // The module's interface, from the bundle's CreateInstance.
  HBXPluginInterface* createInstance() const;
  int32_t apiVersion() const { return mAPIVersion; }
  CFBundleRef bundle() const { return mBundle; }  // lent

 private:
  HBXPluginBundle(CFBundleRef bundle, void* createInstance, int32_t apiVersion);
  static int32_t loadChecked(CFURLRef url, HBXPluginBundle*& bundle, HBXPluginLoadError* error);

  CFBundleRef mBundle;  // retained
  void* mCreateInstance;
  int32_t mAPIVersion;
};
