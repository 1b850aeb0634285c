// Conversions at the engine's function interfaces (scaler and codec): public pixel-format
// codes into engine colour formats and buffer layouts, and public colour tables into the
// engine's colour table and back.
#pragma once

#include <ResizeEngine/ColorFormats.h>
#include <ResizeEngine/ImageColorTable.h>

#include <stdint.h>

// The public colour table (32 bytes). Kinds: 0 a logical palette (16-bit version, 16-bit
// entry count, then 4-byte entries red, green, blue, flags); 1 a colour-table handle
// (pColorTable points to a pointer to: 32-bit seed, 16-bit flags, 16-bit size = entries - 1,
// then 8-byte entries of 16-bit value, red, green, blue); 2 three planes (pColorTable
// points to three pointers to byte arrays of red, green and blue).
struct STColorTable {
  uint32_t NumColors;       // the low 16 bits are the table size
  uint32_t Kind;
  void* pColorTable;
  uint16_t IndexValue;      // carried with the table; 0xFFFF = none
  uint16_t Padding[3];
  const uint8_t* pFlags;    // one flag byte per entry, or null: 0 unused, 2 dynamic, else fixed
};
static_assert(sizeof(STColorTable) == 32);

// What a public pixel-format code stands for.
struct STConvertedFormat {
  EImageColorFormat mFormat = ColorNone_8;
  uint16_t mColorPlanes = 1;
  uint16_t mColorComponents = 3;
  uint16_t mSamplesPerPixel = 3;
  uint16_t mComponentOrder[24] = {};
  int16_t mColorSampleSize = 8;
  int16_t mGenericSampleSize = 8;
  uint8_t mColorPlanar = 0;
  uint8_t mGenericPlanar = 0;
  uint8_t mAlphaInColor = 0;
  uint8_t mRowInversion = 0;
};

// Bits 0-7 the public format (0 to 22), bits 8-11 the row order (0x100 top row first,
// 0x200 bottom row first), bits 12-15 the buffer layout (0, 0x1000 every component in its
// own plane, 0x2000 all interleaved). 0 or kSTColorFormat.
RESIZEENGINE_EXPORT int32_t ConvertColorFormat(uint32_t code, STConvertedFormat& converted);

// Fills the engine table from the public one: size, index value and entries. 0;
// kSTNullArgument without table memory; kSTColorTable for an unknown kind or more colours
// than the public table holds; an allocation failure mapped by CoreToAPIError. A refused
// table leaves the engine table as it was.
RESIZEENGINE_EXPORT int32_t ConvertToColorTable(const STColorTable& source, ImageColorTable* table);

// Writes the engine table's colours into public memory of a kind (as pColorTable of that
// kind); flags and counts of the public table are not changed. 0; kSTNullArgument without
// memory; kSTColorTable for an unknown kind, an engine table without colours, or more
// colours than the public table holds.
RESIZEENGINE_EXPORT int32_t ConvertFromColorTable(ImageColorTable& table, void* memory, unsigned int kind);
