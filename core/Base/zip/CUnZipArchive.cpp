// CUnZipArchive: opening, walking and reading entries. Extraction is in
// CUnZipArchiveExtract.cpp, the rewrite in CUnZipArchiveRewrite.cpp.
#include "CUnZipArchive.h"

#include "CBaseCoreFileSupport.h"

#include "CZipUtilities.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

CUnZipArchive::CUnZipArchive() {
  // The zeroed record makes getCurrentFileUncompressedSize answer 0 until an entry has been made
  // current. If the allocation fails, mInfo stays null and getCurrentFileInfo answers
  // UNZ_PARAMERROR.
  mInfo = static_cast<unz_file_info64*>(std::calloc(1, sizeof(unz_file_info64)));
}

CUnZipArchive::~CUnZipArchive() {
  // closeArchive leaves mInfo and mBuffer alone because they serve one archive after another; only
  // the destructor frees them.
  closeArchive();
  std::free(mInfo);
  std::free(mBuffer);
}

bool CUnZipArchive::openArchive(const char* path) {
  // Closing comes first, so a failed open leaves the object closed rather than still on the
  // previous archive.
  closeArchive();
  if (!path) return false;
  mUnzip = CZipUtilities::openForReading(path);
  if (!mUnzip) return false;
  mPath = CFStringCreateWithCString(kCFAllocatorDefault, path, kCFStringEncodingUTF8);
  // checkDeclaredSize holds this running total against mMaxArchiveBytes, so it has to start again
  // with each archive opened here.
  mExtractedBytes = 0;
  return true;
}

bool CUnZipArchive::openArchiveUrl(CFURLRef url) {
  char path[4096];
  if (!url || !CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof(path))) {
    // A URL without a usable path closes the old archive too, as a failed openArchive does.
    closeArchive();
    return false;
  }
  return openArchive(path);
}

void CUnZipArchive::closeArchive() {
  if (mUnzip) unzClose(mUnzip);
  mUnzip = nullptr;
  if (mPath) CFRelease(mPath);
  mPath = nullptr;
}

// Opens the entry the reader stands on and then refreshes mInfo, so that the record describes the
// entry being read. When the open fails, mInfo keeps the record of an earlier entry.
int32_t CUnZipArchive::openCurrentEntry() {
  int32_t result = unzOpenCurrentFile(mUnzip);
  if (result == UNZ_OK) result = getCurrentFileInfo();
  return result;
}

int32_t CUnZipArchive::setFirstFileCurrent() {
  if (!mUnzip) return UNZ_PARAMERROR;
  const int32_t result = unzGoToFirstFile(mUnzip);
  return result == UNZ_OK ? openCurrentEntry() : result;
}

int32_t CUnZipArchive::setNextFileCurrent() {
  if (!mUnzip) return UNZ_PARAMERROR;
  // After the last entry this gives UNZ_END_OF_LIST_OF_FILE, which unzipArchive takes as the
  // normal end of its loop.
  const int32_t result = unzGoToNextFile(mUnzip);
  return result == UNZ_OK ? openCurrentEntry() : result;
}

int32_t CUnZipArchive::setFileCurrent(CFStringRef name) {
  if (!mUnzip || !name) return UNZ_PARAMERROR;
  QByteArray text;
  if (!cbasefile_internal::CopyUtf8(name, &text)) return UNZ_PARAMERROR;
  // The 0 leaves upper and lower case to minizip's platform default, whereas deleteFromArchive
  // matches names ignoring case.
  const int32_t result = unzLocateFile(mUnzip, text.constData(), 0);
  return result == UNZ_OK ? openCurrentEntry() : result;
}

int32_t CUnZipArchive::getCurrentFileInfo() {
  if (!mUnzip || !mInfo) return UNZ_PARAMERROR;
  return unzGetCurrentFileInfo64(mUnzip, mInfo, nullptr, 0, nullptr, 0, nullptr, 0);
}

