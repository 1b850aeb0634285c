// Loading code, machine figures, the stack dump and the small process helpers.
#include "CBasePreferences.h"
#include "ProcessTestSupport.h"
#include "ZRProcess.h"
#include "ZRStopwatch.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// The file of the maths library this test program has loaded.
std::string MathLibraryPath() {
  double (*cosine)(double) = &::cos;
  Dl_info info{};
  return dladdr(reinterpret_cast<void*>(cosine), &info) && info.dli_fname ? info.dli_fname : "";
}

using Cosine = double (*)(double);

void MakeBundle(const std::string& folder, const std::string& identifier, const std::string& executable) {
  ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
  std::ofstream(folder + "/Info.plist")
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
      << "<key>CFBundleIdentifier</key><string>" << identifier << "</string>\n"
      << (executable.empty() ? "" : "<key>CFBundleExecutable</key><string>" + executable + "</string>\n")
      << "</dict>\n</plist>\n";
}

TEST(ProcessLoading, BundleFunctionsAndReopening) {
  const std::string library = MathLibraryPath();
  ASSERT_FALSE(library.empty());
  TempFolder folder;
  const std::string bundlePath = folder.path() + "/Probe.framework";
  MakeBundle(bundlePath, "com.test.probe", "libprobe.so");
  ASSERT_EQ(0, symlink(library.c_str(), (bundlePath + "/libprobe.so").c_str()));

  CFURLRef url = FileURL(bundlePath, true);
  CFBundleRef bundle = nullptr;
  ASSERT_EQ(0, ZRProcessLoadFramework(url, bundle));
  ASSERT_NE(nullptr, bundle);
  CFRelease(url);

  void* function = nullptr;
  ASSERT_EQ(0, ZRProcessGetFunctionPointForName(bundle, CFSTR("cos"), function));
  EXPECT_EQ(1.0, reinterpret_cast<Cosine>(function)(0.0));
  void* missing = nullptr;
  EXPECT_EQ(-1, ZRProcessGetFunctionPointForName(bundle, CFSTR("no_such_function_here"), missing));
  EXPECT_EQ(nullptr, missing);

  void* again = nullptr;
  ASSERT_EQ(0, ZRProcessOpenFrameworkAgain(CFSTR("com.test.probe"), again));
  ASSERT_NE(nullptr, again);
  EXPECT_NE(nullptr, dlsym(again, "cos"));
  EXPECT_EQ(0, ZRProcessUnloadDylib(again));
  void* untouched = &function;
  EXPECT_EQ(0, ZRProcessOpenFrameworkAgain(CFSTR("com.test.not-loaded"), untouched));
  EXPECT_EQ(static_cast<void*>(&function), untouched);
  CFRelease(bundle);
}

TEST(ProcessLoading, BundlesThatCannotServeFunctions) {
  TempFolder folder;
  const std::string plain = folder.path() + "/NoCode.bundle";
  MakeBundle(plain, "com.test.nocode", "");
  const std::string broken = folder.path() + "/Broken.framework";
  MakeBundle(broken, "com.test.broken", "libbroken.so");
  std::ofstream(broken + "/libbroken.so") << "not a shared object";

  CFBundleRef bundle = nullptr;
  CFURLRef notAFolder = FileURL(folder.path() + "/nothing-here", true);
  EXPECT_EQ(-1, ZRProcessLoadFramework(notAFolder, bundle));
  EXPECT_EQ(nullptr, bundle);
  CFRelease(notAFolder);

  LogCapture log;
  for (const std::string& path : {plain, broken}) {
    CFURLRef url = FileURL(path, true);
    ASSERT_EQ(0, ZRProcessLoadFramework(url, bundle)) << path;
    void* function = nullptr;
    EXPECT_EQ(-1, ZRProcessGetFunctionPointForName(bundle, CFSTR("cos"), function)) << path;
    CFRelease(bundle);
    CFRelease(url);
  }
  EXPECT_EQ(1, log.count("Event (-1)"));  // the shared object that did not load
  EXPECT_EQ(1, log.count("libbroken.so"));
  void* handle = nullptr;
  EXPECT_NE(0, ZRProcessOpenFrameworkAgain(CFSTR("com.test.broken"), handle));
  EXPECT_EQ(nullptr, handle);
}

