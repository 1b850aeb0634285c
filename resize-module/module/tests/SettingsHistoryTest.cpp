// The one-step undo and redo over settings snapshots: which snapshot each step loads back,
// that a snapshot that cannot be taken is no step, and that every snapshot taken is released.
#include "KRSettingsHistory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Settings that are one number; a snapshot holds it under "value".
struct FakeSettings {
  int value = 0;
  bool failTake = false;
  std::vector<int> loaded;
  std::vector<CFMutableDictionaryRef> taken;

  CFMutableDictionaryRef take() {
    if (failTake) return nullptr;
    CFMutableDictionaryRef state =
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    CFNumberRef number = CFNumberCreate(nullptr, kCFNumberIntType, &value);
    CFDictionarySetValue(state, CFSTR("value"), number);
    CFRelease(number);
    CFRetain(state);  // kept here to look at its count once the history is gone
    taken.push_back(state);
    return state;
  }
  void load(CFDictionaryRef state) {
    int read = -1;
    CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(state, CFSTR("value"))), kCFNumberIntType, &read);
    value = read;
    loaded.push_back(read);
  }
  ~FakeSettings() {
    for (CFMutableDictionaryRef state : taken) CFRelease(state);
  }
};

KRSettingsHistory makeHistory(FakeSettings& settings) {
  return KRSettingsHistory([&settings] { return settings.take(); },
                           [&settings](CFDictionaryRef state) { settings.load(state); });
}

TEST(SettingsHistoryTest, UndoAndRedoLoadTheSettingsEachStepLeft) {
  FakeSettings settings;
  KRSettingsHistory history = makeHistory(settings);
  EXPECT_FALSE(history.canUndo());
  history.OnUndo();
  history.OnRedo();
  EXPECT_TRUE(settings.loaded.empty()) << "no step, nothing loaded";

  settings.value = 1;
  history.SaveForUndo(QString());
  settings.value = 2;
  ASSERT_TRUE(history.canUndo());
  EXPECT_FALSE(history.canRedo());
  history.OnUndo();
  EXPECT_EQ(1, settings.value);
  EXPECT_FALSE(history.canUndo());
  ASSERT_TRUE(history.canRedo()) << "the settings the undo left";
  history.OnRedo();
  EXPECT_EQ(2, settings.value);
  EXPECT_TRUE(history.canUndo()) << "the redo leaves a step back";
  EXPECT_FALSE(history.canRedo());
  history.OnUndo();
  EXPECT_EQ(1, settings.value);
  EXPECT_EQ((std::vector<int>{1, 2, 1}), settings.loaded);

  history.ResetUndoRedo();
  EXPECT_FALSE(history.canUndo());
  EXPECT_FALSE(history.canRedo());
}

TEST(SettingsHistoryTest, ASnapshotThatCannotBeTakenIsNoStep) {
  FakeSettings settings;
  KRSettingsHistory history = makeHistory(settings);
  history.SaveForUndo(QString());
  ASSERT_TRUE(history.canUndo());
  settings.failTake = true;
  history.SaveForUndo(QString());
  EXPECT_FALSE(history.canUndo()) << "the earlier step is replaced, not kept";
  // The undo itself needs the settings it leaves: without them there is no redo.
  settings.failTake = false;
  history.SaveForUndo(QString());
  settings.failTake = true;
  history.OnUndo();
  EXPECT_FALSE(history.canRedo());
  EXPECT_EQ(1u, settings.loaded.size());
}

TEST(SettingsHistoryTest, EverySnapshotIsReleased) {
  FakeSettings settings;
  {
    KRSettingsHistory history = makeHistory(settings);
    history.SaveForUndo(QString());
    history.SaveForUndo(QString());  // replaces the first
    history.SaveForRedo(QString());
    history.OnUndo();                 // the redo step replaced by the settings the undo left
    history.SaveForUndo(QString());
  }
  ASSERT_EQ(5u, settings.taken.size());
  for (CFMutableDictionaryRef state : settings.taken) EXPECT_EQ(1, CFGetRetainCount(state)) << "only the test's own";
}

}  // namespace
