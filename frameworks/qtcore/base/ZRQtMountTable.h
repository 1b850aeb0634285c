// The mount table as the path utilities read it: parsing of /proc/self/mountinfo, which
// mounts count as volumes (the drives a user browses), which volume or mount holds a path,
// and the identifier of a volume. Pure functions over a parsed table, so the rules can be
// checked against a fixed table; ZRQtPathUtils feeds them the live one.
//
// Internal to ZRQtCore (linked into it and into its tests), not part of its interface.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <stdint.h>

namespace zrqt {

// The largest mount table read: far above any real table, small enough to hold at once.
constexpr qint64 kMaxMountTableBytes = 4 * 1024 * 1024;

struct MountEntry {
  QString mountPoint;  // absolute, without a trailing "/" (except "/")
  QString fsType;      // "ext4", "nfs4", "fuse.sshfs", ...
  QString source;      // what is mounted: "/dev/sda1", "server:/export", "tmpfs", ...
};

// The entries of a mountinfo text in table order. Lines that do not have the mountinfo
// form (too few fields, no " - " separator, a mount point that is not absolute) are
// skipped; octal escapes ("\040" for a blank) are decoded.
QList<MountEntry> parseMountInfo(const QByteArray& text);
// The entries of the mountinfo file at `path` (the live table by default); empty when it
// cannot be read or is larger than kMaxMountTableBytes.
QList<MountEntry> readMountTable(const QString& path = QStringLiteral("/proc/self/mountinfo"));

// Kernel and memory file systems (proc, sysfs, tmpfs, cgroup, overlay, ...): nothing a
// user keeps photos on as a drive of their own.
bool isPseudoFileSystem(const QString& fsType);
// NFS, SMB/CIFS, SSHFS and the like.
bool isNetworkFileSystem(const QString& fsType);
// Folders below which removable media and manual mounts appear ("/media/", "/run/media/",
// "/mnt/"): a path there lies on the root volume only while nothing is mounted over it.
bool isBelowRemovableRoot(const QString& path);

// Whether `path` is `prefix` or lies below it, by whole components: "/a/b" is a prefix of
// "/a/b" and "/a/b/c", never of "/a/b2". "/" is a prefix of every absolute path; an empty
// prefix of nothing.
bool hasComponentPrefix(const QString& path, const QString& prefix, Qt::CaseSensitivity cs);

// The volumes of the table: "/" first (always, mounted or not in the table), then the
// non-pseudo mounts below a removable root and the network mounts, ordered by mount point.
// A mount point mounted twice counts once, with its latest entry.
QList<MountEntry> volumesOf(const QList<MountEntry>& mounts);

// The entry whose mount point is the longest component prefix of `path` (the mount that
// holds it); null when none does (a relative or empty path).
const MountEntry* mountHolding(const QList<MountEntry>& mounts, const QString& path);

// The mount point of the volume that holds `path`: the longest volume root that is a
// component prefix of it; empty for an empty or relative path.
QString volumeRootOf(const QList<MountEntry>& volumes, const QString& path);

// Whether the volume of `path` is mounted: a path below a removable root needs a volume
// mounted at or above it below that root; any other absolute path lies on the root volume.
bool isVolumeOnline(const QList<MountEntry>& volumes, const QString& path);

// The identifier of the mount `entry`: 0 for a pseudo file system (no supported volume);
// otherwise a non-zero 32-bit digest of the file system's UUID when it has one, else of
// what is mounted and its type, so the same disk or share keeps its identifier wherever
// and whenever it is mounted.
uint32_t volumeIdentifier(const MountEntry& entry, const QString& uuid);

}  // namespace zrqt
