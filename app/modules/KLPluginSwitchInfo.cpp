#include "KLPluginSwitchInfo.h"

#include <HBX/HBXDocContext.h>
#include <HBX/HBXPreset.h>

namespace {

template <typename T>
void replaceRetained(T*& slot, T* value) {
  if (value != nullptr) value->AddRef();
  if (slot != nullptr) slot->Release();
  slot = value;
}

}  // namespace

KLPluginSwitchInfo::KLPluginSwitchInfo(const KLPluginSwitchInfo& other) { copyFrom(other); }

KLPluginSwitchInfo& KLPluginSwitchInfo::operator=(const KLPluginSwitchInfo& other) {
  if (this != &other) {
    copyFrom(other);
    // What a copy leaves out goes back to its defaults.
    originPluginID.clear();
    mode = kSwitchPluginModeQueued;
    personalitySwitch = false;
  }
  return *this;
}

KLPluginSwitchInfo::~KLPluginSwitchInfo() {
  setPreset(nullptr);
  setDocContexts(nullptr);
}

void KLPluginSwitchInfo::copyFrom(const KLPluginSwitchInfo& other) {
  pluginID = other.pluginID;
  personalityID = other.personalityID;
  plugin = other.plugin;
  reedit = other.reedit;
  presetSupplied = other.presetSupplied;
  applyAtOnce = other.applyAtOnce;
  filesToOpen = other.filesToOpen;
  filesToHand = other.filesToHand;
  layerEdit = other.layerEdit;
  setPreset(other.mPreset);
  setDocContexts(other.mDocContexts);
}

void KLPluginSwitchInfo::setPreset(HBXPreset* preset) { replaceRetained(mPreset, preset); }

void KLPluginSwitchInfo::setDocContexts(HBXDocContextMap* contexts) { replaceRetained(mDocContexts, contexts); }

KLPluginDeactivateInfo::KLPluginDeactivateInfo(const KLPluginDeactivateInfo& other)
    : requestedMode(other.requestedMode), pluginID(other.pluginID) {
  setPreset(other.mPreset);
}

KLPluginDeactivateInfo& KLPluginDeactivateInfo::operator=(const KLPluginDeactivateInfo& other) {
  if (this != &other) {
    requestedMode = other.requestedMode;
    pluginID = other.pluginID;
    setPreset(other.mPreset);
  }
  return *this;
}

KLPluginDeactivateInfo::~KLPluginDeactivateInfo() { setPreset(nullptr); }

void KLPluginDeactivateInfo::setPreset(HBXPreset* preset) { replaceRetained(mPreset, preset); }
