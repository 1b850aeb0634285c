// CUnZipArchive: rewriting the archive without chosen entries. The new archive is built
// in a temporary file beside the old one and replaces it in one rename, so the archive
// is either the old one, untouched, or the complete new one.
#include "CBaseSafeFileReplace.h"
#include "CUnZipArchive.h"

#include "CZipUtilities.h"

#include <minizip/zip.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The archive's comment, read whole: UNZ_OK, -103 when it cannot be read whole, -104
// when its buffer cannot be had.
int32_t ReadGlobalComment(unzFile reader, std::string& comment) {
  unz_global_info64 global;
  int32_t result = unzGetGlobalInfo64(reader, &global);
  if (result != UNZ_OK) return result;
  char* buffer = static_cast<char*>(std::calloc(global.size_comment + 1, 1));
  if (!buffer) return UNZ_INTERNALERROR;
  const int got = unzGetGlobalComment(reader, buffer, global.size_comment + 1);
  if (got < 0 || static_cast<uLong>(got) != global.size_comment)
    result = UNZ_BADZIPFILE;
  else
    comment.assign(buffer, global.size_comment);
  std::free(buffer);
  return result;
}

// Copies the reader's current entry into the writer without decompressing it.
int32_t CopyEntryRaw(unzFile reader, zipFile writer, const unz_file_info64& info, const std::vector<char>& name,
                     const std::vector<char>& centralExtra, const std::vector<char>& comment, uint8_t* buffer,
                     size_t bufferSize) {
  int method = 0;
  int level = 0;
  int32_t result = unzOpenCurrentFile2(reader, &method, &level, 1);
  if (result != UNZ_OK) return result;

  std::vector<char> localExtra;
  const int localSize = unzGetLocalExtrafield(reader, nullptr, 0);
  if (localSize < 0) result = localSize;
  if (result == UNZ_OK && localSize > 0) {
    localExtra.resize(static_cast<size_t>(localSize));
    if (unzGetLocalExtrafield(reader, localExtra.data(), static_cast<unsigned>(localSize)) != localSize)
      result = UNZ_BADZIPFILE;
  }

  if (result == UNZ_OK) {
    zip_fileinfo entry{};
    entry.tmz_date.tm_sec = info.tmu_date.tm_sec;
    entry.tmz_date.tm_min = info.tmu_date.tm_min;
    entry.tmz_date.tm_hour = info.tmu_date.tm_hour;
    entry.tmz_date.tm_mday = info.tmu_date.tm_mday;
    entry.tmz_date.tm_mon = info.tmu_date.tm_mon;
    entry.tmz_date.tm_year = info.tmu_date.tm_year;
    entry.dosDate = info.dosDate;
    entry.internal_fa = info.internal_fa;
    entry.external_fa = info.external_fa;
    // Sizes of 4 GiB and more need the 64-bit form of the headers.
    const int zip64 = info.uncompressed_size >= 0xFFFFFFFFu || info.compressed_size >= 0xFFFFFFFFu;
    result = zipOpenNewFileInZip2_64(writer, name.data(), &entry, localExtra.empty() ? nullptr : localExtra.data(),
                                     static_cast<uInt>(localExtra.size()),
                                     centralExtra.empty() ? nullptr : centralExtra.data(),
                                     static_cast<uInt>(centralExtra.size()),
                                     info.size_file_comment > 0 ? comment.data() : nullptr, method, level, 1, zip64);
  }
  while (result == UNZ_OK) {
    const int got = unzReadCurrentFile(reader, buffer, static_cast<unsigned>(bufferSize));
    if (got <= 0) {
      result = got;
      break;
    }
    result = zipWriteInFileInZip(writer, buffer, static_cast<unsigned>(got));
  }
  if (result == UNZ_OK) result = zipCloseFileInZipRaw64(writer, info.uncompressed_size, info.crc);
  const int32_t closed = unzCloseCurrentFile(reader);
  return result != UNZ_OK ? result : closed;
}

