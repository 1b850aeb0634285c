#include "SysFixture.h"
#include "zrsys/ZRSysMemory.h"

namespace {

constexpr int64_t kKiB = 1024;

// A meminfo of 16 GiB with 100 MiB wired in all (unevictable 40, unreclaimable slab 30,
// kernel stacks 10, page tables 20).
const QByteArray kMemInfo =
    "MemTotal:       16777216 kB\n"
    "MemFree:         1048576 kB\n"
    "MemAvailable:    8388608 kB\n"
    "Buffers:            8100 kB\n"
    "Cached:          4194304 kB\n"
    "Unevictable:       40960 kB\n"
    "Mlocked:           20480 kB\n"
    "SUnreclaim:        30720 kB\n"
    "KernelStack:       10240 kB\n"
    "PageTables:        20480 kB\n"
    "HugePages_Total:       0\n";

constexpr int64_t kTotal = 16777216 * kKiB;
constexpr int64_t kWired = (40960 + 30720 + 10240 + 20480) * kKiB;

const QByteArray kUnifiedMounts =
    "29 23 0:26 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:4 - cgroup2 cgroup2 rw,nsdelegate\n";

using Memory = SysFixture;

TEST_F(Memory, MemInfoFieldsAndWiredMemory) {
  Write("/proc/meminfo", kMemInfo);
  ZRSysMemInfo info;
  ASSERT_TRUE(zrsysReadMemInfo(mRoot, &info));
  EXPECT_EQ(kTotal, info.total);
  EXPECT_EQ(1048576 * kKiB, info.free);
  EXPECT_EQ(8388608 * kKiB, info.available);
  EXPECT_EQ(kWired, zrsysWiredMemory(info));
  // No control group: installed memory less the wired memory; free memory is MemAvailable.
  EXPECT_EQ(kTotal, zrsysInstalledMemory(mRoot));
  EXPECT_EQ(kTotal - kWired, zrsysUsableMemory(mRoot));
  EXPECT_EQ(8388608 * kKiB, zrsysFreeMemory(mRoot));
}

TEST_F(Memory, OlderKernelWithoutMemAvailableUsesMemFree) {
  Write("/proc/meminfo", "MemTotal: 2048 kB\nMemFree: 512 kB\n");
  EXPECT_EQ(512 * kKiB, zrsysFreeMemory(mRoot));
  EXPECT_EQ(2048 * kKiB, zrsysUsableMemory(mRoot));  // nothing wired reported
}

TEST_F(Memory, UnreadableMemInfoGivesMinusOne) {
  EXPECT_EQ(-1, zrsysInstalledMemory(mRoot));
  EXPECT_EQ(-1, zrsysUsableMemory(mRoot));
  EXPECT_EQ(-1, zrsysFreeMemory(mRoot));
  Write("/proc/meminfo", "MemFree: 512 kB\nGarbage line\n");
  ZRSysMemInfo info;
  EXPECT_FALSE(zrsysReadMemInfo(mRoot, &info));
  EXPECT_EQ(-1, zrsysUsableMemory(mRoot));
}

TEST_F(Memory, UnifiedGroupLimitCapsUsableAndFreeMemory) {
  Write("/proc/meminfo", kMemInfo);
  Write("/proc/self/mountinfo", kUnifiedMounts);
  Write("/proc/self/cgroup", "0::/user.slice/app.scope\n");
  Write("/sys/fs/cgroup/user.slice/app.scope/memory.max", "max\n");  // no limit at this level
  Write("/sys/fs/cgroup/user.slice/app.scope/memory.current", "1\n");
  Write("/sys/fs/cgroup/user.slice/memory.max", "4294967296\n");  // 4 GiB set by the parent
  Write("/sys/fs/cgroup/user.slice/memory.current", "1073741824\n");
  const ZRSysCgroupMemory group = zrsysReadCgroupMemory(mRoot);
  EXPECT_EQ(4294967296, group.limit);
  EXPECT_EQ(1073741824, group.usage);
  EXPECT_EQ(4294967296, zrsysUsableMemory(mRoot));
  EXPECT_EQ(3221225472, zrsysFreeMemory(mRoot));  // the limit less the group's usage
  EXPECT_EQ(kTotal, zrsysInstalledMemory(mRoot));  // installed memory ignores the group
}

TEST_F(Memory, MaxEverywhereMeansNoLimit) {
  Write("/proc/meminfo", kMemInfo);
  Write("/proc/self/mountinfo", kUnifiedMounts);
  Write("/proc/self/cgroup", "0::/app\n");
  Write("/sys/fs/cgroup/app/memory.max", "max\n");
  EXPECT_EQ(-1, zrsysReadCgroupMemory(mRoot).limit);
  EXPECT_EQ(kTotal - kWired, zrsysUsableMemory(mRoot));
}

TEST_F(Memory, LimitAboveTheMachineChangesNothing) {
  Write("/proc/meminfo", kMemInfo);
  Write("/proc/self/mountinfo", kUnifiedMounts);
  Write("/proc/self/cgroup", "0::/app\n");
  Write("/sys/fs/cgroup/app/memory.max", "68719476736\n");
  EXPECT_EQ(kTotal - kWired, zrsysUsableMemory(mRoot));
}

// A hybrid layout: v2 at /sys/fs/cgroup/unified, the v1 memory controller at
// /sys/fs/cgroup/memory mounted from the group "/docker/abc" (as inside a container), and
// v1's "no limit" value at the top.
TEST_F(Memory, VersionOneMemoryHierarchyWithMountedGroupRoot) {
  Write("/proc/meminfo", kMemInfo);
  Write("/proc/self/mountinfo",
        "30 23 0:27 / /sys/fs/cgroup/unified rw,nosuid shared:5 - cgroup2 cgroup2 rw\n"
        "35 23 0:32 /docker/abc /sys/fs/cgroup/memory rw,nosuid shared:9 - cgroup cgroup rw,memory\n"
        "36 23 0:33 / /sys/fs/cgroup/cpu rw,nosuid shared:10 - cgroup cgroup rw,cpu,cpuacct\n");
  Write("/proc/self/cgroup",
        "5:cpu,cpuacct:/docker/abc\n"
        "4:memory:/docker/abc/worker\n"
        "0::/\n");
  Write("/sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n");
  Write("/sys/fs/cgroup/memory/worker/memory.limit_in_bytes", "2147483648\n");
  Write("/sys/fs/cgroup/memory/worker/memory.usage_in_bytes", "3000000000\n");  // over its limit
  Write("/sys/fs/cgroup/cpu/memory.limit_in_bytes", "1\n");  // not the memory hierarchy
  const ZRSysCgroupMemory group = zrsysReadCgroupMemory(mRoot);
  EXPECT_EQ(2147483648, group.limit);
  EXPECT_EQ(2147483648, zrsysUsableMemory(mRoot));
  EXPECT_EQ(0, zrsysFreeMemory(mRoot));  // never negative
}

TEST_F(Memory, GroupPathThatClimbsOutReadsOnlyTheMountPoint) {
  Write("/proc/meminfo", kMemInfo);
  Write("/proc/self/mountinfo", kUnifiedMounts);
  Write("/proc/self/cgroup", "0::/../../escape\n");
  Write("/sys/fs/cgroup/memory.max", "1073741824\n");
  Write("/escape/memory.max", "1\n");
  EXPECT_EQ(1073741824, zrsysReadCgroupMemory(mRoot).limit);
}

TEST_F(Memory, MountPointWithEscapedBlank) {
  Write("/proc/meminfo", kMemInfo);
  Write("/proc/self/mountinfo", "29 23 0:26 / /sys/fs/my\\040cgroup rw shared:4 - cgroup2 cgroup2 rw\n");
  Write("/proc/self/cgroup", "0::/a\n");
  Write("/sys/fs/my cgroup/a/memory.max", "1048576\n");
  EXPECT_EQ(1048576, zrsysReadCgroupMemory(mRoot).limit);
}

TEST(MemoryOfThisMachine, FiguresAreConsistent) {
  const int64_t installed = zrsysInstalledMemory(QString());
  ASSERT_GT(installed, 0);
  const int64_t usable = zrsysUsableMemory(QString());
  EXPECT_GT(usable, 0);
  EXPECT_LE(usable, installed);
  EXPECT_GT(zrsysFreeMemory(QString()), 0);
}

}  // namespace
