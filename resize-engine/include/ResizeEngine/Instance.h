// The registry behind the engine's integer handles: every object that stands behind a
// public handle (compressor, decompressor, scaler) derives from Instance. Handles are the
// smallest positive numbers not in use, so a closed handle's number is given out again.
//
// The registry is one process-wide list guarded by one lock (sRegistryLock, taken by every
// static operation below for the duration of the call; it guards sHead, the links of every
// registered instance and the set of reserved numbers). Opening and closing may therefore
// run on several threads at once. The registry does not own the instances: the open
// function that created one adds it, the close function removes it and then deletes it.
// An instance must not be deleted while another thread may still look it up.
#pragma once

#include <ResizeEngine/ResizeEngineExport.h>

#include <stdint.h>

class RESIZEENGINE_EXPORT Instance {
 public:
  enum : int32_t {
    kScaler = 0x5343414C,        // 'SCAL'
    kCompressor = 0x454E434F,    // 'ENCO'
    kDecompressor = 0x4445434F,  // 'DECO'
  };

  // Takes a handle number from CreateHandle (reserved for this instance until it is added
  // or destroyed) and the kind; the instance is not registered yet.
  explicit Instance(int32_t kind);
  // Unlinks the instance if it is still registered and gives up an unused reservation.
  virtual ~Instance();

  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  unsigned long Handle() const { return mHandle; }
  int32_t Kind() const { return mKind; }

  // The smallest positive number that no registered instance has as its handle and that
  // no constructed, not yet registered instance holds. Instances take their number
  // through the constructor, which reserves it, so two instances built on two threads at
  // once never share a number.
  static unsigned long CreateHandle();
  // Links the instance (borrowed) at the front of the list.
  static void AddInstance(Instance* instance);
  // Unlinks the instance (borrowed) and clears its links; an unregistered one is left alone.
  static void RemoveInstance(Instance* instance);
  // The registered instance with that handle when its kind matches, else null (borrowed).
  static Instance* GetInstance(unsigned long handle, int32_t kind);

 protected:
  Instance* mNext = nullptr;
  Instance* mPrevious = nullptr;
  unsigned long mHandle = 0;
  int32_t mKind = 0;

 private:
  // The smallest free number; the caller holds the registry lock.
  static unsigned long SmallestFreeHandleLocked();

  bool mRegistered = false;
  bool mReserved = false;
  static Instance* sHead;
};
