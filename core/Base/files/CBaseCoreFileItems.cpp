// Existence, creation, deletion, moving, copying and replacing of items.
#include "CBaseCoreFile.h"
#include "CBaseCoreFileSupport.h"

#include "ZRErrors.h"
#include "ZRLog.h"
#include "zrsys/ZRSysFolders.h"
#include "zrsys/ZRSysVolumes.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace cbasefile_internal;

namespace {

// Temporary names tried beside an item before giving up.
constexpr int kMaxTemporaryNameTries = 100;

QByteArray ParentOf(const QByteArray& path) {
  const int slash = path.lastIndexOf('/');
  return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// Renames without ever replacing what is at the destination. 0 or errno (EEXIST when
// the destination exists, EXDEV across file systems).
int32_t RenameNoReplace(const QByteArray& from, const QByteArray& to) {
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
  const int error = errno;
  if (error != EINVAL && error != ENOSYS) return error;
  // A file system without the no-replace flag: check, then rename.
  struct stat info;
  if (::lstat(to.constData(), &info) == 0) return EEXIST;
  return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

// A path for a new item beside `path` that nobody uses yet (it may be taken by the time
// it is used; CopyTree refuses an existing destination).
QByteArray TemporarySibling(const QByteArray& path) {
  const QByteArray folder = ParentOf(path);
  for (int attempt = 0; attempt < kMaxTemporaryNameTries; ++attempt) {
    const QByteArray candidate =
        Child(folder, ".zr-replace-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36));
    struct stat info;
    if (::lstat(candidate.constData(), &info) != 0) return candidate;
  }
  return QByteArray();
}

void LogMoveFailure(const QByteArray& from, const QByteArray& to, int32_t error) {
  // The system log of a desktop program on Linux is its standard error (the session's
  // journal keeps it).
  std::fprintf(stderr, "MoveFile failed %s (errno %d), from \"%s\" to \"%s\"\n", std::strerror(error), error,
               from.constData(), to.constData());
}

}  // namespace

bool CBaseCoreFile::PathExists(CFURLRef url) {
  QByteArray path;
  if (LoggedPathOfURL(url, &path) != 0) return false;
  if (zrsysIsOnUnmountedRemovableVolume(path)) return false;
  struct stat info;
  return ::stat(path.constData(), &info) == 0;
}

bool CBaseCoreFile::IsDir(CFURLRef url) {
  QByteArray path;
  if (LoggedPathOfURL(url, &path) != 0) return false;
  struct stat info;
  return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

int32_t CBaseCoreFile::CreateDirectory(CFURLRef url) {
  if (!url) return 0;
  QByteArray path;
  if (LoggedPathOfURL(url, &path) != 0) return kZRObjectNotObtainedErr;
  return zrsysCreateFolder(QFile::decodeName(path));
}

int32_t CBaseCoreFile::DeleteFile(CFURLRef url) {
  QByteArray path;
  if (const int32_t result = LoggedPathOfURL(url, &path)) return result;
  const int32_t removed = RemoveTree(path);
  return removed == ENOENT ? 0 : removed;
}

int32_t CBaseCoreFile::DeleteFolder(CFURLRef url) {
  QByteArray path;
  if (const int32_t result = LoggedPathOfURL(url, &path)) return result;
  return RemoveTree(path);
}

int32_t CBaseCoreFile::MoveFile(CFURLRef from, CFURLRef to) {
  QByteArray source, target;
  if (!from || !to) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (LoggedPathOfURL(from, &source) != 0 || LoggedPathOfURL(to, &target) != 0) return kZRObjectNotObtainedErr;
  int32_t result = RenameNoReplace(source, target);
  if (result == EXDEV) {
    // Another volume: copy, then remove the original.
    result = CopyTree(source, target);
    if (result == 0) result = RemoveTree(source);
  }
  if (result != 0) LogMoveFailure(source, target, result);
  return result;
}

int32_t CBaseCoreFile::CopyFile(CFURLRef from, CFURLRef to) {
  QByteArray source, target;
  if (!from || !to) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (LoggedPathOfURL(from, &source) != 0 || LoggedPathOfURL(to, &target) != 0) return kZRObjectNotObtainedErr;
  return CopyTree(source, target);
}

int32_t CBaseCoreFile::ReplaceFileWithFile(CFURLRef newItem, CFURLRef replaced, CFURLRef& result) {
  result = nullptr;
  QByteArray source, target;
  if (!newItem || !replaced) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (LoggedPathOfURL(newItem, &source) != 0 || LoggedPathOfURL(replaced, &target) != 0) return kZRObjectNotObtainedErr;
  if (::rename(source.constData(), target.constData()) != 0) {
    if (errno != EXDEV) return errno;
    // Another volume: copy the new item beside the old one first, so the replacement
    // itself is still one rename.
    const QByteArray temporary = TemporarySibling(target);
    if (temporary.isEmpty()) return EEXIST;
    int32_t code = CopyTree(source, temporary);
    if (code == 0 && ::rename(temporary.constData(), target.constData()) != 0) {
      code = errno;
      RemoveTree(temporary);
    }
    if (code != 0) return code;
    RemoveTree(source);
  }
  result = static_cast<CFURLRef>(CFRetain(replaced));
  return 0;
}

int64_t CBaseCoreFile::GetFileSize(CFURLRef url) {
  QByteArray path;
  if (!url || !PathOfURL(url, &path)) return -1;
  const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return -1;
  const off_t end = ::lseek(descriptor, 0, SEEK_END);
  ::close(descriptor);
  return end < 0 ? -1 : static_cast<int64_t>(end);
}

int32_t CBaseCoreFile::GetFolderWritable(CFURLRef url, bool& writable) {
  writable = false;
  if (!url) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  QByteArray path;
  if (!PathOfURL(url, &path)) return kZRNotSupportedErr;
  writable = ::access(path.constData(), W_OK) == 0;
  return 0;
}
