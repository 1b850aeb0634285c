// Writer of one image resource: Begin writes "8BIM", the id, an empty name (length byte and
// pad byte) and a placeholder length; End patches the data length and pads the data to an
// even length (the pad is not counted). A block never begun writes nothing at End.
#pragma once

#include <ZRCore/CBaseStream.h>

#include <stdint.h>

class PSDResourceBlock {
 public:
  int32_t Begin(__ZRStream* stream, int16_t id);  // stream borrowed
  int32_t End();

 private:
  __ZRStream* mStream = nullptr;
  int64_t mLengthPosition = -1;
};
