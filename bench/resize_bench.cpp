// Mip-map creation and bilinear resizes of a 6000 x 4000 16-bit RGB image, timed against
// OpenCV's cv::resize (INTER_LINEAR and INTER_AREA) on the same pixels in the same run.
//
//   resize_bench [repeats] [--threads=N]
//
// Each case runs `repeats` times (5 by default) after one warm-up run, and the best time
// is reported for:
//   - mips: every mip level of the image, each made from the image itself (what the
//     previews are built from), into new images; OpenCV resizes the same pixels to the
//     same sizes into new matrices;
//   - resize to 0.5, 0.37 and 1.5 times the size, into an existing image, and to 0.5 into
//     a new image made for each run (OpenCV: a new matrix each run).
// Our images are tried as memory images and as tiled images (the tiled store's default
// budget). The numbers compare speed only: the filters differ (ours is the library's own
// bilinear mean of pair interpolations, with its own rounding), so no pixels are compared.
// --threads=N sets OpenCV's thread count (default: its own choice); ours uses every
// processor.
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "CImageBlit.h"
#include "CImageConvertCreate.h"
#include "CImageMipMap.h"
#include "CImageRecMgr.h"
#include "CImageTile.h"

#include <CoreFoundation/CFArray.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <sys/resource.h>

#if __has_include(<opencv2/imgproc.hpp>)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#define RESIZE_BENCH_OPENCV 1
#else
#define RESIZE_BENCH_OPENCV 0
#endif

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;
constexpr int32_t kPlanes = 3;

double BestMilliseconds(int32_t repeats, const std::function<void()>& run) {
  run();  // warm-up: first touches of memory, thread start-up
  double best = 1e30;
  for (int32_t index = 0; index < repeats; ++index) {
    const auto start = Clock::now();
    run();
    best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return best;
}

// A smooth pattern with some noise, as photographs have.
std::vector<uint16_t> MakePixels() {
  std::vector<uint16_t> pixels(static_cast<size_t>(kWidth) * kHeight * kPlanes);
  uint32_t noise = 12345;
  size_t at = 0;
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      for (int32_t plane = 0; plane < kPlanes; ++plane) {
        noise = noise * 1664525u + 1013904223u;
        pixels[at++] = static_cast<uint16_t>((x * 7 + y * 5 + plane * 9000) % 60000 + (noise >> 27));
      }
    }
  }
  return pixels;
}

CImageRec* MakeImage(ZRImageDataSourceType kind, int32_t width, int32_t height) {
  CImageRec* image = nullptr;
  if (CImageConvertCreate::Create(ZRRect{0, 0, width, height}, 16, kPlanes, kZRColorSpaceRGB, 0, kind, image) != 0) {
    std::fprintf(stderr, "cannot make a %d x %d image\n", width, height);
    std::exit(1);
  }
  return image;
}

// Minor page faults of this process so far: fresh memory faults once per page touched.
long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

struct Row {
  std::string name;
  long faults = -1;  // page faults per run of ours, where counted
  double ours = 0;
  double linear = -1;
  double area = -1;
};

void Print(const Row& row) {
  std::printf("%-34s %9.1f ms", row.name.c_str(), row.ours);
  if (row.faults >= 0) std::printf(" (%ld faults)", row.faults);
  if (row.linear >= 0) std::printf("   INTER_LINEAR %7.1f ms (x%.2f)", row.linear, row.ours / row.linear);
  if (row.area >= 0) std::printf("   INTER_AREA %7.1f ms (x%.2f)", row.area, row.ours / row.area);
  std::printf("\n");
}

}  // namespace

const char kUsage[] = R"(Usage: resize_bench [repeats] [--threads=N]

Mip-map creation and bilinear resizes (0.5, 0.37 and 1.5 times) of a 6000 x 4000 16-bit
RGB image, as memory and as tiled images, beside OpenCV's cv::resize (INTER_LINEAR,
INTER_AREA) on the same pixels in the same run. Each case runs `repeats` times (default
5) after a warm-up; the best time is printed. --threads=N sets OpenCV's thread count.
Speed only: the filters differ, so no pixels are compared.
)";

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  int32_t repeats = 5;
  int32_t cvThreads = -1;
  for (int index = 1; index < argc; ++index) {
    if (std::strncmp(argv[index], "--threads=", 10) == 0)
      cvThreads = std::atoi(argv[index] + 10);
    else
      repeats = std::max(1, std::atoi(argv[index]));
  }
  const std::vector<uint16_t> pixels = MakePixels();
  const int64_t rowBytes = static_cast<int64_t>(kWidth) * kPlanes * 2;

  // The mip sizes of the chain.
  std::vector<std::pair<int32_t, int32_t>> mipSizes;
  for (int32_t level = 1; level <= CImageMipMap::kMaxLevel; ++level) {
    int32_t width = 0, height = 0;
    CImageMipMap::GetMipSize(kWidth, kHeight, level, false, width, height);
    if (width == 0 || height == 0) break;
    mipSizes.emplace_back(width, height);
  }
  const std::pair<const char*, double> scales[] = {{"0.5", 0.5}, {"0.37", 0.37}, {"1.5", 1.5}};

