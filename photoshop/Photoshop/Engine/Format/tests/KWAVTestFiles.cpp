/*
 * Builds KWAV files in memory by running the codec's compressor over a predictable pixel pattern,
 * and packs and unpacks the small binary blocks the tests compare. MakeKWAV fills its pixels from
 * SampleValue, so a test can recompute any sample from its index. ResourcesWithResolution and
 * ResolutionInResources share one fixed byte layout and must change together. Failures show as an
 * empty vector or false.
 */
#include "KWAVTestFiles.h"

#include <ResizeEngine/STCodec.h>

#include <cstdio>
#include <cstring>

namespace formattest {

namespace {
// Most significant byte first: 16 is appended as 0, 0, 0, 16.
void putBE32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
}
uint32_t getBE32(const uint8_t* at) {
  return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | at[3];
}
}  // namespace

// For format 21 index 16 gives 65584 % 65536 = 48; for the others index 9 gives 279 % 251 = 28.
uint32_t SampleValue(uint32_t format, size_t index) {
  return format == 21 ? uint32_t(index * 4099 % 65536) : uint32_t(index * 31 % 251);
}

std::vector<uint8_t> MakeKWAV(uint32_t width, uint32_t height, uint32_t format, const std::vector<Block>& blocks,
                              uint16_t extras) {
  // Format 17 has no colour samples, so its pixels consist of the extras alone.
  const uint32_t samples = (format == 0 ? 3 : format == 17 ? 0 : 1) + extras;
  const uint32_t sampleBytes = format == 21 ? 2 : 1;
  std::vector<uint8_t> pixels(size_t(width) * height * samples * sampleBytes);
  for (size_t i = 0; i < size_t(width) * height * samples; ++i) {
    const uint32_t v = SampleValue(format, i);
    if (sampleBytes == 2) {
      const uint16_t wide = uint16_t(v);
      std::memcpy(&pixels[i * 2], &wide, 2);
    } else {
      pixels[i] = uint8_t(v);
    }
  }
  uint64_t handle = 0;
  std::vector<uint8_t> file;
  if (STOpenCompressor(&handle) != 0) return file;
  STSetFileInfoStruct info{};
  info.StructSize = sizeof info;
  STSetFileInfo(handle, &info);
  for (const Block& b : blocks) {
    STSetUserDataStruct user{sizeof(STSetUserDataStruct), 0xFFFFFFFFu, b.id, uint32_t(b.bytes.size()), b.bytes.data()};
    STSetUserData(handle, &user);
  }
  STStartCompressStruct start{sizeof(STStartCompressStruct), 0, 0, 16};
  STSetFrameInfoStruct frame{};
  frame.StructSize = sizeof frame;
  frame.Frame = STRectangle{0, 0, width, height};
  frame.Region = frame.Frame;
  frame.PixelFormat = 0x2100 + format;
  frame.GenericCount = extras;
  void* plane = pixels.data();
  const uint32_t rowBytes = width * samples * sampleBytes;
  STCompressStruct compress{};
  compress.StructSize = sizeof compress;
  compress.Planes = &plane;
  compress.RowBytes = &rowBytes;
  compress.StepMode = 2;
  // Each stage runs only while the result is 0, and the compress call repeats until it reports 100
  // percent.
  int32_t result = STStartCompress(handle, &start);
  if (result == 0) result = STSetFrameInfo(handle, &frame);
  while (result == 0 && compress.PercentDone < 100) result = STCompress(handle, &compress);
  STEndCompressStruct end{sizeof(STEndCompressStruct), 0};
  if (result == 0) result = STEndCompress(handle, &end);
  if (result == 0) {
    // The output size is known only after the end call, so the buffer is sized here before the
    // bytes are fetched.
    file.resize(end.OutputSize);
    STGetOutputBufferStruct output{sizeof(STGetOutputBufferStruct), 0, file.data()};
    if (STGetOutputBuffer(handle, &output) != 0) file.clear();
  }
  STCloseCompressor(handle);
  return file;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  // An empty vector skips the write and counts as success. The file is closed whether or not the
  // write worked, and a failing close, where buffered data may be flushed, also gives false.
  const bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return fclose(f) == 0 && ok;
}

// A file that cannot be opened and an empty file both give an empty vector.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return bytes;
  uint8_t chunk[65536];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  fclose(f);
  return bytes;
}

std::vector<uint8_t> ResolutionBlock(double horizontal, double vertical) {
  std::vector<uint8_t> block(20, 0);
  // Going through a signed integer keeps the two's complement bits of a negative value. 72 becomes
  // 0x00480000, stored as 0, 0, 0x48, 0.
  const uint32_t h = uint32_t(int32_t(horizontal * 65536.0)), v = uint32_t(int32_t(vertical * 65536.0));
  for (int i = 0; i < 4; ++i) {
    block[size_t(12 + i)] = uint8_t(h >> (8 * i));
    block[size_t(16 + i)] = uint8_t(v >> (8 * i));
  }
  return block;
}

std::vector<uint8_t> ResourcesWithResolution() {
  // The first resource takes 4 + 2 + 4 + 4 + 4 = 18 bytes and the second's header 12, which puts
  // its data at byte 30 and the total at 46.
  std::vector<uint8_t> out;
  // Resource 1033 named "abc" (length byte + 3 characters: even), 3 data bytes (padded).
  out.insert(out.end(), {'8', 'B', 'I', 'M', 0x04, 0x09, 3, 'a', 'b', 'c'});
  putBE32(out, 3);
  out.insert(out.end(), {1, 2, 3, 0});
  // Resource 1005 with an empty name (length byte + pad), 16 data bytes.
  out.insert(out.end(), {'8', 'B', 'I', 'M', 0x03, 0xED, 0, 0});
  putBE32(out, 16);
  putBE32(out, 72u << 16);
  out.insert(out.end(), {0, 1, 0, 1});
  putBE32(out, 72u << 16);
  out.insert(out.end(), {0, 1, 0, 1});
  return out;
}

std::pair<int32_t, int32_t> ResolutionInResources(const std::vector<uint8_t>& r) {
  // The layout made above: resource 1005's data starts at byte 30.
  if (r.size() < 30 + 16) return {0, 0};
  // The vertical value follows 8 bytes after the horizontal one: 4 for the number and 4 for the
  // two unit fields.
  return {int32_t(getBE32(&r[30])), int32_t(getBE32(&r[38]))};
}

}  // namespace formattest
