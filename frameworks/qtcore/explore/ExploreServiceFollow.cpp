// The catalogue following its catalogued folders on disk: what the data-source watcher
// reports is applied as explore would find it. Moves go first, through updatePath, so the
// items keep their guids; then the folder is explored, which finds additions, changes,
// removals and renames within it. Everything here is idempotent: a change the program made
// itself and applied already (a file operation's updatePath) finds nothing left to do.
//
// An explore that follows events takes out only what the events name as gone. What it finds
// missing otherwise may be on its way elsewhere: a file moved on to another folder while the
// explore ran is missing here before its move is heard, and removing it then would lose its
// guid when the move arrives. A rescan (overflow, resume, a folder moved or deleted) has no
// events to go by and removes what is missing.
//
// A file renamed from outside onto a catalogued photo is how most programs save an edited
// photo: they write the new contents under a name of their own beside it, then rename that
// over the photo. When the file that moved carries nothing of the user's (it was only seen
// in passing), the photo it replaced keeps its item, guid, marks and settings, and its
// file is read again; only a photo that carries the user's marks or albums moves over the
// one it replaced.
#include "ExploreServiceImpl.h"

#include "ExplorePaths.h"
#include "ExploreRoots.h"

#include <ZRCore/ZRErrors.h>


namespace explore {

void ExploreServiceImpl::followFolder(const ZRQtPath& folder, bool removeMissing, const QSet<QString>& gone) {
  // On a volume that went away the folder looks empty: its records stay until it is back.
  if (usable(nullptr) != 0 || !onVolumeOnline(folder.text())) return;
  ZRExploreDSPathResultList results;
  ZRExploreKey key;
  ZRExploreParams params;
  params.removeMissing = removeMissing;
  const int32_t result = exploreFolders(folder, params, key, &results, nullptr, &gone);
  if (result != 0) return;  // a folder that went: its parent's explore takes it out
  requestPreviews(results);
  // A rescan (at start-up among others) also picks up the previews a quit left undone.
  if (removeMissing) requestWaitingPreviews(key, results);
  for (const ZRExploreDSPathResult& entry : results) {
    if (entry.kind() != ZRExploreDSPathResult::kAdded || !entry.path().isFolder()) continue;
    // A new folder tree: catalogued whole, each folder followed.
    if (mWatcher) mWatcher->watchPath(entry.path(), &mFollower);
    followFolder(entry.path(), true);
  }
}

void ExploreServiceImpl::Follower::dataSourceChanged(const ZRQtPath& folder, const ZRExploreDSPathResultList& results) {
  for (int i = 0; i + 1 < results.size(); ++i) {
    const ZRExploreDSPathResult& from = results.at(i);
    const ZRExploreDSPathResult& to = results.at(i + 1);
    if (from.kind() != ZRExploreDSPathResult::kMoved || from.flag() || to.kind() != ZRExploreDSPathResult::kMoved ||
        !to.flag())
      continue;
    // Both folders hear of a move across folders; the first to apply it moves the item.
    if (mService.onVolumeOnline(from.path().text()) && !mService.replacedByNewFile(from.path(), to.path()))
      mService.updatePath(from.path(), to.path(), nullptr);
    ++i;
  }
  // Gone for good (deleted, or moved out of every followed folder): the explore takes these
  // out with its other writes, unless they are back on disk.
  QSet<QString> gone;
  for (const ZRExploreDSPathResult& entry : results)
    if (entry.kind() == ZRExploreDSPathResult::kRemoved) gone.insert(entry.path().text());
  mService.followFolder(folder, false, gone);
  mService.noteSidecarChanges(folder, results);
}

bool ExploreServiceImpl::replacedByNewFile(const ZRQtPath& from, const ZRQtPath& to) {
  if (from.isFolder() || to.isFolder()) return false;
  ZRExploreKey fromKey, toKey;
  if (keyFromPath(from, fromKey) != 0 || keyFromPath(to, toKey) != 0 || usable(nullptr) != 0) return false;
  bool replaced = false;
  const QString source = fromKey.show(), target = toKey.show();
  const int32_t result = write(
      [&replaced, source, target, this](WriteContext& context) {
        ItemRow moved, there;
        int32_t written = findItem(context.sql, source, moved);
        if (written == 0) written = findItem(context.sql, target, there);
        if (written != 0 || moved.id == 0 || there.id == 0 || moved.type != kExploreItemTypePhoto ||
            there.type != kExploreItemTypePhoto)
          return written;
        // Whether the file that moved carries anything a user gave it here: a change of its
        // metadata or a place in an album.
        ExploreStatement* query = context.sql.statement(
            QStringLiteral("SELECT COALESCE((SELECT user_mask FROM metadata WHERE item = ?), 0), "
                           "EXISTS (SELECT 1 FROM children c JOIN items a ON a.key = c.owner_key "
                           "WHERE c.child_key = ? AND a.type = ?)"),
            written);
        if (!query) return written;
        bool own = true;
        {
          StatementDone done(query);
          written = context.sql.run(*query, {QVariant::fromValue<qlonglong>(moved.id), moved.key, kExploreItemTypeAlbum});
          if (written == 0 && query->next()) own = query->value(0).toLongLong() != 0 || query->value(1).toBool();
        }
        if (written != 0 || own) return written;
        written = removeItemTree(context, moved, true);
        replaced = written == 0;
        return written;
      },
      nullptr);
  return result == 0 && replaced;
}

void ExploreServiceImpl::Follower::dataSourceNeedsRescan(const ZRQtPath& folder) {
  mService.followFolder(folder, true);
}

int32_t ExploreServiceImpl::resumeFavoriteWatchers(bool rescan) {
  if (const int32_t result = usable(nullptr)) return result;
  if (!mWatcher) return kZRObjectNotObtainedErr;
  QStringList folders;
  int32_t result = watchCataloguedFolders(QString(), folders);
  if (result != 0 && folders.isEmpty()) return result;
  // Folders catalogued from now on are followed as soon as they are.
  mFollowingFavorites = true;
  // Bringing them up to date can take long (a big tree, every photo's metadata): it runs on
  // the watcher's thread, where their changes are followed too, never on the caller's (the
  // window's, at start-up).
  if (rescan) mWatcher->rescanFolders(folders);
  return result;
}

int32_t ExploreServiceImpl::watchCataloguedFolders(const QString& below, QStringList& folders) {
  folders.clear();
  if (!mWatcher) return kZRObjectNotObtainedErr;
  int32_t result = read([&](ExploreSql& sql) {
    int32_t code = 0;
    ExploreStatement* query = sql.statement(cataloguedFoldersStatement(), code);
    if (!query) return code;
    StatementDone done(query);
    const bool all = below.isEmpty() || below == QLatin1String("/");
    code = sql.run(*query, {all ? 1 : 0, below, below, below});
    while (code == 0 && query->next()) folders << query->value(0).toString();
    return code;
  });
  if (result != 0) return result;
  for (const QString& folder : folders) {
    const int32_t watched = mWatcher->watchPath(ZRQtPath(folder, true), &mFollower);
    // A folder that cannot be watched (gone, or beyond the system's limit) is passed over.
    if (watched != 0 && watched != ENOENT && watched != ENOSPC && result == 0) result = watched;
  }
  return result;
}

}  // namespace explore
