/*
 * Codes each component plane of wavelet coefficients into an embedded bit stream, highest bit
 * plane first, and decodes it again. Pack and Unpack call SetGeometry for the levels, tree roots
 * and node shifts, then run the components one by one through the same node array. In each bit
 * plane a sorting pass appends newly significant nodes to mSigList, and a refinement pass sends
 * one more bit for nodes listed before. Refinement bits carry no position, so both directions must
 * build the list and contexts in the same order. Allocate has to succeed before anything can be
 * coded.
 */
#include "FastWaveletWalker.h"

#include "KWAVResults.h"

#include <ResizeEngine/DataBuffer.h>
#include <ResizeEngine/ImageStore.h>

#include <algorithm>
#include <new>

namespace {

// Bit planes a stream may announce: magnitudes are 32-bit and shifts at most 7.
constexpr uint32_t kMaxBitplanes = 40;

// Counts the halvings until v reaches zero, so 40 gives 5. Zero gives 0 just as 1 does, so a
// caller that must tell them apart has to test for zero first.
uint32_t FloorLog2(uint64_t v) {
  uint32_t n = 0;
  while (v >>= 1) ++n;
  return n;
}

// Ends the packer's stream on every way out of a component.
class SafeEarlyExitLWP {
 public:
  explicit SafeEarlyExitLWP(LogicalWaveletPacker* packer) : mPacker(packer) {}
  ~SafeEarlyExitLWP() {
    if (mPacker) mPacker->Term();
  }
  // Ends the stream early and hands back the packer's status, which the destructor would drop. The
  // pointer is cleared first so that the destructor does not call Term a second time; a second
  // Release would dereference null.
  uint32_t Release() {
    LogicalWaveletPacker* p = mPacker;
    mPacker = nullptr;
    return p->Term();
  }

 private:
  LogicalWaveletPacker* mPacker;
};

}  // namespace

FastWaveletWalker::FastWaveletWalker() {
  for (auto& stop : m_ulStopBitplane) stop = 3;
}

FastWaveletWalker::~FastWaveletWalker() { Deallocate(); }

// The level count is bounded by how often d divides evenly by two and by a smallest band of four
// samples, then held to 0 to 6. For 48 there are 4 trailing zero bits, but floor(log2) is 5 and 5
// - 2 = 3, so 3 levels leave a band of 6. An odd size gets no levels at all.
uint32_t FastWaveletWalker::LevelsOf(uint32_t d) {
  if (d == 0) return 0;
  uint32_t zeros = 0;
  while (((d >> zeros) & 1) == 0) ++zeros;
  const int32_t byLog = int32_t(FloorLog2(d)) - 2;
  const int32_t levels = std::min<int32_t>(int32_t(zeros), byLog);
  return uint32_t(std::clamp(levels, 0, 6));
}

// Takes effect on storage only at the next Allocate, which sizes the node array and the list from
// these limits.
void FastWaveletWalker::SetMaximumSize(unsigned int maxWidth, unsigned int maxHeight) {
  m_ulMaxWidth = maxWidth;
  m_ulMaxHeight = maxHeight;
}

uint32_t FastWaveletWalker::Allocate() {
  // The product is formed in 64 bits, so two large 32-bit sides cannot wrap around and slip under
  // the limit.
  const uint64_t count = uint64_t(m_ulMaxWidth) * m_ulMaxHeight;
  if (count > kMaxCoefficients) return kKWAVDataError;
  try {
    mNodes.assign(size_t(count), Node{});
    // One slot per coefficient is enough, because a coefficient enters the list at most once in a
    // valid stream.
    mSigList.assign(size_t(count), 0);
    if (!mPacker) mPacker = std::make_unique<LogicalWaveletPacker>();
    mPacker->SetAddressSymbolTally(mTally);
  } catch (const std::bad_alloc&) {
    Deallocate();
    return kKWAVAllocationFailed;
  }
  return mPacker->Allocate();
}

