/*
 * Steps through the positions of a tree in several orders, holding little more than the position,
 * a step count and some state for the order. Building a concrete iterator runs Reset, which reads
 * the tree's sizes, so the tree has to be initialised first. Each walk finishes through SetEnd, so
 * loops can test AtEnd or compare with an end iterator, and stepping again leaves the position
 * there.
 */
#include "WaveletTreeIterator.h"

#include "WaveletTree.h"

#include <ResizeEngine/EngineAssert.h>

void WaveletTreeIterator::Reset() {
  mX = mY = 0;
  mCount = 0;
}

void WaveletTreeIterator::operator++(int) { SetEnd(); }

void WaveletTreeIterator::SetEnd() {
  mX = mTree->Width();
  mY = mTree->Height();
  // Set to the full size even for walks that visit fewer positions, so Count() gives the steps
  // taken only before the end.
  mCount = uint64_t(mTree->Width()) * mTree->Height();
}

bool WaveletTreeIterator::AtEnd() const { return mX == mTree->Width() && mY == mTree->Height(); }

uint16_t WaveletTreeIterator::GetSubTreeMax() const { return mTree->SubTreeMax(mX, mY); }

RasterIterator::RasterIterator(const WaveletTree* tree) : WaveletTreeIterator(tree) { Reset(); }

void RasterIterator::Reset() {
  WaveletTreeIterator::Reset();
  if (mTree->Width() == 0 || mTree->Height() == 0) SetEnd();
}

void RasterIterator::operator++(int) {
  if (AtEnd()) return;
  ++mCount;
  if (++mX < mTree->Width()) return;
  mX = 0;
  if (++mY == mTree->Height()) SetEnd();
}

LLSubbandIterator::LLSubbandIterator(const WaveletTree* tree) : WaveletTreeIterator(tree) { Reset(); }

void LLSubbandIterator::Reset() {
  WaveletTreeIterator::Reset();
  if (mTree->LowPassWidth() == 0 || mTree->LowPassHeight() == 0) SetEnd();
}

void LLSubbandIterator::operator++(int) {
  if (AtEnd()) return;
  ++mCount;
  if (++mX < mTree->LowPassWidth()) return;
  mX = 0;
  if (++mY == mTree->LowPassHeight()) SetEnd();
}

DetailRootIterator::DetailRootIterator(const WaveletTree* tree) : WaveletTreeIterator(tree) { Reset(); }

void DetailRootIterator::Reset() {
  WaveletTreeIterator::Reset();
  mY = mTree->LowPassHeight();
  if (mTree->Levels() == 0 || mTree->LowPassWidth() == 0 || mTree->LowPassHeight() == 0) SetEnd();
}

// The column alone tells which block is being walked. With a 4 x 4 low-pass band the walk goes
// from (3, 4) to (0, 5), from (3, 7) to (4, 0) and ends after (7, 7), 48 roots in all.
void DetailRootIterator::operator++(int) {
  if (AtEnd()) return;
  ++mCount;
  const uint32_t llw = mTree->LowPassWidth(), llh = mTree->LowPassHeight();
  if (mX < llw) {
    // The coarsest LH band.
    if (++mX < llw) return;
    mX = 0;
    if (++mY < 2 * llh) return;
    mX = llw;
    mY = 0;
    return;
  }
  // The coarsest right-hand block: HL above HH.
  if (++mX < 2 * llw) return;
  mX = llw;
  if (++mY == 2 * llh) SetEnd();
}

RootMapIterator::RootMapIterator(const WaveletTree* tree, const uint8_t* map)
    : DetailRootIterator(tree), mMap(map) {
  // The base constructor could run only DetailRootIterator::Reset, before mMap was set; this call
  // applies the map.
  Reset();
}

void RootMapIterator::Reset() {
  DetailRootIterator::Reset();
  mRoot = 0;
  if (!AtEnd() && mMap[0] == 0) (*this)++;
}

// Skipped roots raise mCount too, since each one is a base step. mRoot moves in step with the
// position, and the end test comes first so that no byte past the last root is read.
void RootMapIterator::operator++(int) {
  do {
    DetailRootIterator::operator++(0);
    ++mRoot;
  } while (!AtEnd() && mMap[mRoot] != 1);
}

DetailDepthFirstIterator::DetailDepthFirstIterator(const WaveletTree* tree)
    : WaveletTreeIterator(tree), mRoots(tree) {
  Reset();
}

void DetailDepthFirstIterator::Reset() {
  WaveletTreeIterator::Reset();
  mRoots.Reset();
  mDepth = 0;
  if (mRoots.AtEnd()) {
    SetEnd();
  } else {
    mX = mRoots.X();
    mY = mRoots.Y();
  }
}

void DetailDepthFirstIterator::NextRoot() {
  mRoots++;
  mDepth = 0;
  if (mRoots.AtEnd()) {
    SetEnd();
    return;
  }
  mX = mRoots.X();
  mY = mRoots.Y();
}

void DetailDepthFirstIterator::Descend() {
  ENGINE_ASSERT(mDepth + 1 < kMaxWaveletTreeLevels);
  mX *= 2;
  mY *= 2;
  ++mDepth;
}