CFStringRef CUnZipArchive::getCurrentFileNameCopy() {
  if (!mInfo || !mUnzip) return nullptr;
  // The entry's own record tells the name's length (at most 65,535 bytes); the stored
  // record may be older than the current entry.
  unz_file_info64 info;
  if (unzGetCurrentFileInfo64(mUnzip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return nullptr;
  // The extra zero byte terminates the name, since minizip adds a terminator only when the buffer
  // is longer than the name.
  std::vector<char> name(info.size_filename + 1, '\0');
  if (unzGetCurrentFileInfo64(mUnzip, nullptr, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr,
                              0) != UNZ_OK)
    return nullptr;
  return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(name.data()),
                                 static_cast<CFIndex>(std::strlen(name.data())), kCFStringEncodingUTF8, false);
}

uint64_t CUnZipArchive::getCurrentFileUncompressedSize() const { return mInfo ? mInfo->uncompressed_size : 0; }

// Gives the number of bytes read, 0 at the end of the entry or a negative minizip code.
int32_t CUnZipArchive::readCurrentFile(void* buffer, uint32_t length) {
  if (!mUnzip) return UNZ_PARAMERROR;
  return unzReadCurrentFile(mUnzip, buffer, length);
}

int32_t CUnZipArchive::allocBuffer() {
  // The buffer is made on first use and then kept; extraction and the rewrite both copy through
  // it, so their contents must not be expected to outlast a call.
  if (!mBuffer) mBuffer = static_cast<uint8_t*>(std::malloc(kCopyBufferSize));
  return mBuffer ? 0 : -1;
}

void CUnZipArchive::setExtractionLimits(uint64_t maxEntryBytes, uint64_t maxArchiveBytes) {
  // A zero leaves the bound as it is, so a caller can change one without knowing the other.
  if (maxEntryBytes) mMaxEntryBytes = maxEntryBytes;
  if (maxArchiveBytes) mMaxArchiveBytes = maxArchiveBytes;
}

void CUnZipArchive::setExpansionLimit(uint64_t ratio, uint64_t floorBytes) {
  if (ratio) mMaxExpansion = ratio;
  if (floorBytes) mExpansionFloorBytes = floorBytes;
}

uint64_t CUnZipArchive::maxExpandedBytes(uint64_t archiveBytes) const {
  // Dividing first keeps the product from wrapping; it relies on a ratio other than zero, and
  // setExpansionLimit never stores one. With a ratio of 100 and a floor of 1,000,000, an archive
  // of 2,000 bytes may expand to 1,000,000 because 200,000 is below the floor, and one of 50,000
  // bytes to 5,000,000.
  const uint64_t scaled = archiveBytes > UINT64_MAX / mMaxExpansion ? UINT64_MAX : archiveBytes * mMaxExpansion;
  return std::max(scaled, mExpansionFloorBytes);
}

int32_t CUnZipArchive::readDeclared(ZRUnzipDeclared& declared) {
  declared = ZRUnzipDeclared();
  if (!mUnzip || !mPath) return UNZ_PARAMERROR;
  QByteArray path;
  struct stat info;
  // A failed stat does not fail the call: archiveBytes then keeps its initial value.
  if (cbasefile_internal::CopyUtf8(mPath, &path) && ::stat(path.constData(), &info) == 0)
    declared.archiveBytes = static_cast<uint64_t>(info.st_size);
  // Only the directory is read: no entry is opened, and each record's name only as long as
  // the record says it is.
  int32_t result = unzGoToFirstFile(mUnzip);
  std::vector<char> name;
  while (result == UNZ_OK) {
    unz_file_info64 entry;
    result = unzGetCurrentFileInfo64(mUnzip, &entry, nullptr, 0, nullptr, 0, nullptr, 0);
    if (result != UNZ_OK) break;
    name.assign(entry.size_filename + 1, '\0');
    result = unzGetCurrentFileInfo64(mUnzip, nullptr, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0);
    if (result != UNZ_OK) break;
    const size_t length = std::strlen(name.data());
    // A trailing slash marks a folder entry, which adds neither to the file count nor to the
    // bytes.
    const bool folder = length > 0 && name[length - 1] == '/';
    if (!folder) {
      ++declared.files;
      const uint64_t size = entry.uncompressed_size;
      // The sum stops at UINT64_MAX, because a wrapped total would look small and pass
      // exceededBound.
      declared.unpackedBytes = size > UINT64_MAX - declared.unpackedBytes ? UINT64_MAX : declared.unpackedBytes + size;
    }
    result = unzGoToNextFile(mUnzip);
  }
  // The walk moved the reader, so it goes back to the first entry even after a failure. That entry
  // is not opened, and mInfo is not refreshed: make an entry current before reading.
  const int32_t first = unzGoToFirstFile(mUnzip);
  if (result != UNZ_END_OF_LIST_OF_FILE) return result;
  return first == UNZ_OK || first == UNZ_END_OF_LIST_OF_FILE ? 0 : first;
}

ZRUnzipExceeded CUnZipArchive::exceededBound(const ZRUnzipDeclared& declared) const {
  // The absolute bound is tested first, so an archive beyond both is reported as kArchive. A total
  // equal to a bound still passes.
  if (declared.unpackedBytes > mMaxArchiveBytes) return ZRUnzipExceeded::kArchive;
  if (declared.unpackedBytes > maxExpandedBytes(declared.archiveBytes)) return ZRUnzipExceeded::kExpansion;
  return ZRUnzipExceeded::kNone;
}

int32_t CUnZipArchive::checkDeclared(ZRUnzipDeclared& declared, ZRUnzipExceeded& exceeded) {
  // A caller tells the two kinds of failure apart by this value: it stays kNone when the directory
  // could not be read, and names the bound when the declared sizes are too large.
  exceeded = ZRUnzipExceeded::kNone;
  const int32_t result = readDeclared(declared);
  if (result != 0) return result;
  exceeded = exceededBound(declared);
  if (exceeded == ZRUnzipExceeded::kNone) return 0;
  ZR_LOG_EVENT(kZRBadArgumentErr);
  return kZRBadArgumentErr;
}
