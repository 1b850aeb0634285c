// Points HOME and the XDG folders of a fuzz target at a private temporary folder, once.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>

#include <stdlib.h>
#include <unistd.h>

inline QString fuzzHome() {
  static const QString home = [] {
    const QString root = QDir::tempPath() + QStringLiteral("/fuzz-app-%1").arg(::getpid());
    for (const char* sub : {"data", "config", "cache"}) QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
    setenv("HOME", root.toUtf8().constData(), 1);
    setenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8().constData(), 1);
    setenv("XDG_CACHE_HOME", (root + QStringLiteral("/cache")).toUtf8().constData(), 1);
    return root;
  }();
  return home;
}
