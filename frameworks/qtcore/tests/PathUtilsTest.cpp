// ZRQtPathUtils: product folders, unique names, item operations and standard folders.
#include <ZRQtCore/ZRQtPathUtils.h>

#include <ZRCore/CBaseProductConstants.h>

#include "QtTestPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>

namespace {

void touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

QString dataHome() { return QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")); }

TEST(PathUtils, ProductFolders) {
  const ZRQtPath user = ZRQtPathUtils::getUserAppDataPathForProduct(QStringLiteral("Corvane Lumex"));
  EXPECT_TRUE(user.isFolder());
  EXPECT_TRUE(user.startsWith(ZRQtPath(dataHome() + "/Mavrel", true))) << user.text().toStdString();
  EXPECT_EQ(user, ZRQtPathUtils::getUserAppDataPathForProduct(kZRProductKestinPhotoTessary));
  EXPECT_EQ(user.text() + "/Batch", ZRQtPathUtils::getUserAppDataPathForProduct(kZRProductKestinPhotoTessary, "Batch").text());
  // A sub-folder must be one component; an unknown product has no folder.
  EXPECT_TRUE(ZRQtPathUtils::getUserAppDataPathForProduct(kZRProductKestinPhotoTessary, "../x").isEmpty());
  EXPECT_TRUE(ZRQtPathUtils::getUserAppDataPathForProduct(QStringLiteral("No Such Product")).isEmpty());
  const ZRQtPath shared = ZRQtPathUtils::getSystemDataPathForProduct(kZRProductKestinEffects);
  EXPECT_FALSE(shared.isEmpty());
  EXPECT_FALSE(shared.startsWith(ZRQtPath(dataHome(), true)));
  EXPECT_NE(ZRQtPathUtils::getCommonFolderPath(true), ZRQtPathUtils::getCommonFolderPath(false));
  EXPECT_TRUE(ZRQtPath(ZRQtPathUtils::getCommonFolderPath(true)).startsWith(ZRQtPath(dataHome(), true)));
}

TEST(PathUtils, UniqueNamesFromFolderOrFullPath) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const ZRQtPath folder(dir.path(), true);
  EXPECT_EQ(dir.path() + "/photo.jpg", ZRQtPathUtils::createPathWithUniqueName(folder, "photo.jpg", true).text());
  touch(dir.path() + "/photo.jpg");
  // The copy hands over the folder, the move the full destination: same answer.
  EXPECT_EQ(dir.path() + "/photo 1.jpg", ZRQtPathUtils::createPathWithUniqueName(folder, "photo.jpg", true).text());
  EXPECT_EQ(dir.path() + "/photo 1.jpg",
            ZRQtPathUtils::createPathWithUniqueName(ZRQtPath(dir.path() + "/photo.jpg"), "photo.jpg", true).text());
  ASSERT_TRUE(QDir().mkdir(dir.path() + "/album.v2"));
  const ZRQtPath unique = ZRQtPathUtils::createPathWithUniqueName(folder, "album.v2", false);
  EXPECT_EQ(dir.path() + "/album.v2 1", unique.text());
  EXPECT_TRUE(unique.isFolder());
  for (const char* bad : {"", "..", "a/b"}) {
    EXPECT_TRUE(ZRQtPathUtils::createPathWithUniqueName(folder, bad, true).isEmpty()) << bad;
  }
}

TEST(PathUtils, ItemOperations) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const ZRQtPath a(dir.path() + "/a.jpg"), b(dir.path() + "/b.jpg"), sub(dir.path() + "/x/y", true);
  touch(a.text());
  EXPECT_EQ(0, ZRQtPathUtils::copyFile(a, b));
  EXPECT_EQ(EEXIST, ZRQtPathUtils::copyFile(a, b));
  EXPECT_EQ(0, ZRQtPathUtils::createFolder(sub));
  EXPECT_TRUE(ZRQtPathUtils::isFolder(sub.text()));
  EXPECT_TRUE(ZRQtPathUtils::pathExists(a, false));
  EXPECT_FALSE(ZRQtPathUtils::pathExists(a, true));
  EXPECT_EQ(0, ZRQtPathUtils::moveFile(b, ZRQtPath(sub.text() + "/b.jpg")));
  EXPECT_FALSE(b.exists());
  EXPECT_EQ((QStringList{"x"}), ZRQtPathUtils::getDirectories(ZRQtPath(dir.path(), true)));
  EXPECT_EQ(0, ZRQtPathUtils::deleteItem(ZRQtPath(dir.path() + "/x", true)));
  EXPECT_FALSE(ZRQtPathUtils::pathExists(sub.text(), true));
  EXPECT_EQ(0, ZRQtPathUtils::deleteItem(ZRQtPath(dir.path() + "/missing")));  // nothing left: done
  EXPECT_EQ(1005, ZRQtPathUtils::deleteItem(ZRQtPath()));
  bool writeable = false;
  EXPECT_EQ(0, ZRQtPathUtils::dirPathWriteable(ZRQtPath(dir.path(), true), writeable));
  EXPECT_TRUE(writeable);
  EXPECT_EQ(0, a.isWriteable(writeable));
  EXPECT_TRUE(writeable);
}

TEST(PathUtils, StandardFoldersAndTheirDisplayNames) {
  const ZRQtPath pictures = ZRQtPathUtils::picturesPath();
  ASSERT_FALSE(pictures.isEmpty());
  EXPECT_TRUE(ZRQtPathUtils::isPicturesPath(pictures));
  EXPECT_TRUE(ZRQtPathUtils::isPicturesPath(pictures.text() + "/"));
  EXPECT_FALSE(ZRQtPathUtils::isPicturesPath(pictures.text() + "/sub"));
  EXPECT_FALSE(ZRQtPathUtils::isPicturesPath(QString()));
  EXPECT_TRUE(ZRQtPathUtils::isDesktopPath(ZRQtPathUtils::desktopPath()));
  EXPECT_EQ(QStandardPaths::displayName(QStandardPaths::PicturesLocation),
            ZRQtPathUtils::getSystemPathDisplayString(pictures.text()));
  EXPECT_EQ("/somewhere", ZRQtPathUtils::getSystemPathDisplayString("/somewhere"));
}

TEST(PathUtils, LiveVolumesStartWithTheSystemVolume) {
  const QList<ZRQtPath> volumes = ZRQtPathUtils::getVolumes();
  ASSERT_FALSE(volumes.isEmpty());
  EXPECT_EQ(ZRQtPath("/", true), volumes.first());
  EXPECT_TRUE(ZRQtPathUtils::isVolume(ZRQtPath("/", true)));
  EXPECT_FALSE(ZRQtPathUtils::isVolume(ZRQtPath(dataHome(), true)));
  EXPECT_TRUE(ZRQtPathUtils::isVolumeOnline(ZRQtPath(dataHome(), true)));
  EXPECT_FALSE(ZRQtPathUtils::getPrettyVolumeName(ZRQtPath("/", true), false).isEmpty());
  EXPECT_EQ(ZRQtPath("/", true), ZRQtPath(dataHome(), true).fullVolume());
}

}  // namespace
