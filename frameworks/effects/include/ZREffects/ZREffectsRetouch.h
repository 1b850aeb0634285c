// Retouch kernels of the effects engine: blemish removal, cloning, filling holes
// (inpainting) and the trimap of a refine stroke. The flat functions work on images of
// the image store; the region functions below them are what the stack's retouch filters
// run on rendered tiles, so that both give the same pixels.
//
// A mask is a one-plane image (plane 0 of a larger one) whose value is the coverage of
// the retouch, 0 .. 1; outside its bounds the coverage is 0. Where the coverage is c the
// result is the original laid under the retouched value by c (times the opacity), so a
// pixel the stroke does not touch keeps its value exactly.
//
// Results as in ZREffects.h; in addition 1007 when a progress asks to cancel (nothing is
// written then).
#pragma once

#include <ZREffects/ZREffectsExport.h>
#include <ZREffects/ZREffectsKernels.h>

#include <ZRCore/CBaseProgress.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <stdint.h>

// Maps `count` points in place between the developed photo and the photo the retouch
// works on (the clone brush's two directions); 0 or a code, which ends the clone.
typedef int32_t (*ZREffectsMapPointsProc)(int32_t count, ZRPointF* points, void* context);

// Removes a blemish: the pixels under the mask are filled from their surroundings and get
// the fine texture (detail finer than `textureSize` pixels) of the photo next to the
// hole, so that the patch does not look smooth. `image` is read, `after` (same plane
// count) written over the part of its bounds the mask covers; both may be one image.
// `textureSize` at least 1; `opacity` 0 .. 1. 1005 for a null image, plane counts that
// differ, a texture size below 1 or a mask that covers every pixel near the hole (nothing
// to fill from).
ZREFFECTS_EXPORT int32_t ZREffectsBlemishBrush(__ZRImage* image, __ZRImage* after, __ZRImage* mask,
                                               int32_t textureSize, float opacity);

// Clones: each pixel p under the mask takes the pixel of `image` at the source position
// mapForward(p) + offset, mapped back with mapBackward (without procedures: p + offset),
// laid over the original by coverage times opacity. Sources between pixels are read
// bilinearly; a pixel whose source reaches outside the image keeps its value (the source
// is clipped, nothing outside the image is read). 1005 as for the blemish brush.
ZREFFECTS_EXPORT int32_t ZREffectsCloneBrushChromaWithMapping(__ZRImage* image, __ZRImage* after, __ZRImage* mask,
                                                              ZREffectsMapPointsProc mapForward,
                                                              ZREffectsMapPointsProc mapBackward, void* context,
                                                              ZRPointF offset, float opacity);

// Takes the red out of pupils: within `rect` (the image's coordinates), every pixel under
// the mask whose red exceeds `threshold` times the reference (0: the mean of green and blue,
// 1: green, 2: blue) gets the reference as its red, its colour then scaled by `brightness`
// (the pupil's brightness, 1 keeps it), laid over the original by the coverage. Redness
// just above the threshold is corrected gradually, so the edge of the correction is soft;
// a pixel at or below it (skin, for a threshold around 1.5) keeps its value exactly.
// `image` is read, `after` written where the mask covers; both may be one image. 1005 for
// a null image, fewer than three colour planes, plane counts that differ, a threshold
// below 1, a brightness that is negative or not finite, or an unknown reference; a
// `progress` (may be null) that cancels ends it with 1007 before anything is written.
ZREFFECTS_EXPORT int32_t ZREffectsRemoveEyeColor(__ZRImage* image, __ZRImage* after, __ZRImage* mask, ZRRect rect,
                                                 __ZRProgress* progress, float threshold, float brightness,
                                                 int32_t colorIndex);

// Fills the pixels under the mask from the pixels around them: every filled value is a
// weighted mean of pixels the mask leaves (so it stays within their range), smooth
// across the hole. Writes `after` over the part of its bounds the mask covers. 1005 for a
// null image, plane counts that differ, or a hole with nothing around it inside the image.
ZREFFECTS_EXPORT int32_t ZREffectsInpaint(__ZRImage* image, __ZRImage* mask, __ZRImage* after);
// The same fill for the content-aware erase: `progress` (may be null) is asked between
// the levels of the fill and cancels with 1007, leaving `after` unchanged.
ZREFFECTS_EXPORT int32_t ZREffectsInpaintChroma(__ZRImage* image, __ZRImage* mask, __ZRImage* after,
                                                __ZRProgress* progress);

