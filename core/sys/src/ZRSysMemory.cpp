#include "zrsys/ZRSysMemory.h"

#include "ZRSysProcFiles.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <limits>

using namespace zrsys_internal;

namespace {

constexpr int64_t kKilobyte = 1024;

// One "Key:   value kB" line of /proc/meminfo; false for lines of other forms.
bool ParseMemInfoLine(const QByteArray& line, QByteArray* key, int64_t* bytes) {
  const int colon = line.indexOf(':');
  if (colon <= 0) return false;
  QList<QByteArray> words = line.mid(colon + 1).simplified().split(' ');
  if (words.isEmpty()) return false;
  int64_t value = 0;
  if (!ParseCount(words.first(), &value)) return false;
  if (words.size() >= 2) {
    if (words.at(1) != "kB" || value > std::numeric_limits<int64_t>::max() / kKilobyte) return false;
    value *= kKilobyte;
  }
  *key = line.left(colon).trimmed();
  *bytes = value;
  return true;
}

// Undoes the octal escapes (\040 for a blank and the like) of /proc/self/mountinfo.
QString UnescapeMountField(const QByteArray& field) {
  QByteArray out;
  for (int i = 0; i < field.size(); ++i) {
    if (field.at(i) == '\\' && i + 3 < field.size()) {
      const QByteArray digits = field.mid(i + 1, 3);
      bool ok = digits.size() == 3;
      for (const char c : digits) ok = ok && c >= '0' && c <= '7';
      if (ok) {
        out.append(static_cast<char>(digits.toInt(nullptr, 8)));
        i += 3;
        continue;
      }
    }
    out.append(field.at(i));
  }
  return QString::fromUtf8(out);
}

// Where a cgroup hierarchy is mounted: the mount point and the group of the hierarchy that
// appears there (not "/" inside a cgroup namespace or a bind mount).
struct CgroupMount {
  QString point;
  QString groupRoot;
};

struct CgroupMounts {
  QList<CgroupMount> unified;  // cgroup2
  QList<CgroupMount> memory;   // cgroup (v1) with the memory controller
};

CgroupMounts ReadCgroupMounts(const QString& root) {
  CgroupMounts mounts;
  const QByteArray text = ReadSmallFile(SystemPath(root, "/proc/self/mountinfo"));
  if (text.isEmpty()) {
    // No mount table to read: the usual places.
    mounts.unified.append({QStringLiteral("/sys/fs/cgroup"), QStringLiteral("/")});
    mounts.memory.append({QStringLiteral("/sys/fs/cgroup/memory"), QStringLiteral("/")});
    return mounts;
  }
  for (const QByteArray& line : text.split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    const int separator = fields.indexOf("-");
    if (separator < 6 || separator + 1 >= fields.size()) continue;
    const QByteArray type = fields.at(separator + 1);
    const CgroupMount mount{UnescapeMountField(fields.at(4)), UnescapeMountField(fields.at(3))};
    if (type == "cgroup2") {
      mounts.unified.append(mount);
    } else if (type == "cgroup" && separator + 3 < fields.size()) {
      const QList<QByteArray> options = fields.at(separator + 3).split(',');
      if (options.contains("memory")) mounts.memory.append(mount);
    }
  }
  return mounts;
}

// The process's group in the v2 hierarchy ("0::/path") and in the v1 memory hierarchy
// ("4:memory:/path"), from /proc/self/cgroup.
void ReadOwnGroups(const QString& root, QString* unified, QString* memory) {
  const QByteArray text = ReadSmallFile(SystemPath(root, "/proc/self/cgroup"));
  for (const QByteArray& line : text.split('\n')) {
    const int first = line.indexOf(':');
    const int second = first < 0 ? -1 : line.indexOf(':', first + 1);
    if (second < 0) continue;
    const QByteArray id = line.left(first);
    const QByteArray controllers = line.mid(first + 1, second - first - 1);
    const QString path = QString::fromUtf8(line.mid(second + 1));
    if (id == "0" && controllers.isEmpty())
      *unified = path;
    else if (controllers.split(',').contains("memory"))
      *memory = path;
  }
}

// The folders of the group and of each group above it up to the mount point, innermost
// first. A group outside the mounted part of the hierarchy, or a path that climbs with
// "..", leaves only the mount point.
QStringList GroupFolders(const QString& root, const CgroupMount& mount, const QString& group) {
  QString relative;
  if (group.startsWith(u'/') && !group.split(u'/').contains(QStringLiteral(".."))) {
    if (mount.groupRoot == QLatin1String("/"))
      relative = group;
    else if (group == mount.groupRoot || group.startsWith(mount.groupRoot + u'/'))
      relative = group.mid(mount.groupRoot.size());
  }
  QStringList parts = relative.split(u'/', Qt::SkipEmptyParts);
  const QString base = SystemPath(root, mount.point);
  QStringList folders;
  while (true) {
    folders.append(parts.isEmpty() ? base : base + u'/' + parts.join(u'/'));
    if (parts.isEmpty()) break;
    parts.removeLast();
  }
  return folders;
}

// Keeps the smaller of the limit found so far and the one of each folder.
void ApplyLimits(const QStringList& folders, const char* limitFile, const char* usageFile, ZRSysCgroupMemory* result) {
  for (const QString& folder : folders) {
    const QByteArray text = ReadFirstLine(folder + u'/' + QLatin1String(limitFile));
    int64_t limit = 0;
    if (!ParseCount(text, &limit)) continue;  // "max", or no such file at this level
    if (result->limit >= 0 && limit >= result->limit) continue;
    result->limit = limit;
    int64_t usage = -1;
    result->usage = ParseCount(ReadFirstLine(folder + u'/' + QLatin1String(usageFile)), &usage) ? usage : -1;
  }
}

}  // namespace

