// One thread's share of a partition scale engine: the partition it works on, an input
// store the size of the largest input partition that receives the caller's input, and the
// procedure that resamples it into the caller's output image, one component at a time.
// Used by one thread at a time (its thread index).
#pragma once

#include "ScaleEngineTypes.h"
#include "ScaleProcedure.h"

#include <ResizeEngine/ColorFormats.h>
#include <ResizeEngine/PlanarImageStore.h>

#include <memory>

class ScaleInstance {
 public:
  struct Configuration {
    EScaleEngineType type = BicubicScaleEngine;
    EScalePartitionMethod partitionMethod = ScaleOutputPartition;
    EScaleChannelMethod channelMethod = ScaleAllChannels;
    EImageColorFormat colorFormat = ColorNone_8;
    unsigned short genericScreens = 0;
    GRectangle input, output;
    float xFactor = 1.0f, yFactor = 1.0f;
  };

  explicit ScaleInstance(const Configuration& configuration) : mConfiguration(configuration) {}

  EScaleProcessStates State() const { return mState; }
  // The procedure's margins (made first if need be): all 0 for the bicubic procedure. 0.
  int32_t GetInputMargins(unsigned short& top, unsigned short& left, unsigned short& bottom, unsigned short& right);
  // Sets up the procedure and the input store for partitions up to the maxima; 0 or the
  // first failure, the state unchanged then.
  int32_t Start(const GRectangle& maxInput, const GRectangle& maxOutput);
  // In ScaleNeedsPartition: core, input and output partition; 109 (nothing changed) for a
  // partition that does not fit.
  int32_t SetPartition(const GRectangle& core, const GRectangle& input, const GRectangle& output);
  // In ScaleNeedsInput: the caller's input (copied into the input store); 110 or 111 for
  // an image of another size, component count or component size.
  int32_t SetInputImage(const ImageView& input);
  // In ScaleNeedsOutput: the caller's output image (borrowed until the partition is done);
  // 110 or 111 as above, or the procedure's Start code.
  int32_t SetOutputImage(const ImageView& output);
  // In ScaleProcessing: one step of one component. 0 or the procedure's code.
  int32_t Process();
  // Deletes the procedure and frees the input store. 0.
  int32_t End();

  unsigned short PlaneCount() const { return mPlanes; }
  const GRectangle& InputPartition() const { return mInputPartition; }
  const GRectangle& OutputPartition() const { return mOutputPartition; }

 private:
  int32_t StartComponent();

  Configuration mConfiguration;
  GRectangle mMaxInputPartition, mMaxOutputPartition;
  unsigned short mTop = 0, mLeft = 0, mBottom = 0, mRight = 0;  // the procedure's input margins
  EScaleProcessStates mState = ScaleIdle;
  unsigned short mComponents = 0;
  unsigned short mPlanes = 0;
  short mComponentSize = 8;
  unsigned short mComponent = 0;
  GRectangle mCoreInputPartition, mInputPartition, mOutputPartition;
  std::unique_ptr<PlanarImageStore> mInputStore;
  ImageView mStoreView, mInputView, mOutputView;
  std::unique_ptr<ScaleProcedure> mProcedure;
};
