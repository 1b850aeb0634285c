/*
 * Carries one thread's partitions through a state machine that asks in turn for a partition, an
 * input image and an output image, and then processes. The input is copied into a store the
 * instance owns, with zero pads where margins reach past the input region, and the procedure
 * resamples from there into the caller's output one component at a time. With ScaleAllChannels,
 * Process goes from component to component by itself; with ScaleChannelByChannel it returns to
 * asking for images after each one.
 */
#include "ScaleInstance.h"

#include <ResizeEngine/EngineErrors.h>

#include <new>

namespace {

// A inside B: the smallest rectangle holding both is B (an empty A adds nothing).
bool Inside(const GRectangle& a, const GRectangle& b) {
  if (b.IsEmpty()) return a == b || a.IsEmpty();
  return b.Union(a) == b;
}

}  // namespace

int32_t ScaleInstance::GetInputMargins(unsigned short& top, unsigned short& left, unsigned short& bottom,
                                       unsigned short& right) {
  // The engine asks for margins before Start, so the procedure is made here on demand and Start
  // then reuses it.
  if (!mProcedure) {
    mProcedure.reset(new (std::nothrow) BicubicScaleProcedure());
    if (!mProcedure) return kScaleEngineCreateFailed;
  }
  mProcedure->GetInputMargins(mConfiguration.input, mConfiguration.output, mTop, mLeft, mBottom, mRight);
  top = mTop;
  left = mLeft;
  bottom = mBottom;
  right = mRight;
  return 0;
}

int32_t ScaleInstance::Start(const GRectangle& maxInput, const GRectangle& maxOutput) {
  mMaxInputPartition = maxInput;
  mMaxOutputPartition = maxOutput;
  mComponents = static_cast<unsigned short>(NumComponents(mConfiguration.colorFormat) + mConfiguration.genericScreens);
  // A format of 3 components with 1 generic screen gives 4 components either way, but the images
  // and the store hold 4 planes or, channel by channel, just 1.
  mPlanes = mConfiguration.channelMethod == ScaleAllChannels ? mComponents : 1;
  mComponentSize = ComponentSize(mConfiguration.colorFormat);
  if (!mProcedure) {
    mProcedure.reset(new (std::nothrow) BicubicScaleProcedure());
    if (!mProcedure) return kScaleEngineCreateFailed;
  }
  mProcedure->SetComponentSize(mComponentSize);
  mProcedure->SetScaleParameters(mConfiguration.input, mConfiguration.output, mConfiguration.xFactor,
                                 mConfiguration.yFactor);
  mProcedure->SetPartitionMaximums(maxInput, maxOutput);
  int32_t status = mProcedure->Allocate();
  if (status != 0) return status;
  mProcedure->GetInputMargins(mConfiguration.input, mConfiguration.output, mTop, mLeft, mBottom, mRight);
  // The product is taken in 64 bits so that it cannot wrap before the test: 70000 x 70000 is
  // 4900000000, which exceeds UINT32_MAX and is refused.
  const uint64_t samples = static_cast<uint64_t>(maxInput.Width()) * maxInput.Height();
  if (samples > UINT32_MAX) return ErrorAllocation;
  mInputStore.reset(new (std::nothrow) PlanarImageStore(mPlanes, mComponentSize, static_cast<uint32_t>(samples)));
  if (!mInputStore) return ErrorAllocation;
  status = static_cast<int32_t>(mInputStore->Allocate());
  if (status != 0) return status;
  mState = ScaleNeedsPartition;
  return 0;
}

