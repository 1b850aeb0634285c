// The ZRLayer flat interface: the layers of documents (handle __ZRLayer, the layer object
// itself). A layer is a channel group whose channels are colour, transparency and
// layer-mask channels, with the host's layer attributes, its masks (the one of mask type 1
// is the layer mask), the masking-bug tool's settings, a smart state and a thumbnail.
//
// Null handles: every function but ZRLayerGetID and ZRLayerGetPSLayerID tests its layer; a
// null layer is logged (1005) and the function does nothing else, returning 1005 where it
// returns a result code and otherwise the value its comment names (null, 0 or false when
// none is named).
//
// Ownership: Create and Copy functions hand out one reference (+1); Get functions lend;
// Set and Add functions retain what they keep. A layer takes no locks and follows its
// document's one-thread discipline.
#pragma once

#include <ZRDocument/ZRDocTypes.h>
#include <ZRDocument/ZRDocumentExport.h>

#include <ZRCore/ZRGeometry.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <stdint.h>

// +1: a new empty layer: visible, opacity 255, background, host layer id 16,777,215, layer
// type 3, blend "norm", no channels.
ZRDOCUMENT_EXPORT __ZRLayer* ZRLayerCreate();
// +1: a layer with its colour channels (grey 1, RGB 3, CMYK 4, Lab 3, others none) named by
// their host types, then the transparency and layer-mask channels; no image.
ZRDOCUMENT_EXPORT __ZRLayer* ZRLayerCreateWithParams(CFStringRef name, ZRColorSpaceType colorSpace, int32_t depth,
                                                     ZRRect bounds, int32_t transparencies, int32_t masks);
ZRDOCUMENT_EXPORT int32_t ZRLayerRetain(__ZRLayer* layer);  // the new count
ZRDOCUMENT_EXPORT int32_t ZRLayerAddRef(__ZRLayer* layer);  // the new count
ZRDOCUMENT_EXPORT void ZRLayerRelease(__ZRLayer* layer);
// A deep copy (+1 in *copy): images, masks and smart state duplicated; the thumbnail is not
// copied. On failure *copy may hold the incomplete copy, which the caller releases.
ZRDOCUMENT_EXPORT int32_t ZRLayerCreateCopy(__ZRLayer* layer, __ZRLayer** copy);
// A shallow copy: images, masks' images and smart items shared until one side changes.
ZRDOCUMENT_EXPORT int32_t ZRLayerCreateShallowCopy(__ZRLayer* layer, __ZRLayer** copy);
// Gives a layer that shares its images with a shallow copy private copies; call it before
// writing pixels.
ZRDOCUMENT_EXPORT int32_t ZRLayerMakeMutable(__ZRLayer* layer);

// ---- Channels ----------------------------------------------------------------------------------

// Appends the channel (the layer takes a reference), indexing it by kind; a channel
// without a name takes its host type's name.
ZRDOCUMENT_EXPORT void ZRLayerAddChannel(__ZRLayer* layer, CImageChannel* channel);
ZRDOCUMENT_EXPORT void ZRLayerAddChannels(__ZRLayer* layer, CFArrayRef channels);
// Adds a new channel of the kind (external id "Layer<id>-<number>"), lent.
ZRDOCUMENT_EXPORT CImageChannel* ZRLayerAddChannelParams(__ZRLayer* layer, ZRChannelType type, int32_t hostType);
// Every channel in plane order, and the colour, transparency and layer-mask channels.
ZRDOCUMENT_EXPORT CFArrayRef ZRLayerGetChannels(__ZRLayer* layer);
ZRDOCUMENT_EXPORT CFArrayRef ZRLayerGetImageChannels(__ZRLayer* layer);
ZRDOCUMENT_EXPORT CFArrayRef ZRLayerGetTransparencies(__ZRLayer* layer);
ZRDOCUMENT_EXPORT CFArrayRef ZRLayerGetLayerMasks(__ZRLayer* layer);

// ---- Attributes ----------------------------------------------------------------------------------

