// ZRQtPathUtils: product folders, unique names, item operations and standard folders.
#include <ZRQtBase/ZRQtPathUtils.h>

#include <ZRCore/CBaseProductConstants.h>

#include "KilledCopy.h"
#include "QtTestPrinters.h"
#include "ZRTestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Exercises the path utilities against real folders: most tests make a temporary directory, run an
// operation and look at what is left on disk. Operations report 0 or an error code, while path
// builders report failure with an empty path, so both the answer and the folder listing are
// checked. The small helpers create the files, sockets and listings that the copy and move tests
// share. Within a test the steps build on each other, since later calls meet the files that
// earlier ones made. The tests of product and standard folders depend on the environment of the
// process instead, above all on XDG_DATA_HOME.
void touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Read from the environment at each call; an unset variable gives an empty text.
QString dataHome() { return QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")); }

TEST(PathUtils, ProductFolders) {
  const ZRQtPath user = ZRQtPathUtils::getUserAppDataPathForProduct(QStringLiteral("Corvane Lumex"));
  EXPECT_TRUE(user.isFolder());
  EXPECT_TRUE(user.startsWith(ZRQtPath(dataHome() + "/Mavrel", true))) << user.text().toStdString();
  // The product constant and the literal name above must lead to the same folder.
  EXPECT_EQ(user, ZRQtPathUtils::getUserAppDataPathForProduct(kZRProductKestinPhotoTessary));
  EXPECT_EQ(user.text() + "/Batch", ZRQtPathUtils::getUserAppDataPathForProduct(kZRProductKestinPhotoTessary, "Batch").text());
  // A sub-folder must be one component; an unknown product has no folder.
  EXPECT_TRUE(ZRQtPathUtils::getUserAppDataPathForProduct(kZRProductKestinPhotoTessary, "../x").isEmpty());
  EXPECT_TRUE(ZRQtPathUtils::getUserAppDataPathForProduct(QStringLiteral("No Such Product")).isEmpty());
  const ZRQtPath shared = ZRQtPathUtils::getSystemDataPathForProduct(kZRProductKestinEffects);
  EXPECT_FALSE(shared.isEmpty());
  // The shared folder has to lie outside the user's data home, or it would not be shared between
  // users.
  EXPECT_FALSE(shared.startsWith(ZRQtPath(dataHome(), true)));
  // The argument picks the user's common folder when true, as the next check shows by its place
  // below the data home.
  EXPECT_NE(ZRQtPathUtils::getCommonFolderPath(true), ZRQtPathUtils::getCommonFolderPath(false));
  EXPECT_TRUE(ZRQtPath(ZRQtPathUtils::getCommonFolderPath(true)).startsWith(ZRQtPath(dataHome(), true)));
}

TEST(PathUtils, UniqueNamesFromFolderOrFullPath) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const ZRQtPath folder(dir.path(), true);
  // A free name is returned unchanged; a number is added only once something is in the way.
  EXPECT_EQ(dir.path() + "/photo.jpg", ZRQtPathUtils::createPathWithUniqueName(folder, "photo.jpg", true).text());
  touch(dir.path() + "/photo.jpg");
  // The copy hands over the folder, the move the full destination: same answer.
  EXPECT_EQ(dir.path() + "/photo 1.jpg", ZRQtPathUtils::createPathWithUniqueName(folder, "photo.jpg", true).text());
  EXPECT_EQ(dir.path() + "/photo 1.jpg",
            ZRQtPathUtils::createPathWithUniqueName(ZRQtPath(dir.path() + "/photo.jpg"), "photo.jpg", true).text());
  ASSERT_TRUE(QDir().mkdir(dir.path() + "/album.v2"));
  // The last argument says whether the name is a file's. For a folder the dot starts no suffix, so
  // the number goes after the whole name: "album.v2 1", not "album 1.v2".
  const ZRQtPath unique = ZRQtPathUtils::createPathWithUniqueName(folder, "album.v2", false);
  EXPECT_EQ(dir.path() + "/album.v2 1", unique.text());
  EXPECT_TRUE(unique.isFolder());
  // A name that is not a single component could lead out of the folder, so it gives an empty path.
  for (const char* bad : {"", "..", "a/b"}) {
    EXPECT_TRUE(ZRQtPathUtils::createPathWithUniqueName(folder, bad, true).isEmpty()) << bad;
  }
}

