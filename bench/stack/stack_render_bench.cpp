// Rendering a stack at full size. A 6000 x 4000 photo, 16 bits in three planes, goes
// through the develop stage (exposure +0.4, contrast +0.3, saturation +0.2), the tone
// enhancer's curve (shadows +0.3, highlights -0.3) and a crop to 5800 x 3800, into a
// 16-bit image, on one thread and on all threads (or the count given). The two outputs
// must be byte for byte the same. Beside it, in the same run, the floor: a plain copy of
// the same pixels, from the photo into a new image of the same layout, tile by tile on
// the same number of threads. Each time is the best of three.
//   stack_render_bench [threads]
// Bar: output identical; speed-up on 8 threads at least 0.6 x 8. Goal: the render within
// 4 x of the copy on all threads.
#include "BenchHelp.h"
#include "BenchSupport.h"

#include <ZRQtCore/ZRCoreContext.h>
#include <ZRQtCore/ZRCoreFilter.h>
#include <ZRQtCore/ZRCoreFilterMgr.h>
#include <ZRQtCore/ZRCoreImage.h>

#include <ZREffects/ZREffectsKernels.h>

#include <ZRCore/ZRImage.h>

#include <QThread>

#include <atomic>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;
constexpr int kRepeats = 3;
const char kUsage[] =
    "Usage: stack_render_bench [threads]\n"
    "Renders a 24-megapixel 16-bit photo through exposure, contrast, saturation, a tone\n"
    "curve and a crop on one thread and on all threads (or the count given), checks that\n"
    "both outputs are identical, and prints the time per megapixel beside a plain copy of\n"
    "the same pixels on as many threads (the memory-bound floor).\n";

