#include "ZRQtMountTable.h"

#include <QFile>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace zrqt {

namespace {

// Decodes the octal escapes the kernel writes for blanks, tabs, new lines and backslashes.
QString decodeField(const QByteArray& field) {
  QByteArray out;
  out.reserve(field.size());
  for (int i = 0; i < field.size(); ++i) {
    const char c = field[i];
    if (c == '\\' && i + 3 < field.size()) {
      const char a = field[i + 1], b = field[i + 2], d = field[i + 3];
      if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && d >= '0' && d <= '7') {
        out.append(static_cast<char>(((a - '0') << 6) | ((b - '0') << 3) | (d - '0')));
        i += 3;
        continue;
      }
    }
    out.append(c);
  }
  return QString::fromUtf8(out);
}

// FNV-1a over the UTF-8 bytes: stable across runs and builds, unlike qHash with its seed.
uint32_t digest(const QString& text) {
  uint32_t hash = 2166136261u;
  for (const char byte : text.toUtf8()) {
    hash ^= static_cast<uint8_t>(byte);
    hash *= 16777619u;
  }
  return hash;
}

}  // namespace

QList<MountEntry> parseMountInfo(const QByteArray& text) {
  QList<MountEntry> entries;
  for (const QByteArray& line : text.split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    // id parent major:minor root mount-point options [optional...] - type source super
    const int separator = fields.indexOf("-");
    if (separator < 6 || separator + 2 >= fields.size()) continue;
    MountEntry entry;
    entry.mountPoint = decodeField(fields[4]);
    entry.fsType = decodeField(fields[separator + 1]);
    entry.source = decodeField(fields[separator + 2]);
    if (!entry.mountPoint.startsWith('/')) continue;
    while (entry.mountPoint.size() > 1 && entry.mountPoint.endsWith('/')) entry.mountPoint.chop(1);
    entries.append(entry);
  }
  return entries;
}

QList<MountEntry> readMountTable(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  // A /proc file reports no size: read up to the bound and refuse a table that fills it.
  const QByteArray text = file.read(kMaxMountTableBytes + 1);
  if (text.size() > kMaxMountTableBytes) return {};
  return parseMountInfo(text);
}

bool isPseudoFileSystem(const QString& fsType) {
  static const QSet<QString> kPseudo = {
      "proc",     "sysfs",      "devtmpfs", "devpts",    "tmpfs",    "ramfs",       "cgroup",  "cgroup2",
      "securityfs", "debugfs",  "tracefs",  "pstore",    "bpf",      "mqueue",      "hugetlbfs", "configfs",
      "fusectl",  "binfmt_misc", "autofs",  "efivarfs",  "overlay",  "squashfs",    "nsfs",    "rpc_pipefs",
      "selinuxfs", "fuse.gvfsd-fuse", "fuse.portal", "fuse.lxcfs"};
  return kPseudo.contains(fsType);
}

bool isNetworkFileSystem(const QString& fsType) {
  static const QSet<QString> kNetwork = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "sshfs",
                                         "afs", "9p",   "ceph", "glusterfs", "fuse.glusterfs", "davfs",
                                         "fuse.davfs2", "fuse.rclone"};
  return kNetwork.contains(fsType);
}

bool isBelowRemovableRoot(const QString& path) {
  for (const char* root : {"/media", "/run/media", "/mnt"}) {
    const QString prefix = QString::fromLatin1(root);
    if (path.size() > prefix.size() + 1 && hasComponentPrefix(path, prefix, Qt::CaseSensitive)) return true;
  }
  return false;
}

bool hasComponentPrefix(const QString& path, const QString& prefix, Qt::CaseSensitivity cs) {
  if (prefix.isEmpty() || path.isEmpty()) return false;
  if (prefix == QLatin1String("/")) return path.startsWith('/');
  if (!path.startsWith(prefix, cs)) return false;
  if (path.size() == prefix.size()) return true;
  // The prefix must end at a separator of the path (a prefix given with its own trailing
  // separator already does).
  return prefix.endsWith('/') || path.at(prefix.size()) == QLatin1Char('/');
}

QList<MountEntry> volumesOf(const QList<MountEntry>& mounts) {
  // The latest entry of each mount point wins: a later mount hides an earlier one there.
  QMap<QString, MountEntry> byPoint;
  for (const MountEntry& entry : mounts) byPoint.insert(entry.mountPoint, entry);

  QList<MountEntry> volumes;
  MountEntry root = byPoint.value(QStringLiteral("/"));
  root.mountPoint = QStringLiteral("/");
  volumes.append(root);
  for (auto it = byPoint.cbegin(); it != byPoint.cend(); ++it) {
    const MountEntry& entry = it.value();
    if (entry.mountPoint == QLatin1String("/") || isPseudoFileSystem(entry.fsType)) continue;
    if (isBelowRemovableRoot(entry.mountPoint) || isNetworkFileSystem(entry.fsType)) volumes.append(entry);
  }
  return volumes;
}

const MountEntry* mountHolding(const QList<MountEntry>& mounts, const QString& path) {
  const MountEntry* best = nullptr;
  for (const MountEntry& entry : mounts) {
    if (!hasComponentPrefix(path, entry.mountPoint, Qt::CaseSensitive)) continue;
    // ">=": of two entries at one mount point the later one is the one in effect.
    if (!best || entry.mountPoint.size() >= best->mountPoint.size()) best = &entry;
  }
  return best;
}

QString volumeRootOf(const QList<MountEntry>& volumes, const QString& path) {
  const MountEntry* volume = mountHolding(volumes, path);
  return volume ? volume->mountPoint : QString();
}

bool isVolumeOnline(const QList<MountEntry>& volumes, const QString& path) {
  if (!path.startsWith('/')) return false;
  if (!isBelowRemovableRoot(path)) return true;
  const QString root = volumeRootOf(volumes, path);
  return !root.isEmpty() && root != QLatin1String("/");
}

uint32_t volumeIdentifier(const MountEntry& entry, const QString& uuid) {
  if (isPseudoFileSystem(entry.fsType)) return 0;
  const uint32_t id = uuid.isEmpty() ? digest(QStringLiteral("source:%1|%2").arg(entry.fsType, entry.source))
                                     : digest(QStringLiteral("uuid:%1").arg(uuid.toLower()));
  return id == 0 ? 1 : id;  // 0 is reserved for "no supported volume"
}

}  // namespace zrqt
