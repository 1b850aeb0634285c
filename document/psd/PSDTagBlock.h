// Writer of one tagged block with a 32-bit length: Begin writes "8BIM", the key and a
// placeholder length; End patches the length (made even with one counted zero byte) and,
// when Begin asked for it, pads to a multiple of 4 with zero bytes that are not counted.
#pragma once

#include <ZRCore/CBaseStream.h>

#include <stdint.h>

class PSDTagBlock {
 public:
  PSDTagBlock(__ZRStream* stream, uint32_t key) : mStream(stream), mKey(key) {}  // stream borrowed
  int32_t Begin(bool padTo4);
  int32_t End();

 private:
  __ZRStream* mStream;
  uint32_t mKey;
  int64_t mLengthPosition = -1;
  bool mPadTo4 = false;
};
