// A fixture that runs the built program as child processes with a private home (offscreen
// platform unless a test changes the environment), for the tests that need whole starts:
// the single-instance guard, usage, and start-up with damaged settings.
#pragma once

#include "AppTestSupport.h"
#include "ZRTestPaths.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <vector>

namespace apptest {

// Upper bound for one child to start or end; a healthy run takes a fraction of it.
constexpr int kChildTimeoutMs = 30000;

class AppProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mHome.isValid());
    mEnv = QProcessEnvironment::systemEnvironment();
    for (const char* sub : {"data", "config", "cache"}) QDir(mHome.path()).mkdir(QString::fromLatin1(sub));
    mEnv.insert(QStringLiteral("HOME"), mHome.path());
    mEnv.insert(QStringLiteral("XDG_DATA_HOME"), mHome.path() + QStringLiteral("/data"));
    mEnv.insert(QStringLiteral("XDG_CONFIG_HOME"), mHome.path() + QStringLiteral("/config"));
    mEnv.insert(QStringLiteral("XDG_CACHE_HOME"), mHome.path() + QStringLiteral("/cache"));
    mEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  }
  void TearDown() override {
    for (QProcess* p : mChildren) {
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(kChildTimeoutMs);
      }
      delete p;
    }
  }
  // Starts the program with the arguments, in `folder` when one is given.
  QProcess* launch(const QStringList& arguments, const QString& folder = QString()) {
    auto* p = new QProcess();
    p->setProcessEnvironment(mEnv);
    p->setProgram(QString::fromUtf8(zrTestPath("ZR_APP_PROGRAM")));
    p->setArguments(arguments);
    if (!folder.isEmpty()) p->setWorkingDirectory(folder);
    p->start();
    mChildren.push_back(p);
    return p;
  }
  QString productFolder() const { return mHome.path() + QStringLiteral("/data/Mavrel/Corvane Lumex 2017"); }
  QString serverData() const { return productFolder() + QStringLiteral("/ServerData.plist"); }
  QString settingsFile() const { return mHome.path() + QStringLiteral("/config/Mavrel/CorvaneLumex2017.plist"); }
  // Waits until the file names the process as the server.
  bool waitForServer(qint64 pid) {
    const QByteArray wanted = QStringLiteral("<integer>%1</integer>").arg(pid).toUtf8();
    QDeadlineTimer deadline(kChildTimeoutMs);
    while (!deadline.hasExpired()) {
      if (readFile(serverData()).contains(wanted)) return true;
      QThread::msleep(20);
    }
    return false;
  }
  QByteArray log() const { return readFile(productFolder() + QStringLiteral("/Corvane Lumex Log.txt")); }
  // Waits until the log holds the text.
  bool waitForLog(const QByteArray& text) {
    QDeadlineTimer deadline(kChildTimeoutMs);
    while (!deadline.hasExpired() && !log().contains(text)) QThread::msleep(20);
    return log().contains(text);
  }

  QTemporaryDir mHome;
  QProcessEnvironment mEnv;
  std::vector<QProcess*> mChildren;
};

}  // namespace apptest
