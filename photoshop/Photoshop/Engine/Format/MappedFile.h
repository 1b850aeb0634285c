// A whole file mapped read-only and private, for the KWAV decoder.
#pragma once

#include <PSHostAPI/PIUIHooks.h>

#include <stdint.h>

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile() { release(); }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps the file the host names: 0, 'PARM' without a spec or path, -30501 when it cannot
  // be opened, measured or mapped (an empty file or one of 4 GiB or more included).
  int32_t attach(const SPPlatformFileSpecificationW* file);
  void release();

  const uint8_t* address() const { return mAddress; }
  uint32_t length() const { return mLength; }

 private:
  int mFD = -1;
  const uint8_t* mAddress = nullptr;
  uint32_t mLength = 0;
};
