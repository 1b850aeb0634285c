// Smart layers: the smart items (__ZRLayerSmartItem, one re-editable module step: the
// module's plug-in id, its settings and further data, opaque here, and whether the step is
// applied) and the smart-layer info record (__ZRLayerSmartInfo) through which a layer's
// whole smart state (state, smart source image, items) is taken out, copied and put back
// (ZRLayerGetSmartInfoCopy, ZRLayerSetSmartInfo).
//
// No function tests its item or record. Create and Copy hand out one reference (+1);
// getters lend; setters retain.
#pragma once

#include <ZRDocument/ZRDocTypes.h>
#include <ZRDocument/ZRDocumentExport.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFString.h>

#include <stdint.h>

// ---- Items --------------------------------------------------------------------------------------

// +1: a visible item without plug-in id or data.
ZRDOCUMENT_EXPORT __ZRLayerSmartItem* ZRLayerSmartItemCreate();
ZRDOCUMENT_EXPORT int32_t ZRLayerSmartItemRetain(__ZRLayerSmartItem* item);  // the new count
ZRDOCUMENT_EXPORT void ZRLayerSmartItemRelease(__ZRLayerSmartItem* item);
ZRDOCUMENT_EXPORT void ZRLayerSmartItemSetPluginID(__ZRLayerSmartItem* item, CFStringRef pluginID);
ZRDOCUMENT_EXPORT CFStringRef ZRLayerSmartItemGetPluginID(__ZRLayerSmartItem* item);
ZRDOCUMENT_EXPORT void ZRLayerSmartItemSetData(__ZRLayerSmartItem* item, CFDataRef data);
ZRDOCUMENT_EXPORT CFDataRef ZRLayerSmartItemGetData(__ZRLayerSmartItem* item);
ZRDOCUMENT_EXPORT void ZRLayerSmartItemSetDataExtended(__ZRLayerSmartItem* item, CFDataRef data);
ZRDOCUMENT_EXPORT CFDataRef ZRLayerSmartItemGetDataExtended(__ZRLayerSmartItem* item);
ZRDOCUMENT_EXPORT void ZRLayerSmartItemSetVisible(__ZRLayerSmartItem* item, bool visible);
ZRDOCUMENT_EXPORT bool ZRLayerSmartItemGetVisible(__ZRLayerSmartItem* item);
// A copy (+1 in *copy): the plug-in id shared, the data shared (shallow) or duplicated
// (deep), the visibility copied.
ZRDOCUMENT_EXPORT int32_t ZRLayerSmartItemCreateCopy(__ZRLayerSmartItem* item, bool shallow,
                                                     __ZRLayerSmartItem** copy);

// ---- Info records ---------------------------------------------------------------------------------

// +1: an empty record (state 0, no image, no items).
ZRDOCUMENT_EXPORT __ZRLayerSmartInfo* ZRLayerSmartInfoCreate();
// +1: a record with the state and the smart source image (retained).
ZRDOCUMENT_EXPORT __ZRLayerSmartInfo* ZRLayerSmartInfoCreateWithParams(int32_t state, __ZRImage* image);
ZRDOCUMENT_EXPORT int32_t ZRLayerSmartInfoRetain(__ZRLayerSmartInfo* info);  // the new count
ZRDOCUMENT_EXPORT void ZRLayerSmartInfoRelease(__ZRLayerSmartInfo* info);
ZRDOCUMENT_EXPORT void ZRLayerSmartInfoSetState(__ZRLayerSmartInfo* info, int32_t state);
ZRDOCUMENT_EXPORT int32_t ZRLayerSmartInfoGetState(__ZRLayerSmartInfo* info);
// Retains the new image and releases the one held.
ZRDOCUMENT_EXPORT void ZRLayerSmartInfoSetImage(__ZRLayerSmartInfo* info, __ZRImage* image);
ZRDOCUMENT_EXPORT __ZRImage* ZRLayerSmartInfoGetImage(__ZRLayerSmartInfo* info);
// Appends the array's items in order (each retained); a null array is logged (1005).
ZRDOCUMENT_EXPORT void ZRLayerSmartInfoAddItems(__ZRLayerSmartInfo* info, CFArrayRef items);
ZRDOCUMENT_EXPORT CFArrayRef ZRLayerSmartInfoGetItems(__ZRLayerSmartInfo* info);
// A copy (+1 in *copy, null on failure): the image shared (shallow) or duplicated (deep),
// every item copied the same way.
ZRDOCUMENT_EXPORT int32_t ZRLayerSmartInfoCreateCopy(__ZRLayerSmartInfo* info, bool shallow,
                                                     __ZRLayerSmartInfo** copy);
