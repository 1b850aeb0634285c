/*
 * Supplies what a preset falls back on: undo, redo and control queries answer false, and
 * assignment copies the common data but no parameters.
 */
#include <HBX/EEPreset.h>

EEPreset::EEPreset() = default;

EEPreset::~EEPreset() = default;

bool EEPreset::undo(EEUndoCommand*) { return false; }

bool EEPreset::redo(EEUndoCommand*) { return false; }

bool EEPreset::supportsControl(const ZRString&) { return false; }

ZRPresetData* EEPreset::data() { return &mCommonData; }

void EEPreset::copyParameterData(const EEPreset&) {}

EEPreset& EEPreset::operator=(const EEPreset& other) {
  if (this != &other) copyCommonData(other);
  return *this;
}

void EEPreset::deletePreset() { delete this; }

void EEPreset::copyCommonData(const EEPreset& other) {
  if (this == &other) return;
  CFMutableDictionaryRef common = other.mCommonData.getPresetData();
  // The qualified call bypasses any derived override, so only the base loading runs; null common
  // data leaves this preset unchanged.
  if (common) ZRPreset::initWithPresetData(common);
}
