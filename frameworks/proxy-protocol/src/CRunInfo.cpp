/*
 * Fills, stores and converts the record of a run. Values come from setters, from a received
 * dictionary (Load) or from the bundle's property list (LoadAppInfo), and GetInfoCopy writes the
 * keys that Load reads on the other side. Core Foundation values are held through replace, one
 * reference each, while plug-in entries are counted by the array's own callbacks. The product type
 * selects both the product and its display name. SetBundleID has to come before AddPlugin with a
 * path and before LoadAppInfo without bytes, because both look in that bundle.
 */
#include <ProxyProtocol/CRunInfo.h>
#include <ProxyProtocol/ProxyDictionary.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRUtils.h>

#include <CoreFoundation/CFPropertyList.h>
#include <CoreFoundation/CFURL.h>

#include <new>

namespace {

// T cannot be deduced from nullptr, so calls that clear a slot name the type, as in
// replace<CFStringRef>.
template <typename T>
void replace(T& slot, T value) {
  // Retaining before releasing matters when value is the object already in the slot and the slot
  // holds its last reference.
  if (value != nullptr) CFRetain(value);
  if (slot != nullptr) CFRelease(slot);
  slot = value;
}

// The entries hold CBaseCore objects: retain and release them by their own counts.
const void* retainPlugin(CFAllocatorRef, const void* value) {
  static_cast<CPluginInfo*>(const_cast<void*>(value))->AddRef();
  return value;
}
void releasePlugin(CFAllocatorRef, const void* value) { static_cast<CPluginInfo*>(const_cast<void*>(value))->Release(); }
// With no equality callback the array compares entries by pointer, so two entries with the same
// identifier stay distinct.
const CFArrayCallBacks kPluginCallbacks = {0, retainPlugin, releasePlugin, nullptr, nullptr};

// The built-in plug-ins folder and the resources folder of a bundle.
constexpr ZRFolderType kBuiltInPluginsFolder = 7;

}  // namespace

// If the array cannot be created mPlugins stays null, which is why AddPlugin, GetPluginToRun and
// GetInfoCopy test it.
CRunInfo::CRunInfo() : mPlugins(CFArrayCreateMutable(kCFAllocatorDefault, 0, &kPluginCallbacks)) {}

CRunInfo::~CRunInfo() {
  // Releasing the array runs releasePlugin on its entries; an entry that someone else has retained
  // lives on.
  if (mPlugins != nullptr) CFRelease(mPlugins);
  // A new retained string field must be added to this list or it leaks. mBundleID is left out
  // because it is borrowed.
  for (CFStringRef* slot : {&mAppID, &mAppDataFolderName, &mUserAppDataFolderName, &mExecName, &mExecPath, &mHBXPluginID,
                            &mAutomationID, &mSmartFilterID, &mHiddenFilterID, &mHiddenSelectionID, &mEngineAutomationID,
                            &mEngineFilterID, &mPresetPath, &mHostKey})
    replace<CFStringRef>(*slot, nullptr);
  replace<CFDataRef>(mScriptingParams, nullptr);
}

void CRunInfo::SetScriptingParams(CFDataRef params) { replace(mScriptingParams, params); }
void CRunInfo::SetAppID(CFStringRef value) { replace(mAppID, value); }
void CRunInfo::SetHBXPluginID(CFStringRef value) { replace(mHBXPluginID, value); }
void CRunInfo::SetAutomationID(CFStringRef value) { replace(mAutomationID, value); }
void CRunInfo::SetSmartFilterID(CFStringRef value) { replace(mSmartFilterID, value); }
void CRunInfo::SetHiddenFilterID(CFStringRef value) { replace(mHiddenFilterID, value); }
void CRunInfo::SetHiddenSelectionID(CFStringRef value) { replace(mHiddenSelectionID, value); }
void CRunInfo::SetEngineAutomationID(CFStringRef value) { replace(mEngineAutomationID, value); }
void CRunInfo::SetEngineFilterID(CFStringRef value) { replace(mEngineFilterID, value); }
void CRunInfo::SetPresetPath(CFStringRef value) { replace(mPresetPath, value); }
void CRunInfo::SetAppDataFolderName(CFStringRef value) { replace(mAppDataFolderName, value); }
void CRunInfo::SetUserAppDataFolderName(CFStringRef value) { replace(mUserAppDataFolderName, value); }
void CRunInfo::SetExecName(CFStringRef value) { replace(mExecName, value); }
void CRunInfo::SetExecPath(CFStringRef value) { replace(mExecPath, value); }
void CRunInfo::SetHostKey(CFStringRef value) { replace(mHostKey, value); }

