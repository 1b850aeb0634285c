// The document's preparation of its target layer for the masking brush: the mask a
// stroke paints into is ready (at the views' mip levels, kept in memory) before the first
// stroke, and a layer without a brush mask has a spare one waiting.
#include "KLDoc.h"

#include "KLDocMgr.h"
#include "KLDocModules.h"
#include "KLLayer.h"
#include "KLMask.h"
#include "ZRImageDataSource.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRLayer.h>

namespace {

void keepResident(KLMask* mask, bool keep) {
  if (ZRImageDataSource* source = mask != nullptr ? mask->getDataSource() : nullptr) source->SetKeepResident(keep);
}

}  // namespace

int32_t KLDoc::prepareLayerForBrushing(KLLayer* oldTarget, KLLayer* newTarget) {
  // Only a module that paints masks (or the document on its own) has strokes to prepare.
  if (const KLDocModules* modules = mServices.docMgr().modules();
      modules != nullptr && !modules->currentModuleAllowsMaskBrushing())
    return kZRNoErr;
  if (oldTarget != nullptr && oldTarget != newTarget) keepResident(oldTarget->GetMaskWithType(kKLMaskTypeBrush), false);
  __ZRImage* image = newTarget != nullptr ? ZRLayerGetImage(newTarget->GetLayerRef()) : nullptr;
  if (image == nullptr) return kZRNoErr;
  KLMask* mask = newTarget->GetMaskWithType(kKLMaskTypeBrush);
  if (mask == nullptr) {
    // A spare of another size or depth could never be attached to this layer.
    if (mSpareBrushMask != nullptr && !newTarget->CanAttachBrushMask(mSpareBrushMask)) {
      keepResident(mSpareBrushMask, false);
      mSpareBrushMask->Release();
      mSpareBrushMask = nullptr;
    }
    if (mSpareBrushMask == nullptr) {
      auto* spare = new KLMask();
      const int32_t result =
          spare->initWithRect(ZRImageGetBounds(image), ZRImageGetDepth(image), kKLMaskTypeBrush, mTrimask);
      if (result != kZRNoErr) {  // logged by the mask
        spare->Release();
        return result;
      }
      mSpareBrushMask = spare;
    }
    mask = mSpareBrushMask;
  }
  // The views draw from these levels: made now, so that the first stroke does not wait.
  if (ZRImageDataSource* source = mask->getDataSource()) {
    for (HBXPreviewPart part : {kHBXPreviewPartMain, kHBXPreviewPartSecond}) {
      const int32_t level = mipMapLevel(part);
      if (level < 0 || level > ZRImageDataSource::kMaxLevel) continue;
      __ZRImage* levelImage = nullptr;
      if (source->GetImageAtLevel(level, 0, levelImage) == kZRNoErr && levelImage != nullptr)
        ZRImageRelease(levelImage);
    }
    source->SetKeepResident(true);
  }
  return kZRNoErr;
}
