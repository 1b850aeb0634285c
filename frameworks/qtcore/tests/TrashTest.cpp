// The trash through the path utilities, under the test's private XDG_DATA_HOME, and the
// trash records read back for a restore.
#include <ZRQtBase/ZRQtPathUtils.h>

#include "ZRQtTrashInfo.h"

#include "QtTestPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

namespace {

// Sends files and folders to the trash and back, and checks both the item and the record that
// remembers where it came from. Recycling reports the item's new place through an output path;
// that path leads to the record, and the record leads to the original place a restore uses. The
// fixture tests make real items in a temporary folder and recycle them into the trash below
// XDG_DATA_HOME. The record tests need no recycling: they parse literal texts or lay out trash
// folders by hand.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A missing file reads as empty, so the comparisons with known contents also show that the file
// exists.
QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Cleaned so that a doubled or trailing slash in the variable cannot spoil the prefix comparison.
QString homeTrash() { return QDir::cleanPath(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/Trash"); }

class Trash : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(mFolder.isValid()); }
  QString item(const QString& name) const { return mFolder.path() + '/' + name; }
  QTemporaryDir mFolder;
};

TEST_F(Trash, RecycleAndRestoreThroughTheRecord) {
  const ZRQtPath photo(item("IMG 1.jpg"));
  writeFile(photo.text(), "pixels");
  ASSERT_TRUE(ZRQtPathUtils::canRecycleItem(photo));

  // Holds an old value on purpose: the call has to overwrite it, not only fill an empty path.
  ZRQtPath trashed("/stale");
  ASSERT_EQ(0, ZRQtPathUtils::recyleItem(photo, trashed));
  EXPECT_FALSE(QFile::exists(photo.text()));
  EXPECT_TRUE(trashed.startsWith(ZRQtPath(homeTrash() + "/files", true)));
  EXPECT_EQ("pixels", readFile(trashed.text()));
  const QString record = zrqt::trashInfoFileFor(trashed.text());
  ASSERT_TRUE(QFile::exists(record));
  EXPECT_EQ(photo.text(), zrqt::originalPathOfTrashedItem(trashed.text()));

  // An empty original is taken from the record.
  ZRQtPath original;
  // The first argument is both input and output: it goes in empty and comes back as the place the
  // item was restored to.
  ASSERT_EQ(0, ZRQtPathUtils::restoreRecycledItem(original, trashed));
  EXPECT_EQ(photo, original);
  EXPECT_EQ("pixels", readFile(photo.text()));
  EXPECT_FALSE(QFile::exists(trashed.text()));
  // The record goes together with the item; one left behind would describe something no longer in
  // the trash.
  EXPECT_FALSE(QFile::exists(record));
}

TEST_F(Trash, RestoreRefusesAnotherPlaceAndNeverReplaces) {
  const ZRQtPath photo(item("a.jpg"));
  writeFile(photo.text(), "first");
  ZRQtPath trashed;
  ASSERT_EQ(0, ZRQtPathUtils::recyleItem(photo, trashed));

  // The record names where the item belongs; another destination is refused.
  ZRQtPath elsewhere(item("elsewhere.jpg"));
  // Refused before anything is moved: the item must still be in the trash for the attempts below.
  EXPECT_EQ(1005, ZRQtPathUtils::restoreRecycledItem(elsewhere, trashed));
  EXPECT_FALSE(QFile::exists(elsewhere.text()));

  // A new file at the original place is not overwritten; the item stays in the trash.
  writeFile(photo.text(), "second");
  ZRQtPath original(photo);
  // Fails because the place is taken, and must leave both files untouched so that the same call
  // can succeed once the newer file is removed.
  EXPECT_EQ(EEXIST, ZRQtPathUtils::restoreRecycledItem(original, trashed));
  EXPECT_EQ("second", readFile(photo.text()));
  EXPECT_EQ("first", readFile(trashed.text()));

  QFile::remove(photo.text());
  EXPECT_EQ(0, ZRQtPathUtils::restoreRecycledItem(original, trashed));
  EXPECT_EQ("first", readFile(photo.text()));
}

TEST_F(Trash, FoldersGoAndComeBackWhole) {
  const ZRQtPath folder(item("album"), true);
  ASSERT_EQ(0, ZRQtPathUtils::createFolder(folder));
  writeFile(folder.text() + "/x.jpg", "x");
  ZRQtPath trashed;
  ASSERT_EQ(0, ZRQtPathUtils::recyleItem(folder, trashed));
  // The folder flag has to survive on the trashed path, since the restore is given nothing else
  // that tells a folder from a file.
  EXPECT_TRUE(trashed.isFolder());
  ZRQtPath original;
  ASSERT_EQ(0, ZRQtPathUtils::restoreRecycledItem(original, trashed));
  EXPECT_EQ("x", readFile(folder.text() + "/x.jpg"));
}

TEST_F(Trash, BadArguments) {
  ZRQtPath trashed("/stale");
  EXPECT_EQ(1005, ZRQtPathUtils::recyleItem(ZRQtPath(), trashed));
  // A failed call clears the output, so the caller cannot mistake the old path for a trashed item.
  EXPECT_TRUE(trashed.isEmpty());
  EXPECT_EQ(ENOENT, ZRQtPathUtils::recyleItem(ZRQtPath(item("missing")), trashed));
  ZRQtPath original;
  EXPECT_EQ(1005, ZRQtPathUtils::restoreRecycledItem(original, ZRQtPath()));
  // Neither a record nor a destination: nowhere to go.
  writeFile(item("loose"), "x");
  // The file exists but lies in no trash, and original is still empty, so neither source gives a
  // destination.
  EXPECT_EQ(1005, ZRQtPathUtils::restoreRecycledItem(original, ZRQtPath(item("loose"))));
}

TEST(TrashRecord, ParsesThePathLine) {
  struct Case {
    const char* text;
    const char* path;
  };
  // The path is percent-decoded into bytes and then read as UTF-8: %20 becomes a space, and %C3%BC
  // becomes the two bytes of "ü". The Path line counts only inside the [Trash Info] group, and a
  // carriage return at the line's end is not part of the path.
  const Case cases[] = {
      {"[Trash Info]\nPath=/home/a/b%20c.jpg\nDeletionDate=2024-01-01T00:00:00\n", "/home/a/b c.jpg"},
      {"[Trash Info]\r\nPath=/x/%C3%BC\r\n", "/x/\xC3\xBC"},
      {"[Other]\nPath=/nope\n", ""},
      {"Path=/no/group\n", ""},
      {"[Trash Info]\nPath=\n", ""},
      {"[Trash Info]\nPath=/a%00b\n", ""},  // NUL inside the path
      {"[Trash Info]\nPath=/a%FFb\n", ""},  // not UTF-8
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Failure is an empty text. Qt treats null and empty strings as equal, so the "" in the table
    // matches either.
    EXPECT_EQ(QString::fromUtf8(c.path), zrqt::parseTrashInfoPath(c.text));
  }
}

TEST(TrashRecord, RelativeRecordsOfVolumeTrashes) {
  QTemporaryDir top;
  ASSERT_TRUE(top.isValid());
  // A trash at the top of a volume stores paths relative to that top, here the parent of
  // .Trash-1000, so "photos/a.jpg" becomes the top folder plus "/photos/a.jpg".
  const QString trash = top.path() + "/.Trash-1000";
  ASSERT_TRUE(QDir().mkpath(trash + "/files"));
  ASSERT_TRUE(QDir().mkpath(trash + "/info"));
  writeFile(trash + "/files/a.jpg", "a");
  writeFile(trash + "/info/a.jpg.trashinfo", "[Trash Info]\nPath=photos/a.jpg\n");
  EXPECT_EQ(top.path() + "/photos/a.jpg", zrqt::originalPathOfTrashedItem(trash + "/files/a.jpg"));

  // A relative record may not climb out of the volume.
  writeFile(trash + "/files/b.jpg", "b");
  // Joined to the top folder, the two ".." steps would end above it, so the record gives no
  // original place.
  writeFile(trash + "/info/b.jpg.trashinfo", "[Trash Info]\nPath=../../etc/b.jpg\n");
  EXPECT_EQ(QString(), zrqt::originalPathOfTrashedItem(trash + "/files/b.jpg"));

  // The shared form: .Trash/<uid>.
  const QString shared = top.path() + "/.Trash/1000";
  ASSERT_TRUE(QDir().mkpath(shared + "/files"));
  ASSERT_TRUE(QDir().mkpath(shared + "/info"));
  writeFile(shared + "/info/c.jpg.trashinfo", "[Trash Info]\nPath=c.jpg\n");
  // Here the trash lies one level deeper, so the volume's top is two levels up. The trashed file
  // is never created: the record alone gives the answer.
  EXPECT_EQ(top.path() + "/c.jpg", zrqt::originalPathOfTrashedItem(shared + "/files/c.jpg"));

  // Not in a trash's "files" folder: no record.
  EXPECT_EQ(QString(), zrqt::trashInfoFileFor(top.path() + "/a.jpg"));
}

}  // namespace
