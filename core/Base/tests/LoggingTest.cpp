#include "CBaseLogMgr.h"
#include "CBaseLoggerFile.h"
#include "ZRLog.h"
#include "ZRTestSupport.h"
#include "zrsys/ZRSysThread.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFURL.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <future>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using zrtest::Cf;
using zrtest::FileURL;
using zrtest::PathOf;
using zrtest::Utf8;

int64_t FileSize(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

std::string ReadTail(const std::string& path, size_t count) {
  std::string text;
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return text;
  const int64_t size = FileSize(path);
  const int64_t from = size > static_cast<int64_t>(count) ? size - static_cast<int64_t>(count) : 0;
  text.resize(static_cast<size_t>(size - from));
  text.resize(static_cast<size_t>(::pread(fd, text.data(), text.size(), from)));
  ::close(fd);
  return text;
}

// An external logger that records what it receives and how often it is started and
// shut down.
struct Recorder {
  std::vector<std::string> lines;
  int startups = 0;
  int shutdowns = 0;
  __ZRLogger* logger = nullptr;

  Recorder() {
    static const ZRLoggerProcs procs = {
        [](void* refcon, CFStringRef line) { static_cast<Recorder*>(refcon)->lines.push_back(Utf8(line)); },
        [](void* refcon) { ++static_cast<Recorder*>(refcon)->startups; },
        [](void* refcon) { ++static_cast<Recorder*>(refcon)->shutdowns; }};
    logger = ZRLoggerCreate();
    ZRLoggerSetProcs(logger, &procs, this);
  }
  ~Recorder() { ZRLoggerRelease(logger); }
};

// The absolute time of a local wall-clock time, plus a fraction of a second.
CFAbsoluteTime LocalTime(int year, int month, int day, int hour, int minute, int second, double fraction = 0) {
  tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  fields.tm_isdst = -1;
  return static_cast<double>(std::mktime(&fields)) - kCFAbsoluteTimeIntervalSince1970 + fraction;
}

CFAbsoluteTime gNow = 0;
CFAbsoluteTime FixedClock() { return gNow; }

// Every test starts and ends with no loggers, no source and the system clock, so the
// process-wide manager carries nothing from one test to the next.
class Logging : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    ZRLogRemoveAllLoggers();
    ZRLogSetSource(nullptr);
    CBaseLogMgr::GetSharedInstance()->SetClock(nullptr);
    CBaseLogMgr::GetSharedInstance()->ForgetRepeats();
  }
  static void FixClock(CFAbsoluteTime now) {
    gNow = now;
    CBaseLogMgr::GetSharedInstance()->SetClock(FixedClock);
  }
};

const std::string kStamp = "2016-03-07 9:05:03 ";

TEST_F(Logging, DefaultStyleLineLayout) {
  const ZRLogStyle style = ZRLogGetDefaultLogStyle();
  EXPECT_EQ(style.newLine, 1);
  EXPECT_EQ(style.timeStamp, 1);
  EXPECT_EQ(style.threadMark, 0);
  EXPECT_EQ(style.indentation, 0);
  EXPECT_EQ(style.indentationWrap, 0);
  EXPECT_EQ(style.level, 4);

  FixClock(LocalTime(2016, 3, 7, 9, 5, 3));
  Recorder recorder;
  ZRLogAddLogger(recorder.logger);
  ZRLog(CFSTR("text %d"), 7);
  ASSERT_EQ(recorder.lines.size(), 1u);
  EXPECT_EQ(recorder.lines[0], kStamp + "Corvane - text 7\n");
}

