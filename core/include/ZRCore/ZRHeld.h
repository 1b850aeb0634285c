// ZRHeld: the system's one holder of a counted handle of the core and the libraries on it
// (an image, a colour profile, a document, a progress: anything with a release function
// of its own). It takes over one reference (+1) and gives it back to the release function
// when it goes. ZRHeldCore holds a counted object (CBaseCore and its kind: Release()).
// The release function takes the handle; what it answers (some answer a result code that
// a release cannot act on) is not looked at.
#pragma once

#include <utility>

template <typename T, auto ReleaseFn>
class ZRHeld {
 public:
  explicit ZRHeld(T* value = nullptr) noexcept : mValue(value) {}
  ZRHeld(ZRHeld&& other) noexcept : mValue(std::exchange(other.mValue, nullptr)) {}
  ZRHeld& operator=(ZRHeld&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ZRHeld(const ZRHeld&) = delete;
  ZRHeld& operator=(const ZRHeld&) = delete;
  ~ZRHeld() { reset(); }

  T* get() const noexcept { return mValue; }
  T* operator->() const noexcept { return mValue; }
  explicit operator bool() const noexcept { return mValue != nullptr; }

  // Releases the reference held and takes over this one (+1) instead.
  void reset(T* value = nullptr) noexcept {
    T* old = std::exchange(mValue, value);
    if (old) static_cast<void>(ReleaseFn(old));
  }
  // Hands the reference (+1) to the caller; the holder is empty after.
  T* release() noexcept { return std::exchange(mValue, nullptr); }
  // The slot for a call that answers a new reference through an out argument; what the
  // holder held is released first.
  T** out() noexcept {
    reset();
    return &mValue;
  }

 private:
  T* mValue;
};

// The release of a counted object, for ZRHeldCore.
template <typename T>
void ZRReleaseCore(T* object) {
  object->Release();
}

template <typename T>
using ZRHeldCore = ZRHeld<T, ZRReleaseCore<T>>;
