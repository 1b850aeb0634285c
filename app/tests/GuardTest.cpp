// The single-instance guard across processes: the built program runs as children (offscreen
// platform) with a private home. A second start hands its files to the first and exits 0;
// a stale server-data file (dead process) lets the second start become the server; a peer
// that accepts and never answers lets start-up continue within the limit.
#include "ZRTestPaths.h"
#include "AppTestSupport.h"

#include "KLInstanceGuard.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Upper bound for one child to start or end; a healthy run takes a fraction of it.
constexpr int kChildTimeoutMs = 30000;

class GuardTest : public ::testing::Test {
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
  QProcess* launch(const QStringList& arguments) {
    auto* p = new QProcess();
    p->setProcessEnvironment(mEnv);
    p->setProgram(QString::fromUtf8(zrTestPath("ZR_APP_PROGRAM")));
    p->setArguments(arguments);
    p->start();
    mChildren.push_back(p);
    return p;
  }
  QString productFolder() const { return mHome.path() + QStringLiteral("/data/Mavrel/Corvane Lumex 2017"); }
  QString serverData() const { return productFolder() + QStringLiteral("/ServerData.plist"); }
  // Waits until the file names the process as the server.
  bool waitForServer(qint64 pid) {
    const QByteArray wanted = QStringLiteral("<integer>%1</integer>").arg(pid).toUtf8();
    QDeadlineTimer deadline(kChildTimeoutMs);
    while (!deadline.hasExpired()) {
      if (apptest::readFile(serverData()).contains(wanted)) return true;
      QThread::msleep(20);
    }
    return false;
  }
  QByteArray log() const {
    return apptest::readFile(mHome.path() + QStringLiteral("/data/Mavrel/Corvane Lumex 2017/Corvane Lumex Log.txt"));
  }

  QTemporaryDir mHome;
  QProcessEnvironment mEnv;
  std::vector<QProcess*> mChildren;
};

TEST_F(GuardTest, SecondStartHandsItsFilesToTheFirst) {
  QProcess* first = launch({});
  ASSERT_TRUE(first->waitForStarted(kChildTimeoutMs));
  ASSERT_TRUE(waitForServer(first->processId())) << log().constData();
  const QString photo = mHome.path() + QStringLiteral("/a.jpg");
  QFile(photo).open(QIODevice::WriteOnly);
  QProcess* second = launch({photo});
  ASSERT_TRUE(second->waitForFinished(kChildTimeoutMs));
  EXPECT_EQ(QProcess::NormalExit, second->exitStatus());
  EXPECT_EQ(0, second->exitCode());
  // The first instance logs the path it received.
  QDeadlineTimer deadline(kChildTimeoutMs);
  while (!deadline.hasExpired() && !log().contains(photo.toUtf8())) QThread::msleep(20);
  EXPECT_TRUE(log().contains("received " + photo.toUtf8()));
  EXPECT_EQ(QProcess::Running, first->state());
}

TEST_F(GuardTest, StaleServerDataLetsTheSecondStartServe) {
  QProcess* first = launch({});
  ASSERT_TRUE(first->waitForStarted(kChildTimeoutMs));
  ASSERT_TRUE(waitForServer(first->processId()));
  first->kill();  // no clean shut-down: the file stays behind with a dead process id
  ASSERT_TRUE(first->waitForFinished(kChildTimeoutMs));
  ASSERT_TRUE(QFile::exists(serverData()));
  QProcess* second = launch({});
  ASSERT_TRUE(second->waitForStarted(kChildTimeoutMs));
  EXPECT_TRUE(waitForServer(second->processId()));
  EXPECT_EQ(QProcess::Running, second->state());
}

// Each product record starts with the same steps in the same order, serves from its own
// product folder and logs the build.
TEST_F(GuardTest, StartupOrderPerProductRecord) {
  const char* products[] = {"Corvane Lumex", "Corvane Browse", "Corvane Layers", "Corvane Resize"};
  const QByteArray expected =
      "host configuration|single-instance guard|launch arguments|logging and splash|pipe workers|main window|"
      "damaged files|";
  for (const char* product : products) {
    SCOPED_TRACE(product);
    const QString file = mHome.path() + QStringLiteral("/product.plist");
    QFile plist(file);
    ASSERT_TRUE(plist.open(QIODevice::WriteOnly | QIODevice::Truncate));
    plist.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                               "<key>product_key</key><string>%1</string></dict></plist>")
                    .arg(QString::fromLatin1(product))
                    .toUtf8());
    plist.close();
    mEnv.insert(QStringLiteral("CORVANE_LUMEX_PRODUCT_FILE"), file);
    QProcess* child = launch({});
    ASSERT_TRUE(child->waitForStarted(kChildTimeoutMs));
    const QString folder = mHome.path() + QStringLiteral("/data/Mavrel/%1 2017").arg(QString::fromLatin1(product));
    const QString logPath = folder + QStringLiteral("/%1 Log.txt").arg(QString::fromLatin1(product));
    QDeadlineTimer deadline(kChildTimeoutMs);
    QByteArray text;
    while (!deadline.hasExpired()) {
      text = apptest::readFile(logPath);
      if (text.contains("Start-up: damaged files")) break;
      QThread::msleep(20);
    }
    child->kill();
    child->waitForFinished(kChildTimeoutMs);
    QByteArray steps;
    for (const QByteArray& line : text.split('\n')) {
      const int at = line.indexOf("Start-up: ");
      if (at >= 0) steps += line.mid(at + 10) + '|';
    }
    EXPECT_EQ(expected, steps);
    EXPECT_TRUE(text.contains("Build: "));
    EXPECT_TRUE(text.contains("LibRaw: "));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/ServerData.plist")));
  }
}

TEST(InstanceGuardTest, OnlyThisProgramOfThisUserIsTrusted) {
  QTemporaryDir proc;
  ASSERT_TRUE(proc.isValid());
  const QString ours = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).fileName();
  QDir(proc.path()).mkdir(QStringLiteral("100"));
  QFile::link(QStringLiteral("/usr/bin/") + ours, proc.path() + QStringLiteral("/100/exe"));
  QDir(proc.path()).mkdir(QStringLiteral("200"));
  QFile::link(QStringLiteral("/usr/bin/sleep"), proc.path() + QStringLiteral("/200/exe"));
  EXPECT_TRUE(KLInstanceGuard::isOurProgram(100, proc.path()));
  EXPECT_FALSE(KLInstanceGuard::isOurProgram(200, proc.path()));
  EXPECT_FALSE(KLInstanceGuard::isOurProgram(300, proc.path()));
  EXPECT_FALSE(KLInstanceGuard::isOurProgram(0, proc.path()));
  EXPECT_FALSE(KLInstanceGuard::isOurProgram(1));  // init runs as another program
}

TEST(InstanceGuardTest, SilentPeerEndsWithinTheLimit) {
  apptest::App();
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  QDeadlineTimer deadline(10000);
  EXPECT_FALSE(KLInstanceGuard::sendInstance(silent.serverPort(), {QStringLiteral("/a.jpg")}, 1));
  EXPECT_FALSE(deadline.hasExpired());
  // Nothing listening: refused at once.
  const quint16 port = silent.serverPort();
  silent.close();
  EXPECT_FALSE(KLInstanceGuard::sendInstance(port, {}, 1));
}

}  // namespace
