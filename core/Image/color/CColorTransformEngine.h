// Engine transforms between two colour profiles, made and deleted in one place.
//
// Locking: a transform is created under the own locks of both profiles (LCMSColorProfile.h),
// taken in address order, so neither engine profile can be replaced while the engine
// reads it. Nothing else is taken inside, and no caller may hold a profile's lock when it
// asks for a transform. Once made, a transform depends on neither profile.
#pragma once

#include "CColorTransformTypes.h"
#include "LCMSColorProfile.h"

#include <lcms2.h>

namespace colortransform {

// The engine intent for a caller's intent: perceptual for 1, relative colorimetric for
// every other value.
cmsUInt32Number EngineIntentOf(ZRColorProfileRenderIntent intent);

// A new engine transform from `source` in `inputFormat` to `destination` in
// `outputFormat` (both profiles borrowed), with the intent and the high-resolution
// precalculation flag; null when either profile has no engine profile or the engine
// refuses (a colour space that does not match its format, no memory). Nothing is logged.
cmsHTRANSFORM CreateTransform(LCMSColorProfile* source, cmsUInt32Number inputFormat, LCMSColorProfile* destination,
                              cmsUInt32Number outputFormat, cmsUInt32Number engineIntent);

// Deletes the transform it holds when the scope ends. Shared by many threads only while
// it lives; the owner outlives every user.
class ScopedTransform {
 public:
  explicit ScopedTransform(cmsHTRANSFORM transform = nullptr) : mTransform(transform) {}
  ScopedTransform(const ScopedTransform&) = delete;
  ScopedTransform& operator=(const ScopedTransform&) = delete;
  ~ScopedTransform() { reset(nullptr); }
  // Deletes the transform held and takes `transform` (may be null).
  void reset(cmsHTRANSFORM transform) {
    if (mTransform) cmsDeleteTransform(mTransform);
    mTransform = transform;
  }
  cmsHTRANSFORM get() const { return mTransform; }

 private:
  cmsHTRANSFORM mTransform;
};

// Holds one reference to a profile (or any CBaseCore object) for a scope: a conversion
// keeps the profiles it converts between alive for its whole run, even when another
// thread replaces the monitor profile meanwhile.
template <typename T>
class ScopedRef {
 public:
  // Adopts a +1 reference (may be null).
  static ScopedRef Adopt(T* object) { return ScopedRef(object); }
  // Takes a new reference to a borrowed object (may be null).
  static ScopedRef Retain(T* object) {
    if (object) object->AddRef();
    return ScopedRef(object);
  }
  ScopedRef(ScopedRef&& other) noexcept : mObject(other.mObject) { other.mObject = nullptr; }
  ScopedRef(const ScopedRef&) = delete;
  ScopedRef& operator=(const ScopedRef&) = delete;
  ScopedRef& operator=(ScopedRef&&) = delete;
  ~ScopedRef() {
    if (mObject) mObject->Release();
  }
  T* get() const { return mObject; }

 private:
  explicit ScopedRef(T* object) : mObject(object) {}
  T* mObject;
};

}  // namespace colortransform
