#include "YSItem.h"

#include "YSDefs.h"

#include <limits>

const QString kFieldYSRefCount = QStringLiteral("ys_ref_count");

YSItem::YSItem() = default;

YSItem::~YSItem() = default;

QJsonObject YSItem::createJson() const {
  QJsonObject json;
  saveImpl(json, false);
  return json;
}

void YSItem::saveImpl(QJsonObject& json, bool full) const {
  json.insert(YSDefs::kFieldId, mId);
  if (!mName.isEmpty()) {
    json.insert(YSDefs::kFieldName, mName);
    json.insert(YSDefs::kFieldNameTimestamp, YSDefs::timestampValue(mNameTimestamp));
  }
  if (full) json.insert(kFieldYSRefCount, static_cast<qint64>(mYSRefCount.load()));
}

void YSItem::load(const QJsonObject& json) {
  YSDefs::readString(json, YSDefs::kFieldId, mId);
  YSDefs::readString(json, YSDefs::kFieldName, mName);
  if (json.contains(YSDefs::kFieldNameTimestamp)) YSDefs::readTime(json, YSDefs::kFieldNameTimestamp, mNameTimestamp);
  int64_t count = 0;
  if (YSDefs::wholeNumber(json.value(kFieldYSRefCount), count) && count >= 0 &&
      count <= static_cast<int64_t>(std::numeric_limits<uint32_t>::max())) {
    mYSRefCount = static_cast<uint32_t>(count);
  }
}

void YSItem::setName(const QString& name, const QDateTime& timestamp) {
  mName = name;
  mNameTimestamp = timestamp;
}

void YSItem::copyItemFrom(const YSItem& other) {
  mName = other.mName;
  mNameTimestamp = other.mNameTimestamp;
  mId = other.mId;
  mYSRefCount = other.mYSRefCount.load();
}
