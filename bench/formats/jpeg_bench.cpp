// Opening a 24-megapixel JPEG (6000 x 4000, baseline, 4:2:0) into a document through the
// framework, beside djpeg decoding the same file to /dev/null in the same run. The file is
// written by cjpeg from a photo-like picture; each timing is the best of five.
//   jpeg_bench [folder]   (default: $TMPDIR or /tmp)
#include "BenchHelp.h"
#include "BenchSupport.h"

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatOptions.h>

#include <ZRCore/ZRUtils.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kRepeats = 5;

// A photo-like picture: smooth gradients with fine noise.
bool WritePPM(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "wbe");
  if (!file) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", kWidth, kHeight);
  std::vector<unsigned char> row(static_cast<size_t>(kWidth) * 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t noise = ZRUtilsFastHash(&x, 4) ^ (static_cast<uint32_t>(y) * 2654435761u);
      for (int c = 0; c < 3; ++c)
        row[static_cast<size_t>(x) * 3 + c] =
            static_cast<unsigned char>((x / 30 + y / 20 + c * 60 + static_cast<int>((noise >> (c * 4)) & 7)) & 0xFF);
    }
    std::fwrite(row.data(), 1, row.size(), file);
  }
  return std::fclose(file) == 0;
}

}  // namespace

const char kUsage[] = R"(Usage: jpeg_bench [folder]

Opening a 24-megapixel baseline 4:2:0 JPEG (6000 x 4000, written by cjpeg from a
photo-like picture) into a document, beside djpeg decoding the same file in the same run;
each time is the best of five. The files go to `folder` (default $TMPDIR or /tmp).
)";

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = argc > 1 ? argv[1] : (tmp ? tmp : "/tmp");
  const std::string ppm = folder + "/jpeg_bench.ppm";
  const std::string jpeg = folder + "/jpeg_bench.jpg";
  if (!WritePPM(ppm) || bench::RunProgram({"/usr/bin/cjpeg", "-quality", "90", "-outfile", jpeg, ppm}) != 0) {
    std::printf("could not make the test file (cjpeg from libjpeg-turbo-progs is needed)\n");
    return 1;
  }
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(jpeg.c_str()),
                                                         static_cast<CFIndex>(jpeg.size()), false);
  int32_t failures = 0;
  const double ours = bench::BestSeconds(kRepeats, [&] {
    __ZRDoc* doc = nullptr;
    if (ZRImageFormatCreateDocFromFile(url, nullptr, nullptr, &doc) != 0) ++failures;
    if (doc) ZRDocRelease(doc);
  });
  // The same decode into a memory image, without the tiled store's backing file.
  __ZRImageFormatOptions* memory = ZRImageFormatOptionsCreate();
  ZRImageFormatOptionsSetDataSourceType(memory, kZRImageDataSourceMemory);
  const double oursMemory = bench::BestSeconds(kRepeats, [&] {
    __ZRDoc* doc = nullptr;
    if (ZRImageFormatCreateDocFromFile(url, nullptr, memory, &doc) != 0) ++failures;
    if (doc) ZRDocRelease(doc);
  });
  const double djpeg = bench::BestSeconds(kRepeats, [&] {
    if (bench::RunProgram({"/usr/bin/djpeg", "-outfile", "/dev/null", jpeg}) != 0) ++failures;
  });
  const double megapixels = static_cast<double>(kWidth) * kHeight / 1e6;
  std::printf("24-megapixel JPEG, best of %d\n", kRepeats);
  std::printf("  open into a document (tiled image):  %.3f s  %.1f MP/s  %.2fx djpeg\n", ours, megapixels / ours,
              ours / djpeg);
  std::printf("  open into a document (memory image): %.3f s  %.1f MP/s  %.2fx djpeg\n", oursMemory,
              megapixels / oursMemory, oursMemory / djpeg);
  std::printf("  djpeg to /dev/null:                   %.3f s  %.1f MP/s\n", djpeg, megapixels / djpeg);
  if (failures) std::printf("  %d runs failed\n", failures);
  ZRImageFormatOptionsRelease(memory);
  CFRelease(url);
  std::remove(ppm.c_str());
  std::remove(jpeg.c_str());
  return failures ? 1 : 0;
}
