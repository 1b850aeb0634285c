// The server-data and argument files through which the suite's processes find each
// other, the reading of bundle resources and the raw dump of pixel buffers.
//
// Both small files are outside input to their readers: the tests write hostile and stale
// files by hand and check that nothing of them gets through. Each test uses its own
// product, so that test processes running side by side in the same private data folder
// never share a file.
#include "ProcessTestSupport.h"
#include "ZRFileMgr.h"
#include "ZRProduct.h"
#include "ZRUtils.h"
#include "ZRWaitUntilItEnds.h"

#include <CoreFoundation/ZRCFRef.h>
#include <CoreFoundation/CoreFoundation.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Holds a CoreFoundation object (+1): the core's holder.
template <typename T>
using Held = ZRCFRef<T>;
std::string ProductFolder(const char* productName, const char* version = "2017") {
  return std::string(std::getenv("XDG_DATA_HOME")) + "/Mavrel/" + productName + " " + version;
}

void WriteText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::filesystem::remove(path);
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(descriptor, 0) << path;
  ASSERT_EQ(::write(descriptor, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(descriptor);
}

std::string Plist(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

std::string ServerData(const std::string& port, const std::string& pid) {
  return Plist("<dict>\n<key>listen_port</key>" + port + "\n<key>pid</key>" + pid + "\n</dict>");
}

std::string Integer(long long value) { return "<integer>" + std::to_string(value) + "</integer>"; }

// A child process for the liveness cases; stopped and reaped at the end of the scope.
class ChildProcess {
 public:
  enum class State { kRunning, kZombie, kReaped };

  explicit ChildProcess(State state) {
    mPid = fork();
    if (mPid == 0) {
      if (state == State::kRunning) pause();
      _exit(0);
    }
    if (state == State::kZombie) {
      // Waits for the end without reaping: the child stays a zombie.
      siginfo_t info{};
      waitid(P_PID, static_cast<id_t>(mPid), &info, WEXITED | WNOWAIT);
    } else if (state == State::kReaped) {
      Reap();
    }
  }
  ~ChildProcess() {
    if (mPid > 0) {
      kill(mPid, SIGKILL);
      Reap();
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return mPid; }

 private:
  void Reap() {
    int status = 0;
    waitpid(mPid, &status, 0);
  }
  pid_t mPid;
};

CFArrayRef CreateArguments(const std::vector<std::string>& texts) {  // +1
  CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  for (const std::string& text : texts) {
    CFStringRef string = Cf(text);
    CFArrayAppendValue(array, string);
    CFRelease(string);
  }
  return array;
}

std::vector<std::string> Texts(CFArrayRef array) {
  std::vector<std::string> texts;
  for (CFIndex i = 0; array && i < CFArrayGetCount(array); ++i)
    texts.push_back(Utf8(static_cast<CFStringRef>(CFArrayGetValueAtIndex(array, i))));
  return texts;
}

}  // namespace

// ---- Server-data file ---------------------------------------------------------------------------

TEST(ServerDataFile, WrittenByThisProcessAndReadBack) {
  const std::string file = ProductFolder("Kestin Watermark") + "/ServerData.plist";
  ASSERT_EQ(ZRUtilsWriteServerData(kZRProductKestinWatermark, 54321), 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(file));
  int32_t port = -1, pid = -1;
  ASSERT_EQ(ZRUtilsReadServerData(kZRProductKestinWatermark, port, pid), 0);
  EXPECT_EQ(port, 54321);
  EXPECT_EQ(pid, getpid());

  // The port's low 16 bits are written.
  ASSERT_EQ(ZRUtilsWriteServerData(kZRProductKestinWatermark, 0x10000 + 8080), 0);
  ASSERT_EQ(ZRUtilsReadServerData(kZRProductKestinWatermark, port, pid), 0);
  EXPECT_EQ(port, 8080);

  // No temporary file is left beside it.
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ProductFolder("Kestin Watermark")))
    entries += entry.path().filename().string().find("ServerData") != std::string::npos ||
               entry.path().filename().string()[0] == '.';
  EXPECT_EQ(entries, 1);

  ASSERT_EQ(ZRUtilsDeleteServerData(kZRProductKestinWatermark), 0);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(ZRUtilsDeleteServerData(kZRProductKestinWatermark), 0) << "a missing file is already deleted";
  port = pid = 7;
  EXPECT_EQ(ZRUtilsReadServerData(kZRProductKestinWatermark, port, pid), ENOENT);
  EXPECT_EQ(port, 0);
  EXPECT_EQ(pid, 0);
}

