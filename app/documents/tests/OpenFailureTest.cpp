// Why a file could not be opened, told from the file itself: gone, not readable, no photo at
// all (text or nothing under a photo's name, a folder), or a photo whose contents failed.
#include "KLOpenFailure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using Reason = KLOpenFailure::Reason;

bool write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(OpenFailure, TheReasonComesFromTheFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString root = dir.path() + QLatin1Char('/');
  struct Case {
    const char* name;
    QByteArray bytes;  // null: not written
    Reason reason;
  };
  const Case cases[] = {
      {"Gone.jpg", QByteArray(), Reason::Missing},
      {"Empty.jpg", QByteArray(""), Reason::NotAPhoto},
      {"Notes.jpg", QByteArray("shopping list\n"), Reason::NotAPhoto},
      {"Notes.PNG", QByteArray("shopping list\n"), Reason::NotAPhoto},
      {"Notes.tif", QByteArray("shopping list\n"), Reason::NotAPhoto},
      {"Notes.psd", QByteArray("shopping list\n"), Reason::NotAPhoto},
      // The right first bytes, then nothing usable: damaged.
      {"Cut.jpg", QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10), Reason::Damaged},
      {"Cut.jpeg", QByteArray("\xFF\xD8\xFF\xDB", 4), Reason::Damaged},
      {"Cut.png", QByteArray("\x89PNG\r\n\x1A\n\x00\x00", 10), Reason::Damaged},
      {"Cut.tif", QByteArray("MM\x00*\x00\x00", 6), Reason::Damaged},
      {"Cut.psd", QByteArray("8BPS\x00\x01", 6), Reason::Damaged},
      // A format without one fixed signature (a camera's raw file) failed inside.
      {"Cut.cr2", QByteArray("II*\x00\x10\x00", 6), Reason::Damaged},
  };
  for (const Case& c : cases) {
    const QString path = root + QString::fromLatin1(c.name);
    if (!c.bytes.isNull()) {
      ASSERT_TRUE(write(path, c.bytes)) << c.name;
    }
    EXPECT_EQ(c.reason, KLOpenFailure::reasonFor(path)) << c.name;
  }
  ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("Folder.jpg")));
  EXPECT_EQ(Reason::NotAPhoto, KLOpenFailure::reasonFor(root + QStringLiteral("Folder.jpg")));
}

TEST(OpenFailure, AFileTheUserMayNotReadIsSaidToBeSo) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.path() + QStringLiteral("/Locked.jpg");
  ASSERT_TRUE(write(path, QByteArray("\xFF\xD8\xFF\xE0", 4)));
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
  EXPECT_EQ(Reason::NotReadable, KLOpenFailure::reasonFor(path));
  EXPECT_TRUE(KLOpenFailure::message(path).contains(QStringLiteral("not allowed to read")));
}

TEST(OpenFailure, TheMessageNamesTheFileAndTheReasonWithoutACode) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString gone = dir.path() + QStringLiteral("/Gone.jpg");
  const QString cut = dir.path() + QStringLiteral("/Cut.jpg");
  ASSERT_TRUE(write(cut, QByteArray("\xFF\xD8\xFF\xE0", 4)));
  const QString goneText = KLOpenFailure::message(gone);
  const QString cutText = KLOpenFailure::message(cut);
  EXPECT_TRUE(goneText.contains(gone) && goneText.contains(QStringLiteral("no longer exists"))) << goneText.toStdString();
  EXPECT_TRUE(cutText.contains(cut) && cutText.contains(QStringLiteral("damaged"))) << cutText.toStdString();
}

}  // namespace
