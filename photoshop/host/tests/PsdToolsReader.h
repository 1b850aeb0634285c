// What python3-psd-tools, a reader independent of ours, sees in a PSD: the fixture script
// layered_alpha_psd.py (its path under the test path LAYERED_ALPHA_PSD) run as a program.
#pragma once

#include "ZRTestPaths.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QString>

namespace psdtools {

inline bool Installed() {
  QProcess process;
  process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import psd_tools")});
  return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// "make" writes the fixture (a layered 16-bit RGB PSD of 10 x 6 pixels with the alpha
// channel "Mask A": nearly opaque on its left half, nearly clear on its right), its merged
// image stored as `storage` says, and gives an empty object; "dump" gives what psd-tools
// reads (see the script). A failure is the test's.
inline QJsonObject Script(const QString& command, const QString& path, const QString& storage = QString(),
                          const QString& names = QString()) {
  QProcess process;
  QStringList arguments{QString::fromUtf8(zrTestPath("LAYERED_ALPHA_PSD")), command, path};
  if (!storage.isEmpty()) arguments << storage;
  if (!names.isEmpty()) arguments << names;
  process.start(QStringLiteral("/usr/bin/python3"), arguments);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    ADD_FAILURE() << command.toStdString() << " " << path.toStdString() << ": " << process.readAllStandardError().toStdString();
    return {};
  }
  return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// `names` as the script's make takes it: "padded" or "padded-unicode" for a names block
// padded inside its stated size.
inline void Make(const QString& path, const QString& storage = QString(), const QString& names = QString()) {
  Script(QStringLiteral("make"), path, storage.isEmpty() && !names.isEmpty() ? QStringLiteral("raw") : storage, names);
}
inline QJsonObject Dump(const QString& path) { return Script(QStringLiteral("dump"), path); }

}  // namespace psdtools

// The flat fixtures of flat_psd.py (its path under the test path FLAT_PSD): "make" writes
// one of the kinds the script lists and gives what psd-tools reads of it, "dump" what
// psd-tools reads of a PSD or PSB, "tiff" what tifffile reads of a TIFF.
namespace flatpsd {

inline bool Installed() {
  QProcess process;
  process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import psd_tools, tifffile")});
  return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

inline QJsonObject Script(const QString& command, const QString& path, const QString& kind = QString()) {
  QProcess process;
  QStringList arguments{QString::fromUtf8(zrTestPath("FLAT_PSD")), command, path};
  if (!kind.isEmpty()) arguments << kind;
  process.start(QStringLiteral("/usr/bin/python3"), arguments);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    ADD_FAILURE() << command.toStdString() << " " << path.toStdString() << ": " << process.readAllStandardError().toStdString();
    return {};
  }
  return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

inline QJsonObject Make(const QString& path, const QString& kind) { return Script(QStringLiteral("make"), path, kind); }
inline QJsonObject Dump(const QString& path) { return Script(QStringLiteral("dump"), path); }
inline QJsonObject Tiff(const QString& path) { return Script(QStringLiteral("tiff"), path); }

}  // namespace flatpsd
