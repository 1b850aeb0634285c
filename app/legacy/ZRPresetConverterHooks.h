// ZRPresetConverterHooks: puts the legacy effects preset converter behind the hooks the
// preset importer and the preset package installer convert through (KLLegacyPresetHooks),
// so that neither reaches into this module. The window installs them with the settings
// service the converted presets are written to, and clears them when it stops.
//
// Threads: main thread.
#pragma once

class ZRPresetConverterHooks {
 public:
  static void install();
  static void clear();
};