TEST(PathUtils, ItemOperations) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Neither "x" nor "x/y" exists yet, so creating the folder below has to make the missing parent
  // as well.
  const ZRQtPath a(dir.path() + "/a.jpg"), b(dir.path() + "/b.jpg"), sub(dir.path() + "/x/y", true);
  touch(a.text());
  EXPECT_EQ(0, ZRQtPathUtils::copyFile(a, b));
  // The same call as before now fails, because the first copy put b in place.
  EXPECT_EQ(EEXIST, ZRQtPathUtils::copyFile(a, b));
  EXPECT_EQ(0, ZRQtPathUtils::createFolder(sub));
  EXPECT_TRUE(ZRQtPathUtils::isFolder(sub.text()));
  EXPECT_TRUE(ZRQtPathUtils::pathExists(a, false));
  // The second argument is the kind asked for: a exists, but as a file, so asking for a folder
  // gives false.
  EXPECT_FALSE(ZRQtPathUtils::pathExists(a, true));
  EXPECT_EQ(0, ZRQtPathUtils::moveFile(b, ZRQtPath(sub.text() + "/b.jpg")));
  EXPECT_FALSE(b.exists());
  // Only direct sub-folders are listed, by name: neither the file a.jpg nor the nested "y"
  // appears.
  EXPECT_EQ((QStringList{"x"}), ZRQtPathUtils::getDirectories(ZRQtPath(dir.path(), true)));
  // "x" still holds y/b.jpg, so this removes a whole tree and not just an empty folder.
  EXPECT_EQ(0, ZRQtPathUtils::deleteItem(ZRQtPath(dir.path() + "/x", true)));
  EXPECT_FALSE(ZRQtPathUtils::pathExists(sub.text(), true));
  EXPECT_EQ(0, ZRQtPathUtils::deleteItem(ZRQtPath(dir.path() + "/missing")));  // nothing left: done
  EXPECT_EQ(1005, ZRQtPathUtils::deleteItem(ZRQtPath()));
  // Starts as false so that a call which returns 0 without setting it would fail the check.
  bool writeable = false;
  EXPECT_EQ(0, ZRQtPathUtils::dirPathWriteable(ZRQtPath(dir.path(), true), writeable));
  EXPECT_TRUE(writeable);
  EXPECT_EQ(0, a.isWriteable(writeable));
  EXPECT_TRUE(writeable);
}

// Names in a folder, hidden ones included (a temporary copy would be one).
QStringList entriesOf(const QString& folder) {
  // System is needed for sockets to be listed, and the order by name lets the result be compared
  // with a literal list.
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The file is closed, and so flushed, when the helper returns, which lets the code under test read
// the bytes at once. The helper returns void because the ASSERT macros need that.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(bytes.size(), file.write(bytes));
}

