#include "CBaseRunOnThreads.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

void CBaseRunOnThreads(size_t count, size_t maxThreads, const std::function<void(size_t)>& job) {
  if (count == 0) return;
  std::atomic<size_t> next{0};
  const auto work = [&]() {
    for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) job(i);
  };
  const size_t threads = std::min(count, std::max<size_t>(maxThreads, 1));
  std::vector<std::thread> helpers;
  helpers.reserve(threads - 1);
  for (size_t i = 1; i < threads; ++i) {
    try {
      helpers.emplace_back(work);
    } catch (...) {
      break;  // without more threads this one does the rest
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();
}
