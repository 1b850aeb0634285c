/*
 * Makes reference-counted date objects from calendar components or Unix seconds and reads them
 * back. Once the arguments pass the null check, both creators clear *date and fill it only after
 * the new object has accepted its value, so a failed call leaves null there.
 */
#include "ZRDate.h"

#include "ZRErrors.h"
#include "ZRInterfaceExceptions.h"
#include "ZRLog.h"

#include <new>

int32_t ZRDateCreate(const ZRDateComponents* components, __ZRDate** date) try {
  const ZRLibraryCall call;
  if (!components || !date) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  *date = nullptr;
  // Bad components are rejected before anything is allocated, with a code of their own.
  // setComponents can still fail afterwards, so its result is checked too.
  if (!CBaseDate::isValid(*components)) {
    ZR_LOG_EVENT(kZRMalformedData3Err);
    return kZRMalformedData3Err;
  }
  CBaseDate* made = new (std::nothrow) CBaseDate();
  if (!made) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  const int32_t result = made->setComponents(*components);
  if (result != kZRNoErr) {
    made->Release();
    return result;
  }
  *date = made;
  return kZRNoErr;
} ZR_CATCH_RESULT

int32_t ZRDateCreateWithUnixTime(int64_t seconds, __ZRDate** date) try {
  const ZRLibraryCall call;
  if (!date) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  *date = nullptr;
  CBaseDate* made = new (std::nothrow) CBaseDate();
  if (!made) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  // setUnixTime reports its own failure.
  const int32_t result = made->setUnixTime(static_cast<long>(seconds));
  if (result != kZRNoErr) {
    made->Release();
    return result;
  }
  *date = made;
  return kZRNoErr;
} ZR_CATCH_RESULT

int32_t ZRDateGetComponents(__ZRDate* date, ZRDateComponents* components) try {
  const ZRLibraryCall call;
  if (!date || !components) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  *components = ZRDateComponents{};
  // The output was zeroed just before, so values from an earlier call cannot survive a failed
  // read.
  return date->getComponents(*components);
} ZR_CATCH_RESULT

CFStringRef ZRDateShow(__ZRDate* date) try {
  const ZRLibraryCall call;
  return date ? date->show() : nullptr;
} ZR_CATCH_RETURN(nullptr)

int32_t ZRDateRetain(__ZRDate* date) { return date ? date->AddRef() : 0; }

// Null is accepted silently, and ZRDateRetain answers 0 for it.
void ZRDateRelease(__ZRDate* date) {
  if (date) date->Release();
}
