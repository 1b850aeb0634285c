// The single-instance guard across processes: the built program runs as children (offscreen
// platform) with a private home. A second start hands its files to the first and exits 0;
// a stale server-data file (dead process) lets the second start become the server; a peer
// that accepts and never answers lets start-up continue within the limit.
#include "AppProcessTest.h"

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

using apptest::kChildTimeoutMs;

class GuardTest : public apptest::AppProcessTest {};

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
  EXPECT_TRUE(waitForLog("received " + photo.toUtf8()));
  EXPECT_EQ(QProcess::Running, first->state());
}

// The second start runs in another folder than the first: a relative path is its own, and
// a path the running instance cannot open is reported with a failure status.
TEST_F(GuardTest, SecondStartFromAnotherFolderSendsItsOwnPathsAndReportsRefusals) {
  QDir(mHome.path()).mkdir(QStringLiteral("first"));
  QDir(mHome.path()).mkdir(QStringLiteral("second"));
  const QString firstFolder = mHome.path() + QStringLiteral("/first");
  const QString secondFolder = mHome.path() + QStringLiteral("/second");
  QProcess* first = launch({}, firstFolder);
  ASSERT_TRUE(first->waitForStarted(kChildTimeoutMs));
  ASSERT_TRUE(waitForServer(first->processId())) << log().constData();
  QFile(secondFolder + QStringLiteral("/photo.jpg")).open(QIODevice::WriteOnly);
  QFile(secondFolder + QStringLiteral("/notes.txt")).open(QIODevice::WriteOnly);

  struct Case {
    QStringList arguments;
    int exitCode;
    QStringList received;           // paths the first instance logs as received
    QStringList reported;           // texts the second start prints on standard error
  };
  const Case cases[] = {
      {{QStringLiteral("photo.jpg")}, 0, {secondFolder + QStringLiteral("/photo.jpg")}, {}},
      {{QStringLiteral("missing.jpg")},
       1,
       {},
       {secondFolder + QStringLiteral("/missing.jpg: file not found")}},
      {{QStringLiteral("photo.jpg"), QStringLiteral("notes.txt"), QStringLiteral("--bogus")},
       1,
       {secondFolder + QStringLiteral("/photo.jpg")},
       {secondFolder + QStringLiteral("/notes.txt: not a photo, folder or preset it opens")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
    const int received = log().count("received ");
    QProcess* second = launch(c.arguments, secondFolder);
    ASSERT_TRUE(second->waitForFinished(kChildTimeoutMs));
    EXPECT_EQ(QProcess::NormalExit, second->exitStatus());
    EXPECT_EQ(c.exitCode, second->exitCode());
    const QByteArray errors = second->readAllStandardError();
    for (const QString& text : c.reported) EXPECT_TRUE(errors.contains(text.toUtf8())) << errors.constData();
    EXPECT_EQ(c.reported.size(), errors.count("did not open")) << errors.constData();
    // The files open after the reply; wait for their lines.
    QDeadlineTimer deadline(kChildTimeoutMs);
    while (!deadline.hasExpired() && log().count("received ") < received + c.received.size()) QThread::msleep(20);
    QByteArrayList now;
    for (const QByteArray& line : log().split('\n'))
      if (line.contains("received ")) now.append(line.mid(line.indexOf("received ") + 9));
    ASSERT_EQ(received + c.received.size(), now.size());
    for (int i = 0; i < c.received.size(); ++i) EXPECT_EQ(c.received[i].toUtf8(), now[received + i]);
  }
  EXPECT_FALSE(log().contains("received " + firstFolder.toUtf8()));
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
      "host configuration|adjustment stack|colour profiles|single-instance guard|launch arguments|"
      "leftovers of ended runs|logging and splash|"
      "pipe workers|main window|"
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
