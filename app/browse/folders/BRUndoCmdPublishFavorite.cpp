/*
 * Sets a folder's publish state through the pane, redo with the stored flag and undo with its
 * negation; without a pane the result keeps its last value.
 */
#include "BRUndoCmdPublishFavorite.h"

#include "BRFoldersPane.h"

BRUndoCmdPublishFavorite::BRUndoCmdPublishFavorite(BRFoldersPane* pane, const QString& exploreId, bool publish)
    : mPane(pane), mExploreId(exploreId), mPublish(publish) {}

void BRUndoCmdPublishFavorite::redo() {
  if (mPane != nullptr) mResult = mPane->setFolderPublishState(mExploreId, mPublish);
}

void BRUndoCmdPublishFavorite::undo() {
  if (mPane != nullptr) mResult = mPane->setFolderPublishState(mExploreId, !mPublish);
}
