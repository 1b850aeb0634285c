/*
 * Registers listeners by pointer and calls them from a snapshot of the list, with the mutex
 * released during each call so that a listener can call back into the registry. Each registration
 * notes which threads are inside its listener, and from that a removal tells its own call from
 * those it has to wait for.
 */
#include "PreviewListeners.h"

#include <algorithm>

namespace preview {

// Ids start at 1, and null gets -1. Adding a listener again returns its first id, so it is still
// called once per notification and one remove() ends it.
int32_t PreviewListeners::add(IPreviewSvcListener* listener) {
  if (!listener) return -1;
  std::lock_guard<std::mutex> lock(mMutex);
  for (const Registered& registered : mListeners)
    if (registered.listener == listener) return registered.id;
  mListeners.push_back({listener, mNextID++, 0, {}});
  return mListeners.back().id;
}

void PreviewListeners::remove(IPreviewSvcListener* listener) {
  std::unique_lock<std::mutex> lock(mMutex);
  const auto find = [&]() {
    return std::find_if(mListeners.begin(), mListeners.end(),
                        [&](const Registered& registered) { return registered.listener == listener; });
  };
  const std::thread::id self = std::this_thread::get_id();
  // The entry is looked up at each wake-up because waiting releases the mutex. With one call by
  // this thread and one by another, the count is 1 against 2 and the wait goes on; when the other
  // returns it is 1 against 1.
  mReturned.wait(lock, [&]() {
    auto it = find();
    if (it == mListeners.end() || it->calls == 0) return true;
    // Only the calls of other threads are waited for.
    return std::count(it->callers.begin(), it->callers.end(), self) == it->calls;
  });
  auto it = find();
  if (it != mListeners.end()) mListeners.erase(it);
}

void PreviewListeners::notify(const std::function<void(IPreviewSvcListener*)>& call) {
  std::vector<IPreviewSvcListener*> targets;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    for (Registered& registered : mListeners) targets.push_back(registered.listener);
  }
  const std::thread::id self = std::this_thread::get_id();
  for (IPreviewSvcListener* listener : targets) {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      auto it = std::find_if(mListeners.begin(), mListeners.end(),
                             [&](const Registered& registered) { return registered.listener == listener; });
      // Removed meanwhile: not called any more.
      if (it == mListeners.end()) continue;
      ++it->calls;
      it->callers.push_back(self);
    }
    call(listener);
    {
      std::lock_guard<std::mutex> lock(mMutex);
      auto it = std::find_if(mListeners.begin(), mListeners.end(),
                             [&](const Registered& registered) { return registered.listener == listener; });
      // A listener that removed itself during the call has no entry left to count down.
      if (it != mListeners.end()) {
        --it->calls;
        it->callers.erase(std::find(it->callers.begin(), it->callers.end(), self));
      }
    }
    mReturned.notify_all();
  }
}

int32_t PreviewListeners::count() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return static_cast<int32_t>(mListeners.size());
}

}  // namespace preview
