// The ZRMask flat interface: the masks of layers (handle __ZRMask, the mask object
// itself). A mask is a one-channel grey group whose image says how much of its layer
// shows (255 reveals); the layer's layer mask is its mask of mask type 1. A mask's image
// carries image type 5, or 6 when the mask is read inverted.
//
// No function tests its mask: the caller passes a live one.
#pragma once

#include <ZRDocument/ZRDocTypes.h>
#include <ZRDocument/ZRDocumentExport.h>

#include <ZRCore/ZRGeometry.h>

#include <CoreFoundation/CFArray.h>

#include <stdint.h>

// +1: a mask with one mask channel (type 3, host type 17, external id "Mask 0-0", no
// name) over the bounds at the depth: mask type 0, enabled, not inverted, default colour
// 255, id 0; no image.
ZRDOCUMENT_EXPORT __ZRMask* ZRMaskCreate(ZRRect bounds, int32_t depth);
ZRDOCUMENT_EXPORT int32_t ZRMaskRetain(__ZRMask* mask);  // the new count
ZRDOCUMENT_EXPORT void ZRMaskRelease(__ZRMask* mask);
ZRDOCUMENT_EXPORT __ZRImage* ZRMaskGetImage(__ZRMask* mask);
// Stores the image (retained), stamped grey.
ZRDOCUMENT_EXPORT void ZRMaskSetImage(__ZRMask* mask, __ZRImage* image);
// Creates the image when missing, then fills it with 255 and stamps its image type.
ZRDOCUMENT_EXPORT int32_t ZRMaskCreateImage(__ZRMask* mask);
ZRDOCUMENT_EXPORT ZRRect ZRMaskGetBounds(__ZRMask* mask);
ZRDOCUMENT_EXPORT int32_t ZRMaskSetBounds(__ZRMask* mask, ZRRect bounds);
ZRDOCUMENT_EXPORT CFArrayRef ZRMaskGetChannels(__ZRMask* mask);
// Gives a mask that shares its images with a shallow copy private copies.
ZRDOCUMENT_EXPORT int32_t ZRMaskMakeMutable(__ZRMask* mask);
ZRDOCUMENT_EXPORT bool ZRMaskGetEnabled(__ZRMask* mask);
ZRDOCUMENT_EXPORT void ZRMaskSetEnabled(__ZRMask* mask, bool enabled);
ZRDOCUMENT_EXPORT bool ZRMaskGetInverted(__ZRMask* mask);
// Also re-stamps an existing image's type (5 or 6).
ZRDOCUMENT_EXPORT void ZRMaskSetInverted(__ZRMask* mask, bool inverted);
// A three-level mask.
ZRDOCUMENT_EXPORT bool ZRMaskGetTrimask(__ZRMask* mask);
ZRDOCUMENT_EXPORT void ZRMaskSetTrimask(__ZRMask* mask, bool trimask);
ZRDOCUMENT_EXPORT bool ZRMaskGetPositionRelativeToLayer(__ZRMask* mask);
ZRDOCUMENT_EXPORT void ZRMaskSetPositionRelativeToLayer(__ZRMask* mask, bool relative);
// The mask value outside the mask's bounds.
ZRDOCUMENT_EXPORT uint8_t ZRMaskGetDefaultColor(__ZRMask* mask);
ZRDOCUMENT_EXPORT void ZRMaskSetDefaultColor(__ZRMask* mask, uint8_t color);
// 1 marks the layer mask of its layer.
ZRDOCUMENT_EXPORT int32_t ZRMaskGetMaskType(__ZRMask* mask);
ZRDOCUMENT_EXPORT void ZRMaskSetMaskType(__ZRMask* mask, int32_t type);
