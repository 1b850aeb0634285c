// Every benchmark program answers "--help" (or "-h") with what it measures and its
// arguments, and then runs nothing: a benchmark takes minutes and fills folders, so asking
// how to call one must not start it.
#pragma once

#include <cstdio>
#include <cstring>

namespace bench {

// Prints `usage` on standard output and answers true when an argument asks for help.
inline bool AnswerHelp(int argc, char** argv, const char* usage) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(usage, stdout);
      return true;
    }
  }
  return false;
}

}  // namespace bench