// Copies every entry whose name is not in the list; counts the others in `skipped`.
// UNZ_END_OF_LIST_OF_FILE when all were taken, else the failure's code.
int32_t CopyEntries(unzFile reader, zipFile writer, CFArrayRef names, uint8_t* buffer, size_t bufferSize,
                    int32_t& skipped) {
  int32_t result = unzGoToFirstFile(reader);
  while (result == UNZ_OK) {
    unz_file_info64 info;
    result = unzGetCurrentFileInfo64(reader, &info, nullptr, 0, nullptr, 0, nullptr, 0);
    if (result != UNZ_OK) break;
    std::vector<char> name(info.size_filename + 1, '\0');
    std::vector<char> extra(info.size_file_extra);
    std::vector<char> comment(info.size_file_comment + 1, '\0');
    result = unzGetCurrentFileInfo64(reader, &info, name.data(), static_cast<uLong>(name.size()),
                                     extra.empty() ? nullptr : extra.data(), static_cast<uLong>(extra.size()),
                                     comment.data(), static_cast<uLong>(comment.size()));
    if (result != UNZ_OK) break;
    if (CZipUtilities::CFStringArraySearch(names, name.data()))
      ++skipped;
    else
      result = CopyEntryRaw(reader, writer, info, name, extra, comment, buffer, bufferSize);
    if (result == UNZ_OK) result = unzGoToNextFile(reader);
  }
  return result;
}

}  // namespace

int32_t CUnZipArchive::deleteFromArchive(CFStringRef name) {
  if (!mUnzip || !name) return UNZ_PARAMERROR;
  const void* values[] = {name};
  CFArrayRef names = CFArrayCreate(kCFAllocatorDefault, values, 1, &kCFTypeArrayCallBacks);
  if (!names) return UNZ_INTERNALERROR;
  const int32_t result = deleteFromArchive(names);
  CFRelease(names);
  return result;
}

int32_t CUnZipArchive::deleteFromArchive(CFArrayRef names) {
  if (!mUnzip || !names || CFArrayGetCount(names) == 0) return UNZ_PARAMERROR;
  return rewriteWithout(names);
}

int32_t CUnZipArchive::rewriteWithout(CFArrayRef names) {
  char path[4096];
  if (!mPath || !CFStringGetFileSystemRepresentation(mPath, path, sizeof(path))) return UNZ_PARAMERROR;
  if (allocBuffer() != 0) return UNZ_INTERNALERROR;
  unzFile reader = CZipUtilities::openForReading(path);
  if (!reader) return UNZ_BADZIPFILE;

  // The archive is replaced only once the new one is whole and on the disk.
  CBaseSafeFileReplace replacement;
  if (replacement.Begin(path) != 0) {
    unzClose(reader);
    return UNZ_INTERNALERROR;
  }
  zipFile writer = CZipUtilities::openForWriting(replacement.GetTemporaryPath(), APPEND_STATUS_CREATE);
  if (!writer) {
    unzClose(reader);
    return UNZ_INTERNALERROR;
  }

  std::string comment;
  int32_t skipped = 0;
  int32_t result = ReadGlobalComment(reader, comment);
  if (result == UNZ_OK) result = CopyEntries(reader, writer, names, mBuffer, kCopyBufferSize, skipped);
  if (result == UNZ_END_OF_LIST_OF_FILE) result = UNZ_OK;
  const bool replace = result == UNZ_OK && skipped > 0;
  const int32_t closed = zipClose(writer, replace && !comment.empty() ? comment.c_str() : nullptr);
  unzClose(reader);
  if (replace && closed != ZIP_OK) result = closed;

  if (!replace || result != UNZ_OK) return result;  // the replacement removes its file
  if ((result = replacement.Commit()) != 0) return result;

  // Read the new archive from now on; the old one is gone.
  unzClose(mUnzip);
  mUnzip = CZipUtilities::openForReading(path);
  if (!mUnzip) {
    closeArchive();
    return UNZ_BADZIPFILE;
  }
  return UNZ_OK;
}
