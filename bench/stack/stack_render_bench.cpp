// Rendering a stack at full size against a tiled copy of the same pixels, timed in
// alternation. See kUsage for what is measured and the bars.
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "BenchSupport.h"
#include "ZRPhotoContent.h"

#include <ZRQtPixels/ZRCoreContext.h>
#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRCoreFilterMgr.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZRCore/ZRImage.h>

#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;
constexpr ZRRect kCrop = {100, 100, kWidth - 200, kHeight - 200};
const char kUsage[] =
    "Usage: stack_render_bench [--rounds N] [threads]\n"
    "\n"
    "Renders a 6000 x 4000 16-bit RGB photo with photo-like content (regions with hard\n"
    "edges, gradients, sensor noise, lines of text, clipped highlights and shadows) at full\n"
    "size through the develop stage (exposure +0.4, contrast +0.3, saturation +0.2), the\n"
    "tone enhancer's curve (shadows +0.3, highlights -0.3) and a crop to 5800 x 3800, into a\n"
    "16-bit image.\n"
    "\n"
    "The peer is the memory-bound floor of the same work: the same 5800 x 3800 pixels of the\n"
    "photo copied in 512 x 512 tiles into a new 16-bit image of the output's size, through\n"
    "the same store calls the render reads and writes with, on as many threads. No filter\n"
    "runs in the peer: it is a copy, not the same algorithm. Both handle the same pixel\n"
    "count, so the ratio of times is the ratio per megapixel.\n"
    "\n"
    "Each round runs ours, then the peer, so a change of load meets both; every round's\n"
    "ratio is printed, then the best and the median (goals and bars are judged on the\n"
    "median):\n"
    "  1. render on 1 thread against the copy on 1 thread (goal: ratio at most 4);\n"
    "  2. with threads > 1: render on `threads` threads against the copy on as many;\n"
    "  3. with threads > 1: the speed-up, render on 1 thread over render on `threads`\n"
    "     threads, alternated the same way (bar: at least 0.6 x threads).\n"
    "The outputs of 1 and of `threads` threads must be byte for byte the same; the hash of\n"
    "the output's samples is printed, so runs of two builds show whether they agree.\n"
    "\n"
    "  threads      worker threads of sections 2 and 3 (default: the processors; 1: only\n"
    "               section 1, for a run pinned to one core with taskset -c N)\n"
    "  --rounds N   rounds of each section (default 5)\n"
    "Exit status 0 when the outputs agree and every goal and bar is met.\n";

__ZRImage* makePhoto() {
  __ZRImage* photo = nullptr;
  if (ZRImageCreateWithParams2({0, 0, kWidth, kHeight}, 16, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceTiled, &photo) != 0) {
    return nullptr;
  }
  std::vector<uint16_t> band(static_cast<size_t>(kWidth) * 3 * 64);
  for (int32_t y0 = 0; y0 < kHeight; y0 += 64) {
    const int32_t rows = std::min(64, kHeight - y0);
    for (int32_t y = 0; y < rows; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        for (int32_t p = 0; p < 3; ++p) band[(size_t(y) * kWidth + x) * 3 + p] = zrtest::photoSample16(x, y0 + y, p);
      }
    }
    const int32_t written = ZRImageWrite2(photo, {0, y0, kWidth, rows}, 0, 2, band.data(), kWidth * 6, 0);
    if (written != 0) {
      std::fprintf(stderr, "writing the photo: %d\n", written);
      ZRImageRelease(photo);
      return nullptr;
    }
  }
  return photo;
}

ZRCoreFilter* filter(const char* name) {
  ZRCoreFilter* f = nullptr;
  ZRCoreFilterMgr::sharedInstance()->createFilter(QString::fromLatin1(name), f);
  return f;
}

