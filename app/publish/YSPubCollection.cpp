/*
 * Keeps published collections and the photo memberships in them, and turns both to and from JSON.
 * Ids and parent are stored next to the time they were set, and the setters take the two together.
 * There are two kinds of container: those over pointers hold one reference per entry, taken in
 * add() and released on replacement, removal or destruction, while a collection holds its
 * memberships by value under the photo id. Map keys are taken when an entry is added, so changing
 * an id afterwards does not move the entry.
 */
#include "YSPubCollection.h"

#include "YSDefs.h"

#include <QJsonArray>

const QString YSPubCollection::kFieldItems = QStringLiteral("items");

YSPhotoPubCollection::YSPhotoPubCollection(const YSPhotoPubCollection& other)
    : YSItem(),
      mKeep(other.mKeep),
      mCatalogId(other.mCatalogId),
      mCatalogIdTime(other.mCatalogIdTime),
      mPhotoId(other.mPhotoId),
      mPhotoIdTime(other.mPhotoIdTime),
      mCollectionId(other.mCollectionId),
      mCollectionIdTime(other.mCollectionIdTime) {
  // The base is default-built and then filled here instead of being copied as a whole. A new
  // member of this class therefore needs its own entry in the initialiser list, or copies lose it.
  copyItemFrom(other);
}

void YSPhotoPubCollection::saveImpl(QJsonObject& json, bool full) const {
  YSItem::saveImpl(json, full);
  json.insert(YSDefs::kFieldCatalogUuid, mCatalogId);
  json.insert(YSDefs::kFieldCatalogUuidTimestamp, YSDefs::timestampValue(mCatalogIdTime));
  json.insert(YSDefs::kFieldPhotoId, mPhotoId);
  json.insert(YSDefs::kFieldPhotoIDTimestamp, YSDefs::timestampValue(mPhotoIdTime));
  json.insert(YSDefs::kFieldCollectionId, mCollectionId);
  json.insert(YSDefs::kFieldCollectionIdTimeStamp, YSDefs::timestampValue(mCollectionIdTime));
}

void YSPhotoPubCollection::load(const QJsonObject& json) {
  YSItem::load(json);
  // Absent keys overwrite: a membership is always written whole.
  mCatalogId = json.value(YSDefs::kFieldCatalogUuid).toString();
  mPhotoId = json.value(YSDefs::kFieldPhotoId).toString();
  mCollectionId = json.value(YSDefs::kFieldCollectionId).toString();
  YSDefs::readTime(json, YSDefs::kFieldCatalogUuidTimestamp, mCatalogIdTime);
  YSDefs::readTime(json, YSDefs::kFieldPhotoIDTimestamp, mPhotoIdTime);
  YSDefs::readTime(json, YSDefs::kFieldCollectionIdTimeStamp, mCollectionIdTime);
}

// The two-argument arg() fills both places in one pass, so a percent sign inside an id is not
// taken for a place marker. Collection c7 and photo p3 give c7-p3.
QString YSPhotoPubCollection::makeID(const QString& collectionId, const QString& photoLocalId) {
  return QStringLiteral("%1-%2").arg(collectionId, photoLocalId);
}

void YSPhotoPubCollection::setCatalogID(const QString& id, const QDateTime& time) {
  mCatalogId = id;
  mCatalogIdTime = time;
}

void YSPhotoPubCollection::setPhotoID(const QString& id, const QDateTime& time) {
  mPhotoId = id;
  mPhotoIdTime = time;
}

void YSPhotoPubCollection::setCollectionID(const QString& id, const QDateTime& time) {
  mCollectionId = id;
  mCollectionIdTime = time;
}

YSPhotoPubCollections::~YSPhotoPubCollections() {
  for (auto& entry : mItems) entry.second->Release();
}

void YSPhotoPubCollections::add(YSPhotoPubCollection* membership) {
  if (membership == nullptr) return;
  // The new reference is taken before the old one is released: adding the object that is already
  // stored would otherwise drop what may be its last reference.
  membership->AddRef();
  auto found = mItems.find(membership->collectionID());
  if (found != mItems.end()) {
    found->second->Release();
    found->second = membership;
  } else {
    mItems.emplace(membership->collectionID(), membership);
  }
}

QStringList YSPhotoPubCollections::ids() const {
  QStringList ids;
  for (const auto& entry : mItems) ids.append(entry.first);
  return ids;
}

YSPhotoPubCollection* YSPhotoPubCollections::itemWithID(const QString& collectionId) const {
  const auto found = mItems.find(collectionId);
  return found == mItems.end() ? nullptr : found->second;
}

