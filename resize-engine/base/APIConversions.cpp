#include <ResizeEngine/APIConversions.h>

#include <ResizeEngine/APIErrors.h>
#include <ResizeEngine/MavrelErrors.h>

#include <cstring>

namespace {

struct PublicFormat {
  EImageColorFormat format;
  uint16_t colorComponents;
  uint16_t samplesPerPixel;
  uint16_t order[3 + 1];   // colour positions (up to 4)
  int16_t alphaPosition;   // -1 when the pixel holds no alpha
  uint16_t genericStart;   // the first sample position of the generic components
  int16_t colorBits;
  int16_t genericBits;
};

constexpr PublicFormat kPublicFormats[23] = {
    {ColorRGB_8, 3, 3, {0, 1, 2}, -1, 3, 8, 8},
    {ColorRGB_8, 3, 3, {2, 1, 0}, -1, 3, 8, 8},
    {ColorRGB_8, 3, 4, {0, 1, 2}, -1, 4, 8, 8},
    {ColorRGB_8, 3, 4, {2, 1, 0}, -1, 4, 8, 8},
    {ColorRGB_8, 3, 4, {0, 1, 2}, 3, 4, 8, 8},
    {ColorRGB_8, 3, 4, {2, 1, 0}, 3, 4, 8, 8},
    {ColorRGB_8, 3, 4, {1, 2, 3}, -1, 4, 8, 8},
    {ColorRGB_8, 3, 4, {3, 2, 1}, -1, 4, 8, 8},
    {ColorRGB_8, 3, 4, {1, 2, 3}, 0, 4, 8, 8},
    {ColorRGB_8, 3, 4, {3, 2, 1}, 0, 4, 8, 8},
    {ColorRGB_5, 1, 1, {0}, -1, 1, 16, 8},
    {ColorRGB_5_Dither, 1, 1, {0}, -1, 1, 16, 8},
    {ColorRGB_Index, 1, 1, {0}, -1, 1, 8, 8},
    {ColorRGB_Index_Dither, 1, 1, {0}, -1, 1, 8, 8},
    {ColorGray_8, 1, 1, {0}, -1, 1, 8, 8},
    {ColorGray_12, 1, 1, {0}, -1, 1, 12, 12},
    {ColorCMYK_8, 4, 4, {0, 1, 2, 3}, -1, 4, 8, 8},
    {ColorNone_8, 0, 0, {}, -1, 0, 8, 8},
    {ColorLab_8, 3, 3, {0, 1, 2}, -1, 3, 8, 8},
    {ColorRGB_16, 3, 3, {0, 1, 2}, -1, 3, 16, 8},
    {ColorCMYK_16, 4, 4, {0, 1, 2, 3}, -1, 4, 16, 8},
    {ColorGray_16, 1, 1, {0}, -1, 1, 16, 16},
    {ColorLab_16, 3, 3, {0, 1, 2}, -1, 3, 16, 8},
};

uint8_t EntryKind(const uint8_t* flags, uint32_t i) {
  if (flags == nullptr) return ImageColorTable::kFixedColor;
  switch (flags[i]) {
    case 0: return ImageColorTable::kUnusedColor;
    case 2: return ImageColorTable::kDynamicColor;
    default: return ImageColorTable::kFixedColor;
  }
}

uint16_t ReadU16(const uint8_t* at) {
  uint16_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Colours the public table of a kind can hold; false when its memory is missing.
bool Capacity(void* memory, unsigned int kind, uint32_t& capacity) {
  if (memory == nullptr) return false;
  switch (kind) {
    case 0:
      capacity = ReadU16(static_cast<const uint8_t*>(memory) + 2);
      return true;
    case 1: {
      const uint8_t* table = *static_cast<uint8_t* const*>(memory);
      if (table == nullptr) return false;
      capacity = static_cast<uint32_t>(ReadU16(table + 6)) + 1;
      return true;
    }
    default: {
      uint8_t* const* planes = static_cast<uint8_t* const*>(memory);
      if (planes[0] == nullptr || planes[1] == nullptr || planes[2] == nullptr) return false;
      capacity = 0x10000;  // a plane holds as many colours as the table names
      return true;
    }
  }
}

}  // namespace

int32_t ConvertColorFormat(uint32_t code, STConvertedFormat& converted) {
  converted = STConvertedFormat();
  for (uint16_t i = 0; i < 24; ++i) converted.mComponentOrder[i] = i;
  const uint32_t formatCode = code & 0xFF;
  if (formatCode > 22) {
    return kSTColorFormat;
  }
  const PublicFormat& f = kPublicFormats[formatCode];
  converted.mFormat = f.format;
  converted.mColorPlanes = formatCode == 17 ? 0 : 1;
  converted.mColorComponents = f.colorComponents;
  converted.mSamplesPerPixel = f.samplesPerPixel;
  converted.mColorSampleSize = f.colorBits;
  converted.mGenericSampleSize = f.genericBits;
  converted.mAlphaInColor = f.alphaPosition >= 0 ? 1 : 0;
  uint16_t next = 0;
  for (uint16_t i = 0; i < f.colorComponents; ++i) converted.mComponentOrder[next++] = f.order[i];
  if (f.alphaPosition >= 0) converted.mComponentOrder[next++] = static_cast<uint16_t>(f.alphaPosition);
  for (uint16_t position = f.genericStart; next < 24; ++next, ++position) converted.mComponentOrder[next] = position;

  switch (code & 0xF00) {
    case 0x100: converted.mRowInversion = 0; break;
    case 0x200: converted.mRowInversion = 1; break;
    default: return kSTColorFormat;
  }
  switch (code & 0xF000) {
    case 0x2000:
      converted.mColorPlanes = converted.mColorComponents;
      converted.mColorPlanar = converted.mGenericPlanar = converted.mAlphaInColor = 0;
      break;
    case 0x1000:
      converted.mColorPlanes = converted.mColorComponents;
      converted.mColorPlanar = converted.mGenericPlanar = 1;
      converted.mAlphaInColor = 0;
      break;
    case 0:
      converted.mColorPlanar = 0;
      converted.mGenericPlanar = 1;
      break;
    default:
      return kSTColorFormat;
  }
  return 0;
}

int32_t ConvertToColorTable(const STColorTable& source, ImageColorTable* table) {
  if (table == nullptr || source.pColorTable == nullptr) {
    ENGINE_LOG_ERROR(kSTNullArgument);
    return kSTNullArgument;
  }
  if (source.Kind > 2) {
    ENGINE_LOG_ERROR(kSTColorTable);
    return kSTColorTable;
  }
  const uint32_t count = source.NumColors & 0xFFFF;
  uint32_t capacity = 0;
  if (!Capacity(source.pColorTable, source.Kind, capacity)) {
    ENGINE_LOG_ERROR(kSTNullArgument);
    return kSTNullArgument;
  }
  if (count > capacity) {
    ENGINE_LOG_ERROR(kSTColorTable);
    return kSTColorTable;
  }
  if (table->mNumColors != count) {
    table->Deallocate();
    table->mNumColors = static_cast<uint16_t>(count);
  }
  table->mIndexValue = source.IndexValue;
  const uint32_t allocation = table->Allocate();
  if (allocation != 0) {
    return CoreToAPIError(static_cast<int>(allocation));
  }
  for (uint32_t i = 0; i < count; ++i) {
    ImageColorEntry& entry = table->mTable[i];
    switch (source.Kind) {
      case 0: {
        const uint8_t* e = static_cast<const uint8_t*>(source.pColorTable) + 4 + 4 * i;
        entry.mRed = e[0];
        entry.mGreen = e[1];
        entry.mBlue = e[2];
        break;
      }
      case 1: {
        const uint8_t* e = *static_cast<uint8_t* const*>(source.pColorTable) + 8 + 8 * i;
        entry.mRed = e[3];
        entry.mGreen = e[5];
        entry.mBlue = e[7];
        break;
      }
      default: {
        uint8_t* const* planes = static_cast<uint8_t* const*>(source.pColorTable);
        entry.mRed = planes[0][i];
        entry.mGreen = planes[1][i];
        entry.mBlue = planes[2][i];
      }
    }
    entry.mFlags = EntryKind(source.pFlags, i);
  }
  return 0;
}

int32_t ConvertFromColorTable(ImageColorTable& table, void* memory, unsigned int kind) {
  if (kind > 2) {
    ENGINE_LOG_ERROR(kSTColorTable);
    return kSTColorTable;
  }
  uint32_t capacity = 0;
  if (!Capacity(memory, kind, capacity)) {
    ENGINE_LOG_ERROR(kSTNullArgument);
    return kSTNullArgument;
  }
  if (table.mTable == nullptr || table.mNumColors > capacity) {
    ENGINE_LOG_ERROR(kSTColorTable);
    return kSTColorTable;
  }
  for (uint32_t i = 0; i < table.mNumColors; ++i) {
    const ImageColorEntry& entry = table.mTable[i];
    switch (kind) {
      case 0: {
        uint8_t* e = static_cast<uint8_t*>(memory) + 4 + 4 * i;
        e[0] = entry.mRed;
        e[1] = entry.mGreen;
        e[2] = entry.mBlue;
        break;
      }
      case 1: {
        uint8_t* e = *static_cast<uint8_t**>(memory) + 8 + 8 * i;
        const uint16_t rgb[3] = {static_cast<uint16_t>(entry.mRed * 257), static_cast<uint16_t>(entry.mGreen * 257),
                                 static_cast<uint16_t>(entry.mBlue * 257)};
        std::memcpy(e + 2, rgb, sizeof rgb);
        break;
      }
      default: {
        uint8_t** planes = static_cast<uint8_t**>(memory);
        planes[0][i] = entry.mRed;
        planes[1][i] = entry.mGreen;
        planes[2][i] = entry.mBlue;
      }
    }
  }
  return 0;
}
