// Files and folders: the CBaseFile record and its name order, and the ZRFile and ZRDir
// value classes (joined paths, reading and writing, listing, and the refusal of names
// that would leave their folder).
#include "CBaseFile.h"
#include "FileTestSupport.h"
#include "ZRDir.h"
#include "ZRErrors.h"
#include "ZRFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace filetest;

namespace {

std::vector<std::string> Names(const ZRStringList& list) {
  std::vector<std::string> names;
  for (const ZRString& name : list) names.push_back(Utf8(name.toCFString()));
  return names;
}

std::string TextOf(const ZRString& string) { return Utf8(string.toCFString()); }

CBaseFile* MakeFile(const char* name) {
  Owned<CFURLRef> folder(FileURL("/x", true));
  Owned<CFStringRef> text(Cf(name));
  return new CBaseFile(folder, text);
}

// --- CBaseFile ---

TEST(CBaseFileRecord, NameOrder) {
  const struct {
    const char* a;
    const char* b;
    CFComparisonResult expected;
  } cases[] = {
      {"file2", "file10", kCFCompareLessThan},
      {"file10", "file2", kCFCompareGreaterThan},
      {"a.jpg", "B.jpg", kCFCompareLessThan},
      {"IMG_9.CR2", "img_10.cr2", kCFCompareLessThan},
      {"same", "same", kCFCompareEqualTo},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    CBaseFile* a = MakeFile(c.a);
    CBaseFile* b = MakeFile(c.b);
    EXPECT_EQ(a->CompareByName(b), c.expected);
    EXPECT_EQ(CBaseFile::CompareByNameFunc(a, b, nullptr), c.expected);
    a->Release();
    b->Release();
  }
  // Case alone does not make names equal: forced ordering still separates them, in
  // opposite directions.
  CBaseFile* upper = MakeFile("File");
  CBaseFile* lower = MakeFile("file");
  const CFComparisonResult forward = upper->CompareByName(lower);
  EXPECT_NE(forward, kCFCompareEqualTo);
  EXPECT_EQ(lower->CompareByName(upper), -forward);
  upper->Release();
  lower->Release();
}

TEST(CBaseFileRecord, LocationNameAndInfo) {
  TempFolder tree;
  WriteFile(tree.path("photo 1.jpg"), "x");
  const timespec times[2] = {{1500000000, 0}, {1500000000, 500000000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, tree.path("photo 1.jpg").c_str(), times, 0), 0);
  Owned<CFURLRef> folder(FileURL(tree.path(), true));
  Owned<CFStringRef> name(Cf("photo 1.jpg"));
  CBaseFile* file = new CBaseFile(folder, name);
  EXPECT_EQ(PathOf(file->GetLocation()), tree.path("photo 1.jpg"));
  EXPECT_EQ(Utf8(file->GetName()), "photo 1.jpg");
  EXPECT_EQ(file->GetModDate(), nullptr);
  EXPECT_EQ(file->LoadInfo(), 0);
  ASSERT_NE(file->GetModDate(), nullptr);
  EXPECT_DOUBLE_EQ(CFDateGetAbsoluteTime(file->GetModDate()), 1500000000.5 - kCFAbsoluteTimeIntervalSince1970);

  CBaseFile* older = new CBaseFile();
  Owned<CFDateRef> date(CFDateCreate(kCFAllocatorDefault, 0));
  Owned<CFURLRef> elsewhere(FileURL("/y/other.tif"));
  older->Init(elsewhere, date);
  EXPECT_EQ(Utf8(older->GetName()), "other.tif");
  EXPECT_EQ(older->CompareByModDate(file), kCFCompareLessThan);
  EXPECT_EQ(file->CompareByModDate(older), kCFCompareGreaterThan);
  EXPECT_EQ(older->LoadInfo(), -1);  // no such item

  older->SetLocation(folder, name);
  EXPECT_EQ(Utf8(older->GetName()), "photo 1.jpg");
  file->Release();
  older->Release();
}

TEST(CBaseFileRecord, NamesThatLeaveTheFolderAreRefused) {
  Owned<CFURLRef> folder(FileURL("/x", true));
  for (const char* bad : {"a/b", "..", ".", ""}) {
    SCOPED_TRACE(bad);
    LogCapture log;
    Owned<CFStringRef> name(Cf(bad));
    CBaseFile* file = new CBaseFile(folder, name);
    EXPECT_EQ(file->GetLocation(), nullptr);
    EXPECT_EQ(file->GetName(), nullptr);
    EXPECT_EQ(file->LoadInfo(), -1);
    EXPECT_EQ(log.events(kZRBadArgumentErr), 1);
    file->Release();
  }
}

// --- ZRFile ---

TEST(ZRFileValue, JoinedPaths) {
  const struct {
    const char* folder;
    const char* second;
    const char* third;
    const char* name;
    const char* extension;
    const char* expected;
  } cases[] = {
      {"/a", "b", "", "n", ".x", "/a/b/n.x"},
      {"/a/", "b", "c", "n", ".x", "/a/b/c/n.x"},
      {"/a", "", "c", "n", ".x", "/a/c/n.x"},
      {"/a", "b/", "c", "n", "", "/a/b/c/n"},
  };
  for (const auto& c : cases) {
    ZRFile file(ZRString(c.folder), ZRString(c.second), ZRString(c.third), ZRString(c.name), ZRString(c.extension));
    EXPECT_EQ(TextOf(file.filename()), c.expected);
  }
  ZRFile plain(ZRString("/p/q.txt"));
  EXPECT_EQ(TextOf(plain.filename()), "/p/q.txt");
}

TEST(ZRFileValue, PartsThatLeaveTheFolderAreRefused) {
  TempFolder tree;
  const struct {
    const char* second;
    const char* third;
    const char* name;
    const char* extension;
  } cases[] = {
      {"..", "", "n", ".x"},
      {"b", "../..", "n", ".x"},
      {"b", "c/d", "n", ".x"},
      {"b", "", "../n", ".x"},
      {"b", "", "n", "/.x"},
      {"b", "", ".", ""},
      {"b", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.second) + "|" + c.third + "|" + c.name + "|" + c.extension);
    LogCapture log;
    ZRFile file(ZRString(tree.path().c_str()), ZRString(c.second), ZRString(c.third), ZRString(c.name),
                ZRString(c.extension));
    EXPECT_EQ(ZRFile::getLastError(), kZRBadArgumentErr);
    EXPECT_EQ(log.events(kZRBadArgumentErr), 1);
    EXPECT_EQ(TextOf(file.filename()), "");
    EXPECT_FALSE(file.open(ZRString("wb")));
    EXPECT_EQ(ZRFile::getLastError(), kZRBadArgumentErr);
  }
  EXPECT_TRUE(std::filesystem::is_empty(tree.path()));  // nothing was made anywhere
}

