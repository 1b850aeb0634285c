// File operations: batches of copy and move commands into destination folders under
// unique names, progress stages per copied file, cancelling, the first failure among
// several items, and what a copy keeps (data, permissions, times, links, extended
// attributes). Everything runs in a private temporary tree.
#include "BaseFileOperationMac.h"
#include "FileTestSupport.h"
#include "ZRErrors.h"
#include "ZRFileMgr.h"
#include "ZRFileOperation.h"
#include "ZRLocale.h"
#include "ZRProgress.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

using namespace filetest;

namespace {

// +1: an array of file URLs.
CFArrayRef URLs(const std::vector<std::string>& paths) {
  CFMutableArrayRef array = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
  for (const std::string& path : paths) {
    Owned<CFURLRef> url(FileURL(path, IsFolder(path)));
    CFArrayAppendValue(array, url.get());
  }
  return array;
}

// Owns one reference to a file operation.
class Operation {
 public:
  Operation() : mOperation(ZRFileOperationCreate()) {}
  ~Operation() { ZRFileOperationRelease(mOperation); }
  Operation(const Operation&) = delete;
  Operation& operator=(const Operation&) = delete;

  int32_t copy(const std::vector<std::string>& items, const std::string& folder) {
    Owned<CFArrayRef> urls(URLs(items));
    Owned<CFURLRef> destination(FileURL(folder, true));
    return ZRFileOperationCopyItems(mOperation, urls, destination);
  }
  int32_t move(const std::vector<std::string>& items, const std::string& folder) {
    Owned<CFArrayRef> urls(URLs(items));
    Owned<CFURLRef> destination(FileURL(folder, true));
    return ZRFileOperationMoveItems(mOperation, urls, destination);
  }
  int32_t perform(__ZRProgress* progress = nullptr) { return ZRFileOperationPerformOperations(mOperation, progress); }
  __ZRFileOperation* get() const { return mOperation; }

