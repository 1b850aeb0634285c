#include "CBaseCore.h"

int32_t CBaseCore::AddRef() { return mRefCount.fetch_add(1, std::memory_order_relaxed) + 1; }

int32_t CBaseCore::Release() {
  const int32_t count = mRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (count == 0) delete this;
  return count;
}

namespace {
const void* RetainCore(CFAllocatorRef, const void* value) {
  static_cast<CBaseCore*>(const_cast<void*>(value))->AddRef();
  return value;
}
void ReleaseCore(CFAllocatorRef, const void* value) { static_cast<CBaseCore*>(const_cast<void*>(value))->Release(); }
Boolean NeverEqual(const void*, const void*) { return false; }
}  // namespace

const CFArrayCallBacks CBaseCore::sArrayCallbacks = {0, RetainCore, ReleaseCore, nullptr, NeverEqual};
const CFDictionaryValueCallBacks CBaseCore::sDictionaryValueCallbacks = {0, RetainCore, ReleaseCore, nullptr, NeverEqual};

// Defined here so that the class's vtable and type information live in this library alone.
CBaseCom::~CBaseCom() = default;