// The stack over the photo (+1).
ZRCoreImage* makeStack(__ZRImage* photo) {
  ZRCoreImage* image = nullptr;
  ZRCoreImage::createWithImage(photo, 1.0f, image);
  ZRCoreFilter* develop = filter("ZRCoreFilterRAWDecodeStage2");
  develop->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerExposure), 0.4f);
  develop->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerContrast), 0.3f);
  develop->setParamFloat(CFSTR(ZRPARAM_ColorEnhancerSaturation), 0.2f);
  ZRCoreFilter* tone = filter("ZRCoreFilterToneEnhancer");
  tone->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerShadows), 0.3f);
  tone->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerHilites), -0.3f);
  ZRCoreFilter* crop = filter("ZRCoreFilterCrop");
  crop->setParamZRRectF(CFSTR(ZRPARAM_CropRect), {float(kCrop.x), float(kCrop.y), float(kCrop.width), float(kCrop.height)});
  for (ZRCoreFilter* f : {develop, tone, crop}) {
    f->setInputImage(0, image);
    image->Release();
    image = nullptr;
    f->createOutputImage(image);
    f->Release();
  }
  return image;
}

// The peer: the crop's pixels of the photo copied into a new image of the output's size,
// in 512 x 512 tiles handed out to `threads` threads.
void copyOnce(__ZRImage* photo, int32_t threads) {
  __ZRImage* copy = nullptr;
  if (ZRImageCreateWithParams2({0, 0, kCrop.width, kCrop.height}, 16, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceTiled,
                               &copy) != 0) {
    std::fprintf(stderr, "could not make the copy\n");
    std::exit(1);
  }
  const int32_t columns = (kCrop.width + 511) / 512, tiles = columns * ((kCrop.height + 511) / 512);
  std::atomic<int32_t> next{0};
  auto work = [&] {
    // On a cache line, as the render's staging is: the C library's block copy runs at
    // little more than half speed into a destination that is not, and the floor must not
    // move with where the heap happens to put the buffer.
    std::vector<uint16_t> memory(512 * 512 * 3 + 32);
    const auto address = reinterpret_cast<uintptr_t>(memory.data());
    uint16_t* const buffer = memory.data() + ((64 - address % 64) % 64) / 2;
    for (int32_t i = next++; i < tiles; i = next++) {
      const ZRRect to{(i % columns) * 512, (i / columns) * 512, std::min(512, kCrop.width - (i % columns) * 512),
                      std::min(512, kCrop.height - (i / columns) * 512)};
      const ZRRect from{to.x + kCrop.x, to.y + kCrop.y, to.width, to.height};
      if (ZRImageRead2(photo, from, 0, 2, buffer, to.width * 6, 0) != 0 ||
          ZRImageWrite2(copy, to, 0, 2, buffer, to.width * 6, 0) != 0) {
        std::fprintf(stderr, "copy failed\n");
        std::exit(1);
      }
    }
  };
  std::vector<std::thread> pool;
  for (int32_t t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  ZRImageRelease(copy);
}

// One render of the stack on `threads` threads; the output replaces `*keep`.
void renderOnce(ZRCoreImage* stack, int32_t threads, __ZRImage** keep) {
  ZRCoreContext context;
  context.setDepth(16);
  context.setThreadCount(threads);
  __ZRImage* out = nullptr;
  if (context.render(stack, stack->extent(), out) != 0) {
    std::fprintf(stderr, "render failed\n");
    std::exit(1);
  }
  if (*keep) ZRImageRelease(*keep);
  *keep = out;
}

// FNV-1a over the output's samples, row by row.
uint64_t samplesHash(__ZRImage* image) {
  const ZRRect bounds = ZRImageGetBounds(image);
  std::vector<uint16_t> row(static_cast<size_t>(bounds.width) * 3);
  uint64_t hash = 1469598103934665603ULL;
  for (int32_t y = 0; y < bounds.height; ++y) {
    ZRImageRead2(image, {bounds.x, bounds.y + y, bounds.width, 1}, 0, 2, row.data(), bounds.width * 6, 0);
    const auto* bytes = reinterpret_cast<const uint8_t*>(row.data());
    for (size_t i = 0; i < row.size() * 2; ++i) hash = (hash ^ bytes[i]) * 1099511628211ULL;
  }
  return hash;
}

double loadAverage() {
  double load = 0;
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = 0;
    std::fclose(f);
  }
  return load;
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  int32_t threads = std::max(1, QThread::idealThreadCount());
  int rounds = 5;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else {
      threads = std::max(1, std::atoi(argv[i]));
    }
  }
  __ZRImage* photo = makePhoto();
  if (!photo) {
    std::fprintf(stderr, "could not make the photo\n");
    return 1;
  }
  ZRCoreImage* stack = makeStack(photo);
  const ZRRect extent = stack->extent();
  if (extent.width != kCrop.width || extent.height != kCrop.height) {
    std::fprintf(stderr, "the stack's output is %d x %d, not the crop\n", extent.width, extent.height);
    return 1;
  }
  std::printf("photo %d x %d, 16-bit RGB, photo-like content; output %d x %d (%.1f MP)\n", kWidth, kHeight,
              extent.width, extent.height, double(extent.width) * extent.height / 1e6);
  std::printf("machine: %d processors, load average %.1f at the start\n", QThread::idealThreadCount(), loadAverage());

  bool met = true;
  __ZRImage* one = nullptr;
  __ZRImage* many = nullptr;
  // A first render and copy outside the timing: pages of the store and the filters'
  // tables are made once.
  renderOnce(stack, 1, &one);
  copyOnce(photo, 1);

  const bench::Alternated single = bench::Alternate(rounds, [&] { renderOnce(stack, 1, &one); }, [&] { copyOnce(photo, 1); });
  single.print("render / copy, 1 thread:");
  // Judged on the median: one lucky round does not meet a goal.
  const bool singleMet = single.medianRatio() <= 4;
  std::printf("goal render / copy on 1 thread at most 4: best %.2f, median %.2f: %s\n", single.bestRatio(),
              single.medianRatio(), singleMet ? "met" : "NOT met");
  met = met && singleMet;
  const uint64_t hashOne = samplesHash(one);
  std::printf("output hash (1 thread): %016llx\n", static_cast<unsigned long long>(hashOne));

  if (threads > 1) {
    const std::string label = "render / copy, " + std::to_string(threads) + " threads:";
    const bench::Alternated wide =
        bench::Alternate(rounds, [&] { renderOnce(stack, threads, &many); }, [&] { copyOnce(photo, threads); });
    wide.print(label.c_str());

    // Ours is the render on many threads, the peer the render on one: each ratio is the
    // inverse of that round's speed-up.
    const bench::Alternated scaling =
        bench::Alternate(rounds, [&] { renderOnce(stack, threads, &many); }, [&] { renderOnce(stack, 1, &one); });
    std::vector<double> speedUps;
    for (size_t i = 0; i < scaling.ratios.size(); ++i) {
      speedUps.push_back(scaling.ratios[i] > 0 ? 1 / scaling.ratios[i] : 0);
      std::printf("speed-up round %zu: 1 thread %.4f s, %d threads %.4f s, speed-up %.2f\n", i + 1, scaling.peer[i],
                  threads, scaling.ours[i], speedUps.back());
    }
    const double bestSpeedUp = *std::max_element(speedUps.begin(), speedUps.end());
    const double medianSpeedUp = bench::Alternated::median(speedUps);
    const bool scalingMet = medianSpeedUp >= 0.6 * threads;
    std::printf("bar speed-up on %d threads at least %.2f: best %.2f, median %.2f: %s\n", threads, 0.6 * threads,
                bestSpeedUp, medianSpeedUp, scalingMet ? "met" : "NOT met");
    met = met && scalingMet;
    const bool identical = ZRImageEqual(one, many);
    std::printf("outputs of 1 and %d threads identical: %s\n", threads, identical ? "yes" : "NO");
    met = met && identical;
  }
  std::printf("load average %.1f at the end\n", loadAverage());
  if (one) ZRImageRelease(one);
  if (many) ZRImageRelease(many);
  stack->Release();
  ZRImageRelease(photo);
  return met ? 0 : 1;
}