void DetailDepthFirstIterator::NextSibling() {
  for (;;) {
    // Roots are not siblings of each other, so the parity tests below hold only deeper down.
    if (mDepth == 0) {
      NextRoot();
      return;
    }
    if (mX % 2 == 0) {
      ++mX;
      return;
    }
    if (mY % 2 == 0) {
      --mX;
      ++mY;
      return;
    }
    // Both odd means a fourth child: (5, 9) at depth 1 climbs to (2, 4), and the loop then looks
    // for the parent's successor.
    mX /= 2;
    mY /= 2;
    --mDepth;
  }
}

ExhaustiveIterator::ExhaustiveIterator(const WaveletTree* tree) : DetailDepthFirstIterator(tree) {}

void ExhaustiveIterator::operator++(int) {
  if (AtEnd()) return;
  ++mCount;
  // Roots are depth 0 on the coarsest level, so depth Levels() - 1 is the finest, which has no
  // children.
  if (mDepth + 1 < mTree->Levels()) {
    Descend();
  } else {
    NextSibling();
  }
}

ThresholdIterator::ThresholdIterator(const WaveletTree* tree) : DetailDepthFirstIterator(tree) {}

void ThresholdIterator::operator++(int) {
  if (AtEnd()) return;
  ++mCount;
  // The maximum leaves out the position's own magnitude, so a large coefficient over small
  // descendants is not descended from. ComputeSubTreeMax must have filled the map.
  if (mDepth + 1 < mTree->Levels() && GetSubTreeMax() >= mTree->mThreshold) {
    Descend();
  } else {
    NextSibling();
  }
}

LevelIterator::LevelIterator(const WaveletTree* tree) : WaveletTreeIterator(tree) { Reset(); }

void LevelIterator::Reset() {
  WaveletTreeIterator::Reset();
  Enter(0);
}

bool LevelIterator::GetSegment(uint32_t n, Segment& segment, uint16_t& level) const {
  const uint16_t levels = mTree->Levels();
  if (n == 0) {
    segment = Segment{0, 0, mTree->LowPassWidth(), mTree->LowPassHeight(), false};
    level = levels;
    return true;
  }
  // With 2 levels, n = 1 and 2 are the LH band and right-hand block of level 1, 3 and 4 those of
  // level 0, and 5 is past the end.
  const uint32_t i = (n - 1) / 2;
  if (i >= levels) return false;
  level = uint16_t(levels - 1 - i);
  const uint32_t w = mTree->Width() >> (level + 1), h = mTree->Height() >> (level + 1);
  segment = (n - 1) % 2 == 0 ? Segment{0, h, w, 2 * h, false} : Segment{w, 0, 2 * w, 2 * h, false};
  return true;
}

void LevelIterator::Enter(uint32_t n) {
  for (;; ++n) {
    Segment segment;
    uint16_t level = 0;
    if (!GetSegment(n, segment, level)) {
      SetEnd();
      return;
    }
    if (segment.right <= segment.left || segment.bottom <= segment.top) continue;
    mSegmentIndex = n;
    mSegment = segment;
    mLevel = level;
    // The size of one band: for LevelIterator's right-hand block, BandHeight is half the segment's
    // height.
    mBandWidth = level == mTree->Levels() ? mTree->LowPassWidth() : mTree->Width() >> (level + 1);
    mBandHeight = level == mTree->Levels() ? mTree->LowPassHeight() : mTree->Height() >> (level + 1);
    mX = segment.left;
    mY = segment.top;
    return;
  }
}

void LevelIterator::operator++(int) {
  if (AtEnd()) return;
  ++mCount;
  if (mSegment.byColumns) {
    if (++mY < mSegment.bottom) return;
    mY = mSegment.top;
    if (++mX < mSegment.right) return;
  } else {
    if (++mX < mSegment.right) return;
    mX = mSegment.left;
    if (++mY < mSegment.bottom) return;
  }
  Enter(mSegmentIndex + 1);
}

// Resets again because the base constructor's Reset cannot reach this class's GetSegment.
AlignedLevelIterator::AlignedLevelIterator(const WaveletTree* tree) : LevelIterator(tree) { Reset(); }

bool AlignedLevelIterator::GetSegment(uint32_t n, Segment& segment, uint16_t& level) const {
  const uint16_t levels = mTree->Levels();
  if (n == 0) return LevelIterator::GetSegment(0, segment, level);
  const uint32_t i = (n - 1) / 3;
  if (i >= levels) return false;
  level = uint16_t(levels - 1 - i);
  const uint32_t w = mTree->Width() >> (level + 1), h = mTree->Height() >> (level + 1);
  switch ((n - 1) % 3) {
    case 0: segment = Segment{0, h, w, 2 * h, false}; break;      // LH
    // With 4 x 4 bands, counting from 0, step 5 of the LH band is (1, 5) and step 5 of this one is
    // (5, 1).
    case 1: segment = Segment{w, 0, 2 * w, h, true}; break;       // HL, column by column
    default: segment = Segment{w, h, 2 * w, 2 * h, false}; break;  // HH
  }
  return true;
}
