#include <PSCommon/MavrelFileUtils.h>

#include "FileSizeLimit.h"
#include "ZRTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using M = MavrelFileUtils;

constexpr uint32_t Code(const char (&c)[5]) {
  return (static_cast<uint32_t>(c[0]) << 24) | (static_cast<uint32_t>(c[1]) << 16) | (static_cast<uint32_t>(c[2]) << 8) |
         static_cast<uint32_t>(c[3]);
}

void Touch(const std::string& path, const std::string& text = "x", time_t when = 0) {
  ASSERT_TRUE(M::SaveToFile(path, text.data(), text.size())) << path;
  if (when != 0) {
    const utimbuf times = {when, when};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
  }
}

std::vector<std::string> Sorted(std::vector<std::string> list) {
  std::sort(list.begin(), list.end());
  return list;
}

std::string Read(const std::string& path) {
  uint8_t* bytes = nullptr;
  size_t size = 0;
  if (!M::LoadFromFile(path, bytes, size)) return "<unreadable>";
  std::string text(reinterpret_cast<char*>(bytes), size);
  free(bytes);
  return text;
}

TEST(FileUtilsTest, PathTextHelpers) {
  EXPECT_EQ(M::AppendPathComponent("a/", "b"), "a/b");
  EXPECT_EQ(M::AppendPathComponent("a", "b"), "a/b");
  EXPECT_EQ(M::AppendPathComponent("", "b"), "b");
  EXPECT_EQ(M::RemoveLastPathComponent("a/b/c/"), "a/b/");
  EXPECT_EQ(M::RemoveLastPathComponent("a/b/c"), "a/b/");
  EXPECT_EQ(M::RemoveLastPathComponent("name"), "");
  EXPECT_EQ(M::RemoveExtension("a.b/c"), "a");  // a dot in a folder name counts too
  EXPECT_EQ(M::RemoveExtension("photo.tif"), "photo");
  EXPECT_EQ(M::RemoveExtension("photo"), "photo");

  struct Case {
    const char* path;
    bool found;
    const char* extension;
  } cases[] = {{"a.b/c", false, ""}, {"photo.JPG", true, "JPG"}, {"name.", true, ""}, {"plain", false, ""},
               {"/x/y.tar.gz", true, "gz"}};
  for (const Case& c : cases) {
    std::string extension = "stale";
    EXPECT_EQ(M::GetFileExtension(c.path, extension), c.found) << c.path;
    EXPECT_EQ(extension, c.extension) << c.path;
  }
  std::string name;
  M::GetFileNameFromFullPath("/a/b/c.vtp", name, '/');
  EXPECT_EQ(name, "c.vtp");
  M::GetFileNameFromFullPath("bare", name, '/');
  EXPECT_EQ(name, "bare");
  M::GetFileNameFromFullPath("a:b", name, ':');
  EXPECT_EQ(name, "b");
}

TEST(FileUtilsTest, ExistenceBitsFollowTheClassThatApplies) {
  zrtest::TempFolder folder;
  const std::string file = folder.path("file");
  Touch(file);
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  EXPECT_EQ(M::FileExists(file), 14);  // file, read, write
  ASSERT_EQ(chmod(file.c_str(), 0750), 0);
  EXPECT_EQ(M::FileExists(file), 15);
  // The owner's rights apply, not the others' wider ones.
  ASSERT_EQ(chmod(file.c_str(), 0407), 0);
  EXPECT_EQ(M::FileExists(file), 8 + 4);
  const std::string sub = folder.path("sub");
  ASSERT_EQ(M::CreateFolder(sub), 0);
  ASSERT_EQ(chmod(sub.c_str(), 0700), 0);
  EXPECT_EQ(M::FileExists(sub), 23);  // folder, read, write, execute
  EXPECT_EQ(M::FileExists(folder.path("missing")), 0);
  EXPECT_EQ(M::CreateFolder(sub), -1);  // exists already
}

