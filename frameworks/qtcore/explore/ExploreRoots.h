// The catalogued (favourite) and watched roots in statements: whether an item lies inside
// one, and the catalogued folders to follow. Both are found through the partial indexes of
// the roots and the folders (catalogue version 3), never by walking every item.
#pragma once

#include <ZRQtExplore/ZRExploreTypes.h>

#include <QString>

namespace explore {

// Whether the item of the alias `item` lies at or below a root whose flag column
// ("favorite_root" or "watched_root") is set. `r.flag = 1` is written as the partial
// indexes say it, so SQLite takes them.
inline QString insideRoots(const char* item, const char* flagColumn) {
  return QStringLiteral(
             "EXISTS (SELECT 1 FROM items r WHERE r.%2 = 1 AND r.path <> '' AND "
             "(%1.path = r.path OR r.path = '/' OR substr(%1.path, 1, length(r.path) + 1) = r.path || '/'))")
      .arg(QLatin1String(item), QLatin1String(flagColumn));
}

// Every folder inside a catalogued root (the root included), all of them or those at and
// below one folder, in path order. Its four values: 1 when every folder is wanted, then
// three times the folder at and below which they are.
inline QString cataloguedFoldersStatement() {
  // The folder type is written into the text, not bound: only then can SQLite walk the
  // partial index of the folders (in path order) instead of every item.
  return QStringLiteral(
             "SELECT f.path FROM items f WHERE f.type = %1 AND f.path <> '' AND %2 AND (? OR f.path = ? OR "
             "substr(f.path, 1, length(?) + 1) = ? || '/') ORDER BY f.path")
      .arg(kExploreItemTypeFolder)
      .arg(insideRoots("f", "favorite_root"));
}

}  // namespace explore
