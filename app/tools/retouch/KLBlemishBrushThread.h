// KLBlemishBrushThread: runs the blemish healing of one stroke on a worker thread while the
// main thread runs the modal progress window ("Retouching Photo...", no cancel). The worker
// reads the layer's pixels and the stroke's mask and writes only the after image, which
// the caller made; the caller writes the result into the layer afterwards. Off the main
// thread, or inside another progress, it runs in place.
//
// Made, applied once, then deleted by its caller; the images are borrowed.
#pragma once

#include "KLToolServices.h"

#include <ZRCore/ZRImageTypes.h>

#include <ZRQtBase/ZRQtJob.h>

#include <atomic>

class KLBlemishBrushThread : public ZRQtJob {
  Q_OBJECT

 public:
  // The progress window and its parent are asked of `services` (copied).
  KLBlemishBrushThread(const KLToolServices& services, __ZRImage* source, __ZRImage* mask, __ZRImage* destination,
                       int32_t textureSize, float strength);
  ~KLBlemishBrushThread() override;

  // The effect's result (0 or its code).
  int32_t apply();

 protected:
  void run() override;

 private:
  const KLToolServices mServices;
  __ZRImage* mSource;
  __ZRImage* mMask;
  __ZRImage* mDestination;
  int32_t mTextureSize;
  float mStrength;
  std::atomic<int32_t> mResult{0};  // written by the worker, read after wait()
};
