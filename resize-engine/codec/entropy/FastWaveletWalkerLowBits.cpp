// The low-bit passes of FastWaveletWalker: everything below the last coded bit plane, in
// one last segment. Panels of fewer than four levels code it list-wise (the remaining low
// bits of significant coefficients, then run-length coded values band by band); from
// four levels on it is coded in 2x2 blocks of siblings, addressed while blocks are sparse
// and sent one after another while they are dense.
#include "FastWaveletWalker.h"

#include "KWAVResults.h"

namespace {
// Length of the run of blocks that switches LowBitQuadrant between addressed and sequential
// coding. Both directions count with it, so changing it changes the stream format.
constexpr uint32_t kModeSwitchCount = 5;
}  // namespace

// Here p is the highest plane not yet coded. Listed nodes first send their remaining p - shift + 1
// bits, so p = 2 and a shift of 1 give 2 bits. The unlisted values follow in groups from coarse to
// fine.
uint32_t FastWaveletWalker::PackLSBsByList(int32_t p) {
  uint32_t r = 0;
  for (uint32_t i = 0; i < mNumSigList; ++i) {
    const Node& n = mNodes[mSigList[i]];
    if (n.m_ucSPlusPShift > p) continue;
    const unsigned bits = unsigned(p - n.m_ucSPlusPShift + 1);
    if ((r = mPacker->PutLowSigListCoeffBits(bits, n.m_usMagnitude & ((uint32_t(1) << bits) - 1))) != 0) return r;
  }
  for (int32_t g = p + 1; g >= 1; --g) {
    // The bands of group g have a shift of g - 1, which leaves p + 2 - g bits for each value: with
    // p = 2, group 3 has 1 bit and group 1 has 3.
    if ((r = mPacker->InitLowCoeff(uint32_t(p + 2 - g))) != 0) return r;
    if ((r = SendLowCoeff(mWidth >> g, mHeight >> g)) != 0) return r;
    if ((r = mPacker->TermLowCoeff()) != 0) return r;
  }
  return 0;
}

uint32_t FastWaveletWalker::UnpackLSBsByList(int32_t p) {
  uint32_t r = 0;
  for (uint32_t i = 0; i < mNumSigList; ++i) {
    Node& n = mNodes[mSigList[i]];
    if (n.m_ucSPlusPShift > p) continue;
    const unsigned bits = unsigned(p - n.m_ucSPlusPShift + 1);
    uint32_t value = 0;
    if ((r = mPacker->GetLowSigListCoeffBits(bits, value)) != 0) return r;
    // These low bits are still zero from the bit-plane passes, so OR completes the value. It has
    // to happen before the groups are read, in the order of PackLSBsByList.
    n.m_usMagnitude |= value;
  }
  for (int32_t g = p + 1; g >= 1; --g) {
    if ((r = mPacker->InitLowCoeff(uint32_t(p + 2 - g))) != 0) return r;
    if ((r = ReceiveLowCoeff(mWidth >> g, mHeight >> g)) != 0) return r;
  }
  return 0;
}

namespace {

// The bands of one low-bit group: HH g, then LH g-1 and HL g-1 where they exist.
template <class Visit>
uint32_t ForGroup(uint32_t width, uint32_t height, uint32_t w, uint32_t h, Visit visit) {
  struct Rect { uint32_t x0, y0, x1, y1; };
  // These bands are coded together because they share one shift. In a 32x32 panel, g = 2 gives w =
  // h = 8: the diagonal band at 8 to 15 both ways, then the two finest side bands, which start at
  // 16. For g = 1 only the diagonal band lies inside the panel.
  Rect rects[3] = {{w, h, 2 * w, 2 * h}, {0, 2 * h, 2 * w, 4 * h}, {2 * w, 0, 4 * w, 2 * h}};
  const unsigned count = (2 * w < width && 2 * h < height) ? 3 : 1;
  for (unsigned i = 0; i < count; ++i)
    for (uint32_t y = rects[i].y0; y < rects[i].y1 && y < height; ++y)
      for (uint32_t x = rects[i].x0; x < rects[i].x1 && x < width; ++x)
        if (uint32_t r = visit(x, y)) return r;
  return 0;
}

}  // namespace

