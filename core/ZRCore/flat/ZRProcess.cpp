/*
 * Describes the running process, its threads, its bundle and the machine, launches and signals
 * other processes, and loads code. The system work goes to the zrsys and CBaseProcess functions or
 * straight to POSIX; the code here checks arguments, converts between Core Foundation, Qt and raw
 * bytes, and settles ownership. Shared state is small: thread ids and the version number in
 * atomics, and a few strings made on first request behind one mutex. Those cached strings are lent
 * and must not be released by the caller, while functions with Copy or Create in their names hand
 * over a reference.
 */
#include "ZRProcess.h"

#include "CBaseCoreFileSupport.h"
#include "CBaseMutex.h"
#include "CBaseProcessLoader.h"
#include "CBaseProcessText.h"
#include "CBaseProcessVersion.h"
#include "ZRErrors.h"
#include "ZRInterfaceExceptions.h"
#include "ZRLog.h"
#include "zrsys/ZRSysCpu.h"
#include "zrsys/ZRSysLaunch.h"
#include "zrsys/ZRSysLibrary.h"
#include "zrsys/ZRSysMemory.h"
#include "zrsys/ZRSysProcesses.h"
#include "zrsys/ZRSysThread.h"

#include <CoreFoundation/CFNumber.h>

#include <QByteArray>
#include <QFile>
#include <QList>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <execinfo.h>
#include <pwd.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// The figures of the real system: no fixture root.
const QString kSystemRoot;

// Upper limit for ZRProcessDumpStack, whose frame array lives on the stack: 128 pointers take 1024
// bytes on a 64-bit system.
constexpr int kMaxStackFrames = 128;

// Thread ids written once or by the application's own set-up, read by any thread.
std::atomic<int32_t> gMainThreadID{0};
std::atomic<int32_t> gGPUThreadID{0};
std::atomic<int32_t> gFilterThreadID{0};
// The version number once it is not 0.
std::atomic<int32_t> gVersionBCD{0};

// The strings worked out on first request and kept (+1 each, never released). `mutex`
// guards the slots; it is not held while a value is worked out (which may log), so two
// threads may both work one out: the first stored wins and the other copy is dropped.
struct CachedStrings {
  CBaseMutex mutex;
  CFStringRef userName = nullptr;
  CFStringRef appVersion = nullptr;
  CFStringRef buildString = nullptr;
  CFStringRef copyrightString = nullptr;
};

// Made on first use and never destroyed, so lent strings stay valid even while static objects are
// torn down at exit.
CachedStrings& Cache() {
  static CachedStrings* const cache = new CachedStrings();
  return *cache;
}

// The cached value of `slot`, working it out with `make` (+1 or null) when it is not set;
// a null result is not kept, so the next request tries again.
template <typename Make>
CFStringRef CachedString(CFStringRef CachedStrings::*slot, Make make) {
  CachedStrings& cache = Cache();
  {
    StMutexLocker locker(&cache.mutex);
    if (cache.*slot) return cache.*slot;
  }
  CFStringRef made = make();
  if (!made) return nullptr;
  StMutexLocker locker(&cache.mutex);
  // Replacing the stored string would free one that may already be lent to another caller.
  if (cache.*slot) {
    CFRelease(made);
  } else {
    cache.*slot = made;
  }
  return cache.*slot;
}

// A string value of the main bundle's info dictionary (lent), or null.
CFStringRef MainBundleString(CFStringRef key) {
  const CFTypeRef value = CFBundleGetValueForInfoDictionaryKey(CFBundleGetMainBundle(), key);
  // The type test matters because a property list may hold a number or an array under the key; the
  // cast alone would not notice.
  return value && CFGetTypeID(value) == CFStringGetTypeID() ? static_cast<CFStringRef>(value) : nullptr;
}

