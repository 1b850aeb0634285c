// Saves on a disk that fills: whole-file writes keep the file they were to replace, and a
// file stream reports the write that only its close makes.
#include "FileTestSupport.h"

#include "FileSizeLimit.h"
#include "RunProgram.h"
#include "ZRTestPaths.h"

#include "CBaseCoreFile.h"
#include "CBaseSafeFileReplace.h"
#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace filetest;

// The one safe replacement: on any failure before the rename the target keeps its bytes
// and no temporary file stays; a commit replaces it whole with the old permissions.
TEST(SafeFileReplace, FailuresKeepTheTargetAndSuccessReplacesIt) {
  TempFolder folder;
  const std::string path = folder.path("photo.psd");
  const std::string original = zrtest::OriginalBytes(5000);
  const std::string larger = zrtest::OriginalBytes(20000, 3u);
  ASSERT_TRUE(zrtest::PutFileBytes(path, original));
  ASSERT_EQ(0, ::chmod(path.c_str(), 0604));

  {  // the disk fills while writing
    zrtest::ScopedFileSizeLimit limit(10000);
    ASSERT_TRUE(limit.Active());
    EXPECT_EQ(EFBIG, CBaseSafeFileReplace::ReplaceContents(path.c_str(), larger.data(), larger.size()));
  }
  EXPECT_TRUE(zrtest::FileBytes(path) == original);
  EXPECT_EQ("photo.psd\n", zrtest::FolderNames(folder.path()));

  {  // a writer that gives up: nothing is committed
    CBaseSafeFileReplace replace;
    ASSERT_EQ(0, replace.Begin(path.c_str()));
    EXPECT_EQ(0, replace.Write(larger.data(), 100));
    EXPECT_TRUE(Exists(replace.GetTemporaryPath()));
    EXPECT_EQ(folder.path(), std::string(replace.GetTemporaryPath()).substr(0, folder.path().size()));
  }
  EXPECT_TRUE(zrtest::FileBytes(path) == original);
  EXPECT_EQ("photo.psd\n", zrtest::FolderNames(folder.path()));

  // Through a link: the file it names is replaced and the link stays.
  const std::string link = folder.path("link.psd");
  ASSERT_EQ(0, ::symlink(path.c_str(), link.c_str()));
  ASSERT_EQ(0, CBaseSafeFileReplace::ReplaceContents(link.c_str(), larger.data(), larger.size()));
  struct stat info;
  ASSERT_EQ(0, ::lstat(link.c_str(), &info));
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_TRUE(zrtest::FileBytes(path) == larger);
  ASSERT_EQ(0, ::stat(path.c_str(), &info));
  EXPECT_EQ(0604u, info.st_mode & 07777);
  EXPECT_EQ("link.psd\nphoto.psd\n", zrtest::FolderNames(folder.path()));

  // A folder is never replaced, and a new name is created with the bytes.
  MakeFolder(folder.path("sub"));
  EXPECT_EQ(EISDIR, CBaseSafeFileReplace::ReplaceContents(folder.path("sub").c_str(), "x", 1));
  EXPECT_TRUE(IsFolder(folder.path("sub")));
  EXPECT_EQ(0, CBaseSafeFileReplace::ReplaceContents(folder.path("new.txt").c_str(), "new", 3));
  EXPECT_EQ("new", zrtest::FileBytes(folder.path("new.txt")));
  EXPECT_EQ(ENOENT, CBaseSafeFileReplace::ReplaceContents(folder.path("no/such/file").c_str(), "x", 1));
  EXPECT_EQ("link.psd\nnew.txt\nphoto.psd\nsub\n", zrtest::FolderNames(folder.path()));
}

