// Which host the plug-in runs in, and in which version: filled by the entry points when a
// plug-in starts, read everywhere after. Process-wide and unlocked: only the thread the host
// calls the plug-in on touches it.
#pragma once

#include <PSHostAPI/PIFilter.h>

#include <cstdint>

class PlatformSpecific {
 public:
  PlatformSpecific() = delete;

  // Reads the host's name (cut to 127 bytes on a character boundary) and version through
  // the action helpers and sets the signature from the name: 0, or the host's error (the
  // globals keep what they had up to the failing step).
  static int InitAutomation();
  // Reads the version from the record's 'vers' property and the signature from the record.
  static int InitFilter(FilterRecord* record);

  // The signature is '8BIM' or 'mvUn' (our own host counts as Photoshop).
  static bool GetHostIsPhotoshop();
  // The signature is 'HBXL' or '8BIM'.
  static bool GetHasLayerSupport();
  static bool GetHostIsAperture();
  static bool GetHostIsLightroom();
  static bool GetHostIsHBXLayers();
  static bool GetUseCocoaMenus();

  // The globals: the name (a zero-terminated text, borrowed), major × 256 + minor × 16 +
  // fix, and the signature (0 until the first Init).
  static const char* HostName();
  static uint32_t HostVersion();
  static uint32_t HostSignature();

  // The plug-in reference the entry points were given (borrowed from the host).
  static SPPluginRef sPlugInRef;
};
