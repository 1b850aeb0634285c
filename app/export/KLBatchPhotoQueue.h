// KLBatchPhotoQueue: the photos of a batch run opened and passed through the job's steps
// ahead of their save, several at once on the shared worker pool, while the run's thread
// names and saves them one after another in the source tree's order. So the written
// files, their names and order and the failure count stay those of a run file by file;
// only the opening and the steps overlap.
//
// How many photos are in flight is bounded twice: by the count the job allows and by
// memory (each photo in flight reserves an estimate of what its documents hold, from the
// largest photo opened so far, against half the memory free when the run began). At
// least one photo is always in flight.
//
// Photos are started only by the run's thread (in take); a worker only fills its own
// photo. A cancel reaches the workers through the job's cancel flag, which their progress
// records answer with 1007; the run's thread keeps asking the run's progress record for
// the window's cancel while it waits. The destructor waits for every photo still in
// flight and releases what was never taken.
#pragma once

#include <ZRCore/CBaseProgress.h>
#include <ZRQtBase/ZRQtPath.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class KLBatchEntry;
class KLBatchJob;
class KLDoc;

class KLBatchPhotoQueue {
 public:
  // One photo file of the run, in the order the run saves them.
  struct Source {
    KLBatchEntry* file;  // lent by the job's tree, which outlives the queue
    ZRQtPath path;
  };
  // The work of one photo on a worker: opens `path` into `doc` (+1), applies the steps,
  // reports through `progress` and `phase` (0 while it opens, n while it applies step n),
  // says whether it was a smart photo and how many bytes its pixels take. 0 or the
  // failure (logged by the work).
  using Work = std::function<int32_t(const ZRQtPath& path, __ZRProgress* progress, std::atomic<int32_t>& phase,
                                     KLDoc*& doc, bool& smart, int64_t& pixelBytes)>;
  // Asked while the run's thread waits, with the awaited photo's phase: non-zero (a
  // cancel) ends the wait with that code.
  using Poll = std::function<int32_t(int32_t phase)>;

  // `canceled` is read by the photos' progress records. `maxInFlight` >= 1;
  // `memoryBudget` in bytes (<= 0: no memory bound).
  KLBatchPhotoQueue(std::vector<Source> sources, Work work, const KLBatchJob* job, int32_t maxInFlight,
                    int64_t memoryBudget);
  ~KLBatchPhotoQueue();
  KLBatchPhotoQueue(const KLBatchPhotoQueue&) = delete;
  KLBatchPhotoQueue& operator=(const KLBatchPhotoQueue&) = delete;

  // The next photo in order, which must be `file`: waits for its work (starting further
  // photos meanwhile), asking `poll` every few hundredths of a second. 0 with the document
  // (+1, the caller releases it) and its smart flag; the work's failure; the poll's code;
  // 1005 (logged) for a file out of order.
  int32_t take(const KLBatchEntry* file, const Poll& poll, KLDoc*& doc, bool& smart);

  // Photos started so far and the most that were in flight at once.
  int32_t started() const;
  int32_t mostInFlight() const;

  // The bytes a photo in flight is reckoned to hold before any photo was opened.
  static constexpr int64_t kFirstEstimate = int64_t(600) << 20;
  // A photo's documents hold about this many times its pixels at the most (the decode,
  // the working layer and a step's result).
  static constexpr int64_t kPixelCopies = 4;

 private:
  struct Photo;
  static void runPhoto(void* pointer);
  // Starts photos while the bounds allow. Holds mMutex.
  void startMore(std::unique_lock<std::mutex>& lock);
  int64_t estimate() const;

  const KLBatchJob* mJob;
  Work mWork;
  std::vector<Source> mSources;
  size_t mNext = 0;  // the first source not started
  const int32_t mMaxInFlight;
  const int64_t mMemoryBudget;

  mutable std::mutex mMutex;  // guards everything below and each photo's result fields
  std::condition_variable mDone;
  std::deque<Photo*> mInFlight;  // started and not taken, in order
  int32_t mRunning = 0;          // photos whose work has not finished
  int64_t mLargestPixelBytes = 0;
  int32_t mStarted = 0;
  int32_t mMostInFlight = 0;
};