TEST_F(Logging, TimeStampSourceComesFromMessageThenManagerThenDefault) {
  FixClock(LocalTime(2016, 3, 7, 9, 5, 3));
  Recorder recorder;
  ZRLogAddLogger(recorder.logger);
  ZRLogWithParams(4, nullptr, 0, CFSTR("a"));
  ZRLogSetSource(CFSTR("Manager"));
  ZRLogWithParams(4, nullptr, 0, CFSTR("b"));
  ZRLogWithParams(4, CFSTR("Message"), 0, CFSTR("c"));
  ZRLogSetSource(nullptr);
  ZRLogWithParams(4, nullptr, 0, CFSTR("d"));
  const std::vector<std::string> expected = {kStamp + "Corvane - a\n", kStamp + "Manager - b\n",
                                             kStamp + "Message - c\n", kStamp + "Corvane - d\n"};
  EXPECT_EQ(recorder.lines, expected);
}

TEST_F(Logging, SetSourceKeepsItsOwnReference) {
  FixClock(LocalTime(2016, 3, 7, 9, 5, 3));
  CFStringRef name = Cf("Transient");
  ZRLogSetSource(name);
  CFRelease(name);  // the manager's reference keeps it
  CFStringRef line = CBaseLogMgr::GetSharedInstance()->CreateMessageNoArgs(nullptr, nullptr, 0, CFSTR("x"));
  EXPECT_EQ(Utf8(line), kStamp + "Transient - x\n");
  CFRelease(line);
}

