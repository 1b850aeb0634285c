// The scale manager of the public scaler: cuts the input into 256 x 256 partitions, keeps
// one worker (an SAScaleInstance on its own SThread) per processor, never more than there
// are partitions, and lets the workers pull partitions through a PartitionManager until a
// band is done while the caller's ScaleImage waits for it. Banded, the input is first cut
// into bands (one per ScaleImage call) and each band into partitions.
//
// Workers persist for the whole scale: between bands they wait for the next batch, and
// EndScale (or a failed start, or destruction) stops the gate and joins them before their
// instances are freed. The caller's thread runs StartScale, ScaleImage and EndScale.
#pragma once

#include "PartitionManager.h"
#include "SAScaleInstance.h"
#include "ScaleManager.h"
#include "SimplePartitioner.h"

#include <ResizeEngine/SThread.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class MultipleThreadedScaleManager final : public ScaleManager {
 public:
  explicit MultipleThreadedScaleManager(int processors);
  ~MultipleThreadedScaleManager() override;

  int32_t Allocate() override { return 0; }
  void Deallocate() override {}
  // Ends a scale still running, then plans and equips the new one: 0 or the first failure
  // (logged), with everything released after a failure.
  int32_t StartScale(STStartScaleStruct* start) override;
  // Processes one band (the whole image one-shot): -18007 before a start; the failure a
  // worker recorded, at once and on every later call; then the record checks; then waits
  // for the band and reports progress and the next band.
  int32_t ScaleImage(STScaleImageStruct* scale) override;
  // Stops and joins the workers and releases everything of the scale. 0.
  int32_t EndScale() override;
  void FinishPartition() override { mPartitionManager.finishPartition(); }
  signed char GetNextPartition(unsigned int& index) override;
  GRectangle MaxPartition() const override { return mPartitioner->MaxPartition(); }
  signed char IncrementStep() override { return mStop.load() ? 1 : 0; }
  unsigned int NumPartitions() const override { return mPartitioner->NumPartitions(); }
  GRectangle Partition(unsigned int index) const override { return mPartitioner->Partition(index); }
  GRectangle GetBounds() const override { return mBounds; }
  unsigned int CurrentStep() const override { return mBand; }
  unsigned int TotalSteps() const override { return mBandPartitioner ? mBandPartitioner->NumPartitions() : 0; }

  // The first failure of any worker wins; later ones are dropped.
  void SetGlobalError(int32_t code);
  // Band mBand's input (overlap on its inner left and top) and output rectangles.
  void SetPartitionRects(GRectangle& input, GRectangle& output) const;
  int32_t AllocateComponents();
  void DeallocateComponents();
  // The body of every worker thread: takes partitions until none is left or it must stop.
  static long ThreadStart(void* instance);

  bool Started() const { return mStarted; }
  uint32_t NumThreads() const { return mNumThreads; }

 private:
  std::vector<std::unique_ptr<SAScaleInstance>> mInstances;
  std::vector<std::unique_ptr<SThread>> mThreads;
  std::unique_ptr<SimplePartitioner> mBandPartitioner;
  std::unique_ptr<SimplePartitioner> mPartitioner;
  uint32_t mNumThreads = 0;
  uint32_t mNumProcessors;
  uint32_t mBand = 0;
  uint32_t mStepMode = 2;
  signed char mNeedBand = 0;
  bool mStarted = false;
  bool mThreadsRunning = false;
  std::atomic<bool> mStop{false};
  GRectangle mBounds;
  PartitionManager mPartitionManager;
  std::mutex mErrorLock;  // guards mGlobalError; taken by SetGlobalError and by readers
  int32_t mGlobalError = 0;
};
