// pshost-run opening a large layered PSD and saving it again, beside ImageMagick doing the
// same: a 6000 x 4000, 16-bit RGB document with a background and two layers is written as
// PSD and stored again by ImageMagick with RLE channels and with raw ones; for each of
// those two files
//   pshost-run --open in.psd --save out.psd
// and
//   convert in.psd out.psd        (every layer read and written, in the input's compression)
// run in turn, in the same run: each round runs ours once and then ImageMagick once, and its
// ratio (ours over ImageMagick's) is printed, then the best and median. Beside them, the
// best wall-clock time and the largest resident size of each program, and the ratio of
// the two sizes.
//   pshost_psd_road_bench [--repeats N] [--folder F] [--convert PATH] [--width W --height H]
#include "BenchHelp.h"
#include "BenchOwnHome.h"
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
    "out.psd), in the same run, for the file stored with RLE channels and with raw ones (both by\n"
    "ImageMagick): N rounds (default 5) each, ours once and then convert once, with each round's\n"
    "ratio and the best and median; then the best wall-clock time and the peak memory of each and\n"
    "the ratio of the peaks. F holds the files (default $TMPDIR or /tmp); PATH is ImageMagick's\n"
    "convert (default /usr/bin/convert), which the run needs.\n";

}  // namespace

int main(int argc, char** argv) {
  pshostbench::Options options;
  options.repeats = 5;
  options.width = 6000;
  options.height = 4000;
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  if (!pshostbench::Parse(argc, argv, kUsage, true, options)) return 2;
  const int repeats = options.repeats;
  const int32_t width = options.width, height = options.height;
  const std::string& folder = options.folder;
  const std::string& convert = options.convert;
  const std::string made = folder + "/pshost_road_made.psd", ours = folder + "/pshost_road_ours.psd",
                    theirs = folder + "/pshost_road_im.psd";
  // The document is made and saved in a child: the bench itself never holds it, so the
  // peaks of the programs it starts are their own.
  if (pshostbench::InChild([&] {
        std::string error;
        if (CPSRunFiles::Save(pshostbench::LayeredDocument(width, height), u"bench", made, error) == 0) return 0;
        std::fprintf(stderr, "pshost_psd_road_bench: %s\n", error.c_str());
        return 1;
      }) != 0)
    return 1;
  if (access(convert.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "pshost_psd_road_bench: ImageMagick's convert is not at %s\n", convert.c_str());
    return 1;
  }
  int status = 0;
  for (const char* compression : {"RLE", "None"}) {
    const std::string input = folder + "/pshost_road_" + compression + ".psd";
    double seconds = 0;
    long peak = 0;
    if (!pshostbench::Run({convert, made, "-compress", compression, input}, seconds, peak)) {
      std::fprintf(stderr, "pshost_psd_road_bench: convert could not store %s with %s channels\n", made.c_str(), compression);
      return 1;
    }
    const pshostbench::Rounds rounds = pshostbench::RunInTurn(repeats, {PSHOST_RUN, "--open", input, "--save", ours},
                                                              {convert, input, theirs});
    // The result must be the whole document again, else the time means nothing (read back
    // in a child, as the input was made).
    const bool whole = pshostbench::InChild([&] {
                         PSEmuContent result;
                         std::u16string title;
                         std::string error;
                         return CPSRunFiles::Open(ours, result, title, error) == 0 && result.width == width &&
                                        result.height == height && result.layers.size() == 3
                                    ? 0
                                    : 1;
                       }) == 0;
    const std::string heading = std::to_string(width) + " x " + std::to_string(height) +
                              ", 16-bit RGB, 3 layers, open and save, " +
                              (std::string(compression) == "RLE" ? "RLE" : "raw") + " channels";
    status |= pshostbench::Report(rounds, heading, "pshost-run", "ImageMagick convert", whole,
                                  "  (FAILED or not the whole document)", convert, true);
  }
  return status;
}