bool IsFileURL(CFURLRef url) {
  CFStringRef scheme = CFURLCopyScheme(url);
  // Schemes compare without regard to case, so FILE: counts as file:, and a URL without a scheme
  // is not a file URL.
  const bool file = scheme && CFStringCompare(scheme, CFSTR("file"), kCFCompareCaseInsensitive) == kCFCompareEqualTo;
  if (scheme) CFRelease(scheme);
  return file;
}

// The file URL's path as the file system's bytes; false when it has none.
bool FilePathBytes(CFURLRef url, QByteArray* path) {
  if (!IsFileURL(url)) return false;
  // Room for PATH_MAX * 4 bytes, 16384 with the Linux value of 4096; a longer path makes the
  // conversion fail rather than come out cut.
  std::vector<UInt8> buffer(PATH_MAX * 4);
  if (!CFURLGetFileSystemRepresentation(url, true, buffer.data(), static_cast<CFIndex>(buffer.size()))) return false;
  *path = QByteArray(reinterpret_cast<const char*>(buffer.data()));
  return !path->isEmpty();
}

// The launch arguments of the items: text items first, then the documents. False for an
// item that cannot be passed on.
bool LaunchArguments(CFArrayRef items, QList<QByteArray>* arguments) {
  // Documents are gathered apart so that they follow the text: a URL a, the text -x and a URL b
  // give the arguments -x, a, b.
  QList<QByteArray> documents;
  const CFIndex count = items ? CFArrayGetCount(items) : 0;
  for (CFIndex index = 0; index < count; ++index) {
    const CFTypeRef item = CFArrayGetValueAtIndex(items, index);
    if (!item) return false;
    if (CFGetTypeID(item) == CFURLGetTypeID()) {
      const CFURLRef url = static_cast<CFURLRef>(item);
      QByteArray document;
      if (IsFileURL(url)) {
        if (!FilePathBytes(url, &document)) return false;
      } else {
        // Other URLs are handed over as their full text, since they name no path on disk.
        document = cbasefile_internal::Utf8Of(CFURLGetString(url));
      }
      documents.append(document);
    } else if (CFGetTypeID(item) == CFStringGetTypeID()) {
      arguments->append(cbasefile_internal::Utf8Of(static_cast<CFStringRef>(item)));
    } else {
      // Text items already added stay in `arguments`, so after false the list must be discarded.
      return false;
    }
  }
  arguments->append(documents);
  return true;
}

CFStringRef CreateUserName() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r answers 0 even when no entry matches, so `found` is tested too. The name it gives
  // points into `buffer` and is converted before that is freed.
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
    return CBaseProcessCreateCFString(QFile::decodeName(found->pw_name));
  // An account the password database does not know (a container's bare user id).
  for (const char* variable : {"USER", "LOGNAME"}) {
    const char* value = std::getenv(variable);
    // An empty variable counts as unset, so an empty USER falls through to LOGNAME.
    if (value && *value) return CBaseProcessCreateCFString(QFile::decodeName(value));
  }
  return nullptr;
}

}  // namespace

// ---- Identity and threads ---------------------------------------------------------------

int32_t ZRProcessInit() try {
  const ZRLibraryCall call;
  int32_t none = 0;
  // Stores the id only while it is still 0: the first caller is recorded as the main thread, and
  // later calls from other threads change nothing.
  gMainThreadID.compare_exchange_strong(none, zrsysCurrentThreadId());
  return kZRNoErr;
} ZR_CATCH_RESULT

int32_t ZRProcessGetCurrentThreadID() try {
  const ZRLibraryCall call;
  return zrsysCurrentThreadId();
} ZR_CATCH_RETURN(0)
int32_t ZRProcessGetMainThreadID() try {
  const ZRLibraryCall call;
  return gMainThreadID.load();
} ZR_CATCH_RETURN(0)
bool ZRProcessGetIsMainThread() try {
  const ZRLibraryCall call;
  // Asks the system layer rather than comparing with gMainThreadID, so it does not depend on
  // ZRProcessInit having run.
  return zrsysIsMainThread();
} ZR_CATCH_RETURN(false)

