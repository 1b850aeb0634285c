// The product record and running instances: the request-server port of a running
// product and the launch of its application.
#include "BaseProduct.h"

#include "BaseNetService.h"
#include "BaseProductIPCFiles.h"
#include "CBaseCoreFile.h"
#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRProcess.h"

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

CFURLRef BaseProduct::CopyLaunchURL() {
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
