// A save killed before its rename, as a crash or `kill -9` leaves it: a child process
// begins the one safe replacement of a file, writes a megabyte of its new contents to the
// hidden temporary beside it and waits there, to be killed (or, standing for a save still
// going, left running). For the tests of what a later start does with such leftovers.
#pragma once

#include <ZRCore/CBaseSafeFileReplace.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace zrtest {

// A child that has begun a save of `target` and waits; its pid, or -1. `environment`
// (names and values; an empty value unsets) is the child's before it begins, so that it
// writes its record where the process under test looks.
inline pid_t BeginASaveThatWaits(const std::string& target,
                                 const std::vector<std::pair<std::string, std::string>>& environment = {}) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    for (const auto& [name, value] : environment) {
      if (value.empty()) ::unsetenv(name.c_str());
      else ::setenv(name.c_str(), value.c_str(), 1);
    }
    CBaseSafeFileReplace replace;
    const std::string bytes(1 << 20, 'n');
    const bool begun = replace.Begin(target.c_str()) == 0 && replace.Write(bytes.data(), bytes.size()) == 0;
    const char said = begun ? 'y' : 'n';
    if (::write(ready[1], &said, 1) != 1) ::_exit(2);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char said = 0;
  const bool begun = child > 0 && ::read(ready[0], &said, 1) == 1 && said == 'y';
  ::close(ready[0]);
  if (child > 0 && !begun) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return -1;
  }
  return child;
}

// Kills the waiting save with SIGKILL and collects it; whether it was killed.
inline bool KillTheSave(pid_t child) {
  int status = 0;
  return child > 0 && ::kill(child, SIGKILL) == 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status);
}

}  // namespace zrtest
