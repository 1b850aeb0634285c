#include "zrsys/ZRSysFileCopy.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

namespace {

// The bytes moved by one transfer call.
constexpr size_t kCopyChunk = 1 << 20;

int32_t CopyByReading(int from, int to) {
  std::vector<char> buffer(kCopyChunk);
  for (;;) {
    const ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got == 0) return 0;
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    ssize_t done = 0;
    while (done < got) {
      const ssize_t wrote = ::write(to, buffer.data() + done, static_cast<size_t>(got - done));
      if (wrote < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      done += wrote;
    }
  }
}

}  // namespace

int32_t zrsysCopyFileData(int from, int to) {
  bool movedAny = false;
  for (;;) {
    const ssize_t moved = ::copy_file_range(from, nullptr, to, nullptr, kCopyChunk, 0);
    if (moved > 0) {
      movedAny = true;
      continue;
    }
    // 0 after bytes were moved is the end. 0 at once is an empty file or one (such as
    // those of /proc) that the kernel copy cannot see into: plain reads tell the two
    // apart. The other errors say that these two files cannot be copied by the kernel;
    // plain reads and writes go on from where it stopped.
    if (moved == 0) return movedAny ? 0 : CopyByReading(from, to);
    if (errno == EINTR) continue;
    if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EBADF)
      return CopyByReading(from, to);
    return errno;
  }
}
