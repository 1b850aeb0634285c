// The samples of mask images: their three depths, the two encodings (normal form and
// trimask) and the walk over an image in strips of rows, with every sample as a double.
#pragma once

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace zrimaging {

// A depth's sample range. Trimask "unknown" is 128 of 255, scaled to each depth so that
// converting an 8-bit mask to 16 bits (b * 257) keeps it.
struct MaskFormat {
  int32_t depth = 0;     // 8, 16 or 32 (float)
  double full = 0.0;     // the sample of full value
  double unknown = 0.0;  // the trimask's unknown sample
  bool integral = false;
};

// False for a depth without a mask format.
bool MaskFormatForDepth(int32_t depth, MaskFormat& format);

// Samples of normal form to and from the unit range 0 .. 1 (rounded to a whole sample for
// integral depths; held inside the range).
double SampleToUnit(const MaskFormat& format, double sample);
double UnitToSample(const MaskFormat& format, double unit);
// A trimask sample as a unit value of normal form: 0 up to unknown, then linear to 1.
double TrimaskToUnit(const MaskFormat& format, double sample);
// A unit value as a trimask sample: 0 stays outside, anything above it is set (above
// unknown), full stays full.
double UnitToTrimask(const MaskFormat& format, double unit);
// A sample read in either form, as a unit value.
inline double ReadUnit(const MaskFormat& format, double sample, bool trimask) {
  return trimask ? TrimaskToUnit(format, sample) : SampleToUnit(format, sample);
}
inline double WriteUnit(const MaskFormat& format, double unit, bool trimask) {
  return trimask ? UnitToTrimask(format, unit) : UnitToSample(format, unit);
}

// Packed samples of a depth to doubles and back.
void LoadSamples(const MaskFormat& format, const void* bytes, size_t count, double* out);
void StoreSamples(const MaskFormat& format, const double* values, size_t count, void* bytes);

// The part of an image being changed: its rectangle and its samples, row by row, every
// plane of a pixel side by side.
struct MaskStrip {
  ZRRect rect{};
  int32_t planes = 0;
  double* samples = nullptr;
  size_t count = 0;
};

// Reads rect of the image strip by strip, hands each to `change` and writes it back.
// 1005 for a null image, 1020 for a depth without a mask format; the store's codes.
int32_t ChangeMaskImage(__ZRImage* image, ZRRect rect, const std::function<void(const MaskFormat&, MaskStrip&)>& change);
// The same over two images at once; the source's strip is read only. 1020 when their
// plane counts differ.
int32_t ChangeMaskImageFrom(__ZRImage* source, __ZRImage* destination, ZRRect rect,
                            const std::function<void(const MaskFormat& sourceFormat, const MaskStrip& source,
                                                     const MaskFormat& destinationFormat, MaskStrip& destination)>& change);

}  // namespace zrimaging