// A file left behind by a process that crashed must not send a client to a port that
// another program may own by now: the port counts only while its process lives.
TEST(ServerDataFile, ThePortCountsOnlyWhileItsProcessLives) {
  const std::string file = ProductFolder("Corvane Portrait") + "/ServerData.plist";
  struct Case {
    const char* what;
    ChildProcess::State state;
    bool handedOut;
  };
  const Case cases[] = {
      {"a running child", ChildProcess::State::kRunning, true},
      {"a child that ended but was not reaped", ChildProcess::State::kZombie, false},
      {"a child that ended and was reaped", ChildProcess::State::kReaped, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChildProcess child(c.state);
    WriteText(file, ServerData(Integer(40404), Integer(child.pid())));
    int32_t port = -1, pid = -1;
    EXPECT_EQ(ZRUtilsReadServerData(kZRProductKestinPortrait, port, pid), 0);
    EXPECT_EQ(port, c.handedOut ? 40404 : 0);
    EXPECT_EQ(pid, c.handedOut ? child.pid() : 0);
  }
  // Process 1 runs under another user's rights or ours: alive either way.
  WriteText(file, ServerData(Integer(40405), Integer(1)));
  int32_t port = -1, pid = -1;
  EXPECT_EQ(ZRUtilsReadServerData(kZRProductKestinPortrait, port, pid), 0);
  EXPECT_EQ(port, 40405);
  EXPECT_EQ(pid, 1);

  // A file of only a live pid gives that pid and port 0; a port without a pid has no
  // process to vouch for it.
  WriteText(file, Plist("<dict><key>pid</key>" + Integer(getpid()) + "</dict>"));
  EXPECT_EQ(ZRUtilsReadServerData(kZRProductKestinPortrait, port, pid), 0);
  EXPECT_EQ(port, 0);
  EXPECT_EQ(pid, getpid());
  WriteText(file, Plist("<dict><key>listen_port</key>" + Integer(40406) + "</dict>"));
  EXPECT_EQ(ZRUtilsReadServerData(kZRProductKestinPortrait, port, pid), 0);
  EXPECT_EQ(port, 0);
  EXPECT_EQ(pid, 0);
  std::filesystem::remove(file);
}

TEST(ServerDataFile, MalformedFilesAreRefusedAsAWhole) {
  const std::string file = ProductFolder("Corvane B&W") + "/ServerData.plist";
  const std::string self = Integer(getpid());
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"not a property list", "listen_port=80 pid=1"},
      {"an empty file", ""},
      {"an array", Plist("<array>" + Integer(8080) + self + "</array>")},
      {"a port as text", ServerData("<string>8080</string>", self)},
      {"a port as a real number", ServerData("<real>8080.5</real>", self)},
      {"a port as a boolean", ServerData("<true/>", self)},
      {"port 0", ServerData(Integer(0), self)},
      {"a negative port", ServerData(Integer(-1), self)},
      {"port 65536", ServerData(Integer(65536), self)},
      {"a port beyond 32 bits", ServerData(Integer(0x100000000LL + 80), self)},
      {"pid 0 (the caller's process group)", ServerData(Integer(8080), Integer(0))},
      {"pid -1 (every process)", ServerData(Integer(8080), Integer(-1))},
      {"a pid beyond 32 bits", ServerData(Integer(8080), Integer(0x100000000LL + getpid()))},
      {"a pid as text", ServerData(Integer(8080), "<string>" + std::to_string(getpid()) + "</string>")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText(file, c.text);
    LogCapture log;
    int32_t port = -1, pid = -1;
    EXPECT_EQ(ZRUtilsReadServerData(kZRProductKestinBW, port, pid), 0) << "the file was read";
    EXPECT_EQ(port, 0);
    EXPECT_EQ(pid, 0);
    EXPECT_EQ(log.count("Event (1006)"), 1);
  }
  // The same file well formed is taken.
  WriteText(file, ServerData(Integer(65535), self));
  int32_t port = -1, pid = -1;
  EXPECT_EQ(ZRUtilsReadServerData(kZRProductKestinBW, port, pid), 0);
  EXPECT_EQ(port, 65535);
  std::filesystem::remove(file);
}

