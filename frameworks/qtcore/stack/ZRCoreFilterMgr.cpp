#include <ZRQtStack/ZRCoreFilterMgr.h>

#include <ZRQtStack/ZRCoreFilter.h>

#include "ZRCoreRenderFilters.h"
#include "ZRCoreStackCF.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ZRQtBase/ZRServiceDoor.h>

namespace {

const char kTableResource[] = ":/ZRQtCore/stack/FilterParameterTable.json";
// The table is a few tens of kilobytes; anything near this is not it.
constexpr qint64 kMaxTableBytes = 4 * 1024 * 1024;
constexpr int32_t kMaxFloatCount = 16;
constexpr int32_t kMaxStringLength = 4096;

ZRCoreFilter* createPlainFilter(const ZRCoreFilterInfo* info) { return new ZRCoreFilter(info); }

// A four-character code read big-endian, the form blend modes take as integers.
bool fourCharCode(const QString& text, int32_t* code) {
  if (text.size() != 4) return false;
  uint32_t value = 0;
  for (QChar c : text) {
    if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
    value = (value << 8) | c.unicode();
  }
  *code = static_cast<int32_t>(value);
  return true;
}

bool readInteger(const QJsonValue& value, int32_t* out) {
  if (!value.isDouble()) return false;
  const double number = value.toDouble();
  if (number != std::trunc(number) || number < std::numeric_limits<int32_t>::min() ||
      number > std::numeric_limits<int32_t>::max()) {
    return false;
  }
  *out = static_cast<int32_t>(number);
  return true;
}

bool readFloats(const QJsonValue& value, int32_t count, QVector<float>* out) {
  if (count == 1 && value.isDouble()) {
    *out = {static_cast<float>(value.toDouble())};
    return true;
  }
  if (!value.isArray() || value.toArray().size() != count) return false;
  out->clear();
  for (const QJsonValue& entry : value.toArray()) {
    if (!entry.isDouble()) return false;
    out->append(static_cast<float>(entry.toDouble()));
  }
  return true;
}

// "ToneEnhancerExposure" of the tone enhancer gives "Exposure"; "RAWDecodeSharpnessKey"
// gives "Sharpness": the text shown where a table gives no display name.
QString displayNameFor(const QString& className, QString key) {
  if (key.size() > 1 && key.at(0) == 'k' && key.at(1).isUpper()) key.remove(0, 1);
  if (key.endsWith(QLatin1String("Key"))) key.chop(3);
  const QString shortName = QString(className).remove(QStringLiteral("ZRCoreFilter"));
  const QStringList prefixes = {shortName + QStringLiteral("Filter"), shortName, QStringLiteral("RAWDecode"),
                                QStringLiteral("RAWDecod"), QStringLiteral("ToneEnhancer"),
                                QStringLiteral("ColorEnhancer")};
  int32_t longest = 0;
  for (const QString& prefix : prefixes) {
    if (!prefix.isEmpty() && key.startsWith(prefix) && key.size() > prefix.size() && prefix.size() > longest)
      longest = prefix.size();
  }
  key.remove(0, longest);
  key.replace(QRegularExpression(QStringLiteral("([a-z0-9])([A-Z])")), QStringLiteral("\\1 \\2"));
  return key;
}

class TableReader {
 public:
  bool read(const QJsonObject& root, QVector<ZRCoreFilterInfo*>* infos) {
    int32_t version = 0;
    if (!readInteger(root.value("version"), &version) || version != 1) return fail("version");
    for (const QJsonValue& mode : root.value("blend_modes").toArray()) {
      int32_t code = 0;
      if (!fourCharCode(mode.toString(), &code)) return fail("blend_modes");
      mBlendModes.append(code);
    }
    if (!root.value("filters").isArray()) return fail("filters");
    QSet<QString> classes;
    for (const QJsonValue& entry : root.value("filters").toArray()) {
      const QJsonObject filter = entry.toObject();
      const QString className = filter.value("class").toString();
      if (!entry.isObject() || className.isEmpty() || classes.contains(className) ||
          !filter.value("name").isString() || !filter.value("params").isArray()) {
        return fail(className.isEmpty() ? QStringLiteral("filter") : className);
      }
      classes.insert(className);
      QVector<ZRCoreFilterParamInfo> params;
      if (!readParams(className, filter.value("params").toArray(), &params)) return false;
      infos->append(new ZRCoreFilterInfo(className, filter.value("name").toString(), params));
    }
    return true;
  }

  const QString& failure() const { return mFailure; }

 private:
  bool fail(const QString& where) {
    mFailure = where;
    return false;
  }

