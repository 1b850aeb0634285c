#include "CImageLayerSmartItem.h"

#include "DocRefs.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <new>

CImageLayerSmartItem::~CImageLayerSmartItem() {
  docref::Clear(mPluginID);
  docref::Clear(mData);
  docref::Clear(mDataExtended);
}

void CImageLayerSmartItem::SetPluginID(CFStringRef pluginID) { docref::Assign(mPluginID, pluginID); }
void CImageLayerSmartItem::SetData(CFDataRef data) { docref::Assign(mData, data); }
void CImageLayerSmartItem::SetDataExtended(CFDataRef data) { docref::Assign(mDataExtended, data); }

int32_t CImageLayerSmartItem::CreateCopy(bool shallow, CImageLayerSmartItem*& out) const {
  out = new (std::nothrow) CImageLayerSmartItem();
  if (!out) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  if (shallow) {
    out->SetData(mData);
    out->SetDataExtended(mDataExtended);
  } else {
    // A deep copy owns its settings: an edit of one item's data must not show in the other.
    if (mData) out->mData = CFDataCreateCopy(nullptr, mData);
    if (mDataExtended) out->mDataExtended = CFDataCreateCopy(nullptr, mDataExtended);
    if ((mData && !out->mData) || (mDataExtended && !out->mDataExtended)) {
      ZR_LOG_EVENT(kZRAllocationErr);
      out->Release();
      out = nullptr;
      return kZRAllocationErr;
    }
  }
  out->mVisible = mVisible;
  out->SetPluginID(mPluginID);
  return 0;
}

void CImageLayerSmartItem::Dump() const {
  if (!mData) return;
  ZRLogWithParams(2, CFSTR("ZRDoc"), 0, CFSTR("PluginID: %@"), mPluginID);
  CFStringRef text = CFStringCreateWithBytes(nullptr, CFDataGetBytePtr(mData), CFDataGetLength(mData),
                                             kCFStringEncodingUTF8, false);
  // The settings are logged as they stand: text from a module is never read as a format.
  if (text) {
    ZRLogNoArgs(text);
    CFRelease(text);
  }
}
