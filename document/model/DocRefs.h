// Reference helpers of the document model: storing a counted object in a field (the new
// value is retained before the old one is released, so storing the value a field already
// holds is safe), and scoped holders that release what a function created on every path.
#pragma once

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>

#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/ZRCFRef.h>
#include <ZRCore/ZRHeld.h>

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

// Holders of what a function created, released on every path: the core's holders.
using ScopedImage = ZRHeld<__ZRImage, ZRImageRelease>;
using ScopedProfile = ZRHeld<__ZRColorProfile, ZRColorProfileRelease>;
template <typename T>
using ScopedCore = ZRHeldCore<T>;

}  // namespace docref
