// ZRCFRef: the system's one holder of a CoreFoundation reference. It takes over one
// reference (+1, from a Create or Copy call) and releases it when it goes, so an early
// return or a failed step in between cannot leak it or release it twice.
#pragma once

#include <CoreFoundation/CFBase.h>

#include <utility>

template <typename T = CFTypeRef>
class ZRCFRef {
 public:
  explicit ZRCFRef(T value = nullptr) noexcept : mValue(value) {}
  ZRCFRef(ZRCFRef&& other) noexcept : mValue(std::exchange(other.mValue, nullptr)) {}
  ZRCFRef& operator=(ZRCFRef&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ZRCFRef(const ZRCFRef&) = delete;
  ZRCFRef& operator=(const ZRCFRef&) = delete;
  ~ZRCFRef() { reset(); }

  T get() const noexcept { return mValue; }
  explicit operator bool() const noexcept { return mValue != nullptr; }

  // Releases the reference held and takes over this one (+1) instead.
  void reset(T value = nullptr) noexcept {
    T old = std::exchange(mValue, value);
    if (old) CFRelease(old);
  }
  // Hands the reference (+1) to the caller; the holder is empty after.
  T release() noexcept { return std::exchange(mValue, nullptr); }
  // The slot for a call that answers a new reference through an out argument; what the
  // holder held is released first.
  T* out() noexcept {
    reset();
    return &mValue;
  }

 private:
  T mValue;
};
