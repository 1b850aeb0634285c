// Byte-stream packers: turn the bytes of one data buffer into a packed stream in another
// and back.
#pragma once

#include <ResizeEngine/DataBuffer.h>

class RESIZEENGINE_EXPORT DataPacker {
 public:
  virtual ~DataPacker() = default;
  virtual uint32_t Allocate() = 0;
  virtual void Deallocate() = 0;
  // Packs the source from its position to its length into the destination at its position.
  virtual uint32_t Pack(DataBuffer& source, DataBuffer& destination) = 0;
  // Unpacks the stream in the source from its position into the destination at its position.
  virtual uint32_t Unpack(DataBuffer& source, DataBuffer& destination) = 0;
};
