// Small services every entry point needs: descriptor data values, the bundle identifier of
// the running plug-in, the preset path a script or action passes in a descriptor, and the
// channel lists of one host layer.
#pragma once

#include <PSHostAPI/PIActions.h>
#include <PSHostAPI/PIFilter.h>
#include <PSHostAPI/PIUIHooks.h>
#include <PSHostAPI/SPBasic.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFString.h>

#include <string>

// The data value under `key`: *data (+1) stays null when the key is absent (result 0).
int GetDescDataCopy(PIActionDescriptor descriptor, DescriptorKeyID key, CFDataRef* data);
// Puts the bytes of `data` (borrowed) under `key`.
int SetDescDataCopy(PIActionDescriptor descriptor, DescriptorKeyID key, CFDataRef data);

// The identifier of the bundle the plug-in came from (borrowed, cached for the process once
// found; null while it cannot be found). The host is asked only until it answers.
CFStringRef GetBundleIDFromPluginRef(SPBasicSuite* basic, SPPluginRef plugin);

// +1: the translation of `key` in the "InfoPlist" strings of the plug-in's bundle (found
// by the identifier GetBundleIDFromPluginRef cached), the key itself when the table lacks
// it; null for a null key or while the bundle is unknown.
CFStringRef GetLocalizedStringCreate(CFStringRef key);

// Nothing to do on this platform; the entry points call it with the bundle identifier.
void OpenAgainIfNeeded(void* bundleID);

class MavrelPhotoshopUtils {
 public:
  MavrelPhotoshopUtils() = delete;

  // The file URL under 'Path' as a path appended to `path`, and 'Type' (0 when absent).
  // False without a descriptor or 'Path', or when the URL is longer than 1023 bytes or is
  // no file URL.
  static bool GetPresetPath(PIActionDescriptor descriptor, std::string& path, int& type);
  static bool GetPresetPathActionsPluginMessage(PSActionsPlugInMessage* message, std::string& path, int& type);
  static bool GetPresetPathFilter(FilterRecord* record, std::string& path, int& type);
  // -1, 0 or 1: the two ASCII texts compared without regard to diacritics.
  static int compareStrings(const char* a, const char* b);
};

// The channel lists of one host layer (all borrowed from the host; nothing is released).
class PSChannels {
 public:
  PSChannels() = default;
  virtual ~PSChannels() = default;

  ReadChannelDesc* mCompositeChannels = nullptr;
  ReadChannelDesc* mTransparency = nullptr;
  ReadChannelDesc* mLayerMask = nullptr;
};
