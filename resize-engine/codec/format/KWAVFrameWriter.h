#pragma once
// A frame: "N" without panels, no header when it is the single frame of an image and
// has a single panel, otherwise "F" (single-frame image) or "f" (multi-frame image).
#include "KWAVComponentWriter.h"
#include "KWAVRecords.h"

class KWAVFrameWriter : public KWAVComponentWriter {
 public:
  const char* rttiName() const override { return "KWAVFrameWriter"; }
  bool AddingHeaderSegment() const override { return NumSubComponents() == 0; }
  uint32_t GetHeaderSizeRecursive(uint32_t& size) override { return HeaderSegmentOfChildren(size); }
  uint32_t WriteHeader(DataBuffer& target) override;
  KWAVComponentWriter* AllocateSubItem() override;
  void SetOnly(bool only) override;

  // Keeps the record and an owned copy of its labels; creates the panel writers.
  uint32_t SetFrame(const KWAVFrame& frame, bool only);
  uint32_t SetPanel(uint32_t panel, const KWAVPanel& record);
  uint32_t SetScreen(uint32_t panel, uint32_t screen, DataBuffer* plane, uint16_t segments, const uint32_t* sizes,
                     uint16_t preserve);
  void ComputeDefaultPanelSize();
  const KWAVFrame& Frame() const { return mFrame; }
  const KWAVColorSpace& ColorSpace() const { return mColorSpace; }

 private:
  KWAVFrame mFrame;
  KWAVColorSpace mColorSpace;  // owns a copy of the labels; written and given to the panels
  uint32_t mDefaultWidth = 0;
  uint32_t mDefaultHeight = 0;
};
