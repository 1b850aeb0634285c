// Reads arbitrary bytes as a settings store's file, then writes the entries read and reads
// that again: every entry must come back.
#include "HBXSettingsFormat.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  QSettings::SettingsMap map;
  if (!HBXSettingsParse(bytes, map)) return 0;
  QByteArray written;
  if (!HBXSettingsSerialize(map, written)) return 0;
  QSettings::SettingsMap again;
  if (!HBXSettingsParse(written, again) || again.keys() != map.keys()) std::abort();
  return 0;
}
