// What the timed benchmark programs share: the best time of repeated runs, ours and the
// peers' timed in turn within each round, and running a peer tool to its end.
#pragma once

#include "RunProgram.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/resource.h>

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

// The processor time this process and the children it has waited for have used so far, in
// seconds: beside a wall time, it tells the machine's share in a slow round from the work's
// (the same processor time in a longer wall time is the load's).
inline double ProcessorSeconds() {
  double total = 0;
  for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage usage{};
    if (getrusage(who, &usage) == 0) {
      total += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
  }
  return total;
}

// Ours and the peer timed in alternation: each round runs ours once, then the peer once,
// so a change in the machine's load meets both sides of a round alike. Timing all of ours
// and then all of the peer's lets a load that comes or goes between the two halves move the
// ratio as much as the code does.
struct Alternated {
  std::vector<double> ours;    // seconds, one per round
  std::vector<double> peer;    // seconds, one per round
  std::vector<double> ratios;  // ours / peer, one per round
  // Processor seconds of each side's run, one per round where they were measured.
  std::vector<double> oursProcessor;
  std::vector<double> peerProcessor;

  void add(double oursSeconds, double peerSeconds) {
    ours.push_back(oursSeconds);
    peer.push_back(peerSeconds);
    ratios.push_back(peerSeconds > 0 ? oursSeconds / peerSeconds : 0);
  }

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
    for (size_t i = 0; i < ratios.size(); ++i) {
      if (i < oursProcessor.size() && i < peerProcessor.size()) {
        std::printf("%s round %zu: ours %.4g s (processor %.3g s), peer %.4g s (processor %.3g s), ratio %.4g\n",
                    label, i + 1, ours[i], oursProcessor[i], peer[i], peerProcessor[i], ratios[i]);
      } else {
        std::printf("%s round %zu: ours %.4g s, peer %.4g s, ratio %.4g\n", label, i + 1, ours[i], peer[i], ratios[i]);
      }
    }
    std::printf("%s ratio best %.4g median %.4g (ours best %.4g s, peer best %.4g s, %zu rounds)\n", label,
                bestRatio(), medianRatio(), bestOurs(), bestPeer(), ratios.size());
    if (!oursProcessor.empty() && oursProcessor.size() == peerProcessor.size()) {
      std::vector<double> processorRatios;
      for (size_t i = 0; i < oursProcessor.size(); ++i)
        processorRatios.push_back(peerProcessor[i] > 0 ? oursProcessor[i] / peerProcessor[i] : 0);
      std::printf("%s processor time ratio best %.4g median %.4g\n", label, best(processorRatios),
                  median(processorRatios));
    }
  }
};

// One contender of a round: the timed work, and what is done before and after its turn
// without being timed (a fresh copy of what the work consumes, and its release). A work
// much shorter than the others' can run `repeats` times in its turn, its time per run
// being their mean: then its turn spans about as much of the machine's changing load as
// theirs, and one short stretch of load does not decide the round's ratio.
struct Contender {
  std::function<void()> work;
  std::function<void()> prepare = {};
  std::function<void()> finish = {};
  int repeats = 1;
};

// Several contenders timed in turn within each round, every one once per round in the
// order given: ours and peers alike meet the load of that round. Any two of them then
// compare round by round (versus).
struct InTurn {
  std::vector<std::vector<double>> seconds;    // [contender][round]
  std::vector<std::vector<double>> processor;  // [contender][round]

  double best(size_t contender) const { return Alternated::best(seconds[contender]); }

  // The rounds of `ours` against `peer`: ratio ours / peer per round.
  Alternated versus(size_t ours, size_t peer) const { return versusFastest(ours, {peer}); }

  // The rounds of `ours` against the fastest of `peers` in each round (several ways of
  // running the same peer tool).
  Alternated versusFastest(size_t ours, std::initializer_list<size_t> peers) const {
    Alternated out;
    for (size_t i = 0; i < seconds[ours].size(); ++i) {
      size_t fastest = *peers.begin();
      for (const size_t peer : peers)
        if (seconds[peer][i] < seconds[fastest][i]) fastest = peer;
      out.add(seconds[ours][i], seconds[fastest][i]);
      out.oursProcessor.push_back(processor[ours][i]);
      out.peerProcessor.push_back(processor[fastest][i]);
    }
    return out;
  }
};

inline InTurn TimeInTurn(int rounds, const std::vector<Contender>& contenders) {
  using Clock = std::chrono::steady_clock;
  InTurn out;
  out.seconds.resize(contenders.size());
  out.processor.resize(contenders.size());
  for (int round = 0; round < rounds; ++round) {
    for (size_t k = 0; k < contenders.size(); ++k) {
      const Contender& contender = contenders[k];
      if (contender.prepare) contender.prepare();
      const int repeats = std::max(1, contender.repeats);
      const double processorStart = ProcessorSeconds();
      const auto start = Clock::now();
      for (int r = 0; r < repeats; ++r) contender.work();
      out.seconds[k].push_back(std::chrono::duration<double>(Clock::now() - start).count() / repeats);
      out.processor[k].push_back((ProcessorSeconds() - processorStart) / repeats);
      if (contender.finish) contender.finish();
    }
  }
  return out;
}

template <typename Ours, typename Peer>
Alternated Alternate(int rounds, Ours&& ours, Peer&& peer) {
  return TimeInTurn(rounds, {Contender{std::ref(ours)}, Contender{std::ref(peer)}}).versus(0, 1);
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

// Keeps the process (and every thread it starts from now on) on the first `cores`
// processors it may use, so that a figure is a figure of that many cores.
inline bool PinToCores(int cores) {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
  cpu_set_t pinned;
  CPU_ZERO(&pinned);
  int taken = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &pinned);
      ++taken;
    }
  return taken == cores && sched_setaffinity(0, sizeof pinned, &pinned) == 0;
}

using zrtest::RunProgram;

}  // namespace bench
