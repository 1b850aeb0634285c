// The document's overlay layer: a hidden, fully masked layer of the document's size above
// all others, which tools of the old previewer draw into. It is not one of the document's
// layers; index and id 0x7fff stand for it.
#include "KLDoc.h"

#include "KLLayer.h"

#include <HBX/HBXTypes.h>
#include <ZRImaging/ZRPreviewModel.h>

#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRMask.h>

namespace {

int32_t logged(int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZRLogUTF8("KLDoc::updateOverlayLayer() %d\n", result);
  return result;
}

bool sameRect(const ZRRect& a, const ZRRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

int32_t KLDoc::updateOverlayLayer() {
  if (mPreviewModel == nullptr || mNativeDoc == nullptr) return 0;
  const ZRRect bounds = ZRDocGetBounds(mNativeDoc);
  if (mOverlayLayer != nullptr && sameRect(ZRLayerGetBounds(mOverlayLayer->GetLayerRef()), bounds)) return 0;
  deleteOverlayLayer();

  const ZRColorSpaceType space = ZRDocGetColorSpaceType(mNativeDoc);
  __ZRLayer* native = ZRLayerCreateWithParams(CFSTR("Overlay Layer"), space, depth(), bounds, 1, 0);
  if (native == nullptr) return logged(kZRAllocationErr);
  const ZRHeld<__ZRLayer, ZRLayerRelease> release(native);
  // Colour planes and transparency: grey 1 + 1, CMYK 4 + 1, anything else 3 + 1. The
  // pixels are a placeholder until a tool draws.
  const int32_t planes = space == 1 ? 2 : space == 3 ? 5 : 4;
  __ZRImage* image = nullptr;
  int32_t result = ZRImageCreateWithParams2(bounds, depth(), planes, space, 1, kZRImageDataSourceSolidFill, &image);
  if (result != 0) return logged(result);
  ZRLayerSetImage(native, image);
  ZRImageRelease(image);
  if ((result = ZRLayerCreateLayerMask(native)) != 0) return logged(result);
  if (__ZRMask* mask = ZRLayerGetLayerMask(native)) {
    const float hidden[1] = {0.0f};
    if (__ZRImage* maskImage = ZRMaskGetImage(mask); maskImage != nullptr &&
                                                      (result = ZRImageFillColor(maskImage, hidden, 0, 0)) != 0)
      return logged(result);
  }
  ZRLayerSetOpacity(native, 127);
  ZRLayerSetVisible(native, 0);

  auto* layer = new KLLayer();
  if ((result = layer->Initialize(native, true, true)) != 0 ||
      (result = ZRPreviewModelInsertLayer(mPreviewModel, layer->GetPreviewLayerRef(), HBXFourCC("inTP"), 0)) != 0) {
    layer->Release();
    return logged(result);
  }
  layer->SetLayerID(layer->GetLayerID());
  mOverlayLayer = layer;
  return 0;
}

void KLDoc::deleteOverlayLayer() {
  if (mOverlayLayer == nullptr) return;
  if (mPreviewModel != nullptr && mOverlayLayer->GetPreviewLayerRef() != nullptr)
    ZRPreviewModelRemoveLayer(mPreviewModel, mOverlayLayer->GetPreviewLayerRef());
  mOverlayLayer->Release();
  mOverlayLayer = nullptr;
}
