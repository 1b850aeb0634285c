/*
 * Re-cuts a strand's segment table and derives chunk sizes from it. The strand's bytes stay where
 * they are, so merging only adds up neighbouring sizes.
 */
#include "StrandInfo.h"

void StrandInfo::LevelSegments(uint16_t newNumSegments, uint16_t preserve) {
  if (newNumSegments == 0) newNumSegments = 1;
  if (newNumSegments > kMaxStrandSegments) newNumSegments = kMaxStrandSegments;
  const unsigned old = mNumSegments > kMaxStrandSegments ? kMaxStrandSegments : mNumSegments;
  const unsigned target = newNumSegments;
  // Leaves at least one segment that may take the merged bytes.
  if (preserve >= target) preserve = uint16_t(target - 1);
  // Sizes 5, 6, 7, 8, 9 brought to 3 with preserve 1: merged is 2, segment 1 becomes 6 + 7 + 8 =
  // 21 and the 9 moves down, giving 5, 21, 9.
  if (old > target) {
    const unsigned merged = old - target;
    uint64_t sum = 0;
    for (unsigned i = preserve; i <= preserve + merged; ++i) sum += mSegments[i].mSize;
    mSegments[preserve].mSize = sum > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(sum);
    for (unsigned i = preserve + 1; i < target; ++i) mSegments[i] = mSegments[i + merged];
  } else if (old < target) {
    const unsigned added = target - old;
    if (old > preserve) {
      // Runs from the top because source and target may overlap. Sizes 5, 6 brought to 4 with
      // preserve 1 become 5, 0, 0, 6.
      for (unsigned i = old; i-- > preserve;) mSegments[i + added] = mSegments[i];
      for (unsigned i = preserve; i < preserve + added; ++i) mSegments[i] = StrandSegment{};
    } else {
      for (unsigned i = old; i < target; ++i) mSegments[i] = StrandSegment{};
    }
  }
  mNumSegments = uint16_t(target);
}

void StrandInfo::ComputeBestChunk(uint16_t segment, uint32_t average) {
  if (segment >= kMaxStrandSegments) return;
  // For an average of 100, sizes 25, 100 and 2000 give 4, 16 and 256 (320 before the cap).
  const uint64_t q = average ? uint64_t(mSegments[segment].mSize) * 16 / average : 0;
  mSegments[segment].mChunk = q < 5 ? 4 : q <= 255 ? uint32_t(q) : 256;
}

void StrandInfo::GetSegmentSizes(uint32_t* sizes) const {
  for (unsigned i = 0; i < mNumSegments && i < kMaxStrandSegments; ++i) sizes[i] = mSegments[i].mSize;
}

void StrandInfo::SetSegmentSizes(const uint32_t* sizes) {
  for (unsigned i = 0; i < mNumSegments && i < kMaxStrandSegments; ++i) mSegments[i].mSize = sizes[i];
}

void StrandInfo::GetChunkSizes(uint32_t* chunks) const {
  for (unsigned i = 0; i < mNumSegments && i < kMaxStrandSegments; ++i) chunks[i] = mSegments[i].mChunk;
}

void StrandInfo::SetChunkSizes(const uint32_t* chunks) {
  for (unsigned i = 0; i < mNumSegments && i < kMaxStrandSegments; ++i) mSegments[i].mChunk = chunks[i];
}
