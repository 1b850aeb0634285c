#include "BaseProductIPCFiles.h"

#include "CBaseCoreFile.h"
#include "CBaseCoreFileSupport.h"
#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRUtils.h"
#include "zrsys/ZRSysProcesses.h"

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFNumber.h>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

CFStringRef ListenPortKey() { return CFSTR("listen_port"); }
CFStringRef PidKey() { return CFSTR("pid"); }

constexpr int64_t kMaxPort = 65535;

bool PathOfURL(CFURLRef url, std::vector<char>& path) {
  path.assign(PATH_MAX, '\0');
  return url && CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path.data()),
                                                 static_cast<CFIndex>(path.size()));
}

// The integer under `key`: true with 0 when the key is missing, true with the value when
// it is a whole number in [minimum, maximum], false for anything else.
bool GetBoundedInteger(CFDictionaryRef dictionary, CFStringRef key, int64_t minimum, int64_t maximum,
                       int64_t& value) {
  value = 0;
  CFTypeRef item = CFDictionaryGetValue(dictionary, key);
  if (!item) return true;
  if (CFGetTypeID(item) != CFNumberGetTypeID()) return false;
  CFNumberRef number = static_cast<CFNumberRef>(item);
  if (CFNumberIsFloatType(number)) return false;
  int64_t read = 0;
  if (!CFNumberGetValue(number, kCFNumberSInt64Type, &read)) return false;
  if (read < minimum || read > maximum) return false;
  value = read;
  return true;
}

// The UTF-8 length of a string that can be an argument of a command line; -1 when it
// holds a NUL or text that has no UTF-8 form (half of a surrogate pair).
int64_t ArgumentBytes(CFStringRef text) {
  QByteArray utf8;
  if (!cbasefile_internal::CopyUtf8(text, &utf8) || utf8.contains('\0')) return -1;
  return utf8.size();
}

// Writes a property list as XML, replacing the file.
int32_t WritePropertyList(CFPropertyListRef list, CFURLRef url) {
  CFDataRef xml = ZRUtilsCreateXMLData(kCFAllocatorDefault, list);
  if (!xml) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  const int32_t result = CBaseCoreFile::WriteFileContents(xml, url);
  CFRelease(xml);
  return result;
}

}  // namespace

