// pshost-run opening a large layered PSD and saving it again, beside ImageMagick doing the
// same: a 6000 x 4000, 16-bit RGB document with a background and two layers is written as
// PSD, then
//   pshost-run --open in.psd --save out.psd
// and
//   convert in.psd out.psd        (every layer read and written)
// run in turn, in the same run: each round runs ours once and then ImageMagick once, and its
// ratio (ours over ImageMagick's) is printed, then the best and median. Beside them, the
// best wall-clock time and the largest resident size of each program, and the ratio of
// the two sizes.
//   pshost_psd_road_bench [--repeats N] [--folder F] [--convert PATH] [--width W --height H]
#include "BenchHelp.h"
#include "BenchSupport.h"
#include "CPSRunFiles.h"
#include "PSHostBench.h"

#include <PSEmulator/PSEmuDocument.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr char kUsage[] =
    "Usage: pshost_psd_road_bench [--repeats N] [--folder F] [--convert PATH] [--width W] [--height H]\n"
    "Opens a W x H (default 6000 x 4000), 16-bit, three-layer PSD with pshost-run and saves it again\n"
    "(pshost-run --open in.psd --save out.psd), and does the same with ImageMagick (convert in.psd\n"
    "out.psd), in the same run: N rounds (default 5), each ours once and then convert once, with\n"
    "each round's ratio and the best and median; then the best wall-clock time and the peak memory\n"
    "of each and the ratio of the peaks. F holds the files (default $TMPDIR or /tmp); PATH is\n"
    "ImageMagick's convert (default /usr/bin/convert).\n";

struct Figures {
  double seconds = 1e30;
  long peakKiB = 0;
  bool ok = true;
};

}  // namespace

int main(int argc, char** argv) {
  int repeats = 5;
  int32_t width = 6000, height = 4000;
  std::string folder = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
  std::string convert = "/usr/bin/convert";
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (i + 1 >= argc) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    const std::string value = argv[++i];
    if (name == "--repeats") repeats = std::max(1, std::atoi(value.c_str()));
    else if (name == "--folder") folder = value;
    else if (name == "--convert") convert = value;
    else if (name == "--width") width = std::clamp(std::atoi(value.c_str()), 16, 30000);
    else if (name == "--height") height = std::clamp(std::atoi(value.c_str()), 16, 30000);
    else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  const std::string input = folder + "/pshost_road_in.psd", ours = folder + "/pshost_road_ours.psd",
                    theirs = folder + "/pshost_road_im.psd";
  std::string error;
  if (CPSRunFiles::Save(pshostbench::LayeredDocument(width, height), u"bench", input, error) != 0) {
    std::fprintf(stderr, "pshost_psd_road_bench: %s\n", error.c_str());
    return 1;
  }
  const bool haveConvert = access(convert.c_str(), X_OK) == 0;
  Figures us, im;
  bench::Alternated times;
  for (int r = 0; r < repeats; ++r) {
    double seconds = 0, oursSeconds = 0;
    long peak = 0;
    us.ok = pshostbench::Run({PSHOST_RUN, "--open", input, "--save", ours}, oursSeconds, peak) && us.ok;
    us.seconds = std::min(us.seconds, oursSeconds);
    us.peakKiB = std::max(us.peakKiB, peak);
    if (!haveConvert) continue;
    im.ok = pshostbench::Run({convert, input, theirs}, seconds, peak) && im.ok;
    times.add(oursSeconds, seconds);
    im.seconds = std::min(im.seconds, seconds);
    im.peakKiB = std::max(im.peakKiB, peak);
  }
  // The result must be the whole document again, else the time means nothing.
  PSEmuContent result;
  std::u16string title;
  const bool whole = CPSRunFiles::Open(ours, result, title, error) == 0 && result.width == width &&
                     result.height == height && result.layers.size() == 3;
  std::printf("%d x %d, 16-bit RGB, 3 layers, open and save; %d rounds, %ld processors\n", width, height, repeats,
              sysconf(_SC_NPROCESSORS_ONLN));
  std::printf("  pshost-run           : %7.2f s  peak %6.0f MB%s\n", us.seconds, us.peakKiB / 1024.0,
              us.ok && whole ? "" : "  (FAILED or not the whole document)");
  if (!haveConvert) {
    std::printf("  ImageMagick          : not found at %s\n", convert.c_str());
    return us.ok && whole ? 0 : 1;
  }
  std::printf("  ImageMagick convert  : %7.2f s  peak %6.0f MB%s\n", im.seconds, im.peakKiB / 1024.0,
              im.ok ? "" : "  (FAILED)");
  times.print("  pshost-run / convert");
  std::printf("  pshost-run / convert peak memory %.3g\n", im.peakKiB > 0 ? double(us.peakKiB) / double(im.peakKiB) : 0.0);
  std::printf("  load average %.1f\n", bench::LoadAverage());
  return us.ok && whole && im.ok ? 0 : 1;
}
