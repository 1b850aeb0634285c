// The ZRAlpha and ZRSelection flat interfaces: the document's alpha group (CImageAlpha, the
// host's extra alpha channels) and its selections (CImageSelection, the incoming selection
// and the new outgoing one). Both are channel groups: one image holding a plane per
// channel. They travel as channel-group-info records.
//
// No function tests its group: the caller passes a live one. Create functions hand out one
// reference (+1); getters lend.
#pragma once

#include <ZRDocument/ZRDocTypes.h>
#include <ZRDocument/ZRDocumentExport.h>

#include <ZRCore/ZRGeometry.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFDictionary.h>

#include <stdint.h>

// ---- Alpha groups ----------------------------------------------------------------------------

// +1: an empty alpha group.
ZRDOCUMENT_EXPORT CImageAlpha* ZRAlphaCreate();
// +1: `count` alpha channels (type 2, host type 19) named "Alpha-0", "Alpha-1" ... over the
// bounds at the depth; no image.
ZRDOCUMENT_EXPORT CImageAlpha* ZRAlphaCreateWithParams(ZRRect bounds, int32_t depth, int32_t count);
// +1: a group loaded from a channel-group-info record, or null when the record is refused
// (the checks of ZRDocCreateWithInfo; 1006, logged).
ZRDOCUMENT_EXPORT CImageAlpha* ZRAlphaCreateWithInfo(CFDictionaryRef record);
ZRDOCUMENT_EXPORT void ZRAlphaRelease(CImageAlpha* alpha);
ZRDOCUMENT_EXPORT CFDictionaryRef ZRAlphaGetInfoCopy(CImageAlpha* alpha);  // +1
ZRDOCUMENT_EXPORT __ZRImage* ZRAlphaGetImage(CImageAlpha* alpha);
ZRDOCUMENT_EXPORT int32_t ZRAlphaCreateImage(CImageAlpha* alpha);
ZRDOCUMENT_EXPORT __ZRImage* ZRAlphaGetDstImage(CImageAlpha* alpha);
ZRDOCUMENT_EXPORT int32_t ZRAlphaCreateDstImage(CImageAlpha* alpha);
ZRDOCUMENT_EXPORT CFArrayRef ZRAlphaGetChannels(CImageAlpha* alpha);
ZRDOCUMENT_EXPORT int32_t ZRAlphaGetDepth(CImageAlpha* alpha);
ZRDOCUMENT_EXPORT ZRRect ZRAlphaGetBounds(CImageAlpha* alpha);
ZRDOCUMENT_EXPORT void ZRAlphaAddChannel(CImageAlpha* alpha, CImageChannel* channel);
ZRDOCUMENT_EXPORT void ZRAlphaAddChannels(CImageAlpha* alpha, CFArrayRef channels);
ZRDOCUMENT_EXPORT bool ZRAlphaGetDirty(CImageAlpha* alpha);
ZRDOCUMENT_EXPORT void ZRAlphaGetTileInfo(CImageAlpha* alpha, int32_t tileWidth, int32_t tileHeight,
                                          int32_t* columns, int32_t* rows);

// ---- Selections -------------------------------------------------------------------------------

// +1: an empty selection.
ZRDOCUMENT_EXPORT CImageSelection* ZRSelectionCreate();
// +1: a selection loaded from a channel-group-info record, or null when it is refused.
ZRDOCUMENT_EXPORT CImageSelection* ZRSelectionCreateWithInfo(CFDictionaryRef record);
ZRDOCUMENT_EXPORT void ZRSelectionRelease(CImageSelection* selection);
ZRDOCUMENT_EXPORT CFDictionaryRef ZRSelectionGetInfoCopy(CImageSelection* selection);  // +1
ZRDOCUMENT_EXPORT __ZRImage* ZRSelectionGetImage(CImageSelection* selection);
ZRDOCUMENT_EXPORT int32_t ZRSelectionCreateImage(CImageSelection* selection);
ZRDOCUMENT_EXPORT __ZRImage* ZRSelectionGetDstImage(CImageSelection* selection);
ZRDOCUMENT_EXPORT int32_t ZRSelectionCreateDstImage(CImageSelection* selection);
ZRDOCUMENT_EXPORT CFArrayRef ZRSelectionGetChannels(CImageSelection* selection);
ZRDOCUMENT_EXPORT int32_t ZRSelectionGetDepth(CImageSelection* selection);
ZRDOCUMENT_EXPORT ZRRect ZRSelectionGetBounds(CImageSelection* selection);
ZRDOCUMENT_EXPORT void ZRSelectionAddChannel(CImageSelection* selection, CImageChannel* channel);
ZRDOCUMENT_EXPORT void ZRSelectionAddChannels(CImageSelection* selection, CFArrayRef channels);
ZRDOCUMENT_EXPORT bool ZRSelectionGetDirty(CImageSelection* selection);
ZRDOCUMENT_EXPORT void ZRSelectionGetTileInfo(CImageSelection* selection, int32_t tileWidth, int32_t tileHeight,
                                              int32_t* columns, int32_t* rows);
