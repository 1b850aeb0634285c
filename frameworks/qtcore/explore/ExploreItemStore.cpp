#include "ExploreItemStore.h"

#include "ExploreNameOrder.h"
#include "ExplorePaths.h"
#include "ExploreSchema.h"
#include "ExploreSearch.h"
#include "ExploreSmartAlbums.h"

#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreFolder.h>
#include <ZRQtExplore/ZRExploreItemLocker.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreSmartAlbumProxy.h>

#include <ZRCore/ZRErrors.h>

#include <QStringList>

namespace explore {

namespace {

using Props = ZRExploreMetadataProperties;

const QString kItemColumns = QStringLiteral(
    "i.id, i.key, i.type, i.parent_key, i.name, i.path, i.guid, i.exists_flag, i.preview_type, i.preview_key, "
    "i.published, i.favorite_count, i.watch_count, i.favorite_root, i.watched_root, i.virtual, i.created, "
    "i.modified, i.overlay, i.file_size, p.state, p.corrupt, p.readable, p.raw, i.search_text, p.last_processed, "
    "p.processing_errors");

QString metadataColumnList() {
  QStringList columns;
  for (const MetadataColumn* c = metadataColumnsBegin(); c != metadataColumnsEnd(); ++c)
    columns << QString::fromLatin1(c->column);
  return columns.join(QStringLiteral(", "));
}

bool isText(Props::Field field) { return field < Props::kTextFieldCount; }
bool isReal(Props::Field field) { return field >= Props::kFirstRealField && field < Props::kCaptureDate; }

int32_t findBy(ExploreSql& sql, const QString& column, const QString& value, ItemRow& row) {
  row = ItemRow();
  int32_t result = 0;
  ExploreStatement* query = sql.statement(
      QStringLiteral("SELECT id, type, key, guid, parent_key, path, published, watch_count FROM items WHERE %1 = ?")
          .arg(column),
      result);
  if (!query) return result;
  StatementDone done(query);
  result = sql.run(*query, {value});
  if (result != 0 || !query->next()) return result;
  row.id = query->value(0).toLongLong();
  row.type = query->value(1).toInt();
  row.key = query->value(2).toString();
  row.guid = query->value(3).toString();
  row.parentKey = query->value(4).toString();
  row.path = query->value(5).toString();
  row.published = query->value(6).toBool();
  row.watchCount = query->value(7).toInt();
  return 0;
}

int32_t readChildKeys(ExploreSql& sql, const QString& sqlText, const QString& owner, QList<ZRExploreKey>& keys) {
  keys.clear();
  int32_t result = 0;
  ExploreStatement* query = sql.statement(sqlText, result);
  if (!query) return result;
  StatementDone done(query);
  result = sql.run(*query, {owner});
  while (result == 0 && query->next()) keys.append(ZRExploreKey(query->value(0).toString()));
  return result;
}

int32_t readTexts(ExploreSql& sql, const QString& sqlText, int64_t id, QStringList& texts) {
  texts.clear();
  int32_t result = 0;
  ExploreStatement* query = sql.statement(sqlText, result);
  if (!query) return result;
  StatementDone done(query);
  result = sql.run(*query, {QVariant::fromValue<qlonglong>(id)});
  while (result == 0 && query->next()) texts.append(query->value(0).toString());
  return result;
}

// `fresh`: the item is new and holds no rows yet.
int32_t writeTexts(WriteContext& context, const QString& table, const QString& column, int64_t id,
                   const QStringList& texts, bool fresh) {
  const QVariant item = QVariant::fromValue<qlonglong>(id);
  int32_t result = fresh ? 0 : context.sql.exec(QStringLiteral("DELETE FROM %1 WHERE item = ?").arg(table), {item});
  const QString insert = QStringLiteral("INSERT INTO %1 (item, position, %2) VALUES (?, ?, ?)").arg(table, column);
  for (int i = 0; result == 0 && i < texts.size(); ++i) result = context.sql.exec(insert, {item, i, texts.at(i)});
  return result;
}

QVariant longValue(int64_t value) { return QVariant::fromValue<qlonglong>(value); }

}  // namespace

ItemValues::~ItemValues() {
  if (metadata) metadata->Release();
}

int64_t millis(const QDateTime& date) { return date.isValid() ? date.toMSecsSinceEpoch() : 0; }

QDateTime dateOf(int64_t value) { return value == 0 ? QDateTime() : QDateTime::fromMSecsSinceEpoch(value, Qt::UTC); }

QString suffixOf(const QString& name) {
  const int dot = name.lastIndexOf('.');
  return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

bool isPathKey(const QString& key) { return key.startsWith('/'); }

void snapshot(const ZRExploreBaseItem& item, bool withMetadata, ItemValues& values) {
  ZRExploreItemLocker lock(&item);
  values.type = item.type();
  values.key = item.key().show();
  values.parentKey = item.parent().show();
  values.name = item.name();
  values.path = item.path().text();
  values.guid = item.guid();
  values.exists = item.exists();
  values.previewType = item.previewType();
  values.previewKey = item.previewKey().show();
  values.published = item.isPublished();
  values.favoriteCount = item.favoriteCount();
  values.watchCount = item.watchCount();
  values.favoriteRoot = item.isFavoriteRoot();
  values.watchedRoot = item.isWatchedRoot();
  values.isVirtual = item.isVirtual();
  values.created = millis(item.dateCreated());
  values.modified = millis(item.dateModified());
  values.storesChildren = item.type() == kExploreItemTypeAlbum || item.isVirtual();
  item.getChildren(values.children);
  if (const auto* folder = dynamic_cast<const ZRExploreFolder*>(&item)) values.overlay = folder->overlayPath();
  if (const auto* photo = dynamic_cast<const ZRExplorePhoto*>(&item)) {
    values.fileSize = photo->fileSize();
    values.state = photo->state();
    values.corrupt = photo->corrupt();
    values.readable = photo->isReadable();
    values.raw = photo->isRaw();
    values.searchText = photo->searchText();
    values.lastProcessed = millis(photo->lastDateProcessed());
    values.processingErrors = photo->processingErrors();
    values.albumsAdded = photo->addedAlbumMemberships();
    values.albumsRemoved = photo->removedAlbumMemberships();
    if (withMetadata) {
      ZRExploreMetadataProperties* properties = photo->getMetadataProperties();
      if (properties) {
        values.metadata = properties->createCopy();
        properties->Release();
      }
    }
  }
}

// ---- Reads ---------------------------------------------------------------------------------

int32_t findItem(ExploreSql& sql, const QString& key, ItemRow& row) { return findBy(sql, QStringLiteral("key"), key, row); }

int32_t findItemByGuid(ExploreSql& sql, const QString& guid, ItemRow& row) {
  return findBy(sql, QStringLiteral("guid"), guid, row);
}

int32_t readItem(ExploreSql& sql, const QString& key, int32_t options, ZRExploreBaseItem*& item) {
  item = nullptr;
  int32_t result = 0;
  static const QString kSelect =
      QStringLiteral("SELECT %1 FROM items i LEFT JOIN photos p ON p.item = i.id WHERE i.key = ?").arg(kItemColumns);
  ExploreStatement* query = sql.statement(kSelect, result);
  if (!query) return result;
  int64_t id = 0;
  ZRExploreBaseItem* made = nullptr;
  {
    StatementDone done(query);
    result = sql.run(*query, {key});
    if (result != 0 || !query->next()) return result;
    id = query->value(0).toLongLong();
    const ExploreItemType type = query->value(2).toInt();
    if (type == kExploreItemTypePhoto) made = new ZRExplorePhoto();
    else if (type == kExploreItemTypeAlbum) made = new ZRExploreAlbum();
    else if (type == kExploreItemTypeSmartAlbum) made = new ZRExploreSmartAlbumProxy();
    else made = new ZRExploreFolder();
    made->setID(ZRExploreKey(query->value(1).toString()));
    made->setParent(ZRExploreKey(query->value(3).toString()));
    made->setName(query->value(4).toString());
    made->setPath(ZRQtPath(query->value(5).toString()), type == kExploreItemTypeFolder);
    made->setGuid(query->value(6).toString());
    made->setExists(query->value(7).toBool());
    made->setPreviewType(query->value(8).toInt());
    made->setPreviewKey(ZRExploreKey(query->value(9).toString()));
    made->setPublished(query->value(10).toBool());
    // Counts as stored, in one step each: the file may hold any number there.
    made->setFavoriteCount(query->value(11).toLongLong());
    made->setWatchCount(query->value(12).toLongLong());
    made->setFavoriteRoot(query->value(13).toBool());
    made->setWatchedRoot(query->value(14).toBool());
    made->setVirtual(query->value(15).toBool());
    made->setDateCreated(dateOf(query->value(16).toLongLong()));
    made->setDateModified(dateOf(query->value(17).toLongLong()));
    if (auto* folder = dynamic_cast<ZRExploreFolder*>(made)) folder->setOverlayPath(query->value(18).toString());
    if (auto* photo = dynamic_cast<ZRExplorePhoto*>(made)) {
      photo->setFileSize(query->value(19).toLongLong());
      photo->setState(query->value(20).toInt());
      photo->setCorrupt(query->value(21).toInt());
      photo->setReadable(query->value(22).toBool());
      photo->setRaw(query->value(23).toBool());
      photo->setSearchText(query->value(24).toString());
      photo->setLastDateProcessed(dateOf(query->value(25).toLongLong()));
      photo->setProcessingErrors(query->value(26).toLongLong());
    }
  }
  if (auto* proxy = dynamic_cast<ZRExploreSmartAlbumProxy*>(made)) {
    // The proxy carries its smart album's criteria; one whose smart album is gone has none.
    SmartAlbumRow row;
    result = findSmartAlbum(sql, "guid", made->guid(), row);
    ZRExploreSearchParams* params = nullptr;
    if (result == 0 && !row.guid.isEmpty() && paramsOfRow(row, params) == 0) {
      proxy->setParams(*params);
      params->Release();
    }
  } else if (options != kExploreReadItemOnly) {
    if (auto* photo = dynamic_cast<ZRExplorePhoto*>(made)) {
      ZRExploreMetadataProperties* properties = nullptr;
      result = readMetadata(sql, id, properties);
      if (properties) {
        photo->setMetadataProperties(properties);
        properties->Release();
      }
      QList<ZRExploreKey> albums;
      if (result == 0) result = albumsHolding(sql, key, albums);
      photo->setAlbumMemberships(albums);
    } else {
      QList<ZRExploreKey> children;
      if (made->isVirtual() || made->type() == kExploreItemTypeAlbum)
        result = readChildKeys(
            sql, QStringLiteral("SELECT child_key FROM children WHERE owner_key = ? ORDER BY position"), key, children);
      else
        result = readChildKeys(
            sql, QStringLiteral("SELECT key FROM items WHERE parent_key = ? ORDER BY name_key, name"), key, children);
      made->setChildren(children);
    }
  }
  if (result != 0) {
    made->Release();
    return result;
  }
  item = made;
  return 0;
}

int32_t readMetadata(ExploreSql& sql, int64_t id, ZRExploreMetadataProperties*& properties) {
  properties = nullptr;
  int32_t result = 0;
  // Formed once: every photo read with its metadata asks for it.
  static const QString kSelect =
      QStringLiteral("SELECT set_mask, user_mask, date, %1 FROM metadata WHERE item = ?").arg(metadataColumnList());
  ExploreStatement* query = sql.statement(kSelect, result);
  if (!query) return result;
  auto* made = new ZRExploreMetadataProperties();
  uint64_t setMarks = 0, userMarks = 0;
  {
    StatementDone done(query);
    result = sql.run(*query, {longValue(id)});
    if (result != 0 || !query->next()) {
      made->Release();
      return result;
    }
    setMarks = static_cast<uint64_t>(query->value(0).toLongLong());
    userMarks = static_cast<uint64_t>(query->value(1).toLongLong());
    made->setMetadataDate(dateOf(query->value(2).toLongLong()));
    int index = 3;
    for (const MetadataColumn* c = metadataColumnsBegin(); c != metadataColumnsEnd(); ++c, ++index) {
      const QVariant value = query->value(index);
      if (value.isNull()) continue;
      if (isText(c->field)) made->setText(c->field, value.toString(), false);
      else if (isReal(c->field)) made->setReal(c->field, value.toDouble());
      else if (c->field == Props::kCaptureDate) made->setCaptureDate(dateOf(value.toLongLong()));
      else made->setInteger(c->field, value.toInt());
    }
  }
  QStringList texts;
  if (result == 0)
    result = readTexts(sql, QStringLiteral("SELECT keyword FROM keywords WHERE item = ? ORDER BY position"), id, texts);
  if (result == 0 && !texts.isEmpty()) made->setKeywords(texts, false);
  if (result == 0)
    result = readTexts(sql, QStringLiteral("SELECT creator FROM creators WHERE item = ? ORDER BY position"), id, texts);
  if (result == 0 && !texts.isEmpty()) made->setArtists(texts, false);
  if (result == 0) {
    ExploreStatement* iptc = sql.statement(QStringLiteral("SELECT field, value FROM iptc WHERE item = ?"), result);
    if (iptc) {
      StatementDone done(iptc);
      result = sql.run(*iptc, {longValue(id)});
      while (result == 0 && iptc->next()) {
        const int field = iptc->value(0).toInt();
        if (field >= Props::kFirstIptcField && field <= Props::kLastIptcField)
          made->setText(static_cast<Props::Field>(field), iptc->value(1).toString(), false);
      }
    }
  }
  if (result != 0) {
    made->Release();
    return result;
  }
  made->restoreMarks(setMarks, userMarks);
  made->setModified(false);
  properties = made;
  return 0;
}

// ---- Writes ----------------------------------------------------------------------------------

int32_t insertItem(WriteContext& context, const ItemValues& v, int64_t& id) {
  id = 0;
  int32_t result = 0;
  ExploreStatement* query = context.sql.statement(
      QStringLiteral("INSERT INTO items (key, type, parent_key, name, name_key, path, guid, exists_flag, preview_type, "
                     "preview_key, published, favorite_count, watch_count, favorite_root, watched_root, virtual, "
                     "created, modified, overlay, file_size, search_text) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
      result);
  if (!query) return result;
  {
    StatementDone done(query);
    result = context.sql.run(*query, {v.key, v.type, v.parentKey, v.name, nameOrderKey(v.name), v.path, v.guid,
                                      v.exists, v.previewType, v.previewKey, v.published, v.favoriteCount,
                                      v.watchCount, v.favoriteRoot, v.watchedRoot, v.isVirtual, longValue(v.created),
                                      longValue(v.modified), v.overlay, longValue(v.fileSize), v.searchText});
    if (result != 0) return result;
    id = query->lastInsertId().toLongLong();
  }
  if (v.type == kExploreItemTypePhoto)
    result = context.sql.exec(
        QStringLiteral("INSERT INTO photos (item, state, corrupt, readable, raw, last_processed, processing_errors, "
                       "file_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {longValue(id), v.state, v.corrupt, v.readable, v.raw, longValue(v.lastProcessed), v.processingErrors,
         longValue(v.fileId < 0 ? 0 : v.fileId)});
  if (result == 0 && v.storesChildren) result = writeChildren(context, v.key, v.children);
  if (result == 0 && v.metadata) result = writeMetadata(context, id, *v.metadata, true);
  return result;
}

int32_t updateItem(WriteContext& context, int64_t id, const ItemValues& v) {
  int32_t result = context.sql.exec(
      QStringLiteral("UPDATE items SET parent_key = ?, name = ?, name_key = ?, exists_flag = ?, preview_type = ?, "
                     "preview_key = ?, published = ?, favorite_count = ?, watch_count = ?, favorite_root = ?, "
                     "watched_root = ?, virtual = ?, created = ?, modified = ?, overlay = ?, file_size = ?, "
                     "search_text = ? WHERE id = ?"),
      {v.parentKey, v.name, nameOrderKey(v.name), v.exists, v.previewType, v.previewKey, v.published, v.favoriteCount,
       v.watchCount, v.favoriteRoot, v.watchedRoot, v.isVirtual, longValue(v.created), longValue(v.modified),
       v.overlay, longValue(v.fileSize), v.searchText, longValue(id)});
  if (result == 0 && v.type == kExploreItemTypePhoto)
    result = context.sql.exec(
        QStringLiteral("UPDATE photos SET state = ?, corrupt = ?, readable = ?, raw = ?, last_processed = ?, "
                       "processing_errors = ?, file_id = CASE WHEN ? < 0 THEN file_id ELSE ? END WHERE item = ?"),
        {v.state, v.corrupt, v.readable, v.raw, longValue(v.lastProcessed), v.processingErrors, longValue(v.fileId),
         longValue(v.fileId), longValue(id)});
  if (result == 0 && v.storesChildren) result = writeChildren(context, v.key, v.children);
  if (result == 0 && v.metadata) result = writeMetadata(context, id, *v.metadata, false);
  return result;
}

int32_t writeMetadata(WriteContext& context, int64_t id, const ZRExploreMetadataProperties& properties, bool fresh) {
  ZRExploreMetadataLocker lock(&properties);
  QStringList columns, marks;
  QVariantList values{longValue(id), longValue(static_cast<int64_t>(properties.setMarks())),
                      longValue(static_cast<int64_t>(properties.userChangedMarks())),
                      longValue(millis(properties.metadataDate()))};
  for (const MetadataColumn* c = metadataColumnsBegin(); c != metadataColumnsEnd(); ++c) {
    columns << QString::fromLatin1(c->column);
    marks << QStringLiteral("?");
    if (!properties.isSet(c->field)) values << QVariant();
    else if (isText(c->field)) values << properties.text(c->field);
    else if (isReal(c->field)) values << properties.real(c->field);
    else if (c->field == Props::kCaptureDate) values << longValue(millis(properties.captureDate()));
    else values << properties.integer(c->field);
  }
  int32_t result = context.sql.exec(
      QStringLiteral("INSERT OR REPLACE INTO metadata (item, set_mask, user_mask, date, %1) VALUES (?, ?, ?, ?, %2)")
          .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
      values);
  if (result == 0)
    result = context.sql.exec(
        QStringLiteral("UPDATE items SET captured = ?, rating = ?, label = ?, meta_text = ? WHERE id = ?"),
        {longValue(millis(properties.captureDate())), properties.rating(), properties.label(),
         metadataSearchText(properties), longValue(id)});
  if (result == 0)
    result = writeTexts(context, QStringLiteral("keywords"), QStringLiteral("keyword"), id, properties.keywords(), fresh);
  if (result == 0)
    result = writeTexts(context, QStringLiteral("creators"), QStringLiteral("creator"), id, properties.artists(), fresh);
  if (result == 0 && !fresh) result = context.sql.exec(QStringLiteral("DELETE FROM iptc WHERE item = ?"), {longValue(id)});
  for (int32_t field = Props::kFirstIptcField; result == 0 && field <= Props::kLastIptcField; ++field) {
    const auto f = static_cast<Props::Field>(field);
    if (properties.isSet(f))
      result = context.sql.exec(QStringLiteral("INSERT INTO iptc (item, field, value) VALUES (?, ?, ?)"),
                                {longValue(id), field, properties.text(f)});
  }
  return result;
}

int32_t writeChildren(WriteContext& context, const QString& ownerKey, const QList<ZRExploreKey>& children) {
  int32_t result = context.sql.exec(QStringLiteral("DELETE FROM children WHERE owner_key = ?"), {ownerKey});
  for (int i = 0; result == 0 && i < children.size(); ++i)
    result = context.sql.exec(QStringLiteral("INSERT INTO children (owner_key, position, child_key) VALUES (?, ?, ?)"),
                              {ownerKey, i, children.at(i).show()});
  return result;
}

int32_t deleteItem(WriteContext& context, int64_t id, const QString& key) {
  // Photos, metadata and the lists go with the item (ON DELETE CASCADE).
  int32_t result = context.sql.exec(QStringLiteral("DELETE FROM items WHERE id = ?"), {longValue(id)});
  if (result == 0) result = context.sql.exec(QStringLiteral("DELETE FROM children WHERE owner_key = ?"), {key});
  return result;
}

int32_t moveItem(WriteContext& context, int64_t id, ExploreItemType type, const QString& guid, const QString& oldKey,
                 const QString& newPath, const QString& newParent) {
  const QString name = nameOf(newPath);
  int32_t result = context.sql.exec(
      QStringLiteral("UPDATE items SET key = ?, path = ?, parent_key = ?, name = ?, name_key = ? WHERE id = ?"),
      {newPath, newPath, newParent, name, nameOrderKey(name), longValue(id)});
  if (result == 0)
    result = context.sql.exec(QStringLiteral("UPDATE children SET child_key = ? WHERE child_key = ?"), {newPath, oldKey});
  if (result == 0)
    result = context.sql.exec(QStringLiteral("UPDATE items SET preview_key = ? WHERE preview_key = ?"), {newPath, oldKey});
  if (result != 0) return result;
  ZRExploreServiceChange change(kExploreMessageUpdate, type, ZRExploreKey(newPath));
  change.setGuid(guid);
  change.setPreviousKey(ZRExploreKey(oldKey));
  if (type == kExploreItemTypePhoto) change.setMarker(kExploreMarkerItemUpdate);
  context.announce(change);
  return 0;
}

int32_t albumsHolding(ExploreSql& sql, const QString& key, QList<ZRExploreKey>& albums) {
  return readChildKeys(sql,
                       QStringLiteral("SELECT a.key FROM children c JOIN items a ON a.key = c.owner_key WHERE "
                                      "c.child_key = ? AND a.type = %1 ORDER BY a.name_key, a.name")
                           .arg(kExploreItemTypeAlbum),
                       key, albums);
}

int32_t storedChildren(ExploreSql& sql, const QString& owner, QList<ZRExploreKey>& children) {
  return readChildKeys(sql, QStringLiteral("SELECT child_key FROM children WHERE owner_key = ? ORDER BY position"),
                       owner, children);
}

int32_t applyMemberships(WriteContext& context, const ItemValues& photo) {
  int32_t result = 0;
  const auto change = [&](const ZRExploreKey& albumKey, bool add) {
    ItemRow album;
    result = findItem(context.sql, albumKey.show(), album);
    if (result != 0 || album.id == 0 || album.type != kExploreItemTypeAlbum) return;
    QList<ZRExploreKey> before;
    result = storedChildren(context.sql, album.key, before);
    const ZRExploreKey member(photo.key);
    if (result != 0 || before.contains(member) == add) return;
    QList<ZRExploreKey> after = before;
    if (add) {
      after.append(member);
      result = context.sql.exec(
          QStringLiteral("INSERT INTO children (owner_key, position, child_key) VALUES "
                         "(?, (SELECT COALESCE(MAX(position), -1) + 1 FROM children WHERE owner_key = ?), ?)"),
          {album.key, album.key, photo.key});
    } else {
      after.removeAll(member);
      result = context.sql.exec(QStringLiteral("DELETE FROM children WHERE owner_key = ? AND child_key = ?"),
                                {album.key, photo.key});
    }
    if (result == 0) announceMembers(context, album, before, after);
  };
  for (int i = 0; result == 0 && i < photo.albumsAdded.size(); ++i) change(photo.albumsAdded.at(i), true);
  for (int i = 0; result == 0 && i < photo.albumsRemoved.size(); ++i) change(photo.albumsRemoved.at(i), false);
  return result;
}

void announceMembers(WriteContext& context, const ItemRow& album, const QList<ZRExploreKey>& before,
                     const QList<ZRExploreKey>& after) {
  QList<ZRExploreKey> added, removed;
  for (const ZRExploreKey& key : after)
    if (!before.contains(key)) added.append(key);
  for (const ZRExploreKey& key : before)
    if (!after.contains(key)) removed.append(key);
  const std::pair<QList<ZRExploreKey>, ZRExploreHints> kinds[] = {{added, kExploreHintAddToAlbum},
                                                                   {removed, kExploreHintRemoveFromAlbum}};
  for (const auto& [keys, hint] : kinds) {
    if (keys.isEmpty()) continue;
    ZRExploreServiceChange change(kExploreMessageUpdate, album.type, ZRExploreKey(album.key));
    change.setGuid(album.guid);
    change.setFlags(hint);
    change.setHintKey(keys.first());
    change.setKeys(keys);
    context.announce(change);
  }
}

int32_t announceFolderChange(WriteContext& context, const QString& folderKey, ZRExploreHints hint,
                             const ZRExploreKey& itemKey, const QString& itemGuid) {
  if (folderKey.isEmpty()) return 0;
  for (ZRExploreServiceChange& change : context.changes) {
    if (change.kind() == kExploreMessageUpdate && change.itemType() == kExploreItemTypeFolder &&
        change.key().show() == folderKey && !change.previousKey().isValid()) {
      change.setFlags(change.flags() | hint);
      return 0;
    }
  }
  ItemRow folder;
  const int32_t result = findItem(context.sql, folderKey, folder);
  if (result != 0 || folder.id == 0 || folder.type != kExploreItemTypeFolder) return result;
  ZRExploreServiceChange change(kExploreMessageUpdate, kExploreItemTypeFolder, ZRExploreKey(folderKey));
  change.setGuid(folder.guid);
  change.setFlags(hint);
  change.setHintKey(itemKey);
  change.setHintGuid(itemGuid);
  context.announce(change);
  return 0;
}

}  // namespace explore
