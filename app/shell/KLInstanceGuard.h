// KLInstanceGuard: hands this start's command line to a running instance of the product.
//
// The running instance is trusted only when its "ServerData.plist" names a live process
// that runs this program as this user. The guard then connects to 127.0.0.1 on the
// published port within the time limit and sends URI "layers", cmd "instance" with every
// argument in "arg". A non-empty reply means the running instance took the files. Every
// failure (no file, dead or foreign process, refused, time-out, empty reply) answers false
// so that this process starts and becomes the server.
//
// The running instance has its own working folder, so relative paths are made absolute
// against this process's folder before they are sent (withAbsolutePaths). Its reply lists
// under "Refused" the paths it could not take (not found, or not a kind it opens); the
// second start reports them and ends with a failure status.
#pragma once

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <QString>
#include <QStringList>

#include <stdint.h>

class KLInstanceGuard {
 public:
  static constexpr int kDefaultTimeoutSeconds = 2;

  // Whether the process `pid` is this program (same executable file name as ours) and
  // belongs to this user. `procRoot` is "/proc" (tests pass a fixture folder).
  static bool isOurProgram(int32_t pid, const QString& procRoot = QStringLiteral("/proc"));

  // The arguments with every path (an argument that does not start with "-") that is
  // relative made absolute against `folder`; options and absolute paths as they are.
  static QStringList withAbsolutePaths(const QStringList& arguments, const QString& folder);

  // True when a running instance answered; `refused` (may be null) then holds the paths it
  // did not take.
  static bool handOff(const QString& productKey, const QStringList& arguments,
                      int timeoutSeconds = kDefaultTimeoutSeconds, QStringList* refused = nullptr);
  // Sends the arguments to the port; true for a non-empty reply, with the paths it refused
  // in `refused` (may be null).
  static bool sendInstance(uint16_t port, const QStringList& arguments, int timeoutSeconds,
                           QStringList* refused = nullptr);
  // One request to the local command server at the port with the values in "arg" (none
  // when empty): the reply's content (+1), or null when there is no reply in time. `uri`
  // and `cmd` are borrowed.
  static CFDictionaryRef sendRequestCopy(uint16_t port, CFStringRef uri, CFStringRef cmd, const QStringList& arguments,
                                         int timeoutSeconds);
};