void FastWaveletWalker::Deallocate() {
  mNodes.clear();
  mNodes.shrink_to_fit();
  mSigList.clear();
  mSigList.shrink_to_fit();
  mRootPartMap.clear();
  mRootXY.clear();
  mPacker.reset();
  // Forgetting the last size makes the next SetGeometry compute the shifts again, since the nodes
  // that held them are gone.
  mLastWidth = mLastHeight = 0;
}

// Prepares all state that depends on the panel size and must run before any component is coded. It
// fails without a packer, so a missing Allocate is reported here, and it refuses panels beyond the
// allocated maximum.
uint32_t FastWaveletWalker::SetGeometry(uint32_t width, uint32_t height) {
  if (!mPacker || uint64_t(width) * height > mNodes.size() || width > m_ulMaxWidth || height > m_ulMaxHeight)
    return kKWAVDataError;
  mWidth = width;
  mHeight = height;
  // Both sides use the smaller level count, so every halving is exact in both directions.
  mNumLevels = int32_t(std::min(LevelsOf(width), LevelsOf(height)));
  mLLWidth = width >> mNumLevels;
  mLLHeight = height >> mNumLevels;
  // Three bands of LL size surround the LL band, and each of their nodes starts a tree. A 64x64
  // panel has 4 levels, a 4x4 LL band and 48 roots. With no levels the whole panel counts as LL
  // and there are no roots.
  const uint32_t roots = mNumLevels ? 3 * mLLWidth * mLLHeight : 0;
  try {
    mRootPartMap.assign(roots, 0);
    mRootXY.clear();
    mRootXY.reserve(size_t(roots) * 2);
  } catch (const std::bad_alloc&) {
    return kKWAVAllocationFailed;
  }
  // This order is part of the stream format, since participation flags are sent without positions:
  // first the band below LL, then the two bands to its right, row by row.
  if (mNumLevels) {
    for (uint32_t y = mLLHeight; y < 2 * mLLHeight; ++y)
      for (uint32_t x = 0; x < mLLWidth; ++x) mRootXY.insert(mRootXY.end(), {x, y});
    for (uint32_t y = 0; y < 2 * mLLHeight; ++y)
      for (uint32_t x = mLLWidth; x < 2 * mLLWidth; ++x) mRootXY.insert(mRootXY.end(), {x, y});
  }
  // Shifts depend on the size alone, so panels of equal size in a row reuse them. Code that resets
  // nodes between components must therefore leave m_ucSPlusPShift alone.
  if (width != mLastWidth || height != mLastHeight) {
    AssignSPlusPShifts();
    mLastWidth = width;
    mLastHeight = height;
  }
  mIterator.mWidth = width;
  mIterator.mHeight = height;
  mIterator.mNumLevels = mNumLevels;
  return 0;
}

// Gives each node the left shift that weights its band, so that one threshold can serve all bands.
// The first level j whose half-size boundary the node crosses decides it: j - 1 for the diagonal
// band, j for the other two, and one more than the level count for LL. In a 32x32 panel with 3
// levels, (20, 3) gets 1, (20, 20) gets 0, (5, 5) gets 2 and LL gets 4.
void FastWaveletWalker::AssignSPlusPShifts() {
  for (uint32_t y = 0; y < mHeight; ++y)
    for (uint32_t x = 0; x < mWidth; ++x) {
      uint8_t shift = uint8_t(mNumLevels + 1);  // LL
      for (int32_t j = 1; j <= mNumLevels; ++j) {
        const bool right = x >= (mWidth >> j), below = y >= (mHeight >> j);
        if (right || below) {
          shift = uint8_t(right && below ? j - 1 : j);
          break;
        }
      }
      At(x, y).m_ucSPlusPShift = shift;
    }
}

// An empty view or one without storage yields a plane that keeps its default base address, and
// only its size is filled in from the view.
WaveletPlane FastWaveletWalker::PlaneOf(const ImageView& view, unsigned short c) {
  WaveletPlane plane;
  plane.mWidth = view.Width();
  plane.mHeight = view.Height();
  const ImageStore* store = view.Storage();
  plane.mSampleBytes = store && store->ComponentSizeInBytes() >= 4 ? 4 : 2;
  if (store && plane.mWidth && plane.mHeight) {
    plane.mBase = view.PixelAddress(c, view.mLeft, view.mTop);
    plane.mRowBytes = view.RowStep();
    plane.mSampleStride = view.Increment();
  }
  return plane;
}

