// ZRCoreContext: turns a rectangle of a lazy image (ZRCoreImage) into pixels of the
// image store. The rectangle is cut into tiles (512 x 512 by default) that render
// independently on the calling thread and workers of the core worker pool, so one
// thread and many give the same bytes.
//
// A progress (borrowed, may be null) gets one stage with a step per tile; its callback
// is called from the render's threads, one call at a time. Its answer 1007 (or its
// cancel flag) stops the render, which then answers 1007 and hands out nothing: the
// partial image is released. Any other failure is answered likewise.
//
// The output is a tiled image of the rectangle's bounds in the working space, at the
// context's depth (32-bit float by default, or 16 or 8 bits) with three planes, or four
// with transparency.
#pragma once

#include <ZRQtPixels/ZRQtPixelsExport.h>

#include <ZRCore/CBaseProgress.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <QString>

#include <stdint.h>

class ZRCoreImage;

class ZRQTPIXELS_EXPORT ZRCoreContext {
 public:
  ZRCoreContext() = default;

  // What the context renders with, for logs and reports.
  QString descriptor() const;

  int32_t threadCount() const { return mThreadCount; }
  void setThreadCount(int32_t count) { mThreadCount = count > 0 ? count : 1; }
  int32_t depth() const { return mDepth; }
  // 8, 16 or 32; other values keep the current depth.
  void setDepth(int32_t depth);
  bool transparency() const { return mTransparency; }
  void setTransparency(bool on) { mTransparency = on; }
  int32_t planes() const { return mTransparency ? 4 : 3; }
  __ZRProgress* progress() const { return mProgress; }
  void setProgress(__ZRProgress* progress) { mProgress = progress; }
  int32_t tileSize() const { return mTileSize; }
  // At least 16 pixels.
  void setTileSize(int32_t size) { mTileSize = size < 16 ? 16 : size; }

  // +1 in `out`: `rect` of the image (whole pixels) rendered into a new image with bounds
  // `rect`. 0; 1005 for a null image or an empty rectangle; 1007 cancelled; the codes of
  // the image store and of the nodes; `out` is null on every failure.
  int32_t render(ZRCoreImage* image, ZRRect rect, __ZRImage*& out) const;

  // The stack controller's form: `rect` rounded outwards to whole pixels; `path` 1 gives
  // float32 samples, 2 gives 16-bit samples; `transparency` non-zero adds the alpha
  // plane. All threads of the machine; the progress as above.
  static int32_t createZRImageFromRect(ZRCoreImage* image, ZRRectF rect, int32_t path, int32_t transparency,
                                       __ZRProgress* progress, __ZRImage*& out);

 private:
  int32_t mThreadCount = 1;
  int32_t mDepth = 32;
  bool mTransparency = false;
  __ZRProgress* mProgress = nullptr;
  int32_t mTileSize = 512;
};