void ZRProcessSetGPUThreadID(int32_t threadID) try {
  const ZRLibraryCall call;
  gGPUThreadID.store(threadID);
} ZR_CATCH_VOID
int32_t ZRProcessGetGPUThreadID() try {
  const ZRLibraryCall call;
  return gGPUThreadID.load();
} ZR_CATCH_RETURN(0)
bool ZRProcessGetIsGPUThread() try {
  const ZRLibraryCall call;
  return gGPUThreadID.load() == zrsysCurrentThreadId();
} ZR_CATCH_RETURN(false)

void ZRProcessSetZRFilterThreadID(int32_t threadID) try {
  const ZRLibraryCall call;
  gFilterThreadID.store(threadID);
} ZR_CATCH_VOID
int32_t ZRProcessGetZRFilterThreadID() try {
  const ZRLibraryCall call;
  return gFilterThreadID.load();
} ZR_CATCH_RETURN(0)
bool ZRProcessGetIsZRFilterThread() try {
  const ZRLibraryCall call;
  return gFilterThreadID.load() == zrsysCurrentThreadId();
} ZR_CATCH_RETURN(false)

int32_t ZRProcessRunOnMainThread(ZRProcessMainThreadProcPtr procedure, void* context, CFDictionaryRef parameters) try {
  const ZRLibraryCall call;
  ZRProcessRunner9::sharedInstance()->runProc(procedure, context, parameters);
  // Reports only that the procedure was passed to the runner; its own outcome does not come back
  // here.
  return kZRNoErr;
} ZR_CATCH_RESULT

int32_t ZRProcessGetPID() try {
  const ZRLibraryCall call;
  return static_cast<int32_t>(getpid());
} ZR_CATCH_RETURN(0)

bool ZRProcessIsAlive(int32_t pid) try {
  const ZRLibraryCall call;
  return zrsysProcessIsAlive(pid);
} ZR_CATCH_RETURN(false)

int32_t ZRProcessKill(int32_t pid) try {
  const ZRLibraryCall call;
  // kill gives 0 and negative numbers a wider meaning: 0 signals the caller's whole process group
  // and -1 nearly every process it may signal. Refusing them keeps this to one process.
  if (pid <= 0) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return ::kill(static_cast<pid_t>(pid), SIGKILL);
} ZR_CATCH_RESULT

// ---- Applications ---------------------------------------------------------------------

