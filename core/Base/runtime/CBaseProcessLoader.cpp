#include "CBaseProcessLoader.h"

#include "CBaseMutex.h"
#include "ZRLog.h"

#include <zrsys/ZRSysLibrary.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

namespace {

struct LoadedBundle {
  CFBundleRef bundle;     // +1
  void* handle;           // the opened shared object, null until the first lookup
};

// The process's bundle registry, made on first use and never destroyed. `mutex` guards
// `bundles`; it is held while a bundle's shared object is opened, so one bundle is opened
// once even when two threads look a symbol up at the same time.
struct BundleRegistry {
  CBaseMutex mutex;
  std::vector<LoadedBundle> bundles;
};

BundleRegistry& Registry() {
  static BundleRegistry* const registry = new BundleRegistry();
  return *registry;
}

// The entry of the bundle, added when missing; the caller holds the mutex.
LoadedBundle& EntryFor(BundleRegistry& registry, CFBundleRef bundle) {
  for (LoadedBundle& entry : registry.bundles)
    if (entry.bundle == bundle) return entry;
  CFRetain(bundle);
  registry.bundles.push_back(LoadedBundle{bundle, nullptr});
  return registry.bundles.back();
}

std::string FileSystemPath(CFURLRef url) {
  std::vector<UInt8> buffer(PATH_MAX * 4);
  if (!url || !CFURLGetFileSystemRepresentation(url, true, buffer.data(), static_cast<CFIndex>(buffer.size())))
    return std::string();
  return reinterpret_cast<const char*>(buffer.data());
}

// The loader's text of a failure, for the log.
void LogLoaderFailure(const char* path, const std::string& reason) {
  ZRLogWithParams(2, nullptr, 0, CFSTR("Could not load '%s': %s"), path ? path : "", reason.c_str());
}

// Opens the bundle's shared object (the program itself for the main bundle); null when it
// has none or it cannot be loaded (logged), with the errno the loader left in *error
// (0 when it left none).
void* OpenBundleExecutable(CFBundleRef bundle, int* error) {
  *error = 0;
  if (bundle == CFBundleGetMainBundle()) return zrsysOpenProgram(true);
  CFURLRef executable = CFBundleCopyExecutableURL(bundle);
  const std::string path = FileSystemPath(executable);
  if (executable) CFRelease(executable);
  if (path.empty()) return nullptr;
  errno = 0;
  std::string reason;
  void* handle = zrsysOpenLibrary(path.c_str(), true, nullptr, &reason);
  if (!handle) {
    *error = errno;
    LogLoaderFailure(path.c_str(), reason);
    ZR_LOG_EVENT(-1);
  }
  return handle;
}

// The name as a C string of at most 255 ASCII characters; false otherwise.
bool SymbolName(CFStringRef name, char (&buffer)[256]) {
  return name && CFStringGetCString(name, buffer, sizeof buffer, kCFStringEncodingASCII);
}

}  // namespace

int32_t CBaseProcessLoadBundle(CFURLRef url, CFBundleRef* bundle) {
  CFBundleRef made = url ? CFBundleCreate(nullptr, url) : nullptr;
  if (!made) return -1;
  BundleRegistry& registry = Registry();
  {
    StMutexLocker locker(&registry.mutex);
    EntryFor(registry, made);
  }
  *bundle = made;
  return 0;
}

int32_t CBaseProcessBundleSymbol(CFBundleRef bundle, CFStringRef name, void** symbol) {
  char cName[256];
  if (!bundle || !SymbolName(name, cName)) return -1;
  BundleRegistry& registry = Registry();
  void* handle = nullptr;
  {
    StMutexLocker locker(&registry.mutex);
    LoadedBundle& entry = EntryFor(registry, bundle);
    int error = 0;
    if (!entry.handle) entry.handle = OpenBundleExecutable(bundle, &error);
    handle = entry.handle;
  }
  void* found = zrsysLibrarySymbol(handle, cName);
  if (!found) return -1;
  *symbol = found;
  return 0;
}

int32_t CBaseProcessOpenBundleAgain(CFStringRef identifier, void** handle) {
  if (!identifier) return 0;
  BundleRegistry& registry = Registry();
  CFBundleRef bundle = nullptr;
  {
    StMutexLocker locker(&registry.mutex);
    for (const LoadedBundle& entry : registry.bundles) {
      const CFStringRef entryIdentifier = CFBundleGetIdentifier(entry.bundle);
      if (entryIdentifier && CFEqual(entryIdentifier, identifier)) {
        bundle = static_cast<CFBundleRef>(const_cast<void*>(CFRetain(entry.bundle)));
        break;
      }
    }
  }
  if (!bundle) return 0;
  int error = 0;
  void* opened = OpenBundleExecutable(bundle, &error);
  CFRelease(bundle);
  if (!opened) return error != 0 ? error : -1;
  *handle = opened;
  return 0;
}

int32_t CBaseProcessOpenLibrary(CFURLRef url, void** handle) {
  const std::string path = FileSystemPath(url);
  std::string reason;
  void* opened = path.empty() ? nullptr : zrsysOpenLibrary(path.c_str(), true, nullptr, &reason);
  if (!opened) {
    if (!path.empty()) LogLoaderFailure(path.c_str(), reason);
    ZR_LOG_EVENT(-1);
    return -1;
  }
  *handle = opened;
  return 0;
}

int32_t CBaseProcessCloseLibrary(void* handle) {
  zrsysCloseLibrary(handle);
  return 0;
}

int32_t CBaseProcessLibrarySymbol(void* handle, CFStringRef name, void** symbol) {
  char cName[256];
  if (!handle || !SymbolName(name, cName)) return -1;
  void* found = zrsysLibrarySymbol(handle, cName);
  if (!found) return -1;
  *symbol = found;
  return 0;
}
