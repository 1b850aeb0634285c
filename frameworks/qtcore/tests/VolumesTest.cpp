// The volume rules over a fixed mount table: which mounts are volumes, which volume holds
// a path, whether it is online, and volume identifiers.
#include "ZRQtMountTable.h"

#include "QtTestPrinters.h"

#include <gtest/gtest.h>

namespace {

// A mountinfo text as the kernel writes it: the system disk, a separate /home, kernel
// file systems, a USB stick with a blank in its label, a network share, a manual mount,
// and a mount point mounted twice.
const char kMountInfo[] =
    "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
    "23 22 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n"
    "24 22 0:22 / /sys rw,nosuid shared:2 - sysfs sysfs rw\n"
    "25 22 0:5 / /dev rw,nosuid shared:3 - devtmpfs udev rw,size=8000k\n"
    "26 22 0:24 / /run rw,nosuid shared:5 - tmpfs tmpfs rw\n"
    "27 22 8:3 / /home rw,relatime shared:6 - ext4 /dev/sda3 rw\n"
    "40 26 8:17 / /run/media/ann/MY\\040STICK rw,nosuid shared:40 - vfat /dev/sdb1 rw\n"
    "41 22 0:50 / /net/share rw shared:41 - nfs4 server:/export rw\n"
    "42 22 8:33 / /mnt/backup rw shared:42 - ext4 /dev/sdc1 rw\n"
    "43 22 0:51 / /mnt/ram rw shared:43 - tmpfs tmpfs rw\n"
    "44 22 8:49 / /media/cam rw shared:44 - exfat /dev/sdd1 rw\n"
    "45 22 8:50 / /media/cam rw shared:45 - exfat /dev/sde1 rw\n"
    "garbage line without the separator\n"
    "46 22 8:51 / relative rw - ext4 /dev/sdf1 rw\n";

std::vector<std::string> mountPoints(const QList<zrqt::MountEntry>& entries) {
  std::vector<std::string> out;
  for (const zrqt::MountEntry& entry : entries) out.push_back(entry.mountPoint.toStdString());
  return out;
}

TEST(MountTable, ParsesEntriesAndSkipsMalformedLines) {
  const QList<zrqt::MountEntry> mounts = zrqt::parseMountInfo(kMountInfo);
  ASSERT_EQ(12, mounts.size());
  EXPECT_EQ("/run/media/ann/MY STICK", mounts[6].mountPoint);
  EXPECT_EQ("vfat", mounts[6].fsType);
  EXPECT_EQ("/dev/sdb1", mounts[6].source);
  EXPECT_EQ("server:/export", mounts[7].source);
  EXPECT_TRUE(zrqt::parseMountInfo("").isEmpty());
  EXPECT_TRUE(zrqt::parseMountInfo("1 2 3 4 5 6 - \n").isEmpty());
}

TEST(MountTable, VolumesAreRootRemovableMountsAndShares) {
  const QList<zrqt::MountEntry> volumes = zrqt::volumesOf(zrqt::parseMountInfo(kMountInfo));
  // Kernel and memory file systems and /home (a part of the computer) are no drives of
  // their own; the later of the two mounts at /media/cam is the one in effect.
  EXPECT_EQ((std::vector<std::string>{"/", "/media/cam", "/mnt/backup", "/net/share", "/run/media/ann/MY STICK"}),
            mountPoints(volumes));
  EXPECT_EQ("/dev/sde1", volumes[1].source);
  // Without any table the system volume is still there.
  EXPECT_EQ(std::vector<std::string>{"/"}, mountPoints(zrqt::volumesOf({})));
}

TEST(MountTable, VolumeRootAndOnlineStateOfPaths) {
  const QList<zrqt::MountEntry> volumes = zrqt::volumesOf(zrqt::parseMountInfo(kMountInfo));
  struct Case {
    const char* path;
    const char* root;
    bool online;
  };
  const Case cases[] = {
      {"/home/ann/Pictures/a.jpg", "/", true},
      {"/run/media/ann/MY STICK/DCIM/a.jpg", "/run/media/ann/MY STICK", true},
      {"/run/media/ann/MY STICK2/a.jpg", "/", false},  // a stick that is not plugged in
      {"/media/other/a.jpg", "/", false},
      {"/mnt/backup", "/mnt/backup", true},
      {"/mnt/backupold/x", "/", false},
      {"/mnt/ram/x", "/", false},  // a memory file system is no volume
      {"/net/share/x", "/net/share", true},
      {"/media", "/", true},  // the root of the removable folders itself lies on "/"
      {"relative/a.jpg", "", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(c.root, zrqt::volumeRootOf(volumes, c.path).toStdString());
    EXPECT_EQ(c.online, zrqt::isVolumeOnline(volumes, c.path));
  }
}

TEST(MountTable, MountHoldingAPathIsTheLongestComponentPrefix) {
  const QList<zrqt::MountEntry> mounts = zrqt::parseMountInfo(kMountInfo);
  EXPECT_EQ("/home", zrqt::mountHolding(mounts, "/home/ann")->mountPoint);
  EXPECT_EQ("/", zrqt::mountHolding(mounts, "/homework")->mountPoint);
  EXPECT_EQ("/dev/sde1", zrqt::mountHolding(mounts, "/media/cam/x")->source);
  EXPECT_EQ(nullptr, zrqt::mountHolding(mounts, "relative"));
}

TEST(MountTable, VolumeIdentifiers) {
  const QList<zrqt::MountEntry> mounts = zrqt::parseMountInfo(kMountInfo);
  const zrqt::MountEntry& stick = mounts[6];
  const zrqt::MountEntry& share = mounts[7];
  EXPECT_EQ(0u, zrqt::volumeIdentifier(mounts[1], QString()));  // proc
  EXPECT_EQ(0u, zrqt::volumeIdentifier(mounts[4], "ignored"));  // tmpfs
  const uint32_t byUuid = zrqt::volumeIdentifier(stick, "1234-ABCD");
  EXPECT_NE(0u, byUuid);
  // The identifier follows the file system, not the place it is mounted at.
  zrqt::MountEntry moved = stick;
  moved.mountPoint = "/media/elsewhere";
  moved.source = "/dev/sdz9";
  EXPECT_EQ(byUuid, zrqt::volumeIdentifier(moved, "1234-abcd"));
  EXPECT_NE(byUuid, zrqt::volumeIdentifier(stick, "1234-ABCE"));
  // Without a UUID, what is mounted names the volume.
  EXPECT_NE(0u, zrqt::volumeIdentifier(share, QString()));
  EXPECT_EQ(zrqt::volumeIdentifier(share, QString()), zrqt::volumeIdentifier(share, QString()));
  EXPECT_NE(zrqt::volumeIdentifier(share, QString()), zrqt::volumeIdentifier(mounts[8], QString()));
}

TEST(MountTable, ComponentPrefixes) {
  EXPECT_TRUE(zrqt::hasComponentPrefix("/a/b", "/a/b", Qt::CaseSensitive));
  EXPECT_TRUE(zrqt::hasComponentPrefix("/a/b/c", "/a/b", Qt::CaseSensitive));
  EXPECT_FALSE(zrqt::hasComponentPrefix("/a/b2", "/a/b", Qt::CaseSensitive));
  EXPECT_TRUE(zrqt::hasComponentPrefix("/x", "/", Qt::CaseSensitive));
  EXPECT_FALSE(zrqt::hasComponentPrefix("x", "/", Qt::CaseSensitive));
}

}  // namespace
