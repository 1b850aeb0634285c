#pragma once
// A panel: "P" when it is the only panel of a single-frame image and has several
// screens; no header when that only panel has one screen (the screen stands alone);
// otherwise "q" (the frame's default size) or "p".
#include "KWAVComponentWriter.h"
#include "KWAVRecords.h"

class KWAVPanelWriter : public KWAVComponentWriter {
 public:
  const char* rttiName() const override { return "KWAVPanelWriter"; }
  bool AddingHeaderSegment() const override { return !mOnly || mPanel.screenCount != 1; }
  uint32_t GetHeaderSizeRecursive(uint32_t& size) override;
  uint32_t WriteHeader(DataBuffer& target) override;
  KWAVComponentWriter* AllocateSubItem() override;

  // colorSpace: borrowed, the frame's own copy.
  uint32_t SetPanel(const KWAVPanel& panel, bool only, const KWAVColorSpace* colorSpace);
  // plane: +1. Screen numbers at or beyond the screen count are refused with 4.
  uint32_t SetScreen(uint32_t screen, DataBuffer* plane, uint16_t segments, const uint32_t* sizes, uint16_t preserve);
  void SetDefaultPanelSize(uint32_t width, uint32_t height) {
    mDefaultWidth = width;
    mDefaultHeight = height;
  }
  void SetColorTableIndex(uint32_t index) { mColorTableIndex = index; }
  const KWAVPanel& Panel() const { return mPanel; }

 private:
  KWAVPanel mPanel;
  uint32_t mDefaultWidth = 0;
  uint32_t mDefaultHeight = 0;
  const KWAVColorSpace* mColorSpace = nullptr;
  uint32_t mColorTableIndex = 0xFFFFFFFF;
};
