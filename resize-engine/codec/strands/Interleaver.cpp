/*
 * Weaves the strands into one output as a pass that can pause at any byte. ComputeChunks belongs
 * before the first call, since Run only reads segment counts and chunks. Both call operators go
 * through Run, which keeps its place (segment, strand, rest of the turn) in members: a call that
 * reaches its limit returns 0 with the pass still open, and the next call goes on from there. Only
 * using up the last segment closes the pass.
 */
#include "Interleaver.h"

#include "KWAVResults.h"

#include <ResizeEngine/DataBuffer.h>

#include <algorithm>

void Interleaver::ComputeChunks(uint16_t preserve) {
  if (!mStrands) return;
  uint16_t common = mNumSegments;
  for (uint32_t n = 0; n < mNumStrands; ++n)
    if (mStrands[n].mNumSegments > common) common = mStrands[n].mNumSegments;
  if (common > kMaxInterleavedSegments) common = kMaxInterleavedSegments;
  if (common == 0) common = 1;
  mNumSegments = common;
  for (uint32_t n = 0; n < mNumStrands; ++n) mStrands[n].LevelSegments(common, preserve);
  for (uint16_t k = 0; k < common; ++k) {
    // Rounded to nearest: sizes 10 and 5 average (15 + 1) / 2 = 8, which gives chunks of 20 and
    // 10.
    const uint64_t average = mNumStrands ? (TotalSegmentSize(k) + mNumStrands / 2) / mNumStrands : 0;
    const uint32_t clipped = average > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(average);
    for (uint32_t n = 0; n < mNumStrands; ++n) mStrands[n].ComputeBestChunk(k, clipped);
  }
}

void Interleaver::ResetStrands() {
  for (uint32_t n = 0; n < mNumStrands && mStrands; ++n)
    if (mStrands[n].mBuffer) mStrands[n].mBuffer->mPosition = 0;
}

void Interleaver::LoadSegment(uint16_t segment) {
  mCurrentSegment = segment;
  mCurrentStrand = 0;
  mSegmentBytesLeft = 0;
  for (uint32_t n = 0; n < mNumStrands; ++n) {
    mLeft[n] = segment < mStrands[n].mNumSegments ? mStrands[n].mSegments[segment].mSize : 0;
    mSegmentBytesLeft += mLeft[n];
  }
}

uint32_t Interleaver::Run(DataBuffer& out, uint64_t limit, uint64_t& appended) {
  appended = 0;
  if (!mStrands) return kKWAVDataError;
  if (!mPassUnderWay) {
    mLeft.assign(mNumStrands, 0);
    mTurnStarted = false;
    ResetStrands();
    LoadSegment(0);
    mPassUnderWay = true;
  }
  while (mCurrentSegment < mNumSegments) {
    // Without strands this is 0 in each segment, so the modulo below never divides by zero.
    if (mSegmentBytesLeft == 0) {
      LoadSegment(uint16_t(mCurrentSegment + 1));
      continue;
    }
    StrandInfo& strand = mStrands[mCurrentStrand];
    // The turn's size is fixed once. If a call stopped 10 bytes into a chunk of 16, working it out
    // again would grant up to 16 more bytes instead of the 6 left, and the layout would no longer
    // match the chunk sizes.
    if (!mTurnStarted) {
      uint32_t chunk = mCurrentSegment < strand.mNumSegments ? strand.mSegments[mCurrentSegment].mChunk : 0;
      // A strand without a chunk moves its whole share at once rather than never.
      if (chunk == 0) chunk = mLeft[mCurrentStrand];
      mTurnLeft = chunk < mLeft[mCurrentStrand] ? chunk : mLeft[mCurrentStrand];
      mTurnStarted = true;
    }
    if (mTurnLeft > 0) {
      // A bounded call ends exactly at its limit, inside a chunk if need be; the next
      // call finishes that chunk first.
      if (appended >= limit) return 0;
      const uint32_t n = uint32_t(std::min<uint64_t>(mTurnLeft, limit - appended));
      if (!strand.mBuffer) return kKWAVDataError;
      uint32_t moved = n;
      const uint32_t r = out.Copy(*strand.mBuffer, moved);
      if (r != 0) return r;
      // The strand holds fewer bytes than its segment sizes promise.
      if (moved != n) return kKWAVDataError;
      mTurnLeft -= n;
      mLeft[mCurrentStrand] -= n;
      mSegmentBytesLeft -= n;
      appended += n;
      if (mTurnLeft > 0) continue;
    }
    mTurnStarted = false;
    mCurrentStrand = (mCurrentStrand + 1) % mNumStrands;
  }
  mPassUnderWay = false;
  return 0;
}

uint32_t Interleaver::operator()(DataBuffer& out) {
  uint64_t appended = 0;
  return Run(out, UINT64_MAX, appended);
}

uint32_t Interleaver::operator()(DataBuffer& out, uint32_t& maxBytes) {
  uint64_t appended = 0;
  // A budget of 0 neither starts nor rewinds a pass.
  const uint32_t r = maxBytes == 0 ? 0 : Run(out, maxBytes, appended);
  // Set on an error too, to the bytes counted before it. It never exceeds the budget, so the cast
  // keeps the value.
  maxBytes = uint32_t(appended);
  return r;
}