TEST_F(Logging, TimeStampFieldsAndSecondsThatNeverReachSixty) {
  struct Case {
    CFAbsoluteTime at;
    const char* stamp;
  };
  const Case cases[] = {
      {LocalTime(2016, 3, 7, 9, 5, 59, 0.7), "2016-03-07 9:05:59 "},
      {LocalTime(2016, 3, 7, 9, 5, 59, 0.999), "2016-03-07 9:05:59 "},
      {LocalTime(2016, 3, 7, 9, 5, 3, 0.5), "2016-03-07 9:05:03 "},
      {LocalTime(2016, 12, 31, 23, 59, 0, 0.0), "2016-12-31 23:59:00 "},
      {LocalTime(999, 1, 2, 0, 0, 9, 0.25), " 999-01-02 0:00:09 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp);
    FixClock(c.at);
    const ZRLogStyle style{0, 1, 0, 0, 0, 4};
    CFStringRef line = CBaseLogMgr::GetSharedInstance()->CreateMessage(&style, nullptr, 0, CFSTR("%s"), "x");
    EXPECT_EQ(Utf8(line), std::string(c.stamp) + "Corvane - x");
    CFRelease(line);
  }
  EXPECT_EQ(CBaseLogMgr::StampSeconds(59.7), 59.0);
  EXPECT_EQ(CBaseLogMgr::StampSeconds(0.2), 0.0);
}

TEST_F(Logging, SystemClockGivesTodaysDate) {
  const time_t now = std::time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d ", &local);
  CFStringRef line = CBaseLogMgr::GetSharedInstance()->CreateMessageNoArgs(nullptr, nullptr, 0, CFSTR("x"));
  // Run exactly at midnight the date may roll over between the two readings.
  const std::string text = Utf8(line);
  CFRelease(line);
  EXPECT_EQ(text.rfind(date, 0), 0u) << text;
}

std::atomic<int> gDescriptions{0};
CFStringRef CountedDescription(const void*) {
  ++gDescriptions;
  return CFStringCreateWithCString(nullptr, "costly", kCFStringEncodingUTF8);
}

TEST_F(Logging, LevelAboveFourIsDroppedBeforeFormatting) {
  // An array whose element description counts its calls stands in for an argument that
  // is expensive to describe.
  CFArrayCallBacks callbacks = {0, nullptr, nullptr, CountedDescription, nullptr};
  const void* values[] = {reinterpret_cast<const void*>(uintptr_t{1})};
  CFArrayRef costly = CFArrayCreate(nullptr, values, 1, &callbacks);
  Recorder recorder;
  ZRLogAddLogger(recorder.logger);

  ZRLogWithParams(4, nullptr, 0, CFSTR("%@"), costly);  // control: level 4 formats
  ASSERT_EQ(recorder.lines.size(), 1u);
  EXPECT_NE(recorder.lines[0].find("costly"), std::string::npos);
  const int formatted = gDescriptions.load();
  EXPECT_GT(formatted, 0);

  ZRLogWithParams(5, nullptr, 0, CFSTR("%@"), costly);
  const ZRLogStyle quiet{1, 1, 0, 0, 0, 5};
  ZRLogWithStyle(&quiet, CFSTR("%@"), costly);
  CBaseLogMgr::GetSharedInstance()->LogNoArgs(&quiet, nullptr, 0, CFSTR("plain"));
  EXPECT_EQ(recorder.lines.size(), 1u);
  EXPECT_EQ(gDescriptions.load(), formatted);
  CFRelease(costly);
}

TEST_F(Logging, ErrorNumberIsAppendedOnlyWhenNotZero) {
  const ZRLogStyle style{1, 0, 0, 0, 0, 4};
  struct Case {
    int32_t number;
    const char* line;
  };
  for (const Case& c : {Case{0, "text\n"}, Case{42, "text Error Number = 42\n"},
                        Case{-6969, "text Error Number = -6969\n"}}) {
    CFStringRef line = CBaseLogMgr::GetSharedInstance()->CreateMessageNoArgs(&style, nullptr, c.number, CFSTR("text"));
    EXPECT_EQ(Utf8(line), c.line);
    CFRelease(line);
  }
  FixClock(LocalTime(2016, 3, 7, 9, 5, 3));
  Recorder recorder;
  ZRLogAddLogger(recorder.logger);
  ZRLogWithParams(1, CFSTR("Src"), 1005, CFSTR("failed %@"), CFSTR("open"));
  ASSERT_EQ(recorder.lines.size(), 1u);
  EXPECT_EQ(recorder.lines[0], kStamp + "Src - failed open Error Number = 1005\n");
}

TEST_F(Logging, ThreadMarkNamesMainAndOtherThreads) {
  const ZRLogStyle style{0, 0, 1, 0, 0, 4};
  CBaseLogMgr* manager = CBaseLogMgr::GetSharedInstance();
  // GoogleTest runs the test body on the process's main thread.
  ASSERT_TRUE(zrsysIsMainThread());
  CFStringRef line = manager->CreateMessageNoArgs(&style, nullptr, 0, CFSTR("text"));
  EXPECT_EQ(Utf8(line), "[m" + std::to_string(getpid()) + "] text");
  CFRelease(line);

  std::string other;
  int32_t otherId = 0;
  std::thread([&] {
    otherId = zrsysCurrentThreadId();
    CFStringRef mark = manager->CreateMessageNoArgs(&style, nullptr, 0, CFSTR("text"));
    other = Utf8(mark);
    CFRelease(mark);
  }).join();
  EXPECT_NE(otherId, getpid());
  EXPECT_EQ(other, "[ " + std::to_string(otherId) + "] text");
}

// The indentation handed to a thread that has not logged with indentation before.
int IndentationOfThisThread(bool wrap) {
  const ZRLogStyle style{0, 0, 0, 1, static_cast<uint8_t>(wrap), 4};
  CFStringRef line = CBaseLogMgr::GetSharedInstance()->CreateMessageNoArgs(&style, nullptr, 0, CFSTR("x"));
  const std::string text = Utf8(line);
  CFRelease(line);
  const size_t spaces = text.find_first_not_of(' ');
  return text.substr(spaces) == "x" ? static_cast<int>(spaces) : -1;
}

// Runs in a fresh process, where no thread has logged with indentation yet: the main
// thread first, then 99 new threads, then new threads with the wrap flags of `tail`.
// Every helper thread stays alive to the end so that no thread id is reused. Exits 0
// when the counts handed out are 0, 1, ..., 99 and then `expectedTail`.
void CheckIndentationFromStart(const std::vector<bool>& tail, const std::vector<int>& expectedTail) {
  std::promise<void> done;
  std::shared_future<void> finish = done.get_future().share();
  std::vector<std::thread> threads;
  auto onNewThread = [&](bool wrap) {
    std::promise<int> result;
    std::future<int> value = result.get_future();
    threads.emplace_back([&result, wrap, finish] {
      result.set_value(IndentationOfThisThread(wrap));
      finish.wait();
    });
    return value.get();
  };
  std::vector<int> got;
  got.push_back(IndentationOfThisThread(true));
  for (int i = 1; i < 100; ++i) got.push_back(onNewThread(i % 2 == 0));
  for (bool wrap : tail) got.push_back(onNewThread(wrap));
  got.push_back(IndentationOfThisThread(false));  // a known thread keeps its count
  done.set_value();
  for (auto& thread : threads) thread.join();

  std::vector<int> expected;
  for (int i = 0; i < 100; ++i) expected.push_back(i);
  expected.insert(expected.end(), expectedTail.begin(), expectedTail.end());
  expected.push_back(0);
  if (got != expected) {
    std::string text;
    for (int value : got) text += std::to_string(value) + " ";
    std::fprintf(stderr, "indentations: %s\n", text.c_str());
    std::_Exit(1);
  }
  std::_Exit(0);
}

TEST(LoggingIndentation, CounterStartsAtZeroAndWrapsAtHundred) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: no thread known yet
  // The thread that finds the counter at 100 gets 100 spaces, the next new one 1.
  EXPECT_EXIT(CheckIndentationFromStart({true, true, false}, {100, 1, 2}), ::testing::ExitedWithCode(0), "");
}

