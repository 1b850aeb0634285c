// KLDocTransform: resamples one layer's image and masks through an affine transform on a
// worker thread while the main thread runs the modal progress window, then hands the new
// images to the layer on the main thread.
//
// The worker reads only the source images, which the main thread takes from the layer and
// holds before it starts; it makes new images and never writes into the layer, so a
// failure (no memory, a result past the largest side) leaves the layer as it was. When a
// progress window is already open (a save applying the pending transforms) or the caller
// is not on the main thread, the work runs in place.
//
// Made, applied once, then deleted by the document's DoTransformLayer. The document is
// borrowed and outlives it.
#pragma once

#include "KLMask.h"

#include <ZRCore/ZRAffineTransform.h>

#include <ZRQtBase/ZRQtJob.h>

#include <array>
#include <atomic>

class KLDoc;

class KLDocTransform : public ZRQtJob {
  Q_OBJECT

 public:
  KLDocTransform(KLDoc* doc, int index, const ZRAffineTransform& transform);
  ~KLDocTransform() override;

  // 0, or the code of the failure (the layer is then unchanged). Main thread.
  int32_t apply();
  // Whether the resampling ran on the worker (false: in place).
  bool ranOnWorker() const { return mRanOnWorker; }

 protected:
  void run() override;

 private:
  int32_t resample();
  void releaseImages();

  KLDoc* mDoc;  // borrowed
  int mIndex;
  ZRAffineTransform mTransform;
  bool mRanOnWorker = false;
  // Written by the main thread before the worker starts, read by the worker; the moved
  // images are written by the worker and read by the main thread after wait().
  __ZRImage* mSource = nullptr;                                   // retained
  std::array<__ZRImage*, kKLMaskTypeCount> mSourceMasks{};        // retained
  __ZRImage* mMoved = nullptr;                                    // +1
  std::array<__ZRImage*, kKLMaskTypeCount> mMovedMasks{};         // +1
  std::atomic<int32_t> mResult{0};
};
