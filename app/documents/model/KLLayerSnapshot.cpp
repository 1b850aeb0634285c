/*
 * Copies or retains the state of one layer and later writes it back. take() fills the members and
 * sets mTaken last, and restore() refuses to run without that flag. release() is the one way back
 * to empty, shared by the destructor, move assignment, a new take() and a take() that fails
 * halfway.
 */
#include "KLLayerSnapshot.h"

#include "KLDoc.h"
#include "KLLayer.h"

#include <ZRImaging/ZRImagingBugModelSelector.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRLayer.h>

#include <utility>

KLLayerSnapshot::~KLLayerSnapshot() { release(); }

// The member initialisers have already run, so the release() inside the assignment finds only null
// pointers.
KLLayerSnapshot::KLLayerSnapshot(KLLayerSnapshot&& other) noexcept { *this = std::move(other); }

KLLayerSnapshot& KLLayerSnapshot::operator=(KLLayerSnapshot&& other) noexcept {
  if (this == &other) return *this;
  release();
  // Pointers are exchanged for null so that the source's destructor does not release them a second
  // time; bounds and orientation own nothing and are just copied.
  mTaken = std::exchange(other.mTaken, false);
  mImage = std::exchange(other.mImage, nullptr);
  mBounds = other.mBounds;
  mOrientation = other.mOrientation;
  mHasMask = std::exchange(other.mHasMask, {});
  mTrimask = std::exchange(other.mTrimask, {});
  mMasks = std::exchange(other.mMasks, {});
  mBugModels = std::exchange(other.mBugModels, nullptr);
  return *this;
}

void KLLayerSnapshot::release() {
  if (mImage != nullptr) ZRImageRelease(mImage);
  mImage = nullptr;
  for (__ZRImage*& mask : mMasks) {
    if (mask != nullptr) ZRImageRelease(mask);
    mask = nullptr;
  }
  if (mBugModels != nullptr) CFRelease(mBugModels);
  mBugModels = nullptr;
  mHasMask = {};
  mTaken = false;
}

// Empties the snapshot before checking the argument, so a null layer also discards an earlier
// take.
int32_t KLLayerSnapshot::take(KLLayer* layer) {
  release();
  if (layer == nullptr) return kZRBadArgumentErr;
  mImage = ZRLayerGetImage(layer->GetLayerRef());
  if (mImage != nullptr) ZRImageRetain(mImage);
  mBounds = ZRLayerGetBounds(layer->GetLayerRef());
  mOrientation = layer->GetOrientation();
  for (KLMaskType type = 0; type < kKLMaskTypeCount; ++type) {
    KLMask* mask = layer->GetMaskWithType(type);
    if (mask == nullptr) continue;
    // Noted before the image is looked at: a mask without an image still counts as present, with a
    // null entry in mMasks.
    mHasMask[type] = true;
    mTrimask[type] = mask->isTrimask();
    // The bug mask's image is not kept, so restore() passes a null image if it has to make this
    // mask again.
    if (type == kKLMaskTypeBug) {
      if (ZRImagingBugModelSelectorSize(mask->getBugModelSelectorRef()) > 0)
        mBugModels = ZRImagingBugModelSelectorCreateDictionary(mask->getBugModelSelectorRef());
      continue;
    }
    __ZRImage* image = mask->getMaskImage();
    if (image == nullptr) continue;
    if (type == kKLMaskTypeBrush) {
      __ZRImage* copy = nullptr;
      if (ZRImageCreateCopy(image, &copy) != 0 || copy == nullptr) {
        release();
        return kZRAllocationErr;
      }
      mMasks[type] = copy;
    } else {
      mMasks[type] = ZRImageRetain(image);
    }
  }
  mTaken = true;
  return 0;
}

int32_t KLLayerSnapshot::restore(KLDoc* doc, KLLayer* layer) const {
  if (!mTaken || doc == nullptr || layer == nullptr) return kZRBadArgumentErr;

  // Everything that can fail comes first.
  // A bug mask that had no models gets an empty selector.
  __ZRImagingBugModelSelector* selector = nullptr;
  if (mHasMask[kKLMaskTypeBug]) {
    selector = ZRImagingBugModelSelectorCreate();
    if (selector == nullptr) return kZRAllocationErr;
    const int32_t result =
        mBugModels != nullptr ? ZRImagingBugModelSelectorInitWithDictionary(selector, mBugModels) : 0;
    if (result != 0) {
      ZRImagingBugModelSelectorRelease(selector);
      return result;
    }
  }
  std::array<bool, kKLMaskTypeCount> created{};
  // Takes back only what this call made. If the layer lost its brush mask but still has the hidden
  // one, created is {true, false, false}: a failing image update then removes the brush mask and
  // leaves the hidden one alone.
  auto undoCreated = [&]() {
    for (KLMaskType type = 0; type < kKLMaskTypeCount; ++type)
      if (created[type]) layer->RemoveMask(type);
    if (selector != nullptr) ZRImagingBugModelSelectorRelease(selector);
  };
  for (KLMaskType type = 0; type < kKLMaskTypeCount; ++type) {
    if (!mHasMask[type] || layer->GetMaskWithType(type) != nullptr) continue;
    KLMask* mask = nullptr;
    const int32_t result = layer->CreateMaskWithType(type, mMasks[type], mask, mTrimask[type]);
    // A zero code is not enough: the mask must also be found on the layer, else the step counts as
    // failed.
    if (result != 0 || layer->GetMaskWithType(type) == nullptr) {
      undoCreated();
      return result != 0 ? result : kZRAllocationErr;
    }
    created[type] = true;
  }
  if (mImage != nullptr) {
    const int32_t result = layer->UpdateWithNewImage(mImage, mBounds);
    if (result != 0) {
      undoCreated();
      return result;
    }
  } else {
    layer->SetBounds(mBounds);
  }

  // The swap: nothing here fails.
  layer->SetOrientation(mOrientation);
  for (KLMaskType type = 0; type < kKLMaskTypeCount; ++type) {
    KLMask* mask = layer->GetMaskWithType(type);
    if (!mHasMask[type]) {
      // The layer gained this mask after the snapshot was taken.
      if (mask != nullptr) layer->RemoveMask(type);
      continue;
    }
    if (mask == nullptr) continue;
    mask->setTrimask(mTrimask[type]);
    // Masks created above were already given their image; only those still on the layer need the
    // kept one put in.
    if (mMasks[type] != nullptr && !created[type]) layer->UpdateMaskWithNewImage(type, mMasks[type]);
    if (type == kKLMaskTypeBug) doc->setMaskBugModelSelector(layer->GetLayerID(), mask->getID(), selector, 3);
  }
  if (selector != nullptr) ZRImagingBugModelSelectorRelease(selector);
  return 0;
}
