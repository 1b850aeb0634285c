// Small helpers of the catalogue service: path texts of keys, and the one way failures are
// logged where they are found.
#pragma once

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QString>

#include <stdint.h>

namespace explore {

// The folder holding a path, as its key text ("" for the root, "/" for a top folder).
inline QString parentOf(const QString& path) {
  if (path == QLatin1String("/")) return QString();
  const int slash = path.lastIndexOf('/');
  return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// The last component of a path ("/" for the root).
inline QString nameOf(const QString& path) {
  return path == QLatin1String("/") ? path : path.mid(path.lastIndexOf('/') + 1);
}

// A name inside a folder.
inline QString joinPath(const QString& folder, const QString& name) {
  return folder == QLatin1String("/") ? folder + name : folder + QLatin1Char('/') + name;
}

// The texts between which the paths strictly below a folder lie in the database's BINARY
// order: "/a/b/" up to, not including, "/a/b0" (the character after "/"). The range alone
// is exact for Qt's order of texts, not for the catalogue's: it keeps texts as UTF-16le,
// which BINARY compares byte by byte, low byte first, so a sibling that goes on with a
// character whose low byte is that of '/' ("/a/bį", U+012F) sorts inside it. A statement
// uses belowCondition.
inline void belowRange(const QString& folder, QString& low, QString& high) {
  low = folder == QLatin1String("/") ? folder : folder + QLatin1Char('/');
  high = low;
  high[high.size() - 1] = QLatin1Char('/' + 1);
}

// The condition of a statement for the paths strictly below `folder` in `column`: the range
// (which an index on the column serves) and the exact prefix, whose length SQLite counts
// itself. Its values, in order, are appended to `values`.
template <typename Values>
inline QString belowCondition(const QString& column, const QString& folder, Values& values) {
  QString low, high;
  belowRange(folder, low, high);
  values << low << high << low << low;
  return QStringLiteral("(%1 > ? AND %1 < ? AND substr(%1, 1, length(?)) = ?)").arg(column);
}

}  // namespace explore

// Logs a failure once, where it is found (1007, a cancel, never), and passes it on.
#define EXPLORE_LOGGED(result) explore::loggedAt((result), __FILE__, __LINE__)

namespace explore {

inline int32_t loggedAt(int32_t result, const char* file, int32_t line) {
  if (result != 0 && result != kUserCancelledErr) ZRLogEvent(result, file, line);
  return result;
}

}  // namespace explore