TEST(ZRFileValue, WriteReadSizeAndRemove) {
  TempFolder tree;
  ZRFile file(ZRString(tree.path("data.bin").c_str()));
  int64_t size = 99;
  EXPECT_FALSE(file.size(size));  // closed
  EXPECT_EQ(size, 0);
  EXPECT_EQ(ZRFile::getLastError(), 1);
  EXPECT_EQ(file.write("x", 1), SIZE_MAX);
  EXPECT_EQ(ZRFile::getLastError(), EBADF);
  EXPECT_FALSE(file.exists());

  ASSERT_TRUE(file.open(ZRString("wb")));
  EXPECT_EQ(file.write("0123456789", 10), 10u);
  EXPECT_TRUE(file.size(size));
  EXPECT_EQ(size, 10);
  file.close();
  EXPECT_TRUE(file.exists());

  ASSERT_TRUE(file.open(ZRString("rb")));
  char buffer[16] = {};
  EXPECT_EQ(file.read(buffer, sizeof(buffer)), 10u);  // fewer at the end
  EXPECT_EQ(std::string(buffer, 10), "0123456789");
  EXPECT_EQ(file.write("x", 1), SIZE_MAX);  // a file open for reading refuses writes
  EXPECT_NE(ZRFile::getLastError(), 0);

  ZRFile copy(file);  // opens its own stream with the same mode
  char again[4] = {};
  EXPECT_EQ(copy.read(again, 4), 4u);
  EXPECT_EQ(std::string(again, 4), "0123");

  EXPECT_TRUE(file.remove());
  EXPECT_FALSE(Exists(tree.path("data.bin")));
  EXPECT_TRUE(file.remove());  // a missing file is removed already
  EXPECT_EQ(ZRFile::getLastError(), 0);
}

