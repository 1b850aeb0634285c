/*
 * Maps a whole file for reading and owns both the descriptor and the mapping until release, which
 * attach and the destructor call.
 */
#include "MappedFile.h"

#include "VTCodes.h"

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

int32_t MappedFile::attach(const SPPlatformFileSpecificationW* file) {
  // Comes before the checks, so a refused attach also drops the earlier mapping.
  release();
  // The path must end inside the spec's buffer: a path without its terminator is refused.
  if (!file || !memchr(file->path, 0, sizeof file->path) || !file->path[0]) return kVTParamErr;
  const int fd = ::open(file->path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kVTUnsupportedColorFormat;
  struct stat info {};
  // mLength is 32 bits wide, so 4294967295 bytes pass and 4294967296 do not; mmap itself refuses a
  // length of zero.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 || info.st_size > UINT32_MAX) {
    ::close(fd);
    return kVTUnsupportedColorFormat;
  }
  void* address = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  if (address == MAP_FAILED) {
    ::close(fd);
    return kVTUnsupportedColorFormat;
  }
  // Members are set only once the mapping exists, so a failure leaves the object empty.
  mFD = fd;
  mAddress = static_cast<const uint8_t*>(address);
  mLength = static_cast<uint32_t>(info.st_size);
  return 0;
}

void MappedFile::release() {
  if (mAddress) ::munmap(const_cast<uint8_t*>(mAddress), mLength);
  if (mFD >= 0) ::close(mFD);
  mFD = -1;
  mAddress = nullptr;
  mLength = 0;
}
