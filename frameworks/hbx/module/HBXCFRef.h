// HBXCFRef: holds one CoreFoundation reference (+1, taken over at construction or reset)
// and releases it at the end of its scope.
#pragma once

#include <CoreFoundation/CFBase.h>

#include <utility>

template <typename T>
class HBXCFRef {
 public:
  explicit HBXCFRef(T value = nullptr) : mValue(value) {}
  HBXCFRef(const HBXCFRef&) = delete;
  HBXCFRef& operator=(const HBXCFRef&) = delete;
  HBXCFRef(HBXCFRef&& other) noexcept : mValue(std::exchange(other.mValue, nullptr)) {}
  ~HBXCFRef() { reset(); }

  T get() const { return mValue; }
  explicit operator bool() const { return mValue != nullptr; }
  // Hands the reference to the caller.
  T release() { return std::exchange(mValue, nullptr); }
  void reset(T value = nullptr) {
    if (mValue) CFRelease(mValue);
    mValue = value;
  }

 private:
  T mValue;
};
