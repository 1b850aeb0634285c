// Dates, identifiers, the system version and the file-browser launch of ZRUtils.
#include "ZRTestSupport.h"
#include "ZRUtils.h"
#include "ZRUtilsInternal.h"

#include <CoreFoundation/CoreFoundation.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using zrtest::Utf8;

std::string RFC822(int64_t unixSeconds, double extraFraction = 0) {
  CFDateRef date = CFDateCreate(kCFAllocatorDefault,
                                static_cast<double>(unixSeconds) - kCFAbsoluteTimeIntervalSince1970 + extraFraction);
  CFStringRef text = ZRUtilsCreateRFC822Date(date);
  const std::string result = Utf8(text);
  CFRelease(text);
  CFRelease(date);
  return result;
}

// A private folder under the test home.
std::string TestFolder(const std::string& name) {
  const char* home = std::getenv("ZR_TEST_HOME");
  std::string folder = std::string(home ? home : "/tmp") + "/" + name;
  mkdir(folder.c_str(), 0700);
  return folder;
}

// Replaces PATH for the life of the scope.
class ScopedPath {
 public:
  explicit ScopedPath(const std::string& path) {
    const char* old = std::getenv("PATH");
    mHadPath = old != nullptr;
    if (old) mOld = old;
    setenv("PATH", path.c_str(), 1);
  }
  ~ScopedPath() {
    if (mHadPath) {
      setenv("PATH", mOld.c_str(), 1);
    } else {
      unsetenv("PATH");
    }
  }
  ScopedPath(const ScopedPath&) = delete;
  ScopedPath& operator=(const ScopedPath&) = delete;

 private:
  bool mHadPath = false;
  std::string mOld;
};

}  // namespace

TEST(UtilsDates, RFC822TextsWithoutLeadingZeros) {
  EXPECT_EQ(RFC822(1488704587), "Sun, 5 Mar 2017 9:3:7 GMT");
  EXPECT_EQ(RFC822(1488704587, 0.9), "Sun, 5 Mar 2017 9:3:7 GMT");  // seconds truncated
  EXPECT_EQ(RFC822(0), "Thu, 1 Jan 1970 0:0:0 GMT");
  EXPECT_EQ(RFC822(-259201), "Sun, 28 Dec 1969 23:59:59 GMT");    // before the epoch
  EXPECT_EQ(RFC822(978307200), "Mon, 1 Jan 2001 0:0:0 GMT");
  EXPECT_EQ(RFC822(1709251199), "Thu, 29 Feb 2024 23:59:59 GMT");
}

TEST(UtilsDates, RFC822OfNullIsNow) {
  CFDateRef before = CFDateCreate(kCFAllocatorDefault, CFAbsoluteTimeGetCurrent());
  CFStringRef before822 = ZRUtilsCreateRFC822Date(before);
  CFStringRef now822 = ZRUtilsCreateRFC822Date(nullptr);
  CFDateRef after = CFDateCreate(kCFAllocatorDefault, CFAbsoluteTimeGetCurrent());
  CFStringRef after822 = ZRUtilsCreateRFC822Date(after);
  const std::string now = Utf8(now822);
  EXPECT_TRUE(now == Utf8(before822) || now == Utf8(after822)) << now;
  for (CFTypeRef value : {CFTypeRef(before), CFTypeRef(after), CFTypeRef(before822), CFTypeRef(now822),
                          CFTypeRef(after822)}) {
    CFRelease(value);
  }
}

TEST(UtilsDates, DateFromUnixTime) {
  CFDateRef date = ZRUtilsCreateDateFromUnixTime(1488704587);
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(CFDateGetAbsoluteTime(date), 1488704587.0 - kCFAbsoluteTimeIntervalSince1970);
  CFStringRef text = ZRUtilsCreateRFC822Date(date);
  EXPECT_EQ(Utf8(text), "Sun, 5 Mar 2017 9:3:7 GMT");
  CFRelease(text);
  CFRelease(date);
}

TEST(UtilsIdentifiers, UniqueIDsAreFreshVersionFourUUIDs) {
  CFStringRef first = ZRUtilsCreateUniqueIDString();
  CFStringRef second = ZRUtilsCreateUniqueIDString();
  const std::string a = Utf8(first), b = Utf8(second);
  EXPECT_NE(a, b);
  ASSERT_EQ(a.size(), 36u);
  for (size_t i = 0; i < a.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      EXPECT_EQ(a[i], '-') << a;
    } else {
      EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(a[i])) && !std::islower(static_cast<unsigned char>(a[i])))
          << a;
    }
  }
  EXPECT_EQ(a[14], '4') << a;
  CFRelease(first);
  CFRelease(second);
}