TEST(ZRFileValue, OpenFailuresPassTheErrnoThrough) {
  TempFolder tree;
  ZRFile missing(ZRString(tree.path("missing.bin").c_str()));
  EXPECT_FALSE(missing.open(ZRString("rb")));
  EXPECT_EQ(ZRFile::getLastError(), ENOENT);
  EXPECT_EQ(missing.read(nullptr, 0), SIZE_MAX);
}

TEST(ZRFileValue, RenameAndCopyByPaths) {
  TempFolder tree;
  WriteFile(tree.path("a.txt"), "a");
  const ZRString a(tree.path("a.txt").c_str()), b(tree.path("b.txt").c_str()), c(tree.path("c.txt").c_str());
  EXPECT_TRUE(ZRFile::copy(a, b));
  EXPECT_EQ(ReadFile(tree.path("b.txt")), "a");
  EXPECT_FALSE(ZRFile::copy(a, b));  // never replaces
  EXPECT_EQ(ZRFile::getLastError(), EEXIST);
  EXPECT_TRUE(ZRFile::rename(a, c));
  EXPECT_FALSE(Exists(tree.path("a.txt")));
  EXPECT_FALSE(ZRFile::rename(a, c));
  EXPECT_EQ(ZRFile::getLastError(), ENOENT);
}

// --- ZRDir ---

TEST(ZRDirValue, JoinedPaths) {
  const struct {
    const char* root;
    const char* second;
    const char* third;
    const char* expected;
  } cases[] = {
      {"/a", "", "", "/a/"},
      {"/a/", "b", "", "/a/b/"},
      {"/a", "b", "c", "/a/b/c/"},
      {"/a", "", "c", "/a/c/"},
  };
  for (const auto& c : cases) {
    ZRDir dir(ZRString(c.root), ZRString(c.second), ZRString(c.third));
    EXPECT_EQ(TextOf(dir.getPathString()), c.expected);
    EXPECT_EQ(PathOf(dir.getPath()) + "/", c.expected);
  }
  EXPECT_EQ(TextOf(ZRDir(ZRString("/a")).getPathString()), "/a/");
  EXPECT_EQ(TextOf(ZRDir(ZRString("/a/")).getPathString()), "/a/");
  // An empty path names no folder at all (never the root).
  ZRDir none(ZRString(""));
  EXPECT_EQ(none.getPath(), nullptr);
  EXPECT_FALSE(none.rmdir(ZRString("etc")));
}

class ZRDirFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeFolder(mTree.path("presets"));
    mDir = new ZRDir(ZRString(mTree.path("presets").c_str()));
  }
  void TearDown() override { delete mDir; }
  TempFolder mTree;
  ZRDir* mDir = nullptr;
};

TEST_F(ZRDirFolder, CreateRenameAndRemove) {
  EXPECT_TRUE(mDir->exists());
  EXPECT_TRUE(mDir->mkdir(ZRString("Warm Looks")));
  EXPECT_TRUE(IsFolder(mTree.path("presets/Warm Looks")));
  EXPECT_TRUE(mDir->mkdir(ZRString("Warm Looks")));  // there already
  WriteFile(mTree.path("presets/Warm Looks/a.preset"), "x");
  EXPECT_TRUE(mDir->rename(ZRString("Warm Looks"), ZRString("Cool Looks")));
  EXPECT_TRUE(IsFolder(mTree.path("presets/Cool Looks")));
  EXPECT_TRUE(mDir->removePreset(ZRString("Cool Looks/a.preset")) == false);  // two components
  WriteFile(mTree.path("presets/b.preset"), "x");
  EXPECT_TRUE(mDir->removePreset(ZRString("b.preset")));
  EXPECT_TRUE(mDir->removePreset(ZRString("b.preset")));  // missing is success
  EXPECT_TRUE(mDir->rmdir(ZRString("Cool Looks")));
  EXPECT_FALSE(Exists(mTree.path("presets/Cool Looks")));
  EXPECT_FALSE(mDir->rmdir(ZRString("Cool Looks")));
  EXPECT_EQ(ZRDir::getLastError(), ENOENT);
}