// Turns `trimap` (a copy of the mask pixels) into the trimap of a refine stroke, in the
// trimask encoding (0 background, 1 foreground, 128 / 255 unknown): pixels the stroke
// covers (plane 0 above 0, inside `strokeRect` and the stroke's bounds) become unknown;
// the others take the mask's value, set when above the unknown level. `flags` is 0, or 256
// for a mask stored as a trimask (1025 otherwise). 1005 for null images.
ZREFFECTS_EXPORT int32_t ZREffectsSetTrimap(__ZRImage* mask, __ZRImage* trimap, __ZRImage* stroke, ZRRect strokeRect,
                                            int32_t flags);

// Refines `matte` over `tile` from the trimap: a trimap pixel of 0 is background, of the
// full value foreground, anything between unknown (both the trimask's 128 and the
// segmentation's lower unknown level). Where the trimap is unknown the matte becomes the
// share of the photo's colour between the mean foreground and background colours near the
// pixel (within kMatteRadius pixels of `source`); a pixel without both near keeps its
// matte value, as does every pixel that is not unknown. Flag bits 0-1 combine the new
// value with the matte's: 1 keeps the larger, 2 the smaller, 0 replaces it. With flag
// 0x10 and a `colour` image, the colours of the tile are written there with the
// background's share taken out of the unknown pixels. `stroke` is the caller's record of
// the stroke (its pixels are already unknown in the trimap) and is only checked for
// presence. Reads around the tile, writes only inside it, so tiles may run in parallel
// when the matte and colour images are not among the inputs. 0, 1005 for missing images.
ZREFFECTS_EXPORT int32_t ZREffectsGenerateMatte(__ZRImage* source, __ZRImage* colour, __ZRImage* stroke,
                                                __ZRImage* trimap, __ZRImage* matte, uint32_t flags, ZRRect tile,
                                                __ZRProgress* progress);

namespace zreffects {

// The trimask value of "unknown".
constexpr float kTrimapUnknown = 128.0f / 255.0f;
// How far ZREffectsGenerateMatte looks for the colours of each side.
constexpr int32_t kMatteRadius = 24;

// Asked between steps of a long kernel; true stops it with 1007. Null: never.
struct CancelCheck {
  bool (*cancelled)(void* context) = nullptr;
  void* context = nullptr;
  bool operator()() const { return cancelled && cancelled(context); }
};

// The rectangle of the photo a retouch of `holeRect` reads: the hole grown by enough
// photo around it to fill from (and, for a blemish, to take texture from), inside
// `imageBounds`. Empty when the hole lies outside the image.
ZREFFECTS_EXPORT ZRRect inpaintWorkArea(ZRRect holeRect, ZRRect imageBounds);
ZREFFECTS_EXPORT ZRRect blemishWorkArea(ZRRect holeRect, ZRRect imageBounds, int32_t textureSize);

// Region kernels. `pixels` holds the work area (planes: colour planes, then possibly
// alpha); `coverage` one value per pixel of pixels.rect, row by row. `out` has the same
// rectangle and planes; pixels of coverage 0 are copied unchanged.
//
// Fill: 0; 1005 when no pixel of the area has coverage 0; 1007 when cancelled.
ZREFFECTS_EXPORT int32_t inpaintRegion(const FloatView& pixels, const float* coverage, int32_t colourPlanes,
                                       const CancelCheck& cancel, const FloatView& out);
// Blemish: the fill plus texture, laid over the original by coverage times opacity.
ZREFFECTS_EXPORT int32_t blemishRegion(const FloatView& pixels, const float* coverage, int32_t colourPlanes,
                                       int32_t textureSize, float opacity, const FloatView& out);
// Clone: `out` holds the original pixels of its rectangle and receives the result;
// `coverage` covers out.rect; `sources` gives, per pixel of out.rect, the source position
// (photo coordinates of the pixel's centre). `source` holds the photo's pixels over
// `valid` (the part of the photo that may be read; source.rect contains it).
ZREFFECTS_EXPORT int32_t cloneRegion(const FloatView& source, ZRRect valid, const float* coverage,
                                     const ZRPointF* sources, float opacity, const FloatView& out);

}  // namespace zreffects
