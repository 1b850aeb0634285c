/*
 * Supplies what the panel kinds share: the largest panel size, which must be fetched before the
 * partition bounds are checked against it, and the mapping from decoded to stored screens.
 */
#include "PanelDecodeProcedure.h"

#include "KWAVFormatReader.h"

#include <ResizeEngine/EngineAssert.h>

#include <cstring>

void PanelDecodeStatesToString(uint32_t state, char* buffer) {
  std::strcpy(buffer, state == 0 ? "PStateProcess" : state == 1 ? "PStateComplete" : "UNKNOWN STATE!!!");
}

uint32_t PanelDecodeProcedure::MaximumPanelSizes(uint32_t& width, uint32_t& height) {
  const uint32_t result = mReader->MaximumPanelSizes(mFrameIndex, width, height);
  if (result == 0) {
    mMaxPanelWidth = width;
    mMaxPanelHeight = height;
  }
  return result;
}

void PanelDecodeProcedure::SetPartitionBounds(const GRectangle& bounds) {
  ENGINE_ASSERT(bounds.Width() >= mMaxPanelWidth && bounds.Height() >= mMaxPanelHeight);
  mPartitionBounds = bounds;
}

// With 3 decoded colour screens made from 1 stored, decoded screen 4 is stored screen 4 - 3 + 1 =
// 2.
uint16_t PanelDecodeProcedure::OriginalScreen(uint16_t screen) const {
  return screen < mDecodedColorScreens ? screen : uint16_t(screen - mDecodedColorScreens + mFrameColorScreens);
}