uint32_t FastWaveletWalker::Pack(const ImageView& source, DataBuffer** destinations) {
  const unsigned short count = std::min<unsigned short>(source.SamplesPerPixel(), kMaxComponents);
  WaveletPlane planes[kMaxComponents];
  for (unsigned short c = 0; c < count; ++c) planes[c] = PlaneOf(source, c);
  return Pack(planes, count, destinations);
}

uint32_t FastWaveletWalker::Unpack(DataBuffer** sources, const ImageView& destination) {
  const unsigned short count = std::min<unsigned short>(destination.SamplesPerPixel(), kMaxComponents);
  WaveletPlane planes[kMaxComponents];
  for (unsigned short c = 0; c < count; ++c) planes[c] = PlaneOf(destination, c);
  return Unpack(sources, planes, count);
}

// New entries go behind the mNumSigList settled ones and are counted in mNumTmpList until the
// plane is finished. That keeps them out of the current refinement pass, as their top bit has just
// been coded by their address. A full list means the stream is damaged.
uint32_t FastWaveletWalker::AppendToList(uint32_t x, uint32_t y) {
  const uint64_t at = uint64_t(mNumSigList) + mNumTmpList;
  if (at >= mSigList.size()) return kKWAVDataError;  // a coefficient named twice
  mSigList[size_t(at)] = y * mWidth + x;
  ++mNumTmpList;
  return 0;
}

// ---- Packing ---------------------------------------------------------------------------

uint32_t FastWaveletWalker::Pack(const WaveletPlane* planes, uint16_t count, DataBuffer** buffers) {
  if (count == 0) return 0;
  uint32_t r = SetGeometry(planes[0].mWidth, planes[0].mHeight);
  if (r != 0) return r;
  // Nodes in the outer half have no children, and ComputeAllSubTreeMax does not write them, so
  // their maximum is cleared here. Once per call is enough, because coding a component leaves
  // these values at zero.
  for (uint32_t y = 0; y < mHeight; ++y)
    for (uint32_t x = 0; x < mWidth; ++x)
      if (x >= mWidth / 2 || y >= mHeight / 2) At(x, y).m_ulSubTreeMax = 0;
  mNumComponents = std::min<uint16_t>(count, kMaxComponents);
  for (uint16_t c = 0; c < mNumComponents; ++c) {
    mComponentIndex = c;
    mNumSegments[c] = 0;
    if (planes[c].mWidth != mWidth || planes[c].mHeight != mHeight) return kKWAVDataError;
    if ((r = PackComponent(planes[c], buffers[c])) != 0) return r;
  }
  return 0;
}

// Stores in each node the largest shifted magnitude among its descendants, not counting the node
// itself. Running backwards visits the children at (2x, 2y) and beyond before their parent. Near
// the origin LL nodes become their own descendants; those results have no meaning and
// ComputeLLAndDetailBitplanes clears them.
void FastWaveletWalker::ComputeAllSubTreeMax() {
  const uint32_t w2 = mWidth / 2, h2 = mHeight / 2;
  for (uint32_t y = h2; y-- > 0;)
    for (uint32_t x = w2; x-- > 0;) {
      uint64_t m = 0;
      for (uint32_t c = 0; c < 4; ++c) {
        const Node& child = At(2 * x + (c & 1), 2 * y + (c >> 1));
        m = std::max({m, child.m_ulSubTreeMax, Shifted(child)});
      }
      At(x, y).m_ulSubTreeMax = m;
    }
}

