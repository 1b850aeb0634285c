// The process services: thread identities, calls on the main thread, launching and
// finding other programs, loading code at run time, memory and processor figures, the
// sandbox state, the application's version strings and a stack dump into the log.
//
// Linux in place of the desktop services of other systems:
//  - thread ids are kernel thread ids (gettid); the main thread is the process's initial
//    thread;
//  - main-thread calls run from the event loop of the Qt application object (see
//    CBaseMainThreadProcess.h for calls queued before one exists);
//  - programs are started with posix_spawn and found through /proc by their names;
//  - memory and processor figures come from /proc, /sys and sysconf (zrsys/ZRSysMemory.h,
//    zrsys/ZRSysCpu.h).
//
// Every function may be called from any thread. Values set once (the main thread id) and
// the cached strings are guarded by the process's own locks; cached strings are returned
// lent and kept for the life of the process.
#pragma once

#include "CBaseMainThreadProcess.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFBundle.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <stddef.h>
#include <stdint.h>

// Launch option bits of ZRProcessLaunchApplication2.
enum : uint32_t {
  kZRProcessLaunchAsync = 0x1,           // also 0x10000: return without waiting
  kZRProcessLaunchAsyncAlt = 0x10000,
  kZRProcessLaunchWithoutActivation = 0x200,  // start hidden, without activating it
  kZRProcessLaunchNewInstance = 0x80000,      // start another copy even when one runs
};

// ---- Identity and threads -------------------------------------------------------------

// Records the calling thread as the main thread when none is recorded yet; returns 0. Qt
// needs no preparation of its own here: the host makes its application object.
ZRCORE_EXPORT int32_t ZRProcessInit();
ZRCORE_EXPORT int32_t ZRProcessGetCurrentThreadID();  // the calling thread's kernel thread id
ZRCORE_EXPORT int32_t ZRProcessGetMainThreadID();     // the one ZRProcessInit recorded; 0 before
ZRCORE_EXPORT bool ZRProcessGetIsMainThread();        // whether the caller is the process's initial thread
ZRCORE_EXPORT void ZRProcessSetGPUThreadID(int32_t threadID);
ZRCORE_EXPORT int32_t ZRProcessGetGPUThreadID();
ZRCORE_EXPORT bool ZRProcessGetIsGPUThread();
ZRCORE_EXPORT void ZRProcessSetZRFilterThreadID(int32_t threadID);
ZRCORE_EXPORT int32_t ZRProcessGetZRFilterThreadID();
ZRCORE_EXPORT bool ZRProcessGetIsZRFilterThread();

// Queues procedure(context, parameters) on the main thread and returns 0 at once. Calls
// run in the order they were queued. `parameters` (may be null) is borrowed: the queued
// call keeps a reference of its own until it has run.
ZRCORE_EXPORT int32_t ZRProcessRunOnMainThread(ZRProcessMainThreadProcPtr procedure, void* context, CFDictionaryRef parameters);

ZRCORE_EXPORT int32_t ZRProcessGetPID();
// Whether the process of this machine exists and has not ended (a zombie has). Ids of 0
// and below name no process.
ZRCORE_EXPORT bool ZRProcessIsAlive(int32_t pid);
// Sends the kill signal (9): the system call's result (0 or -1). A process id of 0 or less
// (which would name the caller's whole process group or every process) gives 1005.
ZRCORE_EXPORT int32_t ZRProcessKill(int32_t pid);

// ---- Applications -------------------------------------------------------------------------