int32_t CRunInfo::AddPlugin(CFStringRef relativePath, CFStringRef identifier, PluginType kind) {
  CFURLRef path = nullptr;
  if (relativePath != nullptr) {
    // The lookup comes before the entry is created, so a failure leaves the list as it was.
    const int32_t result = ZRFileMgrGetFolderPathCopy(mBundleID, kBuiltInPluginsFolder, relativePath, path);
    if (result != 0) return result;
  }
  CPluginInfo* plugin = CPluginInfo::Create(path, identifier, kind);
  if (path != nullptr) CFRelease(path);
  if (plugin == nullptr) return -108;
  AddPlugin(plugin);
  // The array took its own reference in retainPlugin; this gives up the one from Create, leaving
  // the record as the owner.
  plugin->Release();
  return 0;
}

void CRunInfo::AddPlugin(CPluginInfo* plugin) {
  if (plugin != nullptr && mPlugins != nullptr) CFArrayAppendValue(mPlugins, plugin);
}

CPluginInfo* CRunInfo::GetPluginToRun() const {
  if (mPlugins == nullptr || CFArrayGetCount(mPlugins) == 0) return nullptr;
  return static_cast<CPluginInfo*>(const_cast<void*>(CFArrayGetValueAtIndex(mPlugins, 0)));
}

// Plug-in entries are added to those already present, so loading twice into one record keeps both
// sets. The other fields read here are overwritten, and a key missing from info clears its string
// or data to null. Fields without a key here, such as mAppID and mExecName, are untouched.
void CRunInfo::Load(CFDictionaryRef info) {
  if (info == nullptr) return;
  auto plugins = static_cast<CFTypeRef>(CFDictionaryGetValue(info, CFSTR("plugins")));
  if (plugins != nullptr && CFGetTypeID(plugins) == CFArrayGetTypeID()) {
    auto array = static_cast<CFArrayRef>(plugins);
    for (CFIndex i = 0; i < CFArrayGetCount(array); ++i) {
      auto element = static_cast<CFTypeRef>(CFArrayGetValueAtIndex(array, i));
      // The dictionary may come from the other process, so each element's type is checked before
      // the cast; one that is not a dictionary is skipped and the rest are still read.
      if (element == nullptr || CFGetTypeID(element) != CFDictionaryGetTypeID()) continue;
      auto* plugin = new (std::nothrow) CPluginInfo();
      if (plugin == nullptr) break;
      plugin->Load(static_cast<CFDictionaryRef>(element));
      AddPlugin(plugin);
      plugin->Release();
    }
  }
  SetScriptingParams(proxydict::GetData(info, CFSTR("plugin_scripting_params")));
  SetHBXPluginID(proxydict::GetString(info, CFSTR("hbx_plugin_id")));
  SetSmartFilterID(proxydict::GetString(info, CFSTR("smart_filter_id")));
  SetPresetPath(proxydict::GetString(info, CFSTR("preset_path")));
  // A missing number reads as 0 and replaces the constructor's default: without
  // "plugin_display_options", mDisplayOption goes from 1 to 0.
  mDisplayOption = proxydict::GetInt(info, CFSTR("plugin_display_options"));
  mPluginResult = proxydict::GetInt(info, CFSTR("plugin_result"));
  mProductType = proxydict::GetInt(info, CFSTR("plugin_product_type"));
  mSaveDoc = proxydict::GetInt(info, CFSTR("save_doc"));
  mStayRunning = proxydict::GetInt(info, CFSTR("stay_running"));
  mSelectionDoc = proxydict::GetInt(info, CFSTR("selection_doc"));
  mHostID = proxydict::GetInt(info, CFSTR("host_id"));
  mIsSmartObject = proxydict::GetInt(info, CFSTR("is_smart_object")) != 0;
  mHostSupportsResize = proxydict::GetInt(info, CFSTR("host_supports_resize"));
  mPresetType = proxydict::GetInt(info, CFSTR("preset_type"));
}

