#include "YSBinaryJson.h"

#include <QJsonDocument>

// The binary form is deprecated in Qt, but it is the stored format of existing stores.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED

QByteArray YSBinaryJson::encode(const QJsonObject& object) { return QJsonDocument(object).toBinaryData(); }

bool YSBinaryJson::decode(const QByteArray& bytes, QJsonObject& out) {
  const QJsonDocument document = QJsonDocument::fromBinaryData(bytes, QJsonDocument::Validate);
  if (document.isNull() || !document.isObject()) return false;
  out = document.object();
  return true;
}

QT_WARNING_POP
