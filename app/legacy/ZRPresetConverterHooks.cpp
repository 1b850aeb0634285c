/*
 * Installs a conversion hook that makes a new converter for each call, sets noOverwrite before
 * converting and returns the converter's result; clearing installs an empty set of hooks instead.
 */
#include "ZRPresetConverterHooks.h"

#include "KLLegacyPresetHooks.h"
#include "ZRPresetConverter.h"

void ZRPresetConverterHooks::install() {
  KLLegacyPresetHooks hooks;
  hooks.convertPreset = [](const QString& category, const QString& name, const QString& path) -> int32_t {
    // One converter for each file: its state is that run's.
    ZRPresetConverter converter;
    converter.noOverwrite = true;
    return converter.convertAPreset(category, name, path);
  };
  KLLegacyPresetHooks::install(hooks);
}

void ZRPresetConverterHooks::clear() { KLLegacyPresetHooks::install(KLLegacyPresetHooks()); }