// Finds the highest bit plane in use for LL and for the detail bands. Looking at the roots and
// their subtree maxima covers every detail coefficient, so ComputeAllSubTreeMax must have run. A
// maximum of 40 gives plane 5, while 0 and 1 both give plane 0.
void FastWaveletWalker::ComputeLLAndDetailBitplanes(uint32_t& llBits, uint32_t& detailBits) {
  uint64_t llMax = 0, detailMax = 0;
  for (uint32_t y = 0; y < mLLHeight; ++y)
    for (uint32_t x = 0; x < mLLWidth; ++x) {
      Node& n = At(x, y);
      n.m_ulSubTreeMax = 0;
      llMax = std::max(llMax, Shifted(n));
    }
  for (size_t i = 0; i < mRootXY.size(); i += 2) {
    const Node& n = At(mRootXY[i], mRootXY[i + 1]);
    detailMax = std::max({detailMax, Shifted(n), n.m_ulSubTreeMax});
  }
  llBits = llMax < 2 || mLLHeight == 0 ? 0 : FloorLog2(llMax);
  detailBits = detailMax < 2 || mLLHeight == 0 ? 0 : FloorLog2(detailMax);
}

uint32_t FastWaveletWalker::PackComponent(const WaveletPlane& plane, DataBuffer* buffer) {
  for (uint32_t y = 0; y < mHeight; ++y)
    for (uint32_t x = 0; x < mWidth; ++x) {
      const int32_t v = plane.Get(x, y);
      Node& n = At(x, y);
      // Negating in 64 bits keeps the most negative 32-bit value defined; its magnitude 2^31 still
      // fits the unsigned field.
      n.m_usMagnitude = v < 0 ? uint32_t(-int64_t(v)) : uint32_t(v);
      n.m_ucSign = v < 0 ? 1 : 0;
    }
  ComputeAllSubTreeMax();
  uint32_t llBits = 0, detailBits = 0;
  ComputeLLAndDetailBitplanes(llBits, detailBits);
  uint32_t r = mPacker->Init(buffer, mWidth, mHeight, mNumLevels, true);
  if (r != 0) return r;
  // Created only after Init has succeeded, so that each later return ends the stream.
  SafeEarlyExitLWP guard(mPacker.get());
  if ((r = PackPreambleAndLLBits(llBits, detailBits)) != 0) return r;
  uint16_t& segments = mNumSegments[mComponentIndex];
  uint32_t* sizes = mSegmentSizes[mComponentIndex];
  uint32_t counted = mPacker->StreamBytes();
  auto closeSegment = [&]() {
    const uint32_t now = mPacker->StreamBytes();
    // Streams with more planes than segment slots fold the rest into the last slot.
    if (segments < kMaxSegments) sizes[segments++] = now - counted;
    else sizes[kMaxSegments - 1] += now - counted;
    counted = now;
  };
  // Segment 0 is the preamble with the high LL planes, so the first bit plane is counted in
  // segment 1.
  segments = 0;
  sizes[segments++] = counted;
  const int32_t stop = int32_t(m_ulStopBitplane[mComponentIndex]);
  int32_t p = int32_t(detailBits);
  // From here on mThreshold is 2^p and mPrevThreshold is 2^(p+1). The low-bit pass relies on this
  // after the loop, and also when detailBits lies below stop and the loop does not run.
  mThreshold = uint64_t(1) << detailBits;
  mPrevThreshold = mThreshold << 1;
  while (stop <= p) {
    if ((r = PackParticipatingRoots()) != 0) return r;
    for (uint32_t i = 0; i < mNumSigList; ++i) {
      const Node& n = mNodes[mSigList[i]];
      // A node shifted by more than p has only zeros at this plane, so no bit is spent on it. The
      // decoder skips the same nodes.
      if (n.m_ucSPlusPShift > p) continue;
      if ((r = mPacker->PutLSBBit((Shifted(n) >> p) & 1)) != 0) return r;
    }
    // Nodes found in this plane join the refined ones only now, so their first refinement bit
    // belongs to the next plane.
    mNumSigList += mNumTmpList;
    mNumTmpList = 0;
    --p;
    mPrevThreshold = mThreshold;
    mThreshold >>= 1;
    closeSegment();
  }
  if (m_ulNoLowBitPass != 1) {
    r = mNumLevels < 4 ? PackLSBsByList(p) : PackLSBsByBlocks(uint32_t(stop));
    if (r != 0) return r;
    closeSegment();
  }
  // The segment sizes already count the last, padded byte.
  return guard.Release();
}