TEST(LoggingIndentation, WithoutTheWrapFlagTheCounterGoesPastHundred) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Without the flag 100 is followed by 101; a later request with the flag still gets
  // the counter's value and sets it back to 1.
  EXPECT_EXIT(CheckIndentationFromStart({false, false, true, true}, {100, 101, 102, 1}),
              ::testing::ExitedWithCode(0), "");
}

TEST_F(Logging, EventTextsAreNeverReadAsFormats) {
  FixClock(LocalTime(2016, 3, 7, 9, 5, 3));
  Recorder recorder;
  ZRLogAddLogger(recorder.logger);
  ZRLogEvent(1005, "dir/file%s%n.cpp", 120);
  ZRLogError(CFSTR("BaseCoreFile"), 1026, "odd%@%d.cpp", 7);
  ZRLogNoArgs(CFSTR("100% %s %@ %n"));
  const std::vector<std::string> expected = {
      kStamp + "Corvane - Event (1005) on line 120 of dir/file%s%n.cpp\n",
      kStamp + "BaseCoreFile - Event (1026) on line 7 of odd%@%d.cpp\n",
      kStamp + "Corvane - 100% %s %@ %n\n"};
  EXPECT_EQ(recorder.lines, expected);
}

TEST_F(Logging, EventMacroNamesThisFileAndLine) {
  Recorder recorder;
  ZRLogAddLogger(recorder.logger);
  const int line = __LINE__ + 1;
  ZR_LOG_EVENT(1005);
  ASSERT_EQ(recorder.lines.size(), 1u);
  const std::string tail = "Event (1005) on line " + std::to_string(line) + " of " + __FILE__ + "\n";
  EXPECT_EQ(recorder.lines[0].substr(recorder.lines[0].size() - tail.size()), tail);
}

TEST_F(Logging, UTF8MessageStyleAndFormatting) {
  FixClock(LocalTime(2016, 3, 7, 9, 5, 3));
  Recorder recorder;
  ZRLogAddLogger(recorder.logger);
  // Learn this thread's indentation first: it is handed out once per thread.
  const int spaces = IndentationOfThisThread(true);
  ZRLogUTF8("%s %d \xC3\xA9", "caf\xC3\xA9", 5);
  ASSERT_EQ(recorder.lines.size(), 1u);
  EXPECT_EQ(recorder.lines[0], std::string(static_cast<size_t>(spaces), ' ') + "[m" + std::to_string(getpid()) +
                                   "] " + kStamp + "Corvane - caf\xC3\xA9 5 \xC3\xA9");
}

