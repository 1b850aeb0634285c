// KLLegacyPresetHooks: how the preset importer and the preset package installer turn one
// legacy effects preset file into a preset of the settings service. The conversion is the
// legacy module's; it is installed with the settings service at start and cleared when the
// services stop. Without it a legacy file is refused (kZRObjectNotObtainedErr) and nothing
// is written; the caller reports the failure as it reports any other.
//
// Threads: any thread that may run a conversion; install and clear on the main thread while
// no conversion runs.
#pragma once

#include <QString>

#include <functional>
#include <stdint.h>

struct KLLegacyPresetHooks {
  // Converts the legacy effects preset file at `path` into the preset `name` of the user
  // category `category`; a preset the category already has is left as it is. 0 or the failure.
  std::function<int32_t(const QString& category, const QString& name, const QString& path)> convertPreset;

  static void install(const KLLegacyPresetHooks& hooks);
  static const KLLegacyPresetHooks& hooks();
  // The installed conversion, or kZRObjectNotObtainedErr with none installed.
  static int32_t convert(const QString& category, const QString& name, const QString& path);
};
