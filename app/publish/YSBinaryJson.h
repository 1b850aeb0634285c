// The byte form of the publish store's records: a JSON object in Qt's binary JSON form.
// Decoding validates the bytes and accepts only a document that holds an object.
#pragma once

#include <QByteArray>
#include <QJsonObject>

namespace YSBinaryJson {
QByteArray encode(const QJsonObject& object);
bool decode(const QByteArray& bytes, QJsonObject& out);
}  // namespace YSBinaryJson
