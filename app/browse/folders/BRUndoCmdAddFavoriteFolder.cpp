/*
 * Marks a list of folders as catalogued through the folders pane and unmarks the same list on
 * undo, doing nothing without a pane.
 */
#include "BRUndoCmdAddFavoriteFolder.h"

#include "BRFoldersPane.h"
#include "KLSourcesModel.h"

#include <ZRCore/ZRLog.h>

BRUndoCmdAddFavoriteFolder::BRUndoCmdAddFavoriteFolder(BRFoldersPane* pane, const QList<ZRQtPath>& paths, bool select)
    : mPane(pane), mSelect(select), mPaths(paths) {}

void BRUndoCmdAddFavoriteFolder::redo() {
  ZRLogUTF8("BRUndoCmdAddFavoriteFolder::redo()\n");
  if (mPane == nullptr) return;
  mPane->addFavoriteSourceImpl(mPaths, false);
  if (mSelect && !mPaths.isEmpty()) mPane->selectPath(mPaths.last(), kBRSourceTypeFavorite);
}

void BRUndoCmdAddFavoriteFolder::undo() {
  ZRLogUTF8("BRUndoCmdAddFavoriteFolder::undo()\n");
  if (mPane == nullptr) return;
  for (const ZRQtPath& path : mPaths) KLSourcesModel::removeFavorite(path);
  // The marks are cleared first so that a single refresh covers all the folders; only then is the
  // pane told of each removal.
  mPane->refreshSources();
  for (const ZRQtPath& path : mPaths) mPane->onFavoriteRemovedFromSources(path);
}
