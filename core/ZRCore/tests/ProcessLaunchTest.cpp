// Starting programs and finding running ones. The programs are small shell scripts
// written at test time.
#include "ProcessTestSupport.h"
#include "ZRErrors.h"
#include "ZRProcess.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFNumber.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Writes an executable script.
void WriteScript(const std::string& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body;
  ASSERT_EQ(0, chmod(path.c_str(), 0755));
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Waits up to ten seconds for a launched program to act; true when `done` came true.
template <typename Done>
bool WaitFor(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// A program that writes its process id and its arguments, one per line, to "args" beside
// itself; the file appears whole (written aside, then renamed).
const char kRecorder[] =
    "dir=$(dirname \"$0\")\n"
    "{ echo \"$$\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$dir/args.tmp\"\n"
    "mv \"$dir/args.tmp\" \"$dir/args\"\n";

TEST(ProcessLaunch, TextItemsThenDocumentsReachTheProgram) {
  TempFolder folder;
  const std::string bundle = folder.path() + "/Recorder.app";
  ASSERT_EQ(0, mkdir(bundle.c_str(), 0755));
  WriteScript(bundle + "/Recorder", kRecorder);
  const std::string photo = folder.path() + "/photo one.jpg";
  std::ofstream(photo) << "x";

  CFURLRef application = FileURL(bundle, true);
  CFURLRef document = FileURL(photo);
  CFURLRef web = CFURLCreateWithString(nullptr, CFSTR("https://example.com/a?b=c"), nullptr);
  const void* items[] = {CFSTR("--plugin=resize"), document, CFSTR("--host=photoshop"), web};
  CFArrayRef list = CFArrayCreate(nullptr, items, 4, &kCFTypeArrayCallBacks);
  int32_t pid = 0;
  EXPECT_EQ(0, ZRProcessLaunchApplication2(application, list, kZRProcessLaunchAsync | kZRProcessLaunchNewInstance, &pid));
  EXPECT_GT(pid, 0);
  ASSERT_TRUE(WaitFor([&]() { return Exists(bundle + "/args"); }));
  EXPECT_EQ(std::to_string(pid) + "\n--plugin=resize\n--host=photoshop\n" + photo + "\nhttps://example.com/a?b=c\n",
            ReadFile(bundle + "/args"));
  CFRelease(list);
  CFRelease(web);
  CFRelease(document);
  CFRelease(application);
}

TEST(ProcessLaunch, InstallFolderWithoutItemsOrProcessId) {
  TempFolder folder;
  const std::string install = folder.path() + "/Recorder";
  ASSERT_EQ(0, mkdir(install.c_str(), 0755));
  ASSERT_EQ(0, mkdir((install + "/bin").c_str(), 0755));
  WriteScript(install + "/bin/Recorder", kRecorder);
  CFURLRef application = FileURL(install, true);
  EXPECT_EQ(0, ZRProcessLaunchApplication(application, nullptr));
  ASSERT_TRUE(WaitFor([&]() { return Exists(install + "/bin/args"); }));
  const std::string args = ReadFile(install + "/bin/args");
  EXPECT_EQ(1, std::count(args.begin(), args.end(), '\n'));  // its process id alone
  CFRelease(application);
}

TEST(ProcessLaunch, RefusedLaunches) {
  TempFolder folder;
  WriteScript(folder.path() + "/tool", "exit 0\n");
  const std::string locked = folder.path() + "/locked";
  std::ofstream(locked) << "#!/bin/sh\n";
  CFURLRef tool = FileURL(folder.path() + "/tool");
  CFURLRef missing = FileURL(folder.path() + "/missing");
  CFURLRef lockedURL = FileURL(locked);
  CFURLRef web = CFURLCreateWithString(nullptr, CFSTR("https://example.com/tool"), nullptr);
  int32_t number = 5;
  CFNumberRef five = CFNumberCreate(nullptr, kCFNumberSInt32Type, &number);
  const void* badItems[] = {CFSTR("--ok"), five};
  CFArrayRef bad = CFArrayCreate(nullptr, badItems, 2, &kCFTypeArrayCallBacks);

  LogCapture log;
  int32_t pid = -3;
  EXPECT_EQ(ENOENT, ZRProcessLaunchApplication2(missing, nullptr, 0, &pid));
  EXPECT_EQ(EACCES, ZRProcessLaunchApplication2(lockedURL, nullptr, 0, &pid));
  EXPECT_EQ(kZRBadArgumentErr, ZRProcessLaunchApplication2(nullptr, nullptr, 0, &pid));
  EXPECT_EQ(kZRBadArgumentErr, ZRProcessLaunchApplication2(web, nullptr, 0, &pid));
  EXPECT_EQ(kZRBadArgumentErr, ZRProcessLaunchApplication2(tool, bad, 0, &pid));
  EXPECT_EQ(-3, pid);
  // Each failure is reported once.
  EXPECT_EQ(1, log.count("Event (" + std::to_string(ENOENT) + ")"));
  EXPECT_EQ(1, log.count("Event (" + std::to_string(EACCES) + ")"));
  EXPECT_EQ(3, log.count("Event (1005)"));

  CFRelease(bad);
  CFRelease(five);
  CFRelease(web);
  CFRelease(lockedURL);
  CFRelease(missing);
  CFRelease(tool);
}

// A program named "ZrPidProbe" that waits, opening a pipe nobody writes to, until killed.
TEST(ProcessLookup, FindsARunningProgramByIdentifierUntilItEnds) {
  TempFolder folder;
  const std::string probe = folder.path() + "/ZrPidProbe";
  const std::string pipe = folder.path() + "/pipe";
  ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
  // No command substitution: a forked subshell would carry the same name for a moment.
  WriteScript(probe, "read line < \"$1\"\n");
  CFURLRef application = FileURL(probe);
  CFStringRef pipeArgument = Cf(pipe);
  const void* items[] = {pipeArgument};
  CFArrayRef arguments = CFArrayCreate(nullptr, items, 1, &kCFTypeArrayCallBacks);
  int32_t pid = 0;
  ASSERT_EQ(0, ZRProcessLaunchApplication2(application, arguments, 1, &pid));
  CFRelease(arguments);
  CFRelease(pipeArgument);
  CFRelease(application);

  const auto lookup = [](const char* identifier) {
    CFStringRef text = Cf(identifier);
    const int32_t found = ZRProcessGetPIDWithAppID(text);
    CFRelease(text);
    return found;
  };
  EXPECT_TRUE(WaitFor([&]() { return lookup("com.mavrel.zrpidprobe") == pid; }));
  EXPECT_EQ(pid, lookup("ZRPIDPROBE"));  // no dots: the whole identifier is the name
  EXPECT_EQ(0, lookup("com.mavrel.NoSuchProgramAnywhere"));
  EXPECT_EQ(0, lookup("com.mavrel."));

  CFArrayRef pids = ZRProcessGetPIDSCopy();
  ASSERT_NE(nullptr, pids);
  int32_t previous = 0;
  bool sawSelf = false, sawProbe = false;
  for (CFIndex index = 0; index < CFArrayGetCount(pids); ++index) {
    int32_t value = 0;
    CFNumberGetValue(static_cast<CFNumberRef>(CFArrayGetValueAtIndex(pids, index)), kCFNumberSInt32Type, &value);
    EXPECT_LT(previous, value);
    previous = value;
    sawSelf = sawSelf || value == ZRProcessGetPID();
    sawProbe = sawProbe || value == pid;
  }
  EXPECT_TRUE(sawSelf);
  EXPECT_TRUE(sawProbe);
  CFRelease(pids);

  EXPECT_EQ(0, ZRProcessKill(pid));
  // Once ended and collected, the program is no longer found.
  EXPECT_TRUE(WaitFor([&]() { return lookup("com.mavrel.zrpidprobe") == 0; }));
}

TEST(ProcessKill, RefusesProcessGroups) {
  LogCapture log;
  EXPECT_EQ(kZRBadArgumentErr, ZRProcessKill(0));
  EXPECT_EQ(kZRBadArgumentErr, ZRProcessKill(-1));
  EXPECT_EQ(2, log.count("Event (1005)"));
}

}  // namespace
