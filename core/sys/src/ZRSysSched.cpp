#include "zrsys/ZRSysSched.h"

#include <pthread.h>
#include <sched.h>

#include <cerrno>

int zrsysGetCurrentThreadSchedule(int* policy, int* priority) {
  sched_param parameters{};
  int currentPolicy = 0;
  const int result = pthread_getschedparam(pthread_self(), &currentPolicy, &parameters);
  if (result != 0) return result;
  *policy = currentPolicy;
  *priority = parameters.sched_priority;
  return 0;
}

int zrsysGetPriorityRange(int policy, int* lowest, int* highest) {
  const int minimum = sched_get_priority_min(policy);
  if (minimum == -1) return errno;
  const int maximum = sched_get_priority_max(policy);
  if (maximum == -1) return errno;
  *lowest = minimum;
  *highest = maximum;
  return 0;
}

int zrsysSetCurrentThreadPriority(int priority) {
  int policy = 0;
  int current = 0;
  const int result = zrsysGetCurrentThreadSchedule(&policy, &current);
  if (result != 0) return result;
  if (current == priority) return 0;
  sched_param parameters{};
  parameters.sched_priority = priority;
  return pthread_setschedparam(pthread_self(), policy, &parameters);
}

namespace {
bool StrictlyBetween(int value, int lowest, int highest) { return value > lowest && value < highest; }
}  // namespace

ZRSysPriorityLevels zrsysMakePriorityLevels(int lowest, int normal, int highest) {
  ZRSysPriorityLevels levels{};
  levels.lowest = lowest;
  levels.normal = normal;
  levels.highest = highest;
  levels.belowNormal = (lowest + normal) / 2;
  if (!StrictlyBetween(levels.belowNormal, lowest, highest)) levels.belowNormal = normal;
  levels.aboveNormal = (normal + highest) / 2;
  if (!StrictlyBetween(levels.aboveNormal, lowest, highest)) levels.aboveNormal = normal;
  return levels;
}

int zrsysPriorityOfLevel(const ZRSysPriorityLevels& levels, int32_t level) {
  switch (level) {
    case 0: return levels.lowest;
    case 1: return levels.belowNormal;
    case 3: return levels.aboveNormal;
    case 4: return levels.highest;
    default: return levels.normal;
  }
}

int32_t zrsysPriorityLevelOf(const ZRSysPriorityLevels& levels, int priority) {
  if (priority == levels.belowNormal) return 1;
  if (priority == levels.aboveNormal) return 3;
  if (priority == levels.lowest) return 0;
  if (priority == levels.highest) return 4;
  return 2;
}
