#include "SysFixture.h"
#include "zrsys/ZRSysCpu.h"

namespace {

using Cpu = SysFixture;

// Two processors in one package, each with two hardware threads.
const QByteArray kHyperThreadedCpuInfo =
    "processor\t: 0\nmodel name\t: Example CPU 3000\nphysical id\t: 0\ncore id\t\t: 0\n\n"
    "processor\t: 1\nmodel name\t: Example CPU 3000\nphysical id\t: 0\ncore id\t\t: 1\n\n"
    "processor\t: 2\nmodel name\t: Example CPU 3000\nphysical id\t: 0\ncore id\t\t: 0\n\n"
    "processor\t: 3\nmodel name\t: Example CPU 3000\nphysical id\t: 0\ncore id\t\t: 1\n";

TEST_F(Cpu, PhysicalCoresFromCpuInfoCountDistinctCores) {
  Write("/proc/cpuinfo", kHyperThreadedCpuInfo);
  EXPECT_EQ(2, zrsysPhysicalCoreCount(mRoot));
}

TEST_F(Cpu, SameCoreIdInTwoPackagesIsTwoCores) {
  Write("/proc/cpuinfo",
        "processor : 0\nphysical id : 0\ncore id : 0\n\nprocessor : 1\nphysical id : 1\ncore id : 0\n");
  EXPECT_EQ(2, zrsysPhysicalCoreCount(mRoot));
}

TEST_F(Cpu, CpuInfoWithoutIdsFallsBackToTopology) {
  Write("/proc/cpuinfo", "processor\t: 0\nBogoMIPS\t: 48.00\n\nprocessor\t: 1\nBogoMIPS\t: 48.00\n");
  const char* cpus[][3] = {{"cpu0", "0", "0"}, {"cpu1", "0", "1"}, {"cpu2", "0", "1"}, {"cpu3", "1", "0"}};
  for (const auto& cpu : cpus) {
    const std::string base = std::string("/sys/devices/system/cpu/") + cpu[0] + "/topology/";
    Write((base + "physical_package_id").c_str(), QByteArray(cpu[1]) + "\n");
    Write((base + "core_id").c_str(), QByteArray(cpu[2]) + "\n");
  }
  MakeFolder("/sys/devices/system/cpu/cpufreq");
  EXPECT_EQ(3, zrsysPhysicalCoreCount(mRoot));
}

TEST_F(Cpu, NothingReadableGivesOneCore) { EXPECT_EQ(1, zrsysPhysicalCoreCount(mRoot)); }

TEST_F(Cpu, MachineModelPrefersFirmwareThenProcessorThenArchitecture) {
  const QString architecture = zrsysMachineModel(mRoot);  // nothing in the fixture yet
  EXPECT_FALSE(architecture.isEmpty());
  Write("/proc/cpuinfo", "processor : 0\nHardware : BCM2835\nModel : Raspberry Pi 4 Model B Rev 1.4\n");
  EXPECT_EQ(QStringLiteral("Raspberry Pi 4 Model B Rev 1.4"), zrsysMachineModel(mRoot));
  Write("/proc/cpuinfo", kHyperThreadedCpuInfo);
  EXPECT_EQ(QStringLiteral("Example CPU 3000"), zrsysMachineModel(mRoot));
  Write("/sys/devices/virtual/dmi/id/product_name", "ThinkStation P620\n");
  EXPECT_EQ(QStringLiteral("ThinkStation P620"), zrsysMachineModel(mRoot));
  Write("/sys/devices/virtual/dmi/id/product_name", "\n");  // empty firmware field: skipped
  EXPECT_EQ(QStringLiteral("Example CPU 3000"), zrsysMachineModel(mRoot));
}

TEST(CpuOfThisMachine, CountsAreAtLeastOne) {
  EXPECT_GE(zrsysProcessorCount(), 1);
  EXPECT_GE(zrsysPhysicalCoreCount(QString()), 1);
}

}  // namespace