ZRDOCUMENT_EXPORT void ZRLayerSetName(__ZRLayer* layer, CFStringRef name);
ZRDOCUMENT_EXPORT CFStringRef ZRLayerGetName(__ZRLayer* layer);
ZRDOCUMENT_EXPORT void ZRLayerSetID(__ZRLayer* layer, int32_t id);
ZRDOCUMENT_EXPORT int32_t ZRLayerGetID(__ZRLayer* layer);  // the layer must not be null
ZRDOCUMENT_EXPORT void ZRLayerSetPSLayerID(__ZRLayer* layer, int32_t psLayerID);
ZRDOCUMENT_EXPORT int32_t ZRLayerGetPSLayerID(__ZRLayer* layer);  // the layer must not be null
// Only the layer's own flag: the document's target is set with ZRDocSetTargetLayer.
ZRDOCUMENT_EXPORT void ZRLayerSetTarget(__ZRLayer* layer, int32_t target);
ZRDOCUMENT_EXPORT int32_t ZRLayerGetTarget(__ZRLayer* layer);
ZRDOCUMENT_EXPORT int32_t ZRLayerGetVisible(__ZRLayer* layer);  // null: 1
ZRDOCUMENT_EXPORT void ZRLayerSetVisible(__ZRLayer* layer, int32_t visible);
// 0 (transparent) .. 255 (opaque).
ZRDOCUMENT_EXPORT int32_t ZRLayerGetOpacity(__ZRLayer* layer);  // null: 100
ZRDOCUMENT_EXPORT void ZRLayerSetOpacity(__ZRLayer* layer, int32_t opacity);
ZRDOCUMENT_EXPORT int32_t ZRLayerGetBackground(__ZRLayer* layer);  // null: 1
ZRDOCUMENT_EXPORT void ZRLayerSetBackground(__ZRLayer* layer, int32_t background);
ZRDOCUMENT_EXPORT int32_t ZRLayerGetLayerType(__ZRLayer* layer);
ZRDOCUMENT_EXPORT void ZRLayerSetLayerType(__ZRLayer* layer, int32_t layerType);
ZRDOCUMENT_EXPORT void ZRLayerSetCreateEmpty(__ZRLayer* layer, int32_t createEmpty);
ZRDOCUMENT_EXPORT int32_t ZRLayerGetCreateEmpty(__ZRLayer* layer);
ZRDOCUMENT_EXPORT ZRBlendMode ZRLayerGetBlend(__ZRLayer* layer);
ZRDOCUMENT_EXPORT void ZRLayerSetBlend(__ZRLayer* layer, ZRBlendMode blend);
ZRDOCUMENT_EXPORT ZRRect ZRLayerGetBounds(__ZRLayer* layer);  // null: the empty rectangle
// New bounds for the layer and its image (not its masks).
ZRDOCUMENT_EXPORT int32_t ZRLayerSetBounds(__ZRLayer* layer, ZRRect bounds);
// New bounds for the layer, its image and every mask.
ZRDOCUMENT_EXPORT int32_t ZRLayerAdjustBounds(__ZRLayer* layer, ZRRect bounds);
// The declared depth of the layer, its channels and masks; pixels are not converted.
ZRDOCUMENT_EXPORT void ZRLayerSetDepth(__ZRLayer* layer, int32_t depth);
ZRDOCUMENT_EXPORT bool ZRLayerGetDirty(__ZRLayer* layer);
ZRDOCUMENT_EXPORT void ZRLayerSetDirty(__ZRLayer* layer, bool dirty);
// Tile columns and rows covering the layer (nothing written for a null layer).
ZRDOCUMENT_EXPORT void ZRLayerGetTileInfo(__ZRLayer* layer, int32_t tileWidth, int32_t tileHeight, int32_t* columns,
                                          int32_t* rows);

// ---- Images ------------------------------------------------------------------------------------