TEST(ProcessLoading, SharedLibrariesAndSymbolNames) {
  CFURLRef url = FileURL(MathLibraryPath());
  void* library = nullptr;
  ASSERT_EQ(0, ZRProcessLoadDylib(url, library));
  CFRelease(url);
  void* symbol = nullptr;
  ASSERT_EQ(0, ZRProcessGetDylibFunctionPointForName(library, CFSTR("cos"), symbol));
  EXPECT_EQ(1.0, reinterpret_cast<Cosine>(symbol)(0.0));
  symbol = nullptr;
  CFStringRef tooLong = Cf(std::string(256, 'a'));  // names hold at most 255 characters
  EXPECT_EQ(-1, ZRProcessGetDylibFunctionPointForName(library, tooLong, symbol));
  CFRelease(tooLong);
  CFStringRef notAscii = Cf("co\xC3\xA9");
  EXPECT_EQ(-1, ZRProcessGetDylibFunctionPointForName(library, notAscii, symbol));
  CFRelease(notAscii);
  EXPECT_EQ(-1, ZRProcessGetDylibFunctionPointForName(library, CFSTR("no_such_symbol_here"), symbol));
  EXPECT_EQ(nullptr, symbol);
  EXPECT_EQ(0, ZRProcessUnloadDylib(library));

  TempFolder folder;
  CFURLRef missing = FileURL(folder.path() + "/libnothing.so");
  void* none = nullptr;
  EXPECT_EQ(-1, ZRProcessLoadDylib(missing, none));
  EXPECT_EQ(nullptr, none);
  CFRelease(missing);
}

TEST(ProcessMachine, FiguresOfThisMachine) {
  EXPECT_GE(ZRProcessGetNumProcessors(), 1);
  EXPECT_GE(ZRProcessGetNumPhysicalProcessors(), 1);
  const int64_t installed = ZRProcessGetActualPhysicalMem();
  ASSERT_GT(installed, 0);
  EXPECT_GT(ZRProcessGetPhysicalMem(), 0);
  EXPECT_LE(ZRProcessGetPhysicalMem(), installed);
  EXPECT_GT(ZRProcessGetAvailableMem(), 0);
  CFStringRef model = ZRProcessGetCopyHWMachineModel();
  ASSERT_NE(nullptr, model);
  EXPECT_GT(CFStringGetLength(model), 0);
  CFRelease(model);
  EXPECT_EQ(std::getenv("APP_SANDBOX_CONTAINER_ID") != nullptr, ZRProcessGetSandboxed());
  EXPECT_EQ(static_cast<int32_t>(getpid()), ZRProcessGetPID());

  passwd* account = getpwuid(geteuid());
  CFStringRef user = ZRProcessGetUserName();
  ASSERT_NE(nullptr, user);
  if (account) {
    EXPECT_EQ(account->pw_name, Utf8(user));
  }
  EXPECT_EQ(user, ZRProcessGetUserName());  // cached
}

TEST(ProcessMachine, VirtualMemoryIsPageAlignedAndWritable) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t size = 3 * page + 1;
  auto* memory = static_cast<unsigned char*>(ZRProcessAllocateVirtualMemory(size));
  ASSERT_NE(nullptr, memory);
  EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(memory) % page);
  EXPECT_EQ(0, memory[size - 1]);  // zero-filled
  std::memset(memory, 0xA5, size);
  EXPECT_EQ(0xA5, memory[size - 1]);
  EXPECT_EQ(EINVAL, ZRProcessFreeVirtualMemory(memory + 1, page));  // not a page boundary
  EXPECT_EQ(0, ZRProcessFreeVirtualMemory(memory, size));
  EXPECT_EQ(nullptr, ZRProcessAllocateVirtualMemory(0));
}