TEST(ServerDataFile, ItemsThatAreNoSmallFileAreNotRead) {
  const std::string file = ProductFolder("Centrix", "2.1") + "/ServerData.plist";
  int32_t port = -1, pid = -1;

  // Larger than any server-data file: refused before it is parsed.
  WriteText(file, ServerData(Integer(8080), Integer(getpid()) + std::string(70 * 1024, ' ')));
  EXPECT_EQ(ZRUtilsReadServerData(kZRProductCentrix, port, pid), 1006);
  EXPECT_EQ(port, 0);

  // A folder in its place.
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  EXPECT_EQ(ZRUtilsReadServerData(kZRProductCentrix, port, pid), 1006);
  std::filesystem::remove(file);

  // A pipe in its place must not hold the reader.
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  zrtest::WaitUntilItEnds("reading a pipe as server data",
                          [&] { EXPECT_EQ(ZRUtilsReadServerData(kZRProductCentrix, port, pid), 1006); });
  std::filesystem::remove(file);

  LogCapture log;
  EXPECT_EQ(ZRUtilsReadServerData(CFSTR("No Such Product"), port, pid), 1016);
  EXPECT_EQ(log.count("Event (1016)"), 1);
  log.clear();
  EXPECT_EQ(ZRUtilsWriteServerData(CFSTR("No Such Product"), 80), 1016);
  EXPECT_EQ(log.count("ZRUtilsWriteServerData failed"), 1);
  EXPECT_EQ(log.lines().size(), 1u) << "one failure, one line";
}

// A reader running beside a writer must see each written file whole: never an empty or
// half-written one.
TEST(ServerDataFile, AReaderNeverSeesHalfAFile) {
  ASSERT_EQ(ZRUtilsWriteServerData(kZRProductDevelop, 1000), 0);
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int32_t port = 1001; !stop.load(); port = port == 60000 ? 1001 : port + 1)
      ASSERT_EQ(ZRUtilsWriteServerData(kZRProductDevelop, port), 0);
  });
  int torn = 0;
  for (int i = 0; i < 400; ++i) {
    int32_t port = 0, pid = 0;
    const int32_t result = ZRUtilsReadServerData(kZRProductDevelop, port, pid);
    if (result != 0 || port == 0 || pid != getpid()) ++torn;
  }
  stop = true;
  writer.join();
  EXPECT_EQ(torn, 0);
  ZRUtilsDeleteServerData(kZRProductDevelop);
}

// ---- Argument file ------------------------------------------------------------------------------

TEST(CmdLineArgsFile, ArgumentsAreHandedOverOnce) {
  const std::string file = ProductFolder("Corvane Resize") + "/CmdLineArgs.plist";
  const std::vector<std::string> sent = {"--host=photoshop", "/photos/Café & <Crème>.jpg", "", "--one-plugin",
                                         "  spaced  "};
  Held<CFArrayRef> arguments(CreateArguments(sent));
  ASSERT_EQ(ZRUtilsWriteCmdLineArgs(kZRProductKestinResize, arguments.get()), 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(file));

  Held<CFArrayRef> received;
  ASSERT_EQ(ZRUtilsReadCmdLineArgs(kZRProductKestinResize, *received.out()), 0);
  EXPECT_EQ(Texts(received.get()), sent);
  EXPECT_FALSE(std::filesystem::exists(file)) << "the arguments are taken once";

  CFArrayRef again = reinterpret_cast<CFArrayRef>(1);
  EXPECT_EQ(ZRUtilsReadCmdLineArgs(kZRProductKestinResize, again), ENOENT);
  EXPECT_EQ(again, nullptr);
}

