// The objects of one kind that the host has handed out and not yet taken back. Plug-ins pass
// these objects back as plain pointers; the host looks each one up here before it touches
// it, so a stale, freed or made-up pointer is refused instead of followed.
//
// Any thread: guarded by its own lock, held only for the lookup.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

template <class T>
class CPSLiveSet {
 public:
  // Takes over `object` and returns it.
  T* Add(std::unique_ptr<T> object) {
    std::lock_guard<std::mutex> lock(mMutex);
    T* raw = object.get();
    mObjects.emplace(raw, std::move(object));
    return raw;
  }
  // The object when it is live, else null.
  T* Find(const void* pointer) const {
    std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mObjects.find(static_cast<const T*>(pointer));
    return found == mObjects.end() ? nullptr : found->second.get();
  }
  // Destroys the object: false when it was not live.
  bool Remove(const void* pointer) {
    std::unique_ptr<T> removed;
    {
      std::lock_guard<std::mutex> lock(mMutex);
      const auto found = mObjects.find(static_cast<const T*>(pointer));
      if (found == mObjects.end()) return false;
      removed = std::move(found->second);
      mObjects.erase(found);
    }
    return true;  // destroyed here, outside the lock
  }
  size_t Size() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mObjects.size();
  }
  void Clear() {
    std::unordered_map<const T*, std::unique_ptr<T>> removed;
    std::lock_guard<std::mutex> lock(mMutex);
    removed.swap(mObjects);
  }

 private:
  mutable std::mutex mMutex;  // guards mObjects
  std::unordered_map<const T*, std::unique_ptr<T>> mObjects;
};
