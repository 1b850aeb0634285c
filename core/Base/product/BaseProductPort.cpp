// The product record and running instances: the request-server port of a running
// product and the launch of its application.
#include "BaseProduct.h"

#include "BaseNetService.h"
#include "BaseProductIPCFiles.h"
#include "CBaseCoreFile.h"
#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRProcess.h"
#include "zrsys/ZRSysProcesses.h"

#include <QtCore/QByteArray>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum : ZRProductIPCPortSrcType {
  kSourceFileOrDiscovery = 1,  // discovery in a sandboxed process, else the file
  kSourceServerDataFile = 2,
  kSourceDiscovery = 3,
};

// The unknown-source result: all bits set.
constexpr int32_t kUnknownSourceErr = -1;

CFStringRef ServiceDomain() { return CFSTR("local"); }
CFStringRef ServiceType() { return CFSTR("_mavrel._tcp."); }

}  // namespace

int32_t BaseProduct::GetIPCPort(ZRProductIPCPortSrcType source, int32_t& pid, int32_t& port) {
  pid = 0;
  switch (source) {
    case kSourceFileOrDiscovery:
      return ZRProcessGetSandboxed() ? GetDiscoveredPort(port) : GetServerDataPort(pid, port);
    case kSourceServerDataFile:
      return GetServerDataPort(pid, port);
    case kSourceDiscovery:
      return GetDiscoveredPort(port);
    default:
      ZR_LOG_EVENT(kUnknownSourceErr);
      return kUnknownSourceErr;
  }
}

int32_t BaseProduct::GetServerDataPort(int32_t& pid, int32_t& port) {
  pid = 0;
  port = 0;
  CFURLRef folder = nullptr;
  int32_t result = CopyProductFolderURL(true, true, folder);
  if (result != 0) return result;
  CFURLRef file = CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, folder,
                                                        BaseProductIPCFiles::ServerDataFileName(), false);
  CFRelease(folder);
  if (!file) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  result = BaseProductIPCFiles::ReadServerData(file, port, pid);
  CFRelease(file);
  return result;
}

int32_t BaseProduct::GetDiscoveredPort(int32_t& port) {
  // The name is retained for the browse, which waits without holding the record's lock.
  CFStringRef name = nullptr;
  {
    StMutexLocker lock(mMutex);
    name = GetDisplayName();
    if (name) CFRetain(name);
  }
  auto* service = new BaseNetService();
  // Flag 1: on this machine only (the loopback interface).
  int32_t result = service->Init(ServiceDomain(), name, ServiceType(), 0, true);
  if (result == 0) result = service->Browse();
  if (result == 0) {
    BaseNetServiceRec* record = service->FindServiceWithName(name);
    if (record) {
      service->SetCurrentServiceRec(record);
      result = service->Resolve();
      if (result == 0) port = service->GetCurrentServiceRec()->GetPort();
    }
  }
  service->Release();
  if (name) CFRelease(name);
  return result;
}

namespace {

bool IsExecutableFile(const QByteArray& path) {
  struct stat info;
  return !path.isEmpty() && ::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.constData(), X_OK) == 0;
}

QByteArray PathOf(CFURLRef url) {
  char path[PATH_MAX] = {};
  if (!url || !CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof path)) return {};
  return QByteArray(path);
}

}  // namespace

void BaseProduct::SetRecordedProgram(CFURLRef program) {
  StMutexLocker lock(mMutex);
  if (program) CFRetain(program);
  if (mRecordedProgram) CFRelease(mRecordedProgram);
  mRecordedProgram = program;
}

CFURLRef BaseProduct::CopyLaunchURL() {
  // The application may live elsewhere than the install folder (a build tree, a folder of
  // the user's choice): the program the caller's record names comes first, then the one
  // an instance of this user that is running now was started from.
  {
    StMutexLocker lock(mMutex);
    if (mRecordedProgram && IsExecutableFile(PathOf(mRecordedProgram)))
      return static_cast<CFURLRef>(CFRetain(mRecordedProgram));
  }
  int32_t pid = 0, port = 0;
  if (GetServerDataPort(pid, port) == 0 && pid > 0) {
    const QByteArray running = zrsysProcessExecutable(pid);
    if (IsExecutableFile(running)) {
      CFURLRef url = CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(running.constData()),
                                                             running.size(), false);
      if (url) return url;
    }
  }
  StMutexLocker lock(mMutex);
  if (mLaunchURL) return static_cast<CFURLRef>(CFRetain(mLaunchURL));
  CFURLRef applications = nullptr;
  CBaseCoreFile::GetFolderPathCopy(nullptr, kZRFolderTypeApplications, nullptr, applications);
  if (!applications) {
    ZR_LOG_EVENT(kZRObjectNotObtainedErr);
    return nullptr;
  }
  CFURLRef folder = CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, applications, GetExecFolder(), true);
  CFRelease(applications);
  if (!folder) return nullptr;
  // A folder installed under a name with " (x86)" may also be found without it; the
  // plain place wins when the application is there.
  CFStringRef path = CBaseCoreFile::GetFileSystemRepresentationCopy(folder);
  if (path && CFStringFind(path, CFSTR(" (x86)"), 0).location != kCFNotFound) {
    CFMutableStringRef plain = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, path);
    CFStringFindAndReplace(plain, CFSTR(" (x86)"), CFSTR(""), CFRangeMake(0, CFStringGetLength(plain)), 0);
    CFURLRef plainFolder = CBaseCoreFile::CreateFileSystemRepresentation(plain, true);
    CFURLRef plainApplication =
        plainFolder ? CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, plainFolder, GetExecName(), true)
                    : nullptr;
    if (plainApplication && CBaseCoreFile::PathExists(plainApplication)) {
      CFRelease(folder);
      folder = static_cast<CFURLRef>(CFRetain(plainFolder));
    }
    if (plainApplication) CFRelease(plainApplication);
    if (plainFolder) CFRelease(plainFolder);
    CFRelease(plain);
  }
  if (path) CFRelease(path);
  mLaunchURL = CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, folder, GetExecName(), true);
  CFRelease(folder);
  return mLaunchURL ? static_cast<CFURLRef>(CFRetain(mLaunchURL)) : nullptr;
}

int32_t BaseProduct::LaunchChild(CFArrayRef items, ZRProcessChild* child) {
  CFURLRef application = CopyLaunchURL();
  if (!application) return kZRObjectNotObtainedErr;
  const int32_t result = ZRProcessLaunchChild(application, items, child);
  CFRelease(application);
  return result;
}

int32_t BaseProduct::Launch(CFArrayRef items, uint32_t options, int32_t* pid) {
  CFURLRef application = CopyLaunchURL();
  if (!application) return kZRObjectNotObtainedErr;
  const int32_t result = ZRProcessLaunchApplication2(application, items, options, pid);
  CFRelease(application);
  return result;
}
