// The values callers pass to the non-destructive settings and preset service
// (ZRNDService) and read in its records and messages. What each means to the service is
// in nd/NDValues.md.
#pragma once

#include <stdint.h>

// What a settings record is for.
enum ZRNDUsage : int32_t {
  kZRNDUsageAny = 0,            // look-ups: any usage
  kZRNDUsagePhotoSettings = 1,  // a photo's own settings
  kZRNDUsagePreset = 2,         // a preset of a whole stack
  kZRNDUsageFilterPreset = 3,   // a style: a preset of one filter
};

// The kinds of ZRNDServiceMsg.
enum ZRNDServiceMsgKind : int32_t {
  kZRNDMsgSettingsChanged = 4,   // a photo's setting of one type was stored or removed
  kZRNDMsgPresetChanged = 5,     // a preset was saved or deleted (hint says which)
  kZRNDMsgSettingsReplaced = 9,  // a photo's former setting of one type is gone
};

// What happened to a preset (the hint of kZRNDMsgPresetChanged).
enum ZRNDPresetChangedHint : int32_t {
  kZRNDPresetChangedNone = 0,
  kZRNDPresetChangedSaved = 1,
  kZRNDPresetChangedDeleted = 2,
};

// The state of one entry of the Settings menu, filled by a menu context: state 0 is
// disabled, any other value enabled; flags are not read by the service.
struct NDMenuItemStatus {
  int32_t flags = 0;
  int32_t state = 0;

  bool isEnabled() const { return state != 0; }
  void setEnabled(bool enabled) { state = enabled ? 1 : 0; }
};
