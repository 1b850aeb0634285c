// Readable failure messages for Qt values in the GoogleTest executables of the platform
// layers (GoogleTest would otherwise print a QString as its raw UTF-16 units).
#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* out) {
  *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