uint32_t FastWaveletWalker::SendLowCoeff(uint32_t w, uint32_t h) {
  return ForGroup(mWidth, mHeight, w, h, [&](uint32_t x, uint32_t y) -> uint32_t {
    const Node& n = At(x, y);
    // Values at or above mPrevThreshold were named in a sorting pass, and their low bits have
    // already gone out with the list. What remains is below 2^(p+1) and so fits 16 bits for the
    // usual stop planes.
    if (Shifted(n) >= mPrevThreshold) return 0;
    const int32_t v = n.m_ucSign ? -int32_t(n.m_usMagnitude) : int32_t(n.m_usMagnitude);
    return mPacker->PutLowCoeff(int16_t(v));
  });
}

uint32_t FastWaveletWalker::ReceiveLowCoeff(uint32_t w, uint32_t h) {
  return ForGroup(mWidth, mHeight, w, h, [&](uint32_t x, uint32_t y) -> uint32_t {
    Node& n = At(x, y);
    // Gives the same answer as in SendLowCoeff, because a named node already holds its top bit
    // while an unnamed one is still zero.
    if (Shifted(n) >= mPrevThreshold) return 0;
    int16_t v = 0;
    if (uint32_t r = mPacker->GetLowCoeff(v)) return r;
    n.m_usMagnitude = uint32_t(v < 0 ? -int32_t(v) : v);
    n.m_ucSign = v < 0 ? 1 : 0;
    return 0;
  });
}

// Loads the low k + 1 bits of the four children of (x, y) and returns whether any of them is set.
// A child whose whole magnitude fits in the mask has not been named before, so its sign map entry
// asks for a sign. Children outside the panel count as zero.
bool FastWaveletWalker::LoadBlock(uint32_t x, uint32_t y, int32_t k) {
  const uint32_t mask = (uint32_t(1) << (k + 1)) - 1;
  bool any = false;
  for (uint32_t c = 0; c < 4; ++c) {
    const uint32_t cx = 2 * x + (c & 1), cy = 2 * y + (c >> 1);
    if (cx >= mWidth || cy >= mHeight) {
      m_ulMagnitude[c] = m_ulSign[c] = m_ulSignMap[c] = 0;
      continue;
    }
    const Node& n = At(cx, cy);
    m_ulMagnitude[c] = n.m_usMagnitude & mask;
    m_ulSign[c] = n.m_ucSign;
    m_ulSignMap[c] = n.m_usMagnitude <= mask ? 1 : 0;
    any = any || m_ulMagnitude[c] != 0;
  }
  return any;
}

uint32_t FastWaveletWalker::PackLSBsByBlocks(uint32_t stop) {
  for (uint32_t quadrant = 1; quadrant <= 3; ++quadrant)
    if (uint32_t r = LowBitQuadrant(stop, quadrant, true)) return r;
  return 0;
}

uint32_t FastWaveletWalker::UnpackLSBsByBlocks(uint32_t stop) {
  for (uint32_t quadrant = 1; quadrant <= 3; ++quadrant)
    if (uint32_t r = LowBitQuadrant(stop, quadrant, false)) return r;
  return 0;
}