// A refusal is logged once, naming the file it concerns, with its control characters
// escaped: the log is how a maintainer learns which of the user's files was kept.
TEST(SafeFileReplace, ARefusalIsLoggedOnceNamingItsFile) {
  struct Recorder {
    std::vector<std::string> lines;
    __ZRLogger* logger = ZRLoggerCreate();
    Recorder() {
      static const ZRLoggerProcs procs = {
          [](void* refcon, CFStringRef line) { static_cast<Recorder*>(refcon)->lines.push_back(Utf8(line)); },
          nullptr, nullptr};
      ZRLoggerSetProcs(logger, &procs, this);
      ZRLogAddLogger(logger);
    }
    ~Recorder() {
      ZRLogRemoveLogger(logger);
      ZRLoggerRelease(logger);
    }
  };
  TempFolder folder;
  const std::string name = "Prints\nfolder";
  MakeFolder(folder.path(name));
  Recorder log;
  EXPECT_EQ(EISDIR, CBaseSafeFileReplace::ReplaceContents(folder.path(name).c_str(), "x", 1));
  int naming = 0;
  for (const std::string& line : log.lines) naming += line.find("Prints\\nfolder\" safely (error 21)") != std::string::npos;
  EXPECT_EQ(1, naming) << ::testing::PrintToString(log.lines);
  EXPECT_EQ(1u, log.lines.size()) << ::testing::PrintToString(log.lines);
}

// Prepared replacements: the new contents are flushed and wait beside their targets until
// the caller renames them, in its own order; one given up after its flush leaves the target
// and no temporary file.
TEST(SafeFileReplace, PreparedReplacementsWaitForTheirCommit) {
  TempFolder folder;
  const std::string first = folder.path("a.jpg"), second = folder.path("b.jpg");
  ASSERT_TRUE(zrtest::PutFileBytes(first, "old a"));
  ASSERT_TRUE(zrtest::PutFileBytes(second, "old b"));
  {
    CBaseSafeFileReplace a, b, dropped;
    for (auto* step : {&a, &b, &dropped}) ASSERT_EQ(0, step->Begin(step == &a ? first.c_str() : second.c_str()));
    ASSERT_EQ(0, a.Write("new a", 5));
    ASSERT_EQ(0, b.Write("new b", 5));
    ASSERT_EQ(0, dropped.Write("lost", 4));
    for (auto* step : {&a, &b, &dropped}) ASSERT_EQ(0, step->Prepare());
    EXPECT_EQ(kZRBadArgumentErr, a.Prepare()) << "flushed once";
    EXPECT_EQ("old a", zrtest::FileBytes(first));
    EXPECT_EQ("old b", zrtest::FileBytes(second));
    EXPECT_EQ(0, b.Commit(false));
    EXPECT_EQ("new b", zrtest::FileBytes(second));
    EXPECT_EQ("old a", zrtest::FileBytes(first));
    EXPECT_EQ(0, a.Commit(false));
    EXPECT_EQ(0, CBaseSafeFileReplace::SyncFolderOf(first.c_str()));
  }
  EXPECT_EQ("new a", zrtest::FileBytes(first));
  EXPECT_EQ("new b", zrtest::FileBytes(second));
  EXPECT_EQ("a.jpg\nb.jpg\n", zrtest::FolderNames(folder.path()));
}

// Many prepared at once: each gets its own result (one flushed before fails alone), the
// targets wait for their commits, and every commit then puts its own contents in place.
TEST(SafeFileReplace, ReplacementsPreparedTogetherKeepTheirOwnResults) {
  TempFolder folder;
  constexpr size_t kCount = 20;
  std::vector<std::unique_ptr<CBaseSafeFileReplace>> replacements;
  std::vector<CBaseSafeFileReplace*> all;
  for (size_t i = 0; i < kCount; ++i) {
    const std::string target = folder.path("f" + std::to_string(i));
    ASSERT_TRUE(zrtest::PutFileBytes(target, "old"));
    replacements.emplace_back(new CBaseSafeFileReplace());
    ASSERT_EQ(0, replacements.back()->Begin(target.c_str()));
    const std::string bytes = "new " + std::to_string(i);
    ASSERT_EQ(0, replacements.back()->Write(bytes.data(), bytes.size()));
    all.push_back(replacements.back().get());
  }
  ASSERT_EQ(0, all[7]->Prepare());
  std::vector<int32_t> results(kCount, -1);
  CBaseSafeFileReplace::PrepareAll(all.data(), kCount, results.data());
  for (size_t i = 0; i < kCount; ++i) {
    EXPECT_EQ(results[i], i == 7 ? kZRBadArgumentErr : 0) << i;
    EXPECT_EQ("old", zrtest::FileBytes(folder.path("f" + std::to_string(i))));
  }
  for (CBaseSafeFileReplace* replacement : all) EXPECT_EQ(0, replacement->Commit(false));
  for (size_t i = 0; i < kCount; ++i) EXPECT_EQ("new " + std::to_string(i), zrtest::FileBytes(folder.path("f" + std::to_string(i))));
  CBaseSafeFileReplace::PrepareAll(nullptr, 0, nullptr);  // nothing to do
}

