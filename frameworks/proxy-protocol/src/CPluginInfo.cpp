/*
 * Keeps one plug-in's path, identifier and type, and carries them through a dictionary: Load reads
 * the three keys that GetInfoCopy writes. Path and identifier go through replace, which holds one
 * reference to each until the destructor clears it. A path travels as its URL's string and is
 * parsed back on arrival.
 */
#include <ProxyProtocol/CPluginInfo.h>
#include <ProxyProtocol/ProxyDictionary.h>

#include <new>

namespace {
template <typename T>
void replace(T& slot, T value) {
  // Retain comes first: setting the value already held could otherwise free it before it is stored
  // again.
  if (value != nullptr) CFRetain(value);
  if (slot != nullptr) CFRelease(slot);
  slot = value;
}
}  // namespace

CPluginInfo* CPluginInfo::Create(CFURLRef path, CFStringRef identifier, PluginType kind) {
  auto* info = new (std::nothrow) CPluginInfo();
  if (info == nullptr) return nullptr;
  info->SetPath(path);
  info->SetUniqueID(identifier);
  info->mType = kind;
  return info;
}

CPluginInfo::~CPluginInfo() {
  replace<CFURLRef>(mPath, nullptr);
  replace<CFStringRef>(mID, nullptr);
}

void CPluginInfo::SetPath(CFURLRef path) { replace(mPath, path); }

void CPluginInfo::SetPath(CFStringRef path) {
  if (path == nullptr) {
    replace<CFURLRef>(mPath, nullptr);
    return;
  }
  // The string must parse as a URL; one that does not leaves mPath null.
  CFURLRef url = CFURLCreateWithString(kCFAllocatorDefault, path, nullptr);
  replace(mPath, url);
  if (url != nullptr) CFRelease(url);
}

void CPluginInfo::SetUniqueID(CFStringRef id) { replace(mID, id); }

void CPluginInfo::Load(CFDictionaryRef info) {
  SetPath(proxydict::GetString(info, CFSTR("plugin_path")));
  SetUniqueID(proxydict::GetString(info, CFSTR("plugin_id")));
  mType = proxydict::GetInt(info, CFSTR("plugin_type"));
}

CFDictionaryRef CPluginInfo::GetInfoCopy() const {
  CFMutableDictionaryRef dict = proxydict::CreateMutable();
  if (dict == nullptr) return nullptr;
  if (mPath != nullptr) proxydict::SetValue(dict, CFSTR("plugin_path"), CFURLGetString(mPath));
  if (mID != nullptr) proxydict::SetValue(dict, CFSTR("plugin_id"), mID);
  proxydict::SetInt(dict, CFSTR("plugin_type"), mType);
  return dict;
}
