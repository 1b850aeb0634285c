// The kinds of window the progress manager shows.
#pragma once

#include <cstdint>

typedef int32_t MavrelProgressType;

enum : MavrelProgressType {
  kMavrelProgressTypeStages = 0,  // title, the stage's name and a bar
  kMavrelProgressTypeBar = 1,     // title and a bar
  kMavrelProgressTypeBusy = 2,    // title and a bar that only shows work going on
};
