// Bug models: the parameters of one mask bug, a parametric mask shape, and how it is drawn
// into a mask image.
//
// Geometry, in the image the bug sits on (the bounds given to ApplyToTile or the image of
// ApplyToImage; W x H pixels at the mip level being drawn):
//   centre        relative to the image, 0 .. 1 on each axis (may lie outside)
//   rotation      radians, clockwise on the image (y down); kept within (-2 pi, 2 pi)
//   round shapes ('bsRO', 'bsRI'): an ellipse about the centre with the horizontal radius
//                 times W and the vertical extent times H as half axes, turned by the
//                 rotation. The mask is 1 inside the ellipse shrunk by the feather
//                 (1 - feather), 0 outside the ellipse, and falls as a smoothstep between.
//   linear shape ('bsNO'): a line through the centre, turned by the rotation; the top
//                 extent times H above it and the bottom extent times H below it bound the
//                 band of the fall-off. The mask is 1 above the band, 0 below it, and falls
//                 across it: straight with feather 0, as a smoothstep with feather 1,
//                 mixed between.
//   inverted      the shape's value v becomes 1 - v.
//   opacity       how strongly the bug acts: a pixel's mask value m becomes
//                 m * (1 - opacity * (1 - v)), so a mask that starts at 1.0 takes the
//                 bug's value v at opacity 1 and stays 1.0 at opacity 0. Bugs drawn one
//                 after the other multiply.
// The target orientation and size are those of the layer the bug belongs to (how the
// overlay places it on the canvas, and the pixels of GetBugBoundsInImageCoords); drawing
// does not use them. The constraint bits are the editing state of a drag (bit 8: Shift
// held); they are not part of the bug.
//
// Dictionary form (presets and undo records): the keys of the table in the library, each
// read with its default when it is missing or of another type and held inside its range
// when it is out of it; an unknown shape code reads as the default shape. The target and
// the constraint bits are not stored.
//
// Equal: the same shape, inversion and every stored number within 1e-5; target and
// constraint bits are not compared.
//
// Threads: a model may be read and changed from any thread; each call sees the model
// whole. Results: 0, 1005 for a null handle or a value that is not a number, 1020 for a
// mask of another depth or layout, and the image store's own codes.
#pragma once

#include "ZRImagingTypes.h"

#include <CoreFoundation/CFDictionary.h>

typedef uint32_t ZRPreviewBugShape;
enum : ZRPreviewBugShape {
  kZRPreviewBugShapeLinear = ZRFourCharCode("bsNO"),
  kZRPreviewBugShapeRound = ZRFourCharCode("bsRO"),
  kZRPreviewBugShapeRoundInverted = ZRFourCharCode("bsRI"),
};

// The parts of a bug that a hit test names: body, centre mark, ring, the four grips, the
// feather handle, the size and feather bars of a linear bug (top and bottom), the size
// and feather handles of a round one, and the rotation handle of either.
typedef uint32_t ZRPreviewBugPart;
enum : ZRPreviewBugPart {
  kZRPreviewBugPartBody = ZRFourCharCode("bpBD"),
  kZRPreviewBugPartCenterMark = ZRFourCharCode("bpMR"),
  kZRPreviewBugPartRing = ZRFourCharCode("bpRG"),
  kZRPreviewBugPartGripBottom = ZRFourCharCode("bpGB"),
  kZRPreviewBugPartGripLeft = ZRFourCharCode("bpGL"),
  kZRPreviewBugPartGripRight = ZRFourCharCode("bpGR"),
  kZRPreviewBugPartGripTop = ZRFourCharCode("bpGT"),
  kZRPreviewBugPartFeatherHandle = ZRFourCharCode("bpFb"),
  kZRPreviewBugPartSizeBarTop = ZRFourCharCode("bSBT"),
  kZRPreviewBugPartSizeBarBottom = ZRFourCharCode("bSBB"),
  kZRPreviewBugPartFeatherBarBottom = ZRFourCharCode("bFBB"),
  kZRPreviewBugPartFeatherBarTop = ZRFourCharCode("bFTB"),
  kZRPreviewBugPartSizeHandle = ZRFourCharCode("bpSB"),
  kZRPreviewBugPartFeatherBar = ZRFourCharCode("bpFB"),
  kZRPreviewBugPartRotationHandle = ZRFourCharCode("bpRT"),
};

// The constraint bit that Shift sets while a bug is dragged.
constexpr uint32_t kZRPreviewBugConstraintShift = 8;

// +1: a linear bug at the image centre with the defaults of the dictionary table; null
// without memory.
ZRIMAGING_EXPORT __ZRPreviewBugModel* ZRPreviewBugModelCreate();
// +1: a copy of every field, target and constraint bits included; null for null.
ZRIMAGING_EXPORT __ZRPreviewBugModel* ZRPreviewBugModelCreateCopy(__ZRPreviewBugModel* model);
ZRIMAGING_EXPORT __ZRPreviewBugModel* ZRPreviewBugModelRetain(__ZRPreviewBugModel* model);
ZRIMAGING_EXPORT void ZRPreviewBugModelRelease(__ZRPreviewBugModel* model);
// The destination takes every field of the source.
ZRIMAGING_EXPORT int32_t ZRPreviewBugModelCopy(__ZRPreviewBugModel* destination, __ZRPreviewBugModel* source);
// False when either is null.
ZRIMAGING_EXPORT bool ZRPreviewBugModelEqual(__ZRPreviewBugModel* a, __ZRPreviewBugModel* b);