int32_t BaseProductIPCFiles::ReadBoundedFile(CFURLRef url, int64_t maxBytes, CFDataRef& data) {
  data = nullptr;
  std::vector<char> path;
  if (!PathOfURL(url, path)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // Non-blocking, so that a pipe put in the file's place cannot hold the reader.
  const int descriptor = ::open(path.data(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return errno;
  struct stat info;
  int32_t result = 0;
  if (::fstat(descriptor, &info) != 0) {
    result = errno;
  } else if (!S_ISREG(info.st_mode) || info.st_size > maxBytes) {
    result = kZRInvalidDataErr;
  }
  std::vector<UInt8> bytes;
  if (result == 0) {
    // The file may grow while it is read: at most one byte more than allowed is read, which
    // tells a file that became too large.
    bytes.resize(static_cast<size_t>(maxBytes) + 1);
    size_t filled = 0;
    while (filled < bytes.size()) {
      const ssize_t got = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        result = errno;
        break;
      }
      if (got == 0) break;
      filled += static_cast<size_t>(got);
    }
    if (result == 0 && filled > static_cast<size_t>(maxBytes)) result = kZRInvalidDataErr;
    bytes.resize(filled);
  }
  ::close(descriptor);
  if (result == kZRInvalidDataErr) ZR_LOG_EVENT(kZRInvalidDataErr);
  if (result != 0) return result;
  data = CFDataCreate(kCFAllocatorDefault, bytes.data(), static_cast<CFIndex>(bytes.size()));
  if (!data) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  return 0;
}

bool BaseProductIPCFiles::ParseServerData(CFDataRef data, int32_t& port, int32_t& pid) {
  port = 0;
  pid = 0;
  CFPropertyListRef list = ZRUtilsCreatePropertyListFromXMLData(kCFAllocatorDefault, data, 0, nullptr);
  if (!list) return false;
  int64_t readPort = 0;
  int64_t readPid = 0;
  const bool valid = CFGetTypeID(list) == CFDictionaryGetTypeID() &&
                     GetBoundedInteger(static_cast<CFDictionaryRef>(list), ListenPortKey(), 1, kMaxPort, readPort) &&
                     GetBoundedInteger(static_cast<CFDictionaryRef>(list), PidKey(), 1, INT32_MAX, readPid);
  CFRelease(list);
  if (!valid) return false;
  port = static_cast<int32_t>(readPort);
  pid = static_cast<int32_t>(readPid);
  return true;
}

int32_t BaseProductIPCFiles::ReadServerData(CFURLRef url, int32_t& port, int32_t& pid) {
  port = 0;
  pid = 0;
  CFDataRef data = nullptr;
  const int32_t result = ReadBoundedFile(url, kMaxServerDataBytes, data);
  if (result != 0) return result;
  int32_t readPort = 0;
  int32_t readPid = 0;
  const bool valid = ParseServerData(data, readPort, readPid);
  CFRelease(data);
  if (!valid) {
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return 0;
  }
  // Without a live process behind it the port is stale: the server is gone and the port
  // may belong to another program now.
  // A process that ended (a zombie included) took its request server with it.
  if (!zrsysProcessIsAlive(readPid)) return 0;
  port = readPort;
  pid = readPid;
  return 0;
}

int32_t BaseProductIPCFiles::WriteServerData(CFURLRef url, int32_t port, int32_t pid) {
  CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                                &kCFTypeDictionaryValueCallBacks);
  if (!dictionary) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  const int32_t lowBits = port & 0xFFFF;
  CFNumberRef portNumber = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &lowBits);
  CFNumberRef pidNumber = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &pid);
  if (portNumber) CFDictionarySetValue(dictionary, ListenPortKey(), portNumber);
  if (pidNumber) CFDictionarySetValue(dictionary, PidKey(), pidNumber);
  int32_t result = 0;
  if (!portNumber || !pidNumber) {
    ZR_LOG_EVENT(kZRAllocationErr);
    result = kZRAllocationErr;
  } else {
    result = WritePropertyList(dictionary, url);
  }
  if (portNumber) CFRelease(portNumber);
  if (pidNumber) CFRelease(pidNumber);
  CFRelease(dictionary);
  return result;
}

bool BaseProductIPCFiles::AreValidArguments(CFTypeRef arguments) {
  if (!arguments || CFGetTypeID(arguments) != CFArrayGetTypeID()) return false;
  CFArrayRef array = static_cast<CFArrayRef>(arguments);
  const CFIndex count = CFArrayGetCount(array);
  if (count > kMaxArgumentCount) return false;
  int64_t total = 0;
  for (CFIndex i = 0; i < count; ++i) {
    CFTypeRef item = CFArrayGetValueAtIndex(array, i);
    if (!item || CFGetTypeID(item) != CFStringGetTypeID()) return false;
    const int64_t bytes = ArgumentBytes(static_cast<CFStringRef>(item));
    if (bytes < 0 || bytes > kMaxArgumentBytes) return false;
    total += bytes + 1;  // each argument ends with its NUL on a command line
    if (total > kMaxArgumentsTotalBytes) return false;
  }
  return true;
}

int32_t BaseProductIPCFiles::ReadCmdLineArgs(CFURLRef url, CFArrayRef& arguments) {
  arguments = nullptr;
  CFDataRef data = nullptr;
  int32_t result = ReadBoundedFile(url, kMaxCmdLineArgsBytes, data);
  if (result != 0) return result;
  CFPropertyListRef list = ZRUtilsCreatePropertyListFromXMLData(kCFAllocatorDefault, data, 0, nullptr);
  CFRelease(data);
  if (!AreValidArguments(list)) {
    if (list) CFRelease(list);
    ZR_LOG_EVENT(-1);
    return -1;
  }
  arguments = static_cast<CFArrayRef>(list);
  // The arguments are taken once. The caller has them even when the file cannot be
  // removed; the failure is logged.
  result = CBaseCoreFile::DeleteFile(url);
  if (result != 0) ZR_LOG_EVENT(result);
  return 0;
}

int32_t BaseProductIPCFiles::WriteCmdLineArgs(CFURLRef url, CFArrayRef arguments) {
  if (!AreValidArguments(arguments)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return WritePropertyList(arguments, url);
}
