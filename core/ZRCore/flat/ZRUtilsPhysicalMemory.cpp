#include "ZRUtils.h"

#include <unistd.h>

uint64_t ZRUtilsGetPhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || size <= 0) return uint64_t(1) << 31;
  return uint64_t(pages) * uint64_t(size);
}