int32_t ScaleInstance::SetPartition(const GRectangle& core, const GRectangle& input, const GRectangle& output) {
  if (mState != ScaleNeedsPartition) return kScaleEngineBadArgument;
  // These checks run before anything is stored, so after a misfit the instance still waits for a
  // partition.
  if (core.Width() > mMaxInputPartition.Width() || core.Height() > mMaxInputPartition.Height() ||
      input.Width() > mMaxInputPartition.Width() || input.Height() > mMaxInputPartition.Height() ||
      !Inside(core, input) || output.Width() > mMaxOutputPartition.Width() ||
      output.Height() > mMaxOutputPartition.Height()) {
    return kScaleEngineMisfit;
  }
  mCoreInputPartition = core;
  mInputPartition = input;
  mOutputPartition = output;
  // An empty output partition means no work is left. The idle state takes no further partition, so
  // only another Start revives the instance.
  if (output.IsEmpty()) {
    mState = ScaleIdle;
  } else {
    // The parts of the margins that fell outside the input region are zero pads.
    const auto pad = [](unsigned short margin, int64_t taken) {
      return static_cast<unsigned short>(static_cast<int64_t>(margin) - taken);
    };
    // With mTop 2, a core top of 1 and an input top of 0, one margin row is real input and the
    // other becomes a pad.
    const unsigned short top = pad(mTop, static_cast<int64_t>(core.Top()) - input.Top());
    const unsigned short left = pad(mLeft, static_cast<int64_t>(core.Left()) - input.Left());
    const unsigned short bottom = pad(mBottom, static_cast<int64_t>(input.Bottom()) - core.Bottom());
    const unsigned short right = pad(mRight, static_cast<int64_t>(input.Right()) - core.Right());
    const int32_t height = static_cast<int32_t>(input.Height() + top + bottom);
    const int32_t width = static_cast<int32_t>(input.Width() + left + right);
    mStoreView = ImageView(GRectangle(0, 0, height, width), mInputStore.get());
    // The store is reused, so without these fills the pads would hold samples of an earlier
    // partition.
    if (top) mStoreView.SubView(GRectangle(0, 0, top, width)).Fill(0);
    if (left) mStoreView.SubView(GRectangle(0, 0, height, left)).Fill(0);
    if (bottom) mStoreView.SubView(GRectangle(height - bottom, 0, height, width)).Fill(0);
    if (right) mStoreView.SubView(GRectangle(0, width - right, height, width)).Fill(0);
    // This view leaves the pads out, so SetInputImage cannot overwrite them and one filling serves
    // every component of the partition.
    mInputView = mStoreView.SubView(GRectangle(top, left, top + static_cast<int32_t>(input.Height()),
                                               left + static_cast<int32_t>(input.Width())));
    mState = ScaleNeedsInput;
  }
  mProcedure->SetPartition(core, output);
  mComponent = 0;
  return 0;
}

int32_t ScaleInstance::SetInputImage(const ImageView& input) {
  if (mState != ScaleNeedsInput) return kScaleEngineBadArgument;
  if (input.Width() != mInputPartition.Width() || input.Height() != mInputPartition.Height()) {
    return kScaleEngineImageSize;
  }
  if (input.SamplesPerPixel() != mPlanes || input.Storage() == nullptr ||
      input.Storage()->ComponentSize() != mComponentSize) {
    return kScaleEngineImageComponents;
  }
  const int32_t status = static_cast<int32_t>(mInputView.Copy(input));
  if (status != 0) return status;
  mState = ScaleNeedsOutput;
  return 0;
}

int32_t ScaleInstance::StartComponent() {
  if (mConfiguration.channelMethod == ScaleChannelByChannel) {
    return mProcedure->Start(mStoreView, mOutputView);
  }
  return mProcedure->Start(ImageView(mStoreView, 1, &mComponent), ImageView(mOutputView, 1, &mComponent));
}

int32_t ScaleInstance::SetOutputImage(const ImageView& output) {
  if (mState != ScaleNeedsOutput) return kScaleEngineBadArgument;
  if (output.Width() != mOutputPartition.Width() || output.Height() != mOutputPartition.Height()) {
    return kScaleEngineImageSize;
  }
  if (output.SamplesPerPixel() != mPlanes || output.Storage() == nullptr ||
      output.Storage()->ComponentSize() != mComponentSize) {
    return kScaleEngineImageComponents;
  }
  // The output is kept as a view, not buffered, so its storage must stay usable until Process has
  // finished with it.
  mOutputView = output;
  // The state moves on only after a successful start; on failure the instance still waits for an
  // output image.
  const int32_t status = StartComponent();
  if (status != 0) return status;
  mState = ScaleProcessing;
  return 0;
}

int32_t ScaleInstance::Process() {
  if (mState != ScaleProcessing) return 0;
  // State 1 marks a finished component. Until then each call runs one step of the procedure; the
  // call that finds it finished does only the switch to what comes next.
  if (mProcedure->State() != 1) {
    return mProcedure->Process();
  }
  int32_t status = mProcedure->End();
  if (status != 0) return status;
  ++mComponent;
  // With 3 components mComponent becomes 1, 2 and then 3, which completes the partition.
  if (mComponent >= mComponents) {
    mState = ScaleNeedsPartition;
  } else if (mConfiguration.channelMethod == ScaleChannelByChannel) {
    mState = ScaleNeedsInput;
  } else {
    status = StartComponent();
    if (status != 0) return status;
  }
  return 0;
}

int32_t ScaleInstance::End() {
  mProcedure.reset();
  mInputStore.reset();
  mState = ScaleIdle;
  return 0;
}
