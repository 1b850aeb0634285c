// Interim stand-in for the engine colour formats; removed when the engine base lands on main.
#pragma once
#include <stdint.h>

enum EImageColorFormat : int32_t {
  ColorNone_8, ColorNone_8bias128, ColorNone_9, ColorNone_9double, ColorNone_12, ColorNone_16,
  ColorNone_17, ColorGray_8, ColorGray_12, ColorGray_16, ColorYUVequal_8, ColorYUVequal_9,
  ColorYUVKequal_9, ColorRGB_Index, ColorRGB_Index_Dither, ColorRGB_5, ColorRGB_5_Dither,
  ColorRGB_8, ColorCMYK_8, ColorCMYK_9double, ColorLab_8, ColorRGB_16, ColorYUVequal_16,
  ColorYUVequal_17, ColorNone_16bias32768, ColorCMYK_16, ColorYUVKequal_17, ColorLab_16
};
