#pragma once
// A screen: one coded plane with its coder's segments. Only the standalone screen (the
// single screen of the single panel of a single frame) writes a header, "S", carrying
// its panel's record and the tags handed down to it.
#include "KWAVComponentWriter.h"
#include "KWAVRecords.h"

class KWAVScreenWriter : public KWAVComponentWriter {
 public:
  const char* rttiName() const override { return "KWAVScreenWriter"; }
  bool HasHeaderSegment() const override { return mOnly; }
  bool AddingHeaderSegment() const override { return mOnly; }
  uint16_t GetNumSegments() override;
  void GetSegmentSizes(uint32_t* sizes) override;
  uint32_t GetHeaderSizeRecursive(uint32_t& size) override { return GetHeaderSize(size); }
  uint32_t GetSubComponentSize(uint32_t& size) override;
  uint32_t MakeBuffer() override;
  uint32_t WriteHeader(DataBuffer& target) override;
  uint32_t WriteSubComponents(DataBuffer& target) override;
  KWAVComponentWriter* AllocateSubItem() override { return nullptr; }

  // plane: +1, owned from now on. At most 32 segments are kept.
  void SetScreen(DataBuffer* plane, uint16_t segments, const uint32_t* sizes, uint16_t preserve);
  // What a standalone screen writes in its header (borrowed; they outlive the writer).
  void SetStandaloneData(const KWAVColorSpace* colorSpace, const KWAVPanel* panel, uint32_t colorTableIndex) {
    mColorSpace = colorSpace;
    mPanel = panel;
    mColorTableIndex = colorTableIndex;
  }

 private:
  std::unique_ptr<DataBuffer> mScreen;
  uint16_t mScreenSegments = 0;
  uint32_t mScreenSizes[kMaxStrandSegments] = {};
  const KWAVColorSpace* mColorSpace = nullptr;
  uint32_t mColorTableIndex = 0xFFFFFFFF;
  const KWAVPanel* mPanel = nullptr;
};
