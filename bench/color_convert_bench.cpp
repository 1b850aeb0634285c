// Throughput of the banded profile conversion.
//
//   color_convert_bench [width [height [repeats]]]
//
// A width x height 16-bit RGB memory image (6000 x 4000 by default) is converted from
// sRGB to ProPhoto (2.2) with ZRColorProfileConvertProfile2, with one task, four tasks and
// one task per processor, into a second image. The reference is one cmsDoTransform call
// over the whole packed buffer with a transform of the same formats, intent and flags
// (made before the clock starts). Each timing is the best of `repeats` runs (3 by
// default); the conversion's time includes the making of its own transform and the row
// reads and writes through the image records.
//
// Reported: seconds and megapixels per second of each, and the speed-up of each task
// count over the single call, against the goal of 0.6 x processors. For scale, the same
// transform is also run on one plain thread per processor over slices of the buffer:
// what the machine gives at best, with nothing of the image store in the way. Processor
// time (all threads) is printed beside each: on a busy machine the wall-clock speed-up
// says little, while equal processor time shows the bands cost no more work than one call. Every result is
// compared with the reference byte for byte; exit status 1 when one differs.
//
// The profile folders are a temporary folder under the cache folder, removed at the end.
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "CColorProfileState.h"
#include "CImageRecMemory.h"
#include "ZRColorProfile.h"
#include "ZRColorTransform.h"

#include <zrsys/ZRSysCpu.h>

#include <lcms2.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration span) { return std::chrono::duration<double>(span).count(); }

// Processor time of the whole process so far, all threads together.
double ProcessSeconds() {
  timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

CFURLRef FolderURL(const std::string& path) {
  CFStringRef string = CFStringCreateWithCString(kCFAllocatorDefault, path.c_str(), kCFStringEncodingUTF8);
  CFURLRef url = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, string, kCFURLPOSIXPathStyle, true);
  CFRelease(string);
  return url;
}

// A private pair of profile folders, so the generated ProPhoto (2.2) file lands there.
std::string SetUpProfileFolders() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  std::string root = (cache && cache[0] == '/' ? std::string(cache) : std::string("/tmp")) + "/color-convert-bench-" +
                     std::to_string(::getpid());
  std::filesystem::create_directories(root + "/factory");
  std::filesystem::create_directories(root + "/user");
  CFURLRef factory = FolderURL(root + "/factory");
  CFURLRef user = FolderURL(root + "/user");
  colorprofile_state::SetProfileFolders(factory, user);
  CFRelease(factory);
  CFRelease(user);
  return root;
}

// A 16-bit sample pattern that covers the range and differs between neighbours.
void FillPattern(std::vector<uint16_t>& samples) {
  uint32_t state = 12345u;
  for (uint16_t& sample : samples) {
    state = state * 1664525u + 1013904223u;
    sample = static_cast<uint16_t>(state >> 16);
  }
}

}  // namespace

const char kUsage[] = R"(Usage: color_convert_bench [width [height [repeats]]]

