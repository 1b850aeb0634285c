// CUnZipArchive: extraction of one entry to a file and of a whole archive below a folder,
// within the bounds described in CUnZipArchive.h.
#include "CUnZipArchive.h"

#include "CBaseCoreFile.h"
#include "CBaseStreamFile.h"
#include "CBaseUnzipEntryPath.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// Writes all bytes to the descriptor: 0 or errno.
int32_t WriteAll(int file, const void* bytes, size_t count) {
  const auto* at = static_cast<const uint8_t*>(bytes);
  while (count > 0) {
    const ssize_t done = write(file, at, count);
    if (done < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    at += done;
    count -= static_cast<size_t>(done);
  }
  return 0;
}

}  // namespace

int32_t CUnZipArchive::checkDeclaredSize() const {
  const uint64_t declared = mInfo->uncompressed_size;
  if (declared > mMaxEntryBytes || declared > mMaxArchiveBytes - std::min(mExtractedBytes, mMaxArchiveBytes)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return 0;
}

int32_t CUnZipArchive::copyCurrentEntry(const ByteSink& sink) {
  if (allocBuffer() != 0) return -1;
  // The declared size is only a claim of the archive: the bytes that come are counted,
  // and never more than the declared size (already checked against the bounds) is written.
  const uint64_t declared = mInfo->uncompressed_size;
  uint64_t written = 0;
  int32_t result = 0;
  bool reachedEnd = false;
  while (result == 0) {
    const int got = unzReadCurrentFile(mUnzip, mBuffer, kCopyBufferSize);
    if (got < 0) {
      result = got;
    } else if (got == 0) {
      reachedEnd = true;
      break;
    } else if (static_cast<uint64_t>(got) > declared - written) {
      ZR_LOG_EVENT(UNZ_BADZIPFILE);
      result = UNZ_BADZIPFILE;
    } else {
      result = sink(mBuffer, static_cast<size_t>(got));
      if (result == 0) {
        written += static_cast<uint64_t>(got);
        mExtractedBytes += static_cast<uint64_t>(got);
      }
    }
  }
  if (!reachedEnd) return result;
  if (written != declared) {
    ZR_LOG_EVENT(UNZ_BADZIPFILE);
    return UNZ_BADZIPFILE;
  }
  // Closing the entry after all its bytes were read compares the checksum; the entry is
  // then opened again so that it stays readable, as an entry that was made current is.
  result = unzCloseCurrentFile(mUnzip);
  if (result != UNZ_OK) ZR_LOG_EVENT(result);
  unzOpenCurrentFile(mUnzip);
  return result;
}

int32_t CUnZipArchive::extractCurrentFile(CFURLRef url) {
  if (!mUnzip) return UNZ_PARAMERROR;
  if (!url) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  int32_t result = getCurrentFileInfo();
  if (result == UNZ_OK) result = checkDeclaredSize();
  if (result == 0 && allocBuffer() != 0) result = -1;
  if (result != 0) return result;

  auto* stream = new CBaseStreamFile();
  stream->SetPath(url);
  stream->SetMode(CFSTR("wb"));
  result = stream->Open();
  if (result == 0) {
    result = copyCurrentEntry([stream](const void* bytes, size_t count) {
      size_t moved = count;
      return stream->WriteChunk(bytes, moved);
    });
    const int32_t flushed = stream->Flush();
    if (result == 0) result = flushed;
    stream->Close();
    // A file cut short is not the entry.
    if (result != 0) CBaseCoreFile::DeleteFile(url);
  }
  stream->Release();
  return result;
}

int32_t CUnZipArchive::extractEntryBelow(int root, const char* name) {
  using namespace CBaseUnzipEntryPath;
  if (!IsSafeName(name) || IsSymbolicLink(*mInfo)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  bool isFolder = false;
  const std::vector<std::string> components = SplitName(name, isFolder);
  if (components.empty()) return 0;  // "./" and the like: the folder itself
  const size_t parents = isFolder ? components.size() : components.size() - 1;

  int32_t result = 0;
  if (!isFolder) result = checkDeclaredSize();
  int folder = -1;
  if (result == 0) result = OpenFolder(root, components, parents, folder);
  if (result != 0 || isFolder) {
    if (folder >= 0) close(folder);
    return result;
  }

  const std::string& leaf = components.back();
  int file = -1;
  result = CreateFile(folder, leaf, file);
  if (result == 0) {
    result = copyCurrentEntry([file](const void* bytes, size_t count) { return WriteAll(file, bytes, count); });
    if (close(file) != 0 && result == 0) result = errno;
    // A file cut short is not the entry.
    if (result != 0) unlinkat(folder, leaf.c_str(), 0);
  }
  close(folder);
  return result;
}

int32_t CUnZipArchive::unzipArchive(CFStringRef folderURLText) {
  if (!mUnzip) return UNZ_PARAMERROR;
  CFURLRef folderURL = folderURLText ? CFURLCreateWithString(kCFAllocatorDefault, folderURLText, nullptr) : nullptr;
  if (!folderURL) return UNZ_BADZIPFILE;
  char path[4096];
  int32_t result = 0;
  if (CFURLHasDirectoryPath(folderURL))
    result = UNZ_PARAMERROR;
  else if (!CFURLGetFileSystemRepresentation(folderURL, true, reinterpret_cast<UInt8*>(path), sizeof(path)))
    result = UNZ_BADZIPFILE;
  else
    result = CBaseCoreFile::CreateDirectory(folderURL);
  CFRelease(folderURL);
  if (result != 0) return result;

  const int root = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root < 0) return errno;
  int32_t firstFailure = 0;
  std::vector<char> name;
  result = setFirstFileCurrent();
  while (result == UNZ_OK) {
    name.assign(mInfo->size_filename + 1, '\0');
    result = unzGetCurrentFileInfo64(mUnzip, nullptr, name.data(), static_cast<uLong>(name.size()), nullptr, 0,
                                     nullptr, 0);
    if (result != UNZ_OK) break;
    const int32_t entryResult = extractEntryBelow(root, name.data());
    if (entryResult != 0 && firstFailure == 0) firstFailure = entryResult;
    result = setNextFileCurrent();
  }
  close(root);
  return result == UNZ_END_OF_LIST_OF_FILE ? firstFailure : result;
}
