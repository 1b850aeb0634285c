// The version rules, and the version strings of a main bundle read in a fresh process
// (the main bundle and the cached strings are made once per process, so each bundle is
// read by a child run of this test program with ZR_BUNDLE_DIR pointing at it).
#include "CBaseProcessVersion.h"
#include "ProcessTestSupport.h"
#include "ZRProcess.h"

#include <CoreFoundation/CFArray.h>

#include <cerrno>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const char kZeroMessage[] = "Version should not be zero.";

TEST(ProcessVersionNumber, WeighsTheFirstThreePartsAndStopsAtTheFirstNonNumber) {
  struct Case {
    const char* version;  // null: no version
    int32_t number;
    const char* conversionMessage;  // null: none logged
  } cases[] = {
      {"11.5.2", 1152, nullptr},
      {"2.1", 210, nullptr},
      {"11", 1100, nullptr},
      {"1.2.3.4", 123, nullptr},  // parts after the third are not read
      {"10.10.10", 1110, nullptr},  // weights, not digits: 1000 + 100 + 10
      {"11.x", 1100, "Could not convert 'x' to integer at index 1 in version string '11.x'."},
      {"1.2b.3", 100, "Could not convert '2b' to integer at index 1 in version string '1.2b.3'."},
      {"2..1", 200, "Could not convert '' to integer at index 1 in version string '2..1'."},
      {"1.2.x", 120, "Could not convert 'x' to integer at index 2 in version string '1.2.x'."},
      {"1.2.3.x", 123, nullptr},  // a fourth part is never looked at
      {"beta", 0, "Could not convert 'beta' to integer at index 0 in version string 'beta'."},
      {"0.0", 0, nullptr},
      {nullptr, 0, nullptr},
  };
  for (const Case& c : cases) {
    LogCapture log;
    CFStringRef version = c.version ? Cf(c.version) : nullptr;
    EXPECT_EQ(c.number, CBaseProcessVersionToBCD(version)) << (c.version ? c.version : "null");
    if (version) CFRelease(version);
    EXPECT_EQ(c.conversionMessage ? 1 : 0, log.count("Could not convert")) << (c.version ? c.version : "null");
    if (c.conversionMessage) {
      EXPECT_EQ(1, log.count(c.conversionMessage));
    }
    EXPECT_EQ(c.number == 0 ? 1 : 0, log.count(kZeroMessage)) << (c.version ? c.version : "null");
  }
}

TEST(ProcessInfoString, BuildBeforeTheCopyrightPartAndCopyrightAfterItsWord) {
  struct Case {
    const char* info;
    const char* build;      // null: none
    const char* copyright;  // null: none
  } cases[] = {
      {"2.1.0 (1042), Copyright \xC2\xA9 2016 Mavrel", "2.1.0 (1042)", " \xC2\xA9 2016 Mavrel"},
      {"2.1.0, copyright 2016", "2.1.0", " 2016"},  // the word in any letter case
      {"2.1.0 (1042)", "2.1.0 (1042)", nullptr},
      {"Copyright 2016", "Copyright 2016", nullptr},  // no comma and blank before the word
      {"a, b, Copyright c", "a, b", " c"},
  };
  for (const Case& c : cases) {
    CFStringRef info = Cf(c.info);
    CFStringRef build = CBaseProcessCopyBuildText(info);
    CFStringRef copyright = CBaseProcessCopyCopyrightText(info);
    EXPECT_EQ(c.build ? c.build : "<null>", Utf8(build)) << c.info;
    EXPECT_EQ(c.copyright ? c.copyright : "<null>", Utf8(copyright)) << c.info;
    if (build) CFRelease(build);
    if (copyright) CFRelease(copyright);
    CFRelease(info);
  }
  EXPECT_EQ(nullptr, CBaseProcessCopyBuildText(nullptr));
  EXPECT_EQ(nullptr, CBaseProcessCopyCopyrightText(nullptr));
}

// ---- In a fresh process ---------------------------------------------------------------

const char kChildMark[] = "ZR_PROCESS_TEST_MARK";
const char kChildCase[] = "ZR_PROCESS_TEST_CASE";
const char kProbeArgument[] = "--zr-probe=caf\xC3\xA9 au lait";

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string InfoPlist(const std::string& entries) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + entries + "</dict>\n</plist>\n";
}

// Runs this test program's child test for `caseName` with the bundle folder; returns the
// text the child wrote to its mark file ("ok" when every check held).
std::string RunChild(const std::string& bundle, const std::string& caseName, const std::string& folder) {
  const std::string mark = folder + "/mark-" + caseName;
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
  environment.push_back("ZR_BUNDLE_DIR=" + bundle);
  environment.push_back(std::string(kChildMark) + "=" + mark);
  environment.push_back(std::string(kChildCase) + "=" + caseName);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = "/proc/self/exe";
  std::string filter = "--gtest_filter=ProcessMainBundleChild.*";
  std::string probe = kProbeArgument;
  char* argv[] = {program.data(), filter.data(), probe.data(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, envp.data()) != 0) return "spawn failed";
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed: " + ReadFile(mark);
  return ReadFile(mark);
}