// The frames of a dump: its lines between the title line and the closing line.
int FrameCount(const std::string& dump) {
  return static_cast<int>(std::count(dump.begin(), dump.end(), '\n')) - 3;
}

TEST(ProcessStackDump, OneTextWithAtMostTheFramesAsked) {
  LogCapture log;
  ZRProcessDumpStack("unit test", 4);
  ZRProcessDumpStack(nullptr, 0);
  ZRProcessDumpStack("deep", 100000);
  const std::vector<std::string> lines = log.lines();
  ASSERT_EQ(3u, lines.size());
  const std::string& dump = lines[0];
  const size_t begin = dump.find("\n********** Begin Stack Dump - unit test\n");
  ASSERT_NE(std::string::npos, begin);
  EXPECT_EQ(dump.size() - std::strlen("********** End Stack Dump\n"), dump.rfind("********** End Stack Dump\n"));
  EXPECT_EQ(4, FrameCount(dump.substr(begin)));
  EXPECT_NE(std::string::npos, lines[1].find("\n********** Begin Stack Dump - \n********** End Stack Dump\n"));
  const std::string& deep = lines[2];
  const int frames = FrameCount(deep.substr(deep.find("\n********** Begin")));
  EXPECT_GT(frames, 4);
  EXPECT_LE(frames, 128);
}

// Spins until the time of day has moved on by at least `microseconds`.
void LetTimePass(int64_t microseconds) {
  timeval start{}, now{};
  gettimeofday(&start, nullptr);
  do {
    gettimeofday(&now, nullptr);
  } while ((now.tv_sec - start.tv_sec) * 1000000 + (now.tv_usec - start.tv_usec) < microseconds);
}

TEST(ProcessStopwatch, StopAndSplitMeasureFromTheSameStart) {
  ZRStopwatch watch;
  EXPECT_EQ(0.0, watch.GetElapsedMicroseconds());
  watch.Start();
  LetTimePass(50);
  watch.Stop();
  const double first = watch.GetElapsedMicroseconds();
  EXPECT_GE(first, 50.0);
  LetTimePass(50);
  watch.Stop();
  const double second = watch.GetElapsedMicroseconds();
  EXPECT_GE(second, first + 50.0);
  LetTimePass(50);
  watch.Split();
  EXPECT_GE(watch.GetElapsedMicroseconds(), second + 50.0);
  watch.Start();  // starts afresh
  EXPECT_EQ(0.0, watch.GetElapsedMicroseconds());
}

TEST(ProcessPreferences, ValuesOfTheApplicationIdentifier) {
  CBasePreferences none;
  none.SetAppValue(CFSTR("key"), CFSTR("lost"));
  EXPECT_EQ(nullptr, none.CopyAppValue(CFSTR("key")));
  EXPECT_FALSE(none.Synchronize());

  CBasePreferences preferences;
  preferences.SetLocation(CFSTR("a domain that is not used"), CFSTR("com.mavrel.process-test"));
  preferences.SetAppValue(CFSTR("key"), CFSTR("value"));
  EXPECT_TRUE(preferences.Synchronize());
  CBasePreferences reader;
  reader.SetLocation(nullptr, CFSTR("com.mavrel.process-test"));
  CFPropertyListRef value = reader.CopyAppValue(CFSTR("key"));
  ASSERT_NE(nullptr, value);
  EXPECT_EQ("value", Utf8(static_cast<CFStringRef>(value)));
  CFRelease(value);
  preferences.SetAppValue(CFSTR("key"), nullptr);
  EXPECT_EQ(nullptr, reader.CopyAppValue(CFSTR("key")));
}

}  // namespace
