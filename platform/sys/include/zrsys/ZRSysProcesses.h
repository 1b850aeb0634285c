// The running programs of the machine, read from /proc. Linux keeps no registry of
// running applications with identifiers, so a program is known by its names: the
// kernel's short name ("comm", cut to 15 bytes), the file name of its executable and the
// file name of its first argument. Readers take the root folder under which "/proc" is
// found: empty for the real system, a folder of fixtures in tests.
#pragma once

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

// Whether one of the program's names equals `name`, ignoring case. The short name also
// matches the first 15 bytes of a longer name, as the kernel cuts it there.
bool zrsysProcessHasName(const ZRSysProcess& process, const QString& name);
