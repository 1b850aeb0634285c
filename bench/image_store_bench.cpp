// Throughput and memory of the tiled image store.
//
//   image_store_bench [width [height [budgetMiB [threads]]]] [--cache=FOLDER] [--no-scaling | --scaling-only]
//
// 1. A width x height 16-bit RGB image (20,000 x 20,000 by default: 2.4 GB of pixels) is
//    written tile by tile under a memory budget (256 MiB by default), so the image manager
//    purges to the cache files all along; what is still in memory is then purged; and the
//    image is read back tile by tile and every sample compared with the pattern it was
//    written with (a function of x, y and plane). Reported: MB/s of the store calls for
//    the write, the final purge and the re-read, and the peak resident memory against
//    budget + 128 MiB.
// 2. Scaling: threads touching disjoint tiles of one image (each writes its tiles with
//    the pattern and reads them back), 1 thread against `threads`, once with every tile
//    in memory and once under a budget of half the image (tiles go to the cache files and
//    come back). Reported: wall-clock MB/s and the ratio.
//
// The cache files go to a new folder inside the user's cache folder (or inside FOLDER),
// on the disk the application's cache would use; that folder, with the store's folder and
// the marker file the image manager keeps there, is deleted at the end, so nothing stays
// behind. Exit status 1 when a pixel differs or the memory bound is broken.
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "CImageRecFile.h"
#include "CImageRecMgr.h"
#include "CImageTile.h"
#include "CTileStoreFolders.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kPlanes = 3;
constexpr int32_t kDepth = 16;
constexpr int32_t kTile = CImageRecFile::kDefaultTileSize;
constexpr double kMB = 1000.0 * 1000.0;

double Seconds(Clock::duration span) { return std::chrono::duration<double>(span).count(); }

// Peak resident memory of the process so far, in bytes (VmHWM).
int64_t PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6) * 1024;
  }
  return -1;
}

inline uint16_t Pattern(int32_t x, int32_t y, int32_t plane, uint32_t salt) {
  return static_cast<uint16_t>(static_cast<uint32_t>(x) * 7u + static_cast<uint32_t>(y) * 13u +
                               static_cast<uint32_t>(plane) * 101u + salt);
}

void FillPattern(const ZRRect& rect, uint32_t salt, std::vector<uint16_t>& pixels) {
  pixels.resize(static_cast<size_t>(rect.width) * rect.height * kPlanes);
  uint16_t* at = pixels.data();
  for (int32_t y = rect.y; y < rect.y + rect.height; ++y)
    for (int32_t x = rect.x; x < rect.x + rect.width; ++x)
      for (int32_t plane = 0; plane < kPlanes; ++plane) *at++ = Pattern(x, y, plane, salt);
}

// The number of samples that differ from the pattern.
int64_t CountMismatches(const ZRRect& rect, uint32_t salt, const std::vector<uint16_t>& pixels) {
  int64_t wrong = 0;
  const uint16_t* at = pixels.data();
  for (int32_t y = rect.y; y < rect.y + rect.height; ++y)
    for (int32_t x = rect.x; x < rect.x + rect.width; ++x)
      for (int32_t plane = 0; plane < kPlanes; ++plane) wrong += *at++ != Pattern(x, y, plane, salt);
  return wrong;
}

ZRRect TileRect(const CImageRecFile& image, int32_t index) {
  ZRRect rect;
  image.GetRectForTile(index / image.GetTileCols(), index % image.GetTileCols(), rect);
  const ZRRect& bounds = image.GetBounds();
  rect.width = std::min(rect.width, bounds.x + bounds.width - rect.x);
  rect.height = std::min(rect.height, bounds.y + bounds.height - rect.y);
  return rect;
}

CImageRecFile* MakeImage(int32_t width, int32_t height) {
  auto* image = new CImageRecFile();
  const int32_t result =
      image->Initialize(ZRRect{0, 0, width, height}, kDepth, kPlanes, kZRColorSpaceRGB, 0, kZRImageDataSourceTiled, true);
  if (result != 0) {
    std::fprintf(stderr, "cannot create a %d x %d image: %d\n", width, height, result);
    image->Release();
    return nullptr;
  }
  return image;
}

struct Options {
  int32_t width = 20000;
  int32_t height = 20000;
  int64_t budgetMiB = 256;
  int32_t threads = 8;
  std::string cache;
  bool scaling = true;
  bool roundTrip = true;
};

