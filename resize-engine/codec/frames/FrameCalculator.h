#pragma once
// Works out which frames of a multi-frame file must be decoded, in which order and where,
// to show a target frame in a region of the output: from the nearest key frame (a frame
// covering the whole canvas) up to the target, every frame that is still visible inside
// the region once the later frames are painted over it.
//
// The calculator borrows its reader; it is made for one decode and used by one thread.
#include <ResizeEngine/GRectangle.h>

#include <cstdint>
#include <vector>

class KWAVFormatReader;

class FrameCalculator {
 public:
  struct Entry {
    uint32_t frame;
    GRectangle rect;  // the frame's rectangle in output pixels
  };

  // 20 for none, 40 for a file that is not multi-frame, or the reader's error.
  uint32_t SetReader(KWAVFormatReader* reader);
  // output: (0, 0, height, width) in output pixels; an empty region means all of it.
  void SetDimensions(const GRectangle& output, const GRectangle& region);
  void SetFrame(uint32_t target);
  // The first frame at or after next that must be decoded: its number, its rectangle in
  // output pixels and that rectangle clipped to the region; done when none is left.
  // 20 without a reader, 41 without a target, 26 for an empty output, 4 for a frame that
  // leaves the canvas, or the reader's error.
  uint32_t Build(uint32_t next, uint32_t& frame, GRectangle& frameRect, GRectangle& clipRect, signed char& done);
  uint32_t GetFrameDimensions(uint32_t frame, GRectangle& rect);

  // Scaling by the rule of the whole codec: trunc(x s + 0.5) with the product in single
  // precision for s >= 1; trunc((x + 0.5) s) in double for s < 1.
  static int32_t Scale(int32_t x, double s);

 private:
  uint32_t BuildTable();
  GRectangle ToOutput(const GRectangle& fileRect) const;

  KWAVFormatReader* mReader = nullptr;
  GRectangle mOutput;
  GRectangle mRegion;
  uint32_t mTarget = 0xFFFFFFFF;
  GRectangle mImage;
  uint32_t mNumFrames = 0;
  std::vector<Entry> mTable;
  bool mTableBuilt = false;
};
