// The reference-counted root of the libraries' classes. Every opaque handle of the flat
// interface is a pointer to a CBaseCore object; the handle and the object are the same.
#pragma once

#include "ZRCoreExport.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFDictionary.h>

#include <atomic>
#include <cstdint>

class ZRCORE_EXPORT CBaseCore {
 public:
  CBaseCore() = default;
  CBaseCore(const CBaseCore&) = delete;
  CBaseCore& operator=(const CBaseCore&) = delete;
  virtual ~CBaseCore() = default;

  // Thread-safe; returns the new count.
  virtual int32_t AddRef();
  // Destroys the object when the count reaches 0; the value then returned means nothing.
  virtual int32_t Release();

  int32_t Initialize(int) { return 0; }
  int32_t GetRefCount() const { return mRefCount.load(std::memory_order_relaxed); }

  // Container callbacks that make CoreFoundation arrays and dictionaries own CBaseCore
  // objects (insert retains, removal releases). Equality is identity only: an equal but
  // different object is never found.
  static const CFArrayCallBacks sArrayCallbacks;
  static const CFDictionaryValueCallBacks sDictionaryValueCallbacks;

 private:
  std::atomic<int32_t> mRefCount{1};
};

// An exported empty polymorphic class; nothing derives from it.
class ZRCORE_EXPORT CBaseCom {
 public:
  virtual ~CBaseCom();
};
