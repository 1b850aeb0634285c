// The statement that finds the catalogued folders to follow: every folder inside a
// catalogued root (the root included), all of them or those at and below one folder, in
// path order. Its four values: 1 when every folder is wanted, then three times the folder
// at and below which they are.
#pragma once

#include <ZRQtCore/ZRExploreTypes.h>

#include <QString>

namespace explore {

inline QString cataloguedFoldersStatement() {
  // The folder type is written into the text, not bound: only then can SQLite walk the
  // partial index of the folders (in path order) instead of every item, with the roots'
  // own index for each folder.
  return QStringLiteral(
             "SELECT f.path FROM items f WHERE f.type = %1 AND f.path <> '' AND EXISTS (SELECT 1 FROM items r "
             "WHERE r.favorite_root = 1 AND r.path <> '' AND (f.path = r.path OR r.path = '/' OR "
             "substr(f.path, 1, length(r.path) + 1) = r.path || '/')) AND (? OR f.path = ? OR "
             "substr(f.path, 1, length(?) + 1) = ? || '/') ORDER BY f.path")
      .arg(kExploreItemTypeFolder);
}

}  // namespace explore