bool zrsysReadMemInfo(const QString& root, ZRSysMemInfo* info) {
  const QByteArray text = ReadSmallFile(SystemPath(root, "/proc/meminfo"));
  ZRSysMemInfo read;
  for (const QByteArray& line : text.split('\n')) {
    QByteArray key;
    int64_t bytes = 0;
    if (!ParseMemInfoLine(line, &key, &bytes)) continue;
    if (key == "MemTotal")
      read.total = bytes;
    else if (key == "MemFree")
      read.free = bytes;
    else if (key == "MemAvailable")
      read.available = bytes;
    else if (key == "Unevictable")
      read.unevictable = bytes;
    else if (key == "SUnreclaim")
      read.slabUnreclaimable = bytes;
    else if (key == "KernelStack")
      read.kernelStack = bytes;
    else if (key == "PageTables")
      read.pageTables = bytes;
  }
  if (read.total < 0) return false;
  *info = read;
  return true;
}

int64_t zrsysWiredMemory(const ZRSysMemInfo& info) {
  return info.unevictable + info.slabUnreclaimable + info.kernelStack + info.pageTables;
}

ZRSysCgroupMemory zrsysReadCgroupMemory(const QString& root) {
  ZRSysCgroupMemory result;
  QString unifiedGroup, memoryGroup;
  ReadOwnGroups(root, &unifiedGroup, &memoryGroup);
  const CgroupMounts mounts = ReadCgroupMounts(root);
  if (!unifiedGroup.isEmpty())
    for (const CgroupMount& mount : mounts.unified)
      ApplyLimits(GroupFolders(root, mount, unifiedGroup), "memory.max", "memory.current", &result);
  if (!memoryGroup.isEmpty())
    for (const CgroupMount& mount : mounts.memory)
      ApplyLimits(GroupFolders(root, mount, memoryGroup), "memory.limit_in_bytes", "memory.usage_in_bytes", &result);
  return result;
}

int64_t zrsysInstalledMemory(const QString& root) {
  ZRSysMemInfo info;
  return zrsysReadMemInfo(root, &info) ? info.total : -1;
}

int64_t zrsysUsableMemory(const QString& root) {
  ZRSysMemInfo info;
  if (!zrsysReadMemInfo(root, &info)) return -1;
  int64_t usable = std::max<int64_t>(0, info.total - zrsysWiredMemory(info));
  const ZRSysCgroupMemory group = zrsysReadCgroupMemory(root);
  if (group.limit >= 0) usable = std::min(usable, group.limit);
  return usable;
}

int64_t zrsysFreeMemory(const QString& root) {
  ZRSysMemInfo info;
  if (!zrsysReadMemInfo(root, &info)) return -1;
  int64_t free = info.available >= 0 ? info.available : info.free;
  if (free < 0) return -1;
  const ZRSysCgroupMemory group = zrsysReadCgroupMemory(root);
  if (group.limit >= 0 && group.usage >= 0) free = std::min(free, std::max<int64_t>(0, group.limit - group.usage));
  return free;
}
