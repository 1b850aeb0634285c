// Opening a 24-megapixel JPEG (6000 x 4000, baseline, 4:2:0) into a document through the
// framework, beside djpeg decoding the same file to /dev/null in the same run, alternated
// round by round. The file is written by cjpeg from a photo-like picture (a lit gradient,
// shapes, text and sensor noise).
//   jpeg_bench [--rounds N] [folder]   (default: $TMPDIR or /tmp)
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "BenchPhoto.h"
#include "BenchSupport.h"

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatOptions.h>

#include <ZRCore/ZRUtils.h>

#include <QGuiApplication>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// The photo-like picture as a binary PPM for cjpeg.
bool WritePPM(const std::string& path) {
  const QImage image = bench::PhotoLikeImage(kWidth, kHeight, 3);
  FILE* file = std::fopen(path.c_str(), "wbe");
  if (!file) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", kWidth, kHeight);
  std::vector<unsigned char> row(static_cast<size_t>(kWidth) * 3);
  for (int y = 0; y < kHeight; ++y) {
    const QRgb* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < kWidth; ++x) {
      row[static_cast<size_t>(x) * 3] = static_cast<unsigned char>(qRed(pixels[x]));
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<unsigned char>(qGreen(pixels[x]));
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<unsigned char>(qBlue(pixels[x]));
    }
    std::fwrite(row.data(), 1, row.size(), file);
  }
  return std::fclose(file) == 0;
}

}  // namespace

const char kUsage[] = R"(Usage: jpeg_bench [--rounds N] [folder]

Opening a 24-megapixel baseline 4:2:0 JPEG (6000 x 4000, written by cjpeg at quality 90
from a photo-like picture: a lit gradient, shapes, text and sensor noise) into a document,
into a tiled and into a memory image, beside djpeg decoding the same file to /dev/null in
the same run. Each round runs ours once and djpeg once; prints the ratio per round and the
best and median, with the load average. djpeg decodes with libjpeg-turbo's default
settings and writes nothing; ours also lays the pixels out in the document's image.
  --rounds N   alternated rounds (default 5)
The files go to `folder` (default $TMPDIR or /tmp).
)";

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  int rounds = 5;
  const char* folderArgument = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else folderArgument = argv[i];
  }
  // The picture's text needs the fonts of a GUI application.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const std::string folder = bench::WorkFolder(folderArgument, "jpeg_bench");
  std::filesystem::create_directories(folder);
  const std::string ppm = folder + "/jpeg_bench.ppm";
  const std::string jpeg = folder + "/jpeg_bench.jpg";
  if (!WritePPM(ppm) || bench::RunProgram({"/usr/bin/cjpeg", "-quality", "90", "-outfile", jpeg, ppm}) != 0) {
    std::printf("could not make the test file (cjpeg from libjpeg-turbo-progs is needed)\n");
    return 1;
  }
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(jpeg.c_str()),
                                                         static_cast<CFIndex>(jpeg.size()), false);
  int32_t failures = 0;
  std::printf("24-megapixel JPEG of photo-like content; load average %.1f at the start\n", bench::LoadAverage());
  auto djpeg = [&] {
    if (bench::RunProgram({"/usr/bin/djpeg", "-outfile", "/dev/null", jpeg}) != 0) ++failures;
  };
  const bench::Alternated tiled = bench::Alternate(
      rounds,
      [&] {
        __ZRDoc* doc = nullptr;
        if (ZRImageFormatCreateDocFromFile(url, nullptr, nullptr, &doc) != 0) ++failures;
        if (doc) ZRDocRelease(doc);
      },
      djpeg);
  // The same decode into a memory image, without the tiled store's backing file.
  __ZRImageFormatOptions* memory = ZRImageFormatOptionsCreate();
  ZRImageFormatOptionsSetDataSourceType(memory, kZRImageDataSourceMemory);
  const bench::Alternated inMemory = bench::Alternate(
      rounds,
      [&] {
        __ZRDoc* doc = nullptr;
        if (ZRImageFormatCreateDocFromFile(url, nullptr, memory, &doc) != 0) ++failures;
        if (doc) ZRDocRelease(doc);
      },
      djpeg);
  const double megapixels = static_cast<double>(kWidth) * kHeight / 1e6;
  tiled.print("open into a document (tiled image) / djpeg");
  inMemory.print("open into a document (memory image) / djpeg");
  std::printf("  tiled %.1f MP/s, memory %.1f MP/s, djpeg %.1f MP/s (best of each); load average %.1f at the end\n",
              megapixels / tiled.bestOurs(), megapixels / inMemory.bestOurs(),
              megapixels / std::min(tiled.bestPeer(), inMemory.bestPeer()), bench::LoadAverage());
  if (failures) std::printf("  %d runs failed\n", failures);
  ZRImageFormatOptionsRelease(memory);
  CFRelease(url);
  std::remove(ppm.c_str());
  std::remove(jpeg.c_str());
  std::remove(folder.c_str());  // the bench's folder, empty now
  return failures ? 1 : 0;
}
