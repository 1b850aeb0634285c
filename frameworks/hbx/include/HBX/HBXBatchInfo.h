// HBXBatchInfo: what a module is given to apply a preset to a document without user
// interface (apply, createResizeImage): the document, the preset, the progress record and a
// settings object made for the module. The record holds one reference to the preset and owns
// the settings object; the document and the progress are lent for the call. Not copied.
#pragma once

#include <HBX/HBXExport.h>

#include <ZRCore/CBaseProgress.h>

#include <QString>

class HBXDoc;
class HBXPreset;
class HBXSettings;

class HBX_EXPORT HBXBatchInfo {
 public:
  HBXBatchInfo();
  ~HBXBatchInfo();
  HBXBatchInfo(const HBXBatchInfo&) = delete;
  HBXBatchInfo& operator=(const HBXBatchInfo&) = delete;

  HBXPreset* preset() const { return mPreset; }  // lent; may be null
  void setPreset(HBXPreset* preset);            // retains the new one, then releases the old one
  HBXSettings* settings() const { return mSettings; }  // lent; the record owns it
  void setSettings(HBXSettings* settings);             // takes over, deletes the old one

  HBXDoc* doc = nullptr;             // lent; null for a batch without a document
  __ZRProgress* progress = nullptr;  // lent; may be null
  bool switchingDump = false;
  QString pluginID;

 private:
  HBXPreset* mPreset = nullptr;      // retained
  HBXSettings* mSettings = nullptr;  // owned
};
