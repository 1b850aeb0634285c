/*
 * Describes a color space by its code and a set of generic labels, and converts between codes and
 * image formats. The label texts lie end to end in one DataBuffer, with labelLengths telling where
 * each ends. ownsLabels tells whether this object deletes that buffer: SetGenericLabels makes an
 * owned copy, while assignment only borrows. CloneGenericLabels turns a borrowed buffer into an
 * owned one.
 */
#include "KWAVColorSpace.h"

#include "KWAVResults.h"

#include <ResizeEngine/StaticDataBuffer.h>

#include <new>

// Indexed by color space code: code 5, the CMYK group, gives 4, and code 3, the indexed RGB
// formats, gives 1.
const uint8_t gScreenCounts[kNumColorSpaceCodes] = {0, 1, 1, 1, 3, 4, 3, 3, 4, 1, 3};

KWAVColorSpace::KWAVColorSpace(uint8_t code, uint8_t count) : colorSpaceCode(code), labelCount(count) {}

KWAVColorSpace::KWAVColorSpace(EImageColorFormat format, uint8_t count)
    : colorSpaceCode(ColorFormatToSpace(format)), labelCount(count) {}

KWAVColorSpace::~KWAVColorSpace() { ReleaseLabels(); }

// A borrowed buffer is merely forgotten. Clearing both members makes a repeated call harmless.
void KWAVColorSpace::ReleaseLabels() {
  if (ownsLabels) delete labels;
  labels = nullptr;
  ownsLabels = false;
}

KWAVColorSpace& KWAVColorSpace::operator=(const KWAVColorSpace& other) {
  if (this == &other) return *this;
  colorSpaceCode = other.colorSpaceCode;
  labelCount = other.labelCount;
  for (unsigned i = 0; i < kMaxImageComponents; ++i) labelLengths[i] = other.labelLengths[i];
  ReleaseLabels();
  // The copy borrows the buffer, ReleaseLabels having cleared ownsLabels. The buffer must outlive
  // this object's use of it unless CloneGenericLabels is called.
  labels = other.labels;
  return *this;
}

// Label lengths are compared but not the label bytes, so spaces with different texts of equal
// lengths count as equal.
bool KWAVColorSpace::operator!=(const KWAVColorSpace& other) const {
  if (colorSpaceCode != other.colorSpaceCode || labelCount != other.labelCount) return true;
  for (unsigned i = 0; i < labelCount && i < kMaxImageComponents; ++i)
    if (labelLengths[i] != other.labelLengths[i]) return true;
  return false;
}

uint8_t KWAVColorSpace::ColorFormatToSpace(EImageColorFormat format) {
  switch (format) {
    case ColorGray_8: return 1;
    case ColorGray_12: return 2;
    case ColorRGB_Index: case ColorRGB_Index_Dither: return 3;
    case ColorYUVequal_8: case ColorYUVequal_9: case ColorRGB_5: case ColorRGB_5_Dither:
    case ColorRGB_8: return 4;
    case ColorYUVKequal_9: case ColorCMYK_8: case ColorCMYK_9double: return 5;
    case ColorLab_8: return 6;
    case ColorRGB_16: case ColorYUVequal_16: case ColorYUVequal_17: return 7;
    case ColorCMYK_16: case ColorYUVKequal_17: return 8;
    case ColorGray_16: return 9;
    case ColorLab_16: return 10;
    default: return 0;  // the ColorNone formats
  }
}

// Not a full inverse of ColorFormatToSpace, which maps several formats to one code: ColorRGB_5
// becomes 4, and 4 comes back as ColorRGB_8.
EImageColorFormat KWAVColorSpace::ColorSpaceToFormat(uint8_t code) {
  static const EImageColorFormat kFormats[kNumColorSpaceCodes] = {
      ColorNone_8, ColorGray_8, ColorGray_12, ColorRGB_Index, ColorRGB_8, ColorCMYK_8,
      ColorLab_8, ColorRGB_16, ColorCMYK_16, ColorGray_16, ColorLab_16};
  return code < kNumColorSpaceCodes ? kFormats[code] : ColorNone_8;
}

void KWAVColorSpace::GetGenericLabelLengths(uint32_t* lengths) const {
  for (unsigned i = 0; i < labelCount && i < kMaxImageComponents; ++i) lengths[i] = labelLengths[i];
}

uint64_t KWAVColorSpace::TotalLabelLength() const {
  uint64_t total = 0;
  for (unsigned i = 0; i < labelCount && i < kMaxImageComponents; ++i) total += labelLengths[i];
  return total;
}

uint32_t KWAVColorSpace::GetGenericLabels(DataBuffer* target) const {
  const uint64_t total = TotalLabelLength();
  if (total == 0) return 0;
  if (!labels || !target) return kKWAVDataError;
  // Copy starts at the buffer's current position, so it must be at the start; this moves the
  // position even when the buffer is borrowed.
  labels->Rewind();
  uint32_t count = uint32_t(total);
  return target->Copy(*labels, count);
}

// labelCount must be set beforehand, as it decides how many lengths are read. On failure the new
// lengths stay while labels is null, so GetGenericLabels then returns kKWAVDataError.
uint32_t KWAVColorSpace::SetGenericLabels(const uint32_t* lengths, DataBuffer* source) {
  uint64_t total = 0;
  for (unsigned i = 0; i < labelCount && i < kMaxImageComponents; ++i) {
    labelLengths[i] = lengths[i];
    total += lengths[i];
  }
  // The old buffer goes before source is read, so source must not be the buffer this object owns.
  ReleaseLabels();
  if (total == 0) return 0;
  if (!source || total > 0x7FFFFFFF) return kKWAVDataError;
  auto* buffer = new (std::nothrow) StaticDataBuffer();
  if (!buffer || buffer->Allocate(uint32_t(total)) != 0) {
    delete buffer;
    return kKWAVAllocationFailed;
  }
  uint32_t count = uint32_t(total);
  uint32_t r = buffer->Copy(*source, count);
  // Copy may deliver fewer bytes and still return 0; count then holds the number copied.
  if (r == 0 && count != total) r = kKWAVNotEnoughData;
  if (r != 0) {
    delete buffer;
    return r;
  }
  labels = buffer;
  ownsLabels = true;
  return 0;
}

uint32_t KWAVColorSpace::CloneGenericLabels() {
  if (!labels) return 0;
  DataBuffer* shared = labels;
  const uint32_t saved = shared->mPosition;
  shared->Rewind();
  uint32_t lengths[kMaxImageComponents];
  GetGenericLabelLengths(lengths);
  bool owned = ownsLabels;
  // Detach the buffer first, or SetGenericLabels would delete an owned one before copying from it.
  labels = nullptr;
  ownsLabels = false;
  const uint32_t r = SetGenericLabels(lengths, shared);
  // Other objects may share this buffer, so its position is put back.
  shared->mPosition = saved;
  if (owned) delete shared;
  return r;
}
