// A set of procedures that another part of the library installs at run time (the image-
// format framework's thumbnail codec, the raw-engine adapter's record operations), so that
// the document model calls them without knowing file formats or the engine.
//
// Thread-safe: the lock guards the procedures; Set and Get take it for the copy alone, so
// a caller runs the procedures it got without holding it.
#pragma once

#include <mutex>

template <typename Procs>
class InstalledProcs {
 public:
  // Copies the procedures; null removes them (every procedure null).
  void Set(const Procs* procs) {
    std::lock_guard<std::mutex> guard(mLock);
    mProcs = procs ? *procs : Procs{};
  }
  Procs Get() {
    std::lock_guard<std::mutex> guard(mLock);
    return mProcs;
  }

 private:
  std::mutex mLock;  // guards mProcs
  Procs mProcs{};
};
