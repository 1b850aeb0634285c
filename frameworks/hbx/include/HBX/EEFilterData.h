// EEFilterData: the engine part of an effects record (one filter layer of an effects
// preset). A record is reference counted (CBaseCore: count 1 when made, deleted at 0) and
// is at the same time a preset (ZRPreset) whose common data dictionary is the record's
// parameter dictionary. The engine part adds what every record has: the filter data id
// (the legacy filter name), whether the layer is enabled, whether its mask is inverted,
// blending options with their defaults, the layer's bug mask, and a list of style presets
// the record chooses its look from.
//
// Stored form (keys of the layer dictionary that the engine reads and writes beside the
// record's own): the record's key (given at construction, "filterType") holding the filter
// data id (written, never read: the record's class decides its id), "enabled" (boolean,
// true), "invertMask" (boolean, false), "blendingOptions" (EEBlendingOptions' form) and
// "bugMask" (a bug-model selector in the imaging library's form, at most
// kZRImagingBugModelSelectorMaxStoredModels models). Layer dictionaries come from old
// users' files: every value is read by EEPresetValues' rules.
//
// Style preset list. initPresets reads the style presets of one folder: the regular files
// (never symbolic links) named "*<extension>" directly in <folder>/<subfolder>, at most
// kMaxStyleFiles of them and each at most kMaxStyleFileBytes long, parsed from their bytes
// as property-list dictionaries, taken in name order; a file that cannot be read or parsed
// is passed over. Each becomes a preset made by the factory and loaded from the file (its
// name is the file's base name when the file names none). Behind the listed presets the
// list keeps one custom entry, the prototype given to initPresets, at index
// customPresetIndex() (== presetCount()). The current preset is one entry of the list; the
// current index is kept apart and may differ from it (a randomised index before the preset
// is applied). A list without listed presets (no folder, as where the earlier product was
// never installed) has the custom entry current.
//
// Images: loadImageFile reads one picture file through the document library; loadFiles
// lists the picture names of a folder.
//
// Threads: a record is used by one thread at a time; only its reference count is atomic.
#pragma once

#include <HBX/EEBlendingOptions.h>
#include <HBX/HBXExport.h>

#include <ZRImaging/ZRImagingTypes.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRPreset.h>
#include <ZRCore/ZRString.h>
#include <ZRCore/ZRVariant.h>

#include <CoreFoundation/CFDictionary.h>

#include <stdint.h>

#include <vector>

class EEPreset;
class EEUndoCommand;

class HBX_EXPORT EEFilterData : public CBaseCore, public ZRPreset {
 public:
  static constexpr int32_t kMaxStyleFiles = 256;
  static constexpr int64_t kMaxStyleFileBytes = 1 << 20;
  static constexpr int32_t kMaxImageNames = 1024;

  // `key` (borrowed, copied) names the layer type in the stored form.
  explicit EEFilterData(CFStringRef key);
  ~EEFilterData() override;

  // Replaces the style preset list by the presets of <folder>/<subfolder> (see the header).
  // `factory` (borrowed, used during the call only) makes the listed presets; `prototype`
  // (taken over in every case) becomes the custom entry. `initialIndex` is the listed
  // preset made current afterwards (held to the list; the custom entry when none is
  // listed). `flag` selects nothing on this platform. 0; 1005 for a null factory or
  // prototype (the list then holds only the prototype, or nothing).
  virtual int32_t initPresets(const ZRString& folder, const ZRString& subfolder, const ZRString& extension,
                              ZRPresetFactory* factory, EEPreset* prototype, int32_t initialIndex, bool flag);
  // Back to the record's defaults: engine values and blending options to their defaults,
  // then the record reloads itself from the default preset data (or from an empty
  // dictionary, which gives every parameter its default).
  virtual void reset();
  // undo applies the command's value before the edit, redo the value after, through
  // setValue; their result is setValue's.
  virtual bool undo(EEUndoCommand* command);
  virtual bool redo(EEUndoCommand* command);
  // The engine owns no settable key: false.
  virtual bool setValue(const ZRString& key, ZRVariant& value, bool flag);
  // False: the engine answers for no control of its own.
  virtual bool supportsControl(const ZRString& key);
  virtual EEBlendingOptions getBlendOptions() const;
  virtual void setBlendOptions(const EEBlendingOptions& options);
  virtual EEBlendingOptions getDefaultBlendOptions() const;
  virtual void setDefaultBlendOptions(const EEBlendingOptions& options);
  // The bug model being edited: the bug mask's selected model (lent), or null.
  virtual __ZRPreviewBugModel* bugModel();
  // Selects the model in the bug mask, adding it (retained) at the end when the mask does
  // not hold it yet; null or a full mask (logged 1005) changes nothing.
  virtual void setBugModel(__ZRPreviewBugModel* model);
  virtual bool invertMask() const;
  virtual void setInvertMask(bool invert);
  virtual bool isEnabled() const;
  virtual void setEnabled(bool enabled);
  virtual ZRString filterDataID() const;
  virtual void setFilterDataID(const ZRString& identifier);
  // Loads the engine's keys from a layer dictionary (borrowed, not changed); keys it lacks
  // take their defaults. The record's name and other common fields stay. Null logs 1005.
  void initWithPresetData(CFMutableDictionaryRef data) override;
  // Writes the engine's keys into the parameter dictionary and lends it.
  CFMutableDictionaryRef presetData() override;
  // Drops the caller's reference.
  void deletePreset() override;
  // Keeps a copy of the dictionary (borrowed; null forgets it) that reset() reloads.
  virtual void setDefaultPresetData(CFDictionaryRef data);