// Null only when the dictionary or the array cannot be created. A null string or data field leaves
// its key out, which Load turns back into null, while the numbers are written even when 0.
CFDictionaryRef CRunInfo::GetInfoCopy() const {
  CFMutableDictionaryRef dict = proxydict::CreateMutable();
  CFMutableArrayRef plugins = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
  if (dict == nullptr || plugins == nullptr) {
    if (dict != nullptr) CFRelease(dict);
    if (plugins != nullptr) CFRelease(plugins);
    return nullptr;
  }
  for (CFIndex i = 0; mPlugins != nullptr && i < CFArrayGetCount(mPlugins); ++i) {
    CFDictionaryRef entry = static_cast<const CPluginInfo*>(CFArrayGetValueAtIndex(mPlugins, i))->GetInfoCopy();
    // An entry that cannot be converted is left out and the others still travel.
    if (entry == nullptr) continue;
    CFArrayAppendValue(plugins, entry);
    CFRelease(entry);
  }
  CFDictionarySetValue(dict, CFSTR("plugins"), plugins);
  // The dictionary holds its own reference to the array now.
  CFRelease(plugins);
  proxydict::SetValue(dict, CFSTR("plugin_scripting_params"), mScriptingParams);
  proxydict::SetInt(dict, CFSTR("plugin_display_options"), mDisplayOption);
  proxydict::SetInt(dict, CFSTR("plugin_result"), mPluginResult);
  proxydict::SetInt(dict, CFSTR("plugin_product_type"), mProductType);
  proxydict::SetInt(dict, CFSTR("save_doc"), mSaveDoc);
  proxydict::SetInt(dict, CFSTR("stay_running"), mStayRunning);
  proxydict::SetInt(dict, CFSTR("selection_doc"), mSelectionDoc);
  proxydict::SetInt(dict, CFSTR("host_id"), mHostID);
  // The protocol has no separate boolean: true travels as 1, and Load takes any number but 0 as
  // true.
  proxydict::SetInt(dict, CFSTR("is_smart_object"), mIsSmartObject ? 1 : 0);
  proxydict::SetInt(dict, CFSTR("host_supports_resize"), mHostSupportsResize);
  proxydict::SetValue(dict, CFSTR("hbx_plugin_id"), mHBXPluginID);
  proxydict::SetValue(dict, CFSTR("smart_filter_id"), mSmartFilterID);
  // The preset type has meaning only together with a path, so the two keys are sent together or
  // not at all.
  if (mPresetPath != nullptr) {
    proxydict::SetValue(dict, CFSTR("preset_path"), mPresetPath);
    proxydict::SetInt(dict, CFSTR("preset_type"), mPresetType);
  }
  return dict;
}

// Types 4 to 10 have a product. Types 1 to 3 give null here although GetProductName knows their
// names, so a null product does not mean an unknown type.
__ZRProduct* CRunInfo::GetProduct() const {
  CFStringRef key = nullptr;
  switch (mProductType) {
    case 4: key = kZRProductKestinEffects; break;
    case 5: key = kZRProductKestinPortrait; break;
    case 6: key = kZRProductKestinMask; break;
    case 7: key = kZRProductKestinBW; break;
    case 8: key = kZRProductKestinResize; break;
    case 9: key = kZRProductCentrix; break;
    case 10: key = kZRProductDevelop; break;
    default: return nullptr;
  }
  return ZRProductGetProduct(key);
}

