/*
 * Starts the window's services, then measures two things while a catalogue runs: when the last
 * change was heard, and how long publishing takes to answer. message() keeps its count and time in
 * atomics and the probe thread keeps its longest wait under mLock, so both can be read during a
 * run. stop() ends the probe before it shuts anything down, and the destructor calls it when a
 * started run was not stopped.
 */
#include "LibraryListeners.h"

#include "AppServicesForTests.h"
#include "YSCtrlr.h"

#include <limits>

namespace {

// Below every listener the program installs.
constexpr int32_t kHeardLast = std::numeric_limits<int32_t>::min();

}  // namespace

LibraryListeners::LibraryListeners() : mServices(apptest::context()) {}

LibraryListeners::~LibraryListeners() {
  // Destroying a std::thread that is still joinable would terminate the process.
  if (mStarted) stop();
}

int32_t LibraryListeners::start() {
  mStart = Clock::now();
  int32_t result = mServices.startCatalogueAndPreviews(nullptr);
  if (result == 0) result = mServices.startSettingsService();
  if (result == 0) result = mServices.startPreviewTools();
  if (result != 0) return result;
  mStarted = true;
  ZRExploreService::sharedInstance()->addListener(this, kHeardLast);
  mProbe = std::thread([this] { probe(); });
  return 0;
}

double LibraryListeners::stop() {
  if (!mStarted) return 0;
  mStarted = false;
  {
    // Set under the lock, so the probe cannot test mStop, miss the notification and sleep out its
    // interval.
    std::lock_guard<std::mutex> guard(mLock);
    mStop = true;
  }
  mStopping.notify_all();
  // Joined before publishing shuts down, so no question reaches it during that time; the wait for
  // the probe is not in the returned seconds.
  mProbe.join();
  const auto quitting = Clock::now();
  // As the window's quit: publishing lets go of the catalogue while it still delivers, then
  // the services stop (the catalogue delivering its last changes).
  apptest::context().publisher().shutdown();
  if (ZRExploreService* catalogue = ZRExploreService::sharedInstance()) catalogue->removeListener(this);
  mServices.shutdown();
  return std::chrono::duration<double>(Clock::now() - quitting).count();
}

void LibraryListeners::message(const QList<ZRExploreServiceChange>& changes) {
  mHeard += changes.size();
  mLastHeardNs = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - mStart).count();
}

double LibraryListeners::lastHeard() const { return static_cast<double>(mLastHeardNs.load()) / 1e9; }

double LibraryListeners::longestWait() const {
  std::lock_guard<std::mutex> guard(mLock);
  return mLongestWait;
}

double LibraryListeners::longestWaitAt() const {
  std::lock_guard<std::mutex> guard(mLock);
  return mLongestWaitAt;
}

void LibraryListeners::probe() {
  YSCtrlr& publishing = apptest::context().publisher();
  std::unique_lock<std::mutex> guard(mLock);
  while (!mStopping.wait_for(guard, std::chrono::milliseconds(50), [this] { return mStop; })) {
    // Released while publishing answers, because stop() and the getters take the same lock.
    guard.unlock();
    const auto asked = Clock::now();
    publishing.suspendCount();
    publishing.publishText();
    publishing.countOfPublishedItems();
    publishing.lastChangeTime();
    const auto answered = Clock::now();
    guard.lock();
    const double waited = std::chrono::duration<double>(answered - asked).count();
    if (waited > mLongestWait) {
      mLongestWait = waited;
      mLongestWaitAt = std::chrono::duration<double>(asked - mStart).count();
    }
  }
}
