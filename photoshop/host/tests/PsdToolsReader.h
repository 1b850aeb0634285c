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
inline QJsonObject Script(const QString& command, const QString& path, const QString& storage = QString()) {
  QProcess process;
  QStringList arguments{QString::fromUtf8(zrTestPath("LAYERED_ALPHA_PSD")), command, path};
  if (!storage.isEmpty()) arguments << storage;
  process.start(QStringLiteral("/usr/bin/python3"), arguments);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    ADD_FAILURE() << command.toStdString() << " " << path.toStdString() << ": " << process.readAllStandardError().toStdString();
    return {};
  }
  return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

inline void Make(const QString& path, const QString& storage = QString()) { Script(QStringLiteral("make"), path, storage); }
inline QJsonObject Dump(const QString& path) { return Script(QStringLiteral("dump"), path); }

}  // namespace psdtools
