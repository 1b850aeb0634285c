// What the timed benchmark programs share: the best time of repeated runs, ours and a
// peer's timed in alternation, and running a peer tool to its end.
#pragma once

#include "RunProgram.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// The shortest wall-clock time of `repeats` runs of the work, in seconds: the run least
// disturbed by the rest of the machine.
template <typename F>
double BestSeconds(int repeats, F&& work) {
  using Clock = std::chrono::steady_clock;
  double best = 1e30;
  for (int i = 0; i < repeats; ++i) {
    const auto start = Clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

// Ours and the peer timed in alternation: each round runs ours once, then the peer once,
// so a change in the machine's load meets both sides of a round alike. Timing all of ours
// and then all of the peer's lets a load that comes or goes between the two halves move the
// ratio as much as the code does.
struct Alternated {
  std::vector<double> ours;    // seconds, one per round
  std::vector<double> peer;    // seconds, one per round
  std::vector<double> ratios;  // ours / peer, one per round

  static double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  }
  static double best(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
  }
  double bestRatio() const { return best(ratios); }
  double medianRatio() const { return median(ratios); }
  double bestOurs() const { return best(ours); }
  double bestPeer() const { return best(peer); }

  // One line per round and a summary, under a label the bench chooses.
  void print(const char* label) const {
    for (size_t i = 0; i < ratios.size(); ++i)
      std::printf("%s round %zu: ours %.4f s, peer %.4f s, ratio %.3f\n", label, i + 1, ours[i], peer[i], ratios[i]);
    std::printf("%s ratio best %.3f median %.3f (ours best %.4f s, peer best %.4f s, %zu rounds)\n", label,
                bestRatio(), medianRatio(), bestOurs(), bestPeer(), ratios.size());
  }
};

template <typename Ours, typename Peer>
Alternated Alternate(int rounds, Ours&& ours, Peer&& peer) {
  using Clock = std::chrono::steady_clock;
  Alternated out;
  for (int i = 0; i < rounds; ++i) {
    auto start = Clock::now();
    ours();
    const double a = std::chrono::duration<double>(Clock::now() - start).count();
    start = Clock::now();
    peer();
    const double b = std::chrono::duration<double>(Clock::now() - start).count();
    out.ours.push_back(a);
    out.peer.push_back(b);
    out.ratios.push_back(b > 0 ? a / b : 0);
  }
  return out;
}

// The folder a bench works in: `name` below the folder given on the command line (made
// absolute against the current folder: the library's bookmarks and the peers' working
// folders take absolute paths only), or below $TMPDIR, or below /tmp.
inline std::string WorkFolder(const char* argument, const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  const char* base = argument && *argument ? argument : (tmp && *tmp ? tmp : "/tmp");
  std::error_code error;
  std::filesystem::path folder = std::filesystem::absolute(base, error);
  if (error) folder = base;
  return (folder.lexically_normal() / name).string();
}

// The machine's one-minute load average, to print beside a figure measured on it.
inline double LoadAverage() {
  double load = 0;
  if (FILE* file = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(file, "%lf", &load) != 1) load = 0;
    std::fclose(file);
  }
  return load;
}

using zrtest::RunProgram;

}  // namespace bench
