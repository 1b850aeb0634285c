// Interim stand-in for the engine colour table and formats; removed when the engine base
// lands on main.
#pragma once
#include <cstdint>
#include <new>

enum EImageColorFormat {
  ColorNone_8, ColorNone_8bias128, ColorNone_9, ColorNone_9double, ColorNone_12, ColorNone_16,
  ColorNone_17, ColorGray_8, ColorGray_12, ColorGray_16, ColorYUVequal_8, ColorYUVequal_9,
  ColorYUVKequal_9, ColorRGB_Index, ColorRGB_Index_Dither, ColorRGB_5, ColorRGB_5_Dither,
  ColorRGB_8, ColorCMYK_8, ColorCMYK_9double, ColorLab_8, ColorRGB_16, ColorYUVequal_16,
  ColorYUVequal_17, ColorNone_16bias32768, ColorCMYK_16, ColorYUVKequal_17, ColorLab_16
};

class ImageColorTable {
 public:
  ImageColorTable() = default;
  ImageColorTable(const ImageColorTable&) = delete;
  ImageColorTable& operator=(const ImageColorTable&) = delete;
  ~ImageColorTable() { Deallocate(); }
  unsigned int Allocate() {
    Deallocate();
    mEntries = new (std::nothrow) uint32_t[mNumColors ? mNumColors : 1]();
    return mEntries ? 0 : 1;
  }
  void Deallocate() { delete[] mEntries; mEntries = nullptr; }
  uint16_t mNumColors = 0;
  uint16_t mSpecialIndex = 0xFFFF;
  uint32_t* mEntries = nullptr;
};
