/*
 * Turns the small publish records into JSON and, for some of them, back. Records derived from
 * YSItem let the base class write or read its fields first and then add their own, mostly as a
 * value paired with the time it was set. YSTransaction and YSOperation stand alone and offer
 * createJson as a wrapper around save.
 */
#include "YSSmallRecords.h"

#include "YSDefs.h"

const QString YSTransaction::kFieldOwnerCount = QStringLiteral("oc");
const QString YSTransaction::kFieldTimestamp = QStringLiteral("ts");
const QString YSCatalog::kFieldCatalogType = QStringLiteral("catalogType");
const QString YSCatalog::kFieldCatalogTypeTimeStamp = QStringLiteral("catalogTypeTimestamp");

// The photo's mId is not part of the JSON, and load does not restore it, so the caller has to
// carry it separately as the key. The time goes out in milliseconds, one second after the epoch
// being 1000, and an invalid time leaves the key out.
void YSTransaction::save(QJsonObject& json) const {
  json.insert(kFieldOwnerCount, mOwnerCount);
  if (mTimestamp.isValid()) json.insert(kFieldTimestamp, static_cast<double>(mTimestamp.toMSecsSinceEpoch()));
}

QJsonObject YSTransaction::createJson() const {
  QJsonObject json;
  save(json);
  return json;
}

void YSTransaction::load(const QJsonObject& json) {
  YSDefs::readInt(json, kFieldOwnerCount, mOwnerCount);
  int64_t milliseconds = 0;
  // A timestamp that is absent or not a whole number leaves mTimestamp as it was, so loading into
  // a used record can keep its old time.
  if (YSDefs::wholeNumber(json.value(kFieldTimestamp), milliseconds)) {
    mTimestamp = QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
  }
}

YSOperation::YSOperation(YSOperationType type, const QString& className, const QString& id, const QDateTime& time)
    : mType(type), mId(id), mTime(time), mClass(className) {}

void YSOperation::save(QJsonObject& json) const {
  json.insert(YSDefs::kFieldId, mId);
  json.insert(YSDefs::kFieldRemovalTimestamp, YSDefs::timestampValue(mTime));
  json.insert(YSDefs::kFieldClass, mClass);
  // The operation key is written for removals alone; a default-constructed record, with type 0,
  // goes out without it.
  if (mType == kYSOperationRemove) json.insert(YSDefs::kFieldOperation, YSDefs::kOperationRemoveItem);
}

QJsonObject YSOperation::createJson() const {
  QJsonObject json;
  save(json);
  return json;
}

void YSServiceSwitch::setServiceFrom(ZRRemoteServiceType type, const QDateTime& time) {
  mFrom = type;
  mFromTime = time;
}

void YSServiceSwitch::setServiceTo(ZRRemoteServiceType type, const QDateTime& time) {
  mTo = type;
  mToTime = time;
}

// The numbers written to JSON are separate from the ZRRemoteServiceType values. A switch from
// Google Drive to Dropbox is saved as 0 and 1, so 0 is a real service here; kZRRemoteServiceNone
// and other types become 1000.
int32_t YSServiceSwitch::remoteServiceToSwitchService(ZRRemoteServiceType type) {
  if (type == kZRRemoteServiceGoogleDrive) return 0;
  if (type == kZRRemoteServiceDropbox) return 1;
  return 1000;
}

QString YSServiceSwitch::createUniqueID(const QString& catalogueId) {
  return QStringLiteral("%1/%2").arg(catalogueId, YSDefs::kClassServiceChange);
}

void YSServiceSwitch::saveImpl(QJsonObject& json, bool full) const {
  YSItem::saveImpl(json, full);
  json.insert(YSDefs::kServiceFrom, remoteServiceToSwitchService(mFrom));
  json.insert(YSDefs::kServiceFromTimestamp, YSDefs::timestampValue(mFromTime));
  json.insert(YSDefs::kServiceTo, remoteServiceToSwitchService(mTo));
  json.insert(YSDefs::kServiceToTimestamp, YSDefs::timestampValue(mToTime));
}

void YSCatalog::setCatalogType(YSCatalogType type, const QDateTime& time) {
  mType = type;
  mTypeTime = time;
}

// The base fields are written even when the type is held back. The epoch test works in whole
// seconds, so a time 500 ms after the epoch also counts as never set.
void YSCatalog::saveImpl(QJsonObject& json, bool full) const {
  YSItem::saveImpl(json, full);
  // A type time of exactly the epoch means the type was never set. A null time is not
  // the epoch: the type goes out with timestamp -1.
  if (mTypeTime.isValid() && mTypeTime.toSecsSinceEpoch() == 0) return;
  json.insert(kFieldCatalogType, mType);
  json.insert(kFieldCatalogTypeTimeStamp, YSDefs::timestampValue(mTypeTime));
}

void YSCatalog::load(const QJsonObject& json) {
  YSItem::load(json);
  // Without a type in the JSON, both the type and its time keep their present values, even if the
  // JSON carries a timestamp.
  if (!json.contains(kFieldCatalogType)) return;
  YSDefs::readInt(json, kFieldCatalogType, mType);
  YSDefs::readTime(json, kFieldCatalogTypeTimeStamp, mTypeTime);
}

void YSVolume::setUuid(const QString& uuid, const QDateTime& time) {
  mUuid = uuid;
  mUuidTime = time;
}

void YSVolume::saveImpl(QJsonObject& json, bool full) const {
  YSItem::saveImpl(json, full);
  json.insert(YSDefs::kFieldUUID, mUuid);
  json.insert(YSDefs::kFieldUUIDTimestamp, YSDefs::timestampValue(mUuidTime));
}

void YSVolume::load(const QJsonObject& json) {
  YSItem::load(json);
  // Emptied first, so an id from an earlier load cannot survive JSON that has none. The time gets
  // no such clearing.
  mUuid.clear();
  YSDefs::readString(json, YSDefs::kFieldUUID, mUuid);
  YSDefs::readTime(json, YSDefs::kFieldUUIDTimestamp, mUuidTime);
}
