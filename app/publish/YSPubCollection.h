// Published collections (the companion service's view of a published album, smart album
// or folder) and the memberships of photos in them.
#pragma once

#include "YSItem.h"

#include <QStringList>

#include <map>

// One photo's membership of one published collection.
class YSPhotoPubCollection : public YSItem {
 public:
  YSPhotoPubCollection() = default;
  // An independent value with every field, the keep mark included.
  YSPhotoPubCollection(const YSPhotoPubCollection& other);

  void saveImpl(QJsonObject& json, bool full) const override;
  void load(const QJsonObject& json) override;
  static QString makeID(const QString& collectionId, const QString& photoLocalId);

  void setCatalogID(const QString& id, const QDateTime& time);
  void setPhotoID(const QString& id, const QDateTime& time);
  void setCollectionID(const QString& id, const QDateTime& time);
  QString catalogID() const { return mCatalogId; }
  QString photoID() const { return mPhotoId; }
  QString collectionID() const { return mCollectionId; }
  QDateTime photoIDTime() const { return mPhotoIdTime; }

  bool mKeep = false;  // transient: confirmed during one publishing pass

 private:
  QString mCatalogId;
  QDateTime mCatalogIdTime;
  QString mPhotoId;
  QDateTime mPhotoIdTime;
  QString mCollectionId;
  QDateTime mCollectionIdTime;
};

// A photo's memberships by collection id.
class YSPhotoPubCollections : public CBaseCore {
 public:
  ~YSPhotoPubCollections() override;
  void add(YSPhotoPubCollection* membership);
  QStringList ids() const;
  YSPhotoPubCollection* itemWithID(const QString& collectionId) const;  // borrowed, or null
  void removeItemWithID(const QString& collectionId);

 private:
  std::map<QString, YSPhotoPubCollection*> mItems;
};

class YSPubCollection : public YSItem {
 public:
  static const QString kFieldItems;  // "items"

  void saveImpl(QJsonObject& json, bool full) const override;
  void load(const QJsonObject& json) override;
  static QString makeID(const QString& first, const QString& second);

  void setLocalID(const QString& id, const QDateTime& time);
  void setCatalogID(const QString& id, const QDateTime& time);
  QString localID() const { return mLocalId; }
  QString catalogID() const { return mCatalogId; }
  QString parent() const { return mParent; }
  QDateTime parentTime() const { return mParentTime; }
  void setParent(const QString& parent, const QDateTime& time);

  // Memberships are held by value, keyed by photo id.
  void addItem(const YSPhotoPubCollection& membership);
  void removeItem(const QString& photoId);
  // A copy of the entry (one reference, the caller's), or a new empty membership.
  YSPhotoPubCollection* item(const QString& photoId) const;
  bool hasItem(const QString& photoId) const;
  QStringList itemIds() const;
  bool isNew() const { return mCatalogId.isEmpty(); }

 private:
  QString mLocalId;
  QDateTime mLocalIdTime;
  QString mCatalogId;
  QDateTime mCatalogIdTime;
  QString mParent;
  QDateTime mParentTime;
  std::map<QString, YSPhotoPubCollection> mItems;  // by value, keyed by photo id
};

class YSPubCollections : public CBaseCore {
 public:
  ~YSPubCollections() override;
  void add(YSPubCollection* collection);
  QStringList ids() const;
  YSPubCollection* itemWithID(const QString& id) const;  // borrowed, or null

 private:
  std::map<QString, YSPubCollection*> mItems;
};