// Getters answer the default of the table for a null model. Setters hold the value inside
// its range (the shape must be one of the three codes, else 1005).
ZRIMAGING_EXPORT ZRPreviewBugShape ZRPreviewBugModelGetBugShape(__ZRPreviewBugModel* model);
ZRIMAGING_EXPORT int32_t ZRPreviewBugModelSetBugShape(__ZRPreviewBugModel* model, ZRPreviewBugShape shape);
ZRIMAGING_EXPORT bool ZRPreviewBugModelGetInverted(__ZRPreviewBugModel* model);
ZRIMAGING_EXPORT int32_t ZRPreviewBugModelSetInverted(__ZRPreviewBugModel* model, bool inverted);
ZRIMAGING_EXPORT ZRPointF ZRPreviewBugModelGetBugCenterRI(__ZRPreviewBugModel* model);
ZRIMAGING_EXPORT int32_t ZRPreviewBugModelSetBugCenterRI(__ZRPreviewBugModel* model, ZRPointF center);
ZRIMAGING_EXPORT float ZRPreviewBugModelGetHorzRadiusPercent(__ZRPreviewBugModel* model);
ZRIMAGING_EXPORT int32_t ZRPreviewBugModelSetHorzRadiusPercent(__ZRPreviewBugModel* model, float fraction);
ZRIMAGING_EXPORT float ZRPreviewBugModelGetVertExtentPercent(__ZRPreviewBugModel* model);
ZRIMAGING_EXPORT int32_t ZRPreviewBugModelSetVertExtentPercent(__ZRPreviewBugModel* model, float fraction);
ZRIMAGING_EXPORT float ZRPreviewBugModelGetVertTopExtentPercent(__ZRPreviewBugModel* model);
ZRIMAGING_EXPORT int32_t ZRPreviewBugModelSetVertTopExtentPercent(__ZRPreviewBugModel* model, float fraction);
ZRIMAGING_EXPORT float ZRPreviewBugModelGetVertBotExtentPercent(__ZRPreviewBugModel* model);
ZRIMAGING_EXPORT int32_t ZRPreviewBugModelSetVertBotExtentPercent(__ZRPreviewBugModel* model, float fraction);
ZRIMAGING_EXPORT float ZRPreviewBugModelGetRotationAngle(__ZRPreviewBugModel* model);
ZRIMAGING_EXPORT int32_t ZRPreviewBugModelSetRotationAngle(__ZRPreviewBugModel* model, float radians);
// Opacity and feather as fractions 0 .. 1.
ZRIMAGING_EXPORT float ZRPreviewBugModelGetMaskOpacityPercent(__ZRPreviewBugModel* model);
ZRIMAGING_EXPORT int32_t ZRPreviewBugModelSetMaskOpacityPercent(__ZRPreviewBugModel* model, float fraction);
ZRIMAGING_EXPORT float ZRPreviewBugModelGetFeatherAmountPercent(__ZRPreviewBugModel* model);
ZRIMAGING_EXPORT int32_t ZRPreviewBugModelSetFeatherAmountPercent(__ZRPreviewBugModel* model, float fraction);
ZRIMAGING_EXPORT uint32_t ZRPreviewBugModelGetConstraintBitfield(__ZRPreviewBugModel* model);
ZRIMAGING_EXPORT int32_t ZRPreviewBugModelSetConstraintBitfield(__ZRPreviewBugModel* model, uint32_t bits);
// The layer's orientation (borrowed; every field a number, else 1005) and its image size
// in pixels (negative sides are 1005).
ZRIMAGING_EXPORT int32_t ZRPreviewBugModelGetTargetOrientation(__ZRPreviewBugModel* model, ZROrientation* orientation);
ZRIMAGING_EXPORT int32_t ZRPreviewBugModelSetTargetOrientation(__ZRPreviewBugModel* model,
                                                               const ZROrientation* orientation);
ZRIMAGING_EXPORT ZRSize ZRPreviewBugModelGetTargetSizeInPixels(__ZRPreviewBugModel* model);
ZRIMAGING_EXPORT int32_t ZRPreviewBugModelSetTargetSizeInPixels(__ZRPreviewBugModel* model, ZRSize size);

// Where the bug's shape lies in the pixels of the target size: the bounding box of a round
// bug's ellipse, the whole image for a linear bug (its band runs across the image), clipped
// to (0, 0, target size); empty for a null model or a target size of 0.
ZRIMAGING_EXPORT ZRRect ZRPreviewBugModelGetBugBoundsInImageCoords(__ZRPreviewBugModel* model);

// +1: the dictionary form; null for null.
ZRIMAGING_EXPORT CFDictionaryRef ZRPreviewBugModelCreateDictionaryFromModel(__ZRPreviewBugModel* model);
// Every stored field from the dictionary (borrowed), as the table reads it; target and
// constraint bits are kept. A null dictionary is 1005 and changes nothing.
ZRIMAGING_EXPORT int32_t ZRPreviewBugModelInitWithDictionary(__ZRPreviewBugModel* model, CFDictionaryRef dictionary);

// Draws the bug into a mask image (borrowed) in normal form, over its whole bounds.
ZRIMAGING_EXPORT int32_t ZRPreviewBugModelApplyToImage(__ZRPreviewBugModel* model, __ZRImage* image);
// Draws the bug into the pixels of a tile (borrowed; one sample per pixel, its bounds in
// the image's coordinates) of an image whose bounds are imageBounds; only the part of the
// tile inside those bounds changes. The caller holds the tile's use.
ZRIMAGING_EXPORT int32_t ZRPreviewBugModelApplyToTile(__ZRPreviewBugModel* model, __ZRTile* tile, ZRRect imageBounds);

// Writes the fields to the log (level 4).
ZRIMAGING_EXPORT void ZRPreviewBugModelDumpToLog(__ZRPreviewBugModel* model);
