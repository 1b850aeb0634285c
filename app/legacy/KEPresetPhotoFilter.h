// KEPresetPhotoFilter: the placement of the Photo Filter's graduated colour, chosen from the
// "PhotoFilterPresets" style folder: a "distance" of the split from the centre (-100 ..
// 100), its rotation "angle" in degrees and the "transition" width. All three live in the
// preset's data dictionary; a new preset holds transition 50, while loading reads every
// missing key as 0 (so a stored preset without a transition has none). Stored form: the
// common preset fields, the three integers and "presetPhotoFilterVersion" 8.
// Used by one thread at a time.
#pragma once

#include <HBX/EEPreset.h>

#include <ZRCore/ZRPreset.h>

#include <CoreFoundation/CFDictionary.h>

#include <stdint.h>

class KEPresetPhotoFilter : public EEPreset {
 public:
  static constexpr int32_t kVersion = 8;
  static constexpr int32_t kDistanceMin = -100;
  static constexpr int32_t kDistanceMax = 100;
  static constexpr int32_t kTransitionMin = 0;
  static constexpr int32_t kTransitionMax = 100;
  static constexpr int32_t kRotationMin = -180;
  static constexpr int32_t kRotationMax = 180;
  static constexpr int32_t kDefaultDistance = 0;
  static constexpr int32_t kDefaultRotation = 0;
  static constexpr int32_t kDefaultTransition = 50;

  KEPresetPhotoFilter();
  KEPresetPhotoFilter(const KEPresetPhotoFilter& other);
  explicit KEPresetPhotoFilter(CFMutableDictionaryRef data);
  ~KEPresetPhotoFilter() override;

  void setTransition(int32_t value);
  void setRotation(int32_t value);
  void setDistance(int32_t value);
  int32_t transition() const;
  int32_t rotation() const;
  int32_t distance() const;

  // The three keys; false for every other (the base is not asked).
  bool supportsControl(const ZRString& key) override;
  // One of the three keys takes the command's integer before (undo) or after (redo) the
  // edit; false for other keys and values of another kind (nothing changed).
  bool undo(EEUndoCommand* command) override;
  bool redo(EEUndoCommand* command) override;

  // With `loadCommon`, the common preset fields; then the three integers (0 when missing).
  void copyPresetData(CFDictionaryRef data, bool loadCommon);
  void initWithPresetData(CFMutableDictionaryRef data) override;
  // The version into the preset's own dictionary, which is lent.
  CFMutableDictionaryRef presetData() override;
  KEPresetPhotoFilter& operator=(const KEPresetPhotoFilter& other);
  EEPreset& operator=(const EEPreset& other) override;
  // The three integers of `other`; the name and common fields stay.
  void copyParameterData(const EEPreset& other) override;

 private:
  bool apply(EEUndoCommand* command, bool useNewValue);
};

// Makes the position presets of a Photo Filter's list while the list reads its folder.
class EEPhotoFilterPresetFactory : public ZRPresetFactory {
 public:
  ~EEPhotoFilterPresetFactory() override;
  // A new default KEPresetPhotoFilter; the caller disposes of it with deletePreset().
  ZRPreset* create() override;
};
