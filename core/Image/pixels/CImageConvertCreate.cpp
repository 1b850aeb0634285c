/*
 * Picks a record class by data-source value, then has Initialize set it up; the caller gets the
 * one reference, or null in `out` on failure. CreateLike feeds a model's properties through the
 * same path.
 */
#include "CImageConvertCreate.h"

#include "CImageRecFile.h"
#include "CImageRecMemory.h"
#include "CImageRecSolidFill.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <new>

int32_t CImageConvertCreate::Create(const ZRRect& bounds, int32_t depth, int32_t planes, ZRColorSpaceType space,
                                    int32_t transparency, ZRImageDataSourceType kind, CImageRec*& out) {
  out = nullptr;
  CImageRec* image = nullptr;
  switch (kind) {
    case kZRImageDataSourceTiledDefault:
    case kZRImageDataSourceTiled:
      image = new (std::nothrow) CImageRecFile();
      // Initialize is passed the kind too, so the default value is settled as tiled before that
      // call.
      kind = kZRImageDataSourceTiled;
      break;
    case kZRImageDataSourceMemory: image = new (std::nothrow) CImageRecMemory(); break;
    case kZRImageDataSourceSolidFill: image = new (std::nothrow) CImageRecSolidFill(); break;
    default: {
      ZR_LOG_EVENT(kZRBadArgumentErr);
      return kZRBadArgumentErr;
    }
  }
  // The nothrow forms of new return null, which becomes a result code here.
  if (!image) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  const int32_t result = image->Initialize(bounds, depth, planes, space, transparency, kind, true);
  if (result != 0) {
    // `out` is still null, so the record must be dropped here or it would leak.
    image->Release();
    return result;
  }
  out = image;
  return 0;
}

int32_t CImageConvertCreate::CreateLike(CImageRec* model, const ZRRect& bounds, CImageRec*& out) {
  return Create(bounds, model->GetDepth(), model->GetNumPlanes(), model->GetColorSpaceType(), model->GetTransparency(),
                model->GetDataSourceType(), out);
}
