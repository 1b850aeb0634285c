#include "ZRQtFileSteps.h"

#include "ZRQtCopyLedger.h"

#include <ZRCore/CBaseRunOnThreads.h>
#include <ZRCore/CBaseSafeFileReplace.h>
#include <ZRCore/ZRFileMgr.h>

#include <QRandomGenerator>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zrqt {

namespace {

// Temporary names tried before giving up (each is random; a clash means another copy of
// the same name runs at the same moment).
constexpr int kTemporaryNameTries = 16;
// The threads a tree's flushes are issued on at most (they wait for the disk, not the
// processors).
constexpr size_t kSyncThreads = 32;

QByteArray folderOf(const QByteArray& path) {
  const int slash = path.lastIndexOf('/');
  return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// Owns one CoreFoundation URL.
class URL {
 public:
  explicit URL(const QByteArray& path)
      : mURL(CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault,
                                                      reinterpret_cast<const UInt8*>(path.constData()), path.size(),
                                                      false)) {}
  URL(const URL&) = delete;
  URL& operator=(const URL&) = delete;
  ~URL() {
    if (mURL) CFRelease(mURL);
  }
  CFURLRef get() const { return mURL; }

 private:
  CFURLRef mURL;
};

int32_t renameNoReplace(const QByteArray& from, const QByteArray& to) {
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
  const int error = errno;
  if (error != EINVAL && error != ENOSYS) return error;
  // A file system without the no-replace rename: link the new name (which fails when it is
  // taken), then drop the old one. Folders cannot be linked; for them the check and the
  // rename are two steps.
  struct stat info;
  if (::lstat(from.constData(), &info) != 0) return errno;
  if (!S_ISDIR(info.st_mode)) {
    if (::link(from.constData(), to.constData()) != 0) return errno;
    return ::unlink(from.constData()) == 0 ? 0 : errno;
  }
  if (::lstat(to.constData(), &info) == 0) return EEXIST;
  return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

int32_t syncPath(const QByteArray& path, bool folder) {
  const int descriptor = ::open(path.constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
  if (descriptor < 0) return errno;
  int32_t result = ::fsync(descriptor) == 0 ? 0 : errno;
  // File systems that cannot flush folders say so; that is no failure of the copy.
  if (folder && (result == EINVAL || result == EROFS)) result = 0;
  if (::close(descriptor) != 0 && result == 0) result = errno;
  return result;
}

// Lists the tree's files and folders (links are not followed, nor anything but plain files
// and folders), each folder after what it holds.
int32_t listTree(const QByteArray& path, std::vector<std::pair<QByteArray, bool>>& items) {
  struct stat info;
  if (::lstat(path.constData(), &info) != 0) return errno;
  if (S_ISREG(info.st_mode)) items.emplace_back(path, false);
  if (!S_ISDIR(info.st_mode)) return 0;
  DIR* folder = ::opendir(path.constData());
  if (!folder) return errno;
  std::vector<QByteArray> children;
  while (const dirent* entry = ::readdir(folder)) {
    const QByteArray name(entry->d_name);
    if (name != "." && name != "..") children.push_back(path + '/' + name);
  }
  ::closedir(folder);
  for (const QByteArray& child : children) {
    if (const int32_t result = listTree(child, items)) return result;
  }
  items.emplace_back(path, true);
  return 0;
}

// Flushes every file and folder of the tree; the first failure in the list is the result.
// The flushes are issued together: the file system writes the flushes that wait at once in
// one journal commit, where one after another each waits for a commit of its own.
int32_t syncTree(const QByteArray& path) {
  std::vector<std::pair<QByteArray, bool>> items;
  if (const int32_t listed = listTree(path, items)) return listed;
  std::vector<int32_t> results(items.size(), 0);
  CBaseRunOnThreads(items.size(), kSyncThreads, [&](size_t i) { results[i] = syncPath(items[i].first, items[i].second); });
  for (const int32_t result : results) {
    if (result != 0) return result;
  }
  return 0;
}

void removeQuietly(const QByteArray& path) {
  URL url(path);
  if (url.get()) ZRFileMgrDeleteFile(url.get());
}

}  // namespace

bool isAtOrBelow(const QByteArray& path, const QByteArray& folder) {
  if (folder.isEmpty()) return false;
  if (path == folder) return true;
  const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
  return path.startsWith(prefix);
}

QByteArray temporarySiblingOf(const QByteArray& to) {
  const QByteArray folder = folderOf(to);
  // A later start removes what this process leaves in the folder if it is killed before
  // the temporary is renamed or removed: the folder goes into the ledger first.
  recordCopyFolder(folder);
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    const QByteArray candidate = (folder.endsWith('/') ? folder : folder + '/') + temporaryPrefix() +
                                 QByteArray::number(QRandomGenerator::global()->generate64(), 36) + '-' +
                                 nameOf(to).left(64);
    struct stat info;
    if (::lstat(candidate.constData(), &info) != 0 && errno == ENOENT) return candidate;
  }
  return QByteArray();
}

int32_t copyItemThroughTemporary(const QByteArray& from, const QByteArray& to, bool durable) {
  if (from.isEmpty() || to.isEmpty()) return EINVAL;
  // A folder copied into itself would copy what it has just made, for ever.
  if (isAtOrBelow(to, from)) return EINVAL;
  struct stat info;
  if (::lstat(from.constData(), &info) != 0) return errno;
  if (::lstat(to.constData(), &info) == 0) return EEXIST;
  const QByteArray temporary = temporarySiblingOf(to);
  if (temporary.isEmpty()) return EEXIST;
  URL source(from), target(temporary);
  if (!source.get() || !target.get()) return EINVAL;
  // The core's copy removes what it made when it fails part-way.
  int32_t result = ZRFileMgrCopyFile(source.get(), target.get());
  if (result == 0 && durable) result = syncTree(temporary);
  if (result == 0) result = renameNoReplace(temporary, to);
  if (result != 0) {
    removeQuietly(temporary);
    return result;
  }
  if (durable) CBaseSafeFileReplace::SyncFolderOf(to.constData());
  return 0;
}

int32_t moveItemNoReplace(const QByteArray& from, const QByteArray& to) {
  if (from.isEmpty() || to.isEmpty()) return EINVAL;
  if (from == to) return 0;
  if (isAtOrBelow(to, from)) return EINVAL;
  int32_t result = renameNoReplace(from, to);
  if (result != EXDEV) return result;
  // Another file system: the source goes only once its copy is whole, on the disk and in
  // place; a copy that fails leaves the source as it was.
  result = copyItemThroughTemporary(from, to, true);
  if (result != 0) return result;
  URL source(from);
  return source.get() ? ZRFileMgrDeleteFile(source.get()) : EINVAL;
}

}  // namespace zrqt
