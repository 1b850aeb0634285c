/*
 * Reports a failed condition with its place on stderr, flushes, and aborts the process.
 */
#include <ResizeEngine/EngineAssert.h>

#include <cstdio>
#include <cstdlib>

void EngineAssertFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "Resize engine contract violated: %s (%s:%d)\n", condition, file, line);
  std::fflush(stderr);
  std::abort();
}
