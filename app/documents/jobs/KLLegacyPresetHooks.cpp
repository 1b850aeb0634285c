/*
 * Keeps one set of hooks for the whole process, which install overwrites as a whole; installing a
 * default-constructed struct therefore clears the conversion, and convert refuses again.
 */
#include "KLLegacyPresetHooks.h"

#include <ZRCore/ZRErrors.h>

namespace {

KLLegacyPresetHooks& slot() {
  static KLLegacyPresetHooks hooks;
  return hooks;
}

}  // namespace

void KLLegacyPresetHooks::install(const KLLegacyPresetHooks& hooks) { slot() = hooks; }

const KLLegacyPresetHooks& KLLegacyPresetHooks::hooks() { return slot(); }

int32_t KLLegacyPresetHooks::convert(const QString& category, const QString& name, const QString& path) {
  const KLLegacyPresetHooks& installed = slot();
  if (!installed.convertPreset) return kZRObjectNotObtainedErr;
  return installed.convertPreset(category, name, path);
}
