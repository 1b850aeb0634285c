// Turning a large image (the quarter turns and the straightening of an apply) cut into
// 512 × 512 pieces that run in parallel on the core library's worker pool. KRRotateMgr is
// the process-wide manager that cuts one transform into jobs, queues them on its task
// queue "RotateMgr" (at most 50 waiting, one running per processor), reports progress and
// waits for them; KRRotateJob is one piece, which fills its rectangle of the destination
// from the transformed source.
//
// Threads and locks:
// - mTransformMutex: one transform at a time. Held by the caller of transformImage for the
//   whole transform; it guards the progress, the counters' reset and the result of the
//   current transform.
// - mMutex: the job counters (remaining, completed). Taken by the waiting caller and by
//   each job as it completes; mAllDone is signalled at each completion. Never held while
//   calling the progress.
// - The result (0, the first failure of a piece, or 1007 once cancelled) is written by the
//   caller and by the jobs and read by the jobs before they start: an atomic value.
// The manager is made on first use and lives until the process ends; every job of a
// transform has completed when transformImage returns.
#pragma once

#include <ZRCore/CBaseTask.h>
#include <ZRCore/CBaseTaskQueue.h>
#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRCore/ZRProgress.h>

#include <CoreFoundation/CFString.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

class KRRotateMgr;

class KRRotateJob : public CBaseTask {
 public:
  explicit KRRotateJob(KRRotateMgr* manager);
  KRRotateJob(const KRRotateJob& other);
  KRRotateJob& operator=(const KRRotateJob&) = delete;

  void setRect(ZRRect rect) { mRect = rect; }
  ZRRect rect() const { return mRect; }
  // Retain the new image and release the old one.
  void setSrcImage(__ZRImage* image);
  void setSrcMask(__ZRImage* image);
  void setDstImage(__ZRImage* image);
  void setTransform(ZRAffineTransform transform) { mTransform = transform; }
  // Six values, the fill of destination pixels that no source pixel reaches.
  void setBkColor(const float* color);

  int32_t Run() override;
  void TaskComplete() override;

 protected:
  ~KRRotateJob() override;

 private:
  friend class KRRotateMgr;

  KRRotateMgr* mManager;
  ZRRect mRect{0, 0, 0, 0};
  __ZRImage* mSourceImage = nullptr;  // retained
  __ZRImage* mSourceMask = nullptr;   // retained
  __ZRImage* mDestImage = nullptr;    // retained
  ZRAffineTransform mTransform{1, 0, 0, 1, 0, 0};
  float mBackgroundColor[6] = {0, 0, 0, 0, 0, 0};
};

class KRRotateMgr {
 public:
  static constexpr int32_t kPieceSize = 512;
  static constexpr int32_t kMaxWaiting = 50;

  static KRRotateMgr* sharedInstance();

  // Fills `rect` of the destination with the source through the transform: 0, 1007 once
  // cancelled through the progress, or the first failure of a piece.
  int32_t transformImage(__ZRImage* source, __ZRImage* destination, ZRRect rect, ZRAffineTransform transform,
                         const float* backgroundColor, __ZRProgress* progress, CFStringRef stageName);
  // Runs one transform cut into jobs (mTransformMutex held).
  int32_t applyEffect(KRRotateJob* job, CFStringRef stageName);
  void jobComplete();
  void SetProgress(__ZRProgress* progress);

  // The pieces of a rectangle: 512 × 512 squares row by row, each clipped to the rectangle.
  static std::vector<ZRRect> PieceRects(ZRRect rect);

 private:
  friend class KRRotateJob;

  KRRotateMgr();
  ~KRRotateMgr() = delete;
  // Records a failure (or the cancel) when it is the first of the transform.
  void pieceFailed(int32_t code);
  int32_t currentResult() const { return mResult.load(); }

  CBaseTaskQueue* mQueue;
  std::mutex mTransformMutex;
  std::mutex mMutex;
  std::condition_variable mAllDone;
  int32_t mRemaining = 0;  // guarded by mMutex
  int32_t mCompleted = 0;  // guarded by mMutex
  bool mActive = false;    // guarded by mTransformMutex
  __ZRProgress* mProgress = nullptr;  // retained; guarded by mTransformMutex
  std::atomic<int32_t> mResult{0};
};
