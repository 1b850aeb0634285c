// Mounted volumes: parsing the mount table (escapes, optional fields, damaged lines), the
// volume of a path, removable-media roots, and identifiers and labels from /dev/disk
// fixtures laid out under a private root.
#include "ZRTestSupport.h"
#include "zrsys/ZRSysVolumes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Eleven lines go in and seven mounts come out. The tests pick parsed mounts by position (0, 2, 3
// and 4), so a new good line belongs after the line for inner, and the count of 7 must follow. The
// doubled backslashes leave one backslash in the text, so the parser sees the four characters \040
// as the kernel would write them.
const char kMountInfo[] =
    "22 1 0:21 / /sys rw,nosuid,nodev,noexec,relatime shared:7 - sysfs sysfs rw\n"
    "1 0 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw,errors=remount-ro\n"
    "40 1 8:17 / /media/u/My\\040Disk rw,nosuid,nodev shared:90 master:2 - vfat /dev/sdb1 rw,uid=1000\n"
    "41 1 8:33 /photos /srv/tab\\011and\\134slash rw - ext4 /dev/mapper/vg-data rw\n"
    "42 1 0:50 / /mnt/share rw - cifs //server/my\\040photos rw\n"
    "43 1 0:51 / /media/u/Auto rw - autofs systemd-1 rw\n"
    "44 40 8:18 / /media/u/My\\040Disk/inner rw - ext4 /dev/sdb2 rw\n"
    "garbage line without fields\n"
    "45 1 x:y / /bad rw - ext4 /dev/sdc1 rw\n"
    "46 1 8:49 / relative rw - ext4 /dev/sdd1 rw\n"
    "\n";

