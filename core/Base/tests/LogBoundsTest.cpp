// The log stays bounded however long a program runs and whatever its clients send: lines
// that repeat (the same text, or one call site's lines whatever their values) are held
// back past a burst and reported when the window ends, and the log file rolls at its size
// limit, keeping a few files.
#include "CBaseLogMgr.h"
#include "CBaseLogRepeatLimit.h"
#include "CBaseLoggerFile.h"
#include "ZRLog.h"
#include "ZRTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using zrtest::Cf;
using zrtest::FileURL;
using zrtest::Utf8;

int64_t FileSize(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

int Count(const std::vector<std::string>& lines, const std::string& part) {
  int n = 0;
  for (const std::string& line : lines) n += line.find(part) != std::string::npos ? 1 : 0;
  return n;
}

CFAbsoluteTime gNow = 0;
CFAbsoluteTime TestClock() { return gNow; }

struct Recorder {
  std::vector<std::string> lines;
  __ZRLogger* logger = ZRLoggerCreate();
  Recorder() {
    static const ZRLoggerProcs procs = {
        [](void* refcon, CFStringRef line) { static_cast<Recorder*>(refcon)->lines.push_back(Utf8(line)); }, nullptr,
        nullptr};
    ZRLoggerSetProcs(logger, &procs, this);
  }
  ~Recorder() { ZRLoggerRelease(logger); }
};

// A log file in a private folder, a clock the test moves, and a manager that has counted
// nothing yet.
class LogBounds : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(mTemp.path().empty());
    Reset();
    gNow = 500000000.0;
    CBaseLogMgr::GetSharedInstance()->SetClock(TestClock);
    mLog = mTemp.path("Product Log.txt");
  }
  void TearDown() override { Reset(); }
  static void Reset() {
    ZRLogRemoveAllLoggers();
    CBaseLogMgr::GetSharedInstance()->SetClock(nullptr);
    CBaseLogMgr::GetSharedInstance()->ForgetRepeats();
  }
  void AddFile() {
    CFURLRef url = FileURL(mLog);
    ZRLogAddFileLogger(url);
    CFRelease(url);
  }

  zrtest::TempFolder mTemp{"logbounds"};
  std::string mLog;
};