uint32_t FastWaveletWalker::PackPreambleAndLLBits(uint32_t llBits, uint32_t detailBits) {
  uint32_t r = mPacker->PutPreamble(llBits, detailBits);
  if (r != 0) return r;
  bool anyNegative = false;
  for (uint32_t y = 0; y < mLLHeight; ++y)
    for (uint32_t x = 0; x < mLLWidth; ++x) anyNegative = anyNegative || At(x, y).m_ucSign;
  // One flag saves all the LL signs when no LL coefficient is negative.
  if ((r = mPacker->PutLLSignFlag(anyNegative)) != 0) return r;
  if (anyNegative)
    for (uint32_t y = 0; y < mLLHeight; ++y)
      for (uint32_t x = 0; x < mLLWidth; ++x)
        if ((r = mPacker->PutLLSign(At(x, y).m_ucSign)) != 0) return r;
  for (int32_t p = int32_t(llBits); p > int32_t(detailBits); --p)
    for (uint32_t y = 0; y < mLLHeight; ++y)
      for (uint32_t x = 0; x < mLLWidth; ++x) {
        const Node& n = At(x, y);
        // Plane p of the shifted value is bit p - shift of the magnitude: with p = 6 and a shift
        // of 4 it is bit 2. Positions outside the 32-bit magnitude are sent as 0.
        const int32_t bit = p - n.m_ucSPlusPShift;
        if ((r = mPacker->PutLLCoeffBit(bit >= 0 && bit < 32 ? (n.m_usMagnitude >> bit) & 1 : 0)) != 0) return r;
      }
  // LL nodes start out as significant without being addressed. Their row order here must match
  // UnpackPreambleAndLLBits, or refinement bits would land on the wrong nodes.
  mNumSigList = 0;
  mNumTmpList = 0;
  for (uint32_t y = 0; y < mLLHeight; ++y)
    for (uint32_t x = 0; x < mLLWidth; ++x) mSigList[mNumSigList++] = y * mWidth + x;
  return 0;
}

// Sends one flag per root, then the addresses of all nodes that become significant in this plane,
// then an end mark. The flags are settled before any recursion because AddressRecursion lowers the
// subtree maxima they are taken from.
uint32_t FastWaveletWalker::PackParticipatingRoots() {
  const uint64_t T = mThreshold;
  uint32_t r = 0;
  for (size_t i = 0, k = 0; i < mRootXY.size(); i += 2, ++k) {
    const Node& n = At(mRootXY[i], mRootXY[i + 1]);
    const uint64_t s = Shifted(n);
    mRootPartMap[k] = n.m_ulSubTreeMax >= T || (s >= T && s < 2 * T);
    if ((r = mPacker->PutRootParticipation(int8_t(mRootPartMap[k]))) != 0) return r;
  }
  mContext = 0;
  for (size_t i = 0, k = 0; i < mRootXY.size(); i += 2, ++k) {
    if (!mRootPartMap[k]) continue;
    const uint32_t x = mRootXY[i], y = mRootXY[i + 1];
    if ((r = AddressRecursion(x, y, WaveletTreeAddress{x, y, 0, 0})) != 0) return r;
  }
  return mPacker->PutEndOfAddressesWithContext(mContext);
}