class Volumes : public ::testing::Test {
 protected:
  // Builds the whole tree before the library is pointed at it: folders first, then the files and
  // links that need them.
  void SetUp() override {
    ASSERT_FALSE(mFolder.path().empty());
    mRoot = mFolder.path();
    // mkdir makes one level at a time, so each parent must be listed before its children.
    for (const char* folder : {"/proc", "/proc/self", "/dev", "/dev/mapper", "/dev/disk", "/dev/disk/by-uuid",
                               "/dev/disk/by-label"})
      ASSERT_EQ(::mkdir((mRoot + folder).c_str(), 0755), 0);
    Write("/proc/self/mountinfo", kMountInfo);
    // Empty regular files take the place of device nodes, which an ordinary user could not create.
    for (const char* device : {"/dev/sda1", "/dev/sdb1", "/dev/dm-3"}) Write(device, "");
    // Link targets are relative to the folder holding the link, so ../dm-3 leads to /dev/dm-3
    // below the private root. An absolute target would lead to the host's own /dev.
    Link("../dm-3", "/dev/mapper/vg-data");
    Link("../../sda1", "/dev/disk/by-uuid/11111111-2222-3333-4444-555555555555");
    Link("../../sdb1", "/dev/disk/by-uuid/ABCD-1234");
    Link("../../dm-3", "/dev/disk/by-uuid/dm-uuid");
    // The file name really holds the four characters \x20, the form in which udev writes a space
    // in a label.
    Link("../../sdb1", "/dev/disk/by-label/Holiday\\x20Photos");
    // This setting lives outside the fixture object and would outlast the test, which is why
    // TearDown has to replace it.
    zrsysSetVolumesRootForTesting(QByteArray(mRoot.c_str()));
  }
  // GoogleTest calls this before the fixture's members are destroyed, so the library stops using
  // the folder before mFolder goes away.
  void TearDown() override {
    zrsysSetVolumesRootForTesting(QByteArray());
  }
  // The path must start with a slash, as it is appended to mRoot unchanged. Its folder must exist
  // already.
  void Write(const char* path, const std::string& text) {
    const int descriptor = ::open((mRoot + path).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(descriptor, 0);
    // For the empty device files this writes nothing and expects 0. The cast keeps the comparison
    // between signed values.
    ASSERT_EQ(::write(descriptor, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(descriptor);
  }
  void Link(const char* target, const char* path) { ASSERT_EQ(::symlink(target, (mRoot + path).c_str()), 0); }

  // Looks the path up in the table read through the test root, not in kMountInfo directly. EXPECT
  // is used because ASSERT needs a function returning void; after a miss the caller goes on with a
  // mount that was not found, and the path is printed.
  static ZRSysMount MountFor(const char* path) {
    ZRSysMount mount;
    EXPECT_TRUE(zrsysFindMountForPath(zrsysCopyMounts(), path, &mount)) << path;
    return mount;
  }

  zrtest::TempFolder mFolder{"volumes"};
  std::string mRoot;
};

TEST_F(Volumes, ParsesFieldsAndDecodesEscapes) {
  // Parses the text directly, so this test does not depend on the file written by SetUp.
  const std::vector<ZRSysMount> mounts = zrsysParseMountInfo(kMountInfo);
  ASSERT_EQ(mounts.size(), 7u);  // the three damaged lines and the empty one are skipped
  const ZRSysMount& disk = mounts[2];
  EXPECT_EQ(disk.mountPoint, QByteArray("/media/u/My Disk"));
  EXPECT_EQ(disk.major, 8u);
  EXPECT_EQ(disk.minor, 17u);
  EXPECT_EQ(disk.fsType, QByteArray("vfat"));  // after two optional fields
  EXPECT_EQ(disk.source, QByteArray("/dev/sdb1"));
  EXPECT_EQ(mounts[0].fsType, QByteArray("sysfs"));  // after one
  // The digits are octal: \011 is 9, a tab, and \134 is 92, a backslash.
  EXPECT_EQ(mounts[3].mountPoint, QByteArray("/srv/tab\tand\\slash"));
  EXPECT_EQ(mounts[3].root, QByteArray("/photos"));
  EXPECT_EQ(mounts[4].source, QByteArray("//server/my photos"));

  EXPECT_EQ(zrsysDecodeMountField("a\\040b\\012c"), QByteArray("a b\nc"));
  // 9 is no octal digit, and the last backslash has no digits after it, so both stay as they are.
  EXPECT_EQ(zrsysDecodeMountField("keep\\09x\\"), QByteArray("keep\\09x\\"));  // not an escape
  EXPECT_TRUE(zrsysParseMountInfo("").empty());
}

TEST_F(Volumes, MountOfAPath) {
  const struct {
    const char* path;
    const char* mountPoint;
  } cases[] = {
      {"/", "/"},
      {"/home/u/photo.jpg", "/"},
      {"/media/u/My Disk", "/media/u/My Disk"},
      {"/media/u/My Disk/a/b.jpg", "/media/u/My Disk"},
      {"/media/u/My Disk2/a", "/"},  // whole components only
      {"/media/u/My Disk/inner/x", "/media/u/My Disk/inner"},
  };
  // The deepest matching mount wins: inner/x lies below /, My Disk and inner, and gets inner.
  for (const auto& c : cases) EXPECT_EQ(MountFor(c.path).mountPoint, QByteArray(c.mountPoint)) << c.path;
  // With no mounts nothing is found, and a null result pointer is accepted.
  EXPECT_FALSE(zrsysFindMountForPath({}, "/x", nullptr));
}

TEST_F(Volumes, RemovableMediaRoots) {
  const std::vector<ZRSysMount> mounts = zrsysParseMountInfo(kMountInfo);
  const struct {
    const char* path;
    bool unmounted;
  } cases[] = {
      {"/media/u/My Disk/a.jpg", false},
      {"/media/u/My Disk2/a.jpg", false},  // a plain prefix test, as always
      {"/media/u", false},                 // a folder above a mounted volume
      {"/media/u/Other/a.jpg", true},
      {"/media/u/Auto/a.jpg", true},  // an automount placeholder is not a mounted volume
      {"/run/media/u/Stick/a.jpg", true},
      {"/mnt/share/a.jpg", false},  // not below a removable-media root
      {"/home/u/a.jpg", false},
  };
  for (const auto& c : cases) EXPECT_EQ(zrsysIsOnUnmountedRemovableVolume(mounts, c.path), c.unmounted) << c.path;
  // The overload without a mount list reads the table itself and must agree with the fourth case
  // above.
  EXPECT_TRUE(zrsysIsOnUnmountedRemovableVolume("/media/u/Other/a.jpg"));  // through the fixture
}

TEST_F(Volumes, IdentifiersAndLabels) {
  // Goes from the path / to the source /dev/sda1, then to the by-uuid link that leads to the same
  // device; the name of that link is the identifier.
  EXPECT_EQ(zrsysCopyVolumeUUID(MountFor("/")), QByteArray("11111111-2222-3333-4444-555555555555"));
  EXPECT_EQ(zrsysCopyVolumeUUID(MountFor("/media/u/My Disk/x")), QByteArray("ABCD-1234"));
  EXPECT_EQ(zrsysCopyVolumeLabel(MountFor("/media/u/My Disk/x")), QByteArray("Holiday Photos"));
  // A source that is itself a link (device-mapper names) leads to the same device.
  EXPECT_EQ(zrsysCopyVolumeUUID(MountFor("/srv/tab\tand\\slash/x")), QByteArray("dm-uuid"));
  // The source of a network share is a server path, which no by-uuid link leads to.
  EXPECT_EQ(zrsysCopyVolumeUUID(MountFor("/mnt/share")), QByteArray());
  // Only sdb1 has a by-label link, so the root volume on sda1 has no label.
  EXPECT_EQ(zrsysCopyVolumeLabel(MountFor("/")), QByteArray());
}

TEST_F(Volumes, NetworkFileSystems) {
  for (const char* type : {"nfs", "nfs4", "cifs", "smb3", "fuse.sshfs"}) EXPECT_TRUE(zrsysIsNetworkFileSystem(type)) << type;
  // Plain fuse says nothing about a network; only the full type with its subtype, such as
  // fuse.sshfs, does.
  for (const char* type : {"ext4", "vfat", "tmpfs", "fuse", "autofs", ""}) EXPECT_FALSE(zrsysIsNetworkFileSystem(type)) << type;
}

TEST_F(Volumes, FreeBytes) {
  // Starts at a value that cannot pass the check below, so success has to write it.
  int64_t bytes = -1;
  EXPECT_EQ(zrsysGetFreeBytes(QByteArray(mRoot.c_str()), &bytes), 0);
  EXPECT_GT(bytes, 0);
  EXPECT_EQ(zrsysGetFreeBytes(QByteArray((mRoot + "/missing").c_str()), &bytes), ENOENT);
  // The first call left a positive number here, so 0 shows that the failing call also writes its
  // result.
  EXPECT_EQ(bytes, 0);
}

}  // namespace