  bool readParams(const QString& className, const QJsonArray& array, QVector<ZRCoreFilterParamInfo>* params) {
    static const QSet<QString> kKnownFields = {"key", "type", "min", "max", "default", "choices", "count",
                                               "index", "max_length", "transient", "display"};
    QSet<QString> keys;
    for (const QJsonValue& entry : array) {
      const QJsonObject object = entry.toObject();
      ZRCoreFilterParamInfo param;
      param.key = object.value("key").toString();
      const QString where = className + QLatin1Char('/') + param.key;
      if (!entry.isObject() || param.key.isEmpty() || keys.contains(param.key)) return fail(where);
      for (const QString& field : object.keys()) {
        if (!kKnownFields.contains(field)) return fail(where + QLatin1Char('.') + field);
      }
      keys.insert(param.key);
      param.displayName = object.contains("display") ? object.value("display").toString()
                                                       : displayNameFor(className, param.key);
      param.transient = object.value("transient").toBool(false);
      if (!readParam(object, &param)) return fail(where);
      params->append(param);
    }
    // An array parameter's index must be an integer parameter of the same filter whose
    // range stays inside the array.
    for (const ZRCoreFilterParamInfo& param : *params) {
      if (param.count == 1) continue;
      auto index = std::find_if(params->begin(), params->end(),
                                [&](const ZRCoreFilterParamInfo& p) { return p.key == param.indexKey; });
      if (index == params->end() || index->type != ZRCoreFilterParamType::kInt || !index->choices.isEmpty() ||
          index->minimum < 0 || index->maximum >= param.count) {
        return fail(className + QLatin1Char('/') + param.key + QStringLiteral(".index"));
      }
    }
    return true;
  }

  bool readParam(const QJsonObject& object, ZRCoreFilterParamInfo* param) {
    static const QHash<QString, ZRCoreFilterParamType> kTypes = {
        {"float", ZRCoreFilterParamType::kFloat}, {"int", ZRCoreFilterParamType::kInt},
        {"bool", ZRCoreFilterParamType::kBool},   {"string", ZRCoreFilterParamType::kString},
        {"vec2", ZRCoreFilterParamType::kVec2},   {"vec3", ZRCoreFilterParamType::kVec3},
        {"rect", ZRCoreFilterParamType::kRect},   {"matrix", ZRCoreFilterParamType::kMatrix}};
    param->type = kTypes.value(object.value("type").toString(), ZRCoreFilterParamType::kInvalid);
    ZRCoreFilterParamValue& value = param->defaultValue;
    value.type = param->type;
    switch (param->type) {
      case ZRCoreFilterParamType::kInvalid:
        return false;
      case ZRCoreFilterParamType::kBool:
        if (!object.value("default").isBool()) return false;
        value.boolean = object.value("default").toBool();
        return true;
      case ZRCoreFilterParamType::kString:
        if (!readInteger(object.value("max_length"), &param->maxLength) || param->maxLength < 1 ||
            param->maxLength > kMaxStringLength || !object.value("default").isString()) {
          return false;
        }
        value.string = object.value("default").toString();
        return value.string.size() <= param->maxLength;
      case ZRCoreFilterParamType::kInt:
        return readIntParam(object, param);
      default:
        return readFloatParam(object, param);
    }
  }

  bool readIntParam(const QJsonObject& object, ZRCoreFilterParamInfo* param) {
    const QJsonValue choices = object.value("choices");
    if (choices.isString()) {
      // The blend modes of the table, given as their codes.
      if (choices.toString() != QLatin1String("blend_modes") || mBlendModes.isEmpty() ||
          !fourCharCode(object.value("default").toString(), &param->defaultValue.integer)) {
        return false;
      }
      param->choices = mBlendModes;
    } else if (choices.isArray()) {
      for (const QJsonValue& choice : choices.toArray()) {
        int32_t number = 0;
        if (!readInteger(choice, &number)) return false;
        param->choices.append(number);
      }
      if (param->choices.isEmpty() || !readInteger(object.value("default"), &param->defaultValue.integer)) return false;
    } else {
      int32_t minimum = 0, maximum = 0;
      if (!readInteger(object.value("min"), &minimum) || !readInteger(object.value("max"), &maximum) ||
          minimum > maximum || !readInteger(object.value("default"), &param->defaultValue.integer)) {
        return false;
      }
      param->minimum = minimum;
      param->maximum = maximum;
      return param->defaultValue.integer >= minimum && param->defaultValue.integer <= maximum;
    }
    param->minimum = *std::min_element(param->choices.begin(), param->choices.end());
    param->maximum = *std::max_element(param->choices.begin(), param->choices.end());
    return param->choices.contains(param->defaultValue.integer);
  }

