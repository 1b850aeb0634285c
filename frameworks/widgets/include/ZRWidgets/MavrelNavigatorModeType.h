// MavrelNavigatorModeType: the tabs of the navigator pane: the navigator (the whole photo
// with the part in view), the loupe, the histogram and the photo's information.
#pragma once

#include <stdint.h>

typedef int32_t MavrelNavigatorModeType;
enum : MavrelNavigatorModeType {
  kMavrelNavigatorModeNavigator = 1,
  kMavrelNavigatorModeLoupe = 2,
  kMavrelNavigatorModeHistogram = 3,
  kMavrelNavigatorModeInfo = 4,
};
