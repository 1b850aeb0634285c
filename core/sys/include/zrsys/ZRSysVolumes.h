// Mounted volumes on Linux: the mount table of /proc/self/mountinfo, volume identifiers
// and labels from /dev/disk/by-uuid and /dev/disk/by-label, and free space from statvfs.
//
// The system files are read below a root folder that is empty on a real system; tests set
// it to a folder of fixture files laid out like the real ones
// ("<root>/proc/self/mountinfo", "<root>/dev/disk/by-uuid/<uuid>" -> "../../sda1"), so
// parsing is tested without real disks. Paths are bytes as the kernel gives them.
#pragma once

#include <QByteArray>

#include <stdint.h>
#include <vector>

// One line of the mount table, with the kernel's octal escapes (\040 for a space, \011,
// \012, \134) decoded.
struct ZRSysMount {
  uint32_t major = 0;      // device number of the mounted file system
  uint32_t minor = 0;
  QByteArray root;         // the folder of the file system that is mounted
  QByteArray mountPoint;   // where it is mounted
  QByteArray fsType;       // "ext4", "nfs4", "fuse.sshfs", ...
  QByteArray source;       // what is mounted: "/dev/sda1", "//server/share", "host:/export"
};

// The mounts of a mountinfo text in its order (later lines mount over earlier ones). Lines
// without the fields of a mount are skipped.
std::vector<ZRSysMount> zrsysParseMountInfo(const QByteArray& text);

// Decodes the kernel's "\ooo" escapes of a mountinfo field; other backslashes stay.
QByteArray zrsysDecodeMountField(const QByteArray& field);

// The mounts of this process: "<root>/proc/self/mountinfo" parsed; empty when unreadable.
std::vector<ZRSysMount> zrsysCopyMounts();

// The mount that holds the absolute `path`: the one whose mount point is the longest
// leading run of whole path components, the later one when two are equal. `mount` is
// borrowed and filled when found.
bool zrsysFindMountForPath(const std::vector<ZRSysMount>& mounts, const QByteArray& path, ZRSysMount* mount);

// Whether the path lies below a removable-media root ("/media/", "/run/media/") but on
// no volume mounted there, so it cannot exist and need not be looked up. A path counts as
// on a volume when it begins with the volume's mount point (a plain prefix test: a volume
// at /media/u/Disk also covers /media/u/Disk2), or when it is a folder above a mount
// point (/media/u). Automount placeholders ("autofs") are not mounted volumes.
bool zrsysIsOnUnmountedRemovableVolume(const std::vector<ZRSysMount>& mounts, const QByteArray& path);
// The same against this process's mounts, read only for paths below those roots.
bool zrsysIsOnUnmountedRemovableVolume(const QByteArray& path);

// Whether a file-system type is a network share (NFS, SMB, AFP-like, sshfs...).
bool zrsysIsNetworkFileSystem(const QByteArray& fsType);

// The file-system identifier of the mount's device: the name of the entry of
// "<root>/dev/disk/by-uuid" that leads to the mount's source device; empty when none does.
QByteArray zrsysCopyVolumeUUID(const ZRSysMount& mount);

// The file-system label of the mount's device from "<root>/dev/disk/by-label", with the
// "\xHH" escapes of its entry names decoded; empty when it has none.
QByteArray zrsysCopyVolumeLabel(const ZRSysMount& mount);

// The free bytes of the volume that holds `path`: its free block count times its block
// size. 0, or errno with *bytes set to 0. `bytes` is borrowed.
int32_t zrsysGetFreeBytes(const QByteArray& path, int64_t* bytes);

// Tests only: the root folder below which the system files are read; empty for the real
// system (the initial value). Safe to call while other threads read volumes.
void zrsysSetVolumesRootForTesting(const QByteArray& root);