TEST(ProcessMainBundle, VersionStringsOfTheInfoDictionary) {
  TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string bundle = folder.path() + "/Corvane Lumex.app";
  ASSERT_EQ(0, mkdir(bundle.c_str(), 0755));
  WriteFile(bundle + "/Info.plist",
            InfoPlist("<key>CFBundleShortVersionString</key><string>11.x.3</string>\n"
                      "<key>CFBundleGetInfoString</key><string>11.0 (1042), Copyright \xC2\xA9 2016 Mavrel</string>\n"));
  EXPECT_EQ("ok", RunChild(bundle, "present", folder.path()));
}

TEST(ProcessMainBundle, MissingVersionStringsAreLogged) {
  TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string bundle = folder.path() + "/Bare";
  ASSERT_EQ(0, mkdir(bundle.c_str(), 0755));
  WriteFile(bundle + "/Info.plist", InfoPlist("<key>CFBundleGetInfoString</key><string>11.0 (1042)</string>\n"));
  EXPECT_EQ("ok", RunChild(bundle, "missing", folder.path()));
}

// The checks of the child process started by the tests above. Registered as a test only in
// that child (see below), so a normal run neither lists nor skips it.
class ProcessMainBundleChild : public ::testing::Test {
 public:
  void TestBody() override;
};

void ProcessMainBundleChild::TestBody() {
  const char* mark = std::getenv(kChildMark);
  const char* caseName = std::getenv(kChildCase);
  ASSERT_TRUE(mark && caseName);
  LogCapture log;
  if (std::string(caseName) == "present") {
    EXPECT_EQ("11.x.3", Utf8(ZRProcessGetAppVersion()));
    EXPECT_EQ(1100, ZRProcessGetAppVersionBCD());
    EXPECT_EQ(1, log.count("Could not convert 'x' to integer at index 1 in version string '11.x.3'."));
    EXPECT_EQ(1100, ZRProcessGetAppVersionBCD());  // cached: worked out and logged once
    EXPECT_EQ(1, log.count("Could not convert"));
    EXPECT_EQ(ZRProcessGetAppVersion(), ZRProcessGetAppVersion());  // one cached copy
    EXPECT_EQ("11.0 (1042)", Utf8(ZRProcessGetBuildString()));
    EXPECT_EQ(" \xC2\xA9 2016 Mavrel", Utf8(ZRProcessGetCopyrightString()));
    EXPECT_EQ(0, log.count("should not be"));

    CFURLRef location = ZRProcessCreateCurrentProcessPath();
    UInt8 path[4096] = {};
    ASSERT_TRUE(location && CFURLGetFileSystemRepresentation(location, true, path, sizeof path));
    EXPECT_EQ(std::string(std::getenv("ZR_BUNDLE_DIR")), reinterpret_cast<const char*>(path));
    CFRelease(location);

    CFMutableArrayRef arguments = ZRProcessGetCmdLineCopy();
    ASSERT_NE(nullptr, arguments);
    ASSERT_EQ(2, CFArrayGetCount(arguments));
    EXPECT_EQ("--gtest_filter=ProcessMainBundleChild.*", Utf8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(arguments, 0))));
    EXPECT_EQ(kProbeArgument, Utf8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(arguments, 1))));
    CFRelease(arguments);
  } else {
    EXPECT_EQ(nullptr, ZRProcessGetAppVersion());
    EXPECT_EQ(1, log.count("ZRProcessGetAppVersion - Version should not be NULL."));
    EXPECT_EQ(0, ZRProcessGetAppVersionBCD());
    EXPECT_EQ(1, log.count(kZeroMessage));
    EXPECT_EQ("11.0 (1042)", Utf8(ZRProcessGetBuildString()));
    EXPECT_EQ(nullptr, ZRProcessGetCopyrightString());
    EXPECT_EQ(1, log.count("ZRProcessGetCopyrightString - Copyright should not be NULL."));
  }
  WriteFile(mark, HasFailure() ? "failed" : "ok");
}

// The child is this test program started with the mark and the case in its environment.
const bool kChildRegistered = [] {
  if (!std::getenv(kChildMark) || !std::getenv(kChildCase)) return false;
  ::testing::RegisterTest("ProcessMainBundleChild", "Strings", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> ::testing::Test* { return new ProcessMainBundleChild; });
  return true;
}();

}  // namespace
