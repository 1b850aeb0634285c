#pragma once
// A panel: a rectangle of a frame coded screen by screen. Its header is "P" (the only
// panel of a single-frame image, with its own colour space and tags), "p" or "q" (panels
// of multi-panel frames and multi-frame images, using the frame's colour space), or
// absent when its single screen is standalone.
#include "KWAVComponentReader.h"
#include "KWAVScreenReader.h"

#include <ResizeEngine/StaticDataBuffer.h>

class KWAVPanelReader : public KWAVComponentReader {
 public:
  // ownBuffer: copy each panel stream into a buffer of the reader's own (needed when
  // several panels are kept parsed, since the extraction buffer is reused).
  explicit KWAVPanelReader(bool ownBuffer = false) : mOwnBuffer(ownBuffer) {}

  uint32_t SetBuffer(DataBuffer* buffer, uint32_t offset) override;
  uint32_t ProcessHeaderTag(uint8_t id, uint32_t length, DataBuffer& buffer) override;
  uint32_t TotalSize() override;
  uint32_t GetNumSegments() override;
  uint32_t GetSegmentSize(uint16_t segment) override;
  uint32_t SetSubComponent(uint32_t n, bool headerOnly) override;

  // The frame's colour space (referred to) and default panel size, given before parsing.
  void SetFrameColorSpace(const KWAVColorSpace& colorSpace) { mColorSpace = colorSpace; }
  void SetDefaultPanelSize(uint32_t width, uint32_t height) {
    mDefaultWidth = width;
    mDefaultHeight = height;
  }
  void SetOnlyPanel(bool only) { mOnlyPanel = only; }
  bool StandaloneScreen() const { return mStandalone; }

  // Bytes of each screen's stream that the panel's first limit bytes hold (-1: all
  // present bytes).
  void ScreenSizes(uint32_t* sizes, int64_t limit = -1);
  uint32_t GetScreen(uint32_t screen, DataBuffer& target);
  uint32_t GetScreens(DataBuffer** targets);
  // Bytes of the panel's stream present in the input.
  uint32_t PresentBytes() const;

  KWAVScreenReader mScreen;
  KWAVColorSpace mColorSpace;
  uint32_t mColorTableIndex = 0xFFFFFFFF;
  uint32_t mWidth = 0;
  uint32_t mHeight = 0;
  uint32_t mPaddedWidth = 0;
  uint32_t mPaddedHeight = 0;
  uint16_t mPanelKind = 0;
  uint32_t mDefaultWidth = 0;
  uint32_t mDefaultHeight = 0;
  uint32_t mNumScreens = 0;

 private:
  uint32_t ReadSizes(bool withPadding);

  bool mOnlyPanel = false;
  bool mOwnBuffer;
  bool mStandalone = false;
  StaticDataBuffer mOwnData;
};
