// Reading the small text files of /proc and /sys. Paths are given relative to a root
// folder: the real system uses an empty root, tests a folder of fixture files laid out
// like the real ones ("<root>/proc/meminfo").
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <stdint.h>

namespace zrsys_internal {

// "<root><absolutePath>"; an empty root leaves the path as it is.
QString SystemPath(const QString& root, const QString& absolutePath);
QString SystemPath(const QString& root, const char* absolutePath);

// The whole file, at most `limit` bytes; empty when it cannot be read. Files of /proc
// report a size of 0, so the file is read until its end, not by its size.
QByteArray ReadSmallFile(const QString& path, qint64 limit = 1 << 20);

// The first line of the file without its line end and surrounding blanks.
QByteArray ReadFirstLine(const QString& path);

// A decimal number of digits only (surrounding blanks allowed); false for anything else
// or a value that does not fit in 63 bits.
bool ParseCount(const QByteArray& text, int64_t* value);

}  // namespace zrsys_internal
