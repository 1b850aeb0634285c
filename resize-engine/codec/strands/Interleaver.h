#pragma once
// Interleaves the byte strings of a component's sub-components segment by segment: in
// each segment, turns go through the strands in order and every strand moves up to its
// chunk of what is left of its segment, until the segment is used up. A file read only
// in part then improves all sub-components together.
#include "StrandContainer.h"

#include <vector>

class Interleaver : public StrandContainer {
 public:
  static constexpr uint16_t kMaxInterleavedSegments = 9;

  using StrandContainer::StrandContainer;

  // Levels every strand to one segment count (the largest present, at most 9) keeping
  // the first `preserve` segments apart, and sets every chunk size.
  void ComputeChunks(uint16_t preserve);
  // Appends all strands, interleaved; 0 or the first error of `out`.
  uint32_t operator()(DataBuffer& out);
  // The same, appending at most maxBytes bytes in this call; a later call goes on where
  // it stopped. maxBytes becomes the bytes appended.
  uint32_t operator()(DataBuffer& out, uint32_t& maxBytes);
  void ResetStrands();
  bool PassUnderWay() const { return mPassUnderWay; }

 private:
  uint32_t Run(DataBuffer& out, uint64_t limit, uint64_t& appended);
  void LoadSegment(uint16_t segment);

  uint16_t mCurrentSegment = 0;
  uint64_t mSegmentBytesLeft = 0;
  uint32_t mCurrentStrand = 0;
  bool mPassUnderWay = false;
  std::vector<uint32_t> mLeft;  // bytes each strand still moves in the current segment
  bool mTurnStarted = false;    // the current strand's chunk is being moved
  uint32_t mTurnLeft = 0;       // bytes of that chunk still to move
};
