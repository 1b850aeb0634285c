// The running programs of the machine, read from /proc. Linux keeps no registry of
// running applications with identifiers, so a program is known by its names: the
// kernel's short name ("comm", cut to 15 bytes), the file name of its executable and the
// file name of its first argument. Readers take the root folder under which "/proc" is
// found: empty for the real system, a folder of fixtures in tests.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <stdint.h>
#include <vector>

struct ZRSysProcess {
  int32_t pid = 0;
  QString shortName;       // /proc/<pid>/comm
  QString executableName;  // file name of /proc/<pid>/exe; empty when it cannot be read
  QString argumentName;    // file name of the first argument in /proc/<pid>/cmdline
};

// The programs running now, by ascending process id. Kernel threads (no command line) and
// processes that have ended but were not yet collected (state "Z") are left out.
std::vector<ZRSysProcess> zrsysListProcesses(const QString& root);

// Whether the process `pid` of this machine exists and has not ended: kill(pid, 0) finds
// it (or is refused for lack of permission: it runs as another user) and /proc does not
// show it as ended and waiting to be collected by its parent (a zombie, which kill still
// finds). Ids of 0 and below, which name process groups, and ids beyond the range of
// process ids are no process. Where /proc cannot be read, kill's answer stands.
bool zrsysProcessIsAlive(int64_t pid);

// The program file that the live process `pid` of this user runs (/proc/<pid>/exe); empty
// for a process that is gone, of another user, or whose program cannot be read.
QByteArray zrsysProcessExecutable(int64_t pid);

// The arguments this process was started with, the program itself first, as the kernel
// keeps them (/proc/self/cmdline); empty when that cannot be read.
QList<QByteArray> zrsysCommandLine();

// Whether one of the program's names equals `name`, ignoring case. The short name also
// matches the first 15 bytes of a longer name, as the kernel cuts it there.
bool zrsysProcessHasName(const ZRSysProcess& process, const QString& name);
