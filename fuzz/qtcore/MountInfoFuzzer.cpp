// The mount table: every entry parsed must be usable by the volume rules.
#include "ZRQtMountTable.h"

#include <stddef.h>
#include <stdint.h>

// Whatever the text, even when empty, the volume list must begin with the root. Each parsed mount
// point must be absolute.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QList<zrqt::MountEntry> mounts =
      zrqt::parseMountInfo(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)));
  const QList<zrqt::MountEntry> volumes = zrqt::volumesOf(mounts);
  if (volumes.isEmpty() || volumes.first().mountPoint != QLatin1String("/")) __builtin_trap();
  for (const zrqt::MountEntry& entry : mounts) {
    if (!entry.mountPoint.startsWith('/')) __builtin_trap();
    // The entry itself holds this path, as "/mnt/a" holds "/mnt/a/x", so a null holder means the
    // lookup failed.
    const zrqt::MountEntry* holder = zrqt::mountHolding(mounts, entry.mountPoint + QStringLiteral("/x"));
    if (!holder) __builtin_trap();
    zrqt::isVolumeOnline(volumes, entry.mountPoint);
    zrqt::volumeIdentifier(entry, entry.source);
  }
  return 0;
}
