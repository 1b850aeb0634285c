/*
 * Reads the facts of a folder's entries, or of one path, from the file system. Both entry points
 * stat through links to the target, let the same helper turn the result into an entry, then find
 * out separately whether the name itself is a link.
 */
#include "ExploreScanner.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace explore {

namespace {

// Whole milliseconds: 5 s and 250000000 ns give 5250.
int64_t millisOf(const struct timespec& time) {
  return static_cast<int64_t>(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
}

// False for entries that are neither files nor folders.
bool fill(const struct stat& info, DiskEntry& entry) {
  if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return false;
  entry.isFolder = S_ISDIR(info.st_mode);
  entry.size = entry.isFolder ? 0 : static_cast<int64_t>(info.st_size);
  entry.modified = millisOf(info.st_mtim);
  entry.changed = millisOf(info.st_ctim);
  entry.fileId = static_cast<int64_t>(info.st_ino);
  entry.device = static_cast<int64_t>(info.st_dev);
  return true;
}

}  // namespace

int32_t scanFolder(const QString& folder, QVector<DiskEntry>& entries) {
  entries.clear();
  const QByteArray encoded = QFile::encodeName(folder);
  const int descriptor = open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return errno;
  DIR* dir = fdopendir(descriptor);
  if (!dir) {
    // Kept before close, which may overwrite errno.
    const int error = errno;
    close(descriptor);
    return error;
  }
  for (;;) {
    // readdir returns null both at the end and on failure; only a cleared errno tells them apart
    // afterwards.
    errno = 0;
    const struct dirent* item = readdir(dir);
    if (!item) break;
    if (item->d_name[0] == '.' && (item->d_name[1] == 0 || (item->d_name[1] == '.' && item->d_name[2] == 0))) continue;
    struct stat info;
    if (fstatat(descriptor, item->d_name, &info, 0) != 0) continue;  // gone meanwhile, or a broken link
    DiskEntry entry;
    if (!fill(info, entry)) continue;
    struct stat own;
    // The directory entry usually tells a link without another call; file systems that report no
    // type need a second stat that does not follow it.
    entry.link = item->d_type == DT_LNK ||
                 (item->d_type == DT_UNKNOWN && fstatat(descriptor, item->d_name, &own, AT_SYMLINK_NOFOLLOW) == 0 &&
                  S_ISLNK(own.st_mode));
    entry.name = QFile::decodeName(item->d_name);
    entries.append(entry);
  }
  const int error = errno;
  // Also closes the descriptor, which the stream took over. Entries read before a failure stay in
  // the list.
  closedir(dir);
  return error;
}

int32_t statEntry(const QString& path, DiskEntry& entry) {
  struct stat info;
  if (stat(QFile::encodeName(path).constData(), &info) != 0) return errno;
  if (!fill(info, entry)) return ENOENT;
  struct stat own;
  entry.link = lstat(QFile::encodeName(path).constData(), &own) == 0 && S_ISLNK(own.st_mode);
  // Without a slash the index is -1, so the whole path becomes the name.
  const int slash = path.lastIndexOf('/');
  entry.name = path.mid(slash + 1);
  return 0;
}

}  // namespace explore
