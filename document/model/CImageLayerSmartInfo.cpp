/*
 * Holds a layer's smart state apart from the layer and copies it either by sharing or by
 * duplicating. A new object must pass Constructed before addItems or createCopy, which use the
 * item array untested.
 */
#include "CImageLayerSmartInfo.h"

#include "DocRefs.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRUtils.h>

#include <new>

CImageLayerSmartInfo::CImageLayerSmartInfo()
    : mItems(CFArrayCreateMutable(nullptr, 0, ZRUtilsGetArrayCallbacks())) {}

CImageLayerSmartInfo::~CImageLayerSmartInfo() {
  docref::ClearImage(mImage);
  docref::Clear(mItems);
}

void CImageLayerSmartInfo::setImage(__ZRImage* image) { docref::AssignImage(mImage, image); }

void CImageLayerSmartInfo::addItems(CFArrayRef items) {
  if (!items) {
    ZRLogEvent(kZRBadArgumentErr, "ImageLayerSmartInfo", __LINE__);
    return;
  }
  CFArrayAppendArray(mItems, items, CFRangeMake(0, CFArrayGetCount(items)));
}

int32_t CImageLayerSmartInfo::createCopy(CImageLayerSmartInfo*& out, bool shallow) const {
  out = nullptr;
  docref::ScopedCore<CImageLayerSmartInfo> copy(new (std::nothrow) CImageLayerSmartInfo());
  if (!copy || !copy->Constructed()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  copy->mState = mState;
  if (shallow || !mImage) {
    copy->setImage(mImage);
  } else {
    // The duplicate arrives with a reference of its own and goes straight into the field; setImage
    // would retain it a second time.
    const int32_t result = ZRImageCreateCopy(mImage, &copy->mImage);
    if (result != 0) return result;
  }
  const CFIndex count = CFArrayGetCount(mItems);
  for (CFIndex i = 0; i < count; ++i) {
    CImageLayerSmartItem* item = nullptr;
    const int32_t result =
        static_cast<const CImageLayerSmartItem*>(CFArrayGetValueAtIndex(mItems, i))->CreateCopy(shallow, item);
    // The failed item has already been set to null by its own CreateCopy, and the holder releases
    // the partial record.
    if (result != 0) return result;
    CFArrayAppendValue(copy->mItems, item);
    // The array holds its reference by now, so the creator's one is dropped.
    item->Release();
  }
  out = copy.release();
  return 0;
}
