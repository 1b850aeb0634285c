// Legacy preset files repaired by the debug options ("Fix Presets"), and the memory figures
// of the browse statistics read from /proc/meminfo: both read bytes the program did not
// write. The first byte picks the preset kind.
#include "BRPerformancePane.h"
#include "KLDebugDlg.h"

#include <QByteArray>
#include <QString>

#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<int>(size - 1));
  const QString suffix = (data[0] & 1) != 0 ? QStringLiteral("ZREffects") : QStringLiteral("ZREnhance");
  QByteArray repaired;
  if (KLDebugDlg::repairPresetBytes(bytes, suffix, repaired) == 0 && repaired.size() <= KLDebugDlg::kMaxPresetBytes) {
    // What the repair writes must read back as a preset.
    QByteArray again;
    if (KLDebugDlg::repairPresetBytes(repaired, suffix, again) != 0) __builtin_trap();
  }
  const BRMemoryFigures figures = BRPerformancePane::memoryFromMeminfo(bytes);
  if (figures.valid && (figures.freeBytes < 0 || figures.usedBytes < 0)) __builtin_trap();
  return 0;
}
