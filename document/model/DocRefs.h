// Reference helpers of the document model: storing a counted object in a field (the new
// value is retained before the old one is released, so storing the value a field already
// holds is safe), and scoped holders that release what a function created on every path.
#pragma once

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>

#include <CoreFoundation/CFBase.h>

#include <utility>

namespace docref {

// Stores a CoreFoundation value (borrowed, retained) in a field that owns one reference.
template <typename T>
void Assign(T& field, T value) {
  if (value) CFRetain(value);
  if (field) CFRelease(field);
  field = value;
}

// Stores a library object (borrowed, retained) in a field that owns one reference.
template <typename T>
void AssignCore(T*& field, T* value) {
  if (value) value->AddRef();
  if (field) field->Release();
  field = value;
}

inline void AssignImage(__ZRImage*& field, __ZRImage* value) {
  if (value) ZRImageRetain(value);
  if (field) ZRImageRelease(field);
  field = value;
}

inline void AssignProfile(__ZRColorProfile*& field, __ZRColorProfile* value) {
  if (value) ZRColorProfileRetain(value);
  if (field) ZRColorProfileRelease(field);
  field = value;
}

// Drops a field's reference and empties it.
template <typename T>
void Clear(T& field) {
  if (field) CFRelease(field);
  field = nullptr;
}
template <typename T>
void ClearCore(T*& field) {
  if (field) field->Release();
  field = nullptr;
}
inline void ClearImage(__ZRImage*& field) {
  if (field) ZRImageRelease(field);
  field = nullptr;
}

// Holds one reference (+1, taken over) and releases it at the end of the scope.
template <typename T, void (*ReleaseFn)(T*)>
class Scoped {
 public:
  explicit Scoped(T* value = nullptr) : mValue(value) {}
  Scoped(const Scoped&) = delete;
  Scoped& operator=(const Scoped&) = delete;
  ~Scoped() { reset(); }
  void reset(T* value = nullptr) {
    if (mValue) ReleaseFn(mValue);
    mValue = value;
  }
  // Hands the reference to the caller.
  T* release() { return std::exchange(mValue, nullptr); }
  T* get() const { return mValue; }
  T** out() {
    reset();
    return &mValue;
  }
  T* operator->() const { return mValue; }
  explicit operator bool() const { return mValue != nullptr; }

 private:
  T* mValue;
};

template <typename T>
inline void ReleaseCore(T* object) {
  object->Release();
}

using ScopedImage = Scoped<__ZRImage, ZRImageRelease>;
using ScopedProfile = Scoped<__ZRColorProfile, ZRColorProfileRelease>;
template <typename T>
using ScopedCore = Scoped<T, ReleaseCore<T>>;

// Holds one CoreFoundation reference (+1, taken over).
template <typename T>
class ScopedCF {
 public:
  explicit ScopedCF(T value = nullptr) : mValue(value) {}
  ScopedCF(const ScopedCF&) = delete;
  ScopedCF& operator=(const ScopedCF&) = delete;
  ~ScopedCF() {
    if (mValue) CFRelease(mValue);
  }
  T release() { return std::exchange(mValue, nullptr); }
  T get() const { return mValue; }
  operator T() const { return mValue; }

 private:
  T mValue;
};

}  // namespace docref
