#include "NDSupport.h"

#include "NDNames.h"

#include <ZRQtCore/ZRQtStringUtils.h>

#include <ZRCore/CBaseSafeFileReplace.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>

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

void stampRecord(RecordFields& record, bool keepUUID) {
  if (!keepUUID || !isKeyText(record.uuid)) record.uuid = ZRQtStringUtils::createUniqueID();
  const QDateTime now = nowUTC();
  if (!record.created.isValid()) record.created = now;
  record.modified = now;
  record.timestamp = static_cast<double>(now.toSecsSinceEpoch());
  record.checksum = checksumOf(record.hasData ? record.data : QByteArray());
  record.machine = QSysInfo::machineHostName().left(255);
}

bool sameContent(const RecordFields& a, const RecordFields& b) {
  return a.checksum == b.checksum && a.hasData == b.hasData && a.usage == b.usage && a.pluginIDs == b.pluginIDs &&
         a.name == b.name && a.categories == b.categories && a.original == b.original && a.factory == b.factory &&
         a.visibleToUser == b.visibleToUser && a.userHidden == b.userHidden && a.favorite == b.favorite;
}

int32_t readWholeFile(const QString& path, qint64 maxBytes, QByteArray& bytes) {
  bytes.clear();
  const QFileInfo info(path);
  if (!info.exists()) return ENOENT;
  if (!info.isFile()) return EISDIR;
  if (info.size() > maxBytes) return kZRInvalidDataErr;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return file.error() == QFileDevice::PermissionsError ? EACCES : EIO;
  // The file may have grown since it was measured: one byte more than allowed tells.
  bytes = file.read(maxBytes + 1);
  if (file.error() != QFileDevice::NoError) return EIO;
  if (bytes.size() > maxBytes) {
    bytes.clear();
    return kZRInvalidDataErr;
  }
  return 0;
}

int32_t replaceFile(const QString& path, const QByteArray& bytes) {
  const QByteArray name = QFile::encodeName(path);
  return CBaseSafeFileReplace::ReplaceContents(name.constData(), bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace nd
