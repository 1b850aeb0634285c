#include <ZRQtStack/ZRCoreStackCachedItem.h>

#include <ZRCore/CBaseSafeFileReplace.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

namespace {

// The errno of a failed file operation, or EIO when Qt did not leave one.
int32_t fileError() { return errno != 0 ? errno : EIO; }

}  // namespace

ZRCoreStackCachedItem::ZRCoreStackCachedItem(const QString& key) : mKey(key) {}
ZRCoreStackCachedItem::~ZRCoreStackCachedItem() = default;

QString ZRCoreStackCachedItem::cacheFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Corvane/StackCache");
}

QString ZRCoreStackCachedItem::filePath(const QString& modelID, const QString& key) {
  // The two texts are hashed with their lengths, so that no two pairs share a name.
  QCryptographicHash hash(QCryptographicHash::Sha256);
  const QByteArray model = modelID.toUtf8();
  const QByteArray name = key.toUtf8();
  hash.addData(QByteArray::number(model.size()) + ':' + model);
  hash.addData(QByteArray::number(name.size()) + ':' + name);
  return cacheFolder() + QLatin1Char('/') + QString::fromLatin1(hash.result().toHex()) + QStringLiteral(".zrcache");
}

int32_t ZRCoreStackCachedItem::save(const QString& modelID, const QByteArray& bytes) const {
  if (bytes.size() > kMaxBytes) return kZRBadArgumentErr;
  errno = 0;
  if (!QDir().mkpath(cacheFolder())) {
    const int32_t code = fileError();
    ZR_LOG_EVENT(code);
    return code;
  }
  // A whole file or none: a reader never meets half a result (the helper logs failures).
  const QByteArray path = QFile::encodeName(filePath(modelID));
  return CBaseSafeFileReplace::ReplaceContents(path.constData(), bytes.constData(), static_cast<size_t>(bytes.size()));
}

int32_t ZRCoreStackCachedItem::load(const QString& modelID, QByteArray& bytes) const {
  bytes.clear();
  QFile file(filePath(modelID));
  if (!file.exists()) return kZRNotFoundErr;
  if (file.size() > kMaxBytes) return kZRMalformedData1Err;
  errno = 0;
  if (!file.open(QIODevice::ReadOnly)) {
    const int32_t code = fileError();
    ZR_LOG_EVENT(code);
    return code;
  }
  bytes = file.readAll();
  return kZRNoErr;
}

int32_t ZRCoreStackCachedItem::remove(const QString& modelID) const {
  QFile::remove(filePath(modelID));
  return kZRNoErr;
}
