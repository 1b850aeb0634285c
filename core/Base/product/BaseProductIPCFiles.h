// The two small files through which the suite's processes find each other, read and
// written in one place:
//  - "ServerData.plist": an XML property list holding a dictionary with the integers
//    "listen_port" (the port of a product's request server) and "pid" (its process);
//  - "CmdLineArgs.plist": an XML property list holding an array of strings, launch
//    arguments handed to a product.
//
// Both are written by one process and read by another, so a reader takes nothing on
// trust: the file must be a regular file of bounded size, the values must have the right
// types and ranges, and a server-data file counts only while its process is alive (a file
// left behind by a process that crashed must not send clients to a port that another
// program may own by now). Writes go to a new file in the same folder that then replaces
// the old one, so a reader never sees half a file.
//
// Every function keeps no state and may be called from any thread. URLs and values passed
// in are borrowed.
#pragma once

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>

class BaseProductIPCFiles {
 public:
  BaseProductIPCFiles() = delete;

  // A server-data file is a few hundred bytes; anything far larger is not one.
  static constexpr int64_t kMaxServerDataBytes = 64 * 1024;
  // Launch arguments are held to the limits of a Linux command line: at most
  // kMaxArgumentBytes bytes of UTF-8 in one argument (the kernel's MAX_ARG_STRLEN less the
  // terminating NUL), kMaxArgumentsTotalBytes in all (the usual ARG_MAX), no NUL inside an
  // argument, and at most kMaxArgumentCount of them. The file may be larger than the
  // arguments (markup and escapes) but not without bound.
  static constexpr int64_t kMaxArgumentBytes = 128 * 1024 - 1;
  static constexpr int64_t kMaxArgumentsTotalBytes = 2 * 1024 * 1024;
  static constexpr CFIndex kMaxArgumentCount = 65536;
  static constexpr int64_t kMaxCmdLineArgsBytes = 16 * 1024 * 1024;

  static CFStringRef ServerDataFileName() { return CFSTR("ServerData.plist"); }
  static CFStringRef CmdLineArgsFileName() { return CFSTR("CmdLineArgs.plist"); }

  // The whole file (+1 in `data`, null first) when it is a regular file of at most
  // `maxBytes` bytes: 0; the platform's errno when it cannot be opened or read (ENOENT
  // for a missing file); 1006 (logged) for an item that is not a regular file or is
  // larger.
  static int32_t ReadBoundedFile(CFURLRef url, int64_t maxBytes, CFDataRef& data);

  // Reads the server-data values of file data. True when the data is a dictionary whose
  // "listen_port" is an integer in 1..65535 and whose "pid" is an integer in
  // 1..INT32_MAX; either key may be missing (0 then). False for anything else (not a
  // property list, another kind of value, a real number, a value out of range), with
  // both outputs 0.
  static bool ParseServerData(CFDataRef data, int32_t& port, int32_t& pid);

  // Reads the server-data file: `port` and `pid` are 0 first. 0 once the file was read;
  // then the values are handed out when they are well formed and the process is alive,
  // and both stay 0 otherwise (a refused file is logged with 1006). A file that cannot be
  // read gives ReadBoundedFile's code.
  static int32_t ReadServerData(CFURLRef url, int32_t& port, int32_t& pid);
  // Writes {"listen_port": the port's low 16 bits, "pid": pid} as an XML property list,
  // replacing the file. 0 or the write's code.
  static int32_t WriteServerData(CFURLRef url, int32_t port, int32_t pid);

  // Whether `arguments` is an array of at most kMaxArgumentCount strings within the
  // command-line limits above.
  static bool AreValidArguments(CFTypeRef arguments);
  // Reads the argument file and, when it holds valid arguments, hands them out (+1 in
  // `arguments`, null first) and deletes the file, so they are taken once. -1 (logged)
  // when the contents are not such a property list; the file then stays. A file that
  // cannot be read gives ReadBoundedFile's code.
  static int32_t ReadCmdLineArgs(CFURLRef url, CFArrayRef& arguments);
  // Writes the arguments as an XML property list, replacing the file. 1005 (logged) when
  // they are not valid arguments; else 0 or the write's code.
  static int32_t WriteCmdLineArgs(CFURLRef url, CFArrayRef arguments);
};
