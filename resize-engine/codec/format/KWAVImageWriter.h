#pragma once
// The image: "I" with the canvas, the frame count and the frame values when there are
// two or more frames; nothing with a single frame.
#include "KWAVComponentWriter.h"
#include "KWAVRecords.h"

class KWAVFrameWriter;

class KWAVImageWriter : public KWAVComponentWriter {
 public:
  const char* rttiName() const override { return "KWAVImageWriter"; }
  uint32_t GetHeaderSizeRecursive(uint32_t& size) override { return HeaderSegmentOfChildren(size); }
  uint32_t WriteHeader(DataBuffer& target) override;
  KWAVComponentWriter* AllocateSubItem() override;

  uint32_t SetImage(const KWAVImage& image);
  // frame == the frame count appends a frame.
  uint32_t SetFrame(uint32_t frame, const KWAVFrame& record);
  uint32_t AdditionalFrame();
  uint32_t SetPanel(uint32_t frame, uint32_t panel, const KWAVPanel& record);
  uint32_t SetScreen(uint32_t frame, uint32_t panel, uint32_t screen, DataBuffer* plane, uint16_t segments,
                     const uint32_t* sizes, uint16_t preserve);
  uint32_t SetUserData(uint32_t frame, uint32_t id, DataBuffer* content);
  uint32_t NumScreens(uint32_t frame);
  void ComputeRectangle(GRectangle& rect);

 private:
  KWAVFrameWriter* Frame(uint32_t n);
  KWAVImage mImage;
};
