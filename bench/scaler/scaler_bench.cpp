// The public scaler against OpenCV on a 24-megapixel 8-bit RGB image (6000 x 4000): a
// bicubic 2x enlargement (cv::resize INTER_CUBIC) and a 0.4x reduction (INTER_AREA), on
// the same pixels in the same run, and the scaler with 1, 2, 4 and all workers.
//
//   scaler_bench [repeats]
//   scaler_bench repeats workers enlarge|reduce
//   scaler_bench zoom [rounds] [megapixels]
//
// The second form times only the scaler with that many workers on one case (no OpenCV, no
// zooms), so that processor counters (perf stat) can be read per worker count.
// Every case runs `repeats` times (3 by default) after a warm-up run; the best wall time is
// reported. A scaler case is the whole public call sequence (open, start, scale in one
// call, end, close); an OpenCV case is one cv::resize into an existing matrix. Output
// buffers exist and are touched before timing, for both. The scaler's outputs with
// different worker counts must be byte-identical: a difference fails the program.
// The zoom form times the fractal zoom against OpenCV's bicubic 2x in alternation on a
// photograph-like picture, in 8 and 16 bits (ZoomAgainstCubic).
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "BenchSupport.h"
#include "MultipleThreadedScaleManager.h"
#include "PhotoContent.h"
#include "PublicScale.h"

#include <ResizeEngine/EngineProcessors.h>
#include <ResizeEngine/KWAVControlCenter.h>
#include <ResizeEngine/STScaler.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kWidth = 6000, kHeight = 4000;

// Processor time of the whole process (every thread), in milliseconds.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The processor time of the best run, beside its wall time: on a busy machine a poor
// speed-up with unchanged processor time is the machine's, not the work's.
double gLastCpuMs = 0.0;

double BestOf(int repeats, const std::function<void()>& run) {
  run();  // warm-up: first touches, thread and allocator start-up
  double best = 1e300;
  for (int i = 0; i < repeats; ++i) {
    const double cpu = CpuMs();
    const auto start = std::chrono::steady_clock::now();
    run();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (ms < best) {
      best = ms;
      gLastCpuMs = CpuMs() - cpu;
    }
  }
  return best;
}

STStartScaleStruct Start(uint32_t ow, uint32_t oh, uint32_t algorithm = 16) {
  STStartScaleStruct start;
  std::memset(&start, 0, sizeof start);
  start.StructSize = sizeof start;
  start.InputWidth = kWidth;
  start.InputHeight = kHeight;
  start.OutputWidth = ow;
  start.OutputHeight = oh;
  start.PixelFormat = 0x2100;  // RGB, top row first, interleaved
  start.Algorithm = algorithm;  // 16: bicubic
  return start;
}

// The whole scale through a manager (the public functions' work, with a chosen number of
// workers): start, one call, end.
int32_t ScaleWith(ScaleManager& manager, std::vector<uint8_t>& in, std::vector<uint8_t>& out, uint32_t ow,
                  uint32_t oh) {
  STStartScaleStruct start = Start(ow, oh);
  int32_t status = manager.StartScale(&start);
  if (status != 0) return status;
  void* inPlanes[1] = {in.data()};
  void* outPlanes[1] = {out.data()};
  uint32_t inRowBytes[1] = {kWidth * 3}, outRowBytes[1] = {ow * 3};
  STScaleImageStruct scale;
  std::memset(&scale, 0, sizeof scale);
  scale.StructSize = sizeof scale;
  scale.InputPlanes = inPlanes;
  scale.InputRowBytes = inRowBytes;
  scale.OutputPlanes = outPlanes;
  scale.OutputRowBytes = outRowBytes;
  scale.StepMode = 2;
  status = manager.ScaleImage(&scale);
  manager.EndScale();
  return status;
}

// The public sequence: open, start, scale, end, close.
int32_t ScalePublic(bool multiThreaded, std::vector<uint8_t>& in, std::vector<uint8_t>& out, uint32_t ow,
                    uint32_t oh, uint32_t algorithm = 16) {
  return RunPublicScale({in.data(), kWidth * 3, kWidth, kHeight, out.data(), ow * 3, ow, oh, 0x2100, algorithm},
                        multiThreaded);
}

