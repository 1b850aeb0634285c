// EEUndoCommand: one parameter edit of an effects record or preset, as the records' undo
// and redo see it: the parameter key, the value after the edit and the value before it.
// A plain value (the variants are copied in); used by one thread at a time.
#pragma once

#include <HBX/HBXExport.h>

#include <ZRCore/ZRString.h>
#include <ZRCore/ZRVariant.h>

class HBX_EXPORT EEUndoCommand {
 public:
  EEUndoCommand(const ZRString& key, const ZRVariant& newValue, const ZRVariant& oldValue);
  virtual ~EEUndoCommand();

  const ZRString& key() const { return mKey; }
  // What redo applies, and what undo applies. The variants' getters hand out references,
  // so these are not const.
  ZRVariant& newValue() { return mNewValue; }
  ZRVariant& oldValue() { return mOldValue; }

 private:
  ZRString mKey;
  ZRVariant mNewValue;
  ZRVariant mOldValue;
};
