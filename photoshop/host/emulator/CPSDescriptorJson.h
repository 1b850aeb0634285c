// Descriptors as JSON text: the form of the recording log and of the descriptor files that
// pshost-run plays. Keys keep their order, so a descriptor is an array of [key, value] pairs.
//
// Codes (keys, classes, units, enumerations, events) are written as four-character strings
// ("Mk  "), as "$name" for a string identifier, or as numbers. Values are objects with one
// of these members:
//   {"int": 5}  {"int64": "123"}  {"float": 1.5}  {"unit": "#Pxl", "value": 10}
//   {"bool": true}  {"enum": ["Ordn", "Trgt"]}  {"string": "text"}
//   {"object": "Lyr ", "keys": [...]}  {"class": "Lyr "}  {"alias": "/path"}
//   {"data": "<base64>"}  {"ref": [form, ...]}
// A form is {"class": C} plus one of "enum": [type, value], "prop": key, "index": n,
// "id": n, "name": "text", "offset": n (none: the class form).
#pragma once

#include "CPSDescriptor.h"
#include "CPSReference.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonValue>
#include <QtCore/QString>

class CPSStringIDs;

namespace CPSDescriptorJson {

constexpr int kMaxDepth = 32;

QJsonValue CodeToJson(uint32_t code, const CPSStringIDs& ids);
QJsonArray ToJson(const CPSDescriptor& descriptor, const CPSStringIDs& ids);
QJsonArray ReferenceToJson(const CPSReference& reference, const CPSStringIDs& ids);
// Compact JSON text of a descriptor (null descriptors write "null").
QString ToText(const CPSDescriptor* descriptor, const CPSStringIDs& ids);

// 0 with `code`, or paramErr for a value that is no code.
int32_t CodeFromJson(const QJsonValue& value, CPSStringIDs& ids, uint32_t& code);
// 0 with `descriptor` filled, or paramErr for text of another shape (a message for people in
// `error`).
int32_t FromJson(const QJsonValue& value, CPSStringIDs& ids, CPSDescriptor& descriptor, QString& error);

}  // namespace CPSDescriptorJson
