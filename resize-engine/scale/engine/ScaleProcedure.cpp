/*
 * Runs one scale copier over one component at a time. The element size, the factors and the
 * partition maxima must be stored first, because Allocate picks the copier from them and hands the
 * maxima on to it. Start then takes the two views and clears the finished flag, and Process runs
 * the copier and sets the flag on success. The copier is kept from one component to the next.
 */
#include "ScaleProcedure.h"

#include "ScaleBuffers.h"
#include "ScaleEngineTypes.h"
#include "ScaleImageCopierFactory.h"

void ScaleProcedure::GetInputMargins(const GRectangle&, const GRectangle&, unsigned short& top, unsigned short& left,
                                     unsigned short& bottom, unsigned short& right) {
  top = left = bottom = right = 0;
}

void ScaleProcedure::SetComponentSize(short bits) {
  mComponentSize = bits;
  const int n = bits < 0 ? -bits : bits;
  // Rounds the magnitude up to a whole element: -16 and 12 both give 2 bytes, 33 gives 8. Above 64
  // bits the size becomes 65535.
  mElementSize = n <= 8 ? 1 : n <= 16 ? 2 : n <= 32 ? 4 : n <= 64 ? 8 : 65535;
}

void ScaleProcedure::SetScaleParameters(const GRectangle& input, const GRectangle& output, float x, float y) {
  mInputRect = input;
  mOutputRect = output;
  mXFactor = x;
  mYFactor = y;
}

void ScaleProcedure::SetPartitionMaximums(const GRectangle& maxInput, const GRectangle& maxOutput) {
  mMaxInputPartition = maxInput;
  mMaxOutputPartition = maxOutput;
}

void ScaleProcedure::SetPartition(const GRectangle& input, const GRectangle& output) {
  mInputPartition = input;
  mOutputPartition = output;
}

int32_t ScaleProcedure::Allocate() {
  return mMaxInputPartition.IsEmpty() || mMaxOutputPartition.IsEmpty() ? kScaleEngineBadArgument : 0;
}

int32_t ScaleProcedure::Start(const ImageView& input, const ImageView& output) {
  if (input.SamplesPerPixel() != 1 || output.SamplesPerPixel() != 1) {
    return kScaleEngineImageComponents;
  }
  mInputView = input;
  mOutputView = output;
  return 0;
}

BicubicScaleProcedure::~BicubicScaleProcedure() { BicubicScaleProcedure::Deallocate(); }

int32_t BicubicScaleProcedure::Allocate() {
  int32_t status = ScaleProcedure::Allocate();
  if (status != 0) {
    return status;
  }
  if (mCopier == nullptr) {
    // Both factors must reach 0.5: 0.5 by 0.5 takes the integer copier, 0.4 by 2.0 the
    // floating-point one.
    const EScaleCopierType type = mXFactor >= 0.5f && mYFactor >= 0.5f ? IntegerBicubicScaler : BicubicScaler;
    mCopier = ScaleImageCopierFactory::Create(type, mElementSize);
    if (mCopier == nullptr) {
      return kScaleEngineCreateFailed;
    }
  }
  return mCopier->DoAllocate() ? static_cast<int32_t>(mCopier->Allocate(mMaxInputPartition, mMaxOutputPartition)) : 0;
}

void BicubicScaleProcedure::Deallocate() { scale::ReleaseCopier(mCopier); }

int32_t BicubicScaleProcedure::Start(const ImageView& input, const ImageView& output) {
  const int32_t status = ScaleProcedure::Start(input, output);
  if (status == 0) {
    // Cleared only once the views are accepted, so a refused Start leaves the flag as it was.
    mFinished = 0;
  }
  return status;
}

int32_t BicubicScaleProcedure::Process() {
  // The flag begins at 1, so a Process before the first Start does nothing and returns 0.
  if (mFinished) {
    return 0;
  }
  if (mCopier == nullptr) {
    return kScaleEngineCreateFailed;  // never allocated
  }
  const int32_t status = static_cast<int32_t>((*mCopier)(mInputView, mOutputView));
  if (status == 0) {
    mFinished = 1;
  }
  return status;
}
