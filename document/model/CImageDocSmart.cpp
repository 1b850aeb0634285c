// The smart-layer operations of a document, the estimate of its memory and the debugging
// dumps.
#include "CImageDoc.h"

#include "DocRefs.h"
#include "SmartRSRC.h"

#include <ZRCore/ZRColorCube.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <new>

bool CImageDoc::IsSmart() const {
  const CFIndex count = CFArrayGetCount(mLayers);
  for (CFIndex i = 0; i < count; ++i)
    if (GetLayerAtIndex(i)->GetSmart() != 0) return true;
  return false;
}

// Each plug-in ID appears once, in the order first met: layers using A, B and then B, C give A, B,
// C. Without smart layers the array is empty, not null. The caller releases it.
CFArrayRef CImageDoc::GetAllSmartItemPluginIDsCopy() const {
  CFMutableArrayRef ids = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  if (!ids) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return nullptr;
  }
  const CFIndex count = CFArrayGetCount(mLayers);
  for (CFIndex i = 0; i < count; ++i) {
    CImageLayer* layer = GetLayerAtIndex(i);
    if (layer->GetSmart() == 0) continue;
    CFArrayRef items = layer->GetSmartItems();
    const CFIndex itemCount = CFArrayGetCount(items);
    for (CFIndex j = 0; j < itemCount; ++j) {
      CFStringRef id = static_cast<const CImageLayerSmartItem*>(CFArrayGetValueAtIndex(items, j))->GetPluginID();
      // The array was made with the CFType callbacks, so values are compared by content and equal
      // strings in different objects count as one. Items without an ID are skipped.
      if (id && !CFArrayContainsValue(ids, CFRangeMake(0, CFArrayGetCount(ids)), id)) CFArrayAppendValue(ids, id);
    }
  }
  return ids;
}

// Turns all layers into plain ones. With `restore`, a layer that has a smart image goes back to
// it; otherwise the layer keeps its current pixels.
void CImageDoc::SimplifyAllLayers(bool restore) {
  const CFIndex count = CFArrayGetCount(mLayers);
  for (CFIndex i = 0; i < count; ++i) {
    CImageLayer* layer = GetLayerAtIndex(i);
    if (restore && layer->GetSmartImage()) {
      // The mip chain starts with the image being replaced. Left in place, it would still be used
      // in preference to the new image, for example by ConvertColorProfile. The smart image is
      // fetched before the smart info is detached below.
      layer->ClearMips();
      layer->SetImage(layer->GetSmartImage());
    }
    layer->SetSmartInfo(nullptr);
  }
}

// Having no target, or one that is already smart, counts as success and changes nothing.
int32_t CImageDoc::MakeTargetLayerSmart() {
  if (!mTarget || mTarget->GetSmart() != 0) return 0;
  docref::ScopedImage source;
  // The info gets its own copy of the pixels, so later edits to the layer's image leave it intact
  // and SimplifyAllLayers can restore it.
  const int32_t result = ZRImageCreateCopy(mTarget->GetImage(), source.out());
  if (result != 0) return result;
  docref::ScopedCore<CImageLayerSmartInfo> info(new (std::nothrow) CImageLayerSmartInfo());
  if (!info || !info->Constructed()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  info->setState(1);
  info->setImage(source.get());
  mTarget->SetSmartInfo(info.get());
  return 0;
}

// Stores the smart layers with their items in stack order. Null is returned both when an
// allocation fails and when no layer is smart; otherwise the caller owns the result.
SmartRSRC* CImageDoc::CreateSmartRSRC() const {
  docref::ScopedCore<SmartRSRC> resource(new (std::nothrow) SmartRSRC());
  if (!resource || !resource->Constructed()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return nullptr;
  }
  const CFIndex count = CFArrayGetCount(mLayers);
  for (CFIndex i = 0; i < count; ++i) {
    CImageLayer* layer = GetLayerAtIndex(i);
    if (layer->GetSmart() == 0) continue;
    docref::ScopedCore<SmartRSRCLayer> stored(new (std::nothrow) SmartRSRCLayer());
    if (!stored || !stored->Constructed()) {
      ZR_LOG_EVENT(kZRAllocationErr);
      return nullptr;
    }
    stored->SetName(layer->GetName());
    // The position is the index among all layers, not among the smart ones: if layers 0 and 3 are
    // smart, 0 and 3 are stored. Item positions below restart at 0 for each layer.
    stored->SetPosition(static_cast<int32_t>(i));
    stored->SetThumbnail(layer->GetThumbnail());
    CFArrayRef items = layer->GetSmartItems();
    const CFIndex itemCount = CFArrayGetCount(items);
    for (CFIndex j = 0; j < itemCount; ++j) {
      auto* item = static_cast<const CImageLayerSmartItem*>(CFArrayGetValueAtIndex(items, j));
      docref::ScopedCore<SmartRSRCItem> storedItem(new (std::nothrow) SmartRSRCItem());
      if (!storedItem) {
        ZR_LOG_EVENT(kZRAllocationErr);
        return nullptr;
      }
      storedItem->SetPluginID(item->GetPluginID());
      storedItem->SetVisible(item->GetVisible());
      storedItem->SetPosition(static_cast<int32_t>(j));
      stored->AddItem(storedItem.get());
    }
    resource->AddLayer(stored.get());
  }
  return resource->GetNumLayers() > 0 ? resource.release() : nullptr;
}

int64_t CImageDoc::GetUncompressedSize() const {
  int64_t size = 0;
  const CFIndex count = CFArrayGetCount(mLayers);
  for (CFIndex i = 0; i < count; ++i) size += GetLayerAtIndex(i)->GetUncompressedSize();
  // Without a composite its size is worked out from the document's fields. The cast comes first so
  // that the whole product is 64-bit: 2 * 30000 * 4 * 20000 is 4,800,000,000, too much for 32
  // bits.
  if (mComposite)
    size += ZRImageGetRowBytes(mComposite) * ZRImageGetHeight(mComposite);
  else
    size += static_cast<int64_t>(mPlaneBytes) * mBounds.width * mPlanes * mBounds.height;
  if (CFDataRef data = mProfile ? ZRColorProfileGetData(mProfile) : nullptr) size += CFDataGetLength(data);
  // A missing thumbnail is counted with a fixed estimate, so the total is not an exact measure.
  size += mThumbnail ? ZRImageGetRowBytes(mThumbnail) * ZRImageGetHeight(mThumbnail) : kThumbnailSizeEstimate;
  return size;
}

// Layer images are named by their index from 0. If a name cannot be made, only that layer is
// skipped.
void CImageDoc::DumpImages(CFStringRef folder) const {
  if (mComposite) ZRImageDumpPath(mComposite, CFSTR("ZRDoc Composite Image"), folder);
  const CFIndex count = CFArrayGetCount(mLayers);
  for (CFIndex i = 0; i < count; ++i) {
    CFStringRef name = CFStringCreateWithFormat(nullptr, nullptr, CFSTR("ZRDoc Layer Image %d"), static_cast<int>(i));
    if (!name) continue;
    ZRImageDumpPath(GetLayerAtIndex(i)->GetImage(), name, folder);
    CFRelease(name);
  }
}

void CImageDoc::DumpSmartItemData() const {
  const CFIndex count = CFArrayGetCount(mLayers);
  for (CFIndex i = 0; i < count; ++i) GetLayerAtIndex(i)->DumpSmartItems();
}
