#include "zrsys/ZRSysThread.h"

#include <sys/syscall.h>
#include <unistd.h>

int32_t zrsysCurrentThreadId() {
  // Cached per thread: the id never changes and the system call is not free.
  thread_local const int32_t id = static_cast<int32_t>(syscall(SYS_gettid));
  return id;
}

bool zrsysIsMainThread() { return zrsysCurrentThreadId() == static_cast<int32_t>(getpid()); }
