/*
 * Gives stdio-like access to one file, named by a URL that is fixed at construction or taken over
 * by assignment. open() creates a stream, read(), write() and size() need that stream, and
 * closeStream() ends it; exists() and remove() need only the URL. Operations record their result
 * in one code shared by all objects, so it must be read before the next operation.
 */
#include "ZRFile.h"

#include "CBaseCoreFile.h"
#include "CBaseCoreFileSupport.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <atomic>
#include <cerrno>
#include <cstdint>

using namespace cbasefile_internal;

namespace {

// The code of the last operation of any ZRFile (see the header).
std::atomic<int32_t> sLastError{0};

void SetLastError(int32_t code) { sLastError.store(code, std::memory_order_relaxed); }

// A read of 0 bytes is a valid result, so failure needs a count that no real transfer reaches.
constexpr size_t kFailedCount = SIZE_MAX;

// A part of a joined path: empty, or one path component with at most a trailing "/".
bool IsPlainPart(QByteArray part) {
  if (part.endsWith('/')) part.chop(1);
  return part.isEmpty() || IsOneComponent(part);
}

// +1: the file URL of a ZRString path; null for an empty or null path.
CFURLRef CreateFileURL(const ZRString& path) { return CreateURL(Utf8Of(path.toCFString()), false); }

}  // namespace

// An empty path leaves mURL null; open() and remove() then fail with kZRBadArgumentErr.
ZRFile::ZRFile(const ZRString& path) : mURL(CreateFileURL(path)) {}

ZRFile::ZRFile(const ZRString& folder, const ZRString& second, const ZRString& third, const ZRString& name,
               const ZRString& extension) {
  const QByteArray secondPart = Utf8Of(second.toCFString());
  const QByteArray thirdPart = Utf8Of(third.toCFString());
  // Nothing is put between name and extension, so the extension must bring its own dot. The check
  // below sees the joined name.
  const QByteArray fileName = Utf8Of(name.toCFString()) + Utf8Of(extension.toCFString());
  // The parts come from preset, category and product names: each must stay one
  // component inside the folder.
  if (!IsPlainPart(secondPart) || !IsPlainPart(thirdPart) || !IsOneComponent(fileName)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    SetLastError(kZRBadArgumentErr);
    return;
  }
  QByteArray text = Utf8Of(folder.toCFString());
  // An empty folder names no place; read as "/" it would put the file at the root.
  if (text.isEmpty()) {
    SetLastError(kZRBadArgumentErr);
    return;
  }
  if (!text.endsWith('/')) text += '/';
  text += secondPart;
  if (!text.endsWith('/') && !thirdPart.isEmpty()) text += '/';
  text += thirdPart;
  // Adds a slash only if the parts left none: "/a", "b", "" and "c.d" give "/a/b/c.d", and with
  // both middle parts empty "/a/c.d".
  if (!text.endsWith('/')) text += '/';
  text += fileName;
  mURL = CreateURL(text, false);
}

ZRFile::ZRFile(const ZRFile& other) { takeLocation(other); }

ZRFile& ZRFile::operator=(const ZRFile& other) {
  // Self-assignment has to be skipped: takeLocation() closes the stream first, which clears mOpen,
  // so the file would not be opened again.
  if (this != &other) takeLocation(other);
  return *this;
}

ZRFile::~ZRFile() {
  closeStream();  // leaves the last error of the operations that callers see
  if (mURL) CFRelease(mURL);
}

// Shares the URL but not the stream: if the other file is open, this one opens its own stream in
// the same mode. The recorded code is then that of the open, otherwise 0.
void ZRFile::takeLocation(const ZRFile& other) {
  closeStream();
  SetLastError(0);
  if (other.mURL) CFRetain(other.mURL);
  if (mURL) CFRelease(mURL);
  mURL = other.mURL;
  if (other.mOpen) open(other.mMode);
}

