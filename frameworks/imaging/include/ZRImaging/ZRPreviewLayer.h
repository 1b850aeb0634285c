// Preview layers: what the preview model composites. A layer shows the pixels of a data
// source (or, made without one, is an overlay layer whose own pixels stay transparent and
// which only shows its masks), placed on the canvas by its orientation, with per-facet
// visibility, opacity and blend mode, and with its masks (one of them selected for
// display and editing). A group is a layer that holds layers: its opacity, blend mode,
// masks and orientation apply to what its layers composite together; its layers are placed
// by their own orientations, the group's orientation places only the group's masks.
//
// Masks share the image space of their layer: the mask transform is the image transform.
//
// Threads: a layer is changed on the main thread; render threads read it through the
// model. Every call takes the layer's lock for itself. Results: 0, 1005 for a null handle
// or an argument out of range (a facet of no known bit, a value that is not a number),
// 1016 for a mask the layer does not hold, 1025 for a call that a group or a plain layer
// does not take, 1026 for a layer that was not initialised.
#pragma once

#include "ZRImagingTypes.h"

#include <CoreFoundation/CFString.h>

// +1: a layer with no content until it is initialised; null without memory.
ZRIMAGING_EXPORT __ZRPreviewLayer* ZRPreviewLayerCreate();
ZRIMAGING_EXPORT __ZRPreviewLayer* ZRPreviewLayerRetain(__ZRPreviewLayer* layer);
ZRIMAGING_EXPORT void ZRPreviewLayerRelease(__ZRPreviewLayer* layer);

// A layer of width x height pixels (above 0) in a pixel format (1020 for an unknown one)
// over a data source (retained), or an overlay layer for a null source. A layer is
// initialised once (again: 1005). Every facet starts visible, at opacity 1 and blend
// 'norm'; the orientation is the identity.
ZRIMAGING_EXPORT int32_t ZRPreviewLayerInit(__ZRPreviewLayer* layer, int32_t id, int32_t width, int32_t height,
                                            ZRPreviewImageMode mode, __ZRPreviewDataSource* source);
// A group with that id (kZRPreviewLayerGroupID for the target layer's group).
ZRIMAGING_EXPORT int32_t ZRPreviewLayerInitAsGroup(__ZRPreviewLayer* layer, int32_t id);
ZRIMAGING_EXPORT bool ZRPreviewLayerIsGroup(__ZRPreviewLayer* layer);
ZRIMAGING_EXPORT bool ZRPreviewLayerIsOverlay(__ZRPreviewLayer* layer);

ZRIMAGING_EXPORT int32_t ZRPreviewLayerGetID(__ZRPreviewLayer* layer);  // -1 for null
ZRIMAGING_EXPORT int32_t ZRPreviewLayerSetID(__ZRPreviewLayer* layer, int32_t id);
// The name, lent (null when none); setting keeps a copy (null clears it).
ZRIMAGING_EXPORT CFStringRef ZRPreviewLayerGetName(__ZRPreviewLayer* layer);
ZRIMAGING_EXPORT int32_t ZRPreviewLayerSetName(__ZRPreviewLayer* layer, CFStringRef name);
// The size and format given to Init (0 for groups and null).
ZRIMAGING_EXPORT ZRSize ZRPreviewLayerGetSize(__ZRPreviewLayer* layer);
// A new size (above 0) for the pixels of a plain or overlay layer whose source was given an
// image of another size; the whole layer counts as changed. 1025 for a group.
ZRIMAGING_EXPORT int32_t ZRPreviewLayerSetSize(__ZRPreviewLayer* layer, int32_t width, int32_t height);
ZRIMAGING_EXPORT ZRPreviewImageMode ZRPreviewLayerGetImageMode(__ZRPreviewLayer* layer);
// The data source, lent; null for overlays, groups and null.
ZRIMAGING_EXPORT __ZRPreviewDataSource* ZRPreviewLayerGetDataSource(__ZRPreviewLayer* layer);

// ---- Placement ------------------------------------------------------------------------------

// Every field a number, else 1005.
ZRIMAGING_EXPORT int32_t ZRPreviewLayerGetOrientation(__ZRPreviewLayer* layer, ZROrientation* orientation);
ZRIMAGING_EXPORT int32_t ZRPreviewLayerSetOrientation(__ZRPreviewLayer* layer, const ZROrientation* orientation);
// Image (or mask) pixels to canvas: the transform of the orientation
// (ZRAffineTransformMake of its fields).
ZRIMAGING_EXPORT int32_t ZRPreviewLayerGetImageTransform(__ZRPreviewLayer* layer, ZRAffineTransform* transform);
ZRIMAGING_EXPORT int32_t ZRPreviewLayerGetMaskTransform(__ZRPreviewLayer* layer, int32_t maskID,
                                                        ZRAffineTransform* transform);
