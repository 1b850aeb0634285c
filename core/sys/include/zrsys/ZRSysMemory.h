// Memory figures of Linux in place of the Mach host statistics: the machine's memory from
// /proc/meminfo and the memory limit of the process's control group (cgroup v2
// "memory.max", v1 "memory.limit_in_bytes").
//
// Every reader takes the root folder under which "/proc" and "/sys" are found. The
// libraries pass an empty root (the real system); tests pass a folder of fixture files
// laid out like the real ones. Byte counts are 64-bit; -1 means "could not be read".
#pragma once

#include <QString>

#include <stdint.h>

// The fields of /proc/meminfo that the figures below use, in bytes.
struct ZRSysMemInfo {
  int64_t total = -1;      // MemTotal: the installed memory the kernel manages
  int64_t free = -1;       // MemFree: pages nobody uses
  int64_t available = -1;  // MemAvailable: free plus what can be reclaimed without swapping
  // The parts that cannot be paged out or reclaimed, which stand in for the "wired" pages
  // of other systems; a field the kernel does not report counts as 0.
  int64_t unevictable = 0;        // Unevictable (includes the mlocked pages)
  int64_t slabUnreclaimable = 0;  // SUnreclaim
  int64_t kernelStack = 0;        // KernelStack
  int64_t pageTables = 0;         // PageTables
};

// Parses "<root>/proc/meminfo". False when the file cannot be read or has no MemTotal.
bool zrsysReadMemInfo(const QString& root, ZRSysMemInfo* info);

// The memory that stays wired: unevictable, unreclaimable slab, kernel stacks and page
// tables.
int64_t zrsysWiredMemory(const ZRSysMemInfo& info);

// The tightest memory limit that applies to the process: the smallest limit of its control
// group and of every group above it, in the v2 and the v1 memory hierarchies that
// "<root>/proc/self/mountinfo" shows. "max" (v2) means no limit at that level.
struct ZRSysCgroupMemory {
  int64_t limit = -1;  // -1: no limit is set anywhere
  int64_t usage = -1;  // the usage of the group that sets the limit; -1 when unknown
};
ZRSysCgroupMemory zrsysReadCgroupMemory(const QString& root);

// MemTotal in bytes, or -1.
int64_t zrsysInstalledMemory(const QString& root);
// The memory the process can count on: MemTotal less the wired memory, but no more than
// the control group's limit. -1 when /proc/meminfo cannot be read.
int64_t zrsysUsableMemory(const QString& root);
// The free memory: MemAvailable (MemFree on kernels without it), but no more than what the
// control group's limit leaves beside its usage. -1 when /proc/meminfo cannot be read.
int64_t zrsysFreeMemory(const QString& root);