// Walks a tree depth first and names each node whose shifted value lies in [T, 2T); larger ones
// were named in earlier planes. A subtree whose maximum is below T is skipped whole, which is what
// makes the walk cheap.
uint32_t FastWaveletWalker::AddressRecursion(uint32_t x, uint32_t y, WaveletTreeAddress address) {
  const uint64_t T = mThreshold;
  Node& n = At(x, y);
  const uint64_t s = Shifted(n);
  uint32_t r = 0;
  if (s >= T && s < 2 * T) {
    mPacker->PutAddressWithContext(address, mContext);
    if ((r = mPacker->PutSign(n.m_ucSign)) != 0) return r;
    if ((r = AppendToList(x, y)) != 0) return r;
    // This context is for the next address, not for the one just written, and the decoder computes
    // it at the same point.
    mContext = ComputeContext(address);
  }
  if (n.m_ulSubTreeMax < T || address.mLevel + 1 >= mNumLevels) return 0;
  uint64_t below = 0;
  for (uint32_t c = 0; c < 4; ++c) {
    const uint32_t cx = 2 * x + (c & 1), cy = 2 * y + (c >> 1);
    WaveletTreeAddress child{address.mRootX, address.mRootY, address.mLevel + 1, address.mCode * 4 + c};
    if ((r = AddressRecursion(cx, cy, child)) != 0) return r;
    const Node& cn = At(cx, cy);
    const uint64_t cs = Shifted(cn);
    // Rebuilds the maximum from what is still unnamed, so later planes do not descend for nodes
    // already coded. With T = 8, childless children of 9, 3, 0 and 1 leave a maximum of 3.
    below = std::max({below, cn.m_ulSubTreeMax, cs < T ? cs : 0});
  }
  n.m_ulSubTreeMax = below;
  return 0;
}

// Builds a 4-bit context from nodes that were already significant before this plane: bits 0 to 2
// for the next three codes on the same level, bit 3 for the node after the parent. Code 5 on level
// 2 looks at codes 6, 7 and 8, and at code 2 on level 1. Testing against 2T makes both sides
// agree, since the decoder already holds the top bit of such nodes but knows nothing yet about
// those still to come.
uint32_t FastWaveletWalker::ComputeContext(const WaveletTreeAddress& a) {
  const int32_t l = a.mLevel;
  if (l <= 0) return 0;
  const uint64_t twiceT = mThreshold * 2;
  uint32_t context = 0;
  const uint32_t codes = uint32_t(1) << (2 * l);
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t code = a.mCode + 1 + i;
    if (code >= codes) break;
    const uint32_t x = (a.mRootX << l) + WaveletTreeAddress::XOffsetFromCode(code);
    const uint32_t y = (a.mRootY << l) + WaveletTreeAddress::YOffsetFromCode(code);
    if (x < mWidth && y < mHeight && Shifted(At(x, y)) >= twiceT) context |= 1u << i;
  }
  const uint32_t parent = (a.mCode >> 2) + 1;
  if (parent < (uint32_t(1) << (2 * (l - 1)))) {
    const uint32_t x = (a.mRootX << (l - 1)) + WaveletTreeAddress::XOffsetFromCode(parent);
    const uint32_t y = (a.mRootY << (l - 1)) + WaveletTreeAddress::YOffsetFromCode(parent);
    if (x < mWidth && y < mHeight && Shifted(At(x, y)) >= twiceT) context |= 8;
  }
  return context;
}

// ---- Unpacking -------------------------------------------------------------------------

uint32_t FastWaveletWalker::Unpack(DataBuffer** buffers, const WaveletPlane* planes, uint16_t count) {
  if (count == 0) return 0;
  uint32_t r = SetGeometry(planes[0].mWidth, planes[0].mHeight);
  if (r != 0) return r;
  for (uint16_t c = 0; c < std::min<uint16_t>(count, kMaxComponents); ++c) {
    mComponentIndex = c;
    if (planes[c].mWidth != mWidth || planes[c].mHeight != mHeight) return kKWAVDataError;
    // Running out of data in one component does not stop the others, as each has its own buffer.
    r = UnpackComponent(buffers[c], planes[c]);
    if (r != 0 && r != kKWAVNotEnoughData) return r;
  }
  return 0;
}