  bool readFloatParam(const QJsonObject& object, ZRCoreFilterParamInfo* param) {
    if (param->type == ZRCoreFilterParamType::kFloat && object.contains("count")) {
      if (!readInteger(object.value("count"), &param->count) || param->count < 2 || param->count > kMaxFloatCount)
        return false;
      param->indexKey = object.value("index").toString();
      if (param->indexKey.isEmpty()) return false;
    }
    const QJsonValue minimum = object.value("min"), maximum = object.value("max");
    if (!minimum.isDouble() || !maximum.isDouble() || minimum.toDouble() > maximum.toDouble() ||
        std::fabs(minimum.toDouble()) > std::numeric_limits<float>::max() ||
        std::fabs(maximum.toDouble()) > std::numeric_limits<float>::max()) {
      return false;
    }
    param->minimum = minimum.toDouble();
    param->maximum = maximum.toDouble();
    QVector<float> floats;
    const int32_t count = param->floatCount();
    // An array parameter's default is one value for every entry.
    if (!readFloats(object.value("default"), param->count > 1 ? 1 : count, &floats)) return false;
    if (param->count > 1) floats = QVector<float>(count, floats.first());
    for (float f : floats) {
      if (f < param->minimum || f > param->maximum) return false;
    }
    param->defaultValue.floats = floats;
    return true;
  }

  QVector<int32_t> mBlendModes;
  QString mFailure;
};

}  // namespace

ZRCoreFilterMgr* ZRCoreFilterMgr::sharedInstance() {
  ZRServiceDoor::reached("filter table");
  static ZRCoreFilterMgr* shared = [] {
    auto* mgr = new ZRCoreFilterMgr();
    QFile file(QString::fromLatin1(kTableResource));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxTableBytes) {
      mgr->mLoadResult = kZRNotFoundErr;
      ZR_LOG_EVENT(mgr->mLoadResult);
    } else {
      mgr->loadTable(file.readAll());
      // The classes the render engine renders build their own filters.
      zrfilters::registerRenderFilters(*mgr);
    }
    return mgr;
  }();
  return shared;
}

ZRCoreFilterMgr::ZRCoreFilterMgr() = default;

ZRCoreFilterMgr::~ZRCoreFilterMgr() { clear(); }

void ZRCoreFilterMgr::clear() {
  qDeleteAll(mInfos);
  mInfos.clear();
  mByClass.clear();
  QMutexLocker lock(&mMutex);
  mFactories.clear();
}

int32_t ZRCoreFilterMgr::loadTable(const QByteArray& json) {
  if (!mInfos.isEmpty()) return mLoadResult = kZRNotSupportedErr;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    mLoadResult = kZRBadArgumentErr;
    ZR_LOG_EVENT(mLoadResult);
    return mLoadResult;
  }
  TableReader reader;
  QVector<ZRCoreFilterInfo*> infos;
  if (!reader.read(document.object(), &infos)) {
    qDeleteAll(infos);
    mLoadResult = kZRMalformedData1Err;
    const QByteArray where = reader.failure().left(200).toUtf8();
    ZRLogUTF8("Filter parameter table: bad entry at %s\n", where.constData());
    ZR_LOG_EVENT(mLoadResult);
    return mLoadResult;
  }
  mInfos = infos;
  for (ZRCoreFilterInfo* info : mInfos) mByClass.insert(info->className(), info);
  return mLoadResult = kZRNoErr;
}

const ZRCoreFilterInfo* ZRCoreFilterMgr::filterInfo(const QString& className) const {
  return mByClass.value(className, nullptr);
}

const ZRCoreFilterInfo* ZRCoreFilterMgr::filterInfo(CFStringRef className) const {
  if (!className) return nullptr;
  return filterInfo(zrstack::toQString(className));
}

int32_t ZRCoreFilterMgr::sortedFilterInfos(QList<const ZRCoreFilterInfo*>& infos) const {
  infos.clear();
  for (const ZRCoreFilterInfo* info : mInfos) infos.append(info);
  std::sort(infos.begin(), infos.end(), [](const ZRCoreFilterInfo* a, const ZRCoreFilterInfo* b) {
    const int order = QString::localeAwareCompare(a->name(), b->name());
    return order != 0 ? order < 0 : a->className() < b->className();
  });
  return kZRNoErr;
}

int32_t ZRCoreFilterMgr::registerFilterClass(const QString& className, Factory factory) {
  if (!factory) return kZRBadArgumentErr;
  if (!mByClass.contains(className)) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  QMutexLocker lock(&mMutex);
  mFactories.insert(className, factory);
  return kZRNoErr;
}

int32_t ZRCoreFilterMgr::createFilter(const QString& className, ZRCoreFilter*& filter) const {
  filter = nullptr;
  const ZRCoreFilterInfo* info = filterInfo(className);
  if (!info) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  Factory factory = createPlainFilter;
  {
    QMutexLocker lock(&mMutex);
    factory = mFactories.value(className, createPlainFilter);
  }
  filter = factory(info);
  if (!filter) return kZRAllocationErr;
  return kZRNoErr;
}
