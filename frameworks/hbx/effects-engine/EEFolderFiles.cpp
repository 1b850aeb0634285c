#include "EEFolderFiles.h"

#include <ZRCore/ZRErrors.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace eefiles {

QStringList regularFileNames(const QString& folder, const QString& suffix, int32_t maxCount) {
  QStringList names;
  if (folder.isEmpty() || maxCount <= 0) return names;
  // An iterator, not a full listing: a folder of a million entries costs only what is kept.
  QDirIterator entries(folder, QDir::Files | QDir::NoSymLinks | QDir::Hidden | QDir::NoDotAndDotDot);
  while (entries.hasNext() && names.size() < maxCount) {
    entries.next();
    const QString name = entries.fileName();
    if (!suffix.isEmpty() && (!name.endsWith(suffix, Qt::CaseSensitive) || name.size() == suffix.size())) continue;
    names.append(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool isRegularFile(const QString& path) {
  struct stat info;
  const QByteArray native = QFile::encodeName(path);
  return !native.isEmpty() && ::lstat(native.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

int32_t readRegularFile(const QString& path, int64_t maxBytes, QByteArray& bytes) {
  bytes.clear();
  const QByteArray native = QFile::encodeName(path);
  if (native.isEmpty()) return kZRBadArgumentErr;
  // O_NOFOLLOW refuses a link at the last component; O_NONBLOCK keeps a FIFO from hanging
  // the open. What is checked is the opened file, so a swap after a listing changes nothing.
  const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ELOOP ? kZRBadArgumentErr : errno;
  int32_t result = 0;
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    result = errno;
  } else if (!S_ISREG(info.st_mode)) {
    result = kZRBadArgumentErr;
  } else if (info.st_size > maxBytes) {
    result = kZRBlockTooLongErr;
  } else {
    bytes.resize(static_cast<int>(info.st_size));
    int64_t done = 0;
    while (done < info.st_size) {
      const ssize_t n = ::read(fd, bytes.data() + done, static_cast<size_t>(info.st_size - done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result = errno;
        break;
      }
      if (n == 0) break;  // the file shrank: keep what was there
      done += n;
    }
    bytes.resize(static_cast<int>(done));
  }
  ::close(fd);
  if (result != 0) bytes.clear();
  return result;
}

}  // namespace eefiles
