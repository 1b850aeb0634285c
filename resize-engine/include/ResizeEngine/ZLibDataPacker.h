// Deflate and inflate of data buffers with zlib, in chunks of at most kChunkSize bytes.
// Holds no state between calls: each Pack and Unpack makes and ends its own zlib stream.
#pragma once

#include <ResizeEngine/DataPacker.h>

class RESIZEENGINE_EXPORT ZLibDataPacker : public DataPacker {
 public:
  static constexpr uint32_t kChunkSize = 32768;

  uint32_t Allocate() override { return 0; }
  void Deallocate() override {}
  // One zlib stream at the default level. A source with nothing left writes nothing and
  // returns 0. 1 when zlib runs out of memory, 2 when the destination is full, 3 when the
  // source reads short, 4 for any other zlib failure; the destination keeps what was
  // written so far.
  uint32_t Pack(DataBuffer& source, DataBuffer& destination) override;
  // Inflates the stream. A stream that stops before its end is accepted with what it gave
  // (0); output beyond the destination's capacity gives 2; damaged data gives 4.
  uint32_t Unpack(DataBuffer& source, DataBuffer& destination) override;

  // The engine status of a zlib result.
  static uint32_t ZLibToCoreError(int zlibResult);
};