ZRDOCUMENT_EXPORT void ZRLayerSetImage(__ZRLayer* layer, __ZRImage* image);
ZRDOCUMENT_EXPORT __ZRImage* ZRLayerGetImage(__ZRLayer* layer);
// Creates the image when missing (tiled, the layer's size, one plane per channel), and the
// images its masks lack.
ZRDOCUMENT_EXPORT int32_t ZRLayerCreateImage(__ZRLayer* layer);
// Brings the image (and destination image) up to the channel count, new planes at their
// maximum; a failure leaves the images as they were.
ZRDOCUMENT_EXPORT int32_t ZRLayerUpdateImage(__ZRLayer* layer);
// Clears the image to 0, with any transparency plane fully opaque.
ZRDOCUMENT_EXPORT int32_t ZRLayerResetImage(__ZRLayer* layer);
// The destination image becomes a copy of the image carrying the layer id.
ZRDOCUMENT_EXPORT int32_t ZRLayerCreateDstImage(__ZRLayer* layer);
ZRDOCUMENT_EXPORT __ZRImage* ZRLayerGetDstImage(__ZRLayer* layer);
// Mip images of the image and of the layer mask's image.
ZRDOCUMENT_EXPORT int32_t ZRLayerCreateMips(__ZRLayer* layer);
ZRDOCUMENT_EXPORT void ZRLayerClearMips(__ZRLayer* layer);
// The image's mip chain (element 0 is the image itself).
ZRDOCUMENT_EXPORT CFArrayRef ZRLayerGetMips(__ZRLayer* layer);
ZRDOCUMENT_EXPORT void ZRLayerSetThumbnail(__ZRLayer* layer, __ZRImage* image);
ZRDOCUMENT_EXPORT __ZRImage* ZRLayerGetThumbnail(__ZRLayer* layer);

// ---- Masks ---------------------------------------------------------------------------------------

// Appends the mask (the layer takes a reference).
ZRDOCUMENT_EXPORT void ZRLayerAddMask(__ZRLayer* layer, __ZRMask* mask);
ZRDOCUMENT_EXPORT CFArrayRef ZRLayerGetMasks(__ZRLayer* layer);
// The first mask of mask type 1, or null.
ZRDOCUMENT_EXPORT __ZRMask* ZRLayerGetLayerMask(__ZRLayer* layer);
// A fully revealing layer mask when the layer has none (0 and nothing changed when it has).
ZRDOCUMENT_EXPORT int32_t ZRLayerCreateLayerMask(__ZRLayer* layer);
// A layer mask on the image (retained) when the layer has none.
ZRDOCUMENT_EXPORT int32_t ZRLayerCreateLayerMask2(__ZRLayer* layer, __ZRImage* image);
// The layer mask (when there is one) made to cover the layer's rectangle exactly, its
// values kept where they lie on the canvas and its default colour where it did not reach;
// nothing changes when it already does or when the fit fails.
ZRDOCUMENT_EXPORT int32_t ZRLayerFitLayerMask(__ZRLayer* layer);
// Removes the layer mask when there is one; 0.
ZRDOCUMENT_EXPORT int32_t ZRLayerRemoveLayerMask(__ZRLayer* layer);
// The masking-bug tool's settings, opaque here.
ZRDOCUMENT_EXPORT CFDictionaryRef ZRLayerGetMaskBugSelectorDict(__ZRLayer* layer);
ZRDOCUMENT_EXPORT void ZRLayerSetMaskBugSelectorDict(__ZRLayer* layer, CFDictionaryRef settings);

// ---- Smart state ---------------------------------------------------------------------------------

// 0 not smart; non-zero smart.
ZRDOCUMENT_EXPORT int32_t ZRLayerGetSmart(__ZRLayer* layer);
// Inserts the item at the index; -1 or an index beyond the end appends (the layer takes a
// reference).
ZRDOCUMENT_EXPORT void ZRLayerInsertSmartItem(__ZRLayer* layer, __ZRLayerSmartItem* item, int32_t index);
// Removes the item at the index; an index outside the list changes nothing.
ZRDOCUMENT_EXPORT void ZRLayerRemoveSmartItemAtIndex(__ZRLayer* layer, int32_t index);
ZRDOCUMENT_EXPORT CFArrayRef ZRLayerGetSmartItems(__ZRLayer* layer);
// The pixels before the smart items were applied.
ZRDOCUMENT_EXPORT __ZRImage* ZRLayerGetSmartImage(__ZRLayer* layer);
ZRDOCUMENT_EXPORT void ZRLayerSetSmartImage(__ZRLayer* layer, __ZRImage* image);
// Copies the smart source image over the layer's image.
ZRDOCUMENT_EXPORT int32_t ZRLayerResetWithSmartImage(__ZRLayer* layer);
// +1: a smart-layer info record sharing the layer's smart state, source image and items.
ZRDOCUMENT_EXPORT __ZRLayerSmartInfo* ZRLayerGetSmartInfoCopy(__ZRLayer* layer);
// Null clears the smart state (state 0, no source image, no items); a record replaces it,
// the layer sharing the record's image and items.
ZRDOCUMENT_EXPORT void ZRLayerSetSmartInfo(__ZRLayer* layer, __ZRLayerSmartInfo* info);
