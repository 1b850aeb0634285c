/*
 * Answers three questions about the machine by trying sources in order and falling back when one
 * yields nothing, so callers get a usable value instead of an error. The two core counters return
 * 0 for "found no ids", and the public function turns that into the next source or finally 1.
 * Files are read afresh on each call and nothing is cached or shared between calls.
 */
#include "zrsys/ZRSysCpu.h"

#include "ZRSysProcFiles.h"

#include <QDir>
#include <QSet>

#include <sched.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <utility>

using namespace zrsys_internal;

namespace {

// The value of a "key<tabs>: value" line of /proc/cpuinfo when its key is `key`.
bool CpuInfoValue(const QByteArray& line, const char* key, QByteArray* value) {
  const int colon = line.indexOf(':');
  // The whole trimmed key must match, case included: "model name" does not accept the "model"
  // line, nor does "Model". Splitting at the first colon keeps later colons in the value.
  if (colon < 0 || line.left(colon).trimmed() != key) return false;
  *value = line.mid(colon + 1).trimmed();
  return true;
}

int32_t CoresFromCpuInfo(const QString& root) {
  const QByteArray text = ReadSmallFile(SystemPath(root, "/proc/cpuinfo"), 8 << 20);
  // A set, so two hardware threads that both report (0, 3) count as one core.
  QSet<QPair<int64_t, int64_t>> cores;
  int64_t package = -1, core = -1;
  // One block of lines per logical processor, blocks separated by an empty line.
  auto endBlock = [&]() {
    // A block lacking either id adds nothing; the reset keeps its ids from leaking into the next
    // processor.
    if (package >= 0 && core >= 0) cores.insert(qMakePair(package, core));
    package = core = -1;
  };
  for (const QByteArray& line : text.split('\n')) {
    QByteArray value;
    if (line.trimmed().isEmpty()) {
      endBlock();
    } else if (CpuInfoValue(line, "physical id", &value)) {
      if (!ParseCount(value, &package)) package = -1;
    } else if (CpuInfoValue(line, "core id", &value)) {
      if (!ParseCount(value, &core)) core = -1;
    }
  }
  // Counts a last block that no empty line closed; after a closed one both ids are -1 and this
  // does nothing.
  endBlock();
  return static_cast<int32_t>(cores.size());
}

int32_t CoresFromTopology(const QString& root) {
  const QString base = SystemPath(root, "/sys/devices/system/cpu");
  const QStringList entries = QDir(base).entryList(QStringList() << QStringLiteral("cpu*"), QDir::Dirs);
  QSet<QPair<int64_t, int64_t>> cores;
  for (const QString& entry : entries) {
    bool numbered = false;
    entry.mid(3).toInt(&numbered);
    if (!numbered) continue;  // "cpufreq", "cpuidle"
    const QString topology = base + u'/' + entry + QStringLiteral("/topology/");
    int64_t package = 0, core = 0;
    if (ParseCount(ReadFirstLine(topology + QStringLiteral("physical_package_id")), &package) &&
        ParseCount(ReadFirstLine(topology + QStringLiteral("core_id")), &core))
      cores.insert(qMakePair(package, core));
  }
  return static_cast<int32_t>(cores.size());
}

}  // namespace

int32_t zrsysProcessorCount() {
  long count = sysconf(_SC_NPROCESSORS_ONLN);
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    const int inMask = CPU_COUNT(&allowed);
    // With 8 processors online and 2 in the mask the result is 2; if sysconf failed (-1), the mask
    // alone decides.
    if (inMask > 0 && (count < 1 || inMask < count)) count = inMask;
  }
  return count < 1 ? 1 : static_cast<int32_t>(count);
}

int32_t zrsysPhysicalCoreCount(const QString& root) {
  int32_t cores = CoresFromCpuInfo(root);
  if (cores < 1) cores = CoresFromTopology(root);
  return cores < 1 ? 1 : cores;
}

QString zrsysMachineModel(const QString& root) {
  const QByteArray product = ReadFirstLine(SystemPath(root, "/sys/devices/virtual/dmi/id/product_name"));
  if (!product.isEmpty()) return QString::fromUtf8(product);
  const QByteArray text = ReadSmallFile(SystemPath(root, "/proc/cpuinfo"), 8 << 20);
  // Keys form the outer loop, so a "model name" anywhere in the file wins over an earlier "Model".
  for (const char* key : {"model name", "Model"}) {
    for (const QByteArray& line : text.split('\n')) {
      QByteArray value;
      if (CpuInfoValue(line, key, &value) && !value.isEmpty()) return QString::fromUtf8(value);
    }
  }
  utsname names;
  if (uname(&names) == 0 && names.machine[0]) return QString::fromUtf8(names.machine);
  return QStringLiteral("unknown");
}
