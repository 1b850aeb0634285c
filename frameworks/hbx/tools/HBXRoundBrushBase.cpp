/*
 * Keeps the state of one round-brush stroke and counts the background jobs that belong to it.
 * StartBrushStroke retains the images and resets the records, SetBrush moves the previous and
 * current records along, and QueueJob pushes work onto one static queue shared by all brushes. The
 * count mPendingJobs, guarded by mJobMutex, rises in QueueJob and falls in JobComplete. Starting
 * and ending a stroke both wait for zero before they release images. DrawBrushStroke and
 * ApplyToTile paint nothing here and report success.
 */
#include <HBX/HBXRoundBrushBase.h>

#include <ZRCore/CBaseTask.h>
#include <ZRCore/CBaseTaskQueue.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <QThread>

#include <algorithm>
#include <cmath>

void HBXBrushRec::SetMag(float newMag) {
  // The comparisons are negated so that NaN is refused along with zero and negative values; the
  // record then stays unchanged.
  if (!(newMag > 0.0f) || !(mag > 0.0f)) return;
  // Going from mag 0.5 to 1 gives factor 2, so x 10 becomes 20 and radius 4 becomes 8.
  const float factor = newMag / mag;
  x *= factor;
  y *= factor;
  radius *= factor;
  mag = newMag;
}

HBXRoundBrushBase::HBXRoundBrushBase() : mThreadCount(std::max(1, QThread::idealThreadCount())) {}

HBXRoundBrushBase::~HBXRoundBrushBase() {
  // Jobs hold a reference, so none can be running now.
  ReleaseImages();
}

CBaseTaskQueue* HBXRoundBrushBase::sTasks() {
  // Built once on first use, even if several threads arrive together, and not deleted at exit.
  static CBaseTaskQueue* const queue = [] {
    auto* made = new CBaseTaskQueue();
    const int32_t result = made->Initialize(CFSTR("HBXRoundBrush"), 0, std::max(1, QThread::idealThreadCount()));
    if (result != kZRNoErr) ZR_LOG_EVENT(result);
    return made;
  }();
  return queue;
}

int32_t HBXRoundBrushBase::StartBrushStroke(const HBXRoundBrushStartParams& params) {
  if (!params.targetImage) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // A stroke that was never ended must not leave jobs writing into the new one's images.
  WaitBrushStroke();
  ReleaseImages();
  mImages[0] = params.sourceImage ? ZRImageRetain(params.sourceImage) : nullptr;
  mImages[1] = params.strokeImage ? ZRImageRetain(params.strokeImage) : nullptr;
  mImages[2] = ZRImageRetain(params.targetImage);
  mMode = params.mode;
  // std::clamp would let NaN through, so non-finite values get defaults first. A finite opacity of
  // 1.7 becomes 1.
  mOpacity = std::isfinite(params.opacity) ? std::clamp(params.opacity, 0.0f, 1.0f) : 1.0f;
  mFeather = std::isfinite(params.feather) ? std::clamp(params.feather, 0.0f, 100.0f) : 0.0f;
  mTrimask = params.trimask;
  mFirstSegment = true;
  mNumPoints = 0;
  mLastRec = HBXBrushRec();
  mCurrentRec = HBXBrushRec();
  return kZRNoErr;
}

void HBXRoundBrushBase::SetBrush(const HBXRoundBrushStrokeParams& params) {
  // The first point is its own predecessor: points A, B, C give the pairs A-A, A-B, B-C.
  mLastRec = mNumPoints == 0 ? params.brush : mCurrentRec;
  mCurrentRec = params.brush;
  ++mNumPoints;
}

int32_t HBXRoundBrushBase::DrawBrushStroke(__ZRImage** out1, __ZRImage** out2, __ZRImage** out3, __ZRImage** out4,
                                           ZRRect* rect) {
  for (__ZRImage** out : {out1, out2, out3, out4})
    if (out) *out = nullptr;
  if (rect) *rect = ZRRect{0, 0, 0, 0};
  mFirstSegment = false;
  return kZRNoErr;
}

void HBXRoundBrushBase::WaitBrushStroke() {
  std::unique_lock<std::mutex> lock(mJobMutex);
  // A job that is still counted must not call this, as it would wait for itself.
  mJobsDone.wait(lock, [this] { return mPendingJobs == 0; });
}

int32_t HBXRoundBrushBase::EndBrushStroke() {
  WaitBrushStroke();
  ReleaseImages();
  mFirstSegment = true;
  return kZRNoErr;
}

int32_t HBXRoundBrushBase::ApplyToTile(const HBXBrushRec&, const HBXBrushRec&, ZRRect) { return kZRNoErr; }

void HBXRoundBrushBase::JobComplete() {
  std::lock_guard<std::mutex> lock(mJobMutex);
  // The count must not go below zero, or the wait for exactly zero would not end.
  if (mPendingJobs > 0) --mPendingJobs;
  if (mPendingJobs == 0) mJobsDone.notify_all();
}

int32_t HBXRoundBrushBase::PendingJobs() {
  std::lock_guard<std::mutex> lock(mJobMutex);
  return mPendingJobs;
}

int32_t HBXRoundBrushBase::QueueJob(CBaseTask* job) {
  {
    std::lock_guard<std::mutex> lock(mJobMutex);
    // Counted before the push, because a job may finish before Push returns. JobComplete would
    // then find zero, skip the decrement, and the later increment would leave the count stuck at
    // 1.
    ++mPendingJobs;
  }
  // A refused job still completes (its TaskComplete runs), so the count stays right.
  return sTasks()->Push(job);
}

void HBXRoundBrushBase::ReleaseImages() {
  for (__ZRImage*& image : mImages) {
    if (image) ZRImageRelease(image);
    // Cleared so that a second call, such as the destructor after EndBrushStroke, releases nothing
    // twice.
    image = nullptr;
  }
}
