// The engine's palette: up to 65535 entries of red, green, blue and a flag, an index value
// that travels with the table, and three inverse tables (RGB, YUV and gray) that map a
// colour back to its nearest entry. The inverse tables are caches built on demand: any
// change of the entries must be followed by ChangedColorTable. They hold the palette
// index in one byte and so serve the first 256 entries.
//
// mTable is either null or holds mNumColors entries. Entry() checks indices against the
// count, so an index from a caller's buffer or a file never reads outside the table.
#pragma once

#include <ResizeEngine/ResizeEngineExport.h>

#include <stdint.h>

struct RESIZEENGINE_EXPORT ImageColorEntry {
  uint8_t mRed = 0;
  uint8_t mGreen = 0;
  uint8_t mBlue = 0;
  uint8_t mFlags = 0;  // kFixedColor, kDynamicColor or kUnusedColor
};

typedef uint8_t ImageGrayEntry;

class RESIZEENGINE_EXPORT ImageColorTable {
 public:
  enum : uint8_t { kFixedColor = 0, kDynamicColor = 1, kUnusedColor = 0x80 };
  static constexpr uint16_t kNoIndexValue = 0xFFFF;
  static constexpr uint32_t kInverseTableSize = 65536;
  static constexpr uint32_t kGrayInverseTableSize = 256;

  ImageColorTable() = default;
  ~ImageColorTable();
  ImageColorTable(const ImageColorTable&) = delete;
  // A full copy: count, index value and entries (none when the other has none); the
  // inverse tables are dropped. On an allocation failure the target keeps the count and
  // holds no entries.
  ImageColorTable& operator=(const ImageColorTable& other);
  // As operator=, reporting 0 or ErrorAllocation.
  uint32_t Assign(const ImageColorTable& other);

  // mNumColors zeroed entries (black fixed colours), releasing earlier entries and inverse
  // tables; 0 or ErrorAllocation (no entries then).
  uint32_t Allocate();
  // Releases the entries and the inverse tables; the count stays.
  void Deallocate();
  // Drops the inverse tables; the entries stay.
  void ChangedColorTable();
  // Entries flagged kDynamicColor.
  unsigned int NumDynamicColors() const;

  // Build the inverse table when it does not exist yet: 0, ErrorNoColors (50) when no entry
  // qualifies (no table is left behind), or ErrorAllocation.
  uint32_t BuildInverseTable();
  uint32_t BuildYUVInverseTable();
  uint32_t BuildGrayInverseTable();
  bool HasInverseTable() const { return mInverseTable != nullptr; }
  bool HasYUVInverseTable() const { return mInverseYUVTable != nullptr; }
  bool HasGrayInverseTable() const { return mInverseGrayTable != nullptr; }

  // Entry index, or a black fixed colour when index is at or beyond the count or the table
  // holds no entries.
  const ImageColorEntry& Entry(uint32_t index) const;

  // Inverse-table keys of a colour.
  static uint16_t RGBKey(int32_t red, int32_t green, int32_t blue) {
    return static_cast<uint16_t>(((green >> 2) << 10) | ((red >> 3) << 5) | (blue >> 3));
  }
  // y in 0..255, u and v signed (-255..255).
  static uint16_t YUVKey(int32_t y, int32_t u, int32_t v) {
    return static_cast<uint16_t>((((y >> 2) & 63) << 10) | (((u >> 4) & 31) << 5) | ((v >> 4) & 31));
  }

  uint16_t mNumColors = 0;
  uint16_t mIndexValue = kNoIndexValue;  // carried through, not interpreted here
  ImageColorEntry* mTable = nullptr;
  uint8_t* mInverseTable = nullptr;      // palette index by RGB key
  uint8_t* mInverseYUVTable = nullptr;   // palette index by YUV key
  uint8_t* mInverseGrayTable = nullptr;  // palette index by gray level
};
