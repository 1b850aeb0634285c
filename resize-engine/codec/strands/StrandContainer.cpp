/*
 * Owns the strand array and guards access to it. Per-strand calls go through StrandAt or Strand,
 * which answer null before Allocate or for an index too large: setters then do nothing, single
 * reads give 0 and array reads leave the caller's array as it was. The overloads for all strands
 * loop over the single-strand ones. Allocate therefore has to come before any setter, or the
 * values are lost.
 */
#include "StrandContainer.h"

#include "KWAVResults.h"

#include <new>

StrandContainer::StrandContainer(uint32_t numStrands, uint16_t numSegments)
    : mNumStrands(numStrands),
      mNumSegments(numSegments > kMaxStrandSegments ? uint16_t(kMaxStrandSegments) : numSegments) {}

uint32_t StrandContainer::Allocate() {
  // Zero strands still get one element, so a null mStrands means only "not allocated". A repeated
  // call replaces the old strands together with their sizes, chunks and buffer pointers.
  mStrands.reset(new (std::nothrow) StrandInfo[mNumStrands ? mNumStrands : 1]);
  if (!mStrands) return kKWAVAllocationFailed;
  for (uint32_t i = 0; i < mNumStrands; ++i) mStrands[i].mNumSegments = mNumSegments;
  return 0;
}

void StrandContainer::Deallocate() { mStrands.reset(); }

void StrandContainer::SetBuffer(uint32_t n, DataBuffer* buffer, uint16_t numSegments,
                                const uint32_t* segmentSizes) {
  StrandInfo* s = StrandAt(n);
  if (!s) return;
  s->mBuffer = buffer;
  s->mNumSegments = numSegments > kMaxStrandSegments ? uint16_t(kMaxStrandSegments) : numSegments;
  // Clears the chunks as well, which SetSegmentSizes would leave in place; chunks must therefore
  // be set after the buffer. The count is stored before the sizes because it decides how many are
  // read.
  for (unsigned i = 0; i < kMaxStrandSegments; ++i) s->mSegments[i] = StrandSegment{};
  s->SetSegmentSizes(segmentSizes);
}

void StrandContainer::SetBuffers(DataBuffer** buffers, const uint16_t* numSegments,
                                 const uint32_t* const* segmentSizes) {
  for (uint32_t n = 0; n < mNumStrands; ++n) SetBuffer(n, buffers[n], numSegments[n], segmentSizes[n]);
}

void StrandContainer::SetSegmentSizes(uint32_t n, const uint32_t* sizes) {
  if (StrandInfo* s = StrandAt(n)) s->SetSegmentSizes(sizes);
}

void StrandContainer::SetSegmentSizes(const uint32_t* const* sizes) {
  for (uint32_t n = 0; n < mNumStrands; ++n) SetSegmentSizes(n, sizes[n]);
}

void StrandContainer::SetChunks(uint32_t n, const uint32_t* chunks) {
  if (StrandInfo* s = StrandAt(n)) s->SetChunkSizes(chunks);
}

void StrandContainer::SetChunks(const uint32_t* const* chunks) {
  for (uint32_t n = 0; n < mNumStrands; ++n) SetChunks(n, chunks[n]);
}

void StrandContainer::GetSegmentSizes(uint32_t n, uint32_t* sizes) const {
  if (const StrandInfo* s = Strand(n)) s->GetSegmentSizes(sizes);
}

void StrandContainer::GetSegmentSizes(uint32_t* const* sizes) const {
  for (uint32_t n = 0; n < mNumStrands; ++n) GetSegmentSizes(n, sizes[n]);
}

void StrandContainer::GetChunks(uint32_t n, uint32_t* chunks) const {
  if (const StrandInfo* s = Strand(n)) s->GetChunkSizes(chunks);
}

void StrandContainer::GetChunks(uint32_t* const* chunks) const {
  for (uint32_t n = 0; n < mNumStrands; ++n) GetChunks(n, chunks[n]);
}

uint32_t StrandContainer::GetSegmentSize(uint32_t n, uint16_t segment) const {
  const StrandInfo* s = Strand(n);
  // The strand's own count decides, not the container's: a strand with fewer segments counts as
  // empty in the later ones.
  return s && segment < s->mNumSegments ? s->mSegments[segment].mSize : 0;
}

uint32_t StrandContainer::GetChunk(uint32_t n, uint16_t segment) const {
  const StrandInfo* s = Strand(n);
  return s && segment < s->mNumSegments ? s->mSegments[segment].mChunk : 0;
}

uint64_t StrandContainer::TotalSegmentSize(uint16_t segment) const {
  // 64 bits, as two strands of 3,000,000,000 bytes already exceed 32.
  uint64_t total = 0;
  for (uint32_t n = 0; n < mNumStrands; ++n) total += GetSegmentSize(n, segment);
  return total;
}

void StrandContainer::GetTotalSegmentSizes(uint64_t* totals) const {
  for (uint16_t k = 0; k < mNumSegments; ++k) totals[k] = TotalSegmentSize(k);
}
