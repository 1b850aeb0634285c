// CUnZipArchive: opening, walking and reading entries. Extraction is in
// CUnZipArchiveExtract.cpp, the rewrite in CUnZipArchiveRewrite.cpp.
#include "CUnZipArchive.h"

#include "CBaseCoreFileSupport.h"

#include "CZipUtilities.h"

#include <cstdlib>
#include <cstring>
#include <vector>

CUnZipArchive::CUnZipArchive() {
  mInfo = static_cast<unz_file_info64*>(std::calloc(1, sizeof(unz_file_info64)));
}

CUnZipArchive::~CUnZipArchive() {
  closeArchive();
  std::free(mInfo);
  std::free(mBuffer);
}

bool CUnZipArchive::openArchive(const char* path) {
  closeArchive();
  if (!path) return false;
  mUnzip = CZipUtilities::openForReading(path);
  if (!mUnzip) return false;
  mPath = CFStringCreateWithCString(kCFAllocatorDefault, path, kCFStringEncodingUTF8);
  mExtractedBytes = 0;
  return true;
}

bool CUnZipArchive::openArchiveUrl(CFURLRef url) {
  char path[4096];
  if (!url || !CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof(path))) {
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
  const int32_t result = unzGoToNextFile(mUnzip);
  return result == UNZ_OK ? openCurrentEntry() : result;
}

int32_t CUnZipArchive::setFileCurrent(CFStringRef name) {
  if (!mUnzip || !name) return UNZ_PARAMERROR;
  QByteArray text;
  if (!cbasefile_internal::CopyUtf8(name, &text)) return UNZ_PARAMERROR;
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
  std::vector<char> name(info.size_filename + 1, '\0');
  if (unzGetCurrentFileInfo64(mUnzip, nullptr, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr,
                              0) != UNZ_OK)
    return nullptr;
  return CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(name.data()),
                                 static_cast<CFIndex>(std::strlen(name.data())), kCFStringEncodingUTF8, false);
}

uint64_t CUnZipArchive::getCurrentFileUncompressedSize() const { return mInfo ? mInfo->uncompressed_size : 0; }

int32_t CUnZipArchive::readCurrentFile(void* buffer, uint32_t length) {
  if (!mUnzip) return UNZ_PARAMERROR;
  return unzReadCurrentFile(mUnzip, buffer, length);
}

int32_t CUnZipArchive::allocBuffer() {
  if (!mBuffer) mBuffer = static_cast<uint8_t*>(std::malloc(kCopyBufferSize));
  return mBuffer ? 0 : -1;
}

void CUnZipArchive::setExtractionLimits(uint64_t maxEntryBytes, uint64_t maxArchiveBytes) {
  if (maxEntryBytes) mMaxEntryBytes = maxEntryBytes;
  if (maxArchiveBytes) mMaxArchiveBytes = maxArchiveBytes;
}
