/*
 * Tallies service calls into every Watch alive at the time; a Watch enlists itself on construction
 * and leaves on destruction.
 */
#include <ZRQtBase/ZRServiceDoor.h>

#include <QLatin1String>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

// The watches alive; the lock guards the list and what each watch records.
std::mutex& doorsMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<ZRServiceDoor::Watch*>& watches() {
  static std::vector<ZRServiceDoor::Watch*> list;
  return list;
}

// Equals the list's size whenever the lock is free, so reached() can skip locking while nobody
// watches.
std::atomic<int> gWatching{0};

}  // namespace

void ZRServiceDoor::reached(const char* service) {
  if (gWatching.load(std::memory_order_relaxed) == 0) return;
  std::lock_guard<std::mutex> lock(doorsMutex());
  const QString name = QLatin1String(service);
  for (Watch* watch : watches()) {
    ++watch->mCount;
    // Names are kept once, in first-seen order, but each call counts: "a", "b", "a" gives a count
    // of 3 and the list "a", "b".
    if (!watch->mReached.contains(name)) watch->mReached.append(name);
  }
}

ZRServiceDoor::Watch::Watch() {
  std::lock_guard<std::mutex> lock(doorsMutex());
  watches().push_back(this);
  gWatching.fetch_add(1, std::memory_order_relaxed);
}

ZRServiceDoor::Watch::~Watch() {
  // Waits out a reached() still writing to this watch.
  std::lock_guard<std::mutex> lock(doorsMutex());
  auto& list = watches();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  gWatching.fetch_sub(1, std::memory_order_relaxed);
}

QStringList ZRServiceDoor::Watch::reached() const {
  std::lock_guard<std::mutex> lock(doorsMutex());
  return mReached;
}

int ZRServiceDoor::Watch::count() const {
  std::lock_guard<std::mutex> lock(doorsMutex());
  return mCount;
}
