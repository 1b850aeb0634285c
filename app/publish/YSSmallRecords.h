// The small publish records: the pending-work mark of a photo (YSTransaction), a removal
// sent to the metadata server (YSOperation), a switch of storage service, the catalogue,
// volumes, the shared name records (catalogue information, cameras, lenses, keywords),
// and the controller's message to the browse panes.
#pragma once

#include "YSItem.h"

#include <ZRCore/CBaseCore.h>
#include <ZRQtRemote/ZRRemoteTypes.h>

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <stdint.h>

// A photo waiting to be published (owner count not 0) or taken off (0).
class YSTransaction : public CBaseCore {
 public:
  static const QString kFieldOwnerCount;  // "oc"
  static const QString kFieldTimestamp;   // "ts"

  QString mId;            // the photo's global id: the key of the stored record
  QDateTime mTimestamp;   // when the photo was marked
  int32_t mOwnerCount = 0;

  void save(QJsonObject& json) const;
  QJsonObject createJson() const;
  void load(const QJsonObject& json);
};

typedef int32_t YSOperationType;
enum : int32_t { kYSOperationRemove = 1 };

class YSOperation {
 public:
  YSOperation() = default;
  YSOperation(YSOperationType type, const QString& className, const QString& id, const QDateTime& time);
  virtual ~YSOperation() = default;

  void save(QJsonObject& json) const;
  QJsonObject createJson() const;

  YSOperationType mType = 0;
  QString mId;
  QDateTime mTime;
  QString mClass;
};

class YSServiceSwitch : public YSItem {
 public:
  void setServiceFrom(ZRRemoteServiceType type, const QDateTime& time);
  void setServiceTo(ZRRemoteServiceType type, const QDateTime& time);
  static int32_t remoteServiceToSwitchService(ZRRemoteServiceType type);
  static QString createUniqueID(const QString& catalogueId);
  void saveImpl(QJsonObject& json, bool full) const override;

 private:
  ZRRemoteServiceType mFrom = kZRRemoteServiceNone;
  QDateTime mFromTime;
  ZRRemoteServiceType mTo = kZRRemoteServiceNone;
  QDateTime mToTime;
};

typedef int32_t YSCatalogType;

class YSCatalog : public YSItem {
 public:
  static const QString kFieldCatalogType;           // "catalogType"
  static const QString kFieldCatalogTypeTimeStamp;  // "catalogTypeTimestamp"

  void setCatalogType(YSCatalogType type, const QDateTime& time);
  YSCatalogType catalogType() const { return mType; }
  QDateTime catalogTypeTime() const { return mTypeTime; }
  void saveImpl(QJsonObject& json, bool full) const override;
  void load(const QJsonObject& json) override;

 private:
  YSCatalogType mType = 1;
  QDateTime mTypeTime;
};

class YSVolume : public YSItem {
 public:
  QString uuid() const { return mUuid; }
  QDateTime uuidTime() const { return mUuidTime; }
  void setUuid(const QString& uuid, const QDateTime& time);
  void saveImpl(QJsonObject& json, bool full) const override;
  void load(const QJsonObject& json) override;

 private:
  QString mUuid;
  QDateTime mUuidTime;
};

// The records that are a name and an id only.
class YSCatalogInfo : public YSItem {};
class YSCamera : public YSItem {};
class YSLens : public YSItem {};
class YSKeyword : public YSItem {};

typedef int32_t YSPublishMsgType;

struct YSPublishMsg {
  YSPublishMsg() = default;
  explicit YSPublishMsg(YSPublishMsgType type) : mType(type) {}
  YSPublishMsgType mType = 0;
};
Q_DECLARE_METATYPE(YSPublishMsg)
