// Scheduling priorities of threads on Linux, and the five priority levels the libraries
// use (0 lowest, 1 below normal, 2 normal, 3 above normal, 4 highest).
//
// Under the default policy (SCHED_OTHER) the kernel offers a single static priority:
// sched_get_priority_min and sched_get_priority_max both answer 0, so every level maps
// to priority 0 and the levels collapse into one. Real distinct levels exist only under
// the real-time policies (SCHED_FIFO, SCHED_RR). We do not stand in nice values for the
// levels: a level names a scheduling priority of the thread's own policy, nothing else.
#pragma once

#include <stdint.h>

// The calling thread's policy and static priority (pthread_getschedparam).
// Returns 0 or the platform's error number.
int zrsysGetCurrentThreadSchedule(int* policy, int* priority);
// The lowest and highest static priority of a policy. Returns 0 or the error number.
int zrsysGetPriorityRange(int policy, int* lowest, int* highest);
// Sets the calling thread's static priority within its current policy.
// Returns 0 or the platform's error number.
int zrsysSetCurrentThreadPriority(int priority);

// The priority of each level, built from a policy's range and the priority a thread
// normally runs at.
struct ZRSysPriorityLevels {
  int lowest;       // level 0
  int belowNormal;  // level 1
  int normal;       // level 2
  int aboveNormal;  // level 3
  int highest;      // level 4
};

// Below normal lies halfway between lowest and normal, above normal halfway between
// normal and highest (integer division); a halfway value that is not strictly between
// lowest and highest is replaced by normal.
ZRSysPriorityLevels zrsysMakePriorityLevels(int lowest, int normal, int highest);
// The priority of a level; any level outside 0 to 4 means normal.
int zrsysPriorityOfLevel(const ZRSysPriorityLevels& levels, int32_t level);
// The level a priority belongs to, tested against below normal, above normal, lowest and
// highest in that order; a priority matching none is level 2. Where levels share a
// priority the first match wins (under SCHED_OTHER every priority reads as level 1).
int32_t zrsysPriorityLevelOf(const ZRSysPriorityLevels& levels, int priority);