__ZRImage* makePhoto() {
  __ZRImage* photo = nullptr;
  if (ZRImageCreateWithParams2({0, 0, kWidth, kHeight}, 16, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceTiled, &photo) != 0) {
    return nullptr;
  }
  std::vector<float> row(static_cast<size_t>(kWidth) * 3 * 64);
  for (int32_t y0 = 0; y0 < kHeight; y0 += 64) {
    const int32_t rows = std::min(64, kHeight - y0);
    for (int32_t y = 0; y < rows; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        for (int32_t p = 0; p < 3; ++p) {
          row[(size_t(y) * kWidth + x) * 3 + p] = static_cast<float>(
              0.5 + 0.4 * std::sin((x + 7 * p) * 0.003) * std::cos((y0 + y) * 0.002 + p) + 0.05 * std::sin(x * 0.9 + y));
        }
      }
    }
    zreffects::FloatView view{row.data(), {0, y0, kWidth, rows}, 3, int64_t{kWidth} * 3};
    const int32_t written = zreffects::writePixels(photo, view);
    if (written != 0) {
      std::fprintf(stderr, "writing the photo: %d\n", written);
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
  develop->setParamFloat(CFSTR("ToneEnhancerExposure"), 0.4f);
  develop->setParamFloat(CFSTR("ToneEnhancerContrast"), 0.3f);
  develop->setParamFloat(CFSTR("ColorEnhancerSaturation"), 0.2f);
  ZRCoreFilter* tone = filter("ZRCoreFilterToneEnhancer");
  tone->setParamFloat(CFSTR("ToneEnhancerShadows"), 0.3f);
  tone->setParamFloat(CFSTR("ToneEnhancerHilites"), -0.3f);
  ZRCoreFilter* crop = filter("ZRCoreFilterCrop");
  crop->setParamZRRectF(CFSTR("CropRect"), {100, 100, kWidth - 200.0f, kHeight - 200.0f});
  for (ZRCoreFilter* f : {develop, tone, crop}) {
    f->setInputImage(0, image);
    image->Release();
    image = nullptr;
    f->createOutputImage(image);
    f->Release();
  }
  return image;
}

// The floor: the photo's pixels copied into a new image of the same layout, in 512 x 512
// tiles handed out to `threads` threads.
double copySeconds(__ZRImage* photo, int32_t threads) {
  return bench::BestSeconds(kRepeats, [&] {
    __ZRImage* copy = nullptr;
    ZRImageCreateWithParams2({0, 0, kWidth, kHeight}, 16, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceTiled, &copy);
    const int32_t columns = (kWidth + 511) / 512, tiles = columns * ((kHeight + 511) / 512);
    std::atomic<int32_t> next{0};
    auto work = [&] {
      std::vector<uint16_t> buffer(512 * 512 * 3);
      for (int32_t i = next++; i < tiles; i = next++) {
        const ZRRect r{(i % columns) * 512, (i / columns) * 512, std::min(512, kWidth - (i % columns) * 512),
                       std::min(512, kHeight - (i / columns) * 512)};
        ZRImageRead2(photo, r, 0, 2, buffer.data(), r.width * 6, 0);
        ZRImageWrite2(copy, r, 0, 2, buffer.data(), r.width * 6, 0);
      }
    };
    std::vector<std::thread> pool;
    for (int32_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    ZRImageRelease(copy);
  });
}

double processSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

// The wall-clock time of the best of three renders; `cpu` gets the processor time of
// the three divided by three (on a loaded machine the two part ways).
double renderSeconds(ZRCoreImage* stack, int32_t threads, __ZRImage** keep, double* cpu) {
  ZRCoreContext context;
  context.setDepth(16);
  context.setThreadCount(threads);
  const double cpuStart = processSeconds();
  const double best = bench::BestSeconds(kRepeats, [&] {
    __ZRImage* out = nullptr;
    if (context.render(stack, stack->extent(), out) != 0) {
      std::fprintf(stderr, "render failed\n");
      std::exit(1);
    }
    if (*keep) ZRImageRelease(*keep);
    *keep = out;
  });
  *cpu = (processSeconds() - cpuStart) / kRepeats;
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  const int32_t threads = argc > 1 ? std::max(2, std::atoi(argv[1])) : std::max(2, QThread::idealThreadCount());
  __ZRImage* photo = makePhoto();
  if (!photo) {
    std::fprintf(stderr, "could not make the photo\n");
    return 1;
  }
  ZRCoreImage* stack = makeStack(photo);
  const double megapixels = double(kWidth) * kHeight / 1e6;
  const double outMegapixels = double(stack->extent().width) * stack->extent().height / 1e6;

  __ZRImage* one = nullptr;
  __ZRImage* many = nullptr;
  double cpuOne = 0, cpuMany = 0;
  const double renderOne = renderSeconds(stack, 1, &one, &cpuOne);
  const double renderMany = renderSeconds(stack, threads, &many, &cpuMany);
  const double copyOne = copySeconds(photo, 1);
  const double copyMany = copySeconds(photo, threads);
  const bool identical = ZRImageEqual(one, many);

  std::printf("photo %d x %d, 16-bit RGB (%.1f MP), output %d x %d\n", kWidth, kHeight, megapixels,
              stack->extent().width, stack->extent().height);
  double load[3] = {0, 0, 0};
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) load[0] = 0;
    std::fclose(f);
  }
  std::printf("machine: %d processors, load average %.1f\n", QThread::idealThreadCount(), load[0]);
  std::printf("%-28s %10s %12s %14s\n", "", "seconds", "ms per MP", "cpu s per run");
  std::printf("%-28s %10.3f %12.2f %14.3f\n", "render, 1 thread", renderOne, 1000 * renderOne / outMegapixels, cpuOne);
  std::printf("%-28s %10.3f %12.2f %14.3f\n", ("render, " + std::to_string(threads) + " threads").c_str(), renderMany,
              1000 * renderMany / outMegapixels, cpuMany);
  std::printf("%-28s %10.3f %12.2f\n", "plain copy, 1 thread", copyOne, 1000 * copyOne / megapixels);
  std::printf("%-28s %10.3f %12.2f\n", ("plain copy, " + std::to_string(threads) + " threads").c_str(), copyMany,
              1000 * copyMany / megapixels);
  const double speedUp = renderOne / renderMany;
  const double floorRatio = (renderMany / outMegapixels) / (copyMany / megapixels);
  std::printf("outputs identical: %s\n", identical ? "yes" : "NO");
  std::printf("speed-up on %d threads: %.2f (bar %.2f): %s\n", threads, speedUp, 0.6 * threads,
              speedUp >= 0.6 * threads ? "met" : "NOT met");
  std::printf("render / copy per megapixel on %d threads: %.2f (goal 4): %s\n", threads, floorRatio,
              floorRatio <= 4 ? "met" : "not met");
  ZRImageRelease(one);
  ZRImageRelease(many);
  stack->Release();
  ZRImageRelease(photo);
  return identical && speedUp >= 0.6 * threads ? 0 : 1;
}
