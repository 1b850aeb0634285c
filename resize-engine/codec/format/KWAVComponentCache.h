#pragma once
// The sub-component layout of one component: its interleave information read from the
// file, where the body starts, and extraction of one sub-component's stream from the
// body (deinterleaving when there are several).
#include <cstdint>
#include <memory>
#include <vector>

class DataBuffer;
class Deinterleaver;
class DynamicDataBuffer;

class KWAVComponentCache {
 public:
  explicit KWAVComponentCache(uint32_t numComponents);
  ~KWAVComponentCache();
  KWAVComponentCache(const KWAVComponentCache&) = delete;
  KWAVComponentCache& operator=(const KWAVComponentCache&) = delete;

  // Reads the interleave information at the buffer's position. Counts are checked
  // against their limits (at most 32 segments; a non-empty segment needs a chunk) and
  // against the bytes present before anything is allocated. 0, 1, 3 or 4.
  uint32_t ReadInterleaveInfo(DataBuffer& in);
  // Where the body (the sub-components' streams) starts; buffer borrowed.
  void SetBuffer(DataBuffer* buffer, uint32_t offset);

  // The stream of sub-component n: the input itself from the body's start when there is
  // one sub-component, else the sub-component deinterleaved (at most limit bytes when
  // limit is not 0) into the cache's extraction buffer, from offset 0.
  uint32_t GetComponentBuffer(uint32_t n, DataBuffer*& stream, uint32_t& offset, uint32_t limit);
  // Sub-component n (as far as present) into target, which is emptied first.
  uint32_t CopyComponent(uint32_t n, DataBuffer& target);
  uint32_t CopyComponents(DataBuffer** targets);
  // Bytes of each sub-component that the input holds up to the absolute position end
  // (-1: the whole input).
  void GetComponentSizes(uint32_t* sizes, int64_t end = -1);

  // Sum of every sub-component's segment sizes, from segment 0 or from segment 1;
  // saturates at 0xFFFFFFFF.
  uint32_t TotalSize(bool includeFirst) const;
  uint32_t SegmentSize(uint16_t segment) const;
  // The stored stream length of a single sub-component ("one" form), 0 when not stored.
  uint32_t SingleSize() const { return mHasSingleSize ? mSingleSize : 0; }
  bool HasSingleSize() const { return mHasSingleSize; }
  uint16_t NumSegments() const { return mNumSegments; }
  uint32_t NumComponents() const { return mNumComponents; }

 private:
  uint32_t PrepareDeinterleaver();
  uint32_t BodyEnd(uint32_t end) const;

  uint32_t mNumComponents;
  DataBuffer* mBuffer = nullptr;
  uint32_t mOffset = 0;
  uint16_t mNumSegments = 0;
  bool mHasSingleSize = false;
  uint32_t mSingleSize = 0;
  std::vector<uint32_t> mIntervals;  // [component * mNumSegments + segment]
  std::vector<uint32_t> mSizes;
  std::unique_ptr<Deinterleaver> mDeinterleaver;
  std::unique_ptr<DynamicDataBuffer> mExtraction;
};
