/*
 * Converts published items to and from JSON and keeps a list of them in display-name order.
 * Loading reads the type first, because it picks the subclass to create, then fills in the other
 * fields. The list holds one reference per entry, taken on insertion and given back on removal,
 * clear or destruction. Finding a position is a binary search that relies on the order, while
 * lookups by id walk the list.
 */
#include "YSPublishedItem.h"

#include "YSDefs.h"

#include <ZRWidgets/ZRWidgetsSort.h>

// These three strings become the prefixes of unique ids; the JSON holds the type as its number
// instead.
const QString kYSPublishedItemTypeAlbumStr = QStringLiteral("albm");
const QString kYSPublishedItemTypeSmartAlbumStr = QStringLiteral("salbm");
const QString kYSPublishedItemTypeFolderStr = QStringLiteral("fold");
const QString kYSPublishedItemUniqueID = QStringLiteral("uniqueid");
const QString kYSPublishedItemExploreID = QStringLiteral("explore_id");
const QString kYSPublishedItemType = QStringLiteral("type");
const QString kYSPublishedItemDisplayName = QStringLiteral("display_name");
const QString kYSPublishedItemActive = QStringLiteral("active");

void YSPublishedItem::save(QJsonObject& json) const {
  json.insert(kYSPublishedItemExploreID, mExploreId);
  json.insert(kYSPublishedItemDisplayName, mDisplayName);
  json.insert(kYSPublishedItemType, mType);
  json.insert(kYSPublishedItemActive, mActive);
  json.insert(kYSPublishedItemUniqueID, mUniqueId);
}

YSPublishedItem* YSPublishedItem::fromJson(const QJsonObject& json) {
  int32_t type = 0;
  YSDefs::readInt(json, kYSPublishedItemType, type);
  YSPublishedItem* item = createFromType(type);
  if (item == nullptr) return nullptr;
  YSDefs::readString(json, kYSPublishedItemExploreID, item->mExploreId);
  YSDefs::readString(json, kYSPublishedItemDisplayName, item->mDisplayName);
  // A record without the key stays inactive, and so does one whose value is not a JSON boolean,
  // such as 1.
  if (json.contains(kYSPublishedItemActive)) item->mActive = json.value(kYSPublishedItemActive).toBool();
  YSDefs::readString(json, kYSPublishedItemUniqueID, item->mUniqueId);
  return item;
}

YSPublishedItem* YSPublishedItem::createFromType(YSPublishedItemType type) {
  switch (type) {
    case kYSPublishedItemTypeAlbum:
      return new YSPublishedItemAlbum();
    case kYSPublishedItemTypeSmartAlbum:
      return new YSPublishedItemSmartAlbum();
    case kYSPublishedItemTypeFolder:
      return new YSPublishedItemFolder();
    default:
      return nullptr;
  }
}

QString YSPublishedItem::itemTypeStr(YSPublishedItemType type) {
  switch (type) {
    case kYSPublishedItemTypeAlbum:
      return kYSPublishedItemTypeAlbumStr;
    case kYSPublishedItemTypeSmartAlbum:
      return kYSPublishedItemTypeSmartAlbumStr;
    case kYSPublishedItemTypeFolder:
      return kYSPublishedItemTypeFolderStr;
    default:
      return QString();
  }
}

// Makes a fresh unique id on each call, so calling it on an item loaded from JSON would replace
// its stored identity.
int32_t YSPublishedItem::initialize(const QString& exploreId) {
  mExploreId = exploreId;
  mUniqueId = itemTypeStr(mType) + YSDefs::MakeUniqueID();
  return 0;
}

int YSPublishedItem::compareDisplayName(const YSPublishedItem& other) const {
  return NaturalStringCompare(mDisplayName, other.mDisplayName, Qt::CaseInsensitive);
}

YSPublishedItems::~YSPublishedItems() { clear(); }

// Finds the first entry whose name does not sort before the item's. With names A, C, C, E, looking
// for C gives 1 and found; looking for D gives 3 and not found. Found means an equal name, not the
// same object.
int YSPublishedItems::indexOfItem(const YSPublishedItem* item, bool* found) const {
  int low = 0;
  int high = count();
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (mItems[static_cast<size_t>(middle)]->compareDisplayName(*item) < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (found != nullptr) *found = low < count() && mItems[static_cast<size_t>(low)]->compareDisplayName(*item) == 0;
  return low;
}

// An item with an equal name goes in front of those already there. Renaming a listed item does not
// move it, so remove it first and add it again afterwards.
int YSPublishedItems::addItem(YSPublishedItem* item) {
  if (item == nullptr) return -1;
  const int position = indexOfItem(item);
  item->AddRef();
  mItems.insert(mItems.begin() + position, item);
  return position;
}

// The pointer is borrowed: no reference is added for the caller.
YSPublishedItem* YSPublishedItems::itemAtIndex(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  return mItems[static_cast<size_t>(index)];
}

void YSPublishedItems::removeItemAtIndex(int index) {
  if (index < 0 || index >= count()) return;
  mItems[static_cast<size_t>(index)]->Release();
  mItems.erase(mItems.begin() + index);
}

YSPublishedItem* YSPublishedItems::itemWithExploreID(const QString& id) const {
  for (YSPublishedItem* item : mItems) {
    if (item->exploreId() == id) return item;
  }
  return nullptr;
}

YSPublishedItem* YSPublishedItems::itemWithUniqueID(const QString& id) const {
  for (YSPublishedItem* item : mItems) {
    if (item->uniqueId() == id) return item;
  }
  return nullptr;
}

// Matches the object itself, since several entries may share a name.
void YSPublishedItems::removePublishedItem(const YSPublishedItem* item) {
  for (size_t i = 0; i < mItems.size(); ++i) {
    if (mItems[i] == item) {
      removeItemAtIndex(static_cast<int>(i));
      return;
    }
  }
}

void YSPublishedItems::clear() {
  for (YSPublishedItem* item : mItems) item->Release();
  mItems.clear();
}
