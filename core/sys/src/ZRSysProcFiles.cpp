#include "ZRSysProcFiles.h"

#include <QFile>

#include <limits>

namespace zrsys_internal {

QString SystemPath(const QString& root, const char* absolutePath) {
  return SystemPath(root, QString::fromLatin1(absolutePath));
}

QString SystemPath(const QString& root, const QString& path) {
  if (root.isEmpty()) return path;
  return root.endsWith(u'/') ? root + path.mid(1) : root + path;
}

QByteArray ReadSmallFile(const QString& path, qint64 limit) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  QByteArray contents;
  char buffer[4096];
  while (contents.size() < limit) {
    const qint64 wanted = qMin<qint64>(sizeof buffer, limit - contents.size());
    const qint64 got = file.read(buffer, wanted);
    if (got <= 0) break;
    contents.append(buffer, static_cast<int>(got));
  }
  return contents;
}

QByteArray ReadFirstLine(const QString& path) {
  const QByteArray contents = ReadSmallFile(path, 64 * 1024);
  const int end = contents.indexOf('\n');
  return (end < 0 ? contents : contents.left(end)).trimmed();
}

bool ParseCount(const QByteArray& text, int64_t* value) {
  const QByteArray digits = text.trimmed();
  if (digits.isEmpty()) return false;
  int64_t result = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    const int digit = c - '0';
    if (result > (std::numeric_limits<int64_t>::max() - digit) / 10) return false;
    result = result * 10 + digit;
  }
  *value = result;
  return true;
}

}  // namespace zrsys_internal