Options ParseOptions(int argc, char** argv) {
  Options options;
  int position = 0;
  for (int index = 1; index < argc; ++index) {
    const std::string argument = argv[index];
    if (argument.rfind("--cache=", 0) == 0) {
      options.cache = argument.substr(8);
    } else if (argument == "--no-scaling") {
      options.scaling = false;
    } else if (argument == "--scaling-only") {
      options.roundTrip = false;
    } else {
      const long value = std::strtol(argument.c_str(), nullptr, 10);
      switch (position++) {
        case 0: options.width = static_cast<int32_t>(value); break;
        case 1: options.height = static_cast<int32_t>(value); break;
        case 2: options.budgetMiB = value; break;
        case 3: options.threads = static_cast<int32_t>(value); break;
        default: break;
      }
    }
  }
  if (position == 1) options.height = options.width;
  return options;
}

// Part 1: write, purge and re-read one big image under the budget. False on a failure.
bool RunStoreRoundTrip(const Options& options) {
  CImageRecMgr* manager = CImageRecMgr::GetSharedInstance();
  const int64_t budget = options.budgetMiB << 20;
  manager->SetCacheMemAbsolute(budget);
  CImageRecFile* image = MakeImage(options.width, options.height);
  if (!image) return false;
  const double pixelMB = static_cast<double>(options.width) * options.height * kPlanes * 2 / kMB;
  std::printf("image %d x %d, 16-bit RGB: %.1f MB of pixels in %d tiles; budget %lld MiB\n", options.width,
              options.height, pixelMB, image->GetTileCount(), static_cast<long long>(options.budgetMiB));

  std::vector<uint16_t> pixels;
  Clock::duration writing{}, reading{};
  for (int32_t index = 0; index < image->GetTileCount(); ++index) {
    const ZRRect rect = TileRect(*image, index);
    FillPattern(rect, 0, pixels);
    const auto start = Clock::now();
    const int32_t result = image->Write(rect, 0, -1, reinterpret_cast<const uint8_t*>(pixels.data()), 0, 0);
    writing += Clock::now() - start;
    if (result != 0) {
      std::fprintf(stderr, "write of tile %d failed: %d\n", index, result);
      image->Release();
      return false;
    }
  }
  const int64_t resident = manager->GetCacheMemUsed();
  const auto purgeStart = Clock::now();
  const int32_t purged = image->Purge();
  const Clock::duration purging = Clock::now() - purgeStart;
  if (purged != 0) std::fprintf(stderr, "purge failed: %d\n", purged);

  int64_t wrong = 0;
  for (int32_t index = 0; index < image->GetTileCount(); ++index) {
    const ZRRect rect = TileRect(*image, index);
    pixels.resize(static_cast<size_t>(rect.width) * rect.height * kPlanes);
    const auto start = Clock::now();
    const int32_t result = image->Read(rect, 0, -1, reinterpret_cast<uint8_t*>(pixels.data()), 0, 0);
    reading += Clock::now() - start;
    if (result != 0) {
      std::fprintf(stderr, "read of tile %d failed: %d\n", index, result);
      wrong = -1;
      break;
    }
    wrong += CountMismatches(rect, 0, pixels);
  }
  const int64_t peak = PeakResidentBytes();
  const int64_t bound = budget + (128LL << 20);
  std::printf("write   %9.1f MB/s  (%.2f s, purging to the cache files as it goes)\n", pixelMB / Seconds(writing),
              Seconds(writing));
  std::printf("purge   %9.1f MB/s  (%.1f MB resident at the end of the write, %.2f s)\n",
              static_cast<double>(resident) / kMB / std::max(Seconds(purging), 1e-9), static_cast<double>(resident) / kMB,
              Seconds(purging));
  std::printf("re-read %9.1f MB/s  (%.2f s, loading every tile back)\n", pixelMB / Seconds(reading), Seconds(reading));
  std::printf("samples differing from the pattern: %lld\n", static_cast<long long>(wrong));
  std::printf("peak resident %.1f MiB, bound (budget + 128 MiB) %.1f MiB: %s\n", static_cast<double>(peak) / (1 << 20),
              static_cast<double>(bound) / (1 << 20), peak <= bound ? "within" : "EXCEEDED");
  image->Release();
  return purged == 0 && wrong == 0 && peak <= bound;
}