// A photograph-like picture: smooth gradients with some texture, deterministic.
void Picture(std::vector<uint8_t>& rgb) {
  uint32_t noise = 12345;
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x) {
      noise = noise * 1103515245u + 12345u;
      uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
      p[0] = static_cast<uint8_t>((x * 255 / kWidth + ((noise >> 16) & 15)) & 0xFF);
      p[1] = static_cast<uint8_t>((y * 255 / kHeight + ((noise >> 20) & 15)) & 0xFF);
      p[2] = static_cast<uint8_t>(((x + y) / 40 + ((noise >> 24) & 31)) & 0xFF);
    }
}

// One case on one number of workers, for reading processor counters per worker count.
int RunOne(int repeats, int workers, bool enlarge, std::vector<uint8_t>& input) {
  const uint32_t ow = enlarge ? kWidth * 2 : kWidth * 2 / 5, oh = enlarge ? kHeight * 2 : kHeight * 2 / 5;
  std::vector<uint8_t> out(static_cast<size_t>(ow) * oh * 3, 1);
  MultipleThreadedScaleManager manager(workers);
  int32_t status = 0;
  const double ms = BestOf(repeats, [&] { status |= ScaleWith(manager, input, out, ow, oh); });
  // FNV-1a of the output, to compare builds byte for byte.
  uint64_t hash = 14695981039346656037ull;
  for (const uint8_t b : out) hash = (hash ^ b) * 1099511628211ull;
  std::printf("%s %d workers: %.1f ms  cpu %.1f ms  output %016llx  status %d\n",
              enlarge ? "enlarge 2x" : "reduce 0.4x", workers, ms, gLastCpuMs, static_cast<unsigned long long>(hash),
              status);
  return status == 0 ? 0 : 1;
}

// The load average over the last minute, to read beside a timing on a shared machine.
double LoadAverage() {
  double load = 0;
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = 0;
    std::fclose(f);
  }
  return load;
}

