#pragma once
// A set of strands with a common segment count. Strand and segment indices at or beyond
// the counts are the caller's error; they are ignored (reads answer 0).
#include "StrandInfo.h"

#include <cstdint>
#include <memory>

class StrandContainer {
 public:
  StrandContainer(uint32_t numStrands, uint16_t numSegments);
  virtual ~StrandContainer() = default;
  StrandContainer(const StrandContainer&) = delete;
  StrandContainer& operator=(const StrandContainer&) = delete;

  // numStrands zeroed strands of numSegments segments each, without buffers; 0 or 1.
  uint32_t Allocate();
  void Deallocate();

  // buffer: borrowed; it must outlive the passes that read it.
  void SetBuffer(uint32_t n, DataBuffer* buffer, uint16_t numSegments, const uint32_t* segmentSizes);
  void SetBuffers(DataBuffer** buffers, const uint16_t* numSegments, const uint32_t* const* segmentSizes);
  void SetSegmentSizes(uint32_t n, const uint32_t* sizes);
  void SetSegmentSizes(const uint32_t* const* sizes);
  void SetChunks(uint32_t n, const uint32_t* chunks);
  void SetChunks(const uint32_t* const* chunks);
  void GetSegmentSizes(uint32_t n, uint32_t* sizes) const;
  void GetSegmentSizes(uint32_t* const* sizes) const;
  void GetChunks(uint32_t n, uint32_t* chunks) const;
  void GetChunks(uint32_t* const* chunks) const;
  uint32_t GetSegmentSize(uint32_t n, uint16_t segment) const;
  uint32_t GetChunk(uint32_t n, uint16_t segment) const;

  uint64_t TotalSegmentSize(uint16_t segment) const;
  void GetTotalSegmentSizes(uint64_t* totals) const;

  uint32_t NumStrands() const { return mNumStrands; }
  uint16_t NumSegments() const { return mNumSegments; }
  const StrandInfo* Strand(uint32_t n) const { return mStrands && n < mNumStrands ? &mStrands[n] : nullptr; }

 protected:
  StrandInfo* StrandAt(uint32_t n) { return mStrands && n < mNumStrands ? &mStrands[n] : nullptr; }

  uint32_t mNumStrands;
  uint16_t mNumSegments;
  std::unique_ptr<StrandInfo[]> mStrands;
};