TEST_F(Logging, UTF8MessageIsCutAtACharacterBoundary) {
  // The text keeps at most 1,048,574 bytes; a character that straddles that end goes
  // whole, instead of the whole line failing to convert.
  constexpr size_t kKept = 1048574;
  struct Case {
    const char* name;
    size_t prefix;          // bytes of 'a' before the tail
    std::string tail;
    size_t expectedLength;  // UTF-8 bytes of the text that arrives
  };
  const std::string e2 = "\xC3\xA9", euro3 = "\xE2\x82\xAC", emoji4 = "\xF0\x9F\x98\x80";
  const Case cases[] = {
      {"fits exactly", kKept - 2, e2, kKept},
      {"two-byte cut after lead", kKept - 1, e2, kKept - 1},
      {"three-byte cut after one", kKept - 1, euro3, kKept - 1},
      {"three-byte cut after two", kKept - 2, euro3, kKept - 2},
      {"four-byte cut after three", kKept - 3, emoji4, kKept - 3},
      {"ascii over the end", kKept, "bb", kKept},
  };
  Recorder recorder;
  ZRLogAddLogger(recorder.logger);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder.lines.clear();
    const std::string text = std::string(c.prefix, 'a') + c.tail;
    ZRLogUTF8("%s", text.c_str());
    ASSERT_EQ(recorder.lines.size(), 1u);
    // The line carries the style's prefix; the text is what follows " - ".
    const std::string& line = recorder.lines[0];
    const std::string arrived = line.substr(line.find(" - ") + 3);
    EXPECT_EQ(arrived.size(), c.expectedLength);
    EXPECT_EQ(arrived, text.substr(0, c.expectedLength));
  }
}

TEST_F(Logging, ExternalLoggerLifecycle) {
  Recorder first, second;
  ZRLogAddLogger(first.logger);
  ZRLogAddLogger(second.logger);
  EXPECT_EQ(first.startups, 1);
  EXPECT_EQ(second.startups, 1);
  EXPECT_EQ(first.logger->GetRefCount(), 2);  // the manager holds one reference

  ZRLogNoArgs(CFSTR("to both"));
  ZRLogRemoveLogger(first.logger);
  EXPECT_EQ(first.shutdowns, 1);
  EXPECT_EQ(first.logger->GetRefCount(), 1);
  ZRLogNoArgs(CFSTR("to second"));
  EXPECT_EQ(first.lines.size(), 1u);
  EXPECT_EQ(second.lines.size(), 2u);

  // A logger that was never added: nothing happens to it or to the others.
  Recorder stranger;
  ZRLogRemoveLogger(stranger.logger);
  EXPECT_EQ(stranger.shutdowns, 0);
  EXPECT_EQ(stranger.logger->GetRefCount(), 1);
  ZRLogNoArgs(CFSTR("still there"));
  EXPECT_EQ(second.lines.size(), 3u);

  // Removing every logger shuts none down, but drops the references.
  ZRLogAddLogger(first.logger);
  ZRLogRemoveAllLoggers();
  EXPECT_EQ(first.shutdowns, 1);
  EXPECT_EQ(second.shutdowns, 0);
  EXPECT_EQ(first.logger->GetRefCount(), 1);
  EXPECT_EQ(second.logger->GetRefCount(), 1);
  ZRLogNoArgs(CFSTR("nobody"));
  EXPECT_EQ(second.lines.size(), 3u);
}

