// The catalogue service's writes: update, updateAll, makePhoto, makeFolder, discoverPhoto,
// updatePath and remove. Each runs as one task of the writer; what it announces reaches
// the listeners after its transaction committed.
#include "ExploreServiceImpl.h"

#include "ExplorePaths.h"

#include "ExploreFileDigests.h"
#include "ExploreFileMetadata.h"
#include "ExploreNameOrder.h"
#include "ExploreScanner.h"
#include "ExploreSmartAlbums.h"

#include <ZRQtExplore/ZRExploreItemLocker.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>


#include <algorithm>
#include <cerrno>

namespace explore {

namespace {

// Whether the item lives at a path (photos and folders that are not overview containers).
bool hasPath(const ItemValues& values) {
  return (values.type == kExploreItemTypePhoto || values.type == kExploreItemTypeFolder) && !values.isVirtual;
}

struct TreeRow {
  int64_t id = 0;
  QString key;
  QString guid;
  QString parentKey;
  QString path;
  ExploreItemType type = kExploreItemTypeUnknown;
};

// The item of the path and everything below it, deepest first.
int32_t rowsAtAndBelow(ExploreSql& sql, const QString& path, QList<TreeRow>& rows) {
  // The output list is emptied first, so a caller that gets an error or no match never sees rows
  // of an earlier call.
  rows.clear();
  // The path's own value comes first because its placeholder stands before the condition text in
  // the statement. The list then goes through belowCondition before it is bound in run, so keep
  // this order.
  QVariantList values{path};
  const QString below = belowCondition(QStringLiteral("path"), path, values);
  int32_t result = 0;
  ExploreStatement* query = sql.statement(
      QStringLiteral("SELECT id, key, guid, parent_key, path, type FROM items WHERE path = ? OR ") + below, result);
  if (!query) return result;
  StatementDone done(query);
  result = sql.run(*query, values);
  // The rows are copied out in full before the caller changes anything, so deletes and moves do
  // not run while the query is still being stepped.
  while (result == 0 && query->next()) {
    TreeRow row;
    row.id = query->value(0).toLongLong();
    row.key = query->value(1).toString();
    row.guid = query->value(2).toString();
    row.parentKey = query->value(3).toString();
    row.path = query->value(4).toString();
    row.type = query->value(5).toInt();
    rows.append(row);
  }
  // Path length stands in for depth: a descendant's path is longer than that of any folder above
  // it, so "/a/b/x.jpg" comes before "/a/b" and "/a/b" before "/a". Unrelated rows may come in any
  // order. Callers rely on a folder coming after its contents.
  std::sort(rows.begin(), rows.end(), [](const TreeRow& a, const TreeRow& b) { return a.path.size() > b.path.size(); });
  return result;
}

// The albums and containers that hold a key.
int32_t ownersOf(ExploreSql& sql, const QString& key, QStringList& owners) {
  owners.clear();
  int32_t result = 0;
  // DISTINCT matters when an owner lists the same key more than once: removeItemTree announces one
  // update per owner returned here.
  ExploreStatement* query = sql.statement(QStringLiteral("SELECT DISTINCT owner_key FROM children WHERE child_key = ?"), result);
  if (!query) return result;
  StatementDone done(query);
  result = sql.run(*query, {key});
  while (result == 0 && query->next()) owners.append(query->value(0).toString());
  return result;
}

}  // namespace

// Inserts a new row and announces it, then announces the change to its parent. It may replace
// values.guid, so callers read the guid back from values afterwards, as writeUpdate does. It does
// not check whether the key is already stored: callers look it up first within the same write.
int32_t ExploreServiceImpl::addItem(WriteContext& context, ItemValues& values, int64_t& id) {
  ItemRow taken;
  int32_t result = values.guid.isEmpty() ? 0 : findItemByGuid(context.sql, values.guid, taken);
  if (result != 0) return result;
  // A guid that another item already holds is replaced by a new one, so two rows never share it
  // through this path. An empty guid skips the lookup and gets a new one as well.
  if (values.guid.isEmpty() || taken.id != 0) values.guid = ZRQtStringUtils::createUniqueID();
  const QString& guid = values.guid;
  result = insertItem(context, values, id);
  if (result != 0) return result;
  ZRExploreServiceChange change(kExploreMessageAdd, values.type, ZRExploreKey(values.key));
  change.setGuid(guid);
  if (values.type == kExploreItemTypePhoto) change.setMarker(kExploreMarkerItemUpdate);
  ItemRow parent;
  // A parent that is not in the catalogue is no error: parent.id stays 0 and the change goes out
  // without the folder hint.
  if (!values.parentKey.isEmpty()) result = findItem(context.sql, values.parentKey, parent);
  if (result != 0) return result;
  if (parent.id != 0 && parent.type == kExploreItemTypeFolder) {
    change.setFlags(kExploreHintAddToFolder);
    change.setHintKey(ZRExploreKey(parent.key));
    change.setHintGuid(parent.guid);
  }
  context.announce(change);
  return announceFolderChange(context, values.parentKey, kExploreHintAddToFolder, ZRExploreKey(values.key), guid);
}

// Deletes an item and, if it has a path, what is stored below it, and announces a removal for each
// row. With removeReferences false, the children rows naming the deleted keys stay and no album
// update is announced.
int32_t ExploreServiceImpl::removeItemTree(WriteContext& context, const ItemRow& top, bool removeReferences) {
  QList<TreeRow> rows;
  int32_t result = 0;
  if (!top.path.isEmpty()) {
    result = rowsAtAndBelow(context.sql, top.path, rows);
  } else {
    // Without a path there is nothing below to look for, so the list holds just this one row. Its
    // path stays empty.
    TreeRow row;
    row.id = top.id;
    row.key = top.key;
    row.guid = top.guid;
    row.parentKey = top.parentKey;
    row.type = top.type;
    rows.append(row);
  }
  for (int i = 0; result == 0 && i < rows.size(); ++i) {
    const TreeRow& row = rows.at(i);
    QStringList owners;
    // The owners have to be read before the DELETE on children further down: afterwards nothing
    // would tell which albums held the key.
    if (removeReferences) result = ownersOf(context.sql, row.key, owners);
    if (result == 0) result = deleteItem(context, row.id, row.key);
    // A container whose representative goes is left without one, not with a dead key.
    if (result == 0)
      result = context.sql.exec(QStringLiteral("UPDATE items SET preview_key = '' WHERE preview_key = ?"), {row.key});
    if (result == 0 && removeReferences)
      result = context.sql.exec(QStringLiteral("DELETE FROM children WHERE child_key = ?"), {row.key});
    if (result != 0) break;
    ZRExploreServiceChange change(kExploreMessageRemove, row.type, ZRExploreKey(row.key));
    change.setGuid(row.guid);
    // The hint names the parent by key alone, and only if that key is a path. No guid is set
    // because the parent is not looked up here.
    if (!row.parentKey.isEmpty() && isPathKey(row.parentKey)) {
      change.setFlags(kExploreHintRemoveFromFolder);
      change.setHintKey(ZRExploreKey(row.parentKey));
    }
    context.announce(change);
    for (const QString& owner : owners) {
      ItemRow album;
      result = findItem(context.sql, owner, album);
      if (result != 0) break;
      // An owner can be gone by now, for instance when it was deleted earlier in this same loop.
      // There is nobody left to update then, so it is skipped.
      if (album.id == 0) continue;
      ZRExploreServiceChange update(kExploreMessageUpdate, album.type, ZRExploreKey(owner));
      update.setGuid(album.guid);
      update.setFlags(kExploreHintRemoveFromAlbum);
      update.setHintKey(ZRExploreKey(row.key));
      update.setHintGuid(row.guid);
      context.announce(update);
    }
  }
  // Only the top item's parent is told of a folder change. The folders further down are being
  // removed themselves, and their own removals have been announced.
  if (result == 0 && !top.parentKey.isEmpty())
    result = announceFolderChange(context, top.parentKey, kExploreHintRemoveFromFolder, ZRExploreKey(top.key), top.guid);
  return result;
}

// What update stores of one item: its values, taken from it outside the write, and the
// caller's objects to mark once the write committed.
struct ExploreServiceImpl::ItemUpdate {
  // Drops the owned metadata reference. The struct is passed around by shared_ptr, never by value,
  // since a copy would release the same reference twice. The last holder may be the writer's task
  // or its afterCommit callback.
  ~ItemUpdate() {
    if (properties) properties->Release();
  }
  // The afterCommit callback writes to this object, so the caller must keep it alive until the
  // write has finished.
  ZRExploreBaseItem* item = nullptr;                  // the caller's, borrowed
  ZRExploreMetadataProperties* properties = nullptr;  // its metadata object (owned reference)
  std::shared_ptr<ItemValues> values = std::make_shared<ItemValues>();
  int32_t selector = 0;
  bool storeMetadata = false;
  // Filled in by writeUpdate: the stored row's guid for a known item, or the one addItem settled
  // on for a new one.
  QString guid;
};

// Checks the caller's item and copies it into update, without touching the catalogue. It also
// settles the key: from the path, from the smart album's guid, or newly made. On failure it fills
// errorText and nothing has been written.
int32_t ExploreServiceImpl::prepareUpdate(ZRExploreBaseItem* item, int32_t selector, QString& errorText,
                                          ItemUpdate& update) {
  if (!item) {
    errorText = QStringLiteral("no item");
    return EXPLORE_LOGGED(kZRBadArgumentErr);
  }
  update.item = item;
  update.selector = selector;
  ItemValues* values = update.values.get();
  bool metadataModified = false;
  {
    // The item's lock and the metadata's lock below are taken one after the other, never nested,
    // so this code adds no lock order between them. The values are copied so that the writer's
    // task need not read the item's fields under its lock.
    ZRExploreItemLocker lock(item);
    snapshot(*item, true, *values);
    if (auto* photo = dynamic_cast<ZRExplorePhoto*>(item)) update.properties = photo->getMetadataProperties();
  }
  if (update.properties) {
    ZRExploreMetadataLocker lock(update.properties);
    metadataModified = update.properties->isModified();
  }
  if (hasPath(*values)) {
    if (!values->path.startsWith('/')) {
      errorText = QStringLiteral("a file or folder item needs its absolute path");
      return EXPLORE_LOGGED(kZRBadArgumentErr);
    }
    // Key and path become the same text, the one ZRQtPath gives back, so different spellings that
    // it unifies lead to one row.
    const QString key = ZRQtPath(values->path).text();
    if (!values->key.isEmpty() && values->key != key) {
      errorText = QStringLiteral("the item's key is not its path's: a move goes through updatePath");
      return EXPLORE_LOGGED(kZRBadArgumentErr);
    }
    values->key = key;
    values->path = key;
    if (values->name.isEmpty()) values->name = nameOf(key);
    // Name and parent are derived only where the caller left them empty; values that were set are
    // kept.
    if (values->parentKey.isEmpty()) values->parentKey = parentOf(key);
  } else if (values->type == kExploreItemTypeSmartAlbum) {
    // A smart album's proxy is keyed by the smart album's guid.
    const ZRExploreKey key = ZRExploreSmartAlbumProxy::keyForGuid(values->guid);
    // The guid decides the key here. A key that is already set must agree with it, otherwise the
    // item would be stored under another smart album's identity.
    if (!key.isValid() || (!values->key.isEmpty() && values->key != key.show())) {
      errorText = QStringLiteral("a smart album's item needs the smart album's guid");
      return EXPLORE_LOGGED(kZRBadArgumentErr);
    }
    values->key = key.show();
    values->path.clear();
  } else if (values->key.isEmpty()) {
    // Only albums and folders without a path may be given an invented key. For example, an album
    // gets "album:" followed by a unique id. An item that already has a key skips this branch and
    // keeps it.
    if (values->type != kExploreItemTypeAlbum && values->type != kExploreItemTypeFolder) {
      errorText = QStringLiteral("no item of this kind can be stored");
      return EXPLORE_LOGGED(kZRBadArgumentErr);
    }
    values->path.clear();
    values->key = (values->type == kExploreItemTypeAlbum ? QStringLiteral("album:") : QStringLiteral("virtual:")) +
                  ZRQtStringUtils::createUniqueID();
  }
  // Metadata is stored if there is some and it was either edited or asked for by the selector. A
  // plain item update with unmodified metadata leaves the stored metadata alone.
  update.storeMetadata =
      values->metadata && (metadataModified || (selector & (kExploreUpdateMetadata | kExploreUpdateLensChange)));
  return 0;
}

// Stores one prepared item inside a running write, inserting it if its key is unknown and updating
// the row otherwise. update and updateAll share it. A nonzero result has to be returned from the
// task, so that what was written before it is taken back.
int32_t ExploreServiceImpl::writeUpdate(WriteContext& context, const std::shared_ptr<ItemUpdate>& update) {
  const std::shared_ptr<ItemValues>& values = update->values;
  const int32_t selector = update->selector;
  const bool storeMetadata = update->storeMetadata;
  QString& guid = update->guid;
  ItemRow row;
  int32_t written = findItem(context.sql, values->key, row);
  if (written != 0) return written;
  if (row.id == 0) {
    // A smart album's item can only be added once the smart album itself is stored. The name is
    // taken from that record, not from the caller's item.
    if (values->type == kExploreItemTypeSmartAlbum) {
      SmartAlbumRow album;
      written = findSmartAlbum(context.sql, "guid", values->guid, album);
      if (written == 0 && album.guid.isEmpty()) written = EXPLORE_LOGGED(kZRNotFoundErr);
      if (written != 0) return written;
      values->name = album.name;
    }
    int64_t id = 0;
    written = addItem(context, *values, id);
    guid = values->guid;
  } else {
    // An item never changes its type by an update. The same key with another type is refused
    // before anything is written.
    if (row.type != values->type) return EXPLORE_LOGGED(kZRBadArgumentErr);
    guid = row.guid;
    // The flags come from comparing the old row with the new values, so this has to happen before
    // updateItem. For example, a watch count going from 1 to 2 sets the watch hint, while 2 to 2
    // sets nothing.
    ZRExploreHints flags = kExploreHintNone;
    if (storeMetadata) flags |= kExploreHintMetadataChange;
    if (selector & kExploreUpdateLensChange) flags |= kExploreHintLensChange;
    if (row.published != values->published) flags |= kExploreHintPublishChange;
    if (row.watchCount != values->watchCount) flags |= kExploreHintWatchChange;
    // Metadata that is not to be stored is taken out of the values, so updateItem gets none. The
    // values own a reference, hence the release, and the null keeps it from being released again.
    if (!storeMetadata && values->metadata) {
      values->metadata->Release();
      values->metadata = nullptr;
    }
    // The old members must be read before updateItem stores the new list, because announceMembers
    // needs both.
    QList<ZRExploreKey> membersBefore;
    if (values->storesChildren && row.type == kExploreItemTypeAlbum)
      written = storedChildren(context.sql, row.key, membersBefore);
    if (written == 0) written = updateItem(context, row.id, *values);
    if (written != 0) return written;
    ZRExploreServiceChange change(kExploreMessageUpdate, row.type, ZRExploreKey(row.key));
    change.setGuid(row.guid);
    change.setFlags(flags);
    context.announce(change);
    if (values->storesChildren && row.type == kExploreItemTypeAlbum)
      announceMembers(context, row, membersBefore, values->children);
    // row still holds the state from before the update, so this compares the old parent with the
    // new one. On a change, the folder that was left is announced first, then the one entered.
    if (row.parentKey != values->parentKey) {
      written = announceFolderChange(context, row.parentKey, kExploreHintRemoveFromFolder, change.key(), guid);
      if (written == 0)
        written = announceFolderChange(context, values->parentKey, kExploreHintAddToFolder, change.key(), guid);
    }
  }
  // Runs after both branches, since the photo's row must exist by then whether it was just added
  // or already there.
  if (written == 0 && values->type == kExploreItemTypePhoto) written = applyMemberships(context, *values);
  if (written == 0) {
    // The caller's objects are touched only after the commit: if the write is rolled back, the
    // item keeps its old key and guid, and its metadata still counts as modified. The lambda holds
    // the shared_ptr, which keeps the update alive until then.
    context.afterCommit.push_back([update]() {
      ZRExploreBaseItem* item = update->item;
      item->setID(ZRExploreKey(update->values->key));
      item->setGuid(update->guid);
      // The membership changes are written: what the photo holds now is what was read.
      if (auto* photo = dynamic_cast<ZRExplorePhoto*>(item)) photo->setAlbumMemberships(photo->albumMemberships());
      // If the metadata was not stored, the modified mark stays, so a later update can still pick
      // it up.
      if (update->properties && update->storeMetadata) {
        ZRExploreMetadataLocker lock(update->properties);
        update->properties->setModified(false);
      }
    });
  }
  return written;
}

// Copies the item on the calling thread, then hands the copy to the writer as one task. Argument
// errors carry the text set by prepareUpdate.
int32_t ExploreServiceImpl::update(ZRExploreBaseItem* item, int32_t selector, ZRExploreServiceSession* session,
                                   QString& errorText) {
  errorText.clear();
  if (!item) {
    errorText = QStringLiteral("no item");
    return EXPLORE_LOGGED(kZRBadArgumentErr);
  }
  if (const int32_t result = usable(session)) return result;
  auto update = std::make_shared<ItemUpdate>();
  if (const int32_t result = prepareUpdate(item, selector, errorText, *update)) return result;
  const int32_t result =
      write([this, update](WriteContext& context) { return writeUpdate(context, update); }, session);
  // A cancelled write is reported by its code alone and leaves errorText empty, since it is no
  // storage failure to show.
  if (result != 0 && result != kUserCancelledErr)
    errorText = QStringLiteral("the catalogue could not store the item (%1)").arg(result);
  return result;
}

int32_t ExploreServiceImpl::updateAll(const QList<ZRExploreBaseItem*>& items, int32_t selector, QString& errorText) {
  errorText.clear();
  if (const int32_t result = usable(nullptr)) return result;
  std::vector<std::shared_ptr<ItemUpdate>> updates;
  updates.reserve(static_cast<size_t>(items.size()));
  // All items are prepared before the write starts. If the third of five is invalid, the first two
  // have not been written either.
  for (ZRExploreBaseItem* item : items) {
    updates.push_back(std::make_shared<ItemUpdate>());
    if (const int32_t result = prepareUpdate(item, selector, errorText, *updates.back())) return result;
  }
  // An empty list succeeds without queuing a task.
  if (updates.empty()) return 0;
  // One task: the writer runs it in a savepoint of its own, so a failure of any item takes
  // back the others as well, and a kill before the commit leaves none of them written.
  const int32_t result = write(
      [this, updates](WriteContext& context) {
        for (const std::shared_ptr<ItemUpdate>& update : updates)
          if (const int32_t written = writeUpdate(context, update)) return written;
        return 0;
      },
      nullptr);
  if (result != 0 && result != kUserCancelledErr)
    errorText = QStringLiteral("the catalogue could not store the items (%1)").arg(result);
  return result;
}

// Builds an unsaved folder or photo object from a path and what the disk says of it. The caller
// owns the returned object and must release it. The key is not set here, so makePhoto puts it into
// the values itself.
int32_t ExploreServiceImpl::makePathItem(const ZRQtPath& path, const DiskEntry& entry, ZRExploreBaseItem*& item) {
  ZRExploreBaseItem* made = nullptr;
  if (entry.isFolder) {
    made = new ZRExploreFolder();
  } else {
    auto* photo = new ZRExplorePhoto();
    photo->setFileSize(entry.size);
    photo->setRaw(path.isRawPhoto());
    made = photo;
  }
  made->setPath(path, entry.isFolder);
  made->setName(nameOf(path.text()));
  made->setParent(ZRExploreKey(parentOf(path.text())));
  made->setExists(true);
  made->setDateCreated(dateOf(entry.changed));
  made->setDateModified(dateOf(entry.modified));
  item = made;
  return 0;
}

// Returns the stored photo of a path, or adds one for the file on disk. made tells the two apart.
// The first read avoids the disk and the writer for photos already known.
int32_t ExploreServiceImpl::makePhoto(const ZRQtPath& path, ZRExploreBaseItem*& item, bool& made,
                                      ZRExploreServiceSession* session) {
  item = nullptr;
  made = false;
  ZRExploreKey key;
  if (const int32_t result = keyFromPath(path, key)) return result;
  int32_t result = readCopy(key, kExploreReadDefault, item, session);
  if (result != 0 || item) {
    // The path may be stored as something other than a photo. The copy is released and item reset,
    // so the caller is not left with an object next to an error.
    if (item && item->type() != kExploreItemTypePhoto) {
      item->Release();
      item = nullptr;
      return EXPLORE_LOGGED(kZRBadArgumentErr);
    }
    return result;
  }
  DiskEntry entry;
  // statEntry reports errno values. A missing file is translated into the catalogue's own
  // not-found code, and others are passed on.
  if (const int32_t missing = statEntry(path.text(), entry)) return missing == ENOENT ? kZRNotFoundErr : missing;
  if (entry.isFolder) return EXPLORE_LOGGED(kZRBadArgumentErr);
  ZRExploreBaseItem* fresh = nullptr;
  makePathItem(ZRQtPath(key.show()), entry, fresh);
  auto values = std::make_shared<ItemValues>();
  snapshot(*fresh, false, *values);
  // The values now carry what the task needs, so the temporary object can go before the write.
  fresh->Release();
  values->key = key.show();
  values->fileId = entry.fileId;
  // Two threads may make the same photo at once: the second finds the first's.
  result = write(
      [this, values, &made](WriteContext& context) {
        ItemRow row;
        int32_t written = findItem(context.sql, values->key, row);
        if (written != 0 || row.id != 0) return written;
        int64_t id = 0;
        written = addItem(context, *values, id);
        // made belongs to the caller and is captured by reference, and it is read right after
        // write returns. Unlike values, it would dangle if the task ever outlived this call.
        if (written == 0) made = true;
        return written;
      },
      session);
  if (result != 0) return result;
  // A photo just made has no metadata and is in no album yet: its own fields are all there
  // is to read. One another thread made first is read whole.
  return readCopy(key, made ? kExploreReadItemOnly : kExploreReadDefault, item, session);
}

// Returns the stored folder of a path or makes a new one. With store false the new folder is
// handed out without being written to the catalogue.
int32_t ExploreServiceImpl::makeFolder(const ZRQtPath& path, ZRExploreBaseItem*& item, bool& made, bool store,
                                       ZRExploreServiceSession* session) {
  item = nullptr;
  made = false;
  ZRExploreKey key;
  if (const int32_t result = keyFromPath(path, key)) return result;
  int32_t result = readCopy(key, kExploreReadDefault, item, session);
  if (result != 0 || item) {
    if (item && item->type() != kExploreItemTypeFolder) {
      item->Release();
      item = nullptr;
      return EXPLORE_LOGGED(kZRBadArgumentErr);
    }
    return result;
  }
  DiskEntry entry;
  entry.isFolder = true;
  // Only an existing file at the path is refused. A folder that cannot be found on disk is still
  // made, with whatever dates the entry holds.
  if (statEntry(path.text(), entry) == 0 && !entry.isFolder) return EXPLORE_LOGGED(kZRBadArgumentErr);
  // Set again because a failed statEntry gives no promise about what it left in the entry, and
  // makePathItem chooses the class by this field.
  entry.isFolder = true;
  ZRExploreBaseItem* fresh = nullptr;
  makePathItem(ZRQtPath(key.show(), true), entry, fresh);
  made = true;
  if (!store) {
    item = fresh;
    return 0;
  }
  // The update's afterCommit step puts key and guid on the object, so it can be returned without
  // reading it back. If another thread stored the folder meanwhile, writeUpdate finds that row and
  // updates it instead of inserting a second one.
  result = update(fresh, kExploreUpdateItem);
  if (result != 0) {
    fresh->Release();
    return result;
  }
  item = fresh;
  return 0;
}

// Makes sure the photo is in the catalogue and has metadata read from its file. Metadata already
// stored is enough unless rereadMetadata is set.
int32_t ExploreServiceImpl::discoverPhoto(const ZRQtPath& path, ZRExploreBaseItem*& item, bool rereadMetadata) {
  bool made = false;
  int32_t result = makePhoto(path, item, made, nullptr);
  if (result != 0 || !item) return result;
  auto* photo = static_cast<ZRExplorePhoto*>(item);
  ZRExploreMetadataProperties* stored = photo->getMetadataProperties();
  // The reference is given back at once. From here on, stored is used only as a yes or no, never
  // dereferenced.
  if (stored) stored->Release();
  if (stored && !rereadMetadata) return 0;
  // What the file is and says now, read outside any transaction.
  DiskEntry entry;
  const bool there = statEntry(path.text(), entry) == 0 && !entry.isFolder;
  ZRExploreMetadataProperties* fromFile = nullptr;
  // A file whose metadata cannot be read is still kept in the catalogue, marked as corrupt and
  // unreadable. The caller keeps the item, and the result is that of storing the marks.
  if (readFileMetadata(path.text(), fromFile) != 0 || !fromFile) {
    if (fromFile) fromFile->Release();
    photo->setCorrupt(ZRExplorePhoto::kCorruptUnreadable);
    photo->setReadable(false);
    return update(photo, kExploreUpdateItem);
  }
  const QByteArray digests = fileValueDigests(*fromFile);
  auto values = std::make_shared<ItemValues>();
  snapshot(*photo, false, *values);
  // Must be computed before the disk's values overwrite the stored ones just below. With 100 bytes
  // stored and 120 on disk it is true; after the assignment the sizes would match and no change
  // would be seen.
  const bool fileChanged = there && (values->fileSize != entry.size || values->modified != entry.modified);
  if (there) {
    values->fileSize = entry.size;
    values->modified = entry.modified;
    values->fileId = entry.fileId;
  }
  fromFile->setMetadataDate(dateOf(values->modified));
  values->metadata = fromFile;  // the values own it now
  // Clears the marks an earlier failed read may have left, now that the file could be read.
  values->corrupt = 0;
  values->readable = true;
  // Copied now because the photo is released before the final read needs its key.
  const ZRExploreKey key = photo->key();
  // The merge with what is stored runs inside the write: an edit the user made meanwhile
  // is the one kept.
  result = write(
      [this, values, digests, fileChanged](WriteContext& context) {
        ItemRow row;
        int32_t written = findItem(context.sql, values->key, row);
        if (written != 0) return written;
        // The photo may have been removed between makePhoto and this task. It is then added again,
        // and the digests are written under the new row's id.
        if (row.id == 0) {
          int64_t id = 0;
          written = addItem(context, *values, id);
          return written == 0 ? writeFileDigests(context, id, digests) : written;
        }
        if (row.type != kExploreItemTypePhoto) return EXPLORE_LOGGED(kZRBadArgumentErr);
        return storeReadPhoto(context, row, *values, digests, fileChanged);
      },
      nullptr);
  if (result != 0) return result;
  // The caller gets the photo as it is stored now.
  item->Release();
  item = nullptr;
  return readCopy(key, kExploreReadDefault, item, nullptr);
}

// Moves an item and what is stored below it to a new path by rewriting keys, paths and parents. It
// changes the catalogue only, not the disk. An old path that is not stored succeeds and leaves the
// destination as it is.
int32_t ExploreServiceImpl::updatePath(const ZRQtPath& oldPath, const ZRQtPath& newPath,
                                       ZRExploreServiceSession* session) {
  ZRExploreKey oldKey, newKey;
  if (const int32_t result = keyFromPath(oldPath, oldKey)) return result;
  if (const int32_t result = keyFromPath(newPath, newKey)) return result;
  if (oldKey == newKey) return 0;
  // A folder cannot go inside itself, nor a child over one of its folders.
  if (newPath.startsWith(oldPath) || oldPath.startsWith(newPath)) return EXPLORE_LOGGED(kZRBadArgumentErr);
  if (const int32_t result = usable(session)) return result;
  const QString from = oldKey.show(), to = newKey.show();
  return write(
      [this, from, to](WriteContext& context) {
        QList<TreeRow> moving;
        int32_t written = rowsAtAndBelow(context.sql, from, moving);
        if (written != 0 || moving.isEmpty()) return written;
        // What the catalogue still holds at the destination was replaced on disk.
        ItemRow occupied;
        written = findItem(context.sql, to, occupied);
        // The occupant goes first, so that no moved row meets a key still in use. As neither path
        // lies inside the other, the rows collected in moving are not among those deleted.
        if (written == 0 && occupied.id != 0) written = removeItemTree(context, occupied, true);
        QString topGuid;
        for (int i = 0; written == 0 && i < moving.size(); ++i) {
          const TreeRow& row = moving.at(i);
          const bool top = row.path == from;
          // The part after the old path is kept. Moving "/a/b" to "/c/d" turns "/a/b/s/x.jpg" into
          // "/c/d" plus "/s/x.jpg", and its parent "/a/b/s" into "/c/d/s". For the top row the
          // rest is empty, which gives the new path itself; its parent comes from the destination
          // instead.
          const QString path = to + row.path.mid(from.size());
          const QString parent = top ? parentOf(to) : to + row.parentKey.mid(from.size());
          written = moveItem(context, row.id, row.type, row.guid, row.key, path, parent);
          if (top) topGuid = row.guid;
        }
        // A rename within one folder, such as "/a/x" to "/a/y", moves nothing between folders, so
        // no folder change is announced for it.
        if (written == 0 && parentOf(from) != parentOf(to)) {
          written = announceFolderChange(context, parentOf(from), kExploreHintRemoveFromFolder, ZRExploreKey(from), topGuid);
          if (written == 0)
            written = announceFolderChange(context, parentOf(to), kExploreHintAddToFolder, ZRExploreKey(to), topGuid);
        }
        return written;
      },
      session);
}

int32_t ExploreServiceImpl::remove(const ZRExploreKey& key, bool removeReferences, ZRExploreServiceSession* session) {
  if (!key.isValid()) return EXPLORE_LOGGED(kZRBadArgumentErr);
  if (const int32_t result = usable(session)) return result;
  const QString text = key.show();
  return write(
      [this, text, removeReferences](WriteContext& context) {
        ItemRow row;
        const int32_t found = findItem(context.sql, text, row);
        // Removing a key that is not stored counts as success, so a repeated remove does no harm.
        if (found != 0 || row.id == 0) return found;
        return removeItemTree(context, row, removeReferences);
      },
      session);
}

}  // namespace explore
