// EZRSelectionState: the state of one key in a browser's selection. A key that is not
// selected is 0; a selected key is 1; the one selected key the browser treats as current
// (the most selected: the photo the detail view shows, the item the arrow keys move from)
// is 2. Lists of key-state pairs use 2 to say which key is current, so a selection saved
// as pairs comes back with the same current key.
#pragma once

#include <stdint.h>

typedef int32_t EZRSelectionState;
enum : EZRSelectionState {
  kZRSelectionStateNotSelected = 0,
  kZRSelectionStateSelected = 1,
  kZRSelectionStateMostSelected = 2,
};
