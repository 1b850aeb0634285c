// Why a file could not be opened, told from the file itself: gone, not readable, no photo at
// all (text or nothing under a photo's name, a folder), or a photo whose contents failed.
#include "KLOpenFailure.h"

#include <ZRCore/ZRErrors.h>
#include <ZRDocument/ZRImageFormatErrors.h>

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

// What the reader said of a file that is there and is a photo of its format counts: a kind
// of file it does not read, or a camera file without its image data, is not "damaged". What
// the file itself shows (gone, no photo) still comes first.
TEST(OpenFailure, TheReadersCodeSaysNotSupportedOrNoImageData) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString root = dir.path() + QLatin1Char('/');
  ASSERT_TRUE(write(root + QStringLiteral("Palette.tif"), QByteArray("II*\x00\x08\x00\x00\x00", 8)));
  ASSERT_TRUE(write(root + QStringLiteral("Stripped.cr2"), QByteArray("II*\x00\x08\x00\x00\x00", 8)));
  ASSERT_TRUE(write(root + QStringLiteral("Notes.tif"), QByteArray("shopping list\n")));
  struct Case {
    const char* name;
    int32_t code;
    Reason reason;
    const char* words;
  };
  const Case cases[] = {
      {"Palette.tif", kZRUnsupportedKindErr, Reason::NotSupported, "not supported"},
      {"Palette.tif", kZRNotSupportedErr, Reason::NotSupported, "not supported"},
      {"Palette.tif", kZRUnsupportedDepthErr, Reason::NotSupported, "not supported"},
      {"Palette.tif", kZRInvalidDataErr, Reason::Damaged, "damaged"},
      {"Palette.tif", 0, Reason::Damaged, "damaged"},
      {"Stripped.cr2", kZRImageFormatNoImageDataErr, Reason::NoImageData, "no image data"},
      {"Stripped.cr2", kZRImageFormatRawUnsupportedErr, Reason::NotSupported, "not supported"},
      {"Stripped.cr2", 13, Reason::Damaged, "damaged"},
      {"Notes.tif", kZRUnsupportedKindErr, Reason::NotAPhoto, "not a photo"},
      {"Gone.cr2", kZRImageFormatNoImageDataErr, Reason::Missing, "no longer exists"},
  };
  for (const Case& c : cases) {
    const QString path = root + QString::fromLatin1(c.name);
    EXPECT_EQ(c.reason, KLOpenFailure::reasonFor(path, c.code)) << c.name << " " << c.code;
    EXPECT_TRUE(KLOpenFailure::message(path, c.code).contains(QString::fromLatin1(c.words)))
        << c.name << " " << c.code << ": " << KLOpenFailure::message(path, c.code).toStdString();
    EXPECT_FALSE(KLOpenFailure::line(path, c.code).isEmpty());
    EXPECT_FALSE(KLOpenFailure::line(path, c.code).contains(path)) << "the line names no path";
  }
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