void YSPhotoPubCollections::removeItemWithID(const QString& collectionId) {
  auto found = mItems.find(collectionId);
  if (found == mItems.end()) return;
  found->second->Release();
  mItems.erase(found);
}

void YSPubCollection::saveImpl(QJsonObject& json, bool full) const {
  YSItem::saveImpl(json, full);
  json.insert(YSDefs::kFieldLocalId, mLocalId);
  json.insert(YSDefs::kFieldLocalIdTimestamp, YSDefs::timestampValue(mLocalIdTime));
  json.insert(YSDefs::kFieldCatalogUuid, mCatalogId);
  json.insert(YSDefs::kFieldCatalogUuidTimestamp, YSDefs::timestampValue(mCatalogIdTime));
  json.insert(YSDefs::kFieldParent, mParent);
  json.insert(YSDefs::kFieldParentTimestamp, YSDefs::timestampValue(mParentTime));
  // A short save ends here and has no items key at all; load() reads that as an empty array and
  // adds no memberships.
  if (!full) return;
  QJsonArray items;
  for (const auto& entry : mItems) {
    QJsonObject object;
    entry.second.save(object);
    items.append(object);
  }
  json.insert(kFieldItems, items);
}

void YSPubCollection::load(const QJsonObject& json) {
  YSItem::load(json);
  mLocalId = json.value(YSDefs::kFieldLocalId).toString();
  YSDefs::readTime(json, YSDefs::kFieldLocalIdTimestamp, mLocalIdTime);
  mCatalogId = json.value(YSDefs::kFieldCatalogUuid).toString();
  YSDefs::readTime(json, YSDefs::kFieldCatalogUuidTimestamp, mCatalogIdTime);
  if (!json.value(YSDefs::kFieldParent).isNull()) {
    mParent = json.value(YSDefs::kFieldParent).toString();
    YSDefs::readTime(json, YSDefs::kFieldParentTimestamp, mParentTime);
  }
  // Memberships are added to those already held, not put in place of the whole set, and a photo id
  // that comes again replaces the earlier entry. Elements that are not objects are skipped.
  for (const QJsonValue& element : json.value(kFieldItems).toArray()) {
    if (!element.isObject()) continue;
    YSPhotoPubCollection membership;
    membership.load(element.toObject());
    addItem(membership);
  }
}

QString YSPubCollection::makeID(const QString& first, const QString& second) {
  return QStringLiteral("%1/%2").arg(first, second);
}

void YSPubCollection::setLocalID(const QString& id, const QDateTime& time) {
  mLocalId = id;
  mLocalIdTime = time;
}

void YSPubCollection::setCatalogID(const QString& id, const QDateTime& time) {
  mCatalogId = id;
  mCatalogIdTime = time;
}

void YSPubCollection::setParent(const QString& parent, const QDateTime& time) {
  mParent = parent;
  mParentTime = time;
}

void YSPubCollection::addItem(const YSPhotoPubCollection& membership) {
  // emplace() leaves an existing key alone, so the old entry has to go first for the new
  // membership to win.
  mItems.erase(membership.photoID());
  mItems.emplace(membership.photoID(), membership);
}

void YSPubCollection::removeItem(const QString& photoId) { mItems.erase(photoId); }

YSPhotoPubCollection* YSPubCollection::item(const QString& photoId) const {
  const auto found = mItems.find(photoId);
  // The caller gets a separate object in both cases and must release it; changes to it reach the
  // collection only through addItem(). Since an unknown photo also gives an object, use hasItem()
  // to tell the two apart.
  return found == mItems.end() ? new YSPhotoPubCollection() : new YSPhotoPubCollection(found->second);
}

bool YSPubCollection::hasItem(const QString& photoId) const { return mItems.count(photoId) != 0; }

QStringList YSPubCollection::itemIds() const {
  QStringList ids;
  for (const auto& entry : mItems) ids.append(entry.first);
  return ids;
}

YSPubCollections::~YSPubCollections() {
  for (auto& entry : mItems) entry.second->Release();
}

void YSPubCollections::add(YSPubCollection* collection) {
  if (collection == nullptr) return;
  collection->AddRef();
  auto found = mItems.find(collection->id());
  if (found != mItems.end()) {
    found->second->Release();
    found->second = collection;
  } else {
    mItems.emplace(collection->id(), collection);
  }
}

QStringList YSPubCollections::ids() const {
  QStringList ids;
  for (const auto& entry : mItems) ids.append(entry.first);
  return ids;
}

// No reference is added: the pointer is sure to hold only as long as the entry stays in the map,
// so a caller that keeps it longer needs its own reference.
YSPubCollection* YSPubCollections::itemWithID(const QString& id) const {
  const auto found = mItems.find(id);
  return found == mItems.end() ? nullptr : found->second;
}
