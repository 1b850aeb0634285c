// Whole starts of the program over what runs killed on their way left behind: the image
// store's scratch folders and the hidden partial copies of ended processes go at the next
// start, and so do the hidden temporaries of saves killed before their rename; those of
// running processes, and everything that only looks like them, stay.
#include "AppProcessTest.h"
#include "KilledCopy.h"
#include "KilledSave.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using apptest::kChildTimeoutMs;

// The id of a process that has ended (and been collected).
qint64 endedProcessID() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class StartupLeftovers : public apptest::AppProcessTest {
 protected:
  QString cache() const { return mHome.path() + QStringLiteral("/cache"); }
  // Starts the program and waits until it serves: by then its start-up steps have run.
  void startAndWait() {
    QProcess* child = launch({});
    ASSERT_TRUE(child->waitForStarted(kChildTimeoutMs));
    ASSERT_TRUE(waitForServer(child->processId())) << log().constData();
  }
};

TEST_F(StartupLeftovers, ScratchFoldersOfEndedRunsGoAtTheNextStart) {
  const qint64 ended = endedProcessID();
  const QString dead = cache() + QStringLiteral("/ZRImageCache-%1").arg(ended);
  const QString alive = cache() + QStringLiteral("/ZRImageCache-%1").arg(::getpid());
  const QString lookalike = cache() + QStringLiteral("/ZRImageCache-%1-old").arg(ended);
  ASSERT_TRUE(writeFile(dead + QStringLiteral("/Image-1"), QByteArray(393216, '\x5a')));
  ASSERT_TRUE(writeFile(alive + QStringLiteral("/Image-1"), QByteArray("in use")));
  ASSERT_TRUE(writeFile(lookalike + QStringLiteral("/keep"), QByteArray("not ours")));

  startAndWait();

  EXPECT_FALSE(QFileInfo::exists(dead));
  EXPECT_TRUE(QFileInfo::exists(alive + QStringLiteral("/Image-1")));
  EXPECT_TRUE(QFileInfo::exists(lookalike + QStringLiteral("/keep")));
}

// A crash during a copy leaves a hidden partial file in the destination (the issue saw
// ".zr-copy-<id>-IMG_0159.jpg", 393,216 bytes); the next start removes it, and the files
// beside it stay.
TEST_F(StartupLeftovers, APartialCopyOfAKilledRunGoesAtTheNextStart) {
  const QString peer = QString::fromUtf8(zrTestPath("ZR_COPY_PEER_PATH"));
  zrtest::KilledCopy killed;
  zrtest::KillACopyHalfWay(killed, peer, mHome.path() + QStringLiteral("/Pictures"), mEnv);
  ASSERT_FALSE(killed.temporary.isEmpty()) << "no copy could be killed half-way";
  const QString folder = QFileInfo(killed.temporary).path();
  ASSERT_TRUE(writeFile(folder + QStringLiteral("/IMG_0159.jpg"), QByteArray(393216, '\x5a')));

  startAndWait();

  EXPECT_FALSE(QFileInfo::exists(killed.temporary)) << killed.temporary.toStdString();
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/IMG_0159.jpg")));
  EXPECT_TRUE(log().contains("Removed a partial copy")) << log().constData();
}

// An export or save killed before its rename leaves its hidden ".<name>.<id>-<n>.tmp"
// beside the photo; the next start removes it. The photo and a dot-file of the user's that
// only looks like one stay.
TEST_F(StartupLeftovers, AnUnfinishedSaveOfAKilledRunGoesAtTheNextStart) {
  const QString folder = mHome.path() + QStringLiteral("/Pictures/Trip");
  const QString photo = folder + QStringLiteral("/IMG_0159.jpg");
  const QByteArray original(393216, '\x5a');
  ASSERT_TRUE(writeFile(photo, original));
  const pid_t killed = zrtest::BeginASaveThatWaits(
      photo.toStdString(), {{"HOME", mEnv.value(QStringLiteral("HOME")).toStdString()},
                            {"XDG_CACHE_HOME", mEnv.value(QStringLiteral("XDG_CACHE_HOME")).toStdString()}});
  ASSERT_GT(killed, 0);
  ASSERT_TRUE(zrtest::KillTheSave(killed));
  const QStringList left = QDir(folder).entryList({QStringLiteral(".IMG_0159.jpg.*.tmp")}, QDir::Files | QDir::Hidden);
  ASSERT_EQ(1, left.size()) << "the kill left no temporary";
  const QString lookalike = folder + QStringLiteral("/.IMG_0159.jpg.%1.tmp").arg(killed);
  ASSERT_TRUE(writeFile(lookalike, QByteArray("the user's")));

  startAndWait();

  EXPECT_FALSE(QFileInfo::exists(folder + QLatin1Char('/') + left.first())) << left.first().toStdString();
  QFile kept(photo);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_TRUE(kept.readAll() == original);
  EXPECT_TRUE(QFileInfo::exists(lookalike));
  EXPECT_TRUE(log().contains("Removed an unfinished save")) << log().constData();
}

}  // namespace
