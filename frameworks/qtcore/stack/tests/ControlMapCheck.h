// Checks a pane's control map against the filter parameter table: every key a binding
// names exists in its stack item's filter, with a type the control can edit, and a
// stepped slider's range fits inside the parameter's range. Returns one line per problem.
//
// The consistency test runs it on every map in controlmaps/; the pane items add their
// shipped maps there (or run it on their map constants from their own tests).
#pragma once

#include <ZRQtStack/ZRCoreFilterMgr.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <utility>

namespace stacktest {

inline QStringList checkControlMap(const QByteArray& json, const QString& mapName) {
  QStringList problems;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !document.isArray()) return {mapName + ": not a JSON array"};
  // The values a stepped range gives the parameter (slider positions over the scale).
  const QHash<QString, std::pair<double, double>> stepped = {
      {"minus100ToPlus100", {-100, 100}}, {"minus400ToPlus400", {-400, 400}}, {"0To100", {0, 100}},
      {"0To200", {0, 200}},              {"0To64", {0, 64}}};
  for (const QJsonValue& value : document.array()) {
    const QJsonObject entry = value.toObject();
    const QString where = mapName + QLatin1Char('/') + entry.value("widget").toString();
    if (!entry.contains("key")) continue;
    QString item = entry.value("stack_item").toString();
    if (item == QLatin1String("blending_options")) item = QStringLiteral("ZRCoreFilterBlendingOptions");
    const ZRCoreFilterInfo* info = ZRCoreFilterMgr::sharedInstance()->filterInfo(item);
    if (!info) {
      problems << where + ": unknown stack item " + item;
      continue;
    }
    const QString key = entry.value("key").toString();
    const ZRCoreFilterParamInfo* param = info->paramInfo(key);
    if (!param) {
      problems << where + ": " + item + " has no key " + key;
      continue;
    }
    const QString kind = entry.value("item_type").toString();
    const bool numeric = param->type == ZRCoreFilterParamType::kFloat || param->type == ZRCoreFilterParamType::kInt;
    bool fits = false;
    if (kind.startsWith(QLatin1String("slider"))) {
      fits = numeric;
    } else if (kind == QLatin1String("checkbox")) {
      fits = param->type == ZRCoreFilterParamType::kBool;
    } else if (kind == QLatin1String("combo")) {
      fits = entry.value("item_value_type").toString() == QLatin1String("string")
                 ? param->type == ZRCoreFilterParamType::kString
                 : param->type == ZRCoreFilterParamType::kInt;
    } else if (kind == QLatin1String("blendModeCombo")) {
      fits = param->type == ZRCoreFilterParamType::kInt && !param->choices.isEmpty();
    }
    if (!fits) {
      problems << where + ": " + kind + " cannot edit " + key + " (" + param->typeName() + ")";
      continue;
    }
    const QString range = entry.value("range").toString();
    if (stepped.contains(range) && kind == QLatin1String("sliderSteppedFloat")) {
      const double scale = entry.value("scale").toDouble(100.0);
      const double low = stepped.value(range).first / scale, high = stepped.value(range).second / scale;
      if (low < param->minimum - 1e-6 || high > param->maximum + 1e-6) {
        problems << where + ": the range " + range + " reaches past " + key + "'s [" + QString::number(param->minimum) +
                        ", " + QString::number(param->maximum) + "]";
      }
    }
    if (range == QLatin1String("point1To60") && (param->minimum > 0.1 || param->maximum < 60)) {
      problems << where + ": the range point1To60 reaches past " + key;
    }
  }
  return problems;
}

}  // namespace stacktest