TEST_F(ZRDirFolder, NamesThatLeaveTheFolderAreRefused) {
  MakeFolder(mTree.path("victim"));
  WriteFile(mTree.path("victim/keep.txt"), "x");
  for (const char* bad : {"a/b", "..", ".", "../victim"}) {
    SCOPED_TRACE(bad);
    LogCapture log;
    EXPECT_FALSE(mDir->mkdir(ZRString(bad)));
    EXPECT_EQ(ZRDir::getLastError(), kZRBadArgumentErr);
    EXPECT_FALSE(mDir->rmdir(ZRString(bad)));
    EXPECT_FALSE(mDir->removePreset(ZRString(bad)));
    EXPECT_FALSE(mDir->rename(ZRString(bad), ZRString("x")));
    EXPECT_FALSE(mDir->rename(ZRString("x"), ZRString(bad)));
    EXPECT_EQ(ZRDir::getLastError(), kZRBadArgumentErr);
    EXPECT_EQ(log.events(kZRBadArgumentErr), 5);
  }
  EXPECT_EQ(ReadFile(mTree.path("victim/keep.txt")), "x");
  EXPECT_FALSE(Exists(mTree.path("a")));
  const std::string parts[] = {"..", "a/b"};
  for (const std::string& part : parts) {
    ZRDir joined(ZRString(mTree.path().c_str()), ZRString(part.c_str()), ZRString(""));
    EXPECT_EQ(joined.getPath(), nullptr) << part;
    EXPECT_EQ(ZRDir::getLastError(), kZRBadArgumentErr);
  }
}

TEST_F(ZRDirFolder, EntryListFlagsAndFilters) {
  for (const char* name : {"b.x", "a.X", "notes.txt", ".hidden.x"}) WriteFile(mTree.path(std::string("presets/") + name), "x");
  for (const char* name : {"Folder10", "Folder2"}) MakeFolder(mTree.path(std::string("presets/") + name));

  EXPECT_EQ(Names(mDir->entryList(kZRDirEntryFolders, kZRFileSortOrderName)),
            std::vector<std::string>({"Folder2", "Folder10"}));
  EXPECT_EQ(Names(mDir->entryList(kZRDirEntryFolders | kZRDirEntryFiles, kZRFileSortOrderName)),
            std::vector<std::string>({"a.X", "b.x", "Folder2", "Folder10", "notes.txt"}));
  EXPECT_EQ(ZRDir::getLastError(), 0);

  ZRStringList filters;
  filters.push_back(ZRString(".X"));
  mDir->setExtensionFilters(filters);
  EXPECT_EQ(Names(mDir->entryList(kZRDirEntryFiles, kZRFileSortOrderName)), std::vector<std::string>({"a.X", "b.x"}));
  ZRDir copy(*mDir);  // filters are not copied
  EXPECT_EQ(copy.entryList(kZRDirEntryFiles, kZRFileSortOrderName).size(), 3u);

  ZRDir missing(ZRString(mTree.path("missing").c_str()));
  EXPECT_TRUE(missing.entryList(kZRDirEntryFiles, kZRFileSortOrderName).empty());
  EXPECT_EQ(ZRDir::getLastError(), ENOENT);
  EXPECT_FALSE(missing.exists());
}

TEST_F(ZRDirFolder, CreateDirectoryLogsItsFailure) {
  Owned<CFURLRef> fresh(FileURL(mTree.path("new/deeper"), true));
  EXPECT_TRUE(ZRDir::createDirectory(fresh));
  EXPECT_TRUE(IsFolder(mTree.path("new/deeper")));

  WriteFile(mTree.path("file"), "x");
  Owned<CFURLRef> blocked(FileURL(mTree.path("file/inner"), true));
  LogCapture log;
  EXPECT_FALSE(ZRDir::createDirectory(blocked));
  EXPECT_EQ(ZRDir::getLastError(), ENOTDIR);
  EXPECT_EQ(log.count("Could not create directory: "), 1);
  EXPECT_EQ(log.count(" Error Number = " + std::to_string(ENOTDIR)), 1);
}

TEST(ZRDirValue, SoftwareDirectoryName) {
  Owned<CFMutableStringRef> name(ZRDir::createSoftwareDirectoryName());
  EXPECT_EQ(Utf8(name), "Corvane");
  CFStringAppend(name, CFSTR("/x"));  // a new mutable string each time
  Owned<CFMutableStringRef> again(ZRDir::createSoftwareDirectoryName());
  EXPECT_EQ(Utf8(again), "Corvane");
}

}  // namespace
