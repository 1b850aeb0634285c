#include "YSBinaryJson.h"

#include <QJsonDocument>

#include <stdint.h>

// The binary form is deprecated in Qt, but it is the stored format of existing stores.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED

QByteArray YSBinaryJson::encode(const QJsonObject& object) { return QJsonDocument(object).toBinaryData(); }

namespace {

uint32_t littleEndian32(const char* at) {
  const auto* b = reinterpret_cast<const unsigned char*>(at);
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
         (static_cast<uint32_t>(b[3]) << 24);
}

}  // namespace

bool YSBinaryJson::decode(const QByteArray& bytes, QJsonObject& out) {
  // Qt adds the root's size to the header's without checking for overflow, so a damaged
  // size reads past the value: the header is checked here first. The form: "qbjs",
  // version 1, then the root (its size, its kind and length, its table offset).
  constexpr int kHeader = 8;
  constexpr uint32_t kBase = 12;
  if (bytes.size() < kHeader + static_cast<int>(kBase) || !bytes.startsWith("qbjs") || littleEndian32(bytes.constData() + 4) != 1) {
    return false;
  }
  const uint32_t rootSize = littleEndian32(bytes.constData() + kHeader);
  if (rootSize < kBase || rootSize > static_cast<uint32_t>(bytes.size() - kHeader)) return false;
  const QJsonDocument document = QJsonDocument::fromBinaryData(bytes, QJsonDocument::Validate);
  if (document.isNull() || !document.isObject()) return false;
  out = document.object();
  return true;
}

QT_WARNING_POP
