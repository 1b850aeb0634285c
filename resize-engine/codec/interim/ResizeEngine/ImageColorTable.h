// Interim stand-in for the engine colour table (the members the codec uses); removed when
// the engine base lands on main.
#pragma once
#include <ResizeEngine/ResizeEngineExport.h>
#include <new>
#include <stdint.h>

struct ImageColorEntry {
  uint8_t mRed = 0;
  uint8_t mGreen = 0;
  uint8_t mBlue = 0;
  uint8_t mFlags = 0;
};

class ImageColorTable {
 public:
  static constexpr uint16_t kNoIndexValue = 0xFFFF;
  ImageColorTable() = default;
  ~ImageColorTable() { Deallocate(); }
  ImageColorTable(const ImageColorTable&) = delete;
  ImageColorTable& operator=(const ImageColorTable&) = delete;
  uint32_t Allocate() {
    Deallocate();
    mTable = new (std::nothrow) ImageColorEntry[mNumColors ? mNumColors : 1]();
    return mTable ? 0 : 1;
  }
  void Deallocate() {
    delete[] mTable;
    mTable = nullptr;
  }
  uint16_t mNumColors = 0;
  uint16_t mIndexValue = kNoIndexValue;
  ImageColorEntry* mTable = nullptr;
};
