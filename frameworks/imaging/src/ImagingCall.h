// What every exported function of the library shares: no exception leaves it (memory
// runs out as 1002, anything else as 1001, each logged where it is caught), null handles
// are reported once, and counted references are held by a small owner.
#pragma once

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <new>
#include <utility>

// Ends a function-try-block of an exported function that answers a result code.
#define ZR_IMAGING_CATCH_RESULT                  \
  catch (const std::bad_alloc&) {                \
    ZR_LOG_EVENT(kZRAllocationErr);              \
    return kZRAllocationErr;                     \
  }                                              \
  catch (...) {                                  \
    ZR_LOG_EVENT(kZRUnexpectedErr);              \
    return kZRUnexpectedErr;                     \
  }

// The same for a function that answers a value: `neutral` on failure.
#define ZR_IMAGING_CATCH_RETURN(neutral)         \
  catch (const std::bad_alloc&) {                \
    ZR_LOG_EVENT(kZRAllocationErr);              \
    return neutral;                              \
  }                                              \
  catch (...) {                                  \
    ZR_LOG_EVENT(kZRUnexpectedErr);              \
    return neutral;                              \
  }

#define ZR_IMAGING_CATCH_VOID                    \
  catch (...) {                                  \
    ZR_LOG_EVENT(kZRUnexpectedErr);              \
  }

// A null handle or required pointer: logged, answered with `neutral`.
#define ZR_IMAGING_REQUIRE(pointer, neutral)     \
  do {                                           \
    if (!(pointer)) {                            \
      ZR_LOG_EVENT(kZRBadArgumentErr);           \
      return neutral;                            \
    }                                            \
  } while (0)

namespace zrimaging {

// Holds one counted reference of a CBaseCore object.
template <class T>
class CoreRef {
 public:
  CoreRef() = default;
  // Adopts a reference the caller owns.
  static CoreRef Adopt(T* object) {
    CoreRef ref;
    ref.mObject = object;
    return ref;
  }
  // Takes a reference of its own.
  static CoreRef Retain(T* object) {
    if (object) object->AddRef();
    return Adopt(object);
  }
  CoreRef(const CoreRef& other) : mObject(other.mObject) {
    if (mObject) mObject->AddRef();
  }
  CoreRef(CoreRef&& other) noexcept : mObject(std::exchange(other.mObject, nullptr)) {}
  CoreRef& operator=(CoreRef other) noexcept {
    std::swap(mObject, other.mObject);
    return *this;
  }
  ~CoreRef() {
    if (mObject) mObject->Release();
  }

  T* get() const { return mObject; }
  T* operator->() const { return mObject; }
  explicit operator bool() const { return mObject != nullptr; }
  // Hands the reference to the caller.
  T* release() { return std::exchange(mObject, nullptr); }

 private:
  T* mObject = nullptr;
};

// The Retain and Release of every handle: one more reference (the handle comes back), one
// less; null changes nothing.
template <class T>
T* RetainHandle(T* handle) {
  if (handle) handle->AddRef();
  return handle;
}
template <class T>
void ReleaseHandle(T* handle) {
  if (handle) handle->Release();
}

// Every field of an orientation is a finite number.
bool IsFiniteOrientation(const ZROrientation& orientation);

}  // namespace zrimaging
