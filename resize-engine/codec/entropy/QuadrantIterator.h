#pragma once
// Walks the parents of one quadrant's wavelet trees depth first, for the block-wise
// low-bit pass: every parent at the root level in row-major order, and below each its
// descendants down to the deepest parent level.
#include <cstdint>

class QuadrantIterator {
 public:
  // The panel geometry, set before Init.
  uint32_t mWidth = 0;
  uint32_t mHeight = 0;
  int32_t mNumLevels = 0;

  // quadrant: 1 lower left (LH), 2 upper right (HL), 3 lower right (HH).
  void Init(int32_t rootLevel, uint32_t quadrant, int32_t maxLevel);
  void Advance();
  // Moves to the parent that a block address names; false when it lies outside the
  // quadrant (damaged data).
  bool MoveTo(int32_t level, uint32_t code);

  uint32_t mX = 0;
  uint32_t mY = 0;
  int32_t mRootLevel = 0;
  uint32_t mQuadrant = 0;
  int32_t mMaxLevel = 0;
  int32_t mLevel = 0;
  uint32_t mCode = 0;
  uint32_t mRootQuadrantWidth = 0;
  uint32_t mRootQuadrantHeight = 0;
  uint32_t mX0 = 0;
  uint32_t mY0 = 0;
  bool mDone = false;
};
