// KLBatchStep: one module step of a batch job: the module's identifier, the preset it is
// applied with, whether the user edits that preset in the module before the run, and the
// per-photo saved settings of the module that are applied before the preset.
//
// Stored form (a dictionary, one per step in a job's "steps"): "plugin_id", the preset's
// "preset_category", "preset_name", "preset_type" and "preset_data" (only with a preset;
// the data only when the preset has an information block) and "edit_step". The saved
// settings are not stored. A stored step is outside data: a value of the wrong kind reads
// as missing.
//
// Reference counted (CBaseCore). Filled on the main thread and then read by the batch run.
#pragma once

#include <ZRCore/CBaseCore.h>
#include <ZRQtBase/ZRQtPath.h>

#include <CoreFoundation/CFDictionary.h>

#include <QMap>
#include <QString>

#include <stdint.h>

class HBXPreset;
class ZRNDPresetWrapper;

class KLBatchStep : public CBaseCore {
 public:
  static const CFStringRef kTagPluginID;        // "plugin_id"
  static const CFStringRef kTagPresetCategory;  // "preset_category"
  static const CFStringRef kTagPresetName;      // "preset_name"
  static const CFStringRef kTagPresetType;      // "preset_type"
  static const CFStringRef kTagPresetData;      // "preset_data"
  static const CFStringRef kTagEditStep;        // "edit_step"

  KLBatchStep() = default;

  // Retains the new preset before releasing the old one (the same preset again is safe).
  void setPreset(HBXPreset* preset);
  HBXPreset* preset() const { return mPreset; }
  // +1: the stored form.
  CFMutableDictionaryRef createDictionary() const;
  // Reads the stored form; the step always ends with a preset object of its own (type 0
  // and no information block when the keys are missing). A null dictionary changes
  // nothing.
  void load(CFDictionaryRef dictionary);
  // Holds one reference on every wrapper of the new map, then drops those of the old one.
  void setNonDestructiveSettings(const QMap<ZRQtPath, ZRNDPresetWrapper*>& settings);
  // The wrapper stored for exactly this path (lent), or null.
  ZRNDPresetWrapper* settingForPhoto(const ZRQtPath& path) const;

  const QString& pluginID() const { return mPluginID; }
  void setPluginID(const QString& id) { mPluginID = id; }
  int32_t editStep() const { return mEditStep; }
  void setEditStep(int32_t editStep) { mEditStep = editStep; }

 protected:
  ~KLBatchStep() override;

 private:
  QString mPluginID;
  HBXPreset* mPreset = nullptr;  // retained, or null
  int32_t mEditStep = 0;
  QMap<ZRQtPath, ZRNDPresetWrapper*> mNDSettings;  // one reference per value
};
