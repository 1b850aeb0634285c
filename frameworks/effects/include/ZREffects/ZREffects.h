// The flat interface of the effects engine. Every function answers a result code: 0 when
// it wrote what it was asked to, otherwise the failure (never 0 with nothing written).
// Images are borrowed for the call. Functions may run at once on disjoint rectangles of
// one destination image (the image store serialises its own tiles).
//
// Samples of every depth are read as 0 .. 1 (8-bit / 255, 16-bit / 65535, float as is)
// and written back rounded to the nearest step and held to 0 .. 1 for integer depths.
//
// Results: 0; 1005 a null image, an empty rectangle after clipping to the destination, or
// images whose plane counts do not fit the operation; 1025 a mode or method this engine
// does not have; 1020 a depth the image store does not keep; codes of the image store.
#pragma once

#include <ZREffects/ZREffectsExport.h>

#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <stdint.h>

// The mode ZREffectsConvertImageMode converts into.
typedef int32_t ZREffectsImageMode;
enum : ZREffectsImageMode {
  // Luminosity, the grey of the luminosity blend mode: 0.30 R + 0.59 G + 0.11 B of the
  // first three planes (a one-plane source is its own luminosity); alpha is not used.
  kZREffectsImageModeLuminosity = 8,
};

// How ZREffectsTransformImageWithMethod resamples.
typedef int32_t ZREffectsTransformMethod;
enum : ZREffectsTransformMethod {
  kZREffectsTransformNearest = 0,   // the nearest source pixel: labels and trimaps keep their values
  kZREffectsTransformBilinear = 1,  // what ZREffectsTransformImage uses
  kZREffectsTransformBicubic = 2,   // smooth edges when a hard mask is enlarged; held to 0 .. 1
};

// Copies the pixels of `rect` (destination coordinates, clipped to the destination's
// bounds) from the source at the same coordinates. Where the rectangle reaches beyond
// the source, the nearest edge pixel of the source is repeated, so a copy into a larger
// frame gives resampling a border of real values. Depths may differ; plane counts must
// be equal.
ZREFFECTS_EXPORT int32_t ZREffectsCopyImage(__ZRImage* source, __ZRImage* destination, ZRRect rect);

// Converts the pixels of `rect` (clipped to the destination) of the source into `mode`
// and writes the result into every plane of the destination.
ZREFFECTS_EXPORT int32_t ZREffectsConvertImageMode(__ZRImage* source, __ZRImage* destination, ZRRect rect,
                                                   ZREffectsImageMode mode);

// Fills `rect` of the destination (clipped to its bounds) with the source resampled
// through `transform`, which maps source coordinates to destination coordinates.
// Destination pixels whose centre maps outside the source's bounds take the background:
// one value (0 .. 1) per plane for up to six planes; null means 0 for every plane.
// Plane counts must be equal. A transform that cannot be inverted gives 1005.
ZREFFECTS_EXPORT int32_t ZREffectsTransformImage(__ZRImage* source, __ZRImage* destination, ZRRect rect,
                                                 const float* background, ZRAffineTransform transform);
ZREFFECTS_EXPORT int32_t ZREffectsTransformImageWithMethod(__ZRImage* source, __ZRImage* destination, ZRRect rect,
                                                           const float* background, ZREffectsTransformMethod method,
                                                           ZRAffineTransform transform);
