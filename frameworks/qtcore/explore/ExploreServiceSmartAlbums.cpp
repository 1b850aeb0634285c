// The catalogue service's smart albums: saving, renaming, deleting and reading them. A
// smart album is a row of its own keyed by guid (names are unique among smart albums);
// its proxy item, when one was stored, follows its name and goes with it.
#include "ExploreServiceImpl.h"

#include "ExplorePaths.h"
#include "ExploreNameOrder.h"
#include "ExploreSmartAlbumCodec.h"
#include "ExploreSmartAlbums.h"

#include <ZRQtExplore/ZRExploreSmartAlbumProxy.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/ZRErrors.h>

#include <QDateTime>

namespace explore {

namespace {

// The change carries the key the proxy item would have, worked out from the guid alone, so it can
// be announced whether or not a proxy was stored.
ZRExploreServiceChange smartAlbumChange(ZRExploreMessage kind, const QString& guid, const QString& name) {
  ZRExploreServiceChange change(kind, kExploreItemTypeSmartAlbum, ZRExploreSmartAlbumProxy::keyForGuid(guid));
  change.setGuid(guid);
  change.setName(name);
  return change;
}

// The proxy item takes the smart album's name.
int32_t renameProxy(WriteContext& context, const QString& guid, const QString& name) {
  // name_key is derived from name, so both are written together or the item would still sort under
  // its old name. With no proxy stored the UPDATE matches no row, which is no error, so callers
  // need not check for one first.
  return context.sql.exec(QStringLiteral("UPDATE items SET name = ?, name_key = ? WHERE key = ?"),
                          {name, nameOrderKey(name), ZRExploreSmartAlbumProxy::keyForGuid(guid).show()});
}

// The smart album the criteria name: by their guid, else by the first name given.
int32_t findNamed(ExploreSql& sql, const QString& guid, const QString& name, SmartAlbumRow& row) {
  // Finding nothing is not a failure: the result is 0 and row.guid stays empty, which callers must
  // test apart from the code. The name is tried when no guid was given and also when the guid
  // matched no row; a database error in the first search skips the second.
  int32_t result = guid.isEmpty() ? 0 : findSmartAlbum(sql, "guid", guid, row);
  if (result == 0 && row.guid.isEmpty() && !name.isEmpty()) result = findSmartAlbum(sql, "name", name, row);
  return result;
}

}  // namespace

// Inserts or updates by guid in one write: the album's row, its members and the proxy's name go
// together, and a step that fails skips those after it and hands its code to write.
int32_t ExploreServiceImpl::saveSmartAlbum(ZRExploreSearchParams* params, bool storePublished, __ZRProgress* progress) {
  if (!params || params->name().isEmpty()) return EXPLORE_LOGGED(kZRBadArgumentErr);
  if (const int32_t result = usable(nullptr)) return result;
  if (progress && ZRProgressGetCancel(progress)) return kUserCancelledErr;
  // The write works from this copy, so what is stored, matched and announced is the same set of
  // criteria throughout.
  const ZRExploreSearchParams criteria(*params);
  QByteArray stored;
  // Encoded before the write starts, so criteria that cannot be encoded end the call with the
  // database untouched.
  if (const int32_t result = encodeSmartAlbumCriteria(criteria, stored)) return result;
  const QString guid = criteria.id().isEmpty() ? ZRQtStringUtils::createUniqueID() : criteria.id();
  bool published = criteria.published();
  return write(
      [guid, criteria, stored, storePublished, params, &published](WriteContext& context) {
        SmartAlbumRow row, named;
        int32_t result = findSmartAlbum(context.sql, "guid", guid, row);
        if (result == 0) result = findSmartAlbum(context.sql, "name", criteria.name(), named);
        if (result != 0) return result;
        // The name may be held by this very album, as when only its criteria changed; just a
        // different guid holding it is refused.
        if (!named.guid.isEmpty() && named.guid != guid) {
          ZRLogUTF8("Catalogue: another smart album has that name.\n");
          return EXPLORE_LOGGED(kZRBadArgumentErr);
        }
        // New or not is decided by the row, not by whether the caller gave an id: an album saved
        // with the guid of a deleted one finds no row and is inserted again under that guid.
        const bool fresh = row.guid.isEmpty();
        // Without storePublished an existing album keeps its stored flag: a row with published = 1
        // saved from params holding false stays 1. A new album takes the flag from params either
        // way.
        if (!fresh && !storePublished) published = row.published;
        const qlonglong now = QDateTime::currentMSecsSinceEpoch();
        result = fresh ? context.sql.exec(QStringLiteral("INSERT INTO smart_albums (guid, name, published, criteria, "
                                                         "created, modified) VALUES (?, ?, ?, ?, ?, ?)"),
                                          {guid, criteria.name(), published, stored, now, now})
                       : context.sql.exec(QStringLiteral("UPDATE smart_albums SET name = ?, published = ?, criteria = ?, "
                                                         "modified = ? WHERE guid = ?"),
                                          {criteria.name(), published, stored, now, guid});
        // The stored members follow from the criteria, so they are refilled in the same write that
        // changes these.
        if (result == 0) result = refillSmartMembers(context, guid, criteria);
        if (result == 0) result = renameProxy(context, guid, criteria.name());
        if (result != 0) return result;
        ZRExploreServiceChange change =
            smartAlbumChange(fresh ? kExploreMessageAdd : kExploreMessageUpdate, guid, criteria.name());
        // Compared with the row as read before the UPDATE. When the stored flag was kept above the
        // two are equal, so the hint goes out only for a change that was asked for.
        if (!fresh && row.published != published) change.setFlags(kExploreHintPublishChange);
        context.announce(change);
        // The caller's object learns its guid and flag through afterCommit rather than here, where
        // a later failure could still undo the row.
        context.afterCommit.push_back([params, guid, &published]() {
          params->setId(guid);
          params->setPublished(published);
        });
        return 0;
      },
      nullptr);
}

int32_t ExploreServiceImpl::renameSmartAlbum(ZRExploreSearchParams* params, const QString& oldName,
                                             const QString& newName, __ZRProgress* progress) {
  if (!params || newName.isEmpty()) return EXPLORE_LOGGED(kZRBadArgumentErr);
  if (const int32_t result = usable(nullptr)) return result;
  if (progress && ZRProgressGetCancel(progress)) return kUserCancelledErr;
  const QString guid = params->id();
  // An explicit old name takes the place of the one in params, but it only counts if the guid in
  // params finds no album.
  const QString name = oldName.isEmpty() ? params->name() : oldName;
  return write(
      [guid, name, newName, params](WriteContext& context) {
        SmartAlbumRow row, named;
        int32_t result = findNamed(context.sql, guid, name, row);
        // Unlike a delete, renaming an album that cannot be found is an error.
        if (result == 0 && row.guid.isEmpty()) return EXPLORE_LOGGED(kZRNotFoundErr);
        if (result == 0) result = findSmartAlbum(context.sql, "name", newName, named);
        if (result != 0) return result;
        if (!named.guid.isEmpty() && named.guid != row.guid) {
          ZRLogUTF8("Catalogue: another smart album has that name.\n");
          return EXPLORE_LOGGED(kZRBadArgumentErr);
        }
        const QString found = row.guid;
        // Queued before the early return below, so params receives the guid and name even when the
        // album already has that name and nothing is written.
        context.afterCommit.push_back([params, found, newName]() {
          params->setId(found);
          params->setName(newName);
        });
        // The same name again leaves the modified date alone and announces nothing.
        if (row.name == newName) return 0;
        result = context.sql.exec(QStringLiteral("UPDATE smart_albums SET name = ?, modified = ? WHERE guid = ?"),
                                  {newName, QDateTime::currentMSecsSinceEpoch(), row.guid});
        if (result == 0) result = renameProxy(context, row.guid, newName);
        if (result == 0) context.announce(smartAlbumChange(kExploreMessageUpdate, row.guid, newName));
        return result;
      },
      nullptr);
}

int32_t ExploreServiceImpl::deleteSmartAlbum(ZRExploreSearchParams* params) {
  if (!params) return EXPLORE_LOGGED(kZRBadArgumentErr);
  if (const int32_t result = usable(nullptr)) return result;
  const QString guid = params->id();
  const QString name = params->name();
  // Deleting what is gone already does nothing: an undo that restores it saves it again
  // under the same guid.
  return write(
      [this, guid, name](WriteContext& context) {
        SmartAlbumRow row;
        int32_t result = findNamed(context.sql, guid, name, row);
        if (result != 0 || row.guid.isEmpty()) return result;
        result = context.sql.exec(QStringLiteral("DELETE FROM smart_albums WHERE guid = ?"), {row.guid});
        // Members are rows of their own table, tied to the album by its guid, and are deleted
        // explicitly along with it.
        if (result == 0) result = context.sql.exec(QStringLiteral("DELETE FROM smart_members WHERE album = ?"), {row.guid});
        ItemRow proxy;
        if (result == 0) result = findItem(context.sql, ZRExploreSmartAlbumProxy::keyForGuid(row.guid).show(), proxy);
        if (result != 0) return result;
        // With a proxy stored, the rest is left to removeItemTree and no change is announced here;
        // without one, the removal is announced directly below.
        if (proxy.id != 0) return removeItemTree(context, proxy, true);
        context.announce(smartAlbumChange(kExploreMessageRemove, row.guid, row.name));
        return 0;
      },
      nullptr);
}

// Albums are appended to the list, which is not cleared first; if the read fails it is left as it
// was.
int32_t ExploreServiceImpl::getSmartAlbumsCopy(QList<ZRExploreSearchParams*>& albums) {
  if (const int32_t result = usable(nullptr)) return result;
  QList<SmartAlbumRow> rows;
  const int32_t result = read([&](ExploreSql& sql) { return listSmartAlbums(sql, rows); });
  if (result != 0) return result;
  for (const SmartAlbumRow& row : rows) {
    ZRExploreSearchParams* params = nullptr;
    // One that cannot be read is left out (and logged); the others still show.
    if (paramsOfRow(row, params) == 0) albums.append(params);
  }
  return 0;
}

// column names the field to search, "name" or "guid" from the two callers below. An empty value,
// an unusable catalogue, a failed read and no match all give null, so the caller cannot tell them
// apart.
ZRExploreSearchParams* ExploreServiceImpl::smartAlbumCopy(const char* column, const QString& value) {
  if (value.isEmpty() || usable(nullptr) != 0) return nullptr;
  SmartAlbumRow row;
  if (read([&](ExploreSql& sql) { return findSmartAlbum(sql, column, value, row); }) != 0 || row.guid.isEmpty())
    return nullptr;
  ZRExploreSearchParams* params = nullptr;
  paramsOfRow(row, params);
  return params;
}

ZRExploreSearchParams* ExploreServiceImpl::getSmartAlbumByNameCopy(const QString& name) {
  return smartAlbumCopy("name", name);
}

ZRExploreSearchParams* ExploreServiceImpl::getSmartAlbumByGuidCopy(const QString& guid) {
  return smartAlbumCopy("guid", guid);
}

}  // namespace explore
