#pragma once
// Separates interleaved strands again, reading the interleaved bytes of `mBuffer` from
// its position on: all strands at once, one strand alone, or only counting how many
// bytes of each strand a partial input holds. Running out of input is no error: a partly
// read file yields the leading part of every strand.
//
// Chunk and segment sizes come from the file; a non-empty segment without a chunk is
// refused (4). Extracting one strand and counting skip the turns arithmetically, so their
// work grows with the number of strands, not with the product of strands and turns.
#include "StrandContainer.h"

class Deinterleaver : public StrandContainer {
 public:
  using StrandContainer::StrandContainer;

  // buffer: borrowed, not owned; read from its current position.
  void SetInput(DataBuffer* buffer) { mBuffer = buffer; }

  // Every strand into the output of the same index (each emptied first); maxBytes > 0
  // stops filling a strand once its output holds that many bytes.
  uint32_t operator()(DataBuffer** outs, uint32_t maxBytes = 0);
  // One strand into out (rewound first), at most maxBytes bytes (0: no limit).
  uint32_t operator()(uint32_t strand, DataBuffer& out, uint32_t maxBytes);
  // How many bytes of each strand the first `available` interleaved bytes hold.
  void GetCurrentStrandLengths(uint32_t available, uint32_t* lengths) const;
  // The largest of those lengths for the bytes from mBuffer's position to its end.
  void CurrentMaximumStrandLength(uint32_t& maximum) const;

 private:
  DataBuffer* mBuffer = nullptr;
};
