// Items in the catalogue database: reading an item with everything that belongs to it,
// and the writes the service's tasks are made of. Reads run on a reader's connection,
// writes on the writer's inside its transaction.
//
// A write never touches a caller's item: the caller's thread takes a snapshot of it
// (ItemValues) under the item's lock, and the writer works from that.
#pragma once

#include "ExploreSql.h"
#include "ExploreWriter.h"

#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>

#include <QDateTime>
#include <QList>
#include <QString>

#include <stdint.h>

namespace explore {

// The catalogue's row of an item: enough to decide what a write does.
struct ItemRow {
  int64_t id = 0;  // 0: no item
  ExploreItemType type = kExploreItemTypeUnknown;
  QString key;
  QString guid;
  QString parentKey;
  QString path;
  bool published = false;
  int32_t watchCount = 0;
};

// Every field of an item, taken on the caller's thread.
struct ItemValues {
  ExploreItemType type = kExploreItemTypeUnknown;
  QString key;
  QString parentKey;
  QString name;
  QString path;
  QString guid;
  bool exists = false;
  int32_t previewType = kExplorePreviewTypeDefault;
  QString previewKey;
  bool published = false;
  int32_t favoriteCount = 0;
  int32_t watchCount = 0;
  bool favoriteRoot = false;
  bool watchedRoot = false;
  bool isVirtual = false;
  int64_t created = 0;  // milliseconds since the epoch; 0 unknown
  int64_t modified = 0;
  QString overlay;
  bool storesChildren = false;  // albums and virtual containers keep their child list
  QList<ZRExploreKey> children;
  // Photos.
  int64_t fileSize = 0;
  int32_t state = 0;
  int32_t corrupt = 0;
  bool readable = true;
  bool raw = false;
  QString searchText;
  int64_t lastProcessed = 0;
  int32_t processingErrors = 0;
  int64_t fileId = -1;  // -1: keep what is stored
  // Album memberships the photo gained or lost since it was read.
  QList<ZRExploreKey> albumsAdded;
  QList<ZRExploreKey> albumsRemoved;
  // A copy of the metadata properties to store (+1, owned), or null to leave them.
  ZRExploreMetadataProperties* metadata = nullptr;

  ItemValues() = default;
  ItemValues(const ItemValues&) = delete;
  ItemValues& operator=(const ItemValues&) = delete;
  ~ItemValues();
};

int64_t millis(const QDateTime& date);
QDateTime dateOf(int64_t millis);
// The lower-case suffix of a file name ("" for none).
QString suffixOf(const QString& name);
// Whether a key is a path's key (the catalogue's path items) and not an album's or a
// container's.
bool isPathKey(const QString& key);

// The item's fields (its lock held meanwhile); the metadata properties are copied when
// `withMetadata` and the photo has some.
void snapshot(const ZRExploreBaseItem& item, bool withMetadata, ItemValues& values);

// ---- Reads -------------------------------------------------------------------------------
int32_t findItem(ExploreSql& sql, const QString& key, ItemRow& row);
int32_t findItemByGuid(ExploreSql& sql, const QString& guid, ItemRow& row);
// +1 in `item`, or null when the key names no item. Options: kExploreRead*.
int32_t readItem(ExploreSql& sql, const QString& key, int32_t options, ZRExploreBaseItem*& item);
// The stored metadata of an item (+1 in `properties`, null when none).
int32_t readMetadata(ExploreSql& sql, int64_t id, ZRExploreMetadataProperties*& properties);

// ---- Writes (inside the writer's transaction) ----------------------------------------------
int32_t insertItem(WriteContext& context, const ItemValues& values, int64_t& id);
// The item's own fields, and for a photo its file facts.
int32_t updateItem(WriteContext& context, int64_t id, const ItemValues& values);
// `fresh`: the item was added in this task and holds no metadata rows yet.
int32_t writeMetadata(WriteContext& context, int64_t id, const ZRExploreMetadataProperties& properties, bool fresh);
int32_t writeChildren(WriteContext& context, const QString& ownerKey, const QList<ZRExploreKey>& children);
int32_t deleteItem(WriteContext& context, int64_t id, const QString& key);
// Gives an item its new path (its key), parent and name, and the references to it
// (album members, representatives) its new key; announces it as an Update carrying the
// previous key.
int32_t moveItem(WriteContext& context, int64_t id, ExploreItemType type, const QString& guid, const QString& oldKey,
                 const QString& newPath, const QString& newParent);

// The keys of the albums that hold the key, by name.
int32_t albumsHolding(ExploreSql& sql, const QString& key, QList<ZRExploreKey>& albums);
// The stored children of an album or container, in order.
int32_t storedChildren(ExploreSql& sql, const QString& owner, QList<ZRExploreKey>& children);
// Writes the album membership changes of a photo (see ZRExplorePhoto) and announces each
// album's Update.
int32_t applyMemberships(WriteContext& context, const ItemValues& photo);
// Announces the Updates of an album whose members went from `before` to `after`.
void announceMembers(WriteContext& context, const ItemRow& album, const QList<ZRExploreKey>& before,
                     const QList<ZRExploreKey>& after);

// Announces a change of a folder's contents: merged into an Update of the folder the
// running task has announced already, else a new one. Nothing when the folder is not
// catalogued.
int32_t announceFolderChange(WriteContext& context, const QString& folderKey, ZRExploreHints hint,
                             const ZRExploreKey& itemKey, const QString& itemGuid);

}  // namespace explore
