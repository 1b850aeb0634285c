// Coded wavelet streams from outside (the screens of a KWAV file): the significance
// decoder reads any bytes into panels of both low-bit methods and several stop planes.
#include "FastWaveletWalker.h"

#include <ResizeEngine/StaticDataBuffer.h>

#include <stddef.h>
#include <stdint.h>

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 16)) return 0;
  static const uint32_t kSides[3] = {40, 64, 8};
  const uint32_t side = kSides[data[0] % 3];
  const uint32_t stop = 1 + (data[0] / 3) % 3;
  std::vector<uint8_t> bytes(data + 1, data + size);
  std::vector<int16_t> coefficients(size_t(side) * side);
  WaveletPlane plane;
  plane.mBase = reinterpret_cast<uint8_t*>(coefficients.data());
  plane.mRowBytes = int64_t(side) * 2;
  plane.mWidth = plane.mHeight = side;
  plane.mSampleBytes = 2;
  FastWaveletWalker walker;
  walker.SetMaximumSize(side, side);
  if (walker.Allocate() != 0) return 0;
  walker.m_ulStopBitplane[0] = stop;
  StaticDataBuffer stream(bytes.data(), uint32_t(bytes.size()), uint32_t(bytes.size()));
  DataBuffer* streams[1] = {&stream};
  walker.Unpack(streams, &plane, 1);
  return 0;
}
