#include "YSPhoto.h"

#include "YSDefs.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <limits>

const QString kPhotoNeedsPublishingDate = QStringLiteral("needs_publishing_date");
const QString kPhotoCameraModel = QStringLiteral("camera_model_name");
const QString kPhotoCameraLens = QStringLiteral("camera_lens_name");
const QString KPhotoVolume = QStringLiteral("volume_name");
const QString kPhotoCollections = QStringLiteral("collections");
const QString kPhotoKeywords = QStringLiteral("keywords");
const QString kPhotoGlobalID = QStringLiteral("global_id");
const QString kPhotoApplyTime = QStringLiteral("apply_time");
const QString kPhotoPublished = QStringLiteral("published");
const QString kPhotoExploreGlobalID = QStringLiteral("explore_global_id");
const QString kPhotoOwnerIDs = QStringLiteral("owner_ids");

namespace {

struct Keys {
  const QString* value;
  const QString* timestamp;
};

const Keys& keys(YSPhoto::Field field) {
  using namespace YSDefs;
  static const Keys kKeys[YSPhoto::kFieldCount] = {
      {&kFieldISOSpeedRating, &kFieldISOSeepdRatingTimeStamp},
      {&kFieldFlag, &kFieldFlagTimestamp},
      {&kFieldCameraModelUuid, &kFieldCameraModelUuidTimestamp},
      {&kFieldIsVideo, &kFieldIsVideoTimestamp},
      {&kFieldCameraSerialNumber, &kFieldCameraSerialNumberTimestamp},
      {&kFieldFocalLength, &kFieldFocalLengthTimestamp},
      {&kFieldVolumeUuid, &kFieldVolumeUuidTimestamp},
      {&kFieldAperture, &kFieldApertureTimestamp},
      {&kFieldHeight, &kFieldHeightTimestamp},
      {&kFieldFile, &kFieldFileTimestamp},
      {&kFieldDigest, &kFieldDigestTimestamp},
      {&kFieldGDFileID, &kFieldGDFileIDTimestamp},
      {&kFieldCaptureTime, &kFieldCaptureTimeTimestamp},
      {&kFieldShutterSpeed, &kFieldShutterSpeedTimestamp},
      {&kFieldCameraLensUuid, &kFieldCameraLensUuidTimestamp},
      {&kFieldCroppedWidth, &kFieldCroppedWidthTimestamp},
      {&kFieldCroppedHeight, &kFieldCroppedHeightTimestamp},
      {&kFieldRating, &kFieldRatingTimestamp},
      {&kFieldWidth, &kFieldWidthTimestamp},
      {&kFieldCatalogUuid, &kFieldCatalogUuidTimestamp},
      {&kFieldFolder, &kFieldFolderTimestamp},
      {&kFieldLocalId, &kFieldLocalIdTimestamp},
  };
  return kKeys[field];
}

// A capture time travels as its whole seconds times 1000; -1000 stands for null, as -1
// does for a timestamp.
QDateTime captureFromValue(const QJsonValue& value) {
  if (!value.isDouble() || !std::isfinite(value.toDouble())) return QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
  const double seconds = std::floor(value.toDouble() / 1000.0);
  return YSDefs::dateFromTimestamp(QJsonValue(seconds));
}

}  // namespace

YSPhoto::YSPhoto() : mCollections(new YSPhotoPubCollections()), mKeywords(new YSPhotoKeywords()) {
  const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
  for (QDateTime& time : mTime) time = epoch;
  mApplyTime = epoch;
  mNumber[kRating] = -1;
}

YSPhoto::~YSPhoto() {
  mCollections->Release();
  mKeywords->Release();
}

QJsonObject YSPhoto::createJson() const {
  QJsonObject json;
  saveImpl(json, false);
  return json;
}

bool YSPhoto::isText(Field field) {
  switch (field) {
    case kIsVideo:
    case kHeight:
    case kCaptureTime:
    case kCroppedWidth:
    case kCroppedHeight:
    case kRating:
    case kWidth:
      return false;
    default:
      return true;
  }
}

void YSPhoto::setText(Field field, const QString& value, const QDateTime& timestamp) {
  mText[field] = value;
  mTime[field] = timestamp;
}

void YSPhoto::setNumber(Field field, int32_t value, const QDateTime& timestamp) {
  mNumber[field] = value;
  mTime[field] = timestamp;
}

void YSPhoto::setCaptureTime(const QDateTime& captureTime, const QDateTime& timestamp) {
  mCaptureTime = captureTime;
  mTime[kCaptureTime] = timestamp;
}

QString YSPhoto::makeID(const QString& first, const QString& second) { return QStringLiteral("%1/%2").arg(first, second); }