TEST(LogRepeatLimit, AFormatNamesItsCallSiteOnlyWithWordsOfItsOwn) {
  struct Case {
    const char* format;
    bool site;
  };
  const Case cases[] = {
      {"KLConduitMgr: unknown command %s\n", true},
      {"KLMainWindow: unhandled request %s\n", true},
      {"%s\n", false},
      {"%s%d\n", false},
      {"%s %d\n", false},
      {"%-20s%08.3lf%%\n", false},  // modifiers and conversions are no words
      {"Shut-down: %s\n", true},
      {"ab %@ cd %@ ef", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(CBaseLogRepeatLimit::SiteKind(c.format) != 0, c.site);
    CFStringRef format = Cf(c.format);
    // The same kind whether the format comes as bytes or as a string.
    EXPECT_EQ(CBaseLogRepeatLimit::SiteKind(format), CBaseLogRepeatLimit::SiteKind(c.format));
    CFRelease(format);
  }
  EXPECT_NE(CBaseLogRepeatLimit::SiteKind("KLConduitMgr: unknown command %s\n"),
            CBaseLogRepeatLimit::SiteKind("KLConduitMgr: refused path %s\n"));
}

TEST_F(LogBounds, AFloodOfOneCallSiteIsHeldBackInTheFileAndReportedWhenItsWindowEnds) {
  AddFile();
  Recorder everything;
  ZRLogAddLogger(everything.logger);
  const CBaseLogRepeatLimit::Limits limits = CBaseLogRepeatLimit::kDefaultLimits;
  // A client sends a thousand different unknown commands within a second.
  for (int i = 0; i < 1000; ++i) ZRLogUTF8("KLConduitMgr: unknown command c%d\n", i);
  // One line of another kind in the same window is not held back.
  ZRLog(CFSTR("a line of its own"));
  gNow += limits.windowSeconds + 1;
  ZRLogUTF8("KLConduitMgr: unknown command later\n");
  ZRLogRemoveAllLoggers();

  const std::vector<std::string> lines = Lines(Contents(mLog));
  EXPECT_EQ(Count(lines, " - KLConduitMgr: unknown command c"), limits.siteBurst);
  EXPECT_EQ(Count(lines, "a line of its own"), 1);
  ASSERT_EQ(Count(lines, "(left out 800 more lines like this one: KLConduitMgr: unknown command c200)"), 1)
      << Contents(mLog).substr(0, 2000);
  // The report comes before the first line of the new window, which goes out again.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_NE(lines[lines.size() - 2].find("(left out 800"), std::string::npos);
  EXPECT_NE(lines.back().find("unknown command later"), std::string::npos);
  // A logger that does not hold back repeats is given every line and no report.
  EXPECT_EQ(Count(everything.lines, "unknown command c"), 1000);
  EXPECT_EQ(Count(everything.lines, "left out"), 0);
}

TEST_F(LogBounds, AFloodOfDifferentTextsLeavesRoomToHoldBackTheNextCallSite) {
  AddFile();
  const CBaseLogRepeatLimit::Limits limits = CBaseLogRepeatLimit::kDefaultLimits;
  // More different texts than the limit follows, then a flood of another call site.
  const int kTexts = static_cast<int>(limits.maxKinds) * 2;
  for (int i = 0; i < kTexts; ++i) ZRLogUTF8("KLConduitMgr: unknown command c%d\n", i);
  for (int i = 0; i < 1000; ++i) ZRLogUTF8("KLMainWindow: unhandled request u%d\n", i);
  ZRLogRemoveAllLoggers();
  const std::vector<std::string> lines = Lines(Contents(mLog));
  EXPECT_EQ(Count(lines, " - KLConduitMgr: unknown command c"), limits.siteBurst);
  EXPECT_EQ(Count(lines, " - KLMainWindow: unhandled request u"), limits.siteBurst);
}

TEST_F(LogBounds, TheSameTextAgainIsHeldBackWhateverItsFormat) {
  AddFile();
  const CBaseLogRepeatLimit::Limits limits = CBaseLogRepeatLimit::kDefaultLimits;
  // A failing check in a loop: event lines and pass-through formats carry no call site of
  // their own, so their texts count.
  for (int i = 0; i < 100; ++i) {
    ZRLogEvent(1005, "CHTTPMessageTransfer.cpp", 40);
    ZRLogUTF8("%s\n", "a text from elsewhere");
  }
  for (int i = 0; i < 30; ++i) ZRLogUTF8("%s\n", ("different text " + std::to_string(i)).c_str());
  gNow += limits.windowSeconds;
  ZRLogEvent(1005, "CHTTPMessageTransfer.cpp", 40);
  ZRLogRemoveAllLoggers();

  const std::vector<std::string> lines = Lines(Contents(mLog));
  EXPECT_EQ(Count(lines, "Event (1005) on line 40 of CHTTPMessageTransfer.cpp"), limits.textBurst + 1 + 1);
  EXPECT_EQ(Count(lines, "(left out 80 more lines like this one: Event (1005) on line 40"), 1);
  EXPECT_EQ(Count(lines, "a text from elsewhere"), limits.textBurst + 1);
  EXPECT_EQ(Count(lines, "(left out 80 more lines like this one: a text from elsewhere)"), 1);
  EXPECT_EQ(Count(lines, "different text "), 30);
}

TEST_F(LogBounds, TheFileRollsPastItsLimitAndKeepsAFewFiles) {
  EXPECT_EQ(CBaseLoggerFile::KeptPath("/a/Product Log.txt", 1), "/a/Product Log.1.txt");
  EXPECT_EQ(CBaseLoggerFile::KeptPath("/a.b/log", 2), "/a.b/log.2");
  EXPECT_EQ(CBaseLoggerFile::KeptPath("/a/.log", 3), "/a/.log.3");

  AddFile();
  // Lines of a megabyte each, every one different from the start: nothing holds them back.
  const std::string filler(1000000, 'x');
  const int kLines = 60;
  for (int i = 0; i < kLines; ++i) {
    CFStringRef text = Cf("line " + std::to_string(i) + " " + filler);
    ZRLogNoArgs(text);
    CFRelease(text);
  }
  ZRLogRemoveAllLoggers();

  const int64_t lineBytes = static_cast<int64_t>(filler.size()) + 100;
  int64_t total = 0;
  for (int index = 0; index <= CBaseLoggerFile::kKeptFiles + 1; ++index) {
    const std::string path = index == 0 ? mLog : CBaseLoggerFile::KeptPath(mLog, index);
    const int64_t size = FileSize(path);
    SCOPED_TRACE(path);
    if (index > CBaseLoggerFile::kKeptFiles) {
      EXPECT_EQ(size, -1);  // no more files than the kept ones
      continue;
    }
    ASSERT_GT(size, 0);
    EXPECT_LE(size, CBaseLoggerFile::kSizeLimit + lineBytes);
    total += size;
  }
  EXPECT_LE(total, (CBaseLoggerFile::kKeptFiles + 1) * (CBaseLoggerFile::kSizeLimit + lineBytes));
  // The newest lines are in the log, the ones before them in the first kept file.
  EXPECT_NE(Contents(mLog).find("line " + std::to_string(kLines - 1) + " "), std::string::npos);
  const std::string first = Contents(CBaseLoggerFile::KeptPath(mLog, 1));
  EXPECT_EQ(first.find("line " + std::to_string(kLines - 1) + " "), std::string::npos);
  EXPECT_NE(first.find("line " + std::to_string(kLines - 11) + " "), std::string::npos) << first.substr(0, 100);
}

TEST_F(LogBounds, AFileOverTheLimitAtStartIsRolledAndTheKeptOnesMoveOn) {
  // The log over the limit (sparse: nothing is really written) and three kept files.
  const int fd = ::open(mLog.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, CBaseLoggerFile::kSizeLimit + 1), 0);
  ::close(fd);
  for (int index = 1; index <= CBaseLoggerFile::kKeptFiles; ++index)
    std::ofstream(CBaseLoggerFile::KeptPath(mLog, index)) << "kept " << index;
  AddFile();
  ZRLog(CFSTR("fresh"));
  ZRLogRemoveAllLoggers();

  EXPECT_NE(Contents(mLog).find("fresh\n"), std::string::npos);
  EXPECT_LT(FileSize(mLog), 100);
  EXPECT_EQ(FileSize(CBaseLoggerFile::KeptPath(mLog, 1)), CBaseLoggerFile::kSizeLimit + 1);
  EXPECT_EQ(Contents(CBaseLoggerFile::KeptPath(mLog, 2)), "kept 1");
  EXPECT_EQ(Contents(CBaseLoggerFile::KeptPath(mLog, 3)), "kept 2");
  EXPECT_EQ(FileSize(CBaseLoggerFile::KeptPath(mLog, 4)), -1);  // the oldest went
}

}  // namespace
