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

// ---- Blending, fills and composites ----------------------------------------------------

// A layer's blend mode: the four-character blend key read as a big-endian number ("norm",
// "mul ", "scrn" ...), as documents store it.
typedef int32_t ZRBlendMode;

// Whether ZREffectsBlendImagesWithOpacitiesAndMasks has the mode: "pass" and "norm",
// "diss", "dark", "mul ", "idiv", "lbrn", "dkCl", "lite", "scrn", "div ", "lddg", "lgCl",
// "over", "sLit", "hLit", "vLit", "lLit" (also spelt "llit"), "pLit", "hMix", "diff",
// "smud", "fsub", "fdiv", "hue ", "sat ", "colr", "lum ".
ZREFFECTS_EXPORT bool ZREffectsIsBlendModeSupported(ZRBlendMode mode);

// Lays source 0 (the upper picture) over source 1 (the lower) by `mode` and writes the
// result into `rect` of the destination (clipped to its bounds). All images are placed by
// their own bounds; where a picture has no pixels it is transparent. A picture's coverage
// is its alpha (the last plane when its transparency is set, else 1) times its opacity
// (0 .. 1) times its mask (plane 0 of a one-plane image; null, or outside the mask's
// bounds, 1). Colours mix as the usual compositing with a blend function:
//   a = as + ab (1 - as)
//   c = (as (1 - ab) cs + as ab B(cb, cs) + (1 - as) ab cb) / a
// A destination with transparency takes a and c; one without takes c laid over black (c a).
// Dissolve shows the upper pixel whole or not at all, chosen by a fixed pattern of the
// pixel's coordinates, so tiles of one image agree. The hue, saturation, colour, lighter-
// and darker-colour modes work on whole RGB pixels; on grey pictures hue, saturation and
// colour keep the lower picture and the others compare grey values; pictures of other
// colour counts have only the separable modes (else 1025). Sources and destination have
// the same number of colour planes; depths may differ (1005 otherwise). Null sources and
// masks are transparent and absent respectively, but the destination is required.
ZREFFECTS_EXPORT int32_t ZREffectsBlendImagesWithOpacitiesAndMasks(__ZRImage* source0, __ZRImage* mask0,
                                                                  __ZRImage* source1, __ZRImage* mask1,
                                                                  __ZRImage* destination, ZRBlendMode mode,
                                                                  float opacity0, float opacity1, ZRRect rect);

// Writes a colour into `rect` of the image (clipped to its bounds): `color` holds red,
// green, blue and alpha (0 .. 1). Grey pictures take the colour's luminosity, an image with
// transparency takes the alpha in its last plane. Images of more than four planes or of a
// CMYK layout give 1025.
ZREFFECTS_EXPORT int32_t ZREffectsFillColor(__ZRImage* image, ZRRect rect, const float* color);

// Finishes a document's composite in place: `covered` is the part the merged layers
// reach; everything outside it becomes transparent (colour 0, alpha 0 when the image has
// transparency, else 0 everywhere). Inside it, an image with transparency has its colour
// laid over white by its alpha (what readers that ignore alpha show) and keeps the alpha.
ZREFFECTS_EXPORT int32_t ZREffectsMakeCompositeImage(__ZRImage* image, ZRRect covered);
