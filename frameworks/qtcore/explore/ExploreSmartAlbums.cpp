/*
 * Turns stored smart album criteria into search nodes and keeps the table smart_members in line
 * with them. Two paths write that table: a refill empties one album and fills it again with a
 * single INSERT from a condition built out of its node, while following a write tests each touched
 * photo against each readable album and changes the rows that differ. Both run inside a write on
 * the context's connection. Errors travel back as result codes, and an empty guid stands for a row
 * that was not found.
 */
#include "ExploreSmartAlbums.h"

#include "ExploreItemStore.h"
#include "ExplorePaths.h"
#include "ExploreSearch.h"
#include "ExploreSmartAlbumCodec.h"

#include <ZRQtExplore/ZRExploreSearchNode.h>
#include <ZRQtExplore/ZRExploreSmartAlbumProxy.h>

#include <ZRCore/ZRErrors.h>

#include <QHash>
#include <QSet>

namespace explore {

namespace {

// The columns are read by position, so each statement text passed here has to select guid, name,
// published and criteria in that order. `rows` is emptied first and stays empty when the statement
// cannot be prepared or run.
int32_t readRows(ExploreSql& sql, const QString& text, const QVariantList& values, QList<SmartAlbumRow>& rows) {
  rows.clear();
  int32_t result = 0;
  ExploreStatement* query = sql.statement(text, result);
  if (!query) return result;
  StatementDone done(query);
  result = sql.run(*query, values);
  while (result == 0 && query->next()) {
    SmartAlbumRow row;
    row.guid = query->value(0).toString();
    row.name = query->value(1).toString();
    row.published = query->value(2).toBool();
    row.criteria = query->value(3).toByteArray();
    rows.append(row);
  }
  return result;
}

// The decoded criteria of each stored form, kept on the writer's thread between writes.
struct Rule {
  QString guid;
  QString name;
  ZRExploreSearchNode* node = nullptr;  // owned reference
};

// The cache is keyed by the stored bytes themselves, so edited criteria simply miss and are
// decoded anew, and albums with equal criteria share an entry. Forms that fail to decode are not
// kept and are tried again next time. Once 257 entries are held, the next new form empties the
// cache before it is inserted. The caller owns the returned reference and must release it.
ZRExploreSearchNode* ruleNode(const SmartAlbumRow& row) {
  static thread_local QHash<QByteArray, ZRExploreSearchParams> decoded;
  auto found = decoded.find(row.criteria);
  if (found == decoded.end()) {
    ZRExploreSearchParams params;
    if (decodeSmartAlbumCriteria(row.criteria, params) != 0) return nullptr;
    if (decoded.size() > 256) decoded.clear();
    found = decoded.insert(row.criteria, params);
  }
  return new ZRExploreSearchNode(*found);
}

int32_t isMember(ExploreSql& sql, const QString& album, const QString& guid, bool& member) {
  member = false;
  int32_t result = 0;
  ExploreStatement* query = sql.statement(QStringLiteral("SELECT 1 FROM smart_members WHERE album = ? AND item_guid = ?"), result);
  if (!query) return result;
  StatementDone done(query);
  result = sql.run(*query, {album, guid});
  if (result == 0) member = query->next();
  return result;
}

}  // namespace

// The column name becomes part of the statement text, as a name cannot be bound, so it must be a
// constant of the code; the value is bound. When nothing matches, the result is 0 and `row` is a
// blank one.
int32_t findSmartAlbum(ExploreSql& sql, const char* column, const QString& value, SmartAlbumRow& row) {
  row = SmartAlbumRow();
  QList<SmartAlbumRow> rows;
  const int32_t result = readRows(
      sql, QStringLiteral("SELECT guid, name, published, criteria FROM smart_albums WHERE %1 = ?").arg(QLatin1String(column)),
      {value}, rows);
  if (result == 0 && !rows.isEmpty()) row = rows.first();
  return result;
}

int32_t listSmartAlbums(ExploreSql& sql, QList<SmartAlbumRow>& rows) {
  return readRows(sql, QStringLiteral("SELECT guid, name, published, criteria FROM smart_albums ORDER BY name"), {},
                  rows);
}

int32_t paramsOfRow(const SmartAlbumRow& row, ZRExploreSearchParams*& params) {
  params = nullptr;
  auto* made = new ZRExploreSearchParams();
  if (decodeSmartAlbumCriteria(row.criteria, *made) != 0) {
    made->Release();
    ZRLogUTF8("Catalogue: the criteria of a smart album could not be read.\n");
    return EXPLORE_LOGGED(kZRInvalidDataErr);
  }
  made->setName(row.name);
  made->setId(row.guid);
  made->setPublished(row.published);
  params = made;
  return 0;
}

// The old members go first, so photos that no longer match do not linger. On failure part of this
// may be done, and undoing it is left to the surrounding write.
int32_t refillSmartMembers(WriteContext& context, const QString& guid, const ZRExploreSearchParams& params) {
  int32_t result = context.sql.exec(QStringLiteral("DELETE FROM smart_members WHERE album = ?"), {guid});
  if (result != 0) return result;
  ZRExploreSearchNode* node = new ZRExploreSearchNode(params);
  SqlCondition condition;
  // The guid has to be the first value: its placeholder stands in the SELECT list, ahead of those
  // in the condition's text.
  condition.values << guid;
  buildCondition(*node, condition);
  node->Release();
  return context.sql.exec(
      QStringLiteral("INSERT INTO smart_members (album, item_guid) SELECT ?, i.guid FROM items i WHERE i.type = %1 AND ")
              .arg(kExploreItemTypePhoto) +
          condition.sql,
      condition.values);
}

int32_t followSmartAlbums(WriteContext& context, int first) {
  QList<QString> photoKeys;
  QSet<QString> seen;
  QStringList removed;
  const int end = context.changes.size();
  for (int i = first; i < end; ++i) {
    const ZRExploreServiceChange& change = context.changes.at(i);
    if (change.itemType() != kExploreItemTypePhoto) continue;
    // Removed photos are collected by guid, because their item rows can no longer be relied on for
    // a lookup by key.
    if (change.kind() == kExploreMessageRemove) {
      removed << change.guid();
    } else if ((change.kind() == kExploreMessageAdd || change.kind() == kExploreMessageUpdate) &&
               !seen.contains(change.key().show())) {
      seen.insert(change.key().show());
      photoKeys << change.key().show();
    }
  }
  int32_t result = 0;
  for (int i = 0; result == 0 && i < removed.size(); ++i)
    if (!removed.at(i).isEmpty())
      result = context.sql.exec(QStringLiteral("DELETE FROM smart_members WHERE item_guid = ?"), {removed.at(i)});
  if (result != 0 || photoKeys.isEmpty()) return result;

  QList<SmartAlbumRow> rows;
  result = listSmartAlbums(context.sql, rows);
  if (result != 0 || rows.isEmpty()) return result;
  std::vector<Rule> rules;
  for (const SmartAlbumRow& row : rows) {
    // A smart album whose stored form cannot be read has no members to follow.
    if (ZRExploreSearchNode* node = ruleNode(row)) rules.push_back({row.guid, row.name, node});
  }
  for (int k = 0; result == 0 && k < photoKeys.size(); ++k) {
    ItemRow photo;
    result = findItem(context.sql, photoKeys.at(k), photo);
    // A photo may have been added or changed and then removed within the same task, in which case
    // no row is found and it is passed over. An error also lands here and ends the loop through
    // its condition.
    if (result != 0 || photo.id == 0 || photo.type != kExploreItemTypePhoto) continue;
    for (const Rule& rule : rules) {
      bool match = false, member = false;
      result = itemMatches(context.sql, *rule.node, photo.id, match);
      if (result == 0) result = isMember(context.sql, rule.guid, photo.guid, member);
      if (result != 0) break;
      // Only a difference is written and announced: a photo that matches and is already a member,
      // or does neither, leaves the table alone. With match true and member false a row is
      // inserted, the other way round it is deleted.
      if (match == member) continue;
      result = match ? context.sql.exec(QStringLiteral("INSERT INTO smart_members (album, item_guid) VALUES (?, ?)"),
                                        {rule.guid, photo.guid})
                     : context.sql.exec(QStringLiteral("DELETE FROM smart_members WHERE album = ? AND item_guid = ?"),
                                        {rule.guid, photo.guid});
      if (result != 0) break;
      ZRExploreServiceChange change(kExploreMessageUpdate, kExploreItemTypeSmartAlbum,
                                    ZRExploreSmartAlbumProxy::keyForGuid(rule.guid));
      change.setGuid(rule.guid);
      change.setName(rule.name);
      change.setFlags(match ? kExploreHintAddToAlbum : kExploreHintRemoveFromAlbum);
      change.setHintKey(ZRExploreKey(photo.key));
      change.setHintGuid(photo.guid);
      context.announce(change);
    }
  }
  // The loops above leave by break, not by return, so this line is reached after a failure too and
  // the node references are given back.
  for (Rule& rule : rules) rule.node->Release();
  return result;
}

}  // namespace explore
