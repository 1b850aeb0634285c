// A preset file (ZRNDService::kRawPresetExtension): an XML property list
//   { "Version": 1, "Preset": <record>, "Category": <category> }
// holding one preset record (NDRecords.h) with its archive and, optionally, the category
// it was exported with, so that another installation can file it in the same place.
//
// Preset files come from outside: read whole only up to kMaxPresetFileBytes, the record
// and the category checked; the preset's name must be one path component.
#pragma once

#include "NDRecords.h"

#include <QByteArray>

#include <stdint.h>

namespace nd {

constexpr int kPresetFileVersion = 1;
constexpr qint64 kMaxPresetFileBytes = 32 * 1024 * 1024;

struct PresetFileContents {
  RecordFields preset;
  bool hasCategory = false;
  CategoryFields category;
};

// 0; 1006 for bytes that are not a preset file of a known form; 1025 for a newer version.
int32_t parsePresetFile(const QByteArray& bytes, PresetFileContents& contents);
// The file's bytes; empty when the record cannot be written.
QByteArray serializePresetFile(const PresetFileContents& contents);

}  // namespace nd
