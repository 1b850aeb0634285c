// Factory content of a sandboxed build and the sub-preset name tables: the archive is
// unpacked beside the maker's folder only when its date changed and the process is
// sandboxed, samples the user has stay, and the date is kept only after success.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "PresetPkgTestSupport.h"

#include "KLDefaultPresets.h"
#include "KLSettings.h"
#include "KLSubPresetNames.h"

#include <ZRCore/ZRProduct.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString makerFolder(bool user) {
  CFURLRef url = nullptr;
  EXPECT_EQ(0, ZRProductGetMavrelUrlCopy(user, false, url));
  QString path = ZRQtStringUtils::createQStringFromFileSystemRepresentation(url);
  CFRelease(url);
  while (path.endsWith('/')) path.chop(1);
  return path;
}

void writeText(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
}

class presetpkg_default_content : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    ASSERT_TRUE(mResources.isValid());
    tag = QString::number(QCoreApplication::applicationPid());
    KLDefaultPresets::resourcesFolder = [this] { return mResources.path(); };
    KLSettings::sharedInstance()->mDefaultSettingsDate = QString();
    shared = makerFolder(false);
    pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QDir(makerFolder(true) + "/Mavrel Samples").removeRecursively();
  }
  void TearDown() override {
    KLDefaultPresets::sandboxed = [] { return false; };
    QFile::remove(shared + "/factory-" + tag + ".txt");
    QDir(pictures + "/Mavrel Samples").removeRecursively();
  }
  void writeArchive(const std::vector<pkgtest::Entry>& entries) {
    ASSERT_TRUE(pkgtest::writeZip(mResources.path() + "/DevContent.zip", entries));
  }

  QTemporaryDir mResources;
  QString tag;
  QString shared;
  QString pictures;
};

TEST_F(presetpkg_default_content, OnlyASandboxedProcessInstallsAndOnlyWhenTheDateChanged) {
  const QByteArray factory = QStringLiteral("Mavrel/factory-%1.txt").arg(tag).toUtf8();
  writeArchive({pkgtest::folder("Mavrel/"), pkgtest::file(factory.constData(), "new")});
  writeText(shared + "/factory-" + tag + ".txt", "old");  // archive files are always written over
  writeText(makerFolder(true) + "/Mavrel Samples/a.jpg", "sample a");
  writeText(makerFolder(true) + "/Mavrel Samples/sub/b.jpg", "sample b");
  writeText(pictures + "/Mavrel Samples/a.jpg", "the user's own");

  KLDefaultPresets::sandboxed = [] { return false; };
  EXPECT_FALSE(KLDefaultPresets::updateIfSandboxed(apptest::context()));
  EXPECT_EQ(QByteArray("old"), apptest::readFile(shared + "/factory-" + tag + ".txt"));

  KLDefaultPresets::sandboxed = [] { return true; };
  EXPECT_TRUE(KLDefaultPresets::updateIfSandboxed(apptest::context()));
  EXPECT_EQ(QByteArray("new"), apptest::readFile(shared + "/factory-" + tag + ".txt"));
  EXPECT_EQ(QByteArray("the user's own"), apptest::readFile(pictures + "/Mavrel Samples/a.jpg"));
  EXPECT_EQ(QByteArray("sample b"), apptest::readFile(pictures + "/Mavrel Samples/sub/b.jpg"));
  const QString date = KLSettings::sharedInstance()->mDefaultSettingsDate;
  EXPECT_FALSE(date.isEmpty());

  // The same date again: nothing is unpacked.
  writeText(shared + "/factory-" + tag + ".txt", "changed by hand");
  KLDefaultPresets presets{apptest::context()};
  EXPECT_EQ(0, presets.update());
  EXPECT_EQ(QByteArray("changed by hand"), apptest::readFile(shared + "/factory-" + tag + ".txt"));
}

TEST_F(presetpkg_default_content, AFailedInstallationKeepsTheOldDateSoItIsTriedAgain) {
  // An entry that would leave the folder stops the core's extraction with an error.
  writeArchive({pkgtest::folder("Mavrel/"), pkgtest::file("../escape.txt", "x")});
  writeText(makerFolder(true) + "/Mavrel Samples/a.jpg", "sample a");
  KLDefaultPresets presets{apptest::context()};
  EXPECT_NE(0, presets.update());
  EXPECT_EQ(QString(), static_cast<QString>(KLSettings::sharedInstance()->mDefaultSettingsDate));
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(shared).path() + "/../escape.txt"));
  EXPECT_FALSE(QFileInfo::exists(pictures + "/Mavrel Samples/a.jpg"));  // samples wait for a good unpack

  // No archive: nothing happens at all.
  QFile::remove(mResources.path() + "/DevContent.zip");
  EXPECT_EQ(0, presets.update());
}

TEST(presetpkg_sub_preset_names, TheTwoTablesAreApart) {
  apptest::App();
  KLSubPresetNames* names = KLSubPresetNames::instance();
  EXPECT_EQ("Sepia", names->trColorFillPresetName("Sepia"));
  EXPECT_EQ("", names->trColorFillPresetName("None"));
  EXPECT_EQ("None", names->trBugMaskPresetName("None"));
  EXPECT_EQ("Linear Right", names->trBugMaskPresetName("Linear Right"));
  EXPECT_EQ("", names->trBugMaskPresetName("Sepia"));
}

}  // namespace