  // ---- Bug mask --------------------------------------------------------------------------
  int32_t bugMaskCount() const;
  // The bug mask's model at the index (lent), or null outside 0 .. count - 1.
  __ZRPreviewBugModel* bugMaskAt(int32_t index) const;
  // The bug mask itself (lent).
  __ZRImagingBugModelSelector* bugMaskSelector() const { return mBugMask; }

  // ---- Style presets -----------------------------------------------------------------------
  // The listed presets (lent; the custom entry is not among them).
  const std::vector<EEPreset*>& presetList() const { return mPresets; }
  int32_t presetCount() const { return static_cast<int32_t>(mPresets.size()); }
  // The custom entry's index, or -1 before initPresets.
  int32_t customPresetIndex() const;
  int32_t currentPresetIndex() const { return mCurrentIndex; }
  // Sets the current index when it names an entry (0 .. customPresetIndex()); false and
  // nothing changed otherwise. The current preset stays.
  bool setCurrentPresetIndex(int32_t index);
  // The current preset (lent), or null before initPresets.
  EEPreset* data() const { return mCurrentPreset; }
  // The entry at the index, the custom entry at customPresetIndex() (lent); null outside.
  EEPreset* presetFromIndex(int32_t index) const;
  // The index of the first listed preset of that name; -1 when none has it.
  int32_t presetIndexFromName(const ZRString& name) const;
  // Makes an entry of the list current, with its index; 1005 (nothing changed) for a
  // preset the list does not hold.
  int32_t setPresetData(EEPreset* preset);
  // A stored style preset (borrowed) read back into the list: the listed preset of its
  // name takes its parameters (copyParameterData) and becomes current; when no listed
  // preset has its name, the custom entry takes it whole (name included) and becomes
  // current, and the listed presets stay as they are. The index made current, or -1 (and
  // nothing changed) before initPresets.
  int32_t selectStoredPreset(const EEPreset& stored);

  // ---- Images ------------------------------------------------------------------------------
  // +1: the picture of the file at the path (its composite, else its first layer), or null
  // when it is not a regular file or cannot be read.
  static __ZRImage* loadImageFile(const ZRString& path);
  // The base names of the picture files directly in the folder (regular files only, at most
  // kMaxImageNames) that share the suffix of the first of them in name order, and that
  // suffix with its dot (".tif"). `names` and `suffix` are replaced; a missing folder gives
  // none. 0.
  static int32_t loadFiles(const ZRString& folder, ZRStringList& names, ZRString& suffix);

 protected:
  // The key the record was built with (lent).
  CFStringRef filterTypeKey() const { return mKey; }

 private:
  void clearPresets();
  void resetEngineValues();

  CFStringRef mKey = nullptr;                     // owned copy
  ZRString mFilterDataID;
  bool mEnabled = true;
  bool mInvertMask = false;
  EEBlendingOptions mBlendOptions;
  EEBlendingOptions mDefaultBlendOptions;
  __ZRImagingBugModelSelector* mBugMask = nullptr;  // owned
  CFDictionaryRef mDefaultPresetData = nullptr;     // owned copy, or null
  std::vector<EEPreset*> mPresets;                  // owned
  EEPreset* mCustomPreset = nullptr;                // owned; the entry behind mPresets
  EEPreset* mCurrentPreset = nullptr;               // lent: one of the entries
  int32_t mCurrentIndex = -1;
};