// An unreadable or missing file gives empty bytes, so comparing with non-empty contents also
// proves that the file is there.
QByteArray contentsOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A socket in a folder: something no copy can take, so the copy fails part-way.
void makeSocket(const QString& path) {
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray bytes = QFile::encodeName(path);
  // The address field is short and the length must stay strictly below it: the zeroed structure
  // then supplies the terminating NUL.
  ASSERT_LT(static_cast<size_t>(bytes.size()), sizeof(address.sun_path));
  memcpy(address.sun_path, bytes.constData(), static_cast<size_t>(bytes.size()));
  // Binding is what creates the entry in the folder. Closing the descriptor does not unlink it, so
  // the socket stays there for the copy to meet.
  ASSERT_EQ(0, ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
  ::close(s);
}

TEST(PathUtils, CopiesAppearWholeUnderTheirNameOrNotAtAll) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString root = dir.path();
  ASSERT_TRUE(QDir().mkpath(root + "/src/inner"));
  writeFile(root + "/src/a.jpg", QByteArray(100000, 'a'));
  writeFile(root + "/src/inner/b.xmp", "<x/>");
  // The target is relative, so it is resolved against the folder the link is in.
  ASSERT_EQ(0, ::symlink("a.jpg", QFile::encodeName(root + "/src/link").constData()));
  ASSERT_TRUE(QDir().mkpath(root + "/dst"));

  // A folder: its files, its sub-folder and its link (as a link), nothing else beside it.
  ASSERT_EQ(0, ZRQtPathUtils::copyFile(ZRQtPath(root + "/src", true), ZRQtPath(root + "/dst/src", true)));
  EXPECT_EQ((QStringList{"src"}), entriesOf(root + "/dst"));
  EXPECT_EQ((QStringList{"a.jpg", "inner", "link"}), entriesOf(root + "/dst/src"));
  EXPECT_EQ(QByteArray(100000, 'a'), contentsOf(root + "/dst/src/a.jpg"));
  // Qt returns the target as an absolute path, so only its last component is compared.
  EXPECT_EQ("a.jpg", QFile::symLinkTarget(root + "/dst/src/link").section('/', -1));

  // What is at the destination is never replaced, and no temporary copy stays.
  writeFile(root + "/dst/a.jpg", "mine");
  EXPECT_EQ(EEXIST, ZRQtPathUtils::copyFile(ZRQtPath(root + "/src/a.jpg"), ZRQtPath(root + "/dst/a.jpg")));
  EXPECT_EQ("mine", contentsOf(root + "/dst/a.jpg"));
  // A move must refuse an occupied destination just like a copy; a plain rename would silently
  // replace the file. The source is checked below because a refused move may not delete it.
  EXPECT_EQ(EEXIST, ZRQtPathUtils::moveFile(ZRQtPath(root + "/src/a.jpg"), ZRQtPath(root + "/dst/a.jpg")));
  EXPECT_EQ("mine", contentsOf(root + "/dst/a.jpg"));
  EXPECT_TRUE(QFile::exists(root + "/src/a.jpg"));

  // A copy that fails part-way (a socket holds nothing to copy) leaves nothing at all.
  makeSocket(root + "/src/inner/s");
  EXPECT_NE(0, ZRQtPathUtils::copyFile(ZRQtPath(root + "/src", true), ZRQtPath(root + "/dst/again", true)));
  // The listing includes hidden names, so a leftover temporary would show up as well as a partial
  // "again".
  EXPECT_EQ((QStringList{"a.jpg", "src"}), entriesOf(root + "/dst"));

  // A folder never goes into itself or below itself.
  EXPECT_EQ(EINVAL, ZRQtPathUtils::copyFile(ZRQtPath(root + "/src", true), ZRQtPath(root + "/src/inner/src", true)));
  EXPECT_EQ(EINVAL, ZRQtPathUtils::moveFile(ZRQtPath(root + "/src", true), ZRQtPath(root + "/src/inner/src", true)));
  EXPECT_TRUE(QFile::exists(root + "/src/inner/b.xmp"));
}

// A copy killed half-way leaves its hidden temporary beside the destination; the next start
// removes it, and only what an ended run of this user left: a copy still going, this
// process's own, finished copies and names of any other form stay.
TEST(PathUtils, PartialCopiesOfKilledRunsGoAtTheNextStartAndNothingElse) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString peer = QString::fromUtf8(zrTestPath("ZR_COPY_PEER_PATH"));
  const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Two interrupted copies, one whose process has ended and one whose process is merely stopped,
  // so that the cleanup has to tell them apart.
  zrtest::KilledCopy killed, going;
  zrtest::KillACopyHalfWay(killed, peer, dir.path() + "/killed", environment);
  ASSERT_FALSE(killed.temporary.isEmpty()) << "no copy could be killed half-way";
  // A stopped process still exists under its pid, so its temporary belongs to a copy that may go
  // on.
  zrtest::KillACopyHalfWay(going, peer, dir.path() + "/going", environment, SIGSTOP);
  ASSERT_FALSE(going.temporary.isEmpty()) << "no copy could be stopped half-way";
  const QString folder = QFileInfo(killed.temporary).path();
  const QString pid = QString::number(killed.pid);
  // Near misses of the temporary's form: nothing after the pid, no leading dot, a longer pid, and
  // a finished photo. With pid 123 the third name starts ".zr-copy-1230-", which a match on the
  // bare prefix ".zr-copy-123" would wrongly take.
  const QStringList others = {".zr-copy-" + pid, "zr-copy-" + pid + "-1-IMG_0159.jpg", ".zr-copy-" + pid + "0-1-a.jpg",
                              "IMG_0159.jpg"};
  for (const QString& name : others) writeFile(folder + "/" + name, "not a partial copy of that run");
  // The name comes from the same function family that makes temporaries, in a process that is
  // still running, so the cleanup has to spare it.
  const QString mine = ZRQtPathUtils::createTemporaryPathFor(ZRQtPath(folder + "/mine.jpg")).text();
  writeFile(mine, "this process's");

  // Takes no folder, so it has to find the places where copies were left by itself.
  ZRQtPathUtils::removeLeftoverCopies();

  EXPECT_FALSE(QFileInfo::exists(killed.temporary));
  EXPECT_TRUE(QFileInfo::exists(going.temporary));
  EXPECT_TRUE(QFileInfo::exists(mine));
  for (const QString& name : others) EXPECT_TRUE(QFileInfo::exists(folder + "/" + name)) << name.toStdString();
}

