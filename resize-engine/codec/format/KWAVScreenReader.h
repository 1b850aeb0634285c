#pragma once
// A screen: one coded plane. Only a standalone screen (the single screen of a single
// panel of a single frame) has a header, "S", which carries its panel's record; any
// other screen's stream is the coded plane itself.
#include "KWAVComponentReader.h"

class KWAVScreenReader : public KWAVComponentReader {
 public:
  uint32_t SetBuffer(DataBuffer* buffer, uint32_t offset) override;
  uint32_t ProcessHeaderTag(uint8_t id, uint32_t length, DataBuffer& buffer) override;
  uint32_t TotalSize() override { return mHeaderComplete ? mDataSize : 0; }
  uint32_t GetNumSegments() override { return 1; }
  uint32_t GetSegmentSize(uint16_t segment) override {
    return mHeaderComplete && segment == 0 ? mDataSize : 0;
  }
  uint32_t SetSubComponent(uint32_t, bool) override { return 0; }

  // Bytes of the coded plane present in the input (at most the stored data size).
  uint32_t PresentDataBytes() const;
  // The coded plane, as far as present, into target (emptied first).
  uint32_t CopyData(DataBuffer& target);

  bool mOnly = false;
  KWAVColorSpace mColorSpace;
  uint32_t mColorTableIndex = 0xFFFFFFFF;
  uint32_t mWidth = 0;
  uint32_t mHeight = 0;
  uint32_t mPaddedWidth = 0;
  uint32_t mPaddedHeight = 0;
  uint16_t mPanelKind = 0;
  uint32_t mDataSize = 0;

 private:
  uint32_t mDataOffset = 0;
};
