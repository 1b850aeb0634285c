#include "NDSupport.h"

#include "NDNames.h"

#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/CBaseSafeFileReplace.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QFile>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nd {

const QString kContextSidecar = QStringLiteral("Sidecar");
const QString kContextCopy = QStringLiteral("CopySettings");

int32_t logged(int32_t code, const char* what, const QString& outside) {
  if (code == 0 || code == kUserCancelledErr) return code;
  if (outside.isEmpty()) ZRLogUTF8("Settings service: %s (%d).\n", what, code);
  else ZRLogUTF8("Settings service: %s (%d): \"%s\".\n", what, code, logText(outside).constData());
  ZR_LOG_EVENT(code);
  return code;
}

QDateTime nowUTC() { return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC); }

void stampRecord(RecordFields& record, bool keepUUID, bool checksumCurrent) {
  // The machine a record was made on, asked of the system once: every stored record
  // carries it, and a copy stores one for each photo.
  static const QString kMachine = QSysInfo::machineHostName().left(255);
  if (!keepUUID || !isKeyText(record.uuid)) record.uuid = ZRQtStringUtils::createUniqueID();
  const QDateTime now = nowUTC();
  if (!record.created.isValid()) record.created = now;
  record.modified = now;
  record.timestamp = static_cast<double>(now.toSecsSinceEpoch());
  if (!checksumCurrent) record.checksum = checksumOf(record.hasData ? record.data : QByteArray());
  record.machine = kMachine;
}

bool sameContent(const RecordFields& a, const RecordFields& b) {
  return a.checksum == b.checksum && a.hasData == b.hasData && a.usage == b.usage && a.pluginIDs == b.pluginIDs &&
         a.name == b.name && a.categories == b.categories && a.original == b.original && a.factory == b.factory &&
         a.visibleToUser == b.visibleToUser && a.userHidden == b.userHidden && a.favorite == b.favorite;
}

namespace {

// Reads at most `count` bytes from the start of the file at `path`, when it is a regular
// file of at most `maxBytes` (no bound: -1). Opened without waiting: a pipe or device put
// under a settings or preset file's name would otherwise hold the caller on its open.
int32_t readRegularFile(const QString& path, qint64 maxBytes, qint64 count, QByteArray& bytes) {
  bytes.clear();
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENXIO ? EINVAL : errno;
  struct stat info;
  int32_t result = 0;
  if (::fstat(fd, &info) != 0) result = errno;
  else if (S_ISDIR(info.st_mode)) result = EISDIR;
  else if (!S_ISREG(info.st_mode)) result = EINVAL;
  else if (maxBytes >= 0 && info.st_size > maxBytes) result = kZRInvalidDataErr;
  if (result == 0) {
    // The file may have grown since it was measured: one byte more than allowed tells.
    const qint64 wanted = maxBytes >= 0 ? std::min(count, maxBytes + 1) : count;
    bytes.resize(static_cast<int>(std::min<qint64>(wanted, info.st_size)));
    qint64 done = 0;
    while (result == 0 && done < wanted) {
      if (done == bytes.size()) bytes.resize(static_cast<int>(std::min<qint64>(wanted, done + 65536)));
      const ssize_t got = ::read(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) result = errno;
      else if (got == 0) break;
      else done += got;
    }
    bytes.truncate(static_cast<int>(done));
    if (result == 0 && maxBytes >= 0 && done > maxBytes) result = kZRInvalidDataErr;
    if (result != 0) bytes.clear();
  }
  ::close(fd);
  return result;
}

}  // namespace

int32_t readWholeFile(const QString& path, qint64 maxBytes, QByteArray& bytes) {
  return readRegularFile(path, maxBytes, maxBytes + 1, bytes);
}

int32_t readFileHead(const QString& path, qint64 count, QByteArray& bytes) {
  return readRegularFile(path, -1, count, bytes);
}

int32_t replaceFile(const QString& path, const QByteArray& bytes) {
  const QByteArray name = QFile::encodeName(path);
  return CBaseSafeFileReplace::ReplaceContents(name.constData(), bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace nd
