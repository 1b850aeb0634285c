#pragma once
// Walks over the positions of a WaveletTree. Every iterator counts its steps and ends at
// (width, height) with a count of width x height; two iterators are equal when they
// stand at the same position of the same tree. Orders (LLw x LLh the low-pass band):
// - RasterIterator: every position, row by row.
// - LLSubbandIterator: the low-pass band row by row.
// - DetailRootIterator: the coarsest LH band (x < LLw, LLh <= y < 2 LLh) row by row, then
//   the coarsest right-hand block (LLw <= x < 2 LLw, y < 2 LLh: HL above HH) row by row.
// - RootMapIterator: the detail roots whose byte in a root map is 1.
// - ExhaustiveIterator: depth first through every tree, parent before children.
// - ThresholdIterator: as exhaustive, descending only below positions whose subtree
//   maximum reaches the tree's mThreshold.
// - LevelIterator: the low-pass band, then per level from the coarsest: its LH band, then
//   its right-hand block, each row by row.
// - AlignedLevelIterator: as LevelIterator, but each HL band column by column before the
//   HH band, so that it runs in the transposed order of the LH band.
// An iterator borrows its tree (and a root map), which must outlive it.
#include <cstdint>

class WaveletTree;

class WaveletTreeIterator {
 public:
  explicit WaveletTreeIterator(const WaveletTree* tree) : mTree(tree) {}
  virtual ~WaveletTreeIterator() = default;
  // Back to the first position.
  virtual void Reset();
  virtual void operator++(int);

  bool operator==(const WaveletTreeIterator& other) const {
    return mX == other.mX && mY == other.mY && mTree == other.mTree;
  }
  bool operator!=(const WaveletTreeIterator& other) const { return !(*this == other); }
  uint32_t X() const { return mX; }
  uint32_t Y() const { return mY; }
  uint64_t Count() const { return mCount; }
  // The stored subtree maximum at the position; 0 outside the map.
  uint16_t GetSubTreeMax() const;
  bool AtEnd() const;

 protected:
  void SetEnd();

  uint32_t mX = 0;
  uint32_t mY = 0;
  uint64_t mCount = 0;
  const WaveletTree* mTree;

  friend class WaveletTree;
};

class RasterIterator : public WaveletTreeIterator {
 public:
  explicit RasterIterator(const WaveletTree* tree);
  void Reset() override;
  void operator++(int) override;
};

class LLSubbandIterator : public WaveletTreeIterator {
 public:
  explicit LLSubbandIterator(const WaveletTree* tree);
  void Reset() override;
  void operator++(int) override;
};

class DetailRootIterator : public WaveletTreeIterator {
 public:
  explicit DetailRootIterator(const WaveletTree* tree);
  void Reset() override;
  void operator++(int) override;
};

class RootMapIterator : public DetailRootIterator {
 public:
  // map: one byte per detail root in detail-root order (borrowed).
  RootMapIterator(const WaveletTree* tree, const uint8_t* map);
  void Reset() override;
  void operator++(int) override;

 private:
  const uint8_t* mMap;
  uint64_t mRoot = 0;  // index of the current root in detail-root order
};

class DetailDepthFirstIterator : public WaveletTreeIterator {
 public:
  static constexpr uint16_t kMaxWaveletTreeLevels = 8;

  explicit DetailDepthFirstIterator(const WaveletTree* tree);
  void Reset() override;
  // Leaves the current tree for the next detail root.
  virtual void NextRoot();
  uint16_t Depth() const { return mDepth; }

 protected:
  void Descend();
  // The next sibling, climbing while the position is a fourth sibling; the next root when
  // the climb leaves the tree.
  void NextSibling();

  uint16_t mDepth = 0;
  DetailRootIterator mRoots;
};

class ExhaustiveIterator : public DetailDepthFirstIterator {
 public:
  explicit ExhaustiveIterator(const WaveletTree* tree);
  void operator++(int) override;
};

class ThresholdIterator : public DetailDepthFirstIterator {
 public:
  explicit ThresholdIterator(const WaveletTree* tree);
  void operator++(int) override;
};

class LevelIterator : public WaveletTreeIterator {
 public:
  explicit LevelIterator(const WaveletTree* tree);
  void Reset() override;
  void operator++(int) override;
  // The level of the current band (the tree's level count for the low-pass band) and its
  // size.
  uint16_t Level() const { return mLevel; }
  uint32_t BandWidth() const { return mBandWidth; }
  uint32_t BandHeight() const { return mBandHeight; }

 protected:
  struct Segment {
    uint32_t left, top, right, bottom;
    bool byColumns;
  };
  // Segment n of the walk; false past the last one.
  virtual bool GetSegment(uint32_t n, Segment& segment, uint16_t& level) const;
  // Moves to the first position of the first non-empty segment from n on, or the end.
  void Enter(uint32_t n);

  uint16_t mLevel = 0;
  uint32_t mBandWidth = 0;
  uint32_t mBandHeight = 0;
  uint32_t mSegmentIndex = 0;
  Segment mSegment{0, 0, 0, 0, false};
};

class AlignedLevelIterator : public LevelIterator {
 public:
  explicit AlignedLevelIterator(const WaveletTree* tree);

 protected:
  bool GetSegment(uint32_t n, Segment& segment, uint16_t& level) const override;
};