bool ZRFile::open(const ZRString& mode) {
  closeStream();
  // Set after closeStream(), which clears it. The mode is kept so that a copy can open the file
  // the same way.
  mMode = mode;
  if (!mURL) {
    SetLastError(kZRBadArgumentErr);
    return false;
  }
  mStream = ZRStreamCreateForFile(mURL, mode.toCFString());
  const int32_t result = mStream ? ZRStreamOpen(mStream) : kZRAllocationErr;
  SetLastError(result);
  if (result != 0) {
    // closeStream() acts only when mOpen is set, so a stream that failed to open must be released
    // here.
    if (mStream) ZRStreamRelease(mStream);
    mStream = nullptr;
    return false;
  }
  mOpen = true;
  return true;
}

void ZRFile::close() {
  SetLastError(0);
  closeStream();
}

// Relies on mStream being non-null whenever mOpen is true. It does not touch the recorded code, so
// callers decide what is reported.
void ZRFile::closeStream() {
  if (!mOpen) return;
  ZRStreamRelease(mStream);  // the last reference: closes the file
  mStream = nullptr;
  mMode.clear();
  mOpen = false;
}

size_t ZRFile::read(void* buffer, size_t count) {
  if (!mOpen) {
    SetLastError(EBADF);
    return kFailedCount;
  }
  size_t got = 0;
  const int32_t result = ZRStreamRead(mStream, buffer, count, &got);
  SetLastError(result);
  return result == 0 ? got : kFailedCount;
}

// Reports the full count or failure; how much was written before an error is not told.
size_t ZRFile::write(const void* buffer, size_t count) {
  if (!mOpen) {
    SetLastError(EBADF);
    return kFailedCount;
  }
  const int32_t result = ZRStreamWrite(mStream, buffer, count);
  SetLastError(result);
  return result == 0 ? count : kFailedCount;
}

bool ZRFile::size(int64_t& size) {
  // Cleared first, so a file that is not open yields 0 along with false.
  size = 0;
  if (!mOpen) {
    SetLastError(1);
    return false;
  }
  const int32_t result = ZRStreamGetLength2(mStream, size);
  SetLastError(result);
  return result == 0;
}

bool ZRFile::exists() {
  SetLastError(0);
  return mURL && CBaseCoreFile::PathExists(mURL);
}

bool ZRFile::remove() {
  closeStream();
  if (!mURL) {
    SetLastError(kZRBadArgumentErr);
    return false;
  }
  // A file that is already absent counts as removed, with code 0.
  const int32_t result = CBaseCoreFile::PathExists(mURL) ? CBaseCoreFile::DeleteFile(mURL) : 0;
  SetLastError(result);
  // The answer comes from looking again, not from the code: it is true whenever the path is gone.
  return !CBaseCoreFile::PathExists(mURL);
}

ZRString ZRFile::filename() const {
  QByteArray path;
  if (!PathOfURL(mURL, &path)) return ZRString();
  return ZRString(path.constData());
}

// Works on the two given paths and leaves this object's URL and stream alone. If either URL cannot
// be made, nothing is moved.
bool ZRFile::rename(const ZRString& from, const ZRString& to) {
  CFURLRef source = CreateFileURL(from);
  CFURLRef target = CreateFileURL(to);
  const int32_t result = source && target ? CBaseCoreFile::MoveFile(source, target) : kZRBadArgumentErr;
  if (source) CFRelease(source);
  if (target) CFRelease(target);
  SetLastError(result);
  return result == 0;
}

bool ZRFile::copy(const ZRString& from, const ZRString& to) {
  CFURLRef source = CreateFileURL(from);
  CFURLRef target = CreateFileURL(to);
  const int32_t result = source && target ? CBaseCoreFile::CopyFile(source, target) : kZRBadArgumentErr;
  if (source) CFRelease(source);
  if (target) CFRelease(target);
  SetLastError(result);
  return result == 0;
}

int32_t ZRFile::getLastError() { return sLastError.load(std::memory_order_relaxed); }