 private:
  __ZRFileOperation* mOperation;
};

// What the owner of a progress report saw, and what it answers.
struct Display {
  std::vector<std::string> begun;  // the names of the stages begun, in order
  std::vector<int32_t> stages;     // their stage numbers
  int updates = 0;
  bool updateBeforeEachBegin = true;
  bool lastWasUpdate = false;
  std::string answerAtName;  // answer `answer` when the stage of this name begins
  int32_t answer = 0;
};

int32_t Show(__ZRProgress* progress, ZRProgressCmdType command) {
  auto* display = static_cast<Display*>(ZRProgressGetContext(progress));
  if (command == kZRProgressCmdUpdateStage) {
    EXPECT_EQ(ZRProgressGetStageValue(progress), 0);
    ++display->updates;
    display->lastWasUpdate = true;
    return 0;
  }
  if (command == kZRProgressCmdBeginStage) {
    if (!display->lastWasUpdate) display->updateBeforeEachBegin = false;
    display->lastWasUpdate = false;
    const std::string name = Utf8(ZRProgressGetStageName(progress));
    display->begun.push_back(name);
    display->stages.push_back(ZRProgressGetStage(progress));
    if (name == display->answerAtName) return display->answer;
  }
  return 0;
}

// Owns a progress report whose callback fills a Display.
class Progress {
 public:
  Progress() : mProgress(ZRProgressCreate()) { ZRProgressSetCB(mProgress, &Show, &display); }
  ~Progress() { ZRProgressRelease(mProgress); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  operator __ZRProgress*() const { return mProgress; }

  Display display;

 private:
  __ZRProgress* mProgress;
};

void SetTimes(const std::string& path, time_t accessed, time_t modified) {
  const timespec times[2] = {{accessed, 123456789}, {modified, 987654321}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

struct stat Info(const std::string& path) {
  struct stat info = {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info;
}

// The value of an extended attribute, "<none>" without one.
std::string Attribute(const std::string& path, const char* name) {
  char value[256];
  const ssize_t size = ::lgetxattr(path.c_str(), name, value, sizeof(value));
  return size < 0 ? "<none>" : std::string(value, static_cast<size_t>(size));
}

// --- Names in the destination ---

TEST(FileOperationNames, ItemsLandUnderUniqueCopyNames) {
  TempFolder tree;
  MakeFolder(tree.path("in"));
  MakeFolder(tree.path("out"));
  WriteFile(tree.path("in/a.txt"), "a");
  MakeFolder(tree.path("in/Photos.2017"));
  WriteFile(tree.path("in/Photos.2017/p.jpg"), "p");

  Operation operation;
  ASSERT_EQ(operation.copy({tree.path("in/a.txt"), tree.path("in/Photos.2017")}, tree.path("out")), 0);
  ASSERT_EQ(operation.perform(), 0);
  EXPECT_EQ(ReadFile(tree.path("out/a copy.txt")), "a");
  EXPECT_EQ(ReadFile(tree.path("out/Photos.2017 copy/p.jpg")), "p");  // no extension split off a folder
  EXPECT_EQ(ReadFile(tree.path("in/a.txt")), "a");                   // the source stays

  // Performing again repeats the commands; what is there already is never replaced.
  WriteFile(tree.path("out/a copy.txt"), "changed");
  ASSERT_EQ(operation.perform(), 0);
  EXPECT_EQ(ReadFile(tree.path("out/a copy.txt")), "changed");
  EXPECT_EQ(ReadFile(tree.path("out/a copy1.txt")), "a");
  EXPECT_EQ(ReadFile(tree.path("out/Photos.2017 copy1/p.jpg")), "p");
}

TEST(FileOperationNames, MoveBesideAnItemOfTheSameNameKeepsBoth) {
  TempFolder tree;
  MakeFolder(tree.path("out"));
  WriteFile(tree.path("a.txt"), "moved");
  WriteFile(tree.path("out/a.txt"), "there");
  MakeFolder(tree.path("Album"));

  Operation operation;
  ASSERT_EQ(operation.move({tree.path("a.txt"), tree.path("Album")}, tree.path("out")), 0);
  Progress progress;
  ASSERT_EQ(operation.perform(progress), 0);
  EXPECT_EQ(ReadFile(tree.path("out/a.txt")), "there");
  EXPECT_EQ(ReadFile(tree.path("out/a copy.txt")), "moved");
  EXPECT_TRUE(IsFolder(tree.path("out/Album copy")));
  EXPECT_FALSE(Exists(tree.path("a.txt")));
  EXPECT_FALSE(Exists(tree.path("Album")));
  EXPECT_EQ(progress.display.updates, 0);  // a move reports no progress
  EXPECT_TRUE(progress.display.begun.empty());
}

TEST(FileOperationNames, TheSuffixIsTheLocalisedCopyText) {
  TempFolder tree;
  WriteFile(tree.path("a.txt"), "a");
  ZRLocaleSetDefaultLanguageCode(CFSTR("de"));
  ZRLocaleSetString(CFSTR("copy"), CFSTR("Kopie"));

  Operation operation;
  ASSERT_EQ(operation.copy({tree.path("a.txt")}, tree.path()), 0);
  EXPECT_EQ(operation.perform(), 0);
  ZRLocaleSetDefaultLanguageCode(nullptr);
  EXPECT_EQ(ReadFile(tree.path("a Kopie.txt")), "a");
}

// --- Progress ---

TEST(FileOperationProgress, EveryCopiedFileBeginsAStageWithItsName) {
  TempFolder tree;
  MakeFolder(tree.path("Tree"));
  WriteFile(tree.path("Tree/b.txt"), "b");
  WriteFile(tree.path("Tree/a.txt"), "a");
  MakeFolder(tree.path("Tree/sub"));
  WriteFile(tree.path("Tree/sub/c.txt"), "c");
  WriteFile(tree.path("single.jpg"), "s");
  MakeFolder(tree.path("out"));

  Progress progress;
  ZRProgressSetStage(progress, 10);
  Operation operation;
  ASSERT_EQ(operation.copy({tree.path("Tree"), tree.path("single.jpg")}, tree.path("out")), 0);
  ASSERT_EQ(operation.perform(progress), 0);

  EXPECT_EQ(progress.display.begun, (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "single.jpg"}));
  EXPECT_EQ(progress.display.stages, (std::vector<int32_t>{11, 12, 13, 14}));
  EXPECT_TRUE(progress.display.updateBeforeEachBegin);
  // Folders and finished files are events too, each advancing the stage.
  EXPECT_GT(progress.display.updates, 4);
  EXPECT_EQ(ReadFile(tree.path("out/Tree copy/sub/c.txt")), "c");
  EXPECT_EQ(ReadFile(tree.path("out/single copy.jpg")), "s");
}

// --- Cancelling ---

TEST(FileOperationCancel, CancelStopsTheCopyAndEveryItemAfterIt) {
  const struct {
    const char* label;
    const char* cancelAt;              // the file whose stage answers 1007
    std::vector<std::string> copied;   // what is in "out" afterwards
  } cases[] = {
      {"between items", "y.txt", {"x copy.txt"}},
      {"inside a folder", "f2.txt", {"x copy.txt", "y copy.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder tree;
    MakeFolder(tree.path("out"));
    MakeFolder(tree.path("moved"));
    WriteFile(tree.path("x.txt"), "x");
    WriteFile(tree.path("y.txt"), "y");
    MakeFolder(tree.path("Folder"));
    WriteFile(tree.path("Folder/f1.txt"), "1");
    WriteFile(tree.path("Folder/f2.txt"), "2");
    WriteFile(tree.path("Folder/f3.txt"), "3");
    WriteFile(tree.path("z.txt"), "z");
    WriteFile(tree.path("m.txt"), "m");

    LogCapture log;
    Progress progress;
    progress.display.answerAtName = c.cancelAt;
    progress.display.answer = kUserCancelledErr;
    Operation operation;
    ASSERT_EQ(operation.copy({tree.path("x.txt"), tree.path("y.txt"), tree.path("Folder"), tree.path("z.txt")},
                             tree.path("out")),
              0);
    ASSERT_EQ(operation.move({tree.path("m.txt")}, tree.path("moved")), 0);

    EXPECT_EQ(operation.perform(progress), kUserCancelledErr);
    std::vector<std::string> copied;
    for (const char* name : {"x copy.txt", "y copy.txt", "Folder copy", "z copy.txt"})
      if (Exists(tree.path("out/") + name)) copied.push_back(name);
    EXPECT_EQ(copied, c.copied);  // the cancelled item's partial copy is gone
    EXPECT_EQ(progress.display.begun.back(), c.cancelAt);  // nothing began after the cancel
    EXPECT_TRUE(Exists(tree.path("m.txt")));               // the later command did not run
    EXPECT_FALSE(Exists(tree.path("moved/m copy.txt")));
    EXPECT_TRUE(ZRProgressGetCancel(progress));
    EXPECT_EQ(log.events(kUserCancelledErr), 0);
  }
}

TEST(FileOperationCancel, AReportCancelledBeforeHandStopsMovesToo) {
  TempFolder tree;
  MakeFolder(tree.path("out"));
  WriteFile(tree.path("a.txt"), "a");
  Progress progress;
  ZRProgressSetCancel(progress, true);  // as a cancel button on another thread would
  Operation operation;
  ASSERT_EQ(operation.move({tree.path("a.txt")}, tree.path("out")), 0);
  EXPECT_EQ(operation.perform(progress), kUserCancelledErr);
  EXPECT_TRUE(Exists(tree.path("a.txt")));
  EXPECT_FALSE(Exists(tree.path("out/a copy.txt")));
}

TEST(FileOperationCancel, AnotherAnswerStopsOnlyTheCurrentCopy) {
  TempFolder tree;
  MakeFolder(tree.path("out"));
  WriteFile(tree.path("a.txt"), "a");
  WriteFile(tree.path("b.txt"), "b");
  Progress progress;
  progress.display.answerAtName = "a.txt";
  progress.display.answer = 4242;
  Operation operation;
  ASSERT_EQ(operation.copy({tree.path("a.txt"), tree.path("b.txt")}, tree.path("out")), 0);
  EXPECT_EQ(operation.perform(progress), 4242);
  EXPECT_FALSE(Exists(tree.path("out/a copy.txt")));
  EXPECT_EQ(ReadFile(tree.path("out/b copy.txt")), "b");
  EXPECT_FALSE(ZRProgressGetCancel(progress));
}

// --- Failures ---

TEST(FileOperationFailures, TheFirstFailureIsReportedAndTheOtherItemsStillRun) {
  const struct {
    const char* label;
    bool move;
  } cases[] = {{"copy", false}, {"move", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder tree;
    MakeFolder(tree.path("out"));
    WriteFile(tree.path("one.txt"), "1");
    WriteFile(tree.path("three.txt"), "3");
    WriteFile(tree.path("four.txt"), "4");

    LogCapture log;
    Operation operation;
    const std::vector<std::string> items = {tree.path("one.txt"), tree.path("missing.txt"), tree.path("three.txt")};
    ASSERT_EQ(c.move ? operation.move(items, tree.path("out")) : operation.copy(items, tree.path("out")), 0);
    // Later commands that succeed, or have nothing to do, do not hide the failure.
    ASSERT_EQ(operation.copy({tree.path("four.txt")}, tree.path("out")), 0);
    ASSERT_EQ(operation.copy({}, tree.path("out")), 0);

    EXPECT_EQ(operation.perform(), ENOENT);
    EXPECT_EQ(ReadFile(tree.path("out/one copy.txt")), "1");
    EXPECT_EQ(ReadFile(tree.path("out/three copy.txt")), "3");
    EXPECT_EQ(ReadFile(tree.path("out/four copy.txt")), "4");
    EXPECT_EQ(Exists(tree.path("one.txt")), !c.move);
    EXPECT_EQ(log.events(ENOENT), 1);
  }
}

TEST(FileOperationFailures, EmptyOperationsAndBadArguments) {
  TempFolder tree;
  LogCapture log;
  Operation empty;
  EXPECT_EQ(empty.perform(), 0);
  ASSERT_EQ(empty.copy({}, tree.path()), 0);
  EXPECT_EQ(empty.perform(), 0);

  Operation operation;
  Owned<CFURLRef> folder(FileURL(tree.path(), true));
  Owned<CFArrayRef> items(URLs({}));
  EXPECT_EQ(ZRFileOperationCopyItems(operation.get(), nullptr, folder), kZRBadArgumentErr);
  EXPECT_EQ(ZRFileOperationMoveItems(operation.get(), items, nullptr), kZRBadArgumentErr);
  EXPECT_EQ(ZRFileOperationCopyItems(nullptr, items, folder), kZRBadArgumentErr);
  EXPECT_EQ(ZRFileOperationPerformOperations(nullptr, nullptr), kZRBadArgumentErr);
  EXPECT_EQ(CFArrayGetCount(operation.get()->getCommands()), 0);

  // An item that is not a file URL fails alone.
  WriteFile(tree.path("a.txt"), "a");
  MakeFolder(tree.path("out"));
  Owned<CFURLRef> good(FileURL(tree.path("a.txt")));
  const void* values[] = {CFSTR("/not/a/url"), good.get()};
  Owned<CFArrayRef> mixed(CFArrayCreate(kCFAllocatorDefault, values, 2, &kCFTypeArrayCallBacks));
  Owned<CFURLRef> out(FileURL(tree.path("out"), true));
  ASSERT_EQ(ZRFileOperationCopyItems(operation.get(), mixed, out), 0);
  EXPECT_EQ(operation.perform(), kZRBadArgumentErr);
  EXPECT_EQ(ReadFile(tree.path("out/a copy.txt")), "a");
  EXPECT_EQ(log.events(kZRBadArgumentErr), 5);
}

TEST(FileOperationFailures, AFolderIsNotCopiedIntoItself) {
  TempFolder tree;
  MakeFolder(tree.path("Folder"));
  MakeFolder(tree.path("Folder/sub"));
  WriteFile(tree.path("Folder/sub/a.txt"), "a");
  for (const char* into : {"Folder", "Folder/sub"}) {
    SCOPED_TRACE(into);
    Operation operation;
    ASSERT_EQ(operation.copy({tree.path("Folder")}, tree.path(into)), 0);
    EXPECT_EQ(operation.perform(), EINVAL);
    EXPECT_FALSE(Exists(tree.path(into) + "/Folder copy"));
  }
}

TEST(FileOperationFailures, AFailedCopyLeavesNothingBehind) {
  // The second file fails half-way, whoever runs the test: a child process may write no
  // file past 4 KiB (a limit that holds for root too, unlike permissions).
  TempFolder tree;
  MakeFolder(tree.path("Folder"));
  WriteFile(tree.path("Folder/a.txt"), "a");
  WriteFile(tree.path("Folder/b.txt"), std::string(64 * 1024, 'b'));
  MakeFolder(tree.path("out"));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);  // the write answers EFBIG instead of ending the process
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(100);
    limit.rlim_cur = 4096;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(101);
    Operation operation;
    if (operation.copy({tree.path("Folder")}, tree.path("out")) != 0) ::_exit(102);
    ::_exit(operation.perform());
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), EFBIG);
  EXPECT_FALSE(Exists(tree.path("out/Folder copy")));
}

// --- What a copy keeps ---

TEST(FileOperationCopy, DataPermissionsTimesAndLinksAreKept) {
  TempFolder tree;
  MakeFolder(tree.path("Tree"));
  std::string big(3 * 1024 * 1024 + 17, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 131 % 251);
  WriteFile(tree.path("Tree/big.bin"), big);
  WriteFile(tree.path("Tree/script.sh"), "#!/bin/sh\n");
  ASSERT_EQ(::chmod(tree.path("Tree/script.sh").c_str(), 0750), 0);
  WriteFile(tree.path("Tree/readonly.txt"), "r");
  ASSERT_EQ(::chmod(tree.path("Tree/readonly.txt").c_str(), 0444), 0);
  ASSERT_EQ(::symlink("big.bin", tree.path("Tree/link").c_str()), 0);
  MakeFolder(tree.path("Tree/private"));
  WriteFile(tree.path("Tree/private/p.txt"), "p");
  SetTimes(tree.path("Tree/private/p.txt"), 1000000000, 1100000000);
  ASSERT_EQ(::chmod(tree.path("Tree/private").c_str(), 0700), 0);
  SetTimes(tree.path("Tree/private"), 1000000001, 1100000001);
  SetTimes(tree.path("Tree/big.bin"), 1000000002, 1100000002);
  ASSERT_EQ(::chmod(tree.path("Tree").c_str(), 0751), 0);
  SetTimes(tree.path("Tree"), 1000000003, 1100000003);
  MakeFolder(tree.path("out"));

  Operation operation;
  ASSERT_EQ(operation.copy({tree.path("Tree")}, tree.path("out")), 0);
  ASSERT_EQ(operation.perform(), 0);

  const std::string copy = tree.path("out/Tree copy");
  const struct {
    const char* path;
    mode_t mode;
    time_t accessed;  // 0: not set by the test
    time_t modified;
  } expected[] = {
      {"", 0751, 1000000003, 1100000003},
      {"/private", 0700, 1000000001, 1100000001},
      {"/private/p.txt", 0644, 1000000000, 1100000000},
      {"/big.bin", 0644, 1000000002, 1100000002},
      {"/script.sh", 0750, 0, 0},
      {"/readonly.txt", 0444, 0, 0},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(std::string("copy") + e.path);
    const struct stat info = Info(copy + e.path);
    EXPECT_EQ(info.st_mode & 07777, e.mode);
    if (e.modified == 0) continue;
    EXPECT_EQ(info.st_mtim.tv_sec, e.modified);
    EXPECT_EQ(info.st_mtim.tv_nsec, 987654321);
    EXPECT_EQ(info.st_atim.tv_sec, e.accessed);
  }

  // Read last: reading moves the access times checked above.
  EXPECT_TRUE(ReadFile(copy + "/big.bin") == big);
  EXPECT_EQ(ReadFile(copy + "/private/p.txt"), "p");
  char target[64] = {};
  EXPECT_EQ(::readlink((copy + "/link").c_str(), target, sizeof(target) - 1), 7);
  EXPECT_STREQ(target, "big.bin");
}

TEST(FileOperationCopy, ExtendedAttributesAreKept) {
  TempFolder tree;
  MakeFolder(tree.path("Tree"));
  WriteFile(tree.path("Tree/a.jpg"), "a");
  WriteFile(tree.path("Tree/locked.jpg"), "l");
  const char kName[] = "user.zr.rating";
  if (::setxattr(tree.path("Tree/a.jpg").c_str(), kName, "5", 1, 0) != 0) {
    if (errno == ENOTSUP) GTEST_SKIP() << "the file system of the test folder keeps no extended attributes";
    FAIL() << "setxattr: errno " << errno;
  }
  ASSERT_EQ(::setxattr(tree.path("Tree/locked.jpg").c_str(), kName, "3", 1, 0), 0);
  ASSERT_EQ(::setxattr(tree.path("Tree").c_str(), kName, "folder", 6, 0), 0);
  // A read-only file: its owner may not write its attributes until the copy lends it the
  // right, which must not outlive the copy.
  ASSERT_EQ(::chmod(tree.path("Tree/locked.jpg").c_str(), 0444), 0);
  SetTimes(tree.path("Tree/locked.jpg"), 1000000000, 1100000000);

  Operation operation;
  ASSERT_EQ(operation.copy({tree.path("Tree")}, tree.path()), 0);
  ASSERT_EQ(operation.perform(), 0);
  const std::string copy = tree.path("Tree copy");
  EXPECT_EQ(Attribute(copy + "/a.jpg", kName), "5");
  EXPECT_EQ(Attribute(copy + "/locked.jpg", kName), "3");
  EXPECT_EQ(Attribute(copy, kName), "folder");
  const struct stat info = Info(copy + "/locked.jpg");
  EXPECT_EQ(info.st_mode & 07777, 0444u);
  EXPECT_EQ(info.st_mtim.tv_sec, 1100000000);
}

// --- Together with the trash ---

TEST(FileOperationTrash, ACopyGoesToThePrivateTrashAndComesBack) {
  // The trash of a private data folder: never the real user's.
  TempFolder tree;
  MakeFolder(tree.path("home"));
  MakeFolder(tree.path("home/data"));
  ScopedEnvironment env;
  env.set("HOME", tree.path("home").c_str());
  env.set("XDG_DATA_HOME", tree.path("home/data").c_str());

  MakeFolder(tree.path("Album"));
  WriteFile(tree.path("Album/p.jpg"), "p");
  Operation operation;
  ASSERT_EQ(operation.copy({tree.path("Album")}, tree.path()), 0);
  ASSERT_EQ(operation.perform(), 0);

  const std::string copy = tree.path("Album copy");
  Owned<CFURLRef> copyURL(FileURL(copy, true));
  Owned<CFURLRef> trashed;
  ASSERT_EQ(ZRFileMgrRecycleItemCopy(copyURL, trashed.out()), 0);
  const std::string trash = tree.path("home/data/Trash");
  EXPECT_EQ(PathOf(trashed), trash + "/files/Album copy");
  EXPECT_FALSE(Exists(copy));
  EXPECT_TRUE(Exists(trash + "/info/Album copy.trashinfo"));

  ASSERT_EQ(ZRFileMgrRestoreRecycledItem(copyURL, trashed), 0);
  EXPECT_EQ(ReadFile(copy + "/p.jpg"), "p");
  EXPECT_FALSE(Exists(trash + "/files/Album copy"));
  EXPECT_FALSE(Exists(trash + "/info/Album copy.trashinfo"));
}

}  // namespace
