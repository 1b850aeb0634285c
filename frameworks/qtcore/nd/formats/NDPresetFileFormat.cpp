/*
 * Turns a preset file's bytes into a checked record with its optional category, and such contents
 * back into bytes. The version, the size limit and the outer dictionary are handled here; the
 * dictionaries inside go through the record and category conversions.
 */
#include "NDPresetFileFormat.h"

#include "NDNames.h"
#include "NDPlist.h"

#include <ZRCore/ZRErrors.h>

namespace nd {

int32_t parsePresetFile(const QByteArray& bytes, PresetFileContents& contents) {
  contents = PresetFileContents();
  if (bytes.size() > kMaxPresetFileBytes) return kZRInvalidDataErr;
  QVariant tree;
  if (!readPlist(bytes, tree) || tree.userType() != QMetaType::QVariantMap) return kZRInvalidDataErr;
  const QVariantMap top = tree.toMap();
  const QVariant version = top.value(QStringLiteral("Version"));
  if (version.userType() != QMetaType::LongLong || version.toLongLong() < 1) return kZRInvalidDataErr;
  // Judged before the preset is looked at, so a version 2 file with a changed record layout
  // answers not supported, not invalid data.
  if (version.toLongLong() > kPresetFileVersion) return kZRNotSupportedErr;
  const QVariant preset = top.value(QStringLiteral("Preset"));
  // recordFromMap lets usage 0 to 3 through; usage 1 is refused here. A failed conversion can
  // leave fields filled, hence the reset.
  if (preset.userType() != QMetaType::QVariantMap || !recordFromMap(preset.toMap(), contents.preset) ||
      !ZRIsOnePathComponent(contents.preset.name) || contents.preset.usage == 1) {
    contents = PresetFileContents();
    return kZRInvalidDataErr;
  }
  const QVariant category = top.value(QStringLiteral("Category"));
  if (category.isValid()) {
    if (category.userType() != QMetaType::QVariantMap || !categoryFromMap(category.toMap(), contents.category)) {
      contents = PresetFileContents();
      return kZRInvalidDataErr;
    }
    contents.hasCategory = true;
  }
  return 0;
}

QByteArray serializePresetFile(const PresetFileContents& contents) {
  QVariantMap top;
  // The cast makes the variant a LongLong, the type parsePresetFile demands.
  top.insert(QStringLiteral("Version"), static_cast<qint64>(kPresetFileVersion));
  top.insert(QStringLiteral("Preset"), recordToMap(contents.preset));
  if (contents.hasCategory) top.insert(QStringLiteral("Category"), categoryToMap(contents.category));
  return writePlist(top);
}

}  // namespace nd
