// pshost-run's resize beside ImageMagick's: a 1200 x 900, 16-bit RGB document with a
// background and two layers is written as PSD, then enlarged to 200% by
//   pshost-run --bundle CorvaneResize --open in.psd --event <engine automation> --save out.psd
// and by
//   convert in.psd -filter Catrom -resize 200% out.psd        (every layer resized)
// in turn, in the same run: each round runs ours once and then ImageMagick once, and its
// ratio (ours over ImageMagick's) is printed, then the best and median. The figures are the
// best wall-clock time of the rounds and the largest resident size of each program.
//   pshost_resize_bench [--repeats N] [--folder F] [--convert PATH]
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

constexpr int32_t kWidth = 1200;
constexpr int32_t kHeight = 900;
constexpr char kTwice[] =
    R"([["vtBP", {"enum": ["tyBP", "bpMN"]}], ["vtHM", {"float": 2.0}], ["vtVM", {"float": 2.0}],)"
    R"( ["vtBS", {"int": 3}], ["vtTD", {"int": 25}], ["vtTS", {"int": 0}]])";

constexpr char kUsage[] =
    "Usage: pshost_resize_bench [--repeats N] [--folder F] [--convert PATH]\n"
    "Enlarges a 1200 x 900, 16-bit, three-layer PSD to 200% with pshost-run and the Corvane Resize\n"
    "bundle, and with ImageMagick (convert in.psd -filter Catrom -resize 200% out.psd), in the same\n"
    "run: N rounds (default 3), each ours once and then convert once, with each round's ratio\n"
    "and the best and median; then the best wall-clock time and the peak memory of each. The\n"
    "peer resamples with its own Catmull-Rom filter, not the bundle's algorithm. F holds the files (default $TMPDIR or /tmp); PATH is ImageMagick's convert\n"
    "(default /usr/bin/convert).\n";

}  // namespace

int main(int argc, char** argv) {
  pshostbench::Options options;
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  if (!pshostbench::Parse(argc, argv, kUsage, false, options)) return 2;
  const int repeats = options.repeats;
  const std::string& folder = options.folder;
  const std::string& convert = options.convert;
  const std::string input = folder + "/pshost_bench_in.psd", ours = folder + "/pshost_bench_ours.psd",
                    theirs = folder + "/pshost_bench_im.psd", descriptor = folder + "/pshost_bench_twice.json";
  // Made in a child, so that the peaks of the programs the bench starts are their own.
  if (pshostbench::InChild([&] {
        std::string error;
        if (CPSRunFiles::Save(pshostbench::LayeredDocument(kWidth, kHeight), u"bench", input, error) == 0) return 0;
        std::fprintf(stderr, "pshost_resize_bench: %s\n", error.c_str());
        return 1;
      }) != 0)
    return 1;
  if (FILE* file = std::fopen(descriptor.c_str(), "w")) {
    std::fputs(kTwice, file);
    std::fclose(file);
  }
  const bool haveConvert = access(convert.c_str(), X_OK) == 0;
  const pshostbench::Rounds rounds = pshostbench::RunInTurn(
      repeats,
      {PSHOST_RUN, "--bundle", CORVANE_RESIZE_BUNDLE, "--open", input, "--event",
       "$com.mavrelsoftware.hbx.kestinresizestandalone.11.engine.automation", "--descriptor", descriptor, "--save", ours},
      haveConvert ? std::vector<std::string>{convert, input, "-filter", "Catrom", "-resize", "200%", theirs}
                  : std::vector<std::string>{});
  // The result must be the document at twice its size, else the time means nothing.
  const bool sized = pshostbench::InChild([&] {
                       PSEmuContent result;
                       std::u16string title;
                       std::string error;
                       return CPSRunFiles::Open(ours, result, title, error) == 0 && result.width == 2 * kWidth &&
                                      result.height == 2 * kHeight && result.layers.size() == 3
                                  ? 0
                                  : 1;
                     }) == 0;
  return pshostbench::Report(rounds, "1200 x 900, 16-bit RGB, 3 layers, to 200%", "pshost-run + Corvane Resize",
                             "ImageMagick convert Catrom", sized, "  (FAILED or wrong size)", convert, haveConvert);
}
