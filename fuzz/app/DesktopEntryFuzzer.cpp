// An application's desktop entry as the external editors read it, and the commands it
// gives for a few photos.
#include "KLDesktopEntry.h"

#include <QByteArray>

#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray contents(reinterpret_cast<const char*>(data), static_cast<int>(size));
  const std::optional<KLDesktopEntry> entry = KLDesktopEntry::parse(contents, QStringLiteral("/e.desktop"));
  if (entry) {
    entry->commandsFor({});
    entry->commandsFor({QStringLiteral("/p/a b.jpg"), QStringLiteral("/p/%f \"x\".tif")});
  }
  KLDesktopEntry::splitExec(QString::fromUtf8(contents));
  return 0;
}