// The whole-file write behind presets, product files and profiles: a write that fills the
// disk fails and the old contents stay, with no temporary file beside them.
TEST(FullDiskSave, WholeFileWriteKeepsTheOldContents) {
  TempFolder folder;
  const std::string path = folder.path("preset.xml");
  const std::string original = zrtest::OriginalBytes(5000);
  ASSERT_TRUE(zrtest::PutFileBytes(path, original));
  const std::string larger = zrtest::OriginalBytes(20000, 7u);
  Owned<CFDataRef> data(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(larger.data()),
                                     static_cast<CFIndex>(larger.size())));
  Owned<CFURLRef> url(FileURL(path));
  int32_t result = 0;
  {
    zrtest::ScopedFileSizeLimit limit(10000);
    ASSERT_TRUE(limit.Active());
    result = CBaseCoreFile::WriteFileContents(data, url);
  }
  EXPECT_EQ(EFBIG, result);
  EXPECT_TRUE(zrtest::FileBytes(path) == original);
  EXPECT_EQ("preset.xml\n", zrtest::FolderNames(folder.path()));

  ASSERT_EQ(0, CBaseCoreFile::WriteFileContents(data, url));
  EXPECT_TRUE(zrtest::FileBytes(path) == larger);
  EXPECT_EQ("preset.xml\n", zrtest::FolderNames(folder.path()));
}

// A buffered file stream holds the last bytes until it is closed: when those do not fit,
// the close is where the write fails, and it says so.
TEST(FullDiskSave, StreamCloseReportsTheWriteItMakes) {
  TempFolder folder;
  const std::string path = folder.path("stream.bin");
  Owned<CFURLRef> url(FileURL(path));
  __ZRStream* stream = ZRStreamCreateForFile(url, CFSTR("wb"));
  ASSERT_NE(nullptr, stream);
  ASSERT_EQ(0, ZRStreamOpen(stream));
  const std::string bytes = zrtest::OriginalBytes(300);
  int32_t closed = 0;
  {
    zrtest::ScopedFileSizeLimit limit(100);
    ASSERT_TRUE(limit.Active());
    EXPECT_EQ(0, ZRStreamWrite(stream, bytes.data(), bytes.size())) << "the bytes wait in the buffer";
    closed = ZRStreamClose(stream);
  }
  EXPECT_EQ(EFBIG, closed);
  EXPECT_EQ(0, ZRStreamClose(stream)) << "closing a closed stream is nothing";
  ZRStreamRelease(stream);

  // A close that writes what fits answers 0.
  stream = ZRStreamCreateForFile(url, CFSTR("wb"));
  ASSERT_EQ(0, ZRStreamOpen(stream));
  EXPECT_EQ(0, ZRStreamWrite(stream, bytes.data(), bytes.size()));
  EXPECT_EQ(0, ZRStreamClose(stream));
  ZRStreamRelease(stream);
  EXPECT_TRUE(zrtest::FileBytes(path) == bytes);
}

// The same saves on a file system that is really full: a small one of the test's own,
// mounted in a private namespace (which needs no privileges where user namespaces are
// allowed). The second process fills it and makes the saves.
TEST(FullDiskSave, SavesOnAFullFileSystemKeepTheOriginal) {
  const std::string unshare = "/usr/bin/unshare";
  if (::access(unshare.c_str(), X_OK) != 0 ||
      zrtest::RunProgram({unshare, "-Urm", "/bin/sh", "-c", "mount -t tmpfs -o size=64k tmpfs /tmp"}) != 0)
    GTEST_SKIP() << "no private namespace with a file system of its own can be made here";
  const char* saver = zrTestPath("ZR_FULL_DISK_SAVER_PATH");
  ASSERT_NE(nullptr, saver);
  TempFolder folder;
  const int status = zrtest::RunProgram({unshare, "-Urm", "/bin/sh", "-c",
                                         "mount -t tmpfs -o size=64k tmpfs \"$0\" && exec \"$1\" \"$0\"",
                                         folder.path(), saver});
  EXPECT_EQ(0, status) << "1: a save changed the original or reported success; 2: the file system did not fill";
}

}  // namespace
