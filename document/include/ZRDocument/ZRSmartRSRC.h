// The smart-object resource flat interface: the stored description of a document's smart
// layers (__ZRSmartRSRC), its layers (__ZRSmartRSRCLayer: name, position in the document's
// layer list, thumbnail, items) and their items (__ZRSmartRSRCItem: plug-in id, visibility,
// position in the layer's smart items). It is kept in PSD and PSB files and in the
// document's metadata record; ZRDocCreateSmartRSRC builds one from a document.
//
// No function tests its handle. Create functions hand out one reference (+1); getters lend;
// setters and Add functions retain.
#pragma once

#include <ZRDocument/ZRDocTypes.h>
#include <ZRDocument/ZRDocumentExport.h>

#include <ZRCore/CBaseStream.h>

#include <CoreFoundation/CFString.h>

#include <stdint.h>

// ---- Resources ----------------------------------------------------------------------------------

// +1: an empty resource, version 0.
ZRDOCUMENT_EXPORT __ZRSmartRSRC* ZRSmartRSRCCreate();
ZRDOCUMENT_EXPORT int32_t ZRSmartRSRCRetain(__ZRSmartRSRC* resource);  // the new count
ZRDOCUMENT_EXPORT void ZRSmartRSRCRelease(__ZRSmartRSRC* resource);
ZRDOCUMENT_EXPORT void ZRSmartRSRCAddLayer(__ZRSmartRSRC* resource, __ZRSmartRSRCLayer* layer);
ZRDOCUMENT_EXPORT int32_t ZRSmartRSRCGetNumLayers(__ZRSmartRSRC* resource);
// Null for an index outside the list.
ZRDOCUMENT_EXPORT __ZRSmartRSRCLayer* ZRSmartRSRCGetLayerAtIndex(__ZRSmartRSRC* resource, int32_t index);
// Writes the resource (version 3) to the stream in the stream's byte order; the first
// failure is returned. Thumbnails are stored as PNG files; a missing name, plug-in id or
// thumbnail is stored empty.
ZRDOCUMENT_EXPORT int32_t ZRSmartRSRCSave(__ZRSmartRSRC* resource, __ZRStream* stream);
// Reads a resource from the stream into this one. The stream is outside input: counts and
// lengths beyond what the stream holds are refused (1006, logged) before anything is made
// for them, and the read stops at the first layer or item that fails, returning that
// failure; the layers read completely before it stay.
ZRDOCUMENT_EXPORT int32_t ZRSmartRSRCLoad(__ZRSmartRSRC* resource, __ZRStream* stream);
// The version read; 0 for a resource made in memory.
ZRDOCUMENT_EXPORT int32_t ZRSmartRSRCGetVersion(__ZRSmartRSRC* resource);
// 3, the version this program writes.
ZRDOCUMENT_EXPORT int32_t ZRSmartRSRCGetCurrentVersion();

// ---- Layers --------------------------------------------------------------------------------------

ZRDOCUMENT_EXPORT __ZRSmartRSRCLayer* ZRSmartRSRCLayerCreate();  // +1, position -1
ZRDOCUMENT_EXPORT int32_t ZRSmartRSRCLayerRetain(__ZRSmartRSRCLayer* layer);
ZRDOCUMENT_EXPORT void ZRSmartRSRCLayerRelease(__ZRSmartRSRCLayer* layer);
ZRDOCUMENT_EXPORT void ZRSmartRSRCLayerSetName(__ZRSmartRSRCLayer* layer, CFStringRef name);
ZRDOCUMENT_EXPORT CFStringRef ZRSmartRSRCLayerGetName(__ZRSmartRSRCLayer* layer);
ZRDOCUMENT_EXPORT void ZRSmartRSRCLayerSetPosition(__ZRSmartRSRCLayer* layer, int32_t position);
ZRDOCUMENT_EXPORT int32_t ZRSmartRSRCLayerGetPosition(__ZRSmartRSRCLayer* layer);
ZRDOCUMENT_EXPORT void ZRSmartRSRCLayerAddItem(__ZRSmartRSRCLayer* layer, __ZRSmartRSRCItem* item);
ZRDOCUMENT_EXPORT int32_t ZRSmartRSRCLayerGetNumItems(__ZRSmartRSRCLayer* layer);
// Null for an index outside the list.
ZRDOCUMENT_EXPORT __ZRSmartRSRCItem* ZRSmartRSRCLayerGetItemAtIndex(__ZRSmartRSRCLayer* layer, int32_t index);
ZRDOCUMENT_EXPORT void ZRSmartRSRCLayerSetThumbnail(__ZRSmartRSRCLayer* layer, __ZRImage* thumbnail);
ZRDOCUMENT_EXPORT __ZRImage* ZRSmartRSRCLayerGetThumbnail(__ZRSmartRSRCLayer* layer);

// ---- Items --------------------------------------------------------------------------------------

ZRDOCUMENT_EXPORT __ZRSmartRSRCItem* ZRSmartRSRCItemCreate();  // +1, position -1, visible
ZRDOCUMENT_EXPORT int32_t ZRSmartRSRCItemRetain(__ZRSmartRSRCItem* item);
ZRDOCUMENT_EXPORT void ZRSmartRSRCItemRelease(__ZRSmartRSRCItem* item);
ZRDOCUMENT_EXPORT void ZRSmartRSRCItemSetPluginID(__ZRSmartRSRCItem* item, CFStringRef pluginID);
ZRDOCUMENT_EXPORT CFStringRef ZRSmartRSRCItemGetPluginID(__ZRSmartRSRCItem* item);
ZRDOCUMENT_EXPORT void ZRSmartRSRCItemSetVisible(__ZRSmartRSRCItem* item, bool visible);
ZRDOCUMENT_EXPORT bool ZRSmartRSRCItemGetVisible(__ZRSmartRSRCItem* item);
ZRDOCUMENT_EXPORT void ZRSmartRSRCItemSetPosition(__ZRSmartRSRCItem* item, int32_t position);
ZRDOCUMENT_EXPORT int32_t ZRSmartRSRCItemGetPosition(__ZRSmartRSRCItem* item);
