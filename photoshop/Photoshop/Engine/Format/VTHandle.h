// A host handle (a pointer to the block's pointer) used through the handle procedures the
// format plug-in keeps process-wide. Without those procedures every operation fails.
#pragma once

#include <PSHostAPI/PITypes.h>

#include <stdint.h>

class VTHandle {
 public:
  VTHandle() = default;
  ~VTHandle();
  VTHandle(const VTHandle&) = delete;
  VTHandle& operator=(const VTHandle&) = delete;

  // A new handle of size bytes: 0, 'PARM' (negative size, no procedures) or 'MEM!'.
  // A handle held before is not freed.
  int32_t alloc(int32_t size);
  // Unlocks and disposes of the handle; 0 when there is none.
  int32_t dealloc();
  int32_t lock(bool moveHigh) { return lock(mHandle, moveHigh); }
  int32_t unlock() { return unlock(mHandle); }
  static int32_t lock(char** handle, bool moveHigh);
  static int32_t unlock(char** handle);
  // The host's size of the handle; -1 without a handle or procedures.
  int32_t size() const;
  int32_t resize(int32_t size);

  char** handle() const { return mHandle; }
  // Gives the handle away: the caller disposes of it from now on.
  char** detach() {
    char** handle = mHandle;
    mHandle = nullptr;
    return handle;
  }

 private:
  char** mHandle = nullptr;
};
