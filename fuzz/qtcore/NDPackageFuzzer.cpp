// Preset package ingestion: the bytes as a package file, extracted into a private folder.
// Every file extracted lies directly in that folder under a name of the service's own,
// and a package is refused whole or read whole.
#include "NDPackage.h"
#include "NDPresetFileFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QTemporaryDir work;
  if (!work.isValid()) return 0;
  const QString package = work.filePath(QStringLiteral("package.zip"));
  {
    QFile file(package);
    if (!file.open(QIODevice::WriteOnly)) return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  const QString folder = work.filePath(QStringLiteral("extracted"));
  QDir().mkpath(folder);
  QStringList files;
  const int32_t result = nd::extractPackagePresets(package, folder, files);
  if (result != 0 && !files.isEmpty()) __builtin_trap();
  const QStringList present = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  if (result == 0 && present.size() != files.size()) __builtin_trap();
  for (const QString& file : files) {
    const QFileInfo info(file);
    if (info.absolutePath() != QFileInfo(folder).absoluteFilePath()) __builtin_trap();
    if (!info.fileName().startsWith(QLatin1String("preset-"))) __builtin_trap();
    QFile extracted(file);
    if (!extracted.open(QIODevice::ReadOnly)) __builtin_trap();
    nd::PresetFileContents contents;
    nd::parsePresetFile(extracted.read(nd::kMaxPresetFileBytes + 1), contents);
  }
  // Nothing beside the package and the folder: no entry wrote outside.
  if (QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size() != 2) __builtin_trap();
  return 0;
}
