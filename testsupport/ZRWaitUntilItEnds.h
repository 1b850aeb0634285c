// Waiting for work that must end by itself; needs nothing of the libraries, so that the
// tests of the lowest layers may use it too.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace zrtest {

// Runs `work` on a thread of its own and waits for it to end. For tests of work that must
// end by itself however long it takes (bounded input, reads that must not block): what is
// waited for is the end, never a time. The limit only turns a hang into a failure; since
// nothing can stop a thread from outside and its frame must stay valid, a work still
// running then ends the test program with a message.
inline void WaitUntilItEnds(const char* what, const std::function<void()>& work,
                            std::chrono::seconds limit = std::chrono::seconds(300)) {
  struct State {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
  };
  auto state = std::make_shared<State>();
  std::thread runner([state, &work] {
    work();
    std::lock_guard<std::mutex> lock(state->mutex);
    state->done = true;
    state->ended.notify_all();
  });
  std::unique_lock<std::mutex> lock(state->mutex);
  if (!state->ended.wait_for(lock, limit, [&] { return state->done; })) {
    std::fprintf(stderr, "FAILED: %s did not end within %lld s\n", what, static_cast<long long>(limit.count()));
    std::fflush(stderr);
    std::_Exit(1);
  }
  lock.unlock();
  runner.join();
}

}  // namespace zrtest
