// The raw engine's camera files as the program finds them at start: the user's data folder
// first, then the system's, then the files the program ships in its own resources folder
// ("share/corvane" of its install folder): in the build tree scripts/run starts it from,
// and in an install elsewhere (its folder named by ZR_BUNDLE_DIR, as an install's prefix
// is). The program is started as a user starts it; its log says where it found them.
#include "AppProcessTest.h"

#include <QFile>
#include <QFileInfo>

namespace {

class CameraFiles : public apptest::AppProcessTest {
 protected:
  // The camera files the build ships, copied into `folder`.
  static bool shipInto(const QString& folder) {
    const QString shipped = QFileInfo(QString::fromUtf8(zrTestPath("ZR_APP_PROGRAM"))).absolutePath() +
                            QStringLiteral("/share/corvane");
    if (!QDir().mkpath(folder)) return false;
    for (const QString& name : {QStringLiteral("cameras.xml"), QStringLiteral("camera_spec.jsn")})
      if (!QFile::copy(shipped + QLatin1Char('/') + name, folder + QLatin1Char('/') + name)) return false;
    return true;
  }
  // Starts the program and waits until its log says what became of the camera files.
  QByteArray rawEngineLine() {
    QProcess* program = launch({});
    EXPECT_TRUE(program->waitForStarted(apptest::kChildTimeoutMs));
    EXPECT_TRUE(waitForLog("Raw engine: ")) << log().toStdString();
    const QByteArray text = log();
    const int at = text.indexOf("Raw engine: ");
    return at < 0 ? QByteArray() : text.mid(at, text.indexOf('\n', at) - at);
  }
};

TEST_F(CameraFiles, TheBuildTreesProgramFindsTheFilesItShips) {
  const QString shipped = QFileInfo(QString::fromUtf8(zrTestPath("ZR_APP_PROGRAM"))).absolutePath() +
                          QStringLiteral("/share/corvane");
  EXPECT_EQ(("Raw engine: camera files in " + shipped).toUtf8(), rawEngineLine());
}

TEST_F(CameraFiles, AnInstalledProgramFindsThemBelowItsPrefix) {
  const QString prefix = mHome.path() + QStringLiteral("/opt/corvane");
  ASSERT_TRUE(shipInto(prefix + QStringLiteral("/share/corvane")));
  mEnv.insert(QStringLiteral("ZR_BUNDLE_DIR"), prefix);
  EXPECT_EQ(("Raw engine: camera files in " + prefix + "/share/corvane").toUtf8(), rawEngineLine());
}

TEST_F(CameraFiles, TheUsersOwnFilesWinOverTheShippedOnes) {
  ASSERT_TRUE(shipInto(productFolder()));
  EXPECT_EQ(("Raw engine: camera files in " + productFolder()).toUtf8(), rawEngineLine());
}

// (The log names the folders looked in, the first of them whole: outside text is logged short.)
TEST_F(CameraFiles, WithoutAnyTheLogNamesWhereItLooked) {
  const QString prefix = mHome.path() + QStringLiteral("/empty");
  ASSERT_TRUE(QDir().mkpath(prefix));
  mEnv.insert(QStringLiteral("ZR_BUNDLE_DIR"), prefix);
  const QByteArray line = rawEngineLine();
  EXPECT_TRUE(line.startsWith("Raw engine: no camera files in ")) << line.toStdString();
  EXPECT_TRUE(line.contains(productFolder().toUtf8())) << line.toStdString();
}

// scripts/run builds only what the program needs: that holds what it loads by name at run
// time (the raw engine, the DNG wrapper) and what it reads from its resources folder (the
// camera files), not only what it links. Read from the build's graph: the commands Ninja
// runs for the target scripts/run builds.
TEST_F(CameraFiles, WhatScriptsRunBuildsHoldsTheRawReadersAndTheirFiles) {
  QProcess ninja;
  ninja.start(QString::fromUtf8(zrTestPath("ZR_MAKE_PROGRAM")),
              {QStringLiteral("-C"), QString::fromUtf8(zrTestPath("ZR_BUILD_DIR")), QStringLiteral("-t"),
               QStringLiteral("commands"), QStringLiteral("corvane-lumex-runtime")});
  ASSERT_TRUE(ninja.waitForFinished(apptest::kChildTimeoutMs));
  ASSERT_EQ(0, ninja.exitCode()) << ninja.readAllStandardError().toStdString();
  const QString commands = QString::fromUtf8(ninja.readAllStandardOutput());
  const QString resources = QFileInfo(QString::fromUtf8(zrTestPath("ZR_APP_PROGRAM"))).absolutePath() +
                            QStringLiteral("/share/corvane");
  for (const QString& wanted : {QStringLiteral("-o document/lumex/libZRLumex.so"),
                                QStringLiteral("-o document/xmpkit/libZRXmpKit.so"),
                                QStringLiteral("make_camera_files ") + resources + QStringLiteral("/cameras.xml")})
    EXPECT_TRUE(commands.contains(wanted)) << wanted.toStdString();
}

}  // namespace
