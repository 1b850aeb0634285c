// The smart-object resource flat interface (see ZRSmartRSRC.h).
#include <ZRDocument/ZRSmartRSRC.h>

#include "SmartRSRC.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <new>

__ZRSmartRSRC* ZRSmartRSRCCreate() {
  // The plain allocation form that returns null is used so that running out of memory ends in a
  // logged null and not in an exception crossing this flat interface.
  auto* resource = new (std::nothrow) SmartRSRC();
  // An object can exist and still have failed to set up its contents, so Constructed is asked
  // separately.
  if (!resource || !resource->Constructed()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    // The half-built object is given up through its reference count, the same way a finished one
    // is.
    if (resource) resource->Release();
    return nullptr;
  }
  return resource;
}

// The functions from here on call through the pointer without testing it, so the caller must pass
// a non-null object.
int32_t ZRSmartRSRCRetain(__ZRSmartRSRC* resource) { return resource->AddRef(); }
void ZRSmartRSRCRelease(__ZRSmartRSRC* resource) { resource->Release(); }
void ZRSmartRSRCAddLayer(__ZRSmartRSRC* resource, __ZRSmartRSRCLayer* layer) { resource->AddLayer(layer); }
// The count is narrowed to 32 bits, the type ZRSmartRSRCGetLayerAtIndex takes for its index.
int32_t ZRSmartRSRCGetNumLayers(__ZRSmartRSRC* resource) { return static_cast<int32_t>(resource->GetNumLayers()); }
__ZRSmartRSRCLayer* ZRSmartRSRCGetLayerAtIndex(__ZRSmartRSRC* resource, int32_t index) {
  // The index is passed on unchecked; how one outside the list is treated is decided by the class
  // method.
  return resource->GetLayerAtIndex(index);
}
int32_t ZRSmartRSRCSave(__ZRSmartRSRC* resource, __ZRStream* stream) { return resource->Save(stream); }
int32_t ZRSmartRSRCLoad(__ZRSmartRSRC* resource, __ZRStream* stream) { return resource->Load(stream); }
int32_t ZRSmartRSRCGetVersion(__ZRSmartRSRC* resource) { return resource->GetVersion(); }
// Needs no object, because it answers from the class constant. ZRSmartRSRCGetVersion asks one
// particular resource instead.
int32_t ZRSmartRSRCGetCurrentVersion() { return SmartRSRC::kCurrentVersion; }

__ZRSmartRSRCLayer* ZRSmartRSRCLayerCreate() {
  auto* layer = new (std::nothrow) SmartRSRCLayer();
  // Same two-stage check as in ZRSmartRSRCCreate: first the memory, then the contents.
  if (!layer || !layer->Constructed()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    if (layer) layer->Release();
    return nullptr;
  }
  return layer;
}

int32_t ZRSmartRSRCLayerRetain(__ZRSmartRSRCLayer* layer) { return layer->AddRef(); }
void ZRSmartRSRCLayerRelease(__ZRSmartRSRCLayer* layer) { layer->Release(); }
void ZRSmartRSRCLayerSetName(__ZRSmartRSRCLayer* layer, CFStringRef name) { layer->SetName(name); }
// The string is passed on as the method returns it, with no reference added here.
CFStringRef ZRSmartRSRCLayerGetName(__ZRSmartRSRCLayer* layer) { return layer->GetName(); }
void ZRSmartRSRCLayerSetPosition(__ZRSmartRSRCLayer* layer, int32_t position) { layer->SetPosition(position); }
int32_t ZRSmartRSRCLayerGetPosition(__ZRSmartRSRCLayer* layer) { return layer->GetPosition(); }
void ZRSmartRSRCLayerAddItem(__ZRSmartRSRCLayer* layer, __ZRSmartRSRCItem* item) { layer->AddItem(item); }
int32_t ZRSmartRSRCLayerGetNumItems(__ZRSmartRSRCLayer* layer) { return static_cast<int32_t>(layer->GetNumItems()); }
__ZRSmartRSRCItem* ZRSmartRSRCLayerGetItemAtIndex(__ZRSmartRSRCLayer* layer, int32_t index) {
  return layer->GetItemAtIndex(index);
}
void ZRSmartRSRCLayerSetThumbnail(__ZRSmartRSRCLayer* layer, __ZRImage* thumbnail) { layer->SetThumbnail(thumbnail); }
// As with the name, this wrapper adds no reference of its own to the image.
__ZRImage* ZRSmartRSRCLayerGetThumbnail(__ZRSmartRSRCLayer* layer) { return layer->GetThumbnail(); }

__ZRSmartRSRCItem* ZRSmartRSRCItemCreate() {
  auto* item = new (std::nothrow) SmartRSRCItem();
  // An item has no Constructed stage, so a null pointer is the only failure to log, and it is then
  // returned as it is.
  if (!item) ZR_LOG_EVENT(kZRAllocationErr);
  return item;
}

int32_t ZRSmartRSRCItemRetain(__ZRSmartRSRCItem* item) { return item->AddRef(); }
void ZRSmartRSRCItemRelease(__ZRSmartRSRCItem* item) { item->Release(); }
void ZRSmartRSRCItemSetPluginID(__ZRSmartRSRCItem* item, CFStringRef pluginID) { item->SetPluginID(pluginID); }
CFStringRef ZRSmartRSRCItemGetPluginID(__ZRSmartRSRCItem* item) { return item->GetPluginID(); }
void ZRSmartRSRCItemSetVisible(__ZRSmartRSRCItem* item, bool visible) { item->SetVisible(visible); }
bool ZRSmartRSRCItemGetVisible(__ZRSmartRSRCItem* item) { return item->GetVisible(); }
void ZRSmartRSRCItemSetPosition(__ZRSmartRSRCItem* item, int32_t position) { item->SetPosition(position); }
int32_t ZRSmartRSRCItemGetPosition(__ZRSmartRSRCItem* item) { return item->GetPosition(); }