int32_t ZRProcessLaunchApplication2(CFURLRef application, CFArrayRef items, uint32_t /*options*/, int32_t* pid) try {
  const ZRLibraryCall call;
  QByteArray applicationPath;
  QList<QByteArray> arguments;
  // The tests run left to right, so a null application never reaches FilePathBytes; a null `items`
  // simply gives no arguments.
  if (!application || !FilePathBytes(application, &applicationPath) || !LaunchArguments(items, &arguments)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const int32_t result = zrsysLaunch(applicationPath, arguments, pid);
  if (result != 0) ZR_LOG_EVENT(result);
  return result;
} ZR_CATCH_RESULT

int32_t ZRProcessLaunchChild(CFURLRef application, CFArrayRef items, ZRProcessChild* child) try {
  const ZRLibraryCall call;
  QByteArray applicationPath;
  QList<QByteArray> arguments;
  if (!child || !application || !FilePathBytes(application, &applicationPath) || !LaunchArguments(items, &arguments)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // Runs after the argument checks, so a refused call leaves an earlier child's handle as it was.
  // The struct must come in either released or filled by an earlier launch, because a descriptor
  // of 0 or more found in it is closed here.
  ZRProcessReleaseChild(child);
  int descriptor = -1;
  const int32_t result = zrsysLaunchChild(applicationPath, arguments, &child->pid, &descriptor);
  if (result != 0) ZR_LOG_EVENT(result);
  child->descriptor = descriptor;
  return result;
} ZR_CATCH_RESULT

int32_t ZRProcessKillChild(const ZRProcessChild* child) try {
  const ZRLibraryCall call;
  // Signals through the descriptor rather than the pid, which the system may give to another
  // process once the child is gone.
  return child ? zrsysSignalChild(child->descriptor, SIGKILL) : EBADF;
} ZR_CATCH_RESULT

bool ZRProcessChildRunning(const ZRProcessChild* child) try {
  const ZRLibraryCall call;
  // Signal 0 only tests, by the convention of kill: nothing is delivered.
  return child && zrsysSignalChild(child->descriptor, 0) == 0;
} ZR_CATCH_RETURN(false)

void ZRProcessReleaseChild(ZRProcessChild* child) {
  if (!child) return;
  if (child->descriptor >= 0) ::close(child->descriptor);
  // The handle is given up without signalling the process. With -1 stored, a second release closes
  // nothing; otherwise it could close a descriptor since reused elsewhere.
  child->descriptor = -1;
  child->pid = 0;
}

int32_t ZRProcessLaunchApplication(CFURLRef application, CFArrayRef items) try {
  const ZRLibraryCall call;
  return ZRProcessLaunchApplication2(application, items, kZRProcessLaunchAsync, nullptr);
} ZR_CATCH_RESULT

int32_t ZRProcessGetPIDWithAppID(CFStringRef bundleIdentifier) try {
  const ZRLibraryCall call;
  const QString identifier = CBaseProcessQString(bundleIdentifier);
  // Keeps what follows the last dot: com.example.Tool is sought as Tool. With no dot lastIndexOf
  // gives -1, so mid starts at 0 and keeps the whole identifier.
  const QString name = identifier.mid(identifier.lastIndexOf(u'.') + 1);
  if (name.isEmpty()) return 0;
  int32_t found = 0;
  // The loop does not stop at a match, so of several processes with the name the last one listed
  // is answered.
  for (const ZRSysProcess& process : zrsysListProcesses(kSystemRoot))
    if (zrsysProcessHasName(process, name)) found = process.pid;
  return found;
} ZR_CATCH_RETURN(0)

CFArrayRef ZRProcessGetPIDSCopy() try {
  const ZRLibraryCall call;
  CFMutableArrayRef pids = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  if (!pids) return nullptr;
  for (const ZRSysProcess& process : zrsysListProcesses(kSystemRoot)) {
    const int32_t pid = process.pid;
    CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt32Type, &pid);
    if (!number) continue;
    CFArrayAppendValue(pids, number);
    CFRelease(number);
  }
  return pids;
} ZR_CATCH_RETURN(nullptr)

CFURLRef ZRProcessCreateCurrentProcessPath() try {
  const ZRLibraryCall call;
  return CFBundleCopyBundleURL(CFBundleGetMainBundle());
} ZR_CATCH_RETURN(nullptr)

CFMutableArrayRef ZRProcessGetCmdLineCopy() try {
  const ZRLibraryCall call;
  CFMutableArrayRef arguments = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  if (!arguments) return nullptr;
  const QList<QByteArray> words = zrsysCommandLine();
  // Starts at 1 to leave out the program's own name; an empty list gives an empty array.
  for (int index = 1; index < words.size(); ++index) {
    CFStringRef text = CBaseProcessCreateCFString(QFile::decodeName(words.at(index)));
    if (!text) continue;
    CFArrayAppendValue(arguments, text);
    CFRelease(text);
  }
  return arguments;
} ZR_CATCH_RETURN(nullptr)

CFStringRef ZRProcessGetUserName() try {
  const ZRLibraryCall call;
  return CachedString(&CachedStrings::userName, CreateUserName);
} ZR_CATCH_RETURN(nullptr)

// ---- Loading code ---------------------------------------------------------------------

int32_t ZRProcessLoadFramework(CFURLRef url, CFBundleRef& bundle) try {
  const ZRLibraryCall call;
  return CBaseProcessLoadBundle(url, &bundle);
} ZR_CATCH_RESULT

int32_t ZRProcessGetFunctionPointForName(CFBundleRef bundle, CFStringRef name, void*& function) try {
  const ZRLibraryCall call;
  return CBaseProcessBundleSymbol(bundle, name, &function);
} ZR_CATCH_RESULT

int32_t ZRProcessLoadDylib(CFURLRef url, void*& handle) try {
  const ZRLibraryCall call;
  return CBaseProcessOpenLibrary(url, &handle);
} ZR_CATCH_RESULT

int32_t ZRProcessUnloadDylib(void* handle) try {
  const ZRLibraryCall call;
  return CBaseProcessCloseLibrary(handle);
} ZR_CATCH_RESULT

int32_t ZRProcessGetDylibFunctionPointForName(void* handle, CFStringRef name, void*& symbol) try {
  const ZRLibraryCall call;
  return CBaseProcessLibrarySymbol(handle, name, &symbol);
} ZR_CATCH_RESULT

int32_t ZRProcessOpenFrameworkAgain(CFStringRef bundleIdentifier, void*& handle) try {
  const ZRLibraryCall call;
  return CBaseProcessOpenBundleAgain(bundleIdentifier, &handle);
} ZR_CATCH_RESULT

int32_t ZRProcessBindLibrary(const char* name, const void* caller, const char* const* names, void** entries,
                             int32_t count) try {
  const ZRLibraryCall call;
  if (!entries || count < 0 || (count > 0 && !names)) return kZRBadArgumentErr;
  // Cleared before the library is opened, so a failure from here on leaves no old pointers.
  for (int32_t index = 0; index < count; ++index) entries[index] = nullptr;
  void* handle = zrsysOpenLibrary(name, false, caller, nullptr);
  if (!handle) return kZRObjectNotObtainedErr;
  for (int32_t index = 0; index < count; ++index) {
    entries[index] = zrsysLibrarySymbol(handle, names[index]);
    if (!entries[index]) {
      // All or nothing: if the third of five names is missing, the two found before it are cleared
      // as well.
      for (int32_t each = 0; each < count; ++each) entries[each] = nullptr;
      return kZRRawEntryPointErr;
    }
  }
  return 0;
} ZR_CATCH_RESULT

// ---- Machine --------------------------------------------------------------------------

int32_t ZRProcessGetNumProcessors() try {
  const ZRLibraryCall call;
  return zrsysProcessorCount();
} ZR_CATCH_RETURN(0)
int32_t ZRProcessGetNumPhysicalProcessors() try {
  const ZRLibraryCall call;
  return zrsysPhysicalCoreCount(kSystemRoot);
} ZR_CATCH_RETURN(0)
int64_t ZRProcessGetAvailableMem() try {
  const ZRLibraryCall call;
  return zrsysFreeMemory(kSystemRoot);
} ZR_CATCH_RETURN(0)
int64_t ZRProcessGetActualPhysicalMem() try {
  const ZRLibraryCall call;
  return zrsysInstalledMemory(kSystemRoot);
} ZR_CATCH_RETURN(0)
int64_t ZRProcessGetPhysicalMem() try {
  const ZRLibraryCall call;
  return zrsysUsableMemory(kSystemRoot);
} ZR_CATCH_RETURN(0)

void* ZRProcessAllocateVirtualMemory(size_t size) try {
  const ZRLibraryCall call;
  if (size == 0) return nullptr;
  void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // mmap reports failure as MAP_FAILED, which is not null, so it is translated for callers that
  // test for null.
  return memory == MAP_FAILED ? nullptr : memory;
} ZR_CATCH_RETURN(nullptr)

int32_t ZRProcessFreeVirtualMemory(void* address, size_t size) try {
  const ZRLibraryCall call;
  // `size` must be the one given at allocation; one that is pages smaller would leave the rest
  // mapped.
  return munmap(address, size) == 0 ? 0 : errno;
} ZR_CATCH_RESULT

CFStringRef ZRProcessGetCopyHWMachineModel() try {
  const ZRLibraryCall call;
  return CBaseProcessCreateCFString(zrsysMachineModel(kSystemRoot));
} ZR_CATCH_RETURN(nullptr)

bool ZRProcessGetSandboxed() try {
  const ZRLibraryCall call;
  // Read once and kept, so a later change to the environment does not alter the answer.
  static const bool sandboxed = std::getenv("APP_SANDBOX_CONTAINER_ID") != nullptr;
  return sandboxed;
} ZR_CATCH_RETURN(false)

// ---- Versions -------------------------------------------------------------------------

CFStringRef ZRProcessGetAppVersion() try {
  const ZRLibraryCall call;
  CFStringRef version = CachedString(&CachedStrings::appVersion, []() -> CFStringRef {
    const CFStringRef value = MainBundleString(CFSTR("CFBundleShortVersionString"));
    // The bundle only lends its string, while the cache needs a reference of its own.
    return value ? CFStringCreateCopy(nullptr, value) : nullptr;
  });
  // A null is not cached, so each call logs again until a version is found.
  if (!version) ZRLogWithParams(1, CFSTR("ZRProcessGetAppVersion"), 0, CFSTR("Version should not be NULL."));
  return version;
} ZR_CATCH_RETURN(nullptr)

int32_t ZRProcessGetAppVersionBCD() try {
  const ZRLibraryCall call;
  const int32_t cached = gVersionBCD.load();
  // 0 means not worked out yet, so a version that converts to 0 is worked out again on each call.
  if (cached != 0) return cached;
  const int32_t version = CBaseProcessVersionToBCD(ZRProcessGetAppVersion());
  if (version != 0) gVersionBCD.store(version);
  return version;
} ZR_CATCH_RETURN(0)

CFStringRef ZRProcessGetBuildString() try {
  const ZRLibraryCall call;
  CFStringRef build = CachedString(&CachedStrings::buildString, []() {
    return CBaseProcessCopyBuildText(MainBundleString(CFSTR("CFBundleGetInfoString")));
  });
  if (!build) ZRLogWithParams(1, CFSTR("ZRProcessGetBuildString"), 0, CFSTR("Version should not be NULL."));
  return build;
} ZR_CATCH_RETURN(nullptr)

CFStringRef ZRProcessGetCopyrightString() try {
  const ZRLibraryCall call;
  CFStringRef copyright = CachedString(&CachedStrings::copyrightString, []() {
    return CBaseProcessCopyCopyrightText(MainBundleString(CFSTR("CFBundleGetInfoString")));
  });
  if (!copyright) ZRLogWithParams(1, CFSTR("ZRProcessGetCopyrightString"), 0, CFSTR("Copyright should not be NULL."));
  return copyright;
} ZR_CATCH_RETURN(nullptr)

// ---- Diagnostics ----------------------------------------------------------------------

void ZRProcessDumpStack(const char* title, int32_t depth) try {
  const ZRLibraryCall call;
  void* frames[kMaxStackFrames];
  // A negative depth becomes 0 and gives an empty dump; 500 becomes 128, the size of `frames`.
  const int wanted = std::clamp<int32_t>(depth, 0, kMaxStackFrames);
  const int count = wanted > 0 ? backtrace(frames, wanted) : 0;
  char** symbols = count > 0 ? backtrace_symbols(frames, count) : nullptr;
  std::string text = "\n********** Begin Stack Dump - ";
  text += title ? title : "";
  text += '\n';
  for (int index = 0; index < count; ++index) {
    // backtrace_symbols allocates and may answer null; the frames then print as "?" so that their
    // number still shows.
    text += symbols ? symbols[index] : "?";
    text += '\n';
  }
  text += "********** End Stack Dump\n";
  // One free covers all the strings, which lie in the same block as the pointer array; free
  // accepts null.
  std::free(symbols);
  // The text goes in as an argument, not as the format, because a symbol or title may contain a
  // percent sign.
  ZRLogUTF8("%s", text.c_str());
} ZR_CATCH_VOID
