#include "ZRInterfaceExceptions.h"

#include "ZRErrors.h"
#include "ZRLog.h"

#include <new>
#include <stdexcept>

namespace {

int32_t CodeOfCurrentException() noexcept {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return kZRNoMemoryErr;
  } catch (const std::length_error&) {
    return kZRNoMemoryErr;
  } catch (...) {
    return kZRUnexpectedErr;
  }
}

// Logging needs memory too. A log call that fails is dropped, and a log call made while
// this thread is already logging a caught exception (the logging functions are flat
// functions with handlers of their own) is dropped as well, so that a thread out of
// memory does not recurse.
void LogOnce(int32_t code, const char* file, int32_t line) noexcept {
  static thread_local bool sLogging = false;
  if (sLogging) return;
  sLogging = true;
  try {
    ZRLogEvent(code, file, line);
  } catch (...) {
  }
  sLogging = false;
}

}  // namespace

int32_t ZRInterfaceResultOfException(const char* file, int32_t line) noexcept {
  const int32_t code = CodeOfCurrentException();
  LogOnce(code, file, line);
  return code;
}

void ZRInterfaceLogException(const char* file, int32_t line) noexcept {
  LogOnce(CodeOfCurrentException(), file, line);
}