// Starts the application at `application` (a file URL of its executable or of its folder,
// see zrsys/ZRSysLaunch.h) with the items (borrowed; may be null) as its arguments: first
// every text item, in order, then every URL item in order, a file URL as its path and any
// other URL as its text (the documents to open). The program starts in a session of its
// own and this call never waits for it, whatever the options; hiding, not activating and
// new instances have no meaning here: every launch starts a new process, and an
// application that allows one instance hands the documents on itself. Returns 0 with the
// process id in *pid (when not null), 1005 for a null or non-file application URL, a file
// URL without a path or an item that is neither text nor URL, or the errno of the
// failure (ENOENT when there is no executable, EACCES when it may not run).
ZRCORE_EXPORT int32_t ZRProcessLaunchApplication2(CFURLRef application, CFArrayRef items, uint32_t options, int32_t* pid);
// The same with options 1 and no process id.
ZRCORE_EXPORT int32_t ZRProcessLaunchApplication(CFURLRef application, CFArrayRef items);

// A program this process started, held by a process descriptor: only that program can be
// signalled through it, never a later process that was given its id after it ended.
struct ZRProcessChild {
  int32_t pid = 0;
  int32_t descriptor = -1;  // owned; -1 when none
};
// As ZRProcessLaunchApplication2; *child (released first) receives the program.
ZRCORE_EXPORT int32_t ZRProcessLaunchChild(CFURLRef application, CFArrayRef items, ZRProcessChild* child);
// Sends the kill signal to the program: 0; ESRCH once it has ended; EBADF for a child
// without a descriptor. Never signals anything else.
ZRCORE_EXPORT int32_t ZRProcessKillChild(const ZRProcessChild* child);
// Whether the program still runs (false once it has ended or without a descriptor).
ZRCORE_EXPORT bool ZRProcessChildRunning(const ZRProcessChild* child);
// Closes the descriptor; the program runs on.
ZRCORE_EXPORT void ZRProcessReleaseChild(ZRProcessChild* child);

// The process id of a running program of the product with that identifier, or 0. Linux
// has no registry of applications by identifier: a program matches when its short name,
// executable file name or first argument's file name equals the identifier's last
// dot-separated component ("com.mavrel.CorvaneLumex" → "CorvaneLumex"), ignoring case. Of
// several, the one with the highest process id.
ZRCORE_EXPORT int32_t ZRProcessGetPIDWithAppID(CFStringRef bundleIdentifier);
// The process ids of every running program, ascending, each once, as 32-bit numbers in a
// new array (+1).
ZRCORE_EXPORT CFArrayRef ZRProcessGetPIDSCopy();
ZRCORE_EXPORT CFURLRef ZRProcessCreateCurrentProcessPath();  // the main bundle's URL (+1)
// The process's arguments without the first (the program path), as a new array (+1).
ZRCORE_EXPORT CFMutableArrayRef ZRProcessGetCmdLineCopy();
ZRCORE_EXPORT CFStringRef ZRProcessGetUserName();  // the login name of the process's user (lent, cached)

// ---- Loading code ------------------------------------------------------------------------

// Creates the bundle of the folder at `url`: 0 with `bundle` (+1), or -1.
ZRCORE_EXPORT int32_t ZRProcessLoadFramework(CFURLRef url, CFBundleRef& bundle);
// Looks up an exported function of a bundle (its shared object is loaded at the first
// lookup): 0 with `function`, or -1 when the bundle has no such function.
ZRCORE_EXPORT int32_t ZRProcessGetFunctionPointForName(CFBundleRef bundle, CFStringRef name, void*& function);
// Opens the shared library at the file URL's path with lazy binding and local symbols:
// 0 with `handle`, or -1.
ZRCORE_EXPORT int32_t ZRProcessLoadDylib(CFURLRef url, void*& handle);
ZRCORE_EXPORT int32_t ZRProcessUnloadDylib(void* handle);  // 0
// The symbol `name` of an opened library (names up to 255 ASCII characters): 0, or -1.
ZRCORE_EXPORT int32_t ZRProcessGetDylibFunctionPointForName(void* handle, CFStringRef name, void*& symbol);
// Opens the shared object of a bundle loaded with ZRProcessLoadFramework, found by its
// identifier, again with the dynamic loader: 0 with `handle`; 0 with `handle` untouched
// when no such bundle is loaded; else the loader's errno (-1 when it gives none).
ZRCORE_EXPORT int32_t ZRProcessOpenFrameworkAgain(CFStringRef bundleIdentifier, void*& handle);
// Opens the library `name` (a file name, UTF-8) as the dynamic loader finds it or, when
// it does not, on the run path of the module holding the address `caller` (null: not
// there), and binds `names` in order into `entries`, all of them or none: 0, else 1026 (no
// library) or 1058 (a missing name) with every entry cleared. The library stays open for
// the life of the process, so bound entry points stay valid.
ZRCORE_EXPORT int32_t ZRProcessBindLibrary(const char* name, const void* caller, const char* const* names, void** entries,
                                           int32_t count);

