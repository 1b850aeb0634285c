// A rating of many photos whose program is killed half-way (browse_edit_peer, killed with
// SIGKILL): the catalogue holds the rating for all of them or for none, as sqlite3 reads the
// database file afterwards, and the database is sound.
#include "ZRTestPaths.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <signal.h>

namespace {

constexpr int kPhotos = 1200;

QProcessEnvironment peerEnvironment() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  return environment;
}

// What sqlite3 answers to the query over the catalogue in the folder ("" when it fails).
// Read-only while the peer writes; afterwards a connection that may bring the log of a
// killed writer back into the database, as the program's next start does.
QString ask(const QString& database, const QString& query, bool whileWritten = false) {
  QProcess sqlite;
  QStringList arguments{database + QStringLiteral("/Catalog.db"), query};
  if (whileWritten) arguments.prepend(QStringLiteral("-readonly"));
  sqlite.start(QStringLiteral("sqlite3"), arguments);
  if (!sqlite.waitForFinished(30000) || sqlite.exitCode() != 0) return QString();
  return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
}

int rated(const QString& database, bool whileWritten = false) {
  const QString answer =
      ask(database, QStringLiteral("SELECT count(*) FROM items WHERE type = 2 AND rating = 4;"), whileWritten);
  return answer.isEmpty() ? -1 : answer.toInt();
}

TEST(browse_edit_killed, ARatingOfManyPhotosKilledHalfWayIsStoredForAllOrNone) {
  QTemporaryDir photos;
  ASSERT_TRUE(photos.isValid());
  QImage image(8, 6, QImage::Format_RGB32);
  image.fill(qRgb(40, 90, 160));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
  ASSERT_TRUE(image.save(&buffer, "JPEG"));
  for (int i = 0; i < kPhotos; ++i) {
    QFile file(photos.path() + QStringLiteral("/IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  const QString peer = QString::fromUtf8(zrTestPath("ZR_BROWSE_EDIT_PEER_PROGRAM"));

  struct Case {
    const char* name;
    bool onFirstRating;  // killed once sqlite3 sees the first rating; else as the edit begins
  };
  const Case cases[] = {{"killed when the first rating is seen", true}, {"killed as the edit begins", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir database;
    ASSERT_TRUE(database.isValid());
    QProcess catalogue;
    catalogue.setProcessEnvironment(peerEnvironment());
    catalogue.start(peer, {QStringLiteral("catalogue"), database.path(), photos.path()});
    ASSERT_TRUE(catalogue.waitForFinished(120000));
    ASSERT_EQ(catalogue.exitCode(), 0) << catalogue.readAllStandardError().toStdString();
    ASSERT_EQ(ask(database.path(), QStringLiteral("SELECT count(*) FROM items WHERE type = 2;")),
              QString::number(kPhotos));

    QProcess edit;
    edit.setProcessEnvironment(peerEnvironment());
    edit.start(peer, {QStringLiteral("rate"), database.path(), photos.path(), QStringLiteral("4")});
    ASSERT_TRUE(edit.waitForStarted(30000));
    QDeadlineTimer deadline(120000);
    while (!edit.canReadLine() && edit.state() == QProcess::Running && !deadline.hasExpired()) edit.waitForReadyRead(50);
    if (c.onFirstRating)
      while (edit.state() == QProcess::Running && !deadline.hasExpired() && rated(database.path(), true) == 0) {
      }
    ::kill(static_cast<pid_t>(edit.processId()), SIGKILL);
    edit.waitForFinished(30000);

    const int stored = rated(database.path());
    EXPECT_TRUE(stored == 0 || stored == kPhotos) << stored << " of " << kPhotos << " photos rated";
    if (c.onFirstRating) {
      EXPECT_EQ(stored, kPhotos) << "a rating was seen, so all of them were stored";
    }
    EXPECT_EQ(ask(database.path(), QStringLiteral("PRAGMA integrity_check;")), QStringLiteral("ok"));
  }
}

}  // namespace
