/*
 * Records each made service as a name with its teardown call, under one mutex, and drains that
 * list from the back: A, B, C go as C, B, A.
 */
#include "KLServiceSlots.h"

QStringList KLServiceSlots::order() const {
  std::lock_guard<std::mutex> lock(mMutex);
  QStringList names;
  for (const auto& entry : mMade) names.append(entry.first);
  return names;
}

void KLServiceSlots::made(const char* name, std::function<void()> destroy) {
  std::lock_guard<std::mutex> lock(mMutex);
  mMade.emplace_back(QString::fromLatin1(name), std::move(destroy));
}

void KLServiceSlots::destroyAll() {
  for (;;) {
    // The list is read afresh on each pass, so a service made during a teardown is destroyed next.
    std::function<void()> destroy;
    {
      std::lock_guard<std::mutex> lock(mMutex);
      if (mMade.empty()) return;
      destroy = std::move(mMade.back().second);
      mMade.pop_back();
    }
    // Outside the lock: a service's teardown may ask for one made before it.
    destroy();
  }
}
