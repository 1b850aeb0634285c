/*
 * Holds a counted reference to the preset but owns the settings outright, dropping both on
 * destruction.
 */
#include <HBX/HBXBatchInfo.h>
#include <HBX/HBXPreset.h>
#include <HBX/HBXSettings.h>

HBXBatchInfo::HBXBatchInfo() = default;

HBXBatchInfo::~HBXBatchInfo() {
  if (mPreset) mPreset->Release();
  delete mSettings;
}

void HBXBatchInfo::setPreset(HBXPreset* preset) {
  // Retained first, so setting the held preset again cannot free it.
  if (preset) preset->AddRef();
  if (mPreset) mPreset->Release();
  mPreset = preset;
}

void HBXBatchInfo::setSettings(HBXSettings* settings) {
  if (settings == mSettings) return;
  delete mSettings;
  mSettings = settings;
}