TEST(FileUtilsTest, ListingsSkipHiddenItemsAndBundlesAndMatchExtensionsInAnyCase) {
  zrtest::TempFolder folder;
  for (const char* name : {"x.vtp", "y.VTP", ".hidden.vtp", "z", "w.vtpx", ".vtp"}) Touch(folder.path(name));
  ASSERT_EQ(M::CreateFolder(folder.path("sub")), 0);
  ASSERT_EQ(M::CreateFolder(folder.path(".git")), 0);
  ASSERT_EQ(M::CreateFolder(folder.path("Some.bundle")), 0);
  Touch(folder.path("Some.bundle/Info.plist"));
  Touch(folder.path("sub/inner.vtp"));
  ASSERT_EQ(symlink("..", folder.path("sub/up").c_str()), 0);  // a loop, if links were followed

  std::vector<std::string> names;
  std::vector<std::string> folders;
  ASSERT_TRUE(M::GetFolderContents(folder.path(), names, "vtp", &folders));
  EXPECT_EQ(Sorted(names), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(folders, std::vector<std::string>{"sub"});

  names.clear();
  ASSERT_TRUE(M::GetFolderContents(folder.path(), names, nullptr, nullptr));
  EXPECT_EQ(Sorted(names), (std::vector<std::string>{"w.vtpx", "x.vtp", "y.VTP", "z"}));

  std::vector<std::string> paths;
  ASSERT_TRUE(M::GetFolderContentsFullPaths(folder.path(), paths, true, "vtp"));
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_EQ(Sorted({paths[0], paths[1]}), (std::vector<std::string>{folder.path("x"), folder.path("y")}));
  EXPECT_EQ(paths[2], folder.path("sub/inner"));  // sub-folders after the folder's own entries

  zrtest::LogCapture log;
  names.clear();
  EXPECT_FALSE(M::GetFolderContents(folder.path("missing"), names, nullptr, nullptr));
  EXPECT_EQ(log.events(-1), 1);
}

TEST(FileUtilsTest, WholeFilesLoadAndSave) {
  zrtest::TempFolder folder;
  const std::string path = folder.path("data.bin");
  const std::string bytes("a\0b\xff", 4);
  ASSERT_TRUE(M::SaveToFile(path, bytes.data(), bytes.size()));
  EXPECT_EQ(Read(path), bytes);
  ASSERT_TRUE(M::SaveToFile(path, "c", 1));  // truncates
  EXPECT_EQ(Read(path), "c");
  ASSERT_TRUE(M::SaveToFile(path, nullptr, 0));
  EXPECT_EQ(Read(path), "");

  uint8_t* buffer = reinterpret_cast<uint8_t*>(1);
  size_t size = 7;
  EXPECT_FALSE(M::LoadFromFile(folder.path("missing"), buffer, size));
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_FALSE(M::LoadFromFile(folder.path(), buffer, size));  // a folder is no file

  // Only a plain file is replaced: a link to a device stays as it was.
  if (access("/dev/full", W_OK) == 0) {
    const std::string link = folder.path("full");
    ASSERT_EQ(symlink("/dev/full", link.c_str()), 0);
    EXPECT_FALSE(M::SaveToFile(link, "data", 4));
    struct stat info;
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(stat("/dev/full", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
  }
  EXPECT_FALSE(M::SaveToFile(folder.path("no/such/folder"), "x", 1));

  FILE* file = M::FOpen(path, "rb");
  ASSERT_NE(file, nullptr);
  EXPECT_NE(fcntl(fileno(file), F_GETFD) & FD_CLOEXEC, 0);
  fclose(file);
}

// A preset or batch-settings file the user already has survives a disk that fills during
// its replacement: the save answers false and the old bytes stay, with nothing beside them.
TEST(FileUtilsTest, SaveThatFillsTheDiskKeepsTheExistingFile) {
  zrtest::TempFolder folder;
  const std::string path = folder.path("preset.vtp");
  const std::string original = zrtest::OriginalBytes(5000);
  ASSERT_TRUE(zrtest::PutFileBytes(path, original));
  const std::string larger = zrtest::OriginalBytes(20000, 99u);
  {
    zrtest::ScopedFileSizeLimit limit(10000);
    ASSERT_TRUE(limit.Active());
    EXPECT_FALSE(M::SaveToFile(path, larger.data(), larger.size()));
  }
  EXPECT_TRUE(zrtest::FileBytes(path) == original) << "the preset was lost or changed";
  EXPECT_EQ(zrtest::FolderNames(folder.path()), "preset.vtp\n");

  // Without the limit the same save replaces the file whole and keeps its permissions.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(M::SaveToFile(path, larger.data(), larger.size()));
  EXPECT_TRUE(zrtest::FileBytes(path) == larger);
  EXPECT_EQ(zrtest::FolderNames(folder.path()), "preset.vtp\n");
  struct stat info;
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(FileUtilsTest, CopyRenameRemoveAndDelete) {
  zrtest::TempFolder folder;
  Touch(folder.path("a"), "first");
  Touch(folder.path("b"), "old");
  EXPECT_EQ(M::CopyFile(folder.path("a"), folder.path("b")), 0);  // replaces
  EXPECT_EQ(Read(folder.path("b")), "first");
  EXPECT_EQ(M::CopyFile(folder.path("missing"), folder.path("b")), -1);
  EXPECT_EQ(Read(folder.path("b")), "first");  // a failed copy leaves the target as it was

  ASSERT_EQ(M::CreateFolder(folder.path("tree")), 0);
  ASSERT_EQ(M::CreateFolder(folder.path("tree/inner")), 0);
  Touch(folder.path("tree/inner/leaf"), "leaf");
  ASSERT_EQ(M::CreateFolder(folder.path("copy")), 0);
  Touch(folder.path("copy/stale"));
  EXPECT_EQ(M::CopyFile(folder.path("tree"), folder.path("copy")), 0);
  EXPECT_EQ(Read(folder.path("copy/inner/leaf")), "leaf");
  EXPECT_EQ(M::FileExists(folder.path("copy/stale")), 0);

  std::vector<std::string> left;
  ASSERT_TRUE(M::GetFolderContents(folder.path(), left, nullptr, nullptr));
  EXPECT_EQ(Sorted(left), (std::vector<std::string>{"a", "b"}));  // no side copies left over

  EXPECT_EQ(M::RenameFile(folder.path("a"), folder.path("c")), 0);
  EXPECT_EQ(M::RenameFile(folder.path("a"), folder.path("d")), -1);
  EXPECT_EQ(M::RemoveFile(folder.path("c")), 0);
  EXPECT_EQ(M::RemoveFile(folder.path("c")), -1);

  // Deleting a tree removes a link inside it, never what it points to.
  Touch(folder.path("outside"), "kept");
  ASSERT_EQ(symlink(folder.path("outside").c_str(), folder.path("tree/link").c_str()), 0);
  EXPECT_TRUE(M::DeleteFolder(folder.path("tree")));
  EXPECT_EQ(M::FileExists(folder.path("tree")), 0);
  EXPECT_EQ(Read(folder.path("outside")), "kept");
  EXPECT_FALSE(M::DeleteFolder(folder.path("tree")));
}

TEST(FileUtilsTest, ModificationTimesTakeTheNewestVisibleItem) {
  zrtest::TempFolder folder;
  const std::string root = folder.path("root");
  ASSERT_EQ(M::CreateFolder(root), 0);
  ASSERT_EQ(M::CreateFolder(root + "/sub"), 0);
  Touch(root + "/old", "x", 1000000);
  Touch(root + "/sub/newest", "x", 3000000);
  Touch(root + "/.hidden", "x", 9000000);
  for (const std::string& path : {root + "/sub", root}) {
    const utimbuf times = {2000000, 2000000};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
  }
  EXPECT_EQ(M::GetFileModTime(root + "/old"), 1000000);
  EXPECT_EQ(M::GetFileModTime(root + "/missing"), 0);
  EXPECT_EQ(M::GetContentsModTime(root), 3000000);
}

TEST(FileUtilsTest, SpecialFoldersComeFromTheUsersFolders) {
  zrtest::TempFolder folder;
  zrtest::ScopedEnvironment environment;
  const std::string config = folder.path("config");
  const std::string data = folder.path("data");
  ASSERT_EQ(M::CreateFolder(config), 0);
  environment.set("XDG_CONFIG_HOME", config.c_str());
  environment.set("XDG_DATA_HOME", data.c_str());

  std::string path;
  EXPECT_FALSE(M::GetSpecialFolderPath(path, Code("asup"), false));  // not made when missing
  ASSERT_EQ(M::CreateFolder(data), 0);
  ASSERT_TRUE(M::GetSpecialFolderPath(path, Code("UASF"), true));
  EXPECT_EQ(path, data + "/");
  ASSERT_TRUE(M::GetSpecialFolderPath(path, Code("pref"), false));
  EXPECT_EQ(path, config);
  EXPECT_FALSE(M::GetSpecialFolderPath(path, Code("what"), false));

  ASSERT_TRUE(M::GetPhotoshopSettingsFolder(path, 12 * 256));
  EXPECT_EQ(path, config + "/Adobe Photoshop CS5 Settings");
  ASSERT_TRUE(M::GetPhotoshopSettingsFolder(path, 10 * 256 + 1 * 16));
  EXPECT_EQ(path, config + "/Adobe Photoshop CS3 Settings");

  EXPECT_EQ(M::GetBaseApplicationSupportFolderPath(path), 0);
  EXPECT_EQ(path, data + "/Corvane");
  EXPECT_EQ(M::FileExists(path) & kMavrelFileIsFolder, kMavrelFileIsFolder);
  EXPECT_EQ(M::GetBaseApplicationSupportFolderPath(path), -1);  // there already
  EXPECT_EQ(path, data + "/Corvane");

  ASSERT_TRUE(M::GetPluginFolderPath(path));
  EXPECT_EQ(M::FileExists(path) & kMavrelFileIsFolder, kMavrelFileIsFolder);
}

}  // namespace