TEST_F(Logging, LoggersReceiveLinesInOrderOfAddition) {
  std::vector<std::string> order;
  static const ZRLoggerProcs procs = {
      [](void* refcon, CFStringRef) { static_cast<std::vector<std::string>*>(refcon)->push_back("A"); }, nullptr,
      nullptr};
  static const ZRLoggerProcs otherProcs = {
      [](void* refcon, CFStringRef) { static_cast<std::vector<std::string>*>(refcon)->push_back("B"); }, nullptr,
      nullptr};
  __ZRLogger* a = ZRLoggerCreate();
  __ZRLogger* b = ZRLoggerCreate();
  ZRLoggerSetProcs(a, &procs, &order);
  ZRLoggerSetProcs(b, &otherProcs, &order);
  ZRLogAddLogger(b);
  ZRLogAddLogger(a);  // null startup and shutdown procedures are skipped
  ZRLogNoArgs(CFSTR("one"));
  ZRLogNoArgs(CFSTR("two"));
  ZRLogRemoveLogger(a);
  EXPECT_EQ(order, (std::vector<std::string>{"B", "A", "B", "A"}));
  ZRLoggerRelease(a);
  ZRLoggerRelease(b);
}

TEST_F(Logging, LinesFromManyThreadsArriveWhole) {
  Recorder recorder;
  ZRLogAddLogger(recorder.logger);
  constexpr int kThreads = 8, kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      const ZRLogStyle style{1, 1, 1, 0, 0, 4};
      for (int i = 0; i < kLines; ++i) ZRLogWithStyle(&style, CFSTR("thread %d line %d"), t, i);
    });
  for (auto& thread : threads) thread.join();
  ASSERT_EQ(recorder.lines.size(), static_cast<size_t>(kThreads * kLines));
  std::vector<int> next(kThreads, 0);
  for (const std::string& line : recorder.lines) {
    int t = -1, i = -1;
    ASSERT_EQ(std::sscanf(line.c_str() + line.find(" - ") + 3, "thread %d line %d", &t, &i), 2) << line;
    ASSERT_TRUE(t >= 0 && t < kThreads);
    EXPECT_EQ(i, next[t]++);  // each thread's lines in its own order
    EXPECT_EQ(line.back(), '\n');
  }
}

// A private folder for files, removed afterwards; XDG_DATA_HOME points into it so the
// default log file can never land in a real home folder.
class LogFiles : public Logging {
 protected:
  void SetUp() override {
    Logging::SetUp();
    ASSERT_FALSE(mTemp.path().empty());
    mFolder = mTemp.path();
    mDataHome = mFolder + "/data";
    mEnvironment.set("XDG_DATA_HOME", mDataHome.c_str());
  }

  zrtest::TempFolder mTemp{"logtest"};
  zrtest::ScopedEnvironment mEnvironment;
  std::string mFolder, mDataHome;
};

TEST_F(LogFiles, FileOverTheLimitIsEmptiedAtStartAndOtherwiseAppended) {
  struct Case {
    int64_t size;
    int64_t keptBytes;
  };
  const std::string line = "2016-03-07 9:05:03 Corvane - hello\n";
  FixClock(LocalTime(2016, 3, 7, 9, 5, 3));
  for (const Case& c : {Case{10000000, 10000000}, Case{10000001, 0}, Case{0, 0}}) {
    SCOPED_TRACE(c.size);
    const std::string path = mFolder + "/sized.txt";
    // A sparse file of exactly the size: nothing is really written.
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, c.size), 0);
    ::close(fd);
    CFURLRef url = FileURL(path);
    ZRLogAddFileLogger(url);
    CFRelease(url);
    ZRLog(CFSTR("hello"));
    ZRLogRemoveAllLoggers();  // the manager's reference was the only one: the file closes
    EXPECT_EQ(FileSize(path), c.keptBytes + static_cast<int64_t>(line.size()));
    EXPECT_EQ(ReadTail(path, line.size()), line);
  }
}

