// Thread identity on Linux: kernel thread ids stand in for Mach thread ports.
#pragma once

#include <stdint.h>

// The calling thread's kernel thread id (gettid).
int32_t zrsysCurrentThreadId();
// True on the process's initial thread, the one that runs main() and the event loop.
bool zrsysIsMainThread();
