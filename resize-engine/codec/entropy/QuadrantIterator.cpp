/*
 * Steps through the parents of one quadrant depth first, keeping coordinates and block code in
 * agreement. Init places the walk on the first root, Advance moves on until mDone is set, and
 * MoveTo jumps by address without changing mDone. mCode is the root's row-major index followed by
 * two path bits per level.
 */
#include "QuadrantIterator.h"

#include "WaveletTreeAddress.h"

void QuadrantIterator::Init(int32_t rootLevel, uint32_t quadrant, int32_t maxLevel) {
  mRootLevel = rootLevel;
  mQuadrant = quadrant;
  mMaxLevel = maxLevel;
  const int32_t shift = mNumLevels - rootLevel;
  mRootQuadrantWidth = shift >= 0 && shift < 32 ? mWidth >> shift : 0;
  mRootQuadrantHeight = shift >= 0 && shift < 32 ? mHeight >> shift : 0;
  mX0 = (quadrant / 2) * mRootQuadrantWidth;
  mY0 = (quadrant % 2) * mRootQuadrantHeight;
  mX = mX0;
  mY = mY0;
  mLevel = rootLevel;
  mCode = 0;
  // Parents need children inside the panel: a root level below the deepest parent
  // level, or an empty quadrant, leaves nothing to walk.
  mDone = rootLevel > maxLevel || mRootQuadrantWidth == 0 || mRootQuadrantHeight == 0;
}

void QuadrantIterator::Advance() {
  if (mDone) return;
  if (mLevel < mMaxLevel) {
    ++mLevel;
    mCode <<= 2;
    mX <<= 1;
    mY <<= 1;
    return;
  }
  for (;;) {
    if (mLevel == mRootLevel) {
      ++mX;
      if (mX == mX0 + mRootQuadrantWidth) {
        mX = mX0;
        ++mY;
        if (mY == mY0 + mRootQuadrantHeight) mDone = true;
      }
      ++mCode;
      return;
    }
    if ((mX & 1) == 0) {
      ++mX;
      ++mCode;
      return;
    }
    if ((mY & 1) == 0) {
      ++mY;
      --mX;
      ++mCode;
      return;
    }
    // All four children are visited, so climb and let the loop look for the parent's next sibling.
    --mLevel;
    mCode >>= 2;
    mX >>= 1;
    mY >>= 1;
  }
}

bool QuadrantIterator::MoveTo(int32_t level, uint32_t code) {
  if (level < mRootLevel || level > mMaxLevel) return false;
  const uint32_t delta = uint32_t(level - mRootLevel);
  const uint64_t index = uint64_t(code) >> (2 * delta);
  if (index >= uint64_t(mRootQuadrantWidth) * mRootQuadrantHeight) return false;
  const uint32_t path = code & ((uint32_t(1) << (2 * delta)) - 1);
  // With 2 roots per row and delta 1, code 13 splits into index 3 (column 1, row 1) and path 1: x
  // is 2 * (1 + mX0) + 1, y is 2 * (1 + mY0).
  mX = ((uint32_t(index % mRootQuadrantWidth) + mX0) << delta) + WaveletTreeAddress::XOffsetFromCode(path);
  mY = ((uint32_t(index / mRootQuadrantWidth) + mY0) << delta) + WaveletTreeAddress::YOffsetFromCode(path);
  mLevel = level;
  mCode = code;
  return true;
}