// Arguments take the form of a command line: strings only, without NUL, within the
// kernel's limits for one argument and for all of them.
TEST(CmdLineArgsFile, ArgumentsOutsideTheFormOfACommandLineAreRefused) {
  const std::string file = ProductFolder("Corvane Effects") + "/CmdLineArgs.plist";
  std::filesystem::remove(file);
  const UniChar nulUnits[] = {'-', '-', 0, 'x'};
  Held<CFStringRef> nulText(CFStringCreateWithCharacters(nullptr, nulUnits, 4));
  Held<CFNumberRef> number(ZRUtilsCFNumberCreateSInt32(7));
  Held<CFMutableArrayRef> withNumber(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
  CFArrayAppendValue(withNumber.get(), CFSTR("--firstRun"));
  CFArrayAppendValue(withNumber.get(), number.get());
  Held<CFMutableArrayRef> withNul(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
  CFArrayAppendValue(withNul.get(), nulText.get());
  const UniChar halfPairUnits[] = {'-', 0xD800, 'x'};
  Held<CFStringRef> halfPairText(CFStringCreateWithCharacters(nullptr, halfPairUnits, 3));
  Held<CFMutableArrayRef> withHalfPair(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
  CFArrayAppendValue(withHalfPair.get(), halfPairText.get());
  Held<CFArrayRef> longest(CreateArguments({std::string(131071, 'a')}));
  Held<CFArrayRef> tooLong(CreateArguments({std::string(131072, 'a')}));
  Held<CFArrayRef> tooMuch(CreateArguments(std::vector<std::string>(17, std::string(128 * 1024 - 1, 'b'))));
  Held<CFArrayRef> tooMany(CreateArguments(std::vector<std::string>(65537, "x")));

  struct Case {
    const char* what;
    CFArrayRef arguments;
  };
  const Case refused[] = {
      {"a number among the strings", withNumber.get()},
      {"a NUL inside an argument", withNul.get()},
      {"half of a surrogate pair, which has no UTF-8 form", withHalfPair.get()},
      {"one argument of 131072 bytes", tooLong.get()},
      {"more than 2 MiB in all", tooMuch.get()},
      {"65537 arguments", tooMany.get()},
      {"no array", nullptr},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    EXPECT_EQ(ZRUtilsWriteCmdLineArgs(kZRProductKestinEffects, c.arguments), 1005);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(log.count("Event (1005)"), 1);
  }
  ASSERT_EQ(ZRUtilsWriteCmdLineArgs(kZRProductKestinEffects, longest.get()), 0) << "the longest argument is taken";
  Held<CFArrayRef> received;
  ASSERT_EQ(ZRUtilsReadCmdLineArgs(kZRProductKestinEffects, *received.out()), 0);
  EXPECT_EQ(CFArrayGetCount(received.get()), 1);

  // Files written by another process with the same faults: -1, and the file stays.
  const std::string big = "<string>" + std::string(128 * 1024 - 1, 'b') + "</string>";
  std::string tooMuchText;
  for (int i = 0; i < 17; ++i) tooMuchText += big;
  const struct {
    const char* what;
    std::string text;
  } files[] = {
      {"not a property list", "--host=photoshop\n"},
      {"a dictionary", Plist("<dict><key>args</key><string>x</string></dict>")},
      {"a string", Plist("<string>--firstRun</string>")},
      {"an integer among the strings", Plist("<array><string>a</string>" + Integer(1) + "</array>")},
      {"a nested array", Plist("<array><array><string>a</string></array></array>")},
      {"a NUL inside an argument", Plist("<array><string>a&#0;b</string></array>")},
      {"one argument of 131072 bytes", Plist("<array><string>" + std::string(131072, 'a') + "</string></array>")},
      {"more than 2 MiB in all", Plist("<array>" + tooMuchText + "</array>")},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.what);
    WriteText(file, f.text);
    LogCapture log;
    CFArrayRef arguments = reinterpret_cast<CFArrayRef>(1);
    EXPECT_EQ(ZRUtilsReadCmdLineArgs(kZRProductKestinEffects, arguments), -1);
    EXPECT_EQ(arguments, nullptr);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(log.count("Event (-1)"), 1);
  }
  // A file beyond any argument list is not even read.
  WriteText(file, Plist("<array><string>" + std::string(17 * 1024 * 1024, 'c') + "</string></array>"));
  CFArrayRef arguments = nullptr;
  EXPECT_EQ(ZRUtilsReadCmdLineArgs(kZRProductKestinEffects, arguments), 1006);
  EXPECT_EQ(arguments, nullptr);
  std::filesystem::remove(file);
}

// ---- Sandboxed processes ------------------------------------------------------------------------

namespace {

// The sandbox probe: started by the test below with kProbeVariable naming a pipe and the
// sandbox variable set, this program reads the argument file of "Kestin Mask" before the
// first test runs, writes the result, the arguments and its maker folder, and ends. It
// runs as a global environment of the test runner, not while static objects are still
// being made: the library's own constants may not exist yet at that time.
constexpr const char* kProbeVariable = "ZR_CMDLINEARGS_SANDBOX_PROBE_FD";

void RunSandboxProbe(const char* descriptor) {
  std::string report;
  CFArrayRef arguments = nullptr;
  report += std::to_string(ZRUtilsReadCmdLineArgs(kZRProductKestinMask, arguments)) + "\n";
  for (const std::string& text : Texts(arguments)) report += text + "\n";
  if (arguments) CFRelease(arguments);
  CFURLRef maker = nullptr;
  ZRProductGetMavrelUrlCopy(true, false, maker);
  char path[4096] = "<none>";
  if (maker) {
    CFURLGetFileSystemRepresentation(maker, true, reinterpret_cast<UInt8*>(path), sizeof(path));
    CFRelease(maker);
  }
  report += std::string("maker ") + path + "\n";
  const bool written = write(std::atoi(descriptor), report.data(), report.size()) ==
                       static_cast<ssize_t>(report.size());
  _exit(written ? 0 : 1);
}

class SandboxProbe : public ::testing::Environment {
 public:
  void SetUp() override { RunSandboxProbe(std::getenv(kProbeVariable)); }
};

[[maybe_unused]] ::testing::Environment* const sSandboxProbe =
    std::getenv(kProbeVariable) ? ::testing::AddGlobalTestEnvironment(new SandboxProbe) : nullptr;

}  // namespace

TEST(CmdLineArgsFile, ASandboxedProcessReadsTheArgumentsOfTheUnsandboxedFolder) {
  Held<CFArrayRef> arguments(CreateArguments({"--plugin=x", "/photos/a.jpg"}));
  ASSERT_EQ(ZRUtilsWriteCmdLineArgs(kZRProductKestinMask, arguments.get()), 0);

  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  std::vector<std::string> variables;
  for (char** variable = environ; *variable; ++variable) variables.emplace_back(*variable);
  variables.push_back(std::string(kProbeVariable) + "=" + std::to_string(pipeEnds[1]));
  variables.push_back("APP_SANDBOX_CONTAINER_ID=probe");
  std::vector<char*> environment;
  for (std::string& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);
  char program[] = "/proc/self/exe";
  char* argv[] = {program, nullptr};
  pid_t child = 0;
  ASSERT_EQ(posix_spawn(&child, program, nullptr, nullptr, argv, environment.data()), 0);
  close(pipeEnds[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof(buffer))) > 0;) report.append(buffer, static_cast<size_t>(got));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report;

  const std::string dataHome = std::getenv("XDG_DATA_HOME");
  EXPECT_EQ(report,
            "0\n--plugin=x\n/photos/a.jpg\nmaker " + dataHome + "/" + Utf8(kZRProductGroupContainer) + "/Mavrel/user\n");
  EXPECT_FALSE(std::filesystem::exists(ProductFolder("Kestin Mask") + "/CmdLineArgs.plist"));
}

// ---- Resources and pixel dumps ------------------------------------------------------------------

TEST(BlobResource, FilesInsideTheResourcesFolderOnly) {
  CFURLRef resources = nullptr;
  ASSERT_EQ(ZRFileMgrGetFolderPathCopy(nullptr, kZRFolderTypeResources, nullptr, resources), 0);
  ASSERT_NE(resources, nullptr);
  char buffer[4096];
  ASSERT_TRUE(CFURLGetFileSystemRepresentation(resources, true, reinterpret_cast<UInt8*>(buffer), sizeof(buffer)));
  CFRelease(resources);
  const std::string folder = "blob-test-" + std::to_string(getpid());
  const std::string root = std::string(buffer) + "/" + folder;
  WriteText(root + "/cameras/list.txt", "camera list");

  Held<CFStringRef> relative(Cf(folder + "/cameras/list.txt"));
  CFDataRef data = nullptr;
  ASSERT_EQ(ZRUtilsGetBlobResourceCopy(nullptr, nullptr, relative.get(), data), 0);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), CFDataGetLength(data)),
            "camera list");
  CFRelease(data);

  Held<CFStringRef> missing(Cf(folder + "/cameras/none.txt"));
  EXPECT_EQ(ZRUtilsGetBlobResourceCopy(nullptr, nullptr, missing.get(), data), ENOENT);
  EXPECT_EQ(data, nullptr);
  for (const std::string& hostile : {folder + "/../" + folder + "/cameras/list.txt", std::string("../../etc/passwd"),
                                     folder + "/cameras/..", std::string("")}) {
    SCOPED_TRACE(hostile);
    Held<CFStringRef> path(Cf(hostile));
    EXPECT_EQ(ZRUtilsGetBlobResourceCopy(nullptr, nullptr, path.get(), data), 1005);
    EXPECT_EQ(data, nullptr);
  }
  std::filesystem::remove_all(root);
}

