// ZRMessageBus<T>: hands batches of messages of one type (catalogue changes, settings
// service messages) from the service that publishes them to its listeners.
//
// Delivery runs on the publisher's thread, to each listener in priority order: a higher
// priority first, listeners of equal priority in the order they were added. A listener is
// added once; adding it again changes its priority. Listeners are borrowed: the bus never
// owns or deletes them.
//
// Removal is safe against delivery on other threads: once removeListener returns, no
// delivery to that listener is under way on any other thread and none starts, so the
// listener may be destroyed. A listener may remove itself (or others) from inside
// message(). A listener must not wait, inside message(), for the thread that is removing
// it.
//
// mMutex guards the listener list and the in-flight counts; it is never held while a
// listener runs.
#pragma once

#include <QList>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdint.h>
#include <vector>

template <typename T>
class ZRMessageBus {
 public:
  class IZRMessageBusListener {
   public:
    virtual ~IZRMessageBusListener() = default;
    virtual void message(const QList<T>& messages) = 0;
  };

  ZRMessageBus() = default;
  ZRMessageBus(const ZRMessageBus&) = delete;
  ZRMessageBus& operator=(const ZRMessageBus&) = delete;

  void addListener(IZRMessageBusListener* listener, int32_t priority) {
    if (!listener) return;
    std::lock_guard<std::mutex> lock(mMutex);
    for (const std::shared_ptr<Entry>& entry : mEntries) {
      if (entry->listener == listener) {
        entry->priority = priority;
        sortEntries();
        return;
      }
    }
    auto entry = std::make_shared<Entry>();
    entry->listener = listener;
    entry->priority = priority;
    entry->order = mNextOrder++;
    mEntries.push_back(entry);
    sortEntries();
  }

  // Stops deliveries to the listener and waits for those under way on other threads.
  void removeListener(IZRMessageBusListener* listener) {
    std::unique_lock<std::mutex> lock(mMutex);
    auto it = std::find_if(mEntries.begin(), mEntries.end(),
                           [listener](const std::shared_ptr<Entry>& entry) { return entry->listener == listener; });
    if (it == mEntries.end()) return;
    std::shared_ptr<Entry> entry = *it;
    mEntries.erase(it);
    entry->removed = true;
    // Deliveries to it on this thread (a listener removing itself) cannot be waited for.
    const int32_t own = static_cast<int32_t>(std::count(deliveringHere().begin(), deliveringHere().end(), entry.get()));
    mIdle.wait(lock, [&]() { return entry->inFlight <= own; });
  }

  int32_t listenerCount() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return static_cast<int32_t>(mEntries.size());
  }

  // Delivers the batch to every listener registered when the delivery reaches it. An
  // empty batch is not delivered.
  void post(const QList<T>& messages) {
    if (messages.isEmpty()) return;
    std::vector<std::shared_ptr<Entry>> snapshot;
    {
      std::lock_guard<std::mutex> lock(mMutex);
      snapshot = mEntries;
    }
    for (const std::shared_ptr<Entry>& entry : snapshot) {
      {
        std::lock_guard<std::mutex> lock(mMutex);
        if (entry->removed) continue;
        ++entry->inFlight;
      }
      deliveringHere().push_back(entry.get());
      entry->listener->message(messages);
      deliveringHere().pop_back();
      {
        std::lock_guard<std::mutex> lock(mMutex);
        --entry->inFlight;
      }
      mIdle.notify_all();
    }
  }

 private:
  struct Entry {
    IZRMessageBusListener* listener = nullptr;  // borrowed
    int32_t priority = 0;
    uint64_t order = 0;     // registration order among equal priorities
    bool removed = false;   // guarded by mMutex
    int32_t inFlight = 0;   // deliveries under way; guarded by mMutex
  };

  // With mMutex held.
  void sortEntries() {
    std::stable_sort(mEntries.begin(), mEntries.end(),
                     [](const std::shared_ptr<Entry>& a, const std::shared_ptr<Entry>& b) {
                       return a->priority != b->priority ? a->priority > b->priority : a->order < b->order;
                     });
  }

  // The entries this thread is delivering to right now, innermost last.
  static std::vector<const Entry*>& deliveringHere() {
    static thread_local std::vector<const Entry*> sDelivering;
    return sDelivering;
  }

  mutable std::mutex mMutex;
  std::condition_variable mIdle;  // signalled whenever a delivery ends
  std::vector<std::shared_ptr<Entry>> mEntries;
  uint64_t mNextOrder = 0;
};

// The listener interface of a bus, by message type.
template <typename T>
using IZRMessageBusListener = typename ZRMessageBus<T>::IZRMessageBusListener;