uint32_t FastWaveletWalker::UnpackPreambleAndLLBits(uint32_t& detailBits) {
  // The counts are reset before the first read, so a stream that fails in the preamble does not
  // leave the previous component's list in use.
  mNumSigList = mNumTmpList = 0;
  uint32_t llBits = 0;
  uint32_t r = mPacker->GetPreamble(llBits, detailBits);
  if (r != 0) return r;
  // Checked before the planes serve as shift counts; at 40, even the doubled threshold fits in 64
  // bits.
  if (llBits > kMaxBitplanes || detailBits > kMaxBitplanes) return kKWAVDataError;
  for (uint32_t y = 0; y < mLLHeight; ++y)
    for (uint32_t x = 0; x < mLLWidth; ++x) mSigList[mNumSigList++] = y * mWidth + x;
  uint32_t flag = 0;
  if ((r = mPacker->GetLLSignFlag(flag)) != 0) return r;
  if (flag)
    for (uint32_t y = 0; y < mLLHeight; ++y)
      for (uint32_t x = 0; x < mLLWidth; ++x) {
        uint32_t sign = 0;
        if ((r = mPacker->GetLLSign(sign)) != 0) return r;
        At(x, y).m_ucSign = uint8_t(sign);
      }
  for (int32_t p = int32_t(llBits); p > int32_t(detailBits); --p)
    for (uint32_t y = 0; y < mLLHeight; ++y)
      for (uint32_t x = 0; x < mLLWidth; ++x) {
        uint32_t bit = 0;
        if ((r = mPacker->GetLLCoeffBit(bit)) != 0) return r;
        Node& n = At(x, y);
        const int32_t at = p - n.m_ucSPlusPShift;
        if (bit && at >= 0 && at < 32) n.m_usMagnitude |= uint32_t(1) << at;
      }
  return 0;
}

uint32_t FastWaveletWalker::UnpackParticipatingRoots() {
  const size_t roots = mRootXY.size() / 2;
  uint32_t r = 0;
  size_t first = roots;
  for (size_t k = 0; k < roots; ++k) {
    int8_t flag = 0;
    if ((r = mPacker->GetRootParticipation(flag)) != 0) return r;
    mRootPartMap[k] = uint8_t(flag);
    if (flag && first == roots) first = k;
  }
  // Addresses do not name their root. Decoding starts at the first participating root and moves to
  // the next flagged one whenever newRoot is set.
  size_t root = first;
  WaveletTreeAddress address{};
  if (root < roots) address = WaveletTreeAddress{mRootXY[2 * root], mRootXY[2 * root + 1], 0, 0};
  mContext = 0;
  for (;;) {
    uint32_t newRoot = 0;
    r = mPacker->GetAddressWithContext(address, newRoot, mContext);
    if (r == kKWAVEndOfAddresses) return 0;
    if (r != 0) return r;
    if (root >= roots) return kKWAVDataError;  // an address but no participating root
    if (newRoot) {
      do ++root;
      while (root < roots && !mRootPartMap[root]);
      if (root >= roots) return kKWAVDataError;
      address.mRootX = mRootXY[2 * root];
      address.mRootY = mRootXY[2 * root + 1];
    }
    const uint32_t x = address.X(), y = address.Y();
    if (x >= mWidth || y >= mHeight) return kKWAVDataError;
    uint32_t sign = 0;
    if ((r = mPacker->GetSign(sign)) != 0) return r;
    Node& n = At(x, y);
    n.m_ucSign = uint8_t(sign);
    // Sets the top bit of the unshifted magnitude: a threshold of 64 and a shift of 3 give 8.
    const uint64_t bit = mThreshold >> n.m_ucSPlusPShift;
    if (bit <= 0x80000000u) n.m_usMagnitude |= uint32_t(bit);
    if ((r = AppendToList(x, y)) != 0) return r;
    mContext = ComputeContext(address);
  }
}

// Moves listed values to the middle of the interval left open when data ends in plane p. The first
// refined entries have received their bit for this plane, and entries from mNumSigList on were
// found in it, so both are uncertain by 2^p and gain half of that. The entries between are still
// uncertain by 2^(p+1) and gain 2^p. With p = 4 the gains are 8 and 16 before the node's shift is
// taken off.
void FastWaveletWalker::Reconstruct(int32_t p, uint32_t refined) {
  if (p < 0) return;
  const uint64_t half = p >= 1 ? uint64_t(1) << (p - 1) : 0, full = uint64_t(1) << p;
  const uint32_t total = mNumSigList + mNumTmpList;
  for (uint32_t i = 0; i < total; ++i) {
    Node& n = mNodes[mSigList[i]];
    // Bits of nodes shifted by more than p are all known. Zero magnitudes stay zero.
    if (n.m_ucSPlusPShift > p || n.m_usMagnitude == 0) continue;
    const uint64_t add = (i >= refined && i < mNumSigList ? full : half) >> n.m_ucSPlusPShift;
    if (add <= 0x80000000u) n.m_usMagnitude |= uint32_t(add);
  }
}