// Part 2: `threads` threads each write and read back their own tiles of one image, one
// untimed pass (every tile gets its memory and, under a budget, its slot) and then
// `passes` timed ones. Each thread keeps its buffers across passes, so what is measured is
// the store and the pattern work, not the benchmark's own allocations. Returns the
// wall-clock MB/s (pixels written plus read), or -1 on a failure.
double TouchTiles(int32_t width, int32_t height, int32_t threads, int64_t budget, int passes) {
  CImageRecMgr::GetSharedInstance()->SetCacheMemAbsolute(budget);
  CImageRecFile* image = MakeImage(width, height);
  if (!image) return -1;
  std::atomic<int64_t> failures{0};
  std::barrier sync(threads + 1);
  auto body = [&](int32_t first) {
    std::vector<uint16_t> pixels, back;
    for (int pass = 0; pass <= passes; ++pass) {
      const auto salt = static_cast<uint32_t>(pass + 1);
      for (int32_t index = first; index < image->GetTileCount(); index += threads) {
        const ZRRect rect = TileRect(*image, index);
        FillPattern(rect, salt, pixels);
        if (image->Write(rect, 0, -1, reinterpret_cast<const uint8_t*>(pixels.data()), 0, 0) != 0) ++failures;
        back.resize(pixels.size());
        if (image->Read(rect, 0, -1, reinterpret_cast<uint8_t*>(back.data()), 0, 0) != 0) ++failures;
        failures += CountMismatches(rect, salt, back);
      }
      if (pass == 0) sync.arrive_and_wait();  // the warm-up pass is done everywhere
    }
  };
  std::vector<std::thread> running;
  for (int32_t thread = 0; thread < threads; ++thread) running.emplace_back(body, thread);
  sync.arrive_and_wait();
  const auto start = Clock::now();
  for (std::thread& thread : running) thread.join();
  const double seconds = Seconds(Clock::now() - start);
  image->Release();
  if (failures.load() != 0) {
    std::fprintf(stderr, "%lld failures with %d threads\n", static_cast<long long>(failures.load()), threads);
    return -1;
  }
  const double megabytes = 2.0 * passes * width * static_cast<double>(height) * kPlanes * 2 / kMB;
  return megabytes / seconds;
}

bool RunScaling(const Options& options) {
  const int32_t width = 8192, height = 4096;  // 128 tiles, 201 MB
  const int64_t imageBytes = static_cast<int64_t>(width) * height * kPlanes * 2;
  const struct {
    const char* name;
    int64_t budget;
    int passes;
  } scenarios[] = {
      {"all tiles in memory", imageBytes * 2, 6},
      {"budget of half the image (cache-file I/O)", imageBytes / 2, 3},
  };
  bool ok = true;
  std::printf("scaling: %d x %d 16-bit RGB image, each thread writes and reads back its own tiles\n", width, height);
  for (const auto& scenario : scenarios) {
    const double one = TouchTiles(width, height, 1, scenario.budget, scenario.passes);
    const double many = TouchTiles(width, height, options.threads, scenario.budget, scenario.passes);
    ok = ok && one > 0 && many > 0;
    std::printf("  %-44s 1 thread %8.1f MB/s, %d threads %8.1f MB/s: %.2fx\n", scenario.name, one, options.threads,
                many, many / one);
  }
  return ok;
}

}  // namespace

const char kUsage[] = R"(Usage: image_store_bench [width [height [budgetMiB [threads]]]] [--cache=FOLDER]
                         [--no-scaling | --scaling-only]

Throughput and memory of the tiled image store. A width x height 16-bit RGB image
(default 20000 x 20000) is written tile by tile under a memory budget (default 256 MiB),
purged to the cache files and read back and checked; then `threads` threads (default
8) work on disjoint tiles, in memory and under a budget of half the image.
Prints MB/s of each phase, the peak resident memory against budget + 128 MiB, and the
scaling ratio. The cache files go to a new folder in the user's cache folder (or FOLDER),
removed at the end. --no-scaling skips the threads part, --scaling-only the round trip.
Exit status 1 when a pixel differs or the memory bound is broken.
)";

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  const Options options = ParseOptions(argc, argv);
  if (options.width < 1 || options.height < 1 || options.budgetMiB < 0 || options.threads < 1) {
    std::fprintf(stderr, "usage: %s [width [height [budgetMiB [threads]]]] [--cache=FOLDER] [--no-scaling | --scaling-only]\n", argv[0]);
    return 2;
  }
  const std::string parent = options.cache.empty() ? CTileStoreFolders::DefaultCacheFolder() : options.cache;
  std::string cache = parent + "/image_store_bench-XXXXXX";
  std::error_code made;
  std::filesystem::create_directories(parent, made);
  if (!mkdtemp(cache.data())) {
    std::fprintf(stderr, "cannot make a cache folder in %s\n", parent.c_str());
    return 2;
  }
  CFURLRef folder = CTileStoreFolders::CreateURL(cache, true);
  CImageRecMgr::GetSharedInstance()->SetCacheFolderPath(folder);
  CFRelease(folder);
  std::printf("cache folder %s, %u hardware threads\n", cache.c_str(), std::thread::hardware_concurrency());

  bool ok = !options.roundTrip || RunStoreRoundTrip(options);
  if (options.scaling) ok = RunScaling(options) && ok;
  CImageRecMgr::GetSharedInstance()->Shutdown();
  std::error_code removed;
  std::filesystem::remove_all(cache, removed);
  return ok ? 0 : 1;
}
