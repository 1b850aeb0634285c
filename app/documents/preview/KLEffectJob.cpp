/*
 * Runs one image effect, a transform or a blend, over one rectangle as a queue task. The setters
 * fill in sources, masks and target, each image held with a reference of its own. Run carries out
 * the effect and keeps its result, and TaskComplete passes that result to the latch under the
 * job's tile index.
 */
#include "KLEffectJob.h"

#include "KLEffectMgr.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>

KLEffectJob::KLEffectJob() = default;

// The latch and the run result are not copied, so a copy reports to no one until setLatch is
// called on it.
KLEffectJob::KLEffectJob(const KLEffectJob& other)
    : CBaseTask(),
      mKind(other.mKind),
      mRect(other.mRect),
      mTransform(other.mTransform),
      mBlendMode(other.mBlendMode) {
  for (int i = 0; i < 2; ++i) {
    hold(mSrcImages[i], other.mSrcImages[i]);
    hold(mSrcMasks[i], other.mSrcMasks[i]);
    mSrcOpacities[i] = other.mSrcOpacities[i];
  }
  hold(mDstImage, other.mDstImage);
  for (int i = 0; i < 6; ++i) mBkColor[i] = other.mBkColor[i];
}

KLEffectJob::~KLEffectJob() { Init(); }

void KLEffectJob::hold(__ZRImage*& slot, __ZRImage* image) {
  // Retain comes before release: when the slot already holds this image, releasing first could
  // free it. The slot must be null or hold a retained image on entry.
  if (image) ZRImageRetain(image);
  if (slot) ZRImageRelease(slot);
  slot = image;
}

// Also does the destructor's work, giving back every image reference through hold with null.
void KLEffectJob::Init() {
  mKind = kKLEffectNone;
  for (int i = 0; i < 2; ++i) {
    hold(mSrcImages[i], nullptr);
    hold(mSrcMasks[i], nullptr);
  }
  hold(mDstImage, nullptr);
  mTransform = ZRAffineTransform{};
  mBlendMode = 0;
  for (float& value : mBkColor) value = 0.0f;
}

void KLEffectJob::setSrcImage(int index, __ZRImage* image) {
  if (index == 0 || index == 1) hold(mSrcImages[index], image);
}

void KLEffectJob::setSrcMask(int index, __ZRImage* image) {
  if (index == 0 || index == 1) hold(mSrcMasks[index], image);
}

void KLEffectJob::setSrcOpacity(int index, float opacity) {
  if (index == 0 || index == 1) mSrcOpacities[index] = opacity;
}

void KLEffectJob::setDstImage(__ZRImage* image) { hold(mDstImage, image); }

void KLEffectJob::setBkColor(const float* color) {
  // A color that is not null must point to at least six floats; null sets all six to zero.
  for (int i = 0; i < 6; ++i) mBkColor[i] = color ? color[i] : 0.0f;
}

void KLEffectJob::setLatch(std::shared_ptr<KLEffectLatch> latch, int32_t tileIndex) {
  mLatch = std::move(latch);
  mTileIndex = tileIndex;
}

int32_t KLEffectJob::Run() {
  mRan = true;
  switch (mKind) {
    case kKLEffectTransform:
      // A transform reads only source 0 and no mask, while a blend uses both sources with their
      // masks and opacities.
      mResult = ZREffectsTransformImage(mSrcImages[0], mDstImage, mRect, mBkColor, mTransform);
      break;
    case kKLEffectBlend:
      mResult = ZREffectsBlendImagesWithOpacitiesAndMasks(mSrcImages[0], mSrcMasks[0], mSrcImages[1], mSrcMasks[1],
                                                          mDstImage, mBlendMode, mSrcOpacities[0], mSrcOpacities[1],
                                                          mRect);
      break;
    default:
      // A job of no known kind does nothing and counts as a success.
      mResult = 0;
      break;
  }
  return mResult;
}

void KLEffectJob::TaskComplete() {
  // A job the queue refused never ran: it counts as failed so that its operation neither
  // waits for it nor reports success.
  if (mLatch) mLatch->tileDone(mTileIndex, mRan ? mResult : kZRUnexpectedErr);
}
