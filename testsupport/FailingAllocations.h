// Allocation failures on demand, for tests of what the libraries answer when memory runs
// out. A test executable that uses this links testsupport/FailingAllocations.cpp, which
// replaces the global operator new (every form) with one over malloc that can be told to
// fail; other executables keep the standard one.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>

namespace zrtest {

// While an object lives, every allocation through operator new on the constructing
// thread fails with std::bad_alloc (the nothrow forms answer null) once `allowed` more
// have succeeded. Other threads allocate as usual. Not nested. Under the leak checker,
// what is allocated meanwhile is not reported: code that runs out of memory halfway may
// keep what it made before the failure.
class FailingAllocations {
 public:
  explicit FailingAllocations(long allowed = 0);
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;

  // How many allocations were refused so far.
  long refused() const;
};

// Runs `call` with allocations failing after 0, 1, 2, ... successful ones, until a run
// meets no failure. `call` makes the call under test and keeps what it answered; after
// each run, with allocations working again, `check` answers whether that was one of the
// call's documented answers (its result, or its answer to a failure) and lets go of it.
// A failing expectation names the case and the allocation; an exception that reaches
// the caller fails it too.
inline void SweepAllocationFailures(const char* name, const std::function<void()>& call,
                                    const std::function<bool()>& check) {
  for (long allowed = 0; allowed < 1000000; ++allowed) {
    bool threw = false;
    long refused = 0;
    {
      FailingAllocations failing(allowed);
      try {
        call();
      } catch (...) {
        threw = true;
      }
      refused = failing.refused();
    }
    const bool answered = check();
    EXPECT_FALSE(threw) << name << " let an exception through after " << allowed << " allocations";
    EXPECT_TRUE(answered) << name << " answered wrongly after " << allowed << " allocations";
    if (threw || !answered || refused == 0) return;
  }
}

}  // namespace zrtest
