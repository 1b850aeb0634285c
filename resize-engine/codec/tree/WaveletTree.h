#pragma once
// One decomposed plane of 16-bit coefficients (WaveletTransform's layout) seen as a forest
// of quadtrees: the level and band of every position, magnitudes scaled so that
// coefficients of different bands compare fairly, the largest scaled magnitude below
// every position of the half-size map, and iterators that walk the plane in raster
// order, band by band, or depth first through the trees (WaveletTreeIterator.h).
//
// Tree relation: (x, y) with x < width / 2 and y < height / 2 has the children (2x, 2y),
// (2x + 1, 2y), (2x, 2y + 1), (2x + 1, 2y + 1) in that order. The roots are the positions
// of the coarsest level's three detail bands; the low-pass band belongs to no tree.
// Bands: 0 LL, 1 HL (right), 2 LH (below), 3 HH; level 0 is the finest.
//
// The tree borrows the plane it is initialised over. One thread at a time.
#include "RasterImage.h"
#include "WaveletTreeIterator.h"

#include <ResizeEngine/ImageView.h>

#include <cstdint>

class WaveletTree {
 public:
  // view: one component of 16-bit samples whose rows are exactly its width apart
  // (borrowed, as are maxBuffer and the row tables when given; null ones are allocated).
  // 0 or the first raster failure.
  uint32_t Init(const ImageView& view, uint16_t* maxBuffer, int32_t* coefficientRows, int32_t* maxRows);
  uint32_t Allocate() { return 0; }
  void Deallocate() {}

  void GetLevelAndBand(uint32_t x, uint32_t y, uint16_t& level, uint16_t& band) const;
  // The scale of a band: level + 1 for HL and LH, level for HH, levels + 1 for LL.
  uint16_t GetSPlusPShift(uint32_t x, uint32_t y) const;
  uint32_t GetSPlusPMagnitude(uint32_t x, uint32_t y) const;
  // The coefficient becomes m >> shift with its present sign.
  void SetSPlusPMagnitude(uint32_t x, uint32_t y, uint32_t m);
  // Adds the bit b >> shift to the magnitude; -1 stands for a known negative sign with no
  // magnitude bit yet.
  void SetSPlusPMagnitudeBit(uint32_t x, uint32_t y, uint32_t b);
  void SetMagnitude(uint32_t x, uint32_t y, uint32_t m);
  void SetMagnitudeBit(uint32_t x, uint32_t y, uint32_t b);
  void SetSign(uint32_t x, uint32_t y, bool negative);
  void Clear();

  // The subtree maxima of every detail root, from scratch; and again with every magnitude
  // that has reached mUpdateThreshold left out. Maxima above 65535 are kept as 65535
  // (the map holds 16-bit values), which still compares at or above every threshold a
  // 16-bit map can express.
  void ComputeSubTreeMax();
  void UpdateSubTreeMax();

  int16_t Coefficient(uint32_t x, uint32_t y) const { return mCoefficients.At(x, y); }
  // The stored subtree maximum at (x, y); 0 outside the half-size map.
  uint16_t SubTreeMax(uint32_t x, uint32_t y) const {
    return x < mHalfWidth && y < mHalfHeight ? mMaxima.At(x, y) : 0;
  }

  uint32_t Width() const { return mWidth; }
  uint32_t Height() const { return mHeight; }
  uint16_t Levels() const { return mLevels; }
  uint32_t LowPassWidth() const { return mLowPassWidth; }
  uint32_t LowPassHeight() const { return mLowPassHeight; }

  RasterIterator GetRasterIterator() const { return RasterIterator(this); }
  LLSubbandIterator GetLLSubbandIterator() const { return LLSubbandIterator(this); }
  DetailRootIterator GetDetailRootIterator() const { return DetailRootIterator(this); }
  // map: one byte per detail root (borrowed for the iterator's life).
  RootMapIterator GetRootMapIterator(const uint8_t* map) const { return RootMapIterator(this, map); }
  ExhaustiveIterator GetExhaustiveIterator() const { return ExhaustiveIterator(this); }
  ThresholdIterator GetThresholdIterator() const { return ThresholdIterator(this); }
  LevelIterator GetLevelIterator() const { return LevelIterator(this); }
  AlignedLevelIterator GetAlignedLevelIterator() const { return AlignedLevelIterator(this); }
  // Every end iterator stands at (width, height).
  WaveletTreeIterator GetRasterEndIterator() const { return EndIterator(); }
  WaveletTreeIterator GetLLSubbandEndIterator() const { return EndIterator(); }
  WaveletTreeIterator GetDetailRootEndIterator() const { return EndIterator(); }
  WaveletTreeIterator GetRootMapEndIterator() const { return EndIterator(); }
  WaveletTreeIterator GetExhaustiveEndIterator() const { return EndIterator(); }
  WaveletTreeIterator GetThresholdEndIterator() const { return EndIterator(); }
  WaveletTreeIterator GetLevelEndIterator() const { return EndIterator(); }
  WaveletTreeIterator GetAlignedLevelEndIterator() const { return EndIterator(); }

  uint32_t mThreshold = 0;        // for the threshold iterator
  uint32_t mUpdateThreshold = 0;  // for UpdateSubTreeMax

 private:
  WaveletTreeIterator EndIterator() const;
  uint32_t SubTreeInit(uint32_t x, uint32_t y);
  uint32_t SubTreeUpdate(uint32_t x, uint32_t y);
  void StoreMax(uint32_t x, uint32_t y, uint32_t value);

  uint32_t mWidth = 0;
  uint32_t mHeight = 0;
  uint32_t mHalfWidth = 0;
  uint32_t mHalfHeight = 0;
  uint16_t mLevels = 0;
  uint32_t mLowPassWidth = 0;
  uint32_t mLowPassHeight = 0;
  RasterImage<int16_t> mCoefficients;
  RasterImage<uint16_t> mMaxima;
};
