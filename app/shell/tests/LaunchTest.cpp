// Whole starts of the program: usage and version without a display (and never handed to a
// running instance), and a start over a settings file that cannot be read.
#include "AppProcessTest.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>

namespace {

using apptest::kChildTimeoutMs;

class LaunchTest : public apptest::AppProcessTest {};

TEST_F(LaunchTest, UsageAndVersionNeedNoDisplayAndStayHere) {
  // A running instance that must not hear of them.
  QProcess* running = launch({});
  ASSERT_TRUE(running->waitForStarted(kChildTimeoutMs));
  ASSERT_TRUE(waitForServer(running->processId())) << log().constData();
  // No display and no platform choice: making a window or an application object would end
  // the program with Qt's "could not connect to display".
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) mEnv.remove(QString::fromLatin1(name));

  struct Case {
    QStringList arguments;
    QStringList printed;
  };
  const Case cases[] = {
      {{QStringLiteral("--help")},
       {QStringLiteral("Usage: corvane-lumex"), QStringLiteral("--plugin=<module id>"), QStringLiteral("--version"),
        QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("XDG_DATA_HOME"), settingsFile(),
        productFolder() + QStringLiteral("/Corvane Lumex Log.txt"), productFolder() + QStringLiteral("/KestinBrowseCache"),
        QStringLiteral("ZRImageCache-"), QStringLiteral("xvfb-run corvane-lumex")}},
      {{QStringLiteral("photo.jpg"), QStringLiteral("-h")}, {QStringLiteral("Usage: corvane-lumex")}},
      {{QStringLiteral("--version")}, {QStringLiteral("Corvane Lumex 2017 (corvane-lumex, build ")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
    QProcess* child = launch(c.arguments);
    ASSERT_TRUE(child->waitForFinished(kChildTimeoutMs));
    EXPECT_EQ(QProcess::NormalExit, child->exitStatus());
    EXPECT_EQ(0, child->exitCode()) << child->readAllStandardError().constData();
    const QByteArray out = child->readAllStandardOutput();
    for (const QString& text : c.printed) EXPECT_TRUE(out.contains(text.toUtf8())) << text.toStdString() << "\n" << out.constData();
    // It speaks to an installed program's user: the source tree's scripts are not there.
    EXPECT_FALSE(out.contains("scripts/")) << out.constData();
  }
  // The running instance was never asked.
  EXPECT_FALSE(log().contains("received"));
  EXPECT_FALSE(log().contains("file not found"));
  EXPECT_EQ(QProcess::Running, running->state());
}

TEST_F(LaunchTest, UnreadableSettingsAreMovedAsideAndTheDefaultsUsed) {
  const QByteArray damaged = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Redo";
  QDir().mkpath(QFileInfo(settingsFile()).path());
  {
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(damaged);
  }
  QProcess* child = launch({});
  ASSERT_TRUE(child->waitForStarted(kChildTimeoutMs));
  ASSERT_TRUE(waitForLog("Start-up: damaged files")) << log().constData();
  const QString aside = settingsFile() + QStringLiteral(".unreadable-") + QDate::currentDate().toString(Qt::ISODate);
  EXPECT_EQ(damaged, apptest::readFile(aside));
  EXPECT_TRUE(log().contains("moved it to " + aside.toUtf8())) << log().constData();
  EXPECT_EQ(QProcess::Running, child->state());
  // The settings written at start are a fresh, readable store, not the damaged bytes.
  const QByteArray fresh = apptest::readFile(settingsFile());
  EXPECT_TRUE(fresh.startsWith("<?xml")) << fresh.constData();
  EXPECT_TRUE(fresh.contains("</plist>"));
}

}  // namespace