TEST(PixelDump, RawBytesUnderANameThatTellsTheirShape) {
  TempFolder folder;
  ASSERT_FALSE(folder.path().empty());
  CFURLRef url = FileURL(folder.path(), true);
  std::vector<uint8_t> pixels(5 * 3 * 3 * 2);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);

  struct Case {
    const char* prefix;
    int32_t channels;
    int32_t bits;
    const char* name;
    size_t bytes;
  };
  const Case cases[] = {
      {"layer", 3, 16, "layer-RGB5x3x16bit.raw", 5 * 3 * 3 * 2},
      {nullptr, 4, 8, "CMYK5x3x8bit.raw", 5 * 3 * 4},
      {nullptr, 1, 8, "GRAY5x3x8bit.raw", 5 * 3},
      {"mask", 2, 8, "mask-5x3x8bit.raw", 5 * 3 * 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Held<CFStringRef> prefix(c.prefix ? Cf(c.prefix) : nullptr);
    const std::string path = folder.path() + "/" + c.name;
    WriteText(path, std::string(1000, 'x'));  // replaced, not appended to
    ASSERT_EQ(ZRUtilsDumpMemoryAsImage(pixels.data(), 5, 3, c.bits, c.channels, prefix.get(), url), 0);
    ASSERT_EQ(std::filesystem::file_size(path), c.bytes);
    std::vector<uint8_t> written(c.bytes);
    const int descriptor = open(path.c_str(), O_RDONLY);
    ASSERT_EQ(read(descriptor, written.data(), written.size()), static_cast<ssize_t>(c.bytes));
    close(descriptor);
    EXPECT_EQ(0, std::memcmp(written.data(), pixels.data(), c.bytes));
  }

  const std::string urlText = "file://" + folder.path() + "/";
  ASSERT_EQ(ZRUtilsDumpMemoryAsImageUTF8(pixels.data(), 2, 2, 8, 3, "utf8", urlText.c_str()), 0);
  EXPECT_EQ(std::filesystem::file_size(folder.path() + "/utf8-RGB2x2x8bit.raw"), 12u);

  LogCapture log;
  EXPECT_EQ(ZRUtilsDumpMemoryAsImage(pixels.data(), 5, 3, 8, 3, CFSTR("../escape"), url), 1005);
  EXPECT_EQ(ZRUtilsDumpMemoryAsImage(pixels.data(), 0, 3, 8, 3, nullptr, url), 1005);
  EXPECT_EQ(ZRUtilsDumpMemoryAsImage(pixels.data(), 5, -3, 8, 3, nullptr, url), 1005);
  EXPECT_EQ(ZRUtilsDumpMemoryAsImage(nullptr, 5, 3, 8, 3, nullptr, url), 1005);
  EXPECT_EQ(ZRUtilsDumpMemoryAsImage(pixels.data(), 5, 3, 8, 3, nullptr, nullptr), 1005);
  EXPECT_EQ(ZRUtilsDumpMemoryAsImageUTF8(pixels.data(), 5, 3, 8, 3, "a/b", urlText.c_str()), 1005);
  EXPECT_EQ(ZRUtilsDumpMemoryAsImageUTF8(pixels.data(), 5, 3, 8, 3, nullptr, nullptr), 1005);
  EXPECT_EQ(log.count("Event (1005)"), 7);
  EXPECT_FALSE(std::filesystem::exists(folder.path() + "/../escape-RGB5x3x8bit.raw"));
  CFRelease(url);
}