void YSPhoto::saveImpl(QJsonObject& json, bool full) const {
  if (full) {
    // A date never set is left out: any number written would read back as a real moment.
    if (mNeedsPublishingDate.isValid()) {
      json.insert(kPhotoNeedsPublishingDate, static_cast<double>(mNeedsPublishingDate.toMSecsSinceEpoch()));
    }
    json.insert(kPhotoCameraModel, mCameraModelName);
    json.insert(kPhotoCameraLens, mCameraLensName);
    json.insert(KPhotoVolume, mVolumeName);
    QJsonArray collections;
    for (const QString& id : mCollections->ids()) {
      QJsonObject object;
      mCollections->itemWithID(id)->save(object);
      collections.append(object);
    }
    json.insert(kPhotoCollections, collections);
    QJsonArray keywords;
    for (const QString& id : mKeywords->ids()) {
      QJsonObject object;
      mKeywords->itemWithID(id)->save(object);
      keywords.append(object);
    }
    json.insert(kPhotoKeywords, keywords);
    json.insert(kPhotoGlobalID, mGlobalId);
    json.insert(kPhotoApplyTime, YSDefs::timestampValue(mApplyTime));
    json.insert(kPhotoPublished, mPublished);
    json.insert(kPhotoExploreGlobalID, mExploreGlobalId);
    if (!mOwners.isEmpty()) {
      QStringList owners = mOwners.values();
      std::sort(owners.begin(), owners.end());
      json.insert(kPhotoOwnerIDs, QJsonArray::fromStringList(owners));
    }
  }
  json.insert(YSDefs::kFieldId, mId);
  for (int i = 0; i < kFieldCount; ++i) {
    const Field field = static_cast<Field>(i);
    if (YSDefs::ToTimeTStr(mTime[i]) == 0) continue;
    const Keys& k = keys(field);
    if (field == kCaptureTime) {
      json.insert(*k.value, static_cast<double>(static_cast<int32_t>(YSDefs::ToTimeTStr(mCaptureTime))) * 1000.0);
    } else if (isText(field)) {
      json.insert(*k.value, mText[i]);
    } else {
      json.insert(*k.value, mNumber[i]);
    }
    json.insert(*k.timestamp, YSDefs::timestampValue(mTime[i]));
  }
}

void YSPhoto::load(const QJsonObject& json) {
  YSDefs::readString(json, kPhotoExploreGlobalID, mExploreGlobalId);
  if (json.contains(kPhotoPublished)) mPublished = json.value(kPhotoPublished).toBool();
  if (json.contains(kPhotoApplyTime)) YSDefs::readTime(json, kPhotoApplyTime, mApplyTime);
  YSDefs::readString(json, kPhotoGlobalID, mGlobalId);
  for (const QJsonValue& element : json.value(kPhotoCollections).toArray()) {
    if (!element.isObject()) continue;
    auto* membership = new YSPhotoPubCollection();
    membership->load(element.toObject());
    mCollections->add(membership);
    membership->Release();
  }
  for (const QJsonValue& element : json.value(kPhotoKeywords).toArray()) {
    if (!element.isObject()) continue;
    auto* keyword = new YSPhotoKeyword();
    keyword->load(element.toObject());
    mKeywords->add(keyword);
    keyword->Release();
  }
  int64_t milliseconds = 0;
  if (YSDefs::wholeNumber(json.value(kPhotoNeedsPublishingDate), milliseconds)) {
    mNeedsPublishingDate = QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
  }
  YSDefs::readString(json, YSDefs::kFieldId, mId);
  YSDefs::readString(json, kPhotoCameraModel, mCameraModelName);
  YSDefs::readString(json, KPhotoVolume, mVolumeName);
  YSDefs::readString(json, kPhotoCameraLens, mCameraLensName);
  for (int i = 0; i < kFieldCount; ++i) {
    const Field field = static_cast<Field>(i);
    const Keys& k = keys(field);
    if (!json.contains(*k.value)) continue;
    if (field == kCaptureTime) {
      mCaptureTime = captureFromValue(json.value(*k.value));
    } else if (isText(field)) {
      mText[i] = json.value(*k.value).toString();
    } else {
      mNumber[i] = 0;
      YSDefs::readInt(json, *k.value, mNumber[i]);
    }
    YSDefs::readTime(json, *k.timestamp, mTime[i]);
  }
  for (const QJsonValue& owner : json.value(kPhotoOwnerIDs).toArray()) {
    if (owner.isString()) mOwners.insert(owner.toString());
  }
}

void YSPhoto::addOwners(const QStringList& ids) {
  for (const QString& id : ids) mOwners.insert(id);
}

void YSPhoto::removeOwners(const QStringList& ids) {
  for (const QString& id : ids) mOwners.remove(id);
}
