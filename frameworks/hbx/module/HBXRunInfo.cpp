/*
 * Holds what a run works with: preset and transaction are shared by reference count, while the
 * settings have this object as their single owner.
 */
#include <HBX/HBXPluginTransaction.h>
#include <HBX/HBXPreset.h>
#include <HBX/HBXRunInfo.h>
#include <HBX/HBXSettings.h>

HBXRunInfo::HBXRunInfo() = default;

HBXRunInfo::~HBXRunInfo() {
  if (mPreset) mPreset->Release();
  if (mTransaction) mTransaction->Release();
  delete mSettings;
}

void HBXRunInfo::setPreset(HBXPreset* preset) {
  // AddRef comes before Release, so setting the same preset again cannot destroy it.
  if (preset) preset->AddRef();
  if (mPreset) mPreset->Release();
  mPreset = preset;
}

void HBXRunInfo::setTransaction(HBXPluginTransaction* transaction) {
  if (transaction) transaction->AddRef();
  if (mTransaction) mTransaction->Release();
  mTransaction = transaction;
}

void HBXRunInfo::setSettings(HBXSettings* settings) {
  // Without this test, setting the same pointer again would delete the object being kept.
  if (settings == mSettings) return;
  delete mSettings;
  mSettings = settings;
}

// The caller must delete the result.
HBXSettings* HBXRunInfo::takeSettings() {
  HBXSettings* taken = mSettings;
  mSettings = nullptr;
  return taken;
}