// A point through the image transform or its inverse; a transform that cannot be inverted
// (a scale of 0) is 1005 for CanvasToImagePoint.
ZRIMAGING_EXPORT int32_t ZRPreviewLayerImageToCanvasPoint(__ZRPreviewLayer* layer, ZRPointF point, ZRPointF* out);
ZRIMAGING_EXPORT int32_t ZRPreviewLayerCanvasToImagePoint(__ZRPreviewLayer* layer, ZRPointF point, ZRPointF* out);

// Pixels of the image or of a mask changed inside the rectangle (image pixels at level
// 0): the preview draws that part again. The rectangles add up until the preview takes
// them.
ZRIMAGING_EXPORT int32_t ZRPreviewLayerImageChangedInRect(__ZRPreviewLayer* layer, ZRRect rect);
ZRIMAGING_EXPORT int32_t ZRPreviewLayerMaskChangedInRect(__ZRPreviewLayer* layer, int32_t maskID, ZRRect rect);

// ---- Per-facet appearance -------------------------------------------------------------------

ZRIMAGING_EXPORT bool ZRPreviewLayerIsVisible(__ZRPreviewLayer* layer, ZRPreviewDisplayModeFacet facet);
ZRIMAGING_EXPORT int32_t ZRPreviewLayerSetVisible(__ZRPreviewLayer* layer, bool visible,
                                                  ZRPreviewDisplayModeFacet facet);
// Opacity 0 .. 1 (held inside).
ZRIMAGING_EXPORT float ZRPreviewLayerGetOpacity(__ZRPreviewLayer* layer, ZRPreviewDisplayModeFacet facet);
ZRIMAGING_EXPORT int32_t ZRPreviewLayerSetOpacity(__ZRPreviewLayer* layer, float opacity,
                                                  ZRPreviewDisplayModeFacet facet);
ZRIMAGING_EXPORT ZRBlendMode ZRPreviewLayerGetBlendMode(__ZRPreviewLayer* layer, ZRPreviewDisplayModeFacet facet);
ZRIMAGING_EXPORT int32_t ZRPreviewLayerSetBlendMode(__ZRPreviewLayer* layer, ZRBlendMode mode,
                                                    ZRPreviewDisplayModeFacet facet);

// ---- Masks ----------------------------------------------------------------------------------

// Appends a mask (retained) after the layer's others; a mask the layer holds already, or
// another with its id, is 1005.
ZRIMAGING_EXPORT int32_t ZRPreviewLayerAppendMask(__ZRPreviewLayer* layer, __ZRPreviewMask* mask);
// Removes the mask (released); the selection is cleared when it was the selected one.
ZRIMAGING_EXPORT int32_t ZRPreviewLayerRemoveMask(__ZRPreviewLayer* layer, __ZRPreviewMask* mask);
ZRIMAGING_EXPORT int32_t ZRPreviewLayerGetMaskCount(__ZRPreviewLayer* layer);
// What the layer's masks show together: the product of its shown masks (normal form; 1
// where no mask shows) written into a one-plane mask image (8, 16 or 32 bits). The image's
// top left stands for the layer's pixel (0, 0); its size is the part rendered. 1005 for a
// null layer or image, 1020 for an image of more planes or another depth, 1025 for a group,
// 1026 for a layer that was not initialised; a mask source's code.
ZRIMAGING_EXPORT int32_t ZRPreviewLayerRenderCompositeMask(__ZRPreviewLayer* layer, __ZRImage* image);
// Lent; null outside or for an unknown id.
ZRIMAGING_EXPORT __ZRPreviewMask* ZRPreviewLayerGetMaskAtIndex(__ZRPreviewLayer* layer, int32_t index);
ZRIMAGING_EXPORT __ZRPreviewMask* ZRPreviewLayerGetMaskWithID(__ZRPreviewLayer* layer, int32_t maskID);
// Selects one of the layer's masks for display and editing; null clears the selection.
ZRIMAGING_EXPORT int32_t ZRPreviewLayerSelectMask(__ZRPreviewLayer* layer, __ZRPreviewMask* mask);
ZRIMAGING_EXPORT __ZRPreviewMask* ZRPreviewLayerGetSelectedMask(__ZRPreviewLayer* layer);  // lent

// ---- Shader attachments (kept, one per attach point) ------------------------------------------

ZRIMAGING_EXPORT __ZRPreviewShaderAttachment* ZRPreviewLayerGetShaderAttachment(__ZRPreviewLayer* layer,
                                                                               ZRPreviewShaderAttachPoint point);
// Retains the attachment and releases the one it replaces; null removes it.
ZRIMAGING_EXPORT int32_t ZRPreviewLayerSetShaderAttachment(__ZRPreviewLayer* layer,
                                                           __ZRPreviewShaderAttachment* attachment,
                                                           ZRPreviewShaderAttachPoint point);
ZRIMAGING_EXPORT int32_t ZRPreviewLayerRemoveShaderAttachment(__ZRPreviewLayer* layer,
                                                              ZRPreviewShaderAttachPoint point);
