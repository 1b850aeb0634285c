// The smart item and smart-layer info record flat interfaces (see ZRLayerSmart.h).
#include <ZRDocument/ZRLayerSmart.h>

#include "CImageLayerSmartInfo.h"
#include "CImageLayerSmartItem.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <new>

// Exposes smart items and smart-layer info records as flat functions over CImageLayerSmartItem and
// CImageLayerSmartInfo. Handles start in the create functions and live by retain and release; an
// info record holds a state, an image and a list of items. The accessors dereference the handle at
// once, so callers must pass a non-null one, and just the copy functions test their out pointer.
__ZRLayerSmartItem* ZRLayerSmartItemCreate() {
  auto* item = new (std::nothrow) CImageLayerSmartItem();
  if (!item) ZR_LOG_EVENT(kZRAllocationErr);
  return item;
}

int32_t ZRLayerSmartItemRetain(__ZRLayerSmartItem* item) { return item->AddRef(); }
void ZRLayerSmartItemRelease(__ZRLayerSmartItem* item) { item->Release(); }
void ZRLayerSmartItemSetPluginID(__ZRLayerSmartItem* item, CFStringRef pluginID) { item->SetPluginID(pluginID); }
CFStringRef ZRLayerSmartItemGetPluginID(__ZRLayerSmartItem* item) { return item->GetPluginID(); }
void ZRLayerSmartItemSetData(__ZRLayerSmartItem* item, CFDataRef data) { item->SetData(data); }
CFDataRef ZRLayerSmartItemGetData(__ZRLayerSmartItem* item) { return item->GetData(); }
void ZRLayerSmartItemSetDataExtended(__ZRLayerSmartItem* item, CFDataRef data) { item->SetDataExtended(data); }
CFDataRef ZRLayerSmartItemGetDataExtended(__ZRLayerSmartItem* item) { return item->GetDataExtended(); }
void ZRLayerSmartItemSetVisible(__ZRLayerSmartItem* item, bool visible) { item->SetVisible(visible); }
bool ZRLayerSmartItemGetVisible(__ZRLayerSmartItem* item) { return item->GetVisible(); }

int32_t ZRLayerSmartItemCreateCopy(__ZRLayerSmartItem* item, bool shallow, __ZRLayerSmartItem** copy) {
  if (!copy) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // The item's method takes shallow first and the out reference second; the info record's
  // createCopy takes them the other way round.
  return item->CreateCopy(shallow, *copy);
}

__ZRLayerSmartInfo* ZRLayerSmartInfoCreate() {
  auto* info = new (std::nothrow) CImageLayerSmartInfo();
  // An info record can be allocated and still report incomplete construction; it is then released,
  // so callers see either a complete record or null.
  if (!info || !info->Constructed()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    if (info) info->Release();
    return nullptr;
  }
  return info;
}

__ZRLayerSmartInfo* ZRLayerSmartInfoCreateWithParams(int32_t state, __ZRImage* image) {
  __ZRLayerSmartInfo* info = ZRLayerSmartInfoCreate();
  // ZRLayerSmartInfoCreate has already logged the failure, so it is not logged again.
  if (!info) return nullptr;
  info->setState(state);
  info->setImage(image);
  return info;
}

int32_t ZRLayerSmartInfoRetain(__ZRLayerSmartInfo* info) { return info->AddRef(); }
void ZRLayerSmartInfoRelease(__ZRLayerSmartInfo* info) { info->Release(); }
void ZRLayerSmartInfoSetState(__ZRLayerSmartInfo* info, int32_t state) { info->setState(state); }
int32_t ZRLayerSmartInfoGetState(__ZRLayerSmartInfo* info) { return info->getState(); }
void ZRLayerSmartInfoSetImage(__ZRLayerSmartInfo* info, __ZRImage* image) { info->setImage(image); }
__ZRImage* ZRLayerSmartInfoGetImage(__ZRLayerSmartInfo* info) { return info->getImage(); }
void ZRLayerSmartInfoAddItems(__ZRLayerSmartInfo* info, CFArrayRef items) { info->addItems(items); }
CFArrayRef ZRLayerSmartInfoGetItems(__ZRLayerSmartInfo* info) { return info->getItems(); }

int32_t ZRLayerSmartInfoCreateCopy(__ZRLayerSmartInfo* info, bool shallow, __ZRLayerSmartInfo** copy) {
  if (!copy) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // The out reference comes first here, the reverse of the item's CreateCopy.
  return info->createCopy(*copy, shallow);
}
