// Shell helpers with rules worth pinning: preview sizes, the cloud folders' search order
// and writeability.
#include "AppTestSupport.h"

#include "KLSettings.h"
#include "KLUtils.h"

#include <ZRQtBase/ZRBookmark.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

TEST(UtilsTest, MaxPreviewSizeTable) {
  struct Case {
    int largest;
    double factor, factorBig, ratio;
    ZRSize first, second;
  };
  const Case cases[] = {
      {0, 3.0, 1.0, 1.0, {830, 854}, {830, 854}},        // no screen
      {1945, 3.0, 1.0, 1.0, {640, 640}, {1920, 1920}},   // (1945 - 25) / 3 and / 1
      {1945, 3.9, 1.0, 2.0, {1280, 1280}, {3840, 3840}}, // whole part of the factor, then the ratio
      {1945, 0.5, -1.0, 1.0, {830, 854}, {830, 854}},    // factors whose whole part is 0 or less
  };
  for (const Case& c : cases) {
    ZRSize first{}, second{};
    KLUtils::calculateMaxPreviewSize(first, second, c.largest, c.factor, c.factorBig, c.ratio);
    EXPECT_EQ(c.first.width, first.width) << c.largest << " " << c.factor;
    EXPECT_EQ(c.first.height, first.height);
    EXPECT_EQ(c.second.width, second.width);
    EXPECT_EQ(c.second.height, second.height);
  }
}

TEST(UtilsTest, OneDriveFolderSearchOrder) {
  apptest::App();
  KLSettings* settings = KLSettings::sharedInstance();
  settings->setOneDrivePath(nullptr);
  // A home of its own: the cloud folders made here would otherwise stay in the home that
  // this executable's other tests share, and those tests (the folders pane's sources among
  // them) would find cloud services they never made.
  QTemporaryDir ownHome;
  ASSERT_TRUE(ownHome.isValid());
  const QByteArray savedHome = qgetenv("HOME");
  qputenv("HOME", QFile::encodeName(ownHome.path()));
  struct RestoreHome {
    QByteArray value;
    ~RestoreHome() { qputenv("HOME", value); }
  } restoreHome{savedHome};
  const QString home = QDir::homePath();
  ASSERT_EQ(ownHome.path(), home);
  QString path = QStringLiteral("stale");
  EXPECT_FALSE(KLUtils::getOneDrivePath(path));
  EXPECT_TRUE(path.isEmpty());
  QDir().mkpath(home + QStringLiteral("/Documents/SkyDrive"));
  EXPECT_TRUE(KLUtils::getOneDrivePath(path));
  EXPECT_EQ(home + QStringLiteral("/Documents/SkyDrive"), path);
  QDir().mkpath(home + QStringLiteral("/SkyDrive"));
  EXPECT_TRUE(KLUtils::getOneDrivePath(path));
  EXPECT_EQ(home + QStringLiteral("/SkyDrive"), path);
  QDir().mkpath(home + QStringLiteral("/OneDrive"));
  EXPECT_TRUE(KLUtils::getOneDrivePath(path));
  EXPECT_EQ(home + QStringLiteral("/OneDrive"), path);
  // The bookmark wins while its folder exists.
  QTemporaryDir chosen;
  ZRBookmark* bookmark = nullptr;
  ASSERT_EQ(0, ZRBookmark::create(chosen.path(), true, bookmark));
  settings->setOneDrivePath(bookmark);
  bookmark->Release();
  EXPECT_TRUE(KLUtils::getOneDrivePath(path));
  EXPECT_EQ(chosen.path(), path);
  settings->setOneDrivePath(nullptr);
}

TEST(UtilsTest, Writeability) {
  QTemporaryDir dir;
  const QString file = dir.path() + QStringLiteral("/f.txt");
  QFile(file).open(QIODevice::WriteOnly);
  EXPECT_TRUE(KLUtils::isPathWriteable(dir.path()));
  EXPECT_TRUE(KLUtils::isPathWriteable(file));
  EXPECT_TRUE(KLUtils::isFileWriteable(file));
  EXPECT_FALSE(KLUtils::isPathWriteable(QString()));
  EXPECT_FALSE(KLUtils::isFileWriteable(QString()));
  EXPECT_FALSE(KLUtils::isPathWriteable(QStringLiteral("/proc/self/status")));
  // Folders and missing entries are dropped.
  EXPECT_EQ(QStringList{file}, KLUtils::getFilesInList({dir.path(), file, dir.path() + QStringLiteral("/missing")}));
}

}  // namespace