Throughput of the banded colour-profile conversion: a width x height 16-bit RGB image
(default 6000 x 4000) converted from sRGB to ProPhoto (2.2) with one task, four tasks and
one task per processor, beside one lcms2 cmsDoTransform call over the same pixels and
plain threads over slices of them. Each time is the best of `repeats` runs (default 3).
Prints seconds, megapixels per second, processor time and the speed-ups; every result is
compared byte for byte with lcms2's (exit status 1 when one differs).
)";

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  const int32_t width = argc > 1 ? std::atoi(argv[1]) : 6000;
  const int32_t height = argc > 2 ? std::atoi(argv[2]) : 4000;
  const int repeats = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  const int32_t processors = zrsysProcessorCount();
  const std::string folders = SetUpProfileFolders();

  LCMSColorProfile* srgb = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
  LCMSColorProfile* pp22 = ZRColorProfileCreateStandard(kZRColorProfileProPhoto22);
  if (!srgb || !pp22) {
    std::fprintf(stderr, "the standard profiles could not be made\n");
    return 1;
  }

  const ZRRect bounds = {0, 0, width, height};
  const size_t pixels = static_cast<size_t>(width) * height;
  std::vector<uint16_t> input(pixels * 3);
  FillPattern(input);
  auto* source = new CImageRecMemory();
  auto* destination = new CImageRecMemory();
  if (source->Initialize(bounds, 16, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceMemory, true) != 0 ||
      destination->Initialize(bounds, 16, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceMemory, true) != 0 ||
      source->Write(bounds, 0, -1, reinterpret_cast<const uint8_t*>(input.data()), 0, 0) != 0) {
    std::fprintf(stderr, "the images could not be made\n");
    return 1;
  }

  // The reference: one engine call over the whole buffer.
  cmsHTRANSFORM transform = cmsCreateTransform(srgb->GetNativeProfileRef(), TYPE_RGB_16, pp22->GetNativeProfileRef(),
                                               TYPE_RGB_16, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_HIGHRESPRECALC);
  std::vector<uint16_t> reference(pixels * 3);
  double referenceSeconds = 1e30;
  double referenceProcessor = 1e30;
  for (int i = 0; i < repeats; ++i) {
    const double processorStart = ProcessSeconds();
    const Clock::time_point start = Clock::now();
    cmsDoTransform(transform, input.data(), reference.data(), static_cast<cmsUInt32Number>(pixels));
    referenceSeconds = std::min(referenceSeconds, Seconds(Clock::now() - start));
    referenceProcessor = std::min(referenceProcessor, ProcessSeconds() - processorStart);
  }
  // The machine's own ceiling: the same transform over one slice of the buffer per
  // processor, on plain threads, with nothing of the image store in the way.
  std::vector<uint16_t> sliced(pixels * 3);
  double slicedSeconds = 1e30;
  for (int i = 0; i < repeats; ++i) {
    const Clock::time_point start = Clock::now();
    std::vector<std::thread> threads;
    const size_t slice = pixels / static_cast<size_t>(processors);
    for (int32_t t = 0; t < processors; ++t) {
      const size_t first = slice * static_cast<size_t>(t);
      const size_t count = t == processors - 1 ? pixels - first : slice;
      threads.emplace_back([&, first, count] {
        cmsDoTransform(transform, input.data() + first * 3, sliced.data() + first * 3,
                       static_cast<cmsUInt32Number>(count));
      });
    }
    for (std::thread& thread : threads) thread.join();
    slicedSeconds = std::min(slicedSeconds, Seconds(Clock::now() - start));
  }
  cmsDeleteTransform(transform);
  const double megapixels = static_cast<double>(pixels) / 1e6;
  std::printf("sRGB -> ProPhoto (2.2), %d x %d 16-bit RGB, %d processors, best of %d\n", width, height, processors,
              repeats);
  std::printf("  single cmsDoTransform      %8.3f s  %8.1f MP/s                    (processor time %.3f s)\n",
              referenceSeconds, megapixels / referenceSeconds, referenceProcessor);
  std::printf("  ceiling: %2d plain threads  %8.3f s  %8.1f MP/s  speed-up %5.2f x\n", processors, slicedSeconds,
              megapixels / slicedSeconds, referenceSeconds / slicedSeconds);

  int status = 0;
  std::vector<uint16_t> output(pixels * 3);
  for (int32_t taskCount : {1, 4, processors}) {
    double best = 1e30;
    double bestProcessor = 1e30;
    for (int i = 0; i < repeats; ++i) {
      std::fill(output.begin(), output.end(), 0);
      destination->Write(bounds, 0, -1, reinterpret_cast<const uint8_t*>(output.data()), 0, 0);
      const double processorStart = ProcessSeconds();
      const Clock::time_point start = Clock::now();
      const int32_t result = ZRColorProfileConvertProfile2(srgb, pp22, source, destination, bounds, taskCount, 0);
      best = std::min(best, Seconds(Clock::now() - start));
      bestProcessor = std::min(bestProcessor, ProcessSeconds() - processorStart);
      if (result != 0) {
        std::fprintf(stderr, "conversion with %d tasks failed: %d\n", taskCount, result);
        status = 1;
      }
    }
    destination->Read(bounds, 0, -1, reinterpret_cast<uint8_t*>(output.data()), 0, 0);
    const bool same = std::memcmp(output.data(), reference.data(), output.size() * sizeof(uint16_t)) == 0;
    if (!same) status = 1;
    std::printf("  ConvertProfile2, %2d tasks  %8.3f s  %8.1f MP/s  speed-up %5.2f x  (processor time %.3f s)%s\n",
                taskCount, best, megapixels / best, referenceSeconds / best, bestProcessor,
                same ? "" : "  DIFFERS FROM THE REFERENCE");
  }
  std::printf("  goal: %.1f x (0.6 x %d processors)\n", 0.6 * processors, processors);

  source->Release();
  destination->Release();
  srgb->Release();
  pp22->Release();
  std::filesystem::remove_all(folders);
  return status;
}
