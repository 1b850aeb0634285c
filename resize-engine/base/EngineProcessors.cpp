/*
 * Reports the usable processor count and vector units to the engine.
 */
#include <ResizeEngine/EngineProcessors.h>

#include <ResizeEngine/KWAVControlCenter.h>

#include <sched.h>
#include <unistd.h>

uint16_t GetNumProcessors() {
  long count = 0;
  cpu_set_t set;
  CPU_ZERO(&set);
  // Counts only processors the calling thread may run on; the number online serves as fallback.
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    count = CPU_COUNT(&set);
  }
  if (count <= 0) {
    count = sysconf(_SC_NPROCESSORS_ONLN);
  }
  if (count < 1) {
    return 1;
  }
  return count > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(count);
}

// Follows the shared setting; the processor is not probed.
signed char SSEAvailable() { return KWAVControlCenter::sharedCenter().UseVectorUnit != 0 ? 1 : 0; }

signed char IntelMMXAvailable() { return 0; }

signed char MacAltiVecAvailable() { return 0; }
