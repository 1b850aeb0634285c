// YSPublishedItem: one catalogue album, smart album or folder the user publishes;
// YSPublishedItems: the controller's list of them, ordered by display name.
#pragma once

#include <ZRCore/CBaseCore.h>

#include <QJsonObject>
#include <QString>

#include <vector>

typedef int32_t YSPublishedItemType;
enum : int32_t { kYSPublishedItemTypeAlbum = 1, kYSPublishedItemTypeSmartAlbum = 2, kYSPublishedItemTypeFolder = 3 };

extern const QString kYSPublishedItemTypeAlbumStr, kYSPublishedItemTypeSmartAlbumStr, kYSPublishedItemTypeFolderStr;
extern const QString kYSPublishedItemUniqueID, kYSPublishedItemExploreID, kYSPublishedItemType,
    kYSPublishedItemDisplayName, kYSPublishedItemActive;

class YSPublishedItem : public CBaseCore {
 public:
  void save(QJsonObject& json) const;
  // A new item of the stored type (one reference, the caller's), or null for a type other
  // than 1, 2 or 3.
  static YSPublishedItem* fromJson(const QJsonObject& json);
  static YSPublishedItem* createFromType(YSPublishedItemType type);
  static QString itemTypeStr(YSPublishedItemType type);

  int32_t initialize(const QString& exploreId);
  int compareDisplayName(const YSPublishedItem& other) const;

  YSPublishedItemType type() const { return mType; }
  QString uniqueId() const { return mUniqueId; }
  QString exploreId() const { return mExploreId; }
  QString displayName() const { return mDisplayName; }
  void setDisplayName(const QString& name) { mDisplayName = name; }
  bool isActive() const { return mActive; }
  void setActive(bool active) { mActive = active; }

 protected:
  explicit YSPublishedItem(YSPublishedItemType type) : mType(type) {}

 private:
  const YSPublishedItemType mType;
  QString mUniqueId;
  QString mExploreId;
  QString mDisplayName;
  bool mActive = false;
};

class YSPublishedItemAlbum : public YSPublishedItem {
 public:
  YSPublishedItemAlbum() : YSPublishedItem(kYSPublishedItemTypeAlbum) {}
};
class YSPublishedItemSmartAlbum : public YSPublishedItem {
 public:
  YSPublishedItemSmartAlbum() : YSPublishedItem(kYSPublishedItemTypeSmartAlbum) {}
};
class YSPublishedItemFolder : public YSPublishedItem {
 public:
  YSPublishedItemFolder() : YSPublishedItem(kYSPublishedItemTypeFolder) {}
};

class YSPublishedItems : public CBaseCore {
 public:
  ~YSPublishedItems() override;

  // Inserts by binary search on the display names (takes a reference); the position.
  int addItem(YSPublishedItem* item);
  int indexOfItem(const YSPublishedItem* item, bool* found = nullptr) const;
  // Null, and nothing removed, for an index outside the list.
  YSPublishedItem* itemAtIndex(int index) const;
  void removeItemAtIndex(int index);
  int count() const { return static_cast<int>(mItems.size()); }
  YSPublishedItem* itemWithExploreID(const QString& id) const;
  YSPublishedItem* itemWithUniqueID(const QString& id) const;
  void removePublishedItem(const YSPublishedItem* item);
  void clear();

 private:
  std::vector<YSPublishedItem*> mItems;  // retained
};
