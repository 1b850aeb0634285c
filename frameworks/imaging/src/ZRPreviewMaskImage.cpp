// The pixel rules of mask images: fill, invert, merge, add and the two conversions between
// normal form and trimask (MaskSamples.h holds the encodings).
#include "ZRImaging/ZRPreviewMask.h"

#include "ImagingCall.h"
#include "MaskSamples.h"

#include <ZRCore/ZRImage.h>

#include <algorithm>
#include <cmath>

using zrimaging::MaskFormat;
using zrimaging::MaskStrip;

namespace {

// Applies pixel operations to mask images in place, one strip of double samples at a time, with
// the image walking left to ChangeMaskImage and ChangeMaskImageFrom. Samples are mostly turned
// into a unit value from 0 to 1, changed there and encoded again, so the operations do not depend
// on the pixel format. Fill, invert and the conversions cover the whole image, while merge and add
// work inside a rectangle. Callers state whether a mask is a trimask, since the functions do not
// detect it.
ZRRect WholeImage(__ZRImage* image) {
  return ZRImageGetBounds(image);
}

}  // namespace

int32_t ZRPreviewMaskFillMaskImage(__ZRImage* image, bool trimask, float value) try {
  ZR_IMAGING_REQUIRE(image, kZRBadArgumentErr);
  // NaN has no place between unset and set, so it is refused before any pixel is written.
  if (std::isnan(value)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return zrimaging::ChangeMaskImage(image, WholeImage(image), [&](const MaskFormat& format, MaskStrip& strip) {
    // The value is encoded once per strip because the sample depends on the image's format; every
    // pixel then gets the same number.
    const double sample = zrimaging::WriteUnit(format, value, trimask);
    std::fill(strip.samples, strip.samples + strip.count, sample);
  });
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewMaskInvertMaskImage(__ZRImage* image, bool trimask) try {
  ZR_IMAGING_REQUIRE(image, kZRBadArgumentErr);
  return zrimaging::ChangeMaskImage(image, WholeImage(image), [&](const MaskFormat& format, MaskStrip& strip) {
    for (size_t i = 0; i < strip.count; ++i) {
      double& sample = strip.samples[i];
      if (!trimask) {
        // Normal form is mirrored on the raw sample with no detour through the unit value: with a
        // full value of 255, 55 becomes 200, and a second inversion gives 55 back.
        sample = format.full - sample;
      } else if (sample == format.unknown) {
        // Undecided stays undecided.
      } else if (sample < format.unknown) {
        // All samples below `unknown` end as the same value, so differences between them are lost
        // and a second inversion cannot restore them.
        sample = format.full;  // outside becomes fully set
      } else {
        // Above `unknown` the sample carries a degree of coverage, which is mirrored as a unit
        // value: 0.25 becomes 0.75.
        sample = zrimaging::UnitToTrimask(format, 1.0 - zrimaging::TrimaskToUnit(format, sample));
      }
    }
  });
} ZR_IMAGING_CATCH_RESULT

namespace {

// Combines a source mask into a destination in normal form inside rect.
template <class Combine>
int32_t CombineMasks(__ZRImage* source, bool sourceTrimask, __ZRImage* destination, ZRRect rect, Combine combine) {
  ZR_IMAGING_REQUIRE(source, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(destination, kZRBadArgumentErr);
  return zrimaging::ChangeMaskImageFrom(
      source, destination, rect,
      [&](const MaskFormat& sourceFormat, const MaskStrip& in, const MaskFormat& format, MaskStrip& out) {
        for (size_t i = 0; i < out.count; ++i) {
          // Each side is decoded with its own format, so source and destination may differ in
          // depth. Only the source may be a trimask; the destination is read and written in normal
          // form.
          const double s = zrimaging::ReadUnit(sourceFormat, in.samples[i], sourceTrimask);
          const double d = zrimaging::SampleToUnit(format, out.samples[i]);
          out.samples[i] = zrimaging::UnitToSample(format, combine(d, s));
        }
      });
}

}  // namespace

int32_t ZRPreviewMaskMergeMaskImages(__ZRImage* source, bool sourceTrimask, __ZRImage* destination,
                                     ZRRect rect) try {
  // Multiplying narrows the destination: 0.5 with 0.5 gives 0.25, a source of 1 leaves it alone
  // and a source of 0 clears it. Merging the same partial mask twice therefore lowers the result
  // again.
  return CombineMasks(source, sourceTrimask, destination, rect, [](double d, double s) { return d * s; });
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewMaskAddMaskImages(__ZRImage* source, bool sourceTrimask, __ZRImage* destination, ZRRect rect) try {
  // Taking the larger value widens the destination: 0.3 with 0.8 gives 0.8, and a source of 0
  // changes nothing. Adding the same mask again has no further effect.
  return CombineMasks(source, sourceTrimask, destination, rect, [](double d, double s) { return std::max(d, s); });
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewMaskConvertNormalMaskImageToTrimask(__ZRImage* image) try {
  // Nothing here tests which form the image is in, so the caller must know that it is in normal
  // form; a second call would read trimask samples as normal ones.
  ZR_IMAGING_REQUIRE(image, kZRBadArgumentErr);
  return zrimaging::ChangeMaskImage(image, WholeImage(image), [](const MaskFormat& format, MaskStrip& strip) {
    for (size_t i = 0; i < strip.count; ++i)
      strip.samples[i] = zrimaging::UnitToTrimask(format, zrimaging::SampleToUnit(format, strip.samples[i]));
  });
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewMaskConvertTrimaskMaskImageToNormal(__ZRImage* image) try {
  // The reverse conversion, with the matching condition that the image already holds trimask
  // samples.
  ZR_IMAGING_REQUIRE(image, kZRBadArgumentErr);
  return zrimaging::ChangeMaskImage(image, WholeImage(image), [](const MaskFormat& format, MaskStrip& strip) {
    for (size_t i = 0; i < strip.count; ++i)
      strip.samples[i] = zrimaging::UnitToSample(format, zrimaging::TrimaskToUnit(format, strip.samples[i]));
  });
} ZR_IMAGING_CATCH_RESULT
