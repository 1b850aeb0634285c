// Time and memory of reading the image save format when its tiles are of one colour.
//
//   image_load_bench
//
// Two streams of pattern records only are built in memory: 82 KB that describe a
// 16,384 x 16,384 8-bit RGBA image (1 GiB of pixels) and 328 KB that describe a
// 32,768 x 32,768 one (4 GiB). Each is read with ZRImageCreateFromStream, one pixel of a
// far corner is read back, and the image is released. Reported per stream: the wall-clock
// time of the read and the process's peak resident memory after it. The bar: each read
// under 2 s, and the peak under 300 MB. Exit status 1 when a bar is missed or the pixel
// read back is not the stream's colour.
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "ZRImage.h"
#include "ZRStream.h"

#include <CoreFoundation/CFData.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr double kMaxSeconds = 2.0;
constexpr double kMaxPeakMB = 300.0;

void PutInt(std::vector<uint8_t>& bytes, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(bits >> (24 - 8 * i)));
}

// Header (version, width, height, depth 8, RGB, transparency, 4 planes), then one pattern
// record per 256-pixel tile.
std::vector<uint8_t> SolidStream(int32_t side, const uint8_t (&pixel)[4]) {
  std::vector<uint8_t> bytes;
  for (int32_t value : {0, side, side, 8, 2, 1, 4}) PutInt(bytes, value);
  const int32_t tiles = (side + 255) / 256;
  for (int32_t row = 0; row < tiles; ++row)
    for (int32_t col = 0; col < tiles; ++col) {
      for (int32_t value : {row, col, 1, 4}) PutInt(bytes, value);
      bytes.insert(bytes.end(), pixel, pixel + 4);
    }
  return bytes;
}

double PeakMB() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

const char* const kUsage = R"(Usage: image_load_bench

Time and memory of reading the image save format when its tiles are of one colour: an
82 KB stream of pattern records that describes a 16384 x 16384 8-bit RGBA image (1 GiB)
and a 328 KB one that describes a 32768 x 32768 image (4 GiB) are read with
ZRImageCreateFromStream. Prints the time of each read and the peak resident memory after
it; the bar is each read under 2 s and the peak under 300 MB. Exit status 1 when a bar is
missed or the pixel read back is not the stream's colour.
)";

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  const uint8_t pixel[4] = {0x20, 0x40, 0x60, 0xFF};
  bool ok = true;
  for (const int32_t side : {16384, 32768}) {
    const std::vector<uint8_t> bytes = SolidStream(side, pixel);
    CFDataRef data = CFDataCreate(nullptr, bytes.data(), static_cast<CFIndex>(bytes.size()));
    __ZRStream* stream = ZRStreamCreateForData(data);
    CFRelease(data);
    ZRStreamOpen(stream);
    ZRStreamSetByteOrder(stream, kZRStreamByteOrderBigEndian);
    const auto start = std::chrono::steady_clock::now();
    __ZRImage* image = nullptr;
    const int32_t result = ZRImageCreateFromStream(stream, &image);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ZRStreamRelease(stream);
    uint8_t corner[4] = {};
    const bool colour = result == 0 && image &&
                        ZRImageRead(image, ZRRect{side - 1, side - 1, 1, 1}, 0, -1, corner, 0) == 0 &&
                        corner[0] == pixel[0] && corner[1] == pixel[1] && corner[2] == pixel[2] && corner[3] == pixel[3];
    if (image) ZRImageRelease(image);
    const double peak = PeakMB();
    const double gib = static_cast<double>(side) * side * 4 / (1024.0 * 1024.0 * 1024.0);
    std::printf("%zu-byte stream -> %d x %d (%.1f GiB): result %d, %.3f s, peak RSS %.1f MB, colour %s\n",
                bytes.size(), side, side, gib, result, seconds, peak, colour ? "right" : "WRONG");
    ok = ok && result == 0 && colour && seconds < kMaxSeconds && peak < kMaxPeakMB;
  }
  std::printf("bar (each read < %.0f s, peak < %.0f MB): %s\n", kMaxSeconds, kMaxPeakMB, ok ? "met" : "MISSED");
  return ok ? 0 : 1;
}