TEST_F(LogFiles, FileLoggerWritesUTF8AndClosesAtShutdown) {
  const std::string path = mFolder + "/direct.txt";
  auto* logger = new CBaseLoggerFile();
  CFURLRef url = FileURL(path);
  logger->SetPath(url);
  CFRelease(url);
  EXPECT_EQ(logger->Startup(), 0);
  CFStringRef text = Cf("caf\xC3\xA9 \xE2\x82\xAC\n");
  logger->Log(text);
  // Flushed after each line: readable while the logger still has the file open.
  EXPECT_EQ(ReadTail(path, 100), "caf\xC3\xA9 \xE2\x82\xAC\n");
  logger->Shutdown();
  logger->Log(text);  // after shutdown the line is lost, quietly
  CFRelease(text);
  EXPECT_EQ(FileSize(path), 10);
  logger->Release();

  auto* nowhere = new CBaseLoggerFile();
  CFURLRef missing = FileURL(mFolder + "/no/such/folder/log.txt");
  nowhere->SetPath(missing);
  CFRelease(missing);
  EXPECT_EQ(nowhere->Startup(), ENOENT);
  nowhere->Log(CFSTR("lost"));
  nowhere->Release();
}

TEST_F(LogFiles, DefaultFileLoggerGoesToTheSoftwareFolder) {
  const std::string expected = mDataHome + "/Corvane/mavrelLog.txt";
  ZRLogAddFileLogger(nullptr);
  ZRLogNoArgs(CFSTR("into the default file"));
  ZRLogRemoveAllLoggers();
  const std::string written = ReadTail(expected, 1000);
  EXPECT_NE(written.find("into the default file\n"), std::string::npos) << written;
}

TEST_F(LogFiles, NullFileLoggerAfterAnyLoggerChangesNothing) {
  Recorder recorder;
  ZRLogAddLogger(recorder.logger);
  ZRLogAddFileLogger(nullptr);
  ZRLogNoArgs(CFSTR("only to the recorder"));
  EXPECT_EQ(recorder.lines.size(), 1u);
  EXPECT_EQ(FileSize(mDataHome + "/Corvane/mavrelLog.txt"), -1);
  EXPECT_EQ(recorder.startups, 1);
}

TEST_F(LogFiles, LogFilePathMakesTheFolder) {
  CFURLRef url = nullptr;
  ASSERT_EQ(ZRLogGetLogFilePathCopy(CFSTR("Sub Folder"), CFSTR("Product Log.txt"), &url), 0);
  EXPECT_EQ(PathOf(url), mDataHome + "/Corvane/Sub Folder/Product Log.txt");
  struct stat info;
  EXPECT_EQ(::stat((mDataHome + "/Corvane/Sub Folder").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(FileSize(mDataHome + "/Corvane/Sub Folder/Product Log.txt"), -1);  // only the folder
  CFRelease(url);

  ASSERT_EQ(ZRLogGetLogFilePathCopy(nullptr, CFSTR("plain.txt"), &url), 0);
  EXPECT_EQ(PathOf(url), mDataHome + "/Corvane/plain.txt");
  CFRelease(url);
}

TEST_F(LogFiles, LogFilePathFailureReturnsThePlatformErrorAndLeavesTheOutput) {
  // A file where the data folder should be: the folder cannot be made.
  const std::string blocker = mFolder + "/blocker";
  const int fd = ::open(blocker.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ::close(fd);
  setenv("XDG_DATA_HOME", blocker.c_str(), 1);
  CFURLRef url = reinterpret_cast<CFURLRef>(uintptr_t{0x1234});
  EXPECT_EQ(ZRLogGetLogFilePathCopy(nullptr, CFSTR("x.txt"), &url), ENOTDIR);
  EXPECT_EQ(url, reinterpret_cast<CFURLRef>(uintptr_t{0x1234}));

  // Without a path the null file logger adds nothing: once the folder can be made, the
  // next null request still finds no logger and adds the default file.
  ZRLogAddFileLogger(nullptr);
  setenv("XDG_DATA_HOME", mDataHome.c_str(), 1);
  ZRLogAddFileLogger(nullptr);
  ZRLogNoArgs(CFSTR("second try"));
  ZRLogRemoveAllLoggers();
  EXPECT_NE(ReadTail(mDataHome + "/Corvane/mavrelLog.txt", 1000).find("second try"), std::string::npos);

  EXPECT_EQ(ZRLogGetLogFilePathCopy(nullptr, nullptr, &url), 1005);
}

}  // namespace