uint32_t FastWaveletWalker::UnpackComponent(DataBuffer* buffer, const WaveletPlane& plane) {
  buffer->mPosition = 0;
  const size_t count = size_t(mWidth) * mHeight;
  // Decoding only ORs bits into the magnitudes, so they must start at zero. The shifts are kept.
  for (size_t i = 0; i < count; ++i) {
    mNodes[i].m_usMagnitude = 0;
    mNodes[i].m_ucSign = 0;
  }
  uint32_t r = mPacker->Init(buffer, mWidth, mHeight, mNumLevels, false);
  if (r != 0) return r;
  SafeEarlyExitLWP guard(mPacker.get());
  uint32_t detailBits = 0;
  r = UnpackPreambleAndLLBits(detailBits);
  if (r == 0) {
    const int32_t stop = int32_t(m_ulStopBitplane[mComponentIndex]);
    int32_t p = int32_t(detailBits);
    mThreshold = uint64_t(1) << detailBits;
    mPrevThreshold = mThreshold << 1;
    while (r == 0 && stop <= p) {
      if ((r = UnpackParticipatingRoots()) != 0) {
        // The sorting pass broke off, so no older entry has been refined in this plane.
        Reconstruct(p, 0);
        break;
      }
      for (uint32_t i = 0; i < mNumSigList; ++i) {
        Node& n = mNodes[mSigList[i]];
        if (n.m_ucSPlusPShift > p) continue;
        uint32_t bit = 0;
        if ((r = mPacker->GetLSBBit(bit)) != 0) {
          Reconstruct(p, i);
          break;
        }
        const uint64_t add = mThreshold >> n.m_ucSPlusPShift;
        if (bit && add <= 0x80000000u) n.m_usMagnitude |= uint32_t(add);
      }
      if (r != 0) break;
      mNumSigList += mNumTmpList;
      mNumTmpList = 0;
      --p;
      mPrevThreshold = mThreshold;
      mThreshold >>= 1;
    }
    if (r == 0) {
      // Fewer than 8 bits left after the bit-plane passes are the stream's padding: unless
      // the low-bit pass is that short, it is missing, either left out by visual coding or
      // cut off on its way. Reading it then takes the padding for data until the data
      // runs out; the nodes are put back as they were and, like any stream cut after a
      // plane, the values go to the middle of the interval the coded planes leave (left
      // at its bottom, every value would be short by half a quantiser step).
      const bool paddingOnly = mPacker->RegisterBits() + 8 * uint64_t(buffer->Remaining()) < 8;
      if (paddingOnly) mSavedNodes.assign(mNodes.begin(), mNodes.begin() + ptrdiff_t(count));
      mLowPassRanOut = false;
      // Here p is the highest plane not yet coded. The list form takes its bit counts from p, the
      // block form from stop.
      r = mNumLevels < 4 ? UnpackLSBsByList(p) : UnpackLSBsByBlocks(uint32_t(stop));
      if (paddingOnly && (r != 0 || mLowPassRanOut)) {
        std::copy(mSavedNodes.begin(), mSavedNodes.end(), mNodes.begin());
        Reconstruct(p, 0);
        r = kKWAVNotEnoughData;
      }
    }
  }
  // Runs after decoding errors too, so the plane receives whatever was recovered.
  for (uint32_t y = 0; y < mHeight; ++y)
    for (uint32_t x = 0; x < mWidth; ++x) {
      const Node& n = At(x, y);
      plane.Set(x, y, n.m_ucSign ? -int64_t(n.m_usMagnitude) : int64_t(n.m_usMagnitude));
    }
  const uint32_t state = guard.Release();
  // Early end of data is not passed on as an error here; the packer's closing status takes its
  // place.
  return r == 0 || r == kKWAVNotEnoughData ? state : r;
}
