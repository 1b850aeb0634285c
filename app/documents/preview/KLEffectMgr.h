// KLEffectMgr: runs effects on large images in tiles of 512 x 512 pixels, one job per
// tile on the task queue "EffectMgr" (as many jobs at once as the machine has processors),
// and returns when every tile is done.
//
// Each operation waits on its own latch, so any number of callers may run operations at
// once; their tiles share the queue. The result of an operation is 0 when every tile
// succeeded, else the failure of the first failing tile in tile order.
#pragma once

#include "KLServiceAsk.h"

#include <condition_variable>
#include <mutex>

#include "KLEffectJob.h"

#include <ZRCore/ZRProgress.h>


#include <memory>
#include <vector>

class CBaseTaskQueue;

// What one operation waits on: its remaining and done tiles and its first failure.
class KLEffectLatch {
 public:
  // `progress` (retained while the latch lives, may be null) takes a stage update per tile.
  KLEffectLatch(int32_t tiles, __ZRProgress* progress);
  ~KLEffectLatch();
  KLEffectLatch(const KLEffectLatch&) = delete;
  KLEffectLatch& operator=(const KLEffectLatch&) = delete;
  void tileDone(int32_t tileIndex, int32_t result);
  // Blocks until no tile remains; the first failure in tile order, or 0.
  int32_t wait();

 private:
  // The standard mutex and condition, whose hand-over ThreadSanitizer sees (Qt's are not
  // instrumented). Taken by the tiles' completions on the effect queue's threads and by the
  // waiting caller; guards the counts and the failure.
  std::mutex mMutex;
  std::condition_variable mCondition;
  int32_t mRemaining;
  int32_t mDone = 0;
  int32_t mFailedTile = -1;
  int32_t mFailure = 0;
  __ZRProgress* mProgress;
};

class KLEffectMgr {
 public:
  static constexpr int32_t kTileSize = 512;

  // The process's manager, owned by the application's services (KLAppServices), made on first use with one running job
  // per processor.
  static KLEffectMgr* sharedInstance();
  // A manager of its own running at most `maximumRunning` jobs at once (at least 1); a job
  // run with progress reports to the progress window `progress` answers then.
  KLEffectMgr(int32_t maximumRunning, KLServiceAsk<MavrelProgressMgr&> progress);
  ~KLEffectMgr();
  KLEffectMgr(const KLEffectMgr&) = delete;
  KLEffectMgr& operator=(const KLEffectMgr&) = delete;

  // Sets the queue up again as the constructor did; 0 or the queue's failure.
  int32_t initialize();

  // Transforms the source into `rect` of the destination (background: six values, may be
  // null for 0), as one stage "Transform Photo" of the shared progress when one is
  // running.
  int32_t transformImage(__ZRImage* source, __ZRImage* destination, ZRRect rect, const ZRAffineTransform& transform,
                         const float* background);
  // Blends source 0 over source 1, each with its opacity and optional mask, into `rect` of
  // the destination by the blend mode.
  int32_t blendImages(__ZRImage* source0, float opacity0, __ZRImage* mask0, __ZRImage* source1, float opacity1,
                      __ZRImage* mask1, __ZRImage* destination, ZRRect rect, ZRBlendMode blendMode);
  // Runs a prepared job tile by tile over its rectangle and waits for every tile.
  int32_t applyEffect(KLEffectJob* job, bool progress = false);

  // The tiles of a rectangle: rows from its top, columns from its left, each 512 x 512
  // from the rectangle's own origin, cut at its right and bottom edges.
  static std::vector<ZRRect> tileRects(ZRRect rect);

 private:
  CBaseTaskQueue* mQueue = nullptr;
  int32_t mMaximumRunning = 1;
  KLServiceAsk<MavrelProgressMgr&> mProgress;
};
