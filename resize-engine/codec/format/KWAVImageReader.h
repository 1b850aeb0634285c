#pragma once
// The image: "I" with the canvas, the frame count and the per-frame values when there
// are two or more frames; otherwise no header, and the single frame starts at once.
#include "KWAVComponentReader.h"
#include "KWAVFrameReader.h"
#include "KWAVRecords.h"

#include <vector>

class KWAVImageReader : public KWAVComponentReader {
 public:
  uint32_t SetBuffer(DataBuffer* buffer, uint32_t offset) override;
  uint32_t ProcessHeaderTag(uint8_t, uint32_t, DataBuffer&) override;
  uint32_t TotalSize() override;
  uint32_t GetNumSegments() override;
  uint32_t GetSegmentSize(uint16_t segment) override;
  uint32_t SetSubComponent(uint32_t frame, bool headerOnly) override;
  void Reset() override;

  void SetBuildNumber(uint16_t build) { mBuildNumber = build; }
  const KWAVImage& Image() const { return mImage; }
  KWAVFrameReader& FrameReader() { return mFrameReader; }

 private:
  KWAVFrameReader mFrameReader;
  KWAVImage mImage;
  std::vector<uint32_t> mFrameValues;
  uint16_t mBuildNumber = 0;
};
