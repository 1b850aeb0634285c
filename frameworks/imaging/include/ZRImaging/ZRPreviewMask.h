// Preview masks and the pixel rules of mask images.
//
// A preview mask is what a preview layer composites with its pixels: a data source that
// serves the mask image, a kind (shown or hidden), an id, the trimask flag that says how
// its pixels are encoded, a flag that marks it as the target of the mask-bug tool and,
// for bug masks, the selector of its bug models.
//
// Mask images hold one value per pixel (every plane alike) at depth 8, 16 or 32 (float
// 0 .. 1). A value in normal form is how much of the layer shows: 0 nothing, full (255,
// 65535, 1.0) everything. A trimask encodes three states in the same range:
//   0 ...................... outside (nothing shows)
//   unknown (128, 32896, 128/255) the edge is not decided yet (nothing shows)
//   above unknown .......... set: up to full, how much shows, in the range above unknown
// Only values above unknown count as set. Converting normal to trimask keeps 0 and full and
// maps the values between into the set range; converting back gives each value within one
// step of where it started. A trimask's outside and unknown both come back as 0, and a set
// value survives trimask -> normal -> trimask unchanged.
//
// Results: 0, 1005 for a null handle or image, 1020 for a depth other than 8, 16 or 32 or
// for two images of different plane counts, and the image store's own codes.
#pragma once

#include "ZRImagingTypes.h"

// +1: a mask of kind normal, id 0, not a trimask, not a bug target, without a data
// source or selector; null without memory.
ZRIMAGING_EXPORT __ZRPreviewMask* ZRPreviewMaskCreate();
ZRIMAGING_EXPORT __ZRPreviewMask* ZRPreviewMaskRetain(__ZRPreviewMask* mask);
ZRIMAGING_EXPORT void ZRPreviewMaskRelease(__ZRPreviewMask* mask);

// Sets the kind ('mtNO' or 'mtHI', else 1005), the id and the data source (retained; the
// one held before is released). A null source is 1005.
ZRIMAGING_EXPORT int32_t ZRPreviewMaskInitWithDataSource(__ZRPreviewMask* mask, ZRPreviewMaskKind kind, int32_t id,
                                                         __ZRPreviewDataSource* source);
ZRIMAGING_EXPORT ZRPreviewMaskKind ZRPreviewMaskGetKind(__ZRPreviewMask* mask);  // 0 for null
ZRIMAGING_EXPORT __ZRPreviewDataSource* ZRPreviewMaskGetDataSource(__ZRPreviewMask* mask);  // lent
ZRIMAGING_EXPORT int32_t ZRPreviewMaskGetID(__ZRPreviewMask* mask);  // -1 for null
ZRIMAGING_EXPORT int32_t ZRPreviewMaskSetID(__ZRPreviewMask* mask, int32_t id);
ZRIMAGING_EXPORT bool ZRPreviewMaskGetTrimask(__ZRPreviewMask* mask);
ZRIMAGING_EXPORT int32_t ZRPreviewMaskSetTrimask(__ZRPreviewMask* mask, bool trimask);
ZRIMAGING_EXPORT bool ZRPreviewMaskIsBugTarget(__ZRPreviewMask* mask);
ZRIMAGING_EXPORT int32_t ZRPreviewMaskSetBugTarget(__ZRPreviewMask* mask, bool target);
// The selector of the mask's bug models, lent; null when it has none. Setting retains the
// new selector (null removes it) and releases the old one.
ZRIMAGING_EXPORT __ZRImagingBugModelSelector* ZRPreviewMaskGetBugModelSelector(__ZRPreviewMask* mask);
ZRIMAGING_EXPORT int32_t ZRPreviewMaskSetBugModelSelector(__ZRPreviewMask* mask,
                                                          __ZRImagingBugModelSelector* selector);

// ---- Mask images (borrowed; changed in place) ----------------------------------------------

// Every sample becomes `value` (normal form, held inside 0 .. 1; NaN is 1005), encoded as
// a trimask when `trimask` is set. A fresh mask filled with 1.0 shows its whole layer in
// either form.
ZRIMAGING_EXPORT int32_t ZRPreviewMaskFillMaskImage(__ZRImage* image, bool trimask, float value);
// The trimask flag comes before the value; a call with the two swapped would convert
// silently, so it does not compile.
int32_t ZRPreviewMaskFillMaskImage(__ZRImage* image, double value, bool trimask) = delete;

// Normal form: every value v becomes full - v. Trimask: outside and set change places
// (full <-> 0, a set value s <-> the set value of full - s), unknown stays unknown.
ZRIMAGING_EXPORT int32_t ZRPreviewMaskInvertMaskImage(__ZRImage* image, bool trimask);

// Inside `rect` (image coordinates, clipped to both images; an empty clip changes nothing)
// the destination, in normal form, is combined with the source, read as a trimask when
// `sourceTrimask` is set:
//   Merge: destination * source  (both masks must show a pixel; what a layer with both
//          masks shows)
//   Add:   max(destination, source)  (either mask shows it; the larger value is kept)
ZRIMAGING_EXPORT int32_t ZRPreviewMaskMergeMaskImages(__ZRImage* source, bool sourceTrimask, __ZRImage* destination,
                                                      ZRRect rect);
ZRIMAGING_EXPORT int32_t ZRPreviewMaskAddMaskImages(__ZRImage* source, bool sourceTrimask, __ZRImage* destination,
                                                    ZRRect rect);

// In place, between the two encodings described above.
ZRIMAGING_EXPORT int32_t ZRPreviewMaskConvertNormalMaskImageToTrimask(__ZRImage* image);
ZRIMAGING_EXPORT int32_t ZRPreviewMaskConvertTrimaskMaskImageToNormal(__ZRImage* image);
