// KWAV files from outside through the decompressor's exported functions: the queries,
// then a decode of frame 0 into small buffers, once from the whole input and once from
// the input appended in pieces (a file that is still arriving), at the frame's size when
// it is small and reduced otherwise. The first input byte picks the output format, the
// worker count and whether the input comes in pieces; the rest is the file.
#include "DecodeInstance.h"

#include <ResizeEngine/Instance.h>
#include <ResizeEngine/STCodec.h>

#include <stddef.h>
#include <stdint.h>

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t kMaxSide = 96;  // output buffers stay small whatever the file claims

void Decode(uint64_t handle, uint32_t width, uint32_t height, uint32_t code, uint32_t samples, uint16_t generic,
            bool bands) {
  const uint32_t indices[2] = {0, 1};
  STStartDecompressStruct start{};
  start.StructSize = sizeof start;
  start.OutputWidth = width;
  start.OutputHeight = height;
  start.PixelFormat = code;
  start.GenericCount = generic;
  start.GenericIndices = indices;
  start.Progressive = 1;
  start.Scaling = 16;
  start.BandOutput = bands ? 1 : 0;
  if (STStartDecompress(handle, &start) != 0) return;
  // Every band fits a buffer of the whole output: bands are at most the output's size.
  std::vector<uint8_t> colour(size_t(width) * height * samples * 2);
  std::vector<uint8_t> planes[2] = {std::vector<uint8_t>(size_t(width) * height * 2),
                                    std::vector<uint8_t>(size_t(width) * height * 2)};
  void* pointers[3] = {colour.data(), planes[0].data(), planes[1].data()};
  const uint32_t strides[3] = {width * samples * 2, width * 2, width * 2};
  STDecompressStruct record{};
  record.StructSize = sizeof record;
  record.Planes = pointers;
  record.RowBytes = strides;
  record.StepMode = 2;
  for (int calls = 0; calls < 10000; ++calls) {
    if (STDecompress(handle, &record) != 0 || record.PercentDone >= 100) break;
  }
  STEndDecompress(handle);
}

void Queries(uint64_t handle) {
  STGetFileInfoStruct info{};
  info.StructSize = sizeof info;
  if (STGetFileInfo(handle, &info) != 0) return;
  for (uint32_t frame = 0; frame < std::min(info.NumFrames, 4u); ++frame) {
    STGetFrameInfoStruct frameInfo{};
    frameInfo.StructSize = sizeof frameInfo;
    frameInfo.Frame = frame;
    if (STGetFrameInfo(handle, &frameInfo) != 0) continue;
    STVisuallyLosslessStruct lossless{sizeof lossless, frame, 40, 30, 0};
    STGetVisuallyLosslessLength(handle, &lossless);
    if (frameInfo.GenericCount <= 24) {
      uint32_t lengths[24] = {};
      STGetLabelLengthsStruct labelLengths{sizeof labelLengths, frame, lengths};
      if (STGetLabelLengths(handle, &labelLengths) == 0) {
        std::vector<std::vector<uint8_t>> labels(frameInfo.GenericCount);
        std::vector<void*> destinations(frameInfo.GenericCount);
        for (uint32_t j = 0; j < frameInfo.GenericCount; ++j) {
          labels[j].resize(std::min<uint32_t>(lengths[j], 1u << 16) + 1);
          destinations[j] = labels[j].data();
        }
        bool fits = true;
        for (uint32_t j = 0; j < frameInfo.GenericCount; ++j) fits = fits && lengths[j] < (1u << 16);
        STGetLabelsStruct get{sizeof get, frame, destinations.data()};
        if (fits) STGetLabels(handle, &get);
      }
    }
  }
  for (uint32_t table = 0; table < std::min(info.NumColorTables, 2u); ++table) {
    STGetColorTableSizeStruct size{sizeof size, table, 0};
    if (STGetColorTableSize(handle, &size) != 0 || size.NumColors == 0 || size.NumColors > 0x10000) continue;
    std::vector<uint8_t> red(size.NumColors), green(size.NumColors), blue(size.NumColors);
    uint8_t* planes[3] = {red.data(), green.data(), blue.data()};
    STGetStoredColorTableStruct stored{sizeof stored, table, 2, 0, planes, 0, 0};
    STGetStoredColorTable(handle, &stored);
  }
  for (uint32_t frame : {0xFFFFFFFFu, 0u}) {
    STGetUserInfoStruct user{sizeof user, frame, 0, 0, 0};
    if (STGetUserInfo(handle, &user) != 0 || user.Length > (1u << 20)) continue;
    std::vector<uint8_t> bytes(user.Length + 1);
    STGetUserDataStruct data{sizeof data, frame, 0, 0, bytes.data()};
    STGetUserData(handle, &data);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1u << 20)) return 0;
  const uint8_t choice = data[0];
  const std::vector<uint8_t> file(data + 1, data + size);
  uint32_t valid = 0;
  STTestIfValid(file.data(), uint32_t(file.size()), &valid);

  uint64_t handle = 0;
  if (STOpenDecompressor(&handle) != 0) return 0;
  static_cast<DecodeInstance*>(Instance::GetInstance(static_cast<unsigned long>(handle), Instance::kDecompressor))
      ->SetWorkers(choice & 1 ? 2 : 1);
  STSetInputBufferStruct input{};
  input.StructSize = sizeof input;
  if (choice & 2) {
    // In pieces, each from a buffer of its own size.
    STResetInputBuffer(handle);
    const size_t piece = 1 + (choice >> 4) * 97;
    for (size_t at = 0; at < file.size(); at += piece) {
      const std::vector<uint8_t> bytes(file.begin() + long(at), file.begin() + long(std::min(file.size(), at + piece)));
      input.Length = uint32_t(bytes.size());
      input.Bytes = bytes.data();
      if (STAppendInputBuffer(handle, &input) != 0) break;
    }
  } else {
    input.Length = uint32_t(file.size());
    input.Bytes = file.data();
    STSetInputBuffer(handle, &input);
  }
  Queries(handle);
  STGetFrameInfoStruct frameInfo{};
  frameInfo.StructSize = sizeof frameInfo;
  if (STGetFrameInfo(handle, &frameInfo) == 0 && frameInfo.Bounds.width > 0 && frameInfo.Bounds.height > 0) {
    uint32_t w = frameInfo.Bounds.width, h = frameInfo.Bounds.height;
    while (w > kMaxSide || h > kMaxSide) {
      w = (w + 1) / 2;
      h = (h + 1) / 2;
    }
    // RGB, grey 16-bit or no colour, with 0 to 2 generic components; sometimes enlarged.
    static const uint32_t kCodes[4][2] = {{0x100, 3}, {0x115, 1}, {0x111, 0}, {0x2100, 5}};
    const uint32_t* code = kCodes[(choice >> 2) & 3];
    const uint16_t generic = uint16_t(std::min<uint32_t>(frameInfo.GenericCount, code[0] == 0x111 ? 2 : (choice >> 4) % 3));
    if (choice & 0x40 && w * 2 <= kMaxSide && h * 2 <= kMaxSide) {
      w *= 2;
      h *= 2;
    }
    Decode(handle, w, h, code[0], std::max<uint32_t>(code[1], 1), generic, (choice & 0x80) != 0);
  }
  STCloseDecompressor(handle);
  return 0;
}
