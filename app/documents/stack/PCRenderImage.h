// PCRenderImage: turns the output of an adjustment stack (a lazy core image) into pixels:
// a new tiled image of the stack's whole extent at the base image's depth, plane count
// and transparency, with its origin at (0, 0), converted from the working space into a
// target profile when one is set. Both render modes (1 processor, 2 "GPU") run the same
// tiled engine on the processor, so a render needs no GL context on any thread. Used by
// one thread at a time. Reference counted.
#pragma once

#include <ZRCore/CBaseCore.h>
#include <ZRCore/CBaseProgress.h>
#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <stdint.h>

class ZRCoreImage;

class PCRenderImage : public CBaseCore {
 public:
  PCRenderImage() = default;

  // Each takes a reference to the new value and releases the old one.
  void setImage(ZRCoreImage* image);
  void setBasePixels(__ZRImage* pixels);
  void setProgress(__ZRProgress* progress);
  void setProfile(__ZRColorProfile* profile);
  void setRenderMode(int32_t mode) { mRenderMode = mode; }
  int32_t renderMode() const { return mRenderMode; }
  void setThreadCount(int32_t count) { mThreadCount = count; }

  // +1 in `image`: the render. 1006 without base pixels or image; a cancel answers 1007;
  // an exception inside the imaging code answers -1. `image` is null on failure, except
  // after a failed profile conversion, which leaves the unconverted pixels with the caller.
  int32_t createPixels(__ZRImage*& image);

 protected:
  ~PCRenderImage() override;

 private:
  int32_t render(__ZRImage*& image);

  ZRCoreImage* mImage = nullptr;          // one reference
  __ZRImage* mBasePixels = nullptr;       // retained
  int32_t mPlaneCount = 0;
  int32_t mBitDepth = 0;
  int32_t mTransparency = 0;
  int32_t mThreadCount = 1;
  __ZRProgress* mProgress = nullptr;      // retained
  int32_t mRenderMode = 1;
  ZRRect mPixelRect = {0, 0, 0, 0};
  __ZRColorProfile* mProfile = nullptr;   // retained
};
