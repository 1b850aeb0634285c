// PCRenderImageMgr: runs one full-size render of a PCRenderImage as a job on a pool worker
// while the main thread shows the shared progress manager's modal "Rendering" window (no
// cancel button). Both render kinds run on the processor, so no OpenGL context is made.
// Called from another thread than the main one (no window can run there), the render runs
// on the calling thread. A manager serves one render at a time and can be used again.
//
// The render image and its progress are touched only by the render's run until it ends;
// the result and the output are read after wait().
#pragma once

#include <ZRCore/CBaseProgress.h>
#include <ZRCore/ZRImageTypes.h>

#include <ZRQtBase/ZRQtJob.h>

#include <stdint.h>

class PCRenderImage;

class PCRenderImageMgr : public ZRQtJob {
 public:
  PCRenderImageMgr() = default;
  // Waits for a render still running and releases an output not handed out.
  ~PCRenderImageMgr() override;

  // +1 in `out`: the render's pixels (null on failure); the render's code.
  int32_t createPixels(PCRenderImage* render, __ZRImage*& out);

 protected:
  void run() override;

 private:
  int32_t mResult = 0;
  PCRenderImage* mRender = nullptr;   // lent for a render
  __ZRImage* mOutput = nullptr;       // owned until handed out
};
