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

#include <ZRCore/CColorProfileTypes.h>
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

// Curves. A curve of `count` values (fractions 0 .. 1, one per equal input step from 0
// to 1) resampled linearly to `outCount` values over the same input range. 0; 1005 for
// fewer than 2 values in or out, or a null array.
ZREFFECTS_EXPORT int32_t ZREffectsResizeCurve(int32_t count, const float* values, int32_t outCount, float* out);
// `rows` rows of 256 values each: row r of `out` is row r of `first` followed by row r of
// `second` (second(first(x))). `out` may be `first` or `second`. 0; 1005 for fewer than
// one row or a null array.
ZREFFECTS_EXPORT int32_t ZREffectsConcatCurves(int32_t rows, const float* first, const float* second, float* out);

// White-balance presets (modes 0 As Shot, 1 Auto, 2 Daylight, 3 Cloudy, 4 Shade,
// 5 Tungsten, 6 Fluorescent, 7 Flash, 8 Custom) in relative temperature and tint. The
// filters apply white balance to working-space pixels whatever the photo's own profile,
// so the presets are measured from the working space's daylight balance (5500 K, tint 0)
// and `profile` (may be null) does not change them. Mode 0 gives 0, 0; modes 1 and 8 keep
// the values given; 2 to 7 the preset's. 0; 1005 for a mode outside 0 .. 8 or null
// outputs (nothing written).
ZREFFECTS_EXPORT int32_t ZREffectsWhiteBalanceTemperatureAndTint(__ZRColorProfile* profile, int32_t mode,
                                                                 float* temperature, float* tint);
// The relative temperature and tint that make the working-space colour (red, green,
// blue) neutral under the white-balance model, the temperature held to
// temperatureMin .. temperatureMax and the tint to tintMin .. tintMax. 0; 1003 for a
// colour with no such answer (a channel at or below 0, at or above 1, or not finite:
// black, clipped, one channel empty) and 1005 for null outputs, both writing nothing.
ZREFFECTS_EXPORT int32_t ZREffectsTemperatureAndTintForGrayWithRanges(float red, float green, float blue,
                                                                      float temperatureMin, float temperatureMax,
                                                                      float tintMin, float tintMax,
                                                                      float* temperature, float* tint);
// The mean colour of `rect` of the image clipped to its bounds (one to four planes; grey
// fills red, green and blue, alpha is 1 without a fourth plane) into `rgba` (four
// floats), each pixel counted by the mask's first plane at the same place (null: every
// pixel counts fully); `weight` is the mean count, 0 when nothing was counted. 0; 1005
// for a null image or outputs, or a rectangle outside the image (weight 0); 1003 when the
// mask counts no pixel (weight 0); codes of the image store.
ZREFFECTS_EXPORT int32_t ZREffectsGetAvgColor(__ZRImage* image, __ZRImage* mask, ZRRect rect, float* rgba,
                                              float* weight);
// Colour-range components of a colour (rgba as ZREffectsGetAvgColor gives it) whose
// weight is above 0: six (red, yellow, green, aqua, blue, magenta) or nine (red, orange,
// yellow, green, aqua, blue, purple, magenta, skin tones), each the colour's chroma times
// its membership, so the largest names the range and a grey has none (all below 0.01).
// 0; 1005 for null arrays; 1003 for a weight that is not above 0 (nothing written).
ZREFFECTS_EXPORT int32_t ZREffectsGetColorComponents(const float* rgba, float weight, float* components);
ZREFFECTS_EXPORT int32_t ZREffectsGetColorComponentsForTuneColors(const float* rgba, float weight, float* components);
// The blend mode that gives the same result with the two layers exchanged ('over' and
// 'hLit' swap; modes that do not care which layer is on top are their own reverse). A
// mode without such a counterpart among the engine's modes comes back unchanged.
ZREFFECTS_EXPORT int32_t ZREffectsGetReverseBlendMode(int32_t mode);

// ---- Blurs and edges ---------------------------------------------------------------------

// A neighbourhood function that takes a radius, as ZREffectsGetOutset names it.
typedef int32_t (*ZREffectsRadiusFunction)(__ZRImage* source, __ZRImage* destination, ZRRect rect, float radius);

// Blurs the source into `rect` of the destination (clipped to its bounds) with a Gaussian
// whose standard deviation is `radius` pixels, reaching ZREffectsGetOutset(radius,
// ZREffectsGaussianBlur) pixels; beyond the source's bounds its edge pixels repeat. The
// source may be the destination (the pixels read are taken before any is written). A
// radius of 0 copies; a negative or non-finite radius gives 1005 (nothing written); a
// radius whose reach passes the engine's cap is narrowed to it. Plane counts must match.
ZREFFECTS_EXPORT int32_t ZREffectsGaussianBlur(__ZRImage* source, __ZRImage* destination, ZRRect rect, float radius);
// How many whole pixels `function` run with `radius` reaches beyond each output pixel:
// for ZREffectsGaussianBlur ceil(3 radius), capped at 1024; 0 for a radius that is not
// above 0 and for functions that are not neighbourhood functions of this engine.
ZREFFECTS_EXPORT int32_t ZREffectsGetOutset(float radius, ZREffectsRadiusFunction function);

// Writes the edge strength of the source into `rect` of the destination (clipped to its
// bounds): per colour plane the Sobel gradient's length over 4, held to 0 .. 1 (a full
// step marks the pixels on both sides of it, flat areas stay 0); an alpha plane (the last
// plane of an image with transparency) is copied. Plane counts must match.
ZREFFECTS_EXPORT int32_t ZREffectsFindEdges(__ZRImage* source, __ZRImage* destination, ZRRect rect);
