#pragma once
// Answers, from a file's size curve, how many bytes show a frame at a display size
// without visible loss, and how large a display the bytes present show.
#include <ResizeEngine/GRectangle.h>

#include <cstdint>

class KWAVFormatReader;

class CurveCalculator {
 public:
  // reader: borrowed for the calculator's life. 20 for none, or the reader's error.
  uint32_t SetReader(KWAVFormatReader* reader);
  uint32_t GetFrameDimensions(uint32_t frame, GRectangle& rect);
  uint32_t BestLength(uint32_t& length);
  uint32_t BestDimensions(GRectangle& display, GRectangle& region);

  // Set by the caller: the display as (0, 0, height, width), the region, the frame.
  GRectangle mDisplay;
  GRectangle mRegion;
  uint32_t mFrame = 0xFFFFFFFF;

 private:
  KWAVFormatReader* mReader = nullptr;
  GRectangle mImageRect;
  bool mMultiFrame = false;
};
