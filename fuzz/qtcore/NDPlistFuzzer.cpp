// The settings service's reader of its plain property lists against the core's reader:
// whatever the plain reader takes, the core reads to the same tree, and the tree is
// written to the same bytes by both writers; a record read and written without its
// dictionary is what the dictionary gives.
#include "NDPlist.h"
#include "NDPlistXml.h"
#include "NDRecords.h"

#include <QDateTime>

#include <cmath>
#include <cstring>
#include <stddef.h>
#include <stdint.h>

namespace {

bool sameTree(const QVariant& a, const QVariant& b) {
  if (a.userType() != b.userType()) return false;
  switch (a.userType()) {
    case QMetaType::QVariantMap: {
      const QVariantMap x = a.toMap(), y = b.toMap();
      if (x.keys() != y.keys()) return false;
      for (auto it = x.constBegin(); it != x.constEnd(); ++it)
        if (!sameTree(it.value(), y.value(it.key()))) return false;
      return true;
    }
    case QMetaType::QVariantList: {
      const QVariantList x = a.toList(), y = b.toList();
      if (x.size() != y.size()) return false;
      for (int i = 0; i < x.size(); ++i)
        if (!sameTree(x.at(i), y.at(i))) return false;
      return true;
    }
    case QMetaType::Double: {
      const double x = a.toDouble(), y = b.toDouble();
      return std::isnan(x) ? std::isnan(y) : std::memcmp(&x, &y, sizeof x) == 0;
    }
    default:
      return a == b;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  QVariant core;
  const bool coreReads = nd::readPlistThroughCore(bytes, core);
  const std::optional<QVariant> plain = nd::readPlainPlist(bytes);
  if (plain && (!coreReads || !sameTree(*plain, core))) __builtin_trap();
  if (coreReads) {
    const std::optional<QByteArray> written = nd::writePlainPlist(core);
    if (written && *written != nd::writePlistThroughCore(core)) __builtin_trap();
  }
  // The same bytes as a stored record: read without the dictionary, taken or refused as
  // the dictionary is, and written back as the dictionary writes.
  nd::RecordFields direct, fromMap;
  QVariant tree;
  const bool mapTakes =
      nd::readPlist(bytes, tree) && tree.userType() == QMetaType::QVariantMap && nd::recordFromMap(tree.toMap(), fromMap);
  if (nd::recordFromBytes(bytes, direct) != mapTakes) __builtin_trap();
  if (mapTakes) {
    if (!(direct == fromMap)) __builtin_trap();
    if (nd::recordBytes(direct) != nd::writePlist(nd::recordToMap(direct))) __builtin_trap();
  }
  return 0;
}
