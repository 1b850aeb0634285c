// The pixel work of one partition scale instance: for one output partition and one
// component at a time, the instance's input view is resampled onto the caller's output
// view. The bicubic procedure does it with one scale copier from the copier factory.
#pragma once

#include <ResizeEngine/GRectangle.h>
#include <ResizeEngine/ImageCopier.h>
#include <ResizeEngine/ImageView.h>

class ScaleProcedure {
 public:
  virtual ~ScaleProcedure() = default;

  // Extra input rows and columns needed around each partition: none.
  virtual void GetInputMargins(const GRectangle& input, const GRectangle& output, unsigned short& top,
                               unsigned short& left, unsigned short& bottom, unsigned short& right);
  // 1 when the component in work is finished, 0 while work is left.
  virtual int32_t State() const = 0;
  // Bits per sample (negative for signed samples); the element size follows.
  virtual void SetComponentSize(short bits);
  virtual void SetScaleParameters(const GRectangle& input, const GRectangle& output, float x, float y);
  virtual void SetPartitionMaximums(const GRectangle& maxInput, const GRectangle& maxOutput);
  virtual void SetPartition(const GRectangle& input, const GRectangle& output);
  // Both maximum partitions must be set (not empty); 0, else kScaleEngineBadArgument.
  virtual int32_t Allocate();
  virtual void Deallocate() = 0;
  // Takes one-component views of the component (both views borrowed until the next
  // Start); 111 for views of another component count, keeping the earlier ones.
  virtual int32_t Start(const ImageView& input, const ImageView& output);
  virtual int32_t Process() = 0;
  virtual int32_t End() { return 0; }

  unsigned short ElementSize() const { return mElementSize; }

 protected:
  short mComponentSize = 8;
  unsigned short mElementSize = 1;
  GRectangle mInputRect, mOutputRect;
  float mXFactor = 1.0f, mYFactor = 1.0f;
  GRectangle mMaxInputPartition, mMaxOutputPartition;
  GRectangle mInputPartition, mOutputPartition;
  ImageView mInputView, mOutputView;
};

// Resamples each component with one copier made by its Allocate: the integer bicubic
// copier when both factors are at least 0.5, else the floating-point one.
class BicubicScaleProcedure final : public ScaleProcedure {
 public:
  BicubicScaleProcedure() = default;
  ~BicubicScaleProcedure() override;

  int32_t State() const override { return mFinished; }
  // The copier (made once, kept for the procedure's life) and its buffers: 0, 1 when the
  // factory has no copier for the kind and element size, or the copier's code.
  int32_t Allocate() override;
  void Deallocate() override;
  int32_t Start(const ImageView& input, const ImageView& output) override;
  // One copier run per Start: 0, or the copier's code (the component stays unfinished,
  // so a further Process runs it again).
  int32_t Process() override;

  const ImageCopier* Copier() const { return mCopier; }

 private:
  ImageCopier* mCopier = nullptr;  // owned when NonStatic()
  int32_t mFinished = 1;
};
