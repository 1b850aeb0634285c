// EEPreset: the base of the style presets that an effects record chooses from (curves,
// toners, positions): a preset (ZRPreset, its common data holding the name) that also takes
// part in the record's undo, answers for the controls it owns and can take over the
// parameters of another preset of its kind.
//
// Not reference counted: a preset belongs to one owner (an effects record's preset list,
// or a caller holding a temporary), which disposes of it with deletePreset(). Used by one
// thread at a time.
#pragma once

#include <HBX/HBXExport.h>

#include <ZRCore/ZRPreset.h>
#include <ZRCore/ZRString.h>

class EEUndoCommand;

class HBX_EXPORT EEPreset : public ZRPreset {
 public:
  EEPreset();
  ~EEPreset() override;
  EEPreset(const EEPreset&) = delete;

  // Applies the command's value before (undo) or after (redo) the edit when the key is one
  // of the preset's own; the base owns no key and answers false.
  virtual bool undo(EEUndoCommand* command);
  virtual bool redo(EEUndoCommand* command);
  virtual bool supportsControl(const ZRString& key);
  // The preset's data dictionary itself (lent).
  virtual ZRPresetData* data();
  // Takes over the parameters of `other` (a preset of the same kind) and keeps its own
  // name and common fields. The base has no parameters.
  virtual void copyParameterData(const EEPreset& other);
  // Takes over the common fields (name included) and the parameters of `other`.
  virtual EEPreset& operator=(const EEPreset& other);
  // Deletes the object (it must have been made with new).
  void deletePreset() override;

 protected:
  // The common fields of `other` into this preset's data.
  void copyCommonData(const EEPreset& other);
};