// The fractal zoom (algorithm 15, the penalty on) through the public functions on all the
// engine's workers, against cv::resize INTER_CUBIC on OpenCV's own threads, one of each per
// round, on a photograph-like RGB picture of about `megapixels`, 8 and then 16 bits. Not
// the same algorithm: the zoom searches every block's domains, the peer interpolates; the
// ratio is what a user pays for the zoom's sharper edges. The output digest lets runs of
// two builds be compared for the same result.
int ZoomAgainstCubic(int rounds, double megapixels) {
  const double side = std::sqrt(megapixels * 1e6 / 6.0);
  const int w = 2 * static_cast<int>(side * 3 / 2), h = 2 * static_cast<int>(side);
  std::printf("fractal zoom (15) against OpenCV INTER_CUBIC, 2x of %d x %d RGB, engine workers %u, OpenCV threads %d, "
              "%d rounds, load average %.1f\n",
              w, h, GetNumProcessors(), cv::getNumThreads(), rounds, LoadAverage());
  int failures = 0;
  for (const int depth : {CV_8U, CV_16U}) {
    const cv::Mat input = bench::PhotoContent(w, h, depth);
    cv::Mat ours(2 * h, 2 * w, input.type(), cv::Scalar::all(1)), peer(2 * h, 2 * w, input.type(), cv::Scalar::all(1));
    const uint32_t format = depth == CV_8U ? 0x2100 : 0x2113;  // RGB, top row first, interleaved
    int32_t status = 0;
    auto zoom = [&] {
      status |= RunPublicScale({input.data, static_cast<uint32_t>(input.step), static_cast<uint32_t>(w),
                                static_cast<uint32_t>(h), ours.data, static_cast<uint32_t>(ours.step),
                                static_cast<uint32_t>(2 * w), static_cast<uint32_t>(2 * h), format, 15},
                               true);
    };
    auto cubic = [&] { cv::resize(input, peer, peer.size(), 0, 0, cv::INTER_CUBIC); };
    // Warm-up: first touches, thread and allocator start-up; it also measures how many runs
    // of the peer take as long as one of ours.
    const bench::InTurn warmUp = bench::TimeInTurn(1, {{zoom}, {cubic}});
    const int cubicRepeats =
        std::clamp(static_cast<int>(std::lround(warmUp.best(0) / std::max(warmUp.best(1), 1e-6))), 1, 20);
    const bench::Alternated result = bench::TimeInTurn(rounds, {{zoom}, {cubic, {}, {}, cubicRepeats}}).versus(0, 1);
    if (status != 0) {
      std::printf("%d-bit: the zoom failed with %d\n", depth == CV_8U ? 8 : 16, status);
      ++failures;
      continue;
    }
    uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < ours.rows; ++y) {
      const uint8_t* row = ours.ptr<uint8_t>(y);
      for (size_t b = 0; b < ours.cols * ours.elemSize(); ++b) hash = (hash ^ row[b]) * 1099511628211ull;
    }
    const std::string label = depth == CV_8U ? "8-bit zoom/cubic" : "16-bit zoom/cubic";
    std::printf("%s: the peer runs %d times in each of its turns (its time per run is their mean)\n", label.c_str(),
                cubicRepeats);
    result.print(label.c_str());
    std::printf("%s output %016llx, load average %.1f\n", label.c_str(), static_cast<unsigned long long>(hash),
                LoadAverage());
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace

const char kUsage[] = R"(Usage: scaler_bench [repeats]
       scaler_bench repeats workers enlarge|reduce
       scaler_bench zoom [rounds=5] [megapixels=24]

The public scaler on a 24-megapixel 8-bit RGB image: a bicubic 2x enlargement and a 0.4x
reduction beside OpenCV (INTER_CUBIC, INTER_AREA) on the same pixels, and the scaler with
1, 2, 4 and all workers. Every case runs `repeats` times (default 3) after a warm-up; the
best wall time is printed. The second form times the scaler alone with that many workers
on one case (for processor counters). Outputs of different worker counts must be
byte-identical (exit status 1 otherwise).

The zoom form times the fractal zoom (algorithm 15, the penalty on, all the engine's
workers) against OpenCV's cv::resize INTER_CUBIC 2x (OpenCV's own threads) in alternation,
ours and then the peer in each round, on a photograph-like RGB picture (shading, soft and hard edges,
texture, text, sensor noise) of about the given size, in 8 and then 16 bits. It prints
every round's wall and processor times and ratio (zoom / cubic), the best and median
ratio, the same of the processor times, the load average and a digest of the zoom's
output. The peer, much quicker, runs as many times in each of its turns as take about one
run of ours (its time per run is their mean): both turns of a round then span about the
same stretch of the machine's load. The two are not the same algorithm: the zoom searches
each block's domains, the peer interpolates. Pin both sides to the same processors with
taskset to compare like with like.
)";

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  if (argc > 1 && std::strcmp(argv[1], "zoom") == 0) {
    return ZoomAgainstCubic(argc > 2 ? std::max(1, std::atoi(argv[2])) : 5, argc > 3 ? std::max(0.1, std::atof(argv[3])) : 24.0);
  }
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const unsigned processors = GetNumProcessors();
  std::vector<uint8_t> input(static_cast<size_t>(kWidth) * kHeight * 3);
  Picture(input);
  if (argc > 3) {
    return RunOne(repeats, std::max(1, std::atoi(argv[2])), std::strcmp(argv[3], "reduce") != 0, input);
  }
  cv::Mat cvInput(kHeight, kWidth, CV_8UC3, input.data());

  struct Case {
    const char* name;
    uint32_t ow, oh;
    int interpolation;
    const char* opencvName;
  } const cases[] = {{"enlarge 2x", kWidth * 2, kHeight * 2, cv::INTER_CUBIC, "INTER_CUBIC"},
                     {"reduce 0.4x", kWidth * 2 / 5, kHeight * 2 / 5, cv::INTER_AREA, "INTER_AREA"}};
  int failures = 0;
  std::printf("24-megapixel 8-bit RGB (%u x %u), %u processors, best of %d\n", kWidth, kHeight, processors, repeats);
  for (const Case& c : cases) {
    const size_t outBytes = static_cast<size_t>(c.ow) * c.oh * 3;
    std::vector<uint8_t> ours(outBytes, 1), single(outBytes, 1);
    cv::Mat cvOutput(c.oh, c.ow, CV_8UC3);
    cvOutput.setTo(1);

    const int opencvThreads = cv::getNumThreads();
    const double opencv = BestOf(repeats, [&] {
      cv::resize(cvInput, cvOutput, cv::Size(static_cast<int>(c.ow), static_cast<int>(c.oh)), 0, 0, c.interpolation);
    });
    const double opencvCpu = gLastCpuMs;
    cv::setNumThreads(1);
    const double opencvOne = BestOf(repeats, [&] {
      cv::resize(cvInput, cvOutput, cv::Size(static_cast<int>(c.ow), static_cast<int>(c.oh)), 0, 0, c.interpolation);
    });
    const double opencvOneCpu = gLastCpuMs;
    cv::setNumThreads(opencvThreads);

    int32_t status = 0;
    const double all = BestOf(repeats, [&] { status |= ScalePublic(true, input, ours, c.ow, c.oh); });
    const double allCpu = gLastCpuMs;
    const double one = BestOf(repeats, [&] { status |= ScalePublic(false, input, single, c.ow, c.oh); });
    const double oneCpu = gLastCpuMs;
    if (status != 0) {
      std::printf("%s: the scaler failed with %d\n", c.name, status);
      return 1;
    }
    std::printf("\n%s to %u x %u (wall, and processor time of all threads)\n", c.name, c.ow, c.oh);
    std::printf("  OpenCV %-12s %3d threads %9.1f ms  cpu %8.1f ms\n", c.opencvName, opencvThreads, opencv, opencvCpu);
    std::printf("  OpenCV %-12s   1 thread  %9.1f ms  cpu %8.1f ms\n", c.opencvName, opencvOne, opencvOneCpu);
    std::printf("  scaler (bicubic)    %3u workers %9.1f ms  cpu %8.1f ms   %.2f x OpenCV\n", processors, all, allCpu,
                all / opencv);
    std::printf("  scaler (bicubic)      1 worker  %9.1f ms  cpu %8.1f ms   %.2f x OpenCV on 1 thread\n", one, oneCpu,
                one / opencvOne);
    if (ours != single) {
      std::printf("  OUTPUT DIFFERS between 1 and %u workers\n", processors);
      ++failures;
    }
    // Scaling: the same scale on 1, 2, 4, ... workers through the manager.
    for (unsigned workers = 2; workers < processors; workers *= 2) {
      std::vector<uint8_t> some(outBytes, 1);
      MultipleThreadedScaleManager manager(static_cast<int>(workers));
      const double ms = BestOf(repeats, [&] { status |= ScaleWith(manager, input, some, c.ow, c.oh); });
      std::printf("  scaler (bicubic)    %3u workers %9.1f ms  cpu %8.1f ms   speed-up %.2f (%.2f x workers)\n",
                  workers, ms, gLastCpuMs, one / ms, one / ms / workers);
      if (some != single) {
        std::printf("  OUTPUT DIFFERS between 1 and %u workers\n", workers);
        ++failures;
      }
    }
    std::printf("  scaler (bicubic)    %3u workers %9.1f ms  cpu %8.1f ms   speed-up %.2f (%.2f x workers)\n",
                processors, all, allCpu, one / all, one / all / processors);
    // The enlargement by the 2x zooms, against the engine's own bicubic on all workers.
    if (c.interpolation == cv::INTER_CUBIC) {
      const struct {
        const char* name;
        uint32_t algorithm;
      } zooms[] = {{"fractal zoom (15)", 15}, {"ZOZED (32)", 32}};
      for (const auto& zoom : zooms) {
        std::vector<uint8_t> zoomed(outBytes, 1);
        const double ms =
            BestOf(repeats, [&] { status |= ScalePublic(true, input, zoomed, c.ow, c.oh, zoom.algorithm); });
        std::printf("  %-19s %3u workers %9.1f ms  cpu %8.1f ms   %.1f x the scaler's bicubic\n", zoom.name,
                    processors, ms, gLastCpuMs, ms / all);
      }
      if (status != 0) {
        std::printf("  the zooms failed with %d\n", status);
        ++failures;
      }
    }
  }
  return failures == 0 ? 0 : 1;
}
