/*
 * Works on edits already made to a bundle: one function rewrites the after-state of the newest
 * applied undo command, the other tells whether an item has moved away from recorded values.
 */
#include "ZRCoreStackPaneEdits.h"

#include <cmath>
#include <vector>

namespace paneedits {

bool RefreshLastAfterState(ZRCoreStackPane* pane) {
  HBXUndoStack* undo = pane->undoStack();
  ZRCoreStackBundle* bundle = pane->bundle();
  if (!undo || !bundle || undo->index() <= 0) return false;
  // index() - 1 is the command that undo would revert next: with 3 applied, command 2 is
  // refreshed.
  auto* command = dynamic_cast<ZRCoreStackCmdBundleChange*>(const_cast<QUndoCommand*>(undo->command(undo->index() - 1)));
  if (!command || command->bundle() != bundle) return false;
  command->loadInfoFromBundle(bundle);
  return true;
}

bool ItemDiffersFrom(const ZRCoreStackItem* item, CFDictionaryRef state) {
  if (!item || !state) return false;
  const CFIndex count = CFDictionaryGetCount(state);
  std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
  CFDictionaryGetKeysAndValues(state, keys.data(), values.data());
  for (CFIndex i = 0; i < count; ++i) {
    auto key = static_cast<CFStringRef>(keys[static_cast<size_t>(i)]);
    auto value = static_cast<CFTypeRef>(values[static_cast<size_t>(i)]);
    if (!key || CFGetTypeID(key) != CFStringGetTypeID() || !item->paramInfoWithKey(key) || !value) continue;
    // Only booleans and numbers are compared; a recorded value of another type, such as a string,
    // never counts as a difference.
    if (CFGetTypeID(value) == CFBooleanGetTypeID()) {
      if (item->paramBool(key) != CFBooleanGetValue(static_cast<CFBooleanRef>(value))) return true;
    } else if (CFGetTypeID(value) == CFNumberGetTypeID()) {
      float recorded = 0.0f;
      CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberFloatType, &recorded);
      // A recorded 0.5 equals 0.5000005 but differs from 0.50001.
      if (std::fabs(item->paramFloat(key) - recorded) > 1e-6f) return true;
    }
  }
  return false;
}

}  // namespace paneedits
