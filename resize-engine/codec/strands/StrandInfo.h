#pragma once
// One strand: the byte string of one sub-component cut into segments (quality layers),
// with the chunk size it contributes per turn in each segment when strands are
// interleaved.
#include <cstdint>

class DataBuffer;

constexpr unsigned kMaxStrandSegments = 32;

struct StrandSegment {
  uint32_t mSize = 0;
  uint32_t mChunk = 0;
};

class StrandInfo {
 public:
  // Brings the strand to newNumSegments segments (at least 1). Fewer: the segments from
  // `preserve` on are merged into segment `preserve` as far as needed; more: empty
  // segments are opened at `preserve`. Segments before `preserve` are never touched.
  void LevelSegments(uint16_t newNumSegments, uint16_t preserve);
  // Chunk of a segment for the average share of that segment among the strands: 16 bytes
  // for an average share, proportionally more or less, within 4 to 256 bytes.
  void ComputeBestChunk(uint16_t segment, uint32_t average);

  void GetSegmentSizes(uint32_t* sizes) const;
  void SetSegmentSizes(const uint32_t* sizes);
  void GetChunkSizes(uint32_t* chunks) const;
  void SetChunkSizes(const uint32_t* chunks);

  uint16_t mNumSegments = 0;
  StrandSegment mSegments[kMaxStrandSegments];
  DataBuffer* mBuffer = nullptr;  // borrowed
};
