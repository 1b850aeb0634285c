#include "ZRTestSupport.h"
#include "zrsys/ZRSysFolders.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A private folder, with HOME and XDG_DATA_HOME saved and restored around each test.
class Folders : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(mFolder.path().empty());
    mRoot = mFolder.path();
    mEnvironment.save("XDG_DATA_HOME");
    mEnvironment.set("HOME", (mRoot + "/home").c_str());
  }
  static std::string Path(int32_t kind) {
    QString path;
    EXPECT_EQ(zrsysGetFolderPath(kind, false, &path), 0);
    return path.toStdString();
  }

  zrtest::TempFolder mFolder{"folders"};
  zrtest::ScopedEnvironment mEnvironment;
  std::string mRoot;
};

TEST_F(Folders, ApplicationSupportFollowsXdgDataHome) {
  struct Case {
    const char* value;  // null: unset
    std::string expected;
  };
  const Case cases[] = {
      {"/srv/data/", "/srv/data"},
      {nullptr, mRoot + "/home/.local/share"},
      {"", mRoot + "/home/.local/share"},
      {"relative/data", mRoot + "/home/.local/share"},  // relative values are ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    if (c.value)
      setenv("XDG_DATA_HOME", c.value, 1);
    else
      unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Path(kZRSysFolderUserApplicationSupport), c.expected);
  }
}

TEST_F(Folders, CacheFollowsXdgCacheHome) {
  mEnvironment.save("XDG_CACHE_HOME");
  struct Case {
    const char* value;  // null: unset
    std::string expected;
  };
  const Case cases[] = {
      {"/srv/cache/", "/srv/cache"},
      {nullptr, mRoot + "/home/.cache"},
      {"", mRoot + "/home/.cache"},
      {"relative/cache", mRoot + "/home/.cache"},  // relative values are ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "unset");
    if (c.value)
      setenv("XDG_CACHE_HOME", c.value, 1);
    else
      unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(zrsysUserCacheFolder().toStdString(), c.expected);
  }
}

TEST_F(Folders, UnknownKindHasNoFolder) {
  EXPECT_EQ(Path(2), "");
  EXPECT_EQ(Path(-1), "");
}

TEST_F(Folders, CreateMakesTheFolderAndItsParents) {
  setenv("XDG_DATA_HOME", (mRoot + "/a/b/c").c_str(), 1);
  QString path;
  EXPECT_EQ(zrsysGetFolderPath(kZRSysFolderUserApplicationSupport, true, &path), 0);
  EXPECT_TRUE(IsFolder(mRoot + "/a/b/c"));
  EXPECT_EQ(zrsysCreateFolder(path), 0);  // already there
}

TEST_F(Folders, CreateReturnsThePlatformErrorForAFileInTheWay) {
  const std::string file = mRoot + "/file";
  ::close(::open(file.c_str(), O_CREAT | O_WRONLY, 0644));
  EXPECT_EQ(zrsysCreateFolder(QString::fromStdString(file + "/inner/deeper")), ENOTDIR);
  EXPECT_EQ(zrsysCreateFolder(QString::fromStdString(file)), EEXIST);
  ::chmod(mRoot.c_str(), 0500);
  if (geteuid() != 0) {  // the superuser writes anywhere
    EXPECT_EQ(zrsysCreateFolder(QString::fromStdString(mRoot + "/locked")), EACCES);
  }
  ::chmod(mRoot.c_str(), 0700);
}

}  // namespace
