/*
 * Answers band, magnitude and subtree questions about a decomposed plane and lets its coefficients
 * be rebuilt bit by bit. Scaled reads and writes take their shift from GetLevelAndBand and their
 * address from the row table. Init must come first; ComputeSubTreeMax then fills the half-size
 * map, which UpdateSubTreeMax and the threshold walk read. Later coefficient changes do not touch
 * the map.
 */
#include "WaveletTree.h"

#include "WaveletTransform.h"

#include <ResizeEngine/EngineAssert.h>

#include <algorithm>
#include <cstdlib>

uint32_t WaveletTree::Init(const ImageView& view, uint16_t* maxBuffer, int32_t* coefficientRows, int32_t* maxRows) {
  ENGINE_ASSERT(view.Storage() != nullptr && view.mSamplesPerPixel == 1);
  ENGINE_ASSERT(view.Increment() == 2 && view.RowBytes() == 2 * view.Width());
  mWidth = view.Width();
  mHeight = view.Height();
  mHalfWidth = mWidth / 2;
  mHalfHeight = mHeight / 2;
  mLevels = WaveletTransform::Levels(mWidth, mHeight);
  mLowPassWidth = mWidth >> mLevels;
  mLowPassHeight = mHeight >> mLevels;
  uint32_t result = mCoefficients.Init(mWidth, mHeight, mWidth, view.RowInversion() != 0,
                                       static_cast<int16_t*>(view.GetComponentBuffer(0)), coefficientRows);
  if (result == 0) result = mMaxima.Init(mHalfWidth, mHalfHeight, 0, false, maxBuffer, maxRows);
  return result;
}

WaveletTreeIterator WaveletTree::EndIterator() const {
  WaveletTreeIterator end(this);
  end.SetEnd();
  return end;
}

// Tests the finest level first and halves the bounds until the position falls outside the low-pass
// quarter. In a 16 x 16 plane with 2 levels, (5, 1) lies inside 8 x 8 but right of 4, which gives
// level 1, band 1.
void WaveletTree::GetLevelAndBand(uint32_t x, uint32_t y, uint16_t& level, uint16_t& band) const {
  for (uint16_t k = 0; k < mLevels; ++k) {
    const uint32_t w = mWidth >> (k + 1), h = mHeight >> (k + 1);
    if (x >= w) {
      level = k;
      band = y >= h ? 3 : 1;
      return;
    }
    if (y >= h) {
      level = k;
      band = 2;
      return;
    }
  }
  level = mLevels;
  band = 0;
}

uint16_t WaveletTree::GetSPlusPShift(uint32_t x, uint32_t y) const {
  uint16_t level = 0, band = 0;
  GetLevelAndBand(x, y, level, band);
  if (band == 0) return uint16_t(mLevels + 1);
  return band == 3 ? level : uint16_t(level + 1);
}

uint32_t WaveletTree::GetSPlusPMagnitude(uint32_t x, uint32_t y) const {
  // Widened before abs, so that -32768 yields 32768.
  return uint32_t(std::abs(int32_t(mCoefficients.At(x, y)))) << GetSPlusPShift(x, y);
}

void WaveletTree::SetSPlusPMagnitude(uint32_t x, uint32_t y, uint32_t m) {
  SetMagnitude(x, y, m >> GetSPlusPShift(x, y));
}

void WaveletTree::SetSPlusPMagnitudeBit(uint32_t x, uint32_t y, uint32_t b) {
  SetMagnitudeBit(x, y, b >> GetSPlusPShift(x, y));
}

void WaveletTree::SetMagnitude(uint32_t x, uint32_t y, uint32_t m) {
  int16_t& c = mCoefficients.At(x, y);
  c = int16_t(c < 0 ? -int32_t(m) : int32_t(m));
}

void WaveletTree::SetMagnitudeBit(uint32_t x, uint32_t y, uint32_t b) {
  int16_t& c = mCoefficients.At(x, y);
  // The placeholder is replaced, not added to: with b = 8 it becomes -8, and a following 4 makes
  // it -12.
  if (c == -1) {
    c = int16_t(-int32_t(b));
  } else if (c < 0) {
    c = int16_t(c - int32_t(b));
  } else {
    c = int16_t(c + int32_t(b));
  }
}

void WaveletTree::SetSign(uint32_t x, uint32_t y, bool negative) {
  int16_t& c = mCoefficients.At(x, y);
  if (negative) {
    if (c == 0) c = -1;
    else if (c > 0) c = int16_t(-c);
  } else if (c < 0) {
    c = int16_t(-c);
  }
}

void WaveletTree::Clear() {
  for (uint32_t y = 0; y < mHeight; ++y)
    for (uint32_t x = 0; x < mWidth; ++x) mCoefficients.At(x, y) = 0;
}

void WaveletTree::StoreMax(uint32_t x, uint32_t y, uint32_t value) {
  // Without the cap 70000 would wrap to 4464 and its subtree would look small.
  mMaxima.At(x, y) = uint16_t(std::min<uint32_t>(value, 0xFFFF));
}

// Takes the maximum over all descendants, without the position itself. The recursion ends because
// doubling carries a detail root out of the half-size map; (0, 0) is its own first child and would
// never end.
uint32_t WaveletTree::SubTreeInit(uint32_t x, uint32_t y) {
  if (x >= mHalfWidth || y >= mHalfHeight) return 0;
  uint32_t r = 0;
  for (uint32_t dy = 0; dy < 2; ++dy)
    for (uint32_t dx = 0; dx < 2; ++dx) {
      const uint32_t cx = 2 * x + dx, cy = 2 * y + dy;
      r = std::max({r, SubTreeInit(cx, cy), GetSPlusPMagnitude(cx, cy)});
    }
  StoreMax(x, y, r);
  return r;
}

uint32_t WaveletTree::SubTreeUpdate(uint32_t x, uint32_t y) {
  if (x >= mHalfWidth || y >= mHalfHeight) return 0;
  uint32_t r = 0;
  for (uint32_t dy = 0; dy < 2; ++dy)
    for (uint32_t dx = 0; dx < 2; ++dx) {
      const uint32_t cx = 2 * x + dx, cy = 2 * y + dy;
      uint32_t m = SubTreeMax(cx, cy);
      // A stored maximum below the threshold is kept as it stands, so only subtrees that reach it
      // are walked again.
      if (m >= mUpdateThreshold) m = SubTreeUpdate(cx, cy);
      r = std::max(r, m);
    }
  for (uint32_t dy = 0; dy < 2; ++dy)
    for (uint32_t dx = 0; dx < 2; ++dx) {
      const uint32_t s = GetSPlusPMagnitude(2 * x + dx, 2 * y + dy);
      // With a threshold of 64, childless children of 80, 40, 12 and 0 leave 40.
      if (s > r && s < mUpdateThreshold) r = s;
    }
  StoreMax(x, y, r);
  return r;
}

void WaveletTree::ComputeSubTreeMax() {
  // The low-pass corner belongs to no tree and is not visited below, so a borrowed map could keep
  // stale values there.
  for (uint32_t y = 0; y < mHalfHeight; ++y)
    for (uint32_t x = 0; x < mHalfWidth; ++x) mMaxima.At(x, y) = 0;
  for (DetailRootIterator root(this); !root.AtEnd(); root++) SubTreeInit(root.X(), root.Y());
}

void WaveletTree::UpdateSubTreeMax() {
  for (DetailRootIterator root(this); !root.AtEnd(); root++) SubTreeUpdate(root.X(), root.Y());
}
