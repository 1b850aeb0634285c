/*
 * Keeps one mask image in step across its holders: this object, the data source the preview reads
 * through and, where one is set, the document's native mask. initWithRect() and createCopy() each
 * make an image and pass it to initWithImage(), which builds the preview mask and the data source.
 * Trimask flag, bug target and bug models live in the preview mask, so their accessors work only
 * once it exists.
 */
#include "KLMask.h"

#include "KLLayersLog.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRMask.h>
#include <ZRImaging/ZRImagingBugModelSelector.h>

namespace {
// Masks are made on the main thread; ids are never reused.
int32_t sMaskID = 0;
}  // namespace

KLMask::KLMask() : mID(++sMaskID) {}

// The preview mask was initialised over the data source, so it is let go first.
KLMask::~KLMask() {
  if (mPreviewMask) ZRPreviewMaskRelease(mPreviewMask);
  if (mDataSource) mDataSource->Release();
  if (mImage) ZRImageRelease(mImage);
  if (mNativeMask) ZRMaskRelease(mNativeMask);
}

// Retaining first keeps the image alive when it is the one already held.
void KLMask::setMaskImage(__ZRImage* image) {
  if (image) ZRImageRetain(image);
  if (mImage) ZRImageRelease(mImage);
  mImage = image;
}

void KLMask::setNativeMask(__ZRMask* mask) {
  if (mask) ZRMaskRetain(mask);
  if (mNativeMask) ZRMaskRelease(mNativeMask);
  mNativeMask = mask;
}

// An existing preview mask and data source are reused, so a repeated call rebinds them to the new
// image. On failure the image and type stay set.
int32_t KLMask::initWithImage(__ZRImage* image, KLMaskType type, bool trimask) {
  setMaskImage(image);
  mType = type;
  if (!mPreviewMask) mPreviewMask = ZRPreviewMaskCreate();
  if (!mPreviewMask) {
    KLLayersLogFailure("KLMask::initWithImage() ", kZRAllocationErr);
    return kZRAllocationErr;
  }
  ZRPreviewMaskSetTrimask(mPreviewMask, trimask);
  if (!mDataSource) mDataSource = new ZRImageDataSource();
  int32_t result = mDataSource->initialize(kKLDataSourceMask, nullptr, image);
  if (result == kZRNoErr)
    result = ZRPreviewMaskInitWithDataSource(mPreviewMask, type == kKLMaskTypeHidden ? kZRPreviewMaskKindHidden
                                                                                      : kZRPreviewMaskKindNormal,
                                             mID, mDataSource->GetPreviewDataSource());
  if (result != kZRNoErr) KLLayersLogFailure("KLMask::initWithImage() ", result);
  return result;
}

int32_t KLMask::initWithRect(ZRRect bounds, int32_t depth, KLMaskType type, bool trimask) {
  __ZRImage* image = nullptr;
  int32_t result = ZRImageCreateWithParams2(bounds, depth, 1, kZRColorSpaceGray, 0, kZRImageDataSourceTiledDefault,
                                            &image);
  // Every new mask reveals its whole layer, whatever its type.
  if (result == kZRNoErr) result = ZRPreviewMaskFillMaskImage(image, trimask, 1.0f);
  if (result == kZRNoErr) result = initWithImage(image, type, trimask);
  if (result != kZRNoErr) KLLayersLogFailure("KLMask::initWithRect() ", result);
  // initWithImage() retained the image, so the creation reference is dropped on success and
  // failure alike.
  if (image) ZRImageRelease(image);
  return result;
}

// Swaps the image in each holder; the preview mask is not set up again, since it reads through the
// same data source. The bounds go to the native mask alone.
int32_t KLMask::UpdateWithNewImage(__ZRImage* image, const ZRRect& bounds) {
  setMaskImage(image);
  if (mNativeMask) {
    ZRMaskSetImage(mNativeMask, image);
    ZRMaskSetBounds(mNativeMask, bounds);
  }
  if (mDataSource) mDataSource->updateImage(image);
  return kZRNoErr;
}

// Fails with kZRBadArgumentErr when there is no image to copy. The native mask is not carried
// over: the copy starts without one.
int32_t KLMask::createCopy(KLMask*& copy) {
  copy = nullptr;
  auto* mask = new KLMask();
  __ZRImage* image = nullptr;
  const bool trimask = isTrimask();
  int32_t result = mImage ? ZRImageCreateCopy(mImage, &image) : kZRBadArgumentErr;
  if (result == kZRNoErr) {
    ZRImageSetColorSpaceType(image, kZRColorSpaceGray);
    result = mask->initWithImage(image, mType, trimask);
  }
  // Has to follow initWithImage(): without a preview mask, setBugModelSelectorRef() would silently
  // drop the models.
  if (result == kZRNoErr && getBugModelSelectorRef()) {
    __ZRImagingBugModelSelector* selector = ZRImagingBugModelSelectorCreate();
    result = selector ? ZRImagingBugModelSelectorCopyDeep(selector, getBugModelSelectorRef()) : kZRAllocationErr;
    if (result == kZRNoErr) mask->setBugModelSelectorRef(selector);
    if (selector) ZRImagingBugModelSelectorRelease(selector);
  }
  if (image) ZRImageRelease(image);
  if (result != kZRNoErr) {
    KLLayersLogFailure("KLMask::createCopy() ", result);
    mask->Release();
    return result;
  }
  copy = mask;
  return kZRNoErr;
}

// Without a native mask there is nothing to do, and that counts as success.
int32_t KLMask::MakeMutable() {
  if (!mNativeMask) return kZRNoErr;
  const int32_t result = ZRMaskMakeMutable(mNativeMask);
  if (result != kZRNoErr) return result;
  // The native mask may hold a different image after the call, so it is fetched again and level 0
  // of the data source is loaded from it; otherwise both could go on using the old one.
  setMaskImage(ZRMaskGetImage(mNativeMask));
  if (mDataSource && mImage) mDataSource->loadMip(0, mImage);
  return kZRNoErr;
}

// The preview mask was given the id when it was initialised, so both copies must change together.
void KLMask::setID(int32_t id) {
  if (mPreviewMask) ZRPreviewMaskSetID(mPreviewMask, id);
  mID = id;
}

__ZRImagingBugModelSelector* KLMask::getBugModelSelectorRef() const {
  return mPreviewMask ? ZRPreviewMaskGetBugModelSelector(mPreviewMask) : nullptr;
}

void KLMask::setBugModelSelectorRef(__ZRImagingBugModelSelector* selector) {
  if (mPreviewMask) ZRPreviewMaskSetBugModelSelector(mPreviewMask, selector);
}

bool KLMask::isBugTarget() const { return mPreviewMask && ZRPreviewMaskIsBugTarget(mPreviewMask); }

void KLMask::setAsBugTarget(bool target) {
  if (mPreviewMask) ZRPreviewMaskSetBugTarget(mPreviewMask, target);
}

// Has no effect before initialisation, and isTrimask() answers false until then; this is why
// initWithImage() takes the flag as an argument.
void KLMask::setTrimask(bool trimask) {
  if (mPreviewMask) ZRPreviewMaskSetTrimask(mPreviewMask, trimask);
}

bool KLMask::isTrimask() const { return mPreviewMask && ZRPreviewMaskGetTrimask(mPreviewMask); }

void KLMask::MarkAllMipsForRebuild() {
  if (mDataSource) mDataSource->MarkAllMipsForRebuild();
}

void KLMask::RebuildRectInMipsFromMip(const ZRRect& rect, int32_t mip) {
  if (mDataSource) mDataSource->RebuildRectInMipsFromMip(rect, mip);
}