#if RESIZE_BENCH_OPENCV
  if (cvThreads >= 0) cv::setNumThreads(cvThreads);
  const cv::Mat cvSource(kHeight, kWidth, CV_16UC3, const_cast<uint16_t*>(pixels.data()));
  std::printf("OpenCV %s, %d threads\n", CV_VERSION, cv::getNumThreads());
#else
  std::printf("OpenCV not available: our times only\n");
#endif
  std::printf("%d x %d 16-bit RGB, best of %d\n\n", kWidth, kHeight, repeats);

  std::vector<Row> rows;
  for (ZRImageDataSourceType kind : {kZRImageDataSourceMemory, kZRImageDataSourceTiled}) {
    const char* kindName = kind == kZRImageDataSourceMemory ? "memory" : "tiled";
    CImageRec* source = MakeImage(kind, kWidth, kHeight);
    if (source->Write(source->GetBounds(), 0, kPlanes - 1, reinterpret_cast<const uint8_t*>(pixels.data()), rowBytes,
                      0) != 0) {
      std::fprintf(stderr, "cannot write the source\n");
      return 1;
    }

    Row mips{std::string("mips (") + kindName + ")"};
    mips.ours = BestMilliseconds(repeats, [&] {
      CFMutableArrayRef levels = nullptr;
      if (CImageMipMap::CreateMips(source, levels) != 0) std::fprintf(stderr, "mips failed\n");
      if (levels) CFRelease(levels);
    });
#if RESIZE_BENCH_OPENCV
    for (int interpolation : {cv::INTER_LINEAR, cv::INTER_AREA}) {
      const double time = BestMilliseconds(repeats, [&] {
        for (const auto& size : mipSizes) {
          cv::Mat level;
          cv::resize(cvSource, level, cv::Size(size.first, size.second), 0, 0, interpolation);
        }
      });
      (interpolation == cv::INTER_LINEAR ? mips.linear : mips.area) = time;
    }
#endif
    rows.push_back(mips);

    for (const auto& scale : scales) {
      const auto width = static_cast<int32_t>(kWidth * scale.second);
      const auto height = static_cast<int32_t>(kHeight * scale.second);
      CImageRec* destination = MakeImage(kind, width, height);
      Row row{std::string("resize x") + scale.first + " (" + kindName + ")"};
      row.ours = BestMilliseconds(repeats, [&] {
        if (CImageBlit::Blit(source, source->GetBounds(), destination, destination->GetBounds(), 0, 0, nullptr) != 0)
          std::fprintf(stderr, "resize failed\n");
      });
#if RESIZE_BENCH_OPENCV
      cv::Mat out(height, width, CV_16UC3);
      row.linear = BestMilliseconds(repeats, [&] { cv::resize(cvSource, out, out.size(), 0, 0, cv::INTER_LINEAR); });
      row.area = BestMilliseconds(repeats, [&] { cv::resize(cvSource, out, out.size(), 0, 0, cv::INTER_AREA); });
#endif
      destination->Release();
      rows.push_back(row);
      if (scale.second != 0.5) continue;
      // The same resize into a new image each time (made, filled, released), as a caller
      // that resizes for a preview does.
      Row fresh{std::string("resize x") + scale.first + " new (" + kindName + ")"};
      const long faultsBefore = MinorFaults();
      fresh.ours = BestMilliseconds(repeats, [&] {
        CImageRec* made = MakeImage(kind, width, height);
        if (CImageBlit::Blit(source, source->GetBounds(), made, made->GetBounds(), 0, 0, nullptr) != 0)
          std::fprintf(stderr, "resize failed\n");
        made->Release();
      });
      fresh.faults = (MinorFaults() - faultsBefore) / (repeats + 1);
#if RESIZE_BENCH_OPENCV
      fresh.linear = BestMilliseconds(repeats, [&] {
        cv::Mat made;
        cv::resize(cvSource, made, cv::Size(width, height), 0, 0, cv::INTER_LINEAR);
      });
#endif
      rows.push_back(fresh);
    }
    source->Release();
  }
  for (const Row& row : rows) Print(row);
  CImageRecMgr::GetSharedInstance()->Shutdown();
  return 0;
}
