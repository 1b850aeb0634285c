#pragma once
// The plain records that the KWAV writer is given and the reader returns.
#include "KWAVColorSpace.h"

#include <ResizeEngine/GRectangle.h>

#include <cstdint>

constexpr uint16_t kKWAVBuildNumber = 10;
constexpr uint32_t kNoColorTable = 0xFFFFFFFF;
constexpr uint16_t kWaveletPanel = 1;
constexpr uint16_t kIndexedColorPanel = 0x1001;

struct KWAVImage {
  GRectangle bounds;         // the canvas; top and left read back as 0
  uint32_t frameCount = 0;
  uint16_t buildNumber = 0;
  int8_t multiFrame = 0;     // frames are updates over one canvas
  uint32_t imageValue = 0;   // the caller's, stored only for multi-frame images
};

struct KWAVFrame {
  GRectangle bounds;         // on the canvas
  uint32_t panelCount = 0;
  KWAVColorSpace colorSpace;
  uint32_t colorTableIndex = kNoColorTable;
  uint32_t frameValue = 0;   // the caller's, stored only for multi-frame images
  float availableFraction = 1.0f;  // reader only: share of the frame's bytes present
};

struct KWAVPanel {
  GRectangle bounds;         // relative to the frame; only the size is stored
  uint32_t paddedWidth = 0;
  uint32_t paddedHeight = 0;
  uint16_t screenCount = 0;
  uint16_t panelKind = kWaveletPanel;
};
