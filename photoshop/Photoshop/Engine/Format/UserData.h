// One user-data block of a KWAV file, read into a host handle.
#pragma once

#include "VTHandle.h"

#include <ResizeEngine/STCodec.h>

#include <stdint.h>

class UserData {
 public:
  UserData() = default;
  ~UserData();
  UserData(const UserData&) = delete;
  UserData& operator=(const UserData&) = delete;

  // Reads block index of the open decompressor: 0, 'PARM' (no codec, negative index, a
  // block too long for a handle), 'MEM!' or the codec's failure.
  int32_t Load(uint64_t codec, int32_t index);

  uint32_t id() const { return mInfo.ID; }
  uint32_t length() const { return mInfo.Length; }
  char** handle() const { return mHandle.handle(); }
  // Gives the handle away (to the host): it is no longer freed here.
  char** detach() {
    mOwned = false;
    return mHandle.handle();
  }

 private:
  uint64_t mCodec = 0;
  int32_t mIndex = 0;
  STGetUserInfoStruct mInfo{sizeof(STGetUserInfoStruct), 0xFFFFFFFFu, 0, 0, 0};
  STGetUserDataStruct mData{sizeof(STGetUserDataStruct), 0xFFFFFFFFu, 0, 0, nullptr};
  VTHandle mHandle;
  bool mOwned = true;
};
