// The server-data file as a second start or the Photoshop plug-in reads it: any bytes in
// the file give 0 (a file that was read) and either nothing or a port and the id of a
// process that is alive, and the reading agrees with the parser of the file's values.
#include "BaseProductIPCFiles.h"

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFURL.h>

#include <cerrno>
#include <fstream>
#include <string>

#include <signal.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    const char* base = std::getenv("TMPDIR");
    std::string folder = std::string(base && *base ? base : "/tmp") + "/fuzz_server_data.XXXXXX";
    return ::mkdtemp(folder.data()) ? folder + "/ServerData.plist" : std::string();
  }();
  if (path.empty()) __builtin_trap();
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!file) return 0;
  }
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.data()),
                                                         static_cast<CFIndex>(path.size()), false);
  int32_t port = -1, pid = -1;
  const int32_t result = BaseProductIPCFiles::ReadServerData(url, port, pid);
  CFDataRef bytes = CFDataCreate(nullptr, data, static_cast<CFIndex>(size));
  int32_t parsedPort = 0, parsedPid = 0;
  const bool parsed = bytes != nullptr && BaseProductIPCFiles::ParseServerData(bytes, parsedPort, parsedPid);
  if (bytes) CFRelease(bytes);
  if (size <= static_cast<size_t>(BaseProductIPCFiles::kMaxServerDataBytes)) {
    if (result != 0) __builtin_trap();
  } else if (result == 0) {
    __builtin_trap();  // a file larger than the bound is refused
  }
  if (port < 0 || port > 65535 || pid < 0) __builtin_trap();
  if (port != 0 && pid == 0) __builtin_trap();  // a port only with the process that serves it
  if (port != 0 || pid != 0) {
    // Handed out only what the parser reads, for a process that is there.
    if (!parsed || port != parsedPort || pid != parsedPid) __builtin_trap();
    if (::kill(pid, 0) != 0 && errno != EPERM) __builtin_trap();
  }
  // What this process writes reads back as its own (a server writes the port it listens
  // on, never 0; a file without a port key parses with port 0).
  const int32_t ownPort = parsed && parsedPort != 0 ? parsedPort : 1;
  if (BaseProductIPCFiles::WriteServerData(url, ownPort, static_cast<int32_t>(::getpid())) == 0) {
    int32_t again = 0, ownPid = 0;
    if (BaseProductIPCFiles::ReadServerData(url, again, ownPid) != 0 || ownPid != static_cast<int32_t>(::getpid()))
      __builtin_trap();
  }
  CFRelease(url);
  return 0;
}
