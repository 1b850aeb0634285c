// The kernel library of the effects engine: what the flat functions and the stack's
// filters share. Pixels are worked on as float samples (0 .. 1 for integer depths) in
// buffers that know their place in image coordinates; every size, stride and offset is
// 64-bit, so images far above 32,767 pixels on a side index correctly.
//
// Results are codes as in ZREffects.h. Nothing here keeps a reference to an image.
#pragma once

#include <ZREffects/ZREffectsExport.h>

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <stdint.h>

namespace zreffects {

// A rectangle of float pixels in image coordinates: `planes` interleaved samples per
// pixel, `stride` floats from one row to the next. Borrowed memory.
struct FloatView {
  float* data = nullptr;
  ZRRect rect = {0, 0, 0, 0};
  int32_t planes = 0;
  int64_t stride = 0;

  float* pixel(int64_t x, int64_t y) const {
    return data + (y - rect.y) * stride + (x - rect.x) * static_cast<int64_t>(planes);
  }
};

// Intersection without 32-bit overflow; (0, 0, 0, 0) when the rectangles do not overlap.
ZREFFECTS_EXPORT ZRRect intersectRects(ZRRect a, ZRRect b);
inline bool isEmptyRect(ZRRect r) { return r.width <= 0 || r.height <= 0; }
inline int64_t pixelCount(ZRRect r) { return static_cast<int64_t>(r.width) * r.height; }

// Reads `view.rect`, which must lie inside the image's bounds, planes 0 .. view.planes - 1
// (at most the image's planes), into the view as 0 .. 1 floats.
ZREFFECTS_EXPORT int32_t readPixels(__ZRImage* image, const FloatView& view);
// Writes the view into `view.rect` of the image (inside its bounds), planes 0 ..
// view.planes - 1, converting to the image's depth (rounded, held to 0 .. 1 for 8 and 16
// bits).
ZREFFECTS_EXPORT int32_t writePixels(__ZRImage* image, const FloatView& view);

// The same between an image of `imagePlanes` planes (1 grey, 2 grey and alpha, 3 RGB, 4
// RGBA) and an RGBA view (view.planes 4): reading fills what the image lacks (grey into
// red, green and blue, alpha 1), writing keeps what the image holds (red for grey, red
// and alpha for grey with alpha, RGB, RGBA). One pass between the image's samples and the view, for the render engine's
// tiles.
ZREFFECTS_EXPORT int32_t readPixelsRGBA(__ZRImage* image, int32_t imagePlanes, const FloatView& view);
// `flags` go with every write to the store (kZRImageIOWriteCoversTiles for a writer that
// covers every pixel of the image before anything reads it).
ZREFFECTS_EXPORT int32_t writePixelsRGBA(__ZRImage* image, int32_t imagePlanes, const FloatView& view,
                                         ZRImageIOFlags flags = 0);

// Float samples to and from an image depth, `count` samples.
ZREFFECTS_EXPORT void samplesToFloat(const void* samples, int32_t depth, int64_t count, float* out);
ZREFFECTS_EXPORT void floatToSamples(const float* values, int32_t depth, int64_t count, void* out);

// The luminosity of an RGB triple (the weights of the luminosity blend mode).
inline float luminosity(float r, float g, float b) { return 0.30f * r + 0.59f * g + 0.11f * b; }

// Resampling. `inverse` is a projective map (row by row, 3 x 3) from destination to
// source coordinates; pixel (x, y) is the unit square from (x, y), sampled at its centre.
// Every pixel of `destination` whose centre maps inside `valid` (source coordinates,
// within source.rect) is interpolated from the source, its neighbours held inside
// `valid`; other pixels take `background` (destination.planes values, null: 0).
// Methods as ZREffectsTransformMethod (0 nearest, 1 bilinear, 2 bicubic). 0; 1025 for
// another method; 1005 when the plane counts differ.
ZREFFECTS_EXPORT int32_t resampleProjective(const FloatView& source, ZRRect valid, const FloatView& destination,
                                            const double inverse[9], int32_t method, const float* background);

// The source rectangle (whole pixels, grown by the interpolation's reach) that
// resampleProjective needs for `destination` through `inverse`; empty when the corners
// map nowhere sensible (a projective map through infinity).
ZREFFECTS_EXPORT ZRRect sourceRectForProjective(ZRRect destination, const double inverse[9], int32_t method);

// Lays `upper` over `lower` in place, both straight RGBA (4 floats a pixel, alpha last)
// over the pixels of `rect` row by row (its coordinates place dissolve's pattern): the
// arithmetic of ZREffectsBlendImagesWithOpacitiesAndMasks for an upper picture with
// transparency, `opacity` and `mask` (one float a pixel; null: none) over a lower one with
// transparency at opacity 1, every pixel present, into a destination with transparency.
// Both compute each pixel in one function, so the two forms agree exactly. 0; 1025 for a
// mode that function does not have; 1005 for a null buffer.
ZREFFECTS_EXPORT int32_t blendOverRGBA(const float* upper, const float* mask, float* lower, ZRRect rect,
                                       int32_t blendMode, float opacity);  // a ZRBlendMode

}  // namespace zreffects