// Types 1 to 3 have fixed names and the others ask the product. Type 2 never reaches GetProduct;
// type 0 reaches it, gets null and ends as "Unknown".
CFStringRef CRunInfo::GetProductName() const {
  CFStringRef name = nullptr;
  switch (mProductType) {
    case 1: name = CFSTR("Cutora"); break;
    case 2: name = CFSTR("Edgery"); break;
    case 3: name = CFSTR("Test Plugin"); break;
    default: {
      __ZRProduct* product = GetProduct();
      name = product != nullptr ? ZRProductGetDisplayName(product) : nullptr;
      break;
    }
  }
  if (name == nullptr) name = CFSTR("Unknown");
  // The name is either a constant or lent by the product; the retain lets the caller release it
  // the same way in both cases.
  CFRetain(name);
  return name;
}

int32_t CRunInfo::LoadAppInfo() {
  CFDataRef bytes = nullptr;
  const int32_t result = ZRUtilsGetBlobResourceCopy(mBundleID, nullptr, CFSTR("HBXProxyInfo.plist"), bytes);
  if (result != 0) return result;
  const int32_t loaded = LoadAppInfo(bytes);
  if (bytes != nullptr) CFRelease(bytes);
  return loaded;
}

// The setters run only after the bytes have proved to be a dictionary, so a failed read changes
// nothing.
int32_t CRunInfo::LoadAppInfo(CFDataRef bytes) {
  if (bytes == nullptr) return -1;
  CFPropertyListRef list = CFPropertyListCreateFromXMLData(kCFAllocatorDefault, bytes, kCFPropertyListImmutable, nullptr);
  // A property list may also have an array, a string or another type at its root, so a successful
  // parse is not enough.
  if (list == nullptr || CFGetTypeID(list) != CFDictionaryGetTypeID()) {
    if (list != nullptr) CFRelease(list);
    return -1;
  }
  auto dict = static_cast<CFDictionaryRef>(list);
  CFStringRef appData = proxydict::GetString(dict, CFSTR("appdata_folder_name"));
  CFStringRef userAppData = proxydict::GetString(dict, CFSTR("user_appdata_folder_name"));
  SetAppDataFolderName(appData);
  // The user folder falls back to the general one: with only "appdata_folder_name" present, both
  // fields get that same string. If neither key is there, both become null.
  SetUserAppDataFolderName(userAppData != nullptr ? userAppData : appData);
  SetExecName(proxydict::GetString(dict, CFSTR("exec_name_mac")));
  SetHostKey(proxydict::GetString(dict, CFSTR("host_key")));
  struct Optional {
    CFStringRef key;
    void (CRunInfo::*set)(CFStringRef);
  };
  // These keys are treated differently from the four above: one that is missing keeps the value
  // the record already has, while a missing "exec_name_mac" or "host_key" clears its field. To
  // support another optional key, add a row with its setter.
  const Optional optional[] = {
      {CFSTR("hbxpluginid_key"), &CRunInfo::SetHBXPluginID},
      {CFSTR("automationid_key"), &CRunInfo::SetAutomationID},
      {CFSTR("smartfilterid_key"), &CRunInfo::SetSmartFilterID},
      {CFSTR("hiddenfilterid_key"), &CRunInfo::SetHiddenFilterID},
      {CFSTR("hiddenselectionid_key"), &CRunInfo::SetHiddenSelectionID},
      {CFSTR("engineautomationid_key"), &CRunInfo::SetEngineAutomationID},
      {CFSTR("enginefilterid_key"), &CRunInfo::SetEngineFilterID},
      {CFSTR("exec_path"), &CRunInfo::SetExecPath},
  };
  for (const Optional& o : optional) {
    CFStringRef value = proxydict::GetString(dict, o.key);
    if (value != nullptr) (this->*o.set)(value);
  }
  // The strings read above are lent by the list, so it is released only after the setters have
  // retained them.
  CFRelease(list);
  return 0;
}
