/*
 * Finds where a trashed item came from, using the record that a freedesktop.org trash keeps for
 * it. The item's place in "files" gives the record's place in "info", and the record's Path entry
 * gives the origin. An empty QString from any step means no usable origin, and the search ends
 * there.
 */
#include "ZRQtTrashInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextCodec>

namespace zrqt {

namespace {

// Strict UTF-8: a record whose path is not valid UTF-8 is not taken.
bool decodeUtf8(const QByteArray& bytes, QString* text) {
  QTextCodec* codec = QTextCodec::codecForName("UTF-8");
  QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
  const QString decoded = codec->toUnicode(bytes.constData(), bytes.size(), &state);
  // remainingChars catches a sequence cut off at the end of the bytes, which is not counted as
  // invalid.
  if (state.invalidChars > 0 || state.remainingChars > 0) return false;
  *text = decoded;
  return true;
}

}  // namespace

QString parseTrashInfoPath(const QByteArray& text) {
  bool inGroup = false;
  for (QByteArray line : text.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    if (line.startsWith('[')) {
      inGroup = line == "[Trash Info]";
      continue;
    }
    if (!inGroup || !line.startsWith("Path=")) continue;
    const QByteArray decoded = QByteArray::fromPercentEncoding(line.mid(5));
    // "%00" decodes to a zero byte, which would cut the path short in system calls. The first Path
    // line decides: if it is bad, no later one is tried.
    if (decoded.isEmpty() || decoded.contains('\0')) return QString();
    QString path;
    return decodeUtf8(decoded, &path) ? path : QString();
  }
  return QString();
}

QString trashInfoFileFor(const QString& trashedPath) {
  const QFileInfo item(trashedPath);
  const QDir files = item.dir();
  if (files.dirName() != QLatin1String("files") || item.fileName().isEmpty()) return QString();
  // For example "/t/files/a.txt" gives "/t/info/a.txt.trashinfo".
  return QDir::cleanPath(files.absolutePath() + QStringLiteral("/../info/") + item.fileName() +
                         QStringLiteral(".trashinfo"));
}

QString originalPathOfTrashedItem(const QString& trashedPath) {
  const QString infoPath = trashInfoFileFor(trashedPath);
  if (infoPath.isEmpty()) return QString();
  QFile info(infoPath);
  // An oversized record is refused whole, since a cut one could yield a wrong path.
  if (info.size() > kMaxTrashInfoBytes || !info.open(QIODevice::ReadOnly)) return QString();
  const QString recorded = parseTrashInfoPath(info.read(kMaxTrashInfoBytes));
  if (recorded.isEmpty()) return QString();
  if (recorded.startsWith('/')) return QDir::cleanPath(recorded);

  // A relative record belongs to a volume's top-level trash: ".Trash-<uid>/files/x" or
  // ".Trash/<uid>/files/x" in the volume's top folder.
  if (recorded.split('/').contains(QStringLiteral(".."))) return QString();
  QDir trash = QFileInfo(trashedPath).dir();  // "files"
  if (!trash.cdUp()) return QString();        // the trash folder
  QString top;
  if (trash.dirName().startsWith(QLatin1String(".Trash-"))) {
    // From "/mnt/usb/.Trash-1000/files/x" this gives "/mnt/usb", so a record of "docs/x" becomes
    // "/mnt/usb/docs/x".
    top = QFileInfo(trash.absolutePath()).path();
  } else {
    QDir shared = trash;
    if (!shared.cdUp() || shared.dirName() != QLatin1String(".Trash")) return QString();
    top = QFileInfo(shared.absolutePath()).path();
  }
  // With ".." refused above, cleaning the path cannot lead out of the top folder.
  return QDir::cleanPath(top + '/' + recorded);
}

}  // namespace zrqt
