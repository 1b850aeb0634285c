#include "zrsys/ZRSysVolumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <mutex>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

namespace {

// A mount table holds a line per mount; a few megabytes is far beyond any real one.
constexpr qint64 kMaxMountInfoSize = 8 * 1024 * 1024;

// Guards gRoot. Taken by zrsysSetVolumesRootForTesting and by every reader for the moment
// it copies the root; never held while files are read.
std::mutex gRootMutex;
QByteArray gRoot;

QByteArray Root() {
  std::lock_guard<std::mutex> lock(gRootMutex);
  return gRoot;
}

QString SystemPath(const QByteArray& root, const char* absolutePath) {
  return QFile::decodeName(root + absolutePath);
}

QByteArray ReadAll(const QString& path, qint64 limit) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  // Files of /proc report a size of 0: read to the end, within the limit.
  return file.read(limit);
}

bool ParseNumber(const QByteArray& text, uint32_t* value) {
  bool ok = false;
  const uint number = text.toUInt(&ok, 10);
  if (ok) *value = number;
  return ok;
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// udev writes unsafe bytes of link names as "\xHH".
QByteArray DecodeUdevName(const QByteArray& name) {
  QByteArray decoded;
  for (int i = 0; i < name.size(); ++i) {
    if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && HexValue(name[i + 2]) >= 0 &&
        HexValue(name[i + 3]) >= 0) {
      decoded.append(static_cast<char>(HexValue(name[i + 2]) * 16 + HexValue(name[i + 3])));
      i += 3;
    } else {
      decoded.append(name[i]);
    }
  }
  return decoded;
}

// A device path in canonical form (links followed) when it exists, else cleaned.
QString CanonicalDevice(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

// Whether the link `linkPath` of a /dev/disk folder leads to the mount's device: its
// target is the mount's source device (both under the root, links followed), or a block
// device with the mount's device number (for sources such as "/dev/root" that name no file).
bool LinkLeadsToMount(const QByteArray& root, const QString& linkPath, const ZRSysMount& mount) {
  const QFileInfo link(linkPath);
  if (!link.isSymLink()) return false;
  const QString target = CanonicalDevice(link.symLinkTarget());
  if (mount.source.startsWith('/') && target == CanonicalDevice(QFile::decodeName(root + mount.source))) return true;
  struct stat info;
  if (mount.major != 0 && ::stat(QFile::encodeName(target).constData(), &info) == 0 && S_ISBLK(info.st_mode))
    return major(info.st_rdev) == mount.major && minor(info.st_rdev) == mount.minor;
  return false;
}

// The name of the first entry of the /dev/disk folder that leads to the mount's device.
QByteArray FindDiskLinkName(const char* folder, const ZRSysMount& mount) {
  const QByteArray root = Root();
  const QDir links(SystemPath(root, folder));
  const QStringList names = links.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& name : names) {
    if (LinkLeadsToMount(root, links.filePath(name), mount)) return QFile::encodeName(name);
  }
  return QByteArray();
}

}  // namespace

QByteArray zrsysDecodeMountField(const QByteArray& field) {
  QByteArray decoded;
  decoded.reserve(field.size());
  for (int i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && IsOctal(field[i + 2]) &&
        IsOctal(field[i + 3])) {
      decoded.append(static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0')));
      i += 3;
    } else {
      decoded.append(field[i]);
    }
  }
  return decoded;
}

std::vector<ZRSysMount> zrsysParseMountInfo(const QByteArray& text) {
  // A line: id parent major:minor root mount-point options [optional fields...] -
  // fs-type source super-options. Fields are separated by single spaces; spaces inside
  // fields are escaped.
  std::vector<ZRSysMount> mounts;
  for (const QByteArray& line : text.split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    int separator = -1;
    for (int i = 6; i < fields.size(); ++i) {
      if (fields[i] == "-") {
        separator = i;
        break;
      }
    }
    if (separator < 0 || separator + 2 >= fields.size()) continue;
    const QList<QByteArray> device = fields[2].split(':');
    ZRSysMount mount;
    if (device.size() != 2 || !ParseNumber(device[0], &mount.major) || !ParseNumber(device[1], &mount.minor)) continue;
    mount.root = zrsysDecodeMountField(fields[3]);
    mount.mountPoint = zrsysDecodeMountField(fields[4]);
    mount.fsType = zrsysDecodeMountField(fields[separator + 1]);
    mount.source = zrsysDecodeMountField(fields[separator + 2]);
    if (!mount.mountPoint.startsWith('/')) continue;
    mounts.push_back(mount);
  }
  return mounts;
}

