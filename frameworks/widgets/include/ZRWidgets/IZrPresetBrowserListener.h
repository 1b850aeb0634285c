// IZrPresetBrowserListener: who hears what the user does with a preset browser: a preset
// picked (to be applied), and the presets changed. Registered with
// IZrPresetBrowser::addListener; called on the main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <stdint.h>

#include <string>

// How a preset was picked, or what changed.
typedef int32_t EPresetChangedHint;
enum : EPresetChangedHint {
  kPresetChangedHintUse = 0,            // clicked, or "Use" from the menu: replace
  kPresetChangedHintDropped = 1,        // dropped onto the photo: may be inserted
  kPresetChangedHintInsert = 2,         // "Insert" from the menu: insert into the effects
  kPresetChangedHintEffectsChanged = 3, // the presets changed and the effects are to be inserted
};

class ZRWIDGETS_EXPORT IZrPresetBrowserListener {
 public:
  virtual ~IZrPresetBrowserListener();
  // The preset (its identifier, as the browser's model names it) was picked.
  virtual void PresetChanged(const std::string& presetId, EPresetChangedHint hint) = 0;
  // The browser's presets changed (a folder changed, presets were imported).
  virtual void PresetsChanged(EPresetChangedHint hint) = 0;
};
