// Processor counts and the machine model on Linux, in place of the host queries and
// "hw.model" of other systems. Readers of files take the root folder under which "/proc"
// and "/sys" are found: empty for the real system, a folder of fixtures in tests.
#pragma once

#include <QString>

#include <stdint.h>

// The processors this process may run on: the online processors (sysconf), but no more
// than its affinity mask allows. At least 1.
int32_t zrsysProcessorCount();

// The physical cores of the machine, at least 1: the distinct (physical id, core id) pairs
// of "<root>/proc/cpuinfo"; where that file names none (as on many ARM kernels), the
// distinct (physical_package_id, core_id) pairs of the processors under
// "<root>/sys/devices/system/cpu"; 1 when neither can be read.
int32_t zrsysPhysicalCoreCount(const QString& root);

// A name of the machine's model: the firmware's product name
// ("<root>/sys/devices/virtual/dmi/id/product_name"), else the processor's model name from
// "<root>/proc/cpuinfo" ("model name", or "Model" on ARM boards), else the machine
// architecture (uname). Never empty.
QString zrsysMachineModel(const QString& root);
