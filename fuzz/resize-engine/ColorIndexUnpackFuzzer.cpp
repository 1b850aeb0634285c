// Indexed-colour panel data from a KWAV file: the zlib streams of the colour-index packer
// and the zlib packer itself, on arbitrary bytes. The first byte chooses the panel size
// and component count; the rest is each component's stream.
#include <ResizeEngine/ChunkyImageStore.h>
#include <ResizeEngine/DynamicDataBuffer.h>
#include <ResizeEngine/ImagePacker.h>
#include <ResizeEngine/StaticDataBuffer.h>
#include <ResizeEngine/ZLibDataPacker.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) {
    return 0;
  }
  const uint32_t width = 8u * (1 + (data[0] & 3));
  const uint32_t height = 8u * (1 + ((data[0] >> 2) & 3));
  const unsigned short components = static_cast<unsigned short>(1 + ((data[0] >> 4) % 3));
  const uint32_t length = static_cast<uint32_t>(size - 1);

  ChunkyImageStore store(components, 8, width * height);
  if (store.Allocate() != 0) {
    return 0;
  }
  const ImageView view(GRectangle(0, 0, static_cast<int32_t>(height), static_cast<int32_t>(width)), &store);
  StaticDataBuffer streams[3] = {
      StaticDataBuffer(const_cast<uint8_t*>(data + 1), length, length),
      StaticDataBuffer(const_cast<uint8_t*>(data + 1), length, length),
      StaticDataBuffer(const_cast<uint8_t*>(data + 1), length, length)};
  DataBuffer* sources[3] = {&streams[0], &streams[1], &streams[2]};
  ColorIndexPacker packer;
  packer.Unpack(sources, view);

  // The same bytes through the zlib packer into a small fixed buffer and a growing one.
  StaticDataBuffer input(const_cast<uint8_t*>(data + 1), length, length);
  StaticDataBuffer small;
  if (small.Allocate(4096) == 0) {
    ZLibDataPacker().Unpack(input, small);
  }
  input.Rewind();
  DynamicDataBuffer growing;
  ZLibDataPacker().Unpack(input, growing);
  return 0;
}