std::vector<ZRSysMount> zrsysCopyMounts() {
  return zrsysParseMountInfo(ReadAll(SystemPath(Root(), "/proc/self/mountinfo"), kMaxMountInfoSize));
}

bool zrsysFindMountForPath(const std::vector<ZRSysMount>& mounts, const QByteArray& path, ZRSysMount* mount) {
  const ZRSysMount* best = nullptr;
  for (const ZRSysMount& candidate : mounts) {
    QByteArray point = candidate.mountPoint;
    while (point.size() > 1 && point.endsWith('/')) point.chop(1);
    const bool holds = point == "/" ? path.startsWith('/')
                                    : path.startsWith(point) && (path.size() == point.size() || path[point.size()] == '/');
    if (holds && (!best || point.size() >= best->mountPoint.size())) best = &candidate;
  }
  if (best && mount) *mount = *best;
  return best != nullptr;
}

namespace {

const char* const kRemovableMediaRoots[] = {"/media/", "/run/media/"};

const char* RemovableMediaRootOf(const QByteArray& path) {
  for (const char* root : kRemovableMediaRoots) {
    if (path.startsWith(root)) return root;
  }
  return nullptr;
}

}  // namespace

bool zrsysIsOnUnmountedRemovableVolume(const std::vector<ZRSysMount>& mounts, const QByteArray& path) {
  const char* root = RemovableMediaRootOf(path);
  if (!root) return false;
  for (const ZRSysMount& mount : mounts) {
    if (!mount.mountPoint.startsWith(root) || mount.fsType == "autofs") continue;
    if (path.startsWith(mount.mountPoint)) return false;
    if (mount.mountPoint.startsWith(path + '/')) return false;
  }
  return true;
}

bool zrsysIsOnUnmountedRemovableVolume(const QByteArray& path) {
  if (!RemovableMediaRootOf(path)) return false;
  return zrsysIsOnUnmountedRemovableVolume(zrsysCopyMounts(), path);
}

bool zrsysIsNetworkFileSystem(const QByteArray& fsType) {
  static const char* const kNetworkTypes[] = {
      "nfs",  "nfs4",      "cifs",       "smb3",       "smbfs",      "ncpfs",          "afs",   "9p",
      "ceph", "glusterfs", "lustre",     "gpfs",       "davfs",      "fuse.sshfs",     "fuse.smbnetfs",
      "fuse.glusterfs", "fuse.davfs2", "fuse.rclone", "fuse.s3fs", "fuse.afpfs-ng", "fuse.curlftpfs",
  };
  for (const char* type : kNetworkTypes) {
    if (fsType == type) return true;
  }
  return false;
}

QByteArray zrsysCopyVolumeUUID(const ZRSysMount& mount) { return FindDiskLinkName("/dev/disk/by-uuid", mount); }

QByteArray zrsysCopyVolumeLabel(const ZRSysMount& mount) {
  return DecodeUdevName(FindDiskLinkName("/dev/disk/by-label", mount));
}

int32_t zrsysGetFreeBytes(const QByteArray& path, int64_t* bytes) {
  if (bytes) *bytes = 0;
  struct statvfs info;
  if (::statvfs(path.constData(), &info) != 0) return errno;
  if (bytes) *bytes = static_cast<int64_t>(info.f_bfree) * static_cast<int64_t>(info.f_frsize);
  return 0;
}

void zrsysSetVolumesRootForTesting(const QByteArray& root) {
  std::lock_guard<std::mutex> lock(gRootMutex);
  gRoot = root;
}
