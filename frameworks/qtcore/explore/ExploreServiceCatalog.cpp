// The cataloguer: folder trees brought into the catalogue with their metadata by a few
// workers, folder by folder (each one an explore of its own), with progress messages. The
// workers are the calling thread and workers of the process's pool (CBaseRunOnThreads): each
// takes folders from the tree's queue until it is empty and no folder is being explored that
// could add more, so a worker only ever waits for one that is at work.
#include "ExploreServiceImpl.h"

#include "ExplorePaths.h"

#include <ZRQtBase/ZRConfig.h>

#include <ZRCore/CBaseRunOnThreads.h>
#include <ZRCore/ZRErrors.h>

#include <deque>
#include <thread>

namespace explore {

void ExploreServiceImpl::postProgress(ZRExploreMessage kind, const QString& folder, float percent) {
  ZRExploreServiceChange change(kind, kExploreItemTypeFolder, ZRExploreKey(folder));
  change.setProgress(percent);
  if (mNotifier) mNotifier->post({change});
}

int32_t ExploreServiceImpl::catalogFolderSync(const QList<ZRExploreKey>& keys, int32_t depth, __ZRProgress* progress) {
  if (const int32_t result = usable(nullptr)) return result;
  for (const ZRExploreKey& key : keys)
    if (!isPathKey(key.show())) return EXPLORE_LOGGED(kZRBadArgumentErr);
  int32_t configured = -1;
  if (mConfig != nullptr)
    mConfig->valueInt(QStringLiteral("browse"), QStringLiteral("catalog_cores"), configured);
  const int32_t threads = catalogCores(configured, static_cast<int32_t>(std::thread::hardware_concurrency()));

  int32_t failure = 0;
  for (const ZRExploreKey& key : keys) {
    const QString root = key.show();
    struct Folder {
      QString path;
      int32_t level;
    };
    std::mutex mutex;  // guards the queue, the counts and `failure`
    std::condition_variable changed;
    std::deque<Folder> queue{{root, 0}};
    int32_t active = 0;
    {
      std::lock_guard<std::mutex> lock(mPauseMutex);
      mCatalogues.insert(root, Cataloguing());
    }
    postProgress(kExploreMessageCatalogRootBegin, root, 0.0f);
    const auto worker = [&]() {
      for (;;) {
        Folder folder;
        {
          std::unique_lock<std::mutex> lock(mutex);
          changed.wait(lock, [&]() { return !queue.empty() || active == 0 || failure != 0; });
          if (queue.empty() || failure != 0) return;
          folder = queue.front();
          queue.pop_front();
          ++active;
        }
        int32_t result = waitWhileCatalogerPaused() ? 0 : kZRObjectNotObtainedErr;
        if (result == 0 && progress && ZRProgressGetCancel(progress)) result = kUserCancelledErr;
        ZRExploreDSPathResultList found;
        if (result == 0) {
          postProgress(kExploreMessageStartProcessingWatchedFolder, folder.path, 0.0f);
          ZRExploreKey ignored;
          result = exploreFolders(ZRQtPath(folder.path, true), ZRExploreParams(), ignored, &found, progress, nullptr,
                                  folder.level > 0 ? root : QString());
          if (result == 0) requestPreviews(found);
          // A sub-folder that went while the tree was catalogued is passed over.
          if (result == kZRNotFoundErr && folder.level > 0) result = 0;
          postProgress(kExploreMessageStopProcessingWatchedFolder, folder.path, 100.0f);
        }
        {
          float percent = 0.0f;
          std::lock_guard<std::mutex> lock(mutex);
          --active;
          if (result != 0 && failure == 0) failure = result;
          const bool deeper = depth <= 0 || folder.level < depth;
          int32_t added = 0;
          if (result == 0 && deeper)
            for (const ZRExploreDSPathResult& entry : found)
              if (entry.path().isFolder() && entry.kind() != ZRExploreDSPathResult::kRemoved) {
                queue.push_back({entry.path().text(), folder.level + 1});
                ++added;
              }
          std::lock_guard<std::mutex> counts(mPauseMutex);
          Cataloguing& state = mCatalogues[root];
          state.known += added;
          ++state.done;
          // Folders found later lower the share done; what was reported once is not taken
          // back. Posted under the lock, so the reports arrive in the order they rise.
          percent = std::max(state.reported, 100.0f * static_cast<float>(state.done) / static_cast<float>(state.known));
          if (result == 0 && percent > state.reported && percent < 100.0f)
            postProgress(kExploreMessageProcessingWatchedFolder, root, percent);
          state.reported = percent;
        }
        changed.notify_all();
      }
    };
    // Each job is one worker's loop. A loop that the pool gets to late, or that runs after
    // another on the same thread, finds the queue empty and nobody at work, and ends.
    CBaseRunOnThreads(static_cast<size_t>(threads), static_cast<size_t>(threads), [&](size_t) { worker(); });
    {
      std::lock_guard<std::mutex> lock(mPauseMutex);
      mCatalogues.remove(root);
    }
    // Once the catalogue follows its roots, what was just catalogued is followed as well,
    // not only from the next start on.
    if (failure == 0 && mFollowingFavorites) {
      QStringList watched;
      watchCataloguedFolders(root, watched);
    }
    postProgress(kExploreMessageProcessingWatchedFolder, root, 100.0f);
    postProgress(kExploreMessageCatalogRootEnd, root, 100.0f);
    if (failure != 0) break;
  }
  if (failure != 0 && failure != kUserCancelledErr) EXPLORE_LOGGED(failure);
  return failure;
}

int32_t ExploreServiceImpl::getWatchedFolderScanProgress(const ZRQtPath& path) {
  const QString text = path.text();
  std::lock_guard<std::mutex> lock(mPauseMutex);
  for (auto it = mCatalogues.cbegin(); it != mCatalogues.cend(); ++it) {
    QString low, high;
    belowRange(it.key(), low, high);
    if (text == it.key() || (text > low && text < high))
      return std::min(100, static_cast<int32_t>(it->reported));
  }
  return 100;
}

int32_t ExploreServiceImpl::getRootFavorites(QList<ZRExploreKey>& keys) {
  keys.clear();
  if (const int32_t result = usable(nullptr)) return result;
  return read([&](ExploreSql& sql) {
    int32_t result = 0;
    ExploreStatement* query = sql.statement(
        QStringLiteral("SELECT key FROM items WHERE favorite_root = 1 AND type = ? ORDER BY path"), result);
    if (!query) return result;
    StatementDone done(query);
    result = sql.run(*query, {kExploreItemTypeFolder});
    while (result == 0 && query->next()) keys.append(ZRExploreKey(query->value(0).toString()));
    return result;
  });
}

}  // namespace explore
