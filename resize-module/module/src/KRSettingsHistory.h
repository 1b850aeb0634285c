// KRSettingsHistory: one step of undo and one of redo over whole settings snapshots
// (preset dictionaries). A step back keeps the settings it leaves as the step forward and
// the other way round; saving one step leaves the other as it is, until both are reset.
// Main thread.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <QString>

#include <functional>

class KRSettingsHistory {
 public:
  // `take` answers a snapshot of the settings now (+1), or null when none can be written
  // whole; `load` puts a snapshot's settings in force.
  KRSettingsHistory(std::function<CFMutableDictionaryRef()> take, std::function<void(CFDictionaryRef)> load);
  ~KRSettingsHistory();
  KRSettingsHistory(const KRSettingsHistory&) = delete;
  KRSettingsHistory& operator=(const KRSettingsHistory&) = delete;

  // The settings now become the step back (forward); the argument is not read.
  void SaveForUndo(const QString& unused);
  void SaveForRedo(const QString& unused);
  // Goes one step back (forward); nothing without a step.
  void OnUndo();
  void OnRedo();
  // Both steps go.
  void ResetUndoRedo();
  bool canUndo() const { return mUndoState != nullptr; }
  bool canRedo() const { return mRedoState != nullptr; }

 private:
  std::function<CFMutableDictionaryRef()> mTake;
  std::function<void(CFDictionaryRef)> mLoad;
  CFMutableDictionaryRef mUndoState = nullptr;  // owned
  CFMutableDictionaryRef mRedoState = nullptr;  // owned
};
