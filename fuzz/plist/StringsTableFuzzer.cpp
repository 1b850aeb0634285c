// String tables of bundles come from files anyone can edit: the reader must take any
// bytes, and a table it accepts must hold only what it can hand back as strings.
#include "CFStringsTable.h"

#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  std::optional<QHash<QString, QString>> table = zrcf_strings::parseStringsTable(bytes);
  if (table) {
    for (auto it = table->cbegin(); it != table->cend(); ++it)
      if (it.key().size() > static_cast<int>(size) || it.value().size() > static_cast<int>(size)) __builtin_trap();
  }
  return 0;
}
