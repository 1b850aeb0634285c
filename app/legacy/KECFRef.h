// KECFRef: holds one CoreFoundation reference (+1, taken over at construction or reset) and
// releases it at the end of its scope.
#pragma once

#include <CoreFoundation/CFBase.h>

#include <utility>

template <typename T>
class KECFRef {
 public:
  explicit KECFRef(T value = nullptr) : mValue(value) {}
  KECFRef(const KECFRef&) = delete;
  KECFRef& operator=(const KECFRef&) = delete;
  ~KECFRef() { reset(); }

  T get() const { return mValue; }
  explicit operator bool() const { return mValue != nullptr; }
  T release() { return std::exchange(mValue, nullptr); }
  void reset(T value = nullptr) {
    if (mValue) CFRelease(mValue);
    mValue = value;
  }

 private:
  T mValue;
};
