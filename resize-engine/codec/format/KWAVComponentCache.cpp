/*
 * Reads how the streams of several sub-components are mixed in one body and takes them apart
 * again. ReadInterleaveInfo fills the interval and size tables and SetBuffer names the body; both
 * come before streams are extracted. A segment count of 0 marks a single stream, which is handed
 * out or copied as it stands. Otherwise extraction goes through PrepareDeinterleaver, since the
 * calls share one deinterleaver and one input position.
 */
#include "KWAVComponentCache.h"

#include "Deinterleaver.h"
#include "KWAVPackedNumber.h"
#include "KWAVResults.h"

#include <ResizeEngine/DynamicDataBuffer.h>

#include <algorithm>
#include <new>

KWAVComponentCache::KWAVComponentCache(uint32_t numComponents) : mNumComponents(numComponents) {}

// Defined here because the header only forward-declares the two types held by unique_ptr, and
// deleting them needs their full definitions.
KWAVComponentCache::~KWAVComponentCache() = default;

// Without sub-components nothing is read, so the position stays where it was.
uint32_t KWAVComponentCache::ReadInterleaveInfo(DataBuffer& in) {
  if (mNumComponents == 0) return 0;
  uint32_t segments = 0;
  uint32_t r = KWAVPackedNumber::Read(in, segments);
  if (r != 0) return r;
  if (segments == 0) {
    // Only a single sub-component is stored without segments: its length follows.
    if (mNumComponents != 1) return kKWAVDataError;
    r = KWAVPackedNumber::Read(in, mSingleSize);
    if (r != 0) return r;
    mHasSingleSize = true;
    return 0;
  }
  if (segments > kMaxStrandSegments) return kKWAVDataError;
  // Every interval and size takes at least a byte: a count the input cannot hold yet is
  // not allocated for.
  const uint64_t entries = uint64_t(mNumComponents) * segments;
  // Both tables must fit: 3 sub-components with 4 segments make 12 entries each, so at least 24
  // bytes have to remain. The product is formed in 64 bits so that a large component count cannot
  // wrap.
  if (entries * 2 > in.Remaining()) return kKWAVNotEnoughData;
  try {
    // assign overwrites whatever an earlier read that ran out of input left in the tables.
    mIntervals.assign(size_t(entries), 0);
    mSizes.assign(size_t(entries), 0);
  } catch (const std::bad_alloc&) {
    return kKWAVAllocationFailed;
  }
  for (auto& v : mIntervals)
    if ((r = KWAVPackedNumber::Read(in, v)) != 0) return r;
  for (auto& v : mSizes)
    if ((r = KWAVPackedNumber::Read(in, v)) != 0) return r;
  for (size_t i = 0; i < mSizes.size(); ++i)
    if (mSizes[i] != 0 && mIntervals[i] == 0) return kKWAVDataError;
  // Set last, after all checks: a non-zero count tells the other methods that both tables are
  // filled and usable.
  mNumSegments = uint16_t(segments);
  return 0;
}

void KWAVComponentCache::SetBuffer(DataBuffer* buffer, uint32_t offset) {
  mBuffer = buffer;
  mOffset = offset;
}

// Clamps end to the data present, with 0 meaning all of it, and never returns less than mOffset.
// With offset 100 and 80 bytes present the result is 100, so subtracting the offset cannot wrap.
uint32_t KWAVComponentCache::BodyEnd(uint32_t end) const {
  if (!mBuffer) return mOffset;
  if (end == 0 || end > mBuffer->mLength) end = mBuffer->mLength;
  return end > mOffset ? end : mOffset;
}

// Builds the deinterleaver on first use and keeps it; the tables are passed row by row, so
// sub-component 1 with 4 segments starts at entry 4.
uint32_t KWAVComponentCache::PrepareDeinterleaver() {
  if (!mBuffer || mNumSegments == 0) return kKWAVDataError;
  if (!mDeinterleaver) {
    mDeinterleaver.reset(new (std::nothrow) Deinterleaver(mNumComponents, mNumSegments));
    if (!mDeinterleaver || mDeinterleaver->Allocate() != 0) {
      // A half-made deinterleaver is dropped so that the next call tries again instead of using
      // it.
      mDeinterleaver.reset();
      return kKWAVAllocationFailed;
    }
    for (uint32_t n = 0; n < mNumComponents; ++n) {
      mDeinterleaver->SetChunks(n, &mIntervals[size_t(n) * mNumSegments]);
      mDeinterleaver->SetSegmentSizes(n, &mSizes[size_t(n) * mNumSegments]);
    }
  }
  // Repeated for each call, because SetBuffer may have named another input and earlier reads moved
  // the position.
  mDeinterleaver->SetInput(mBuffer);
  mBuffer->mPosition = std::min(mOffset, mBuffer->mLength);
  return 0;
}

