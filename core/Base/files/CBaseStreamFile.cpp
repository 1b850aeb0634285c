#include "CBaseStreamFile.h"

#include "ZRErrors.h"
#include "ZRLog.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/types.h>

namespace {
// The error of a failed transfer: errno, or EIO when the platform left none.
int32_t TransferError() { return errno != 0 ? errno : EIO; }
}  // namespace

CBaseStreamFile::~CBaseStreamFile() {
  Close();
  if (mURL) CFRelease(mURL);
  if (mMode) CFRelease(mMode);
}

void CBaseStreamFile::SetPath(CFURLRef url) {
  if (url) CFRetain(url);
  if (mURL) CFRelease(mURL);
  mURL = url;
}

void CBaseStreamFile::SetMode(CFStringRef mode) {
  if (mode) CFRetain(mode);
  if (mMode) CFRelease(mMode);
  mMode = mode;
}

int32_t CBaseStreamFile::Flush() {
  if (!mFile) return 0;
  return std::fflush(mFile) == 0 ? 0 : TransferError();
}

bool CBaseStreamFile::MakeOpenMode(CFStringRef mode, char* openMode, size_t size) {
  if (!mode || size < 3) return false;
  // Leave room for the "b" and the "e" that may be appended.
  if (!CFStringGetCString(mode, openMode, static_cast<CFIndex>(size - 2), kCFStringEncodingUTF8)) return false;
  if (!std::strchr(openMode, 'b')) std::strcat(openMode, "b");
  // Close-on-exec: programs the process starts do not inherit its open files.
  if (!std::strchr(openMode, 'e')) std::strcat(openMode, "e");
  return true;
}

int32_t CBaseStreamFile::Open() {
  Close();
  char path[PATH_MAX];
  char openMode[32];
  if (!mURL || !CFURLGetFileSystemRepresentation(mURL, true, reinterpret_cast<UInt8*>(path), sizeof(path)) ||
      !MakeOpenMode(mMode, openMode, sizeof(openMode))) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  mFile = std::fopen(path, openMode);
  return mFile ? 0 : errno;
}

int32_t CBaseStreamFile::Close() {
  if (!mFile) return 0;
  errno = 0;
  const int closed = std::fclose(mFile);
  mFile = nullptr;
  if (closed == 0) return 0;
  // fclose reports the failed write of the buffer or the close itself in errno; a stream
  // whose earlier transfer had failed may leave it unset.
  return errno != 0 ? errno : EIO;
}

int32_t CBaseStreamFile::ReadChunk(void* buffer, bool, size_t& count) {
  const size_t asked = count;
  count = 0;
  if (!mFile) return EBADF;
  if (asked == 0) return 0;
  errno = 0;
  count = std::fread(buffer, 1, asked, mFile);
  if (count < asked && std::ferror(mFile)) return TransferError();
  return 0;
}

int32_t CBaseStreamFile::WriteChunk(const void* buffer, size_t& count) {
  const size_t asked = count;
  count = 0;
  if (!mFile) return EBADF;
  if (asked == 0) return 0;
  errno = 0;
  count = std::fwrite(buffer, 1, asked, mFile);
  // A short write is always a failure, even when the platform set no error indicator.
  return count < asked ? TransferError() : 0;
}

int32_t CBaseStreamFile::ReadChar(char& character) {
  size_t count = 1;
  const int32_t result = ReadChunk(&character, false, count);
  if (result != 0) return result;
  return count == 1 ? 0 : kZRStreamEndOfDataErr;
}

int32_t CBaseStreamFile::GetPos(int64_t& position) {
  if (!mFile) return EBADF;
  const off_t at = ftello(mFile);
  if (at < 0) return errno;
  position = at;
  return 0;
}

int32_t CBaseStreamFile::SetPos(int64_t position) {
  if (!mFile) return EBADF;
  return fseeko(mFile, static_cast<off_t>(position), SEEK_SET) == 0 ? 0 : errno;
}

int32_t CBaseStreamFile::GetLength(int64_t& length) {
  if (!mFile) return EBADF;
  const off_t saved = ftello(mFile);
  if (saved < 0 || fseeko(mFile, 0, SEEK_END) != 0) return errno;
  const off_t end = ftello(mFile);
  if (end < 0 || fseeko(mFile, saved, SEEK_SET) != 0) return errno;
  length = end;
  return 0;
}

int32_t CBaseStreamFile::Skip(int64_t count) {
  if (count == 0) return 0;
  int64_t position = 0;
  const int32_t result = GetPos(position);
  return result != 0 ? result : SetPos(position + count);
}

int32_t CBaseStreamFile::SetBuffer(void*) {
  if (!mFile) return EBADF;
  std::setbuf(mFile, nullptr);
  return 0;
}

int32_t CBaseStreamFile::SetCaching(bool flag) {
  if (!mFile) return EBADF;
  const int descriptor = fileno(mFile);
  if (flag) {
    posix_fadvise(descriptor, 0, 0, POSIX_FADV_NORMAL);
    posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
  } else {
    posix_fadvise(descriptor, 0, 0, POSIX_FADV_RANDOM);
  }
  return 0;
}

bool CBaseStreamFile::IsEOF() { return mFile && std::feof(mFile); }
