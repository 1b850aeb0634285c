// What the timed benchmark programs share: the best time of repeated runs, and running a
// peer tool to its end.
#pragma once

#include "RunProgram.h"

#include <algorithm>
#include <chrono>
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

using zrtest::RunProgram;

}  // namespace bench
