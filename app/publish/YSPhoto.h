// YSPhoto: the record of one published photo. Its shared fields come in pairs, a value
// and the time it was last set; a pair whose time is still the epoch was never set and is
// left out of both forms. The full form (save) adds what only the publish store keeps:
// names, memberships, keyword links, ids, the apply time, the published mark and owners.
#pragma once

#include "YSPhotoKeyword.h"
#include "YSPubCollection.h"

#include <ZRCore/CBaseCore.h>

#include <QDateTime>
#include <QJsonObject>
#include <QSet>
#include <QString>

#include <stdint.h>

extern const QString kPhotoNeedsPublishingDate, kPhotoCameraModel, kPhotoCameraLens, KPhotoVolume, kPhotoCollections,
    kPhotoKeywords, kPhotoGlobalID, kPhotoApplyTime, kPhotoPublished, kPhotoExploreGlobalID, kPhotoOwnerIDs;

class YSPhoto : public CBaseCore {
 public:
  // The shared fields, in the order they are written.
  enum Field : int {
    kISOSpeedRating, kFlag, kCameraModel, kIsVideo, kCameraSerialNumber, kFocalLength, kVolumeUuid, kAperture,
    kHeight, kFile, kDigest, kGDFileId, kCaptureTime, kShutterSpeed, kCameraLens, kCroppedWidth, kCroppedHeight,
    kRating, kWidth, kCatalogUuid, kFolder, kLocalId, kFieldCount
  };

  YSPhoto();
  ~YSPhoto() override;

  void save(QJsonObject& json) const { saveImpl(json, true); }
  QJsonObject createJson() const;
  void saveImpl(QJsonObject& json, bool full) const;
  void load(const QJsonObject& json);

  static QString makeID(const QString& first, const QString& second);

  // Text and integer fields by their slot; the kind of a slot is fixed (isText).
  static bool isText(Field field);
  QString text(Field field) const { return mText[field]; }
  int32_t number(Field field) const { return mNumber[field]; }
  QDateTime timestamp(Field field) const { return mTime[field]; }
  void setText(Field field, const QString& value, const QDateTime& timestamp);
  void setNumber(Field field, int32_t value, const QDateTime& timestamp);

  void setISOSpeedRating(const QString& v, const QDateTime& t) { setText(kISOSpeedRating, v, t); }
  void setFlag(const QString& v, const QDateTime& t) { setText(kFlag, v, t); }
  void setCameraModelUuid(const QString& v, const QDateTime& t) { setText(kCameraModel, v, t); }
  void setIsVideo(int32_t v, const QDateTime& t) { setNumber(kIsVideo, v, t); }
  void setCameraSerialNumber(const QString& v, const QDateTime& t) { setText(kCameraSerialNumber, v, t); }
  void setFocalLength(const QString& v, const QDateTime& t) { setText(kFocalLength, v, t); }
  void setVolumeUuid(const QString& v, const QDateTime& t) { setText(kVolumeUuid, v, t); }
  void setAperture(const QString& v, const QDateTime& t) { setText(kAperture, v, t); }
  void setHeight(int32_t v, const QDateTime& t) { setNumber(kHeight, v, t); }
  void setFile(const QString& v, const QDateTime& t) { setText(kFile, v, t); }
  void setDigest(const QString& v, const QDateTime& t) { setText(kDigest, v, t); }
  void setGDFileId(const QString& v, const QDateTime& t) { setText(kGDFileId, v, t); }
  void setCaptureTime(const QDateTime& captureTime, const QDateTime& t);
  void setShutterSpeed(const QString& v, const QDateTime& t) { setText(kShutterSpeed, v, t); }
  void setCameraLensUuid(const QString& v, const QDateTime& t) { setText(kCameraLens, v, t); }
  void setCroppedWidth(int32_t v, const QDateTime& t) { setNumber(kCroppedWidth, v, t); }
  void setCroppedHeight(int32_t v, const QDateTime& t) { setNumber(kCroppedHeight, v, t); }
  void setRating(int32_t v, const QDateTime& t) { setNumber(kRating, v, t); }
  void setWidth(int32_t v, const QDateTime& t) { setNumber(kWidth, v, t); }
  void setCatalogUuid(const QString& v, const QDateTime& t) { setText(kCatalogUuid, v, t); }
  void setFolder(const QString& v, const QDateTime& t) { setText(kFolder, v, t); }
  void setLocalId(const QString& v, const QDateTime& t) { setText(kLocalId, v, t); }
  QDateTime captureTime() const { return mCaptureTime; }

  QString mId;
  QDateTime mNeedsPublishingDate;  // null until set
  QString mCameraModelName;
  QString mCameraLensName;
  QString mVolumeName;
  QString mGlobalId;
  QDateTime mApplyTime;
  bool mPublished = false;
  QString mExploreGlobalId;
  YSPhotoPubCollections* collections() const { return mCollections; }
  YSPhotoKeywords* keywords() const { return mKeywords; }
  void setNeedsPublishing(const QDateTime& date) { mNeedsPublishingDate = date; }

  void addOwners(const QStringList& ids);
  void removeOwners(const QStringList& ids);
  void removeAllOwners() { mOwners.clear(); }
  bool hasOwner(const QString& id) const { return mOwners.contains(id); }
  int numOwners() const { return mOwners.size(); }

 private:
  QString mText[kFieldCount];
  int32_t mNumber[kFieldCount] = {};
  QDateTime mTime[kFieldCount];
  QDateTime mCaptureTime;
  YSPhotoPubCollections* mCollections;  // owned
  YSPhotoKeywords* mKeywords;           // owned
  QSet<QString> mOwners;
};
