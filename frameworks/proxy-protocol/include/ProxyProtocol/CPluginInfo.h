// CPluginInfo: one plug-in entry of a proxy run record: the plug-in's path, its unique
// identifier and its kind. Reference counted. Dictionary keys "plugin_path" and
// "plugin_id" (written only when set) and "plugin_type" (always).
#pragma once

#include <ZRCore/CBaseCore.h>

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>

typedef int32_t PluginType;

class CPluginInfo : public CBaseCore {
 public:
  CPluginInfo() = default;
  // +1: an entry with the path and identifier (borrowed, may be null) and kind.
  static CPluginInfo* Create(CFURLRef path, CFStringRef identifier, PluginType kind);

  void SetPath(CFURLRef path);      // retained; null clears
  void SetPath(CFStringRef path);   // a URL made from the string; null clears
  void SetUniqueID(CFStringRef id);  // retained; null clears
  void SetType(PluginType kind) { mType = kind; }
  CFURLRef GetPath() const { return mPath; }        // lent
  CFStringRef GetUniqueID() const { return mID; }   // lent
  PluginType GetType() const { return mType; }

  // Reads the keys (borrowed dictionary); missing keys clear the fields.
  void Load(CFDictionaryRef info);
  // +1: the entry's dictionary.
  CFDictionaryRef GetInfoCopy() const;

 protected:
  ~CPluginInfo() override;

 private:
  CFURLRef mPath = nullptr;   // retained, or null
  CFStringRef mID = nullptr;  // retained, or null
  PluginType mType = 0;
};
