// The partition scale engine: resamples an input image into an output image of another
// size, output partition by output partition, for callers that run their own threads (the
// wavelet encoder). Each thread works through its own ScaleInstance, named by its thread
// index; the engine starts no threads.
//
// Calling order: configure (SetScaleType, SetIOMethods, SetColorFormat, and
// SetMaxOutputPartition for ScaleOutputPartition), Start; then each thread: GetPartition,
// Process until the state asks for input (SetInputImage) or output (SetOutputImage), until
// it is ScaleNeedsPartition (the partition is written) or ScaleIdle (no work left); End
// once every thread has stopped.
//
// Threads: after Start the configuration, rectangles, factors and maxima are only read and
// every per-thread call touches only its thread's instance; the one shared value, the next
// partition of ScalePartitionerPartition, is taken between AcquireThreadSafety and
// ReleaseThreadSafety. Configuration, Start, End and deletion run on one thread while no
// per-thread call is in progress.
#pragma once

#include "ScaleEngineTypes.h"
#include "ScaleInstance.h"
#include "SmartSimplePartitioner.h"

#include <memory>
#include <vector>

class ScaleEngine {
 public:
  explicit ScaleEngine(unsigned short threads) : mNumInstances(threads) {}
  virtual ~ScaleEngine();

  ScaleEngine(const ScaleEngine&) = delete;
  ScaleEngine& operator=(const ScaleEngine&) = delete;

  // The largest input and output partitions (top left at (0, 0)); meaningful while started.
  virtual GRectangle MaxInputPartition() const { return mMaxInputPartition; }
  virtual GRectangle MaxOutputPartition() const { return mMaxOutputPartition; }

  // 0; kScaleEngineBadArgument for any type but the bicubic procedure (the type stays unset).
  virtual int32_t SetScaleType(EScaleEngineType type);
  // 0; kScaleEngineBadArgument for ScaleInputPartition (its run cannot be carried through)
  // or values outside the enumerations (the methods stay unset).
  virtual int32_t SetIOMethods(EScalePartitionMethod partitionMethod, EScaleChannelMethod channelMethod);
  virtual void SetColorFormat(EImageColorFormat format, unsigned short genericScreens);
  // For ScaleOutputPartition only, with a rectangle at (0, 0): 0; else
  // kScaleEngineBadArgument and nothing set.
  virtual int32_t SetMaxOutputPartition(const GRectangle& maximum);
  // Validates, works out the factors, regions and maximum partitions, creates and starts
  // the instances: 0 or the first failure (101 to 108, 103 when already started, or an
  // instance's code). Instances made before a failure are released by End or deletion.
  virtual int32_t Start(const GRectangle& input, const GRectangle& output, const GRectangle& outputRegion);
  // One step for the thread; the instance's state goes to state (not written on failure).
  virtual int32_t Process(EScaleProcessStates& state, unsigned short thread);
  // The thread's next output partition (the caller's own with ScaleOutputPartition, which
  // must lie inside the output region) and the input partition it needs.
  virtual int32_t GetPartition(GRectangle& inputPartition, GRectangle& outputPartition, unsigned short thread);
  virtual int32_t SetInputImage(const ImageView& input, unsigned short thread);
  virtual int32_t SetOutputImage(const ImageView& output, unsigned short thread);
  virtual int32_t End();

  unsigned short NumInstances() const { return mNumInstances; }
  bool Scaling() const { return mScaling; }
  const GRectangle& InputRegion() const { return mInputRegion; }
  float XFactor() const { return mXFactor; }
  float YFactor() const { return mYFactor; }

  // Maps rectangles between output and input coordinates edge by edge (top and bottom by
  // y, left and right by x). Covering: v = c s (float product) for s >= 1, else
  // (c + 0.5) s in double; top and left floor(v), bottom and right ceil(v). Nearest: v =
  // c s + 0.5 in double (product in float) for s >= 1, else (c + 0.5) s; truncated.
  static GRectangle CoveringMap(const GRectangle& r, float x, float y);
  static GRectangle NearestMap(const GRectangle& r, float x, float y);
  // A size mapped the covering way, rounded up.
  static uint32_t CoveringSize(uint64_t size, float factor);

 protected:
  virtual int32_t CreateInstances();
  virtual int32_t SetupInstancePartitions();
  virtual int32_t DestroyInstances();
  ScaleInstance* GetInstance(unsigned short thread) { return mInstances[thread].get(); }
  virtual int32_t AcquireThreadSafety() = 0;
  virtual int32_t ReleaseThreadSafety() = 0;

 private:
  // kScaleEngineNotStarted or kScaleEngineBadArgument for a call the thread cannot make.
  int32_t CheckThread(unsigned short thread) const;

  unsigned short mNumInstances;
  EScaleEngineType mScaleType = BicubicScaleEngine;
  EScalePartitionMethod mPartitionMethod = ScaleOutputPartition;
  EScaleChannelMethod mChannelMethod = ScaleAllChannels;
  EImageColorFormat mColorFormat = ColorNone_8;
  unsigned short mGenericScreens = 0;
  bool mHasScaleType = false;
  bool mHasColorFormat = false;
  bool mHasIOMethods = false;
  bool mHasMaxPartition = false;
  bool mScaling = false;
  GRectangle mMaxInputPartition, mMaxOutputPartition;
  GRectangle mInputRect, mInputRegion, mOutputRect, mOutputRegion;
  float mXFactor = 1.0f, mYFactor = 1.0f, mInverseXFactor = 1.0f, mInverseYFactor = 1.0f;
  unsigned short mTopMargin = 0, mLeftMargin = 0, mBottomMargin = 0, mRightMargin = 0;
  std::vector<std::unique_ptr<ScaleInstance>> mInstances;
  std::unique_ptr<SmartSimplePartitioner> mPartitioner;
  uint32_t mNextPartition = 0;
};
