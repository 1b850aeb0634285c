// The 28 colour formats of the engine and the facts the rest of the engine asks of them.
#pragma once

#include <ResizeEngine/ImageView.h>

enum EImageColorFormat : int32_t {
  ColorNone_8 = 0,
  ColorNone_8bias128 = 1,
  ColorNone_9 = 2,
  ColorNone_9double = 3,
  ColorNone_12 = 4,
  ColorNone_16 = 5,
  ColorNone_17 = 6,
  ColorGray_8 = 7,
  ColorGray_12 = 8,
  ColorGray_16 = 9,
  ColorYUVequal_8 = 10,
  ColorYUVequal_9 = 11,
  ColorYUVKequal_9 = 12,
  ColorRGB_Index = 13,
  ColorRGB_Index_Dither = 14,
  ColorRGB_5 = 15,
  ColorRGB_5_Dither = 16,
  ColorRGB_8 = 17,
  ColorCMYK_8 = 18,
  ColorCMYK_9double = 19,
  ColorLab_8 = 20,
  ColorRGB_16 = 21,
  ColorYUVequal_16 = 22,
  ColorYUVequal_17 = 23,
  ColorNone_16bias32768 = 24,
  ColorCMYK_16 = 25,
  ColorYUVKequal_17 = 26,
  ColorLab_16 = 27,
};

constexpr int32_t kNumColorFormats = 28;

// Writes the format's name (or "UNKNOWN COLOR FORMAT!!!") and a terminating zero; the
// buffer must hold 24 bytes.
RESIZEENGINE_EXPORT void EImageColorFormatToString(EImageColorFormat format, char* buffer);
// Component size in bits (negative for signed components), its storage width in bytes, and
// the number of components (0 for the ColorNone formats: the view's count). Defined for
// formats 0 to 27 (a contract violation otherwise).
RESIZEENGINE_EXPORT short ComponentSize(EImageColorFormat format);
RESIZEENGINE_EXPORT unsigned short ComponentSizeInBytes(EImageColorFormat format);
RESIZEENGINE_EXPORT unsigned short NumComponents(EImageColorFormat format);
// Whether the view's store can hold the format; the view needs a store. False above 27.
RESIZEENGINE_EXPORT bool ValidateFormat(EImageColorFormat format, const ImageView& view);
