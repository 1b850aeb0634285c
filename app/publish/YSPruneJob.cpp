/*
 * Walks the remote folder tree depth first and deletes the folders it finds empty; a parent lists
 * a surviving sub-folder again, since deletions below may have emptied it.
 */
#include "YSPruneJob.h"

#include <ZRQtRemote/ZRRemoteDrive.h>

YSPruneJob::YSPruneJob(ZRRemoteDrive* drive, const QString& rootFolderId) : mDrive(drive), mRootFolderId(rootFolderId) {}

int32_t YSPruneJob::Run() {
  if (mDrive != nullptr && !mRootFolderId.isEmpty()) pruneFolder(mRootFolderId);
  return 0;
}

QString YSPruneJob::pruneFolder(const QString& folderId, int depth) {
  if (GetStop() || depth > kMaxDepth) return QString();
  ZRRemoteDriveResult listing;
  if (!mDrive->listFolder(folderId, kZRRemoteListBoth, listing)) return QString();
  if (listing.childIds.isEmpty() && folderId != mRootFolderId) {
    ZRRemoteDriveResult removed;
    return mDrive->deleteItems(QStringList{folderId}, removed) ? folderId : QString();
  }
  for (const QString& subFolder : listing.folderIds) {
    const QString result = pruneFolder(subFolder, depth + 1);
    if (GetStop()) break;
    if (result == subFolder) continue;
    // Its own empty sub-folders may have gone: look again.
    ZRRemoteDriveResult again;
    // With A holding only an empty B, B's own call deletes B, then this second listing finds A
    // empty and deletes it. A sub-folder below the depth limit was never listed, so it is skipped
    // here too.
    if (depth + 1 <= kMaxDepth && mDrive->listFolder(subFolder, kZRRemoteListChildren, again) && again.childIds.isEmpty()) {
      ZRRemoteDriveResult removed;
      mDrive->deleteItems(QStringList{subFolder}, removed);
    }
  }
  return QString();
}