// ---- Machine -----------------------------------------------------------------------------

ZRCORE_EXPORT int32_t ZRProcessGetNumProcessors();          // the processors this process may use, >= 1
ZRCORE_EXPORT int32_t ZRProcessGetNumPhysicalProcessors();  // the machine's physical cores, >= 1
// Free memory in bytes (MemAvailable, within the control group's limit); -1 (all bits set)
// when it cannot be read.
ZRCORE_EXPORT int64_t ZRProcessGetAvailableMem();
// The installed memory in bytes (MemTotal); -1 when it cannot be read.
ZRCORE_EXPORT int64_t ZRProcessGetActualPhysicalMem();
// The installed memory less the wired memory (unevictable, unreclaimable kernel memory,
// kernel stacks and page tables), but no more than the control group's memory limit, in
// bytes; -1 (all bits set) when it cannot be read. The image store sizes its memory budget
// from this figure.
ZRCORE_EXPORT int64_t ZRProcessGetPhysicalMem();
// Page-aligned memory of `size` bytes anywhere in the address space, or null.
ZRCORE_EXPORT void* ZRProcessAllocateVirtualMemory(size_t size);
// Frees memory from ZRProcessAllocateVirtualMemory: 0, or the errno of the failure.
ZRCORE_EXPORT int32_t ZRProcessFreeVirtualMemory(void* address, size_t size);
ZRCORE_EXPORT CFStringRef ZRProcessGetCopyHWMachineModel();  // the machine's model (+1)
// True when the environment holds "APP_SANDBOX_CONTAINER_ID"; decided once.
ZRCORE_EXPORT bool ZRProcessGetSandboxed();

// ---- Versions (from the main bundle's info dictionary) -----------------------------------

// "CFBundleShortVersionString" (lent, cached). When missing: logs "Version should not be
// NULL." at level 1 with the source "ZRProcessGetAppVersion" and returns null.
ZRCORE_EXPORT CFStringRef ZRProcessGetAppVersion();
// The version as a number (CBaseProcessVersion.h): "11.5.2" gives 1152; cached once not 0.
ZRCORE_EXPORT int32_t ZRProcessGetAppVersionBCD();
// "CFBundleGetInfoString" up to its copyright part (lent, cached). When missing: logs
// "Version should not be NULL." with the source "ZRProcessGetBuildString" and returns null.
ZRCORE_EXPORT CFStringRef ZRProcessGetBuildString();
// The text after the copyright word of the same info string (lent, cached). When the info
// string or its copyright part is missing: logs "Copyright should not be NULL." with the
// source "ZRProcessGetCopyrightString" and returns null.
ZRCORE_EXPORT CFStringRef ZRProcessGetCopyrightString();

// ---- Diagnostics -------------------------------------------------------------------------

// Logs the calling thread's stack, at most `depth` frames (never more than 128), as one
// text through ZRLogUTF8: a new line, "********** Begin Stack Dump - ", the title (may be
// null), a new line, one line per frame and "********** End Stack Dump" with a new line.
ZRCORE_EXPORT void ZRProcessDumpStack(const char* title, int32_t depth);
