// The catalogue service's whole-tree operations that the file operations use to take a
// folder's or photo's records out of the catalogue and put them back: the copies of an
// item and everything below it, and linking a stored item under its parent again.
#include "ExploreServiceImpl.h"

#include "ExplorePaths.h"

#include <ZRQtExplore/ZRExploreItemLocker.h>

#include <ZRCore/ZRErrors.h>


#include <algorithm>

namespace explore {

int32_t ExploreServiceImpl::getExploreItemAndDescendants(const ZRQtPath& path, QList<ZRExploreBaseItem*>& items) {
  ZRExploreKey key;
  if (const int32_t result = keyFromPath(path, key)) return result;
  if (const int32_t result = usable(nullptr)) return result;
  const QString top = key.show();
  QStringList keys;
  int32_t result = read([&](ExploreSql& sql) {
    QVariantList values{top};
    const QString below = belowCondition(QStringLiteral("path"), top, values);
    int32_t found = 0;
    ExploreStatement* query = sql.statement(QStringLiteral("SELECT key, path FROM items WHERE path = ? OR ") + below, found);
    if (!query) return found;
    StatementDone done(query);
    found = sql.run(*query, values);
    QList<QPair<QString, QString>> rows;
    while (found == 0 && query->next()) rows.append({query->value(0).toString(), query->value(1).toString()});
    // A folder before what it holds: shorter paths first, then by path for a stable order.
    std::sort(rows.begin(), rows.end(), [](const QPair<QString, QString>& a, const QPair<QString, QString>& b) {
      const int depthA = a.second.count(QLatin1Char('/')), depthB = b.second.count(QLatin1Char('/'));
      return depthA != depthB ? depthA < depthB : a.second < b.second;
    });
    for (const auto& row : rows) keys.append(row.first);
    return found;
  });
  for (int i = 0; result == 0 && i < keys.size(); ++i) {
    ZRExploreBaseItem* item = nullptr;
    result = readCopy(ZRExploreKey(keys.at(i)), kExploreReadDefault, item, nullptr);
    if (result == 0 && item) items.append(item);
  }
  return result;
}

int32_t ExploreServiceImpl::reparent(ZRExploreBaseItem* item) {
  if (!item) return EXPLORE_LOGGED(kZRBadArgumentErr);
  ZRExploreKey key, parent;
  {
    ZRExploreItemLocker lock(item);
    key = item->key();
    parent = item->parent();
  }
  if (!key.isValid() || !parent.isValid()) return EXPLORE_LOGGED(kZRBadArgumentErr);
  if (const int32_t result = usable(nullptr)) return result;
  const QString itemKey = key.show(), parentKey = parent.show();
  return write(
      [itemKey, parentKey](WriteContext& context) {
        ItemRow row;
        int32_t written = findItem(context.sql, itemKey, row);
        if (written != 0) return written;
        if (row.id == 0) return EXPLORE_LOGGED(kZRNotFoundErr);
        if (row.parentKey == parentKey) return 0;
        written = context.sql.exec(QStringLiteral("UPDATE items SET parent_key = ? WHERE id = ?"), {parentKey, static_cast<qlonglong>(row.id)});
        if (written == 0)
          written = announceFolderChange(context, row.parentKey, kExploreHintRemoveFromFolder, ZRExploreKey(itemKey),
                                         row.guid);
        if (written == 0)
          written = announceFolderChange(context, parentKey, kExploreHintAddToFolder, ZRExploreKey(itemKey), row.guid);
        return written;
      },
      nullptr);
}

}  // namespace explore
