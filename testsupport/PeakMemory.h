// The process's resident memory as the kernel counts it, for tests that bound what a hostile
// input may make the program hold: a figure of /proc/self/status and a fresh start of the
// peak. Restarting the peak writes "5" to /proc/self/clear_refs, the kernel's control of
// its counters (no file of anyone's is written).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zrtest {

// A figure of /proc/self/status in kB ("VmRSS", "VmHWM"), or -1 when it cannot be read.
inline long StatusKilobytes(const char* field) {
  long value = -1;
  if (FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
      if (std::strncmp(line, field, length) == 0 && line[length] == ':') value = std::strtol(line + length + 1, nullptr, 10);
    std::fclose(status);
  }
  return value;
}

// Starts the peak ("VmHWM") again from what the process holds now; false where the kernel
// does not let it.
inline bool RestartPeakMemory() {
  FILE* control = std::fopen("/proc/self/clear_refs", "w");
  return control != nullptr && std::fputs("5", control) >= 0 && std::fclose(control) == 0;
}

}  // namespace zrtest