// Handles both directions in one body so that the mode switches stay in step. Addressed mode skips
// zero blocks; sequential mode sends every block.
uint32_t FastWaveletWalker::LowBitQuadrant(uint32_t stop, uint32_t quadrant, bool write) {
  // Picks the first parent level whose children still have bits below stop. Quadrant 3 has a shift
  // smaller by one and starts a level earlier: with 5 levels and stop 3 it starts at 1, the others
  // at 2.
  mMinLevel = mNumLevels - int32_t(stop) - (quadrant == 3 ? 1 : 0);
  if (mMinLevel < 0) return 0;
  mIterator.Init(mMinLevel, quadrant, mNumLevels - 2);
  uint32_t r = mPacker->InitResidualAddress(mMinLevel + 1);
  if (r != 0) return r;
  bool addressMode = true;
  uint32_t counter = 0;
  // Five addressed blocks in a row with d of at most 3 mean that blocks lie densely, so addresses
  // no longer pay. A larger d starts the count again.
  auto countAddressed = [&](uint32_t d) {
    if (d > 3) {
      counter = 0;
    } else if (++counter == kModeSwitchCount) {
      counter = 0;
      addressMode = false;
    }
  };
  // The way back: five zero blocks in a row return to addressed mode.
  auto countBlock = [&](bool nonZero) {
    if (nonZero) {
      counter = 0;
    } else if (++counter == kModeSwitchCount) {
      counter = 0;
      addressMode = true;
    }
  };
  while (!mIterator.mDone) {
    int32_t k = mIterator.mLevel - mMinLevel;
    if (write) {
      const WaveletTreeAddress address{0, 0, mIterator.mLevel, mIterator.mCode};
      const bool nonZero = LoadBlock(mIterator.mX, mIterator.mY, k);
      if (addressMode) {
        if (!nonZero) {
          mIterator.Advance();
          // The end mark is needed only when zero blocks close the quadrant. If its last block is
          // coded, the decoder's iterator finishes by itself.
          if (mIterator.mDone) return mPacker->PutEndOfResidualAddress();
          continue;
        }
        uint32_t d = 0;
        if ((r = mPacker->PutResidualAddress(address, d)) != 0) return r;
        if ((r = mPacker->Put2x2LowCoeff(m_ulMagnitude, m_ulSign, address, m_ulSignMap, mIterator.mLevel + 1)) != 0)
          return r;
        countAddressed(d);
      } else {
        if ((r = mPacker->Put2x2LowCoeff(m_ulMagnitude, m_ulSign, address, m_ulSignMap, mIterator.mLevel + 1)) != 0)
          return r;
        countBlock(nonZero);
      }
    } else {
      uint32_t d = 0;
      const bool addressed = addressMode;
      if (addressMode) {
        WaveletTreeAddress read{};
        // The end marker, or a stream that ends here, closes the quadrant.
        const uint32_t got = mPacker->GetResidualAddress(read, d);
        if (got != 0) {
          // Recorded because the return value of 0 hides it; UnpackComponent uses it to tell a
          // low-bit pass that is absent from one that ended normally.
          if (got == kKWAVNotEnoughData) mLowPassRanOut = true;
          return 0;
        }
        if (!mIterator.MoveTo(read.mLevel, read.mCode)) return kKWAVDataError;
        // The address may have moved to another level, and the number of low bits depends on the
        // level.
        k = mIterator.mLevel - mMinLevel;
      }
      const WaveletTreeAddress address{0, 0, mIterator.mLevel, mIterator.mCode};
      LoadBlock(mIterator.mX, mIterator.mY, k);  // sign-needed flags from the decoded values
      uint32_t values[4], signs[4];
      if ((r = mPacker->Get2x2LowCoeff(values, signs, address, m_ulSignMap, mIterator.mLevel + 1)) != 0) return r;
      bool nonZero = false;
      for (uint32_t c = 0; c < 4; ++c) {
        const uint32_t cx = 2 * mIterator.mX + (c & 1), cy = 2 * mIterator.mY + (c >> 1);
        if (!values[c] || cx >= mWidth || cy >= mHeight) continue;
        nonZero = true;
        Node& n = At(cx, cy);
        n.m_usMagnitude |= values[c];
        // Where no sign was asked for, the one from the sorting pass stays.
        if (m_ulSignMap[c]) n.m_ucSign = uint8_t(signs[c]);
      }
      if (addressed) {
        if (!nonZero) return kKWAVDataError;  // an addressed block is never zero
        countAddressed(d);
      } else {
        countBlock(nonZero);
      }
    }
    mIterator.Advance();
  }
  return 0;
}
