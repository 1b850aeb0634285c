#include "CPSDescriptorJson.h"

#include "CPSStringIDs.h"

#include <PSHostAPI/PIErrors.h>

#include <QtCore/QByteArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <cmath>
#include <limits>

namespace CPSDescriptorJson {
namespace {

bool IsPrintableFourCC(uint32_t code) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    const uint32_t c = (code >> shift) & 0xff;
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

QString FromUtf16(const std::u16string& text) {
  return QString::fromUtf16(text.data(), static_cast<int>(text.size()));
}

QJsonValue ValueToJson(const CPSValue& value, const CPSStringIDs& ids) {
  QJsonObject json;
  switch (value.type) {
    case typeInteger:
      json["int"] = static_cast<double>(value.integer);
      break;
    case typeLargeInteger:
      json["int64"] = QString::number(value.integer);
      break;
    case typeFloat:
      json["float"] = value.number;
      break;
    case typeUnitFloat:
      json["unit"] = CodeToJson(value.code, ids);
      json["value"] = value.number;
      break;
    case typeBoolean:
      json["bool"] = value.integer != 0;
      break;
    case typeEnumerated:
      json["enum"] = QJsonArray{CodeToJson(value.code, ids), CodeToJson(static_cast<uint32_t>(value.integer), ids)};
      break;
    case typeChar:
      json["string"] = FromUtf16(value.text);
      break;
    case typeObject:
      json["object"] = CodeToJson(value.code, ids);
      json["keys"] = ToJson(*value.object, ids);
      break;
    case typeType:
      json["class"] = CodeToJson(value.code, ids);
      break;
    case typeObjectReference:
      json["ref"] = ReferenceToJson(*value.reference, ids);
      break;
    case typeAlias:
      json["alias"] = QString::fromUtf8(reinterpret_cast<const char*>(value.bytes.data()),
                                        static_cast<int>(value.bytes.size()));
      break;
    default:
      json["data"] = QString::fromLatin1(
          QByteArray(reinterpret_cast<const char*>(value.bytes.data()), static_cast<int>(value.bytes.size()))
              .toBase64());
      break;
  }
  return json;
}

int32_t Fail(QString& error, const QString& text) {
  error = text;
  return paramErr;
}

bool IntegerIn(const QJsonValue& value, double low, double high, double& out) {
  if (!value.isDouble()) return false;
  out = value.toDouble();
  return std::isfinite(out) && out == std::floor(out) && out >= low && out <= high;
}

int32_t ReferenceFromJson(const QJsonValue& value, CPSStringIDs& ids, CPSReference& reference, QString& error) {
  if (!value.isArray()) return Fail(error, "a reference is an array of forms");
  for (const QJsonValue& item : value.toArray()) {
    if (!item.isObject()) return Fail(error, "a form is an object");
    const QJsonObject json = item.toObject();
    CPSReferenceForm form;
    if (CodeFromJson(json["class"], ids, form.classID) != noErr) return Fail(error, "a form needs a class");
    double number = 0;
    if (json.contains("enum")) {
      const QJsonArray pair = json["enum"].toArray();
      if (pair.size() != 2 || CodeFromJson(pair[0], ids, form.key) != noErr ||
          CodeFromJson(pair[1], ids, form.enumValue) != noErr)
        return Fail(error, "\"enum\" is [type, value]");
      form.form = formEnumerated;
    } else if (json.contains("prop")) {
      if (CodeFromJson(json["prop"], ids, form.key) != noErr) return Fail(error, "\"prop\" is a code");
      form.form = formProperty;
    } else if (json.contains("index")) {
      if (!IntegerIn(json["index"], 0, 4294967295.0, number)) return Fail(error, "\"index\" is 0 .. 2^32-1");
      form.form = formIndex;
      form.number = static_cast<int64_t>(number);
    } else if (json.contains("id")) {
      if (!IntegerIn(json["id"], 0, 4294967295.0, number)) return Fail(error, "\"id\" is 0 .. 2^32-1");
      form.form = formIdentifier;
      form.number = static_cast<int64_t>(number);
    } else if (json.contains("offset")) {
      if (!IntegerIn(json["offset"], -2147483648.0, 2147483647.0, number))
        return Fail(error, "\"offset\" is a 32-bit integer");
      form.form = formOffset;
      form.number = static_cast<int64_t>(number);
    } else if (json.contains("name")) {
      if (!json["name"].isString()) return Fail(error, "\"name\" is text");
      form.form = formName;
      form.name = json["name"].toString().toStdString();
    } else {
      form.form = formClass;
    }
    reference.Add(std::move(form));
  }
  return noErr;
}

int32_t ValueFromJson(const QJsonValue& item, CPSStringIDs& ids, CPSValue& value, int depth, QString& error);

int32_t DescriptorFromJson(const QJsonValue& json, CPSStringIDs& ids, CPSDescriptor& descriptor, int depth,
                           QString& error) {
  if (depth > kMaxDepth) return Fail(error, "descriptors nested too deep");
  if (!json.isArray()) return Fail(error, "a descriptor is an array of [key, value] pairs");
  for (const QJsonValue& entry : json.toArray()) {
    const QJsonArray pair = entry.toArray();
    uint32_t key = 0;
    if (pair.size() != 2 || CodeFromJson(pair[0], ids, key) != noErr)
      return Fail(error, "a descriptor entry is [key, value]");
    CPSValue value;
    const int32_t result = ValueFromJson(pair[1], ids, value, depth, error);
    if (result != noErr) return result;
    descriptor.Put(key, std::move(value));
  }
  return noErr;
}

int32_t ValueFromJson(const QJsonValue& item, CPSStringIDs& ids, CPSValue& value, int depth, QString& error) {
  if (!item.isObject()) return Fail(error, "a value is an object");
  const QJsonObject json = item.toObject();
  double number = 0;
  uint32_t code = 0;
  if (json.contains("int")) {
    if (!IntegerIn(json["int"], -2147483648.0, 2147483647.0, number)) return Fail(error, "\"int\" is 32-bit");
    value = CPSValue::Integer(static_cast<int32_t>(number));
  } else if (json.contains("int64")) {
    bool ok = false;
    const qlonglong parsed = json["int64"].toString().toLongLong(&ok);
    if (!ok) return Fail(error, "\"int64\" is a decimal text");
    value = CPSValue::Integer64(parsed);
  } else if (json.contains("float")) {
    if (!json["float"].isDouble()) return Fail(error, "\"float\" is a number");
    value = CPSValue::Float(json["float"].toDouble());
  } else if (json.contains("unit")) {
    if (CodeFromJson(json["unit"], ids, code) != noErr || !json["value"].isDouble())
      return Fail(error, "a unit float has a unit code and a number");
    value = CPSValue::UnitFloat(code, json["value"].toDouble());
  } else if (json.contains("bool")) {
    if (!json["bool"].isBool()) return Fail(error, "\"bool\" is true or false");
    value = CPSValue::Boolean(json["bool"].toBool());
  } else if (json.contains("enum")) {
    const QJsonArray pair = json["enum"].toArray();
    uint32_t enumValue = 0;
    if (pair.size() != 2 || CodeFromJson(pair[0], ids, code) != noErr || CodeFromJson(pair[1], ids, enumValue) != noErr)
      return Fail(error, "\"enum\" is [type, value]");
    value = CPSValue::Enumerated(code, enumValue);
  } else if (json.contains("string")) {
    if (!json["string"].isString()) return Fail(error, "\"string\" is text");
    value = CPSValue::Text(json["string"].toString().toStdU16String());
  } else if (json.contains("object")) {
    CPSDescriptor object;
    if (CodeFromJson(json["object"], ids, code) != noErr) return Fail(error, "\"object\" is a class code");
    const int32_t result = DescriptorFromJson(json["keys"], ids, object, depth + 1, error);
    if (result != noErr) return result;
    value = CPSValue::Object(code, object);
  } else if (json.contains("class")) {
    if (CodeFromJson(json["class"], ids, code) != noErr) return Fail(error, "\"class\" is a code");
    value = CPSValue::Class(code);
  } else if (json.contains("ref")) {
    CPSReference reference;
    const int32_t result = ReferenceFromJson(json["ref"], ids, reference, error);
    if (result != noErr) return result;
    value = CPSValue::Reference(reference);
  } else if (json.contains("alias")) {
    if (!json["alias"].isString()) return Fail(error, "\"alias\" is a path");
    value = CPSValue::Alias(json["alias"].toString().toStdString());
  } else if (json.contains("data")) {
    if (!json["data"].isString()) return Fail(error, "\"data\" is base64 text");
    const QByteArray bytes = QByteArray::fromBase64(json["data"].toString().toLatin1());
    value = CPSValue::Data(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  } else {
    return Fail(error, "a value of no known kind");
  }
  return noErr;
}

}  // namespace

QJsonValue CodeToJson(uint32_t code, const CPSStringIDs& ids) {
  if (IsPrintableFourCC(code)) {
    const char text[5] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
                          static_cast<char>(code), 0};
    return QString::fromLatin1(text, 4);
  }
  const std::string name = ids.ToStringID(code);
  if (!name.empty()) return QString::fromStdString("$" + name);
  return static_cast<double>(code);
}

QJsonArray ToJson(const CPSDescriptor& descriptor, const CPSStringIDs& ids) {
  QJsonArray entries;
  for (const auto& [key, value] : descriptor.Entries()) entries.append(QJsonArray{CodeToJson(key, ids), ValueToJson(value, ids)});
  return entries;
}

QJsonArray ReferenceToJson(const CPSReference& reference, const CPSStringIDs& ids) {
  QJsonArray forms;
  for (const CPSReferenceForm& form : reference.Forms()) {
    QJsonObject json;
    json["class"] = CodeToJson(form.classID, ids);
    switch (form.form) {
      case formEnumerated:
        json["enum"] = QJsonArray{CodeToJson(form.key, ids), CodeToJson(form.enumValue, ids)};
        break;
      case formProperty:
        json["prop"] = CodeToJson(form.key, ids);
        break;
      case formIndex:
        json["index"] = static_cast<double>(form.number);
        break;
      case formIdentifier:
        json["id"] = static_cast<double>(form.number);
        break;
      case formOffset:
        json["offset"] = static_cast<double>(form.number);
        break;
      case formName:
        json["name"] = QString::fromStdString(form.name);
        break;
      default:
        break;
    }
    forms.append(json);
  }
  return forms;
}

QString ToText(const CPSDescriptor* descriptor, const CPSStringIDs& ids) {
  if (!descriptor) return "null";
  return QString::fromUtf8(QJsonDocument(ToJson(*descriptor, ids)).toJson(QJsonDocument::Compact));
}

int32_t CodeFromJson(const QJsonValue& value, CPSStringIDs& ids, uint32_t& code) {
  if (value.isDouble()) {
    double number = 0;
    if (!IntegerIn(value, 0, 4294967295.0, number)) return paramErr;
    code = static_cast<uint32_t>(number);
    return noErr;
  }
  if (!value.isString()) return paramErr;
  const QByteArray text = value.toString().toUtf8();
  if (text.size() == 4) {
    code = (static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8) | static_cast<uint8_t>(text[3]);
    return noErr;
  }
  if (text.size() > 1 && text[0] == '$') {
    code = ids.ToTypeID(text.mid(1).toStdString());
    return code ? noErr : paramErr;
  }
  return paramErr;
}

int32_t FromJson(const QJsonValue& value, CPSStringIDs& ids, CPSDescriptor& descriptor, QString& error) {
  CPSDescriptor parsed;
  const int32_t result = DescriptorFromJson(value, ids, parsed, 0, error);
  if (result == noErr) descriptor = std::move(parsed);
  return result;
}

}  // namespace CPSDescriptorJson