TEST(UtilsSystemVersion, VersionTextsAsHexadecimalDigits) {
  struct Case {
    const char* text;
    uint32_t number;
  };
  const Case cases[] = {
      {"10.9.5", 0x1095}, {"10.8", 0x1080},  {"12", 0x1200},     {"22.04", 0x2240},
      {"6.1.0-18-amd64", 0x0610},             {"3.19.1", 0x0391}, {"123.4", 0x9940},  // capped digits
      {"", 0},            {"rolling", 0},    {"0", 0},           {nullptr, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ZRUtilsVersionNumberFromText(c.text), c.number) << (c.text ? c.text : "null");
}

TEST(UtilsSystemVersion, VersionIDOfOSReleaseTexts) {
  struct Case {
    const char* text;
    const char* versionID;  // null: none found
  };
  const Case cases[] = {
      {"NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nVERSION=\"12 (bookworm)\"\n", "12"},
      {"VERSION_ID='22.04'", "22.04"},
      {"ID=fedora\r\nVERSION_ID=40\r\n", "40"},
      {"ID=arch\nBUILD_ID=rolling\n", nullptr},
      {"XVERSION_ID=1\nOTHER_VERSION_ID=2\n", nullptr},
  };
  for (const Case& c : cases) {
    char buffer[32] = {};
    const bool found = ZRUtilsOSReleaseVersionID(c.text, buffer, sizeof(buffer));
    EXPECT_EQ(found, c.versionID != nullptr) << c.text;
    if (c.versionID) {
      EXPECT_STREQ(buffer, c.versionID);
    }
  }
  char tiny[2];
  EXPECT_FALSE(ZRUtilsOSReleaseVersionID("VERSION_ID=22.04\n", tiny, sizeof(tiny)));
}

TEST(UtilsSystemVersion, ThisSystemHasAVersion) {
  // Every Linux has os-release or at least a kernel release.
  const uint32_t version = ZRUtilsGetOSVersion();
  EXPECT_NE(version, 0u);
  EXPECT_EQ(version & 0xFFFF0000u, 0u);
}

TEST(UtilsLaunchFileBrowser, HandsTheURLToTheOpenerAsOneArgument) {
  // A stand-in opener on PATH records its arguments; the URL holds characters a shell would
  // act on, which must reach the opener unchanged.
  const std::string folder = TestFolder("utils-launch");
  const std::string bin = folder + "/bin";
  mkdir(bin.c_str(), 0700);
  const std::string record = folder + "/opened.txt";
  std::remove(record.c_str());
  {
    std::ofstream script(bin + "/xdg-open");
    // PATH holds only the stand-in's folder while it runs: the script names mv in full.
    script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record << ".tmp' && /bin/mv '" << record
           << ".tmp' '" << record << "'\n";
  }
  chmod((bin + "/xdg-open").c_str(), 0700);

  CFURLRef url = CFURLCreateWithString(kCFAllocatorDefault, CFSTR("file:///tmp/a%20b;$(touch%20x)/"), nullptr);
  ASSERT_NE(url, nullptr);
  const std::string expected = Utf8(CFURLGetString(url));
  {
    ScopedPath path(bin);
    EXPECT_EQ(ZRUtilsLaunchFileBrowserAtLocation(url), 0);
  }
  CFRelease(url);

  // The opener runs on its own; give it up to ten seconds to leave its record.
  std::string contents;
  for (int i = 0; i < 1000 && contents.empty(); ++i) {
    std::ifstream in(record);
    if (in) {
      std::stringstream all;
      all << in.rdbuf();
      contents = all.str();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  EXPECT_EQ(contents, "1\n" + expected + "\n");
}

TEST(UtilsLaunchFileBrowser, Refusals) {
  zrtest::LogCapture events;
  EXPECT_EQ(ZRUtilsLaunchFileBrowserAtLocation(nullptr), -1);
  CFURLRef optionLike = CFURLCreateWithString(kCFAllocatorDefault, CFSTR("-x"), nullptr);
  ASSERT_NE(optionLike, nullptr);
  EXPECT_EQ(ZRUtilsLaunchFileBrowserAtLocation(optionLike), -1);
  CFRelease(optionLike);
  EXPECT_EQ(events.events(-1), 2);

  // No opener anywhere on PATH: the platform's error number.
  const std::string empty = TestFolder("utils-launch-empty");
  CFURLRef url = CFURLCreateWithString(kCFAllocatorDefault, CFSTR("file:///tmp/"), nullptr);
  ScopedPath path(empty);
  EXPECT_EQ(ZRUtilsLaunchFileBrowserAtLocation(url), ENOENT);
  CFRelease(url);
}
