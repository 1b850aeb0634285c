// The crop tools' size conversions between pixels and the options bar's units (inches,
// centimetres, millimetres at the document's resolution; percent of a reference size).
// Nothing converts through a zero resolution or a zero reference: the value stays as it is.
#pragma once

#include <HBX/HBXCropToolData.h>

namespace klcrop {

inline float toUnits(float pixels, int units, float resolution, float reference) {
  const float r = resolution;
  switch (units) {
    case kHBXCropDimensionUnitsInches: return r > 0 ? pixels / r : pixels;
    case kHBXCropDimensionUnitsCentimeters: return r > 0 ? pixels / (r * 0.39370078f) : pixels;
    case kHBXCropDimensionUnitsMillimeters: return r > 0 ? pixels / (r * 0.03937008f) : pixels;
    case kHBXCropDimensionUnitsPercent: return reference != 0 ? pixels / reference * 100.0f : pixels;
    default: return pixels;
  }
}

inline float fromUnits(float value, int units, float resolution, float reference) {
  const float r = resolution;
  switch (units) {
    case kHBXCropDimensionUnitsInches: return r > 0 ? value * r : value;
    case kHBXCropDimensionUnitsCentimeters: return r > 0 ? value * r * 0.39370078f : value;
    case kHBXCropDimensionUnitsMillimeters: return r > 0 ? value * r * 0.03937008f : value;
    case kHBXCropDimensionUnitsPercent: return reference != 0 ? value * reference / 100.0f : value;
    default: return value;
  }
}

}  // namespace klcrop
