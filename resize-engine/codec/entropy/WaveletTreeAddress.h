#pragma once
// The position of a coefficient in a wavelet tree: the root's coordinates, the depth
// below the root and the path from it, two bits per level with the first level highest
// (bit 0 of a pair is the x step, bit 1 the y step: child 0 at (0,0), 1 at (1,0),
// 2 at (0,1), 3 at (1,1)).
#include <cstdint>

constexpr int32_t kMaxWaveletTreeLevels = 8;

struct WaveletTreeAddress {
  uint32_t mRootX = 0;
  uint32_t mRootY = 0;
  int32_t mLevel = 0;
  uint32_t mCode = 0;

  // Offsets of a path code of up to 7 levels: X gathers the even bits, Y the odd ones.
  static uint8_t XOffsetFromCode(uint32_t code);
  static uint8_t YOffsetFromCode(uint32_t code);

  void SetLevel(int32_t level) { mLevel = level; }
  int32_t GetLevel() const { return mLevel; }
  // One level down to the first child; the level stays below kMaxWaveletTreeLevels.
  void Descend() {
    ++mLevel;
    mCode <<= 2;
  }
  // The codes that follow this one at its level within the tree.
  uint32_t GetNumSiblings() const { return (uint32_t(1) << (2 * mLevel)) - 1 - mCode; }
  // Coefficient coordinates of this address.
  uint32_t X() const { return (mRootX << mLevel) + XOffsetFromCode(mCode); }
  uint32_t Y() const { return (mRootY << mLevel) + YOffsetFromCode(mCode); }
  // Coordinates of the sibling `after` codes after this one (after >= 1).
  void GetSiblingXYAddress(uint32_t after, uint32_t& x, uint32_t& y) const {
    uint32_t code = mCode + after;
    x = (mRootX << mLevel) + XOffsetFromCode(code);
    y = (mRootY << mLevel) + YOffsetFromCode(code);
  }
};
