// ZRPreferenceKeys: the keys of the preferences read and written through IZRPreferences.
// The texts are the names under which the application stores the values; they must not
// change once values have been stored under them.
#pragma once

struct ZRPreferenceKeys {
  // The preset category that photo settings were last saved to (string).
  static constexpr const char* kPhotoSettingsSaveCategory = "PhotoSettingsSaveCategory";
  // The column mode of the layers module's browser (int).
  static constexpr const char* kLastBrowserColumnMode = "LastBrowserColumnMode";
  // The state of the catalogue migration from version 10 (int).
  static constexpr const char* kMigration10StartedKey = "Migration10Started";
  static constexpr const char* kMigration10FinishedKey = "Migration10Finished";
  // The folder presets were last exported to (string).
  static constexpr const char* kLastPresetExportPath = "LastPresetExportPath";
  // The tab last selected in the effects module (string).
  static constexpr const char* kEffectsModuleTabNameSelected = "EffectsModuleTabNameSelected";
};
