// For tests that lay out the extras they read themselves: the program's install folder, whose
// resources hold the textures and borders it ships (which would join every collection), is a
// private one without them for the rest of the process. ctest runs each case in a process
// of its own; call this before anything asks for the program's folders (the main bundle is
// made once), and check hidden().
#pragma once

#include <HBX/HBXAssetPath.h>

#include <QDir>
#include <QString>

namespace extrastest {

inline QString installWithoutShippedExtras() {
  static const QString folder = [] {
    const QString install = qEnvironmentVariable("ZR_TEST_HOME") + QStringLiteral("/install-without-extras");
    QDir().mkpath(install + QStringLiteral("/share/corvane"));
    qputenv("ZR_BUNDLE_DIR", install.toUtf8());
    return install;
  }();
  return folder;
}

// Whether the shipped extras are out of sight (the install folder above is the program's).
inline bool shippedExtrasHidden() {
  const QString shipped = HBXAssetPath(QStringLiteral("Corvane Layers"), 8, 7, HBXAssetPath::kShipped).standardPath();
  return shipped.startsWith(installWithoutShippedExtras() + QLatin1Char('/'));
}

}  // namespace extrastest
