/*
 * Keeps one snapshot to go back to and one to go forward to. Each step first saves the settings it
 * is about to leave as the opposite step, then loads its own snapshot and releases it.
 */
#include "KRSettingsHistory.h"

#include <utility>

KRSettingsHistory::KRSettingsHistory(std::function<CFMutableDictionaryRef()> take,
                                     std::function<void(CFDictionaryRef)> load)
    : mTake(std::move(take)), mLoad(std::move(load)) {}

KRSettingsHistory::~KRSettingsHistory() { ResetUndoRedo(); }

void KRSettingsHistory::SaveForUndo(const QString&) {
  if (mUndoState) CFRelease(mUndoState);
  // Takes over the reference mTake answers. A null answer leaves no step, since the old one is
  // already released.
  mUndoState = mTake();
}

void KRSettingsHistory::SaveForRedo(const QString&) {
  if (mRedoState) CFRelease(mRedoState);
  mRedoState = mTake();
}

void KRSettingsHistory::ResetUndoRedo() {
  if (mUndoState) CFRelease(mUndoState);
  if (mRedoState) CFRelease(mRedoState);
  mUndoState = mRedoState = nullptr;
}

void KRSettingsHistory::OnUndo() {
  if (mUndoState == nullptr) return;
  SaveForRedo(QString());
  // Taken out of the member before loading, so a save or reset made during mLoad cannot free the
  // dictionary being read.
  CFMutableDictionaryRef state = mUndoState;
  mUndoState = nullptr;
  mLoad(state);
  CFRelease(state);
}

void KRSettingsHistory::OnRedo() {
  if (mRedoState == nullptr) return;
  SaveForUndo(QString());
  CFMutableDictionaryRef state = mRedoState;
  mRedoState = nullptr;
  mLoad(state);
  CFRelease(state);
}
