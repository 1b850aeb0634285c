// The ZRChannel flat interface: single channels (CImageChannel), the planes of channel
// groups. A channel describes its plane: kind, the host's channel type and name, ids, the
// host's tiling and its rectangle. Channels travel as channel-info records.
//
// No function tests its channel: the caller passes a live one. Strings are retained by the
// setters and lent by the getters.
#pragma once

#include <ZRDocument/ZRDocTypes.h>
#include <ZRDocument/ZRDocumentExport.h>

#include <ZRCore/ZRGeometry.h>

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <stdint.h>

// +1: a new channel, every number 0, no strings.
ZRDOCUMENT_EXPORT CImageChannel* ZRChannelCreate();
// +1: a channel loaded from a channel-info record (borrowed), or null when the record is
// refused (not a dictionary; bounds beyond kZRDocMaxDimension; a depth other than 0, 1, 8,
// 16 or 32: 1006, logged). The host channel type and the channel type both come from
// "type".
ZRDOCUMENT_EXPORT CImageChannel* ZRChannelCreateWithInfo(CFDictionaryRef record);
ZRDOCUMENT_EXPORT int32_t ZRChannelRetain(CImageChannel* channel);  // the new count
ZRDOCUMENT_EXPORT void ZRChannelRelease(CImageChannel* channel);
// +1: the channel-info record; null without memory.
ZRDOCUMENT_EXPORT CFDictionaryRef ZRChannelGetInfoCopy(CImageChannel* channel);

ZRDOCUMENT_EXPORT void ZRChannelSetBounds(CImageChannel* channel, ZRRect bounds);
ZRDOCUMENT_EXPORT ZRRect ZRChannelGetBounds(CImageChannel* channel);
ZRDOCUMENT_EXPORT void ZRChannelSetTileOrigin(CImageChannel* channel, ZRPoint origin);
ZRDOCUMENT_EXPORT ZRPoint ZRChannelGetTileOrigin(CImageChannel* channel);
ZRDOCUMENT_EXPORT void ZRChannelSetTileSize(CImageChannel* channel, ZRSize size);
ZRDOCUMENT_EXPORT ZRSize ZRChannelGetTileSize(CImageChannel* channel);
// The host's channel code: 1 .. 3 red, green, blue; 4 .. 7 cyan, magenta, yellow, black;
// 8 .. 10 L, A, B; 16 transparency; 17 mask; 19 alpha.
ZRDOCUMENT_EXPORT void ZRChannelSetPSType(CImageChannel* channel, int32_t psType);
ZRDOCUMENT_EXPORT int32_t ZRChannelGetPSType(CImageChannel* channel);
ZRDOCUMENT_EXPORT void ZRChannelSetTarget(CImageChannel* channel, int32_t target);
ZRDOCUMENT_EXPORT int32_t ZRChannelGetTarget(CImageChannel* channel);
ZRDOCUMENT_EXPORT void ZRChannelSetDepth(CImageChannel* channel, int32_t depth);
ZRDOCUMENT_EXPORT int32_t ZRChannelGetDepth(CImageChannel* channel);
ZRDOCUMENT_EXPORT void ZRChannelSetIndex(CImageChannel* channel, int32_t index);
ZRDOCUMENT_EXPORT int32_t ZRChannelGetIndex(CImageChannel* channel);
ZRDOCUMENT_EXPORT void ZRChannelSetType(CImageChannel* channel, ZRChannelType type);
// Set and cleared only by callers and records.
ZRDOCUMENT_EXPORT void ZRChannelSetDirty(CImageChannel* channel, bool dirty);
ZRDOCUMENT_EXPORT bool ZRChannelGetDirty(CImageChannel* channel);
ZRDOCUMENT_EXPORT void ZRChannelSetName(CImageChannel* channel, CFStringRef name);
ZRDOCUMENT_EXPORT CFStringRef ZRChannelGetName(CImageChannel* channel);
ZRDOCUMENT_EXPORT void ZRChannelSetExternalID(CImageChannel* channel, CFStringRef externalID);
ZRDOCUMENT_EXPORT CFStringRef ZRChannelGetExternalID(CImageChannel* channel);