TEST(PathUtils, AMoveToAnotherFileSystemDeletesItsSourceOnlyAfterAWholeCopy) {
  // Memory file systems are another file system than the test's folder.
  QTemporaryDir shared(QStringLiteral("/dev/shm/zr-move-XXXXXX"));
  // The device numbers decide whether the test means anything: within one file system a move can
  // be a simple rename, and the path that copies first and deletes afterwards would never run.
  struct stat a {}, b {};
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  if (!shared.isValid() || ::stat(QFile::encodeName(shared.path()).constData(), &a) != 0 ||
      ::stat(QFile::encodeName(dir.path()).constData(), &b) != 0 || a.st_dev == b.st_dev)
    GTEST_SKIP() << "no second file system to move to";
  ASSERT_TRUE(QDir().mkpath(dir.path() + "/Trip"));
  writeFile(dir.path() + "/Trip/IMG_1.JPG", QByteArray(5000, 'j'));
  const ZRQtPath folder(dir.path() + "/Trip", true);
  ASSERT_EQ(0, ZRQtPathUtils::moveFile(folder, ZRQtPath(shared.path() + "/Trip", true)));
  EXPECT_FALSE(QFile::exists(dir.path() + "/Trip"));
  EXPECT_EQ(QByteArray(5000, 'j'), contentsOf(shared.path() + "/Trip/IMG_1.JPG"));
  // Only the moved folder may be there; a temporary from the copying step would be listed beside
  // it.
  EXPECT_EQ((QStringList{"Trip"}), entriesOf(shared.path()));

  // A move whose copy fails keeps its source whole and leaves nothing at the destination.
  ASSERT_TRUE(QDir().mkpath(dir.path() + "/Odd"));
  writeFile(dir.path() + "/Odd/IMG_2.JPG", "two");
  makeSocket(dir.path() + "/Odd/s");
  // The socket makes the copying step fail, and the source may only be deleted after that step has
  // succeeded.
  EXPECT_NE(0, ZRQtPathUtils::moveFile(ZRQtPath(dir.path() + "/Odd", true), ZRQtPath(shared.path() + "/Odd", true)));
  EXPECT_EQ("two", contentsOf(dir.path() + "/Odd/IMG_2.JPG"));
  EXPECT_EQ((QStringList{"Trip"}), entriesOf(shared.path()));
}

TEST(PathUtils, StandardFoldersAndTheirDisplayNames) {
  const ZRQtPath pictures = ZRQtPathUtils::picturesPath();
  ASSERT_FALSE(pictures.isEmpty());
  EXPECT_TRUE(ZRQtPathUtils::isPicturesPath(pictures));
  // The trailing slash is cleaned away when the text becomes a path, so this is still the same
  // folder.
  EXPECT_TRUE(ZRQtPathUtils::isPicturesPath(pictures.text() + "/"));
  // Only the folder itself counts, not what lies below it.
  EXPECT_FALSE(ZRQtPathUtils::isPicturesPath(pictures.text() + "/sub"));
  EXPECT_FALSE(ZRQtPathUtils::isPicturesPath(QString()));
  EXPECT_TRUE(ZRQtPathUtils::isDesktopPath(ZRQtPathUtils::desktopPath()));
  EXPECT_EQ(QStandardPaths::displayName(QStandardPaths::PicturesLocation),
            ZRQtPathUtils::getSystemPathDisplayString(pictures.text()));
  // A path that is no standard folder comes back as it was given.
  EXPECT_EQ("/somewhere", ZRQtPathUtils::getSystemPathDisplayString("/somewhere"));
}

TEST(PathUtils, LiveVolumesStartWithTheSystemVolume) {
  const QList<ZRQtPath> volumes = ZRQtPathUtils::getVolumes();
  ASSERT_FALSE(volumes.isEmpty());
  EXPECT_EQ(ZRQtPath("/", true), volumes.first());
  EXPECT_TRUE(ZRQtPathUtils::isVolume(ZRQtPath("/", true)));
  // isVolume wants the top of a volume, while isVolumeOnline below accepts a path inside one.
  EXPECT_FALSE(ZRQtPathUtils::isVolume(ZRQtPath(dataHome(), true)));
  EXPECT_TRUE(ZRQtPathUtils::isVolumeOnline(ZRQtPath(dataHome(), true)));
  EXPECT_FALSE(ZRQtPathUtils::getPrettyVolumeName(ZRQtPath("/", true), false).isEmpty());
  EXPECT_EQ(ZRQtPath("/", true), ZRQtPath(dataHome(), true).fullVolume());
}

}  // namespace
