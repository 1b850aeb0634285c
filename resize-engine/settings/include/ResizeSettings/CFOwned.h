// CFOwned: holds one reference to a property-list object and releases it when it goes.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

class CFOwned {
 public:
  explicit CFOwned(CFTypeRef ref) : mRef(ref) {}
  ~CFOwned() {
    if (mRef) CFRelease(mRef);
  }
  CFOwned(const CFOwned&) = delete;
  CFOwned& operator=(const CFOwned&) = delete;
  CFTypeRef get() const { return mRef; }
  explicit operator bool() const { return mRef != nullptr; }

 private:
  CFTypeRef mRef;
};
