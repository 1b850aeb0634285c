// HBXRunInfo: the run record of one module, kept by the module manager and handed to the
// module in activate, deactivate, shouldDeactivate, switchPersonality, openDoc and closeDoc.
// The manager fills it before activation; the module reads it and may hand its resulting
// settings back through the preset.
//
// The record holds one reference to its preset and to its transaction and owns its settings
// object. It is not copied. Main thread only.
#pragma once

#include <HBX/HBXExport.h>
#include <HBX/HBXTypes.h>

#include <QString>

class HBXPluginTransaction;
class HBXPreset;
class HBXSettings;

class HBX_EXPORT HBXRunInfo {
 public:
  HBXRunInfo();
  ~HBXRunInfo();
  HBXRunInfo(const HBXRunInfo&) = delete;
  HBXRunInfo& operator=(const HBXRunInfo&) = delete;

  // The preset to start with, and the one the module ends with (lent); may be null.
  HBXPreset* preset() const { return mPreset; }
  void setPreset(HBXPreset* preset);  // retains the new one, then releases the old one
  // The photos handed over from the browser (lent); may be null.
  HBXPluginTransaction* transaction() const { return mTransaction; }
  void setTransaction(HBXPluginTransaction* transaction);  // retains the new, releases the old
  // The settings object of the active personality or module (lent; the record owns it).
  HBXSettings* settings() const { return mSettings; }
  void setSettings(HBXSettings* settings);  // takes `settings` over and deletes the old one
  // Hands the settings object over to the caller, who deletes it; the record is left with
  // none. For a caller that must keep the old object alive past its replacement.
  HBXSettings* takeSettings();

  // The current document's kind: kHBXDocModeNormal (also without a document) or
  // kHBXDocModeHostApp.
  int32_t docMode = kHBXDocModeNormal;
  // kHBXHostKindProxy while a proxy session runs, else kHBXHostKindNormal.
  int32_t hostKind = kHBXHostKindNormal;
  bool presetSupplied = false;   // the caller's preset is used unchanged
  bool applyAtOnce = false;      // apply the preset and leave the module at once
  bool smartTarget = false;      // the result goes to a smart item of the target layer
  bool fullProduct = false;      // the module runs inside the full application
  bool batchRunning = false;
  bool targetLayerSmart = false;
  bool layerEditValid = false;   // the run re-edits a smart item
  bool switchingDump = false;    // log the module switch
  bool openedAsPhoto = false;    // the photo is edited as a whole photo
  bool layeredEditUi = false;    // the save-and-close layout for layered or host documents
  bool cropAvailable = true;
  bool presetCacheReset = false;  // the preset browser's cache must be rebuilt
  // The photo's stored settings (its record, or the sidecar beside it) exist but cannot be
  // read: the module opens the photo without them, says so, and leaves them as they are
  // unless the photo is changed. Set with no preset only.
  bool storedSettingsUnreadable = false;
  // Files are handed to the module right after this activation (handleFiles): they say
  // what to show, so the module need not find or ask for a place of its own first.
  bool filesFollow = false;
  QString doneText;              // "Done" and "Cancel" for document modules, else empty
  QString cancelText;
  QString personalityID;         // the active personality
  QString nextPluginID;          // the requested module, only during deactivate
  HBXViewIndex lastView = -1;    // the view last shown for the module, -1 for none

 private:
  HBXPreset* mPreset = nullptr;               // retained
  HBXPluginTransaction* mTransaction = nullptr;  // retained
  HBXSettings* mSettings = nullptr;           // owned
};