uint32_t KWAVComponentCache::GetComponentBuffer(uint32_t n, DataBuffer*& stream, uint32_t& offset,
                                                uint32_t limit) {
  if (n >= mNumComponents || !mBuffer) return kKWAVDataError;
  if (mNumSegments == 0) {
    // The input itself is handed out, without a copy, and limit is not applied to it.
    stream = mBuffer;
    offset = mOffset;
    return 0;
  }
  uint32_t r = PrepareDeinterleaver();
  if (r != 0) return r;
  if (!mExtraction) {
    mExtraction.reset(new (std::nothrow) DynamicDataBuffer());
    if (!mExtraction) return kKWAVAllocationFailed;
  }
  // One extraction buffer serves all sub-components, so the next call replaces the bytes of a
  // stream handed out earlier.
  mExtraction->Empty();
  r = (*mDeinterleaver)(n, *mExtraction, limit);
  if (r != 0) return r;
  mExtraction->Rewind();
  stream = mExtraction.get();
  offset = 0;
  return 0;
}

uint32_t KWAVComponentCache::CopyComponent(uint32_t n, DataBuffer& target) {
  if (n >= mNumComponents || !mBuffer) return kKWAVDataError;
  target.Empty();
  if (mNumSegments == 0) {
    mBuffer->mPosition = std::min(mOffset, mBuffer->mLength);
    uint32_t count = BodyEnd(0) - mBuffer->mPosition;
    // With 300 bytes present, offset 100 and a stored size of 150, 150 bytes are copied; with 180
    // present it is 80.
    if (mHasSingleSize) count = std::min(count, mSingleSize);
    const uint32_t r = target.Copy(*mBuffer, count);
    // A body that has not fully arrived is a normal state, so a copy that runs short counts as
    // success.
    return r == kKWAVNotEnoughData ? 0 : r;
  }
  uint32_t r = PrepareDeinterleaver();
  if (r != 0) return r;
  return (*mDeinterleaver)(n, target, 0);
}

// Fills the targets in one pass over the body; without segments just targets[0] is used.
uint32_t KWAVComponentCache::CopyComponents(DataBuffer** targets) {
  if (mNumSegments == 0) return CopyComponent(0, *targets[0]);
  uint32_t r = PrepareDeinterleaver();
  if (r != 0) return r;
  return (*mDeinterleaver)(targets, 0);
}

void KWAVComponentCache::GetComponentSizes(uint32_t* sizes, int64_t end) {
  // Counting needs no bytes: an explicit end may lie past what the buffer holds.
  const int64_t stop = end >= 0 ? end : (mBuffer ? int64_t(mBuffer->mLength) : 0);
  // Offset 100 and end 350 give 250 bytes; an end before the offset gives 0.
  const uint32_t present = stop > int64_t(mOffset) ? uint32_t(std::min<int64_t>(stop - mOffset, 0xFFFFFFFF)) : 0;
  if (mNumSegments == 0) {
    if (mNumComponents > 0) sizes[0] = mHasSingleSize ? std::min(present, mSingleSize) : present;
    return;
  }
  if (PrepareDeinterleaver() != 0) {
    for (uint32_t n = 0; n < mNumComponents; ++n) sizes[n] = 0;
    return;
  }
  mDeinterleaver->GetCurrentStrandLengths(present, sizes);
}

// For two sub-components with sizes 10, 20 and 5, 7 the sum is 42, or 27 without segment 0.
// Without segments it is 0, even when a single size is stored.
uint32_t KWAVComponentCache::TotalSize(bool includeFirst) const {
  uint64_t total = 0;
  for (uint32_t n = 0; n < mNumComponents && mNumSegments; ++n)
    for (uint16_t k = includeFirst ? 0 : 1; k < mNumSegments; ++k) total += mSizes[size_t(n) * mNumSegments + k];
  return uint32_t(std::min<uint64_t>(total, 0xFFFFFFFFu));
}

uint32_t KWAVComponentCache::SegmentSize(uint16_t segment) const {
  if (segment >= mNumSegments) return 0;
  uint64_t total = 0;
  for (uint32_t n = 0; n < mNumComponents; ++n) total += mSizes[size_t(n) * mNumSegments + segment];
  return uint32_t(std::min<uint64_t>(total, 0xFFFFFFFFu));
}
