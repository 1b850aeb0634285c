// The data-source watcher over inotify: one thread waits on the inotify descriptor and a
// wake-up descriptor, turns the kernel's events into path results per watched folder,
// pairs the two halves of moves by their cookie, and calls the observers without holding
// its lock.
#include <ZRQtExplore/ZRExploreDSWatcher.h>

#include "ExplorePaths.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QFile>
#include <QHash>
#include <QList>
#include <QSet>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace explore {

namespace {

using Clock = std::chrono::steady_clock;

// IN_ONLYDIR makes adding a watch fail for anything but a directory. Plain writes are not asked
// for, so a file written in many pieces is reported as changed when its writer closes it.
constexpr uint32_t kMask = IN_CREATE | IN_DELETE | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                           IN_MOVE_SELF | IN_ONLYDIR;

class ExploreWatcher final : public ZRExploreDSWatcher {
 public:
  // The thread starts in the body, not in the initializer list: mThread is declared ahead of the
  // mutex and the tables that loop uses, and these must exist before it runs.
  ExploreWatcher(int inotify, int wake) : mInotify(inotify), mWake(wake) {
    mThread = std::thread([this]() { loop(); });
  }
  // The order matters: the flag is set under the lock, the wake-up ends a poll that may have no
  // time-out, and the descriptors are closed only after the join, since the thread reads them
  // until then.
  ~ExploreWatcher() override {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mStopping = true;
    }
    wake();
    mThread.join();
    close(mInotify);
    close(mWake);
  }

  // A folder has one kernel watch however many observers it has, and adding the same observer
  // twice has no further effect. ENOSPC is returned although the observer has been noted for
  // rescans; with other errors nothing is kept.
  int32_t watchPath(const ZRQtPath& path, IZRExploreDSWatcherObserver* observer) override {
    if (path.isEmpty() || !observer) return EXPLORE_LOGGED(kZRBadArgumentErr);
    const QString folder = path.text();
    std::unique_lock<std::mutex> lock(mMutex);
    if (!mWatches.contains(folder)) {
      // With a limit of 2 the third folder is refused, with 0 the first one is, and a negative
      // limit leaves the decision to the kernel.
      const bool overLimit = mWatchLimit >= 0 && mWatches.size() >= mWatchLimit;
      const int wd = overLimit ? -1 : inotify_add_watch(mInotify, QFile::encodeName(folder).constData(), kMask);
      if (wd < 0) {
        const int error = overLimit ? ENOSPC : errno;
        if (error != ENOSPC) return error;
        // Beyond the system's limit the kernel tells nothing of this folder: it is looked
        // at again from time to time, and whenever every folder is (overflow, resume).
        QList<IZRExploreDSWatcherObserver*>& observers = mUnwatched[folder];
        if (!observers.contains(observer)) observers.append(observer);
        if (!mLimitLogged) {
          mLimitLogged = true;
          ZRLogUTF8("Catalogue: the system's limit of watched folders is reached; folders beyond it are looked at "
                    "again from time to time instead.\n");
        }
        lock.unlock();
        wake();  // the poll's time-out now includes the look-again interval
        return error;
      }
      mWatches.insert(folder, wd);
      mFolders.insert(wd, folder);
    }
    QList<IZRExploreDSWatcherObserver*>& observers = mObservers[folder];
    if (!observers.contains(observer)) observers.append(observer);
    return 0;
  }

  // An empty path takes the observer off every folder. The loops go over copies of the keys, so
  // entries can be erased on the way.
  void unwatchPath(const ZRQtPath& path, IZRExploreDSWatcherObserver* observer) override {
    std::unique_lock<std::mutex> lock(mMutex);
    for (const QString& folder : path.isEmpty() ? mUnwatched.keys() : QStringList{path.text()}) {
      auto found = mUnwatched.find(folder);
      if (found == mUnwatched.end()) continue;
      found->removeAll(observer);
      if (found->isEmpty()) mUnwatched.erase(found);
    }
    const QStringList folders = path.isEmpty() ? mObservers.keys() : QStringList{path.text()};
    for (const QString& folder : folders) {
      auto found = mObservers.find(folder);
      if (found == mObservers.end()) continue;
      found->removeAll(observer);
      if (!found->isEmpty()) continue;
      mObservers.erase(found);
      // The last observer has gone, so both tables forget the descriptor. Events for it still
      // queued in the kernel then find no folder in take and are dropped.
      const int wd = mWatches.take(folder);
      mFolders.remove(wd);
      inotify_rm_watch(mInotify, wd);
    }
    // Calls under way finish first (unless this is one of them).
    if (std::this_thread::get_id() != mThread.get_id()) mIdle.wait(lock, [&]() { return mCalling == 0; });
  }

  // False for a folder beyond the watch limit, even though its observers still get rescans.
  bool isWatched(const ZRQtPath& path) const override {
    std::lock_guard<std::mutex> lock(mMutex);
    return mWatches.contains(path.text());
  }

  // Pauses nest: after two calls, the first resume leaves the watcher paused and the second ends
  // it. Events are still read meanwhile, but only the folders they touched are remembered.
  int32_t pause() override {
    std::lock_guard<std::mutex> lock(mMutex);
    ++mPauses;
    return 0;
  }

  int32_t resume() override {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      if (mPauses == 0) return EXPLORE_LOGGED(kZRBadArgumentErr);
      if (--mPauses > 0) return 0;
      mResumed = true;
    }
    wake();  // the folders touched meanwhile are rescanned on the watcher's thread
    return 0;
  }

  void fileOperationRemovesFolder(const ZRQtPath& folder) override {
    if (folder.isEmpty()) return;
    std::lock_guard<std::mutex> lock(mMutex);
    // The entry lasts until the next pass that is not paused, which uses it to drop reports for
    // this folder and those below it, then clears the set.
    mGone.insert(folder.text());
  }

  void fileOperationMovesFolder(const ZRQtPath& from, const ZRQtPath& to) override {
    (void)to;  // the new place's folder is touched by the move and looked at as any other
    fileOperationRemovesFolder(from);
  }

  // The folders join the next pass. One without observers produces no call, and during a pause the
  // request is kept with the touched folders.
  void rescanFolders(const QStringList& folders) override {
    if (folders.isEmpty()) return;
    {
      std::lock_guard<std::mutex> lock(mMutex);
      for (const QString& folder : folders) mAsked.insert(folder);
    }
    wake();
  }

  // Applies to first halves that arrive from now on; those already pending keep the deadline they
  // were given.
  void setMoveWindow(std::chrono::milliseconds window) override {
    std::lock_guard<std::mutex> lock(mMutex);
    mMoveWindow = window;
  }

  void setLookAgainInterval(std::chrono::milliseconds interval) override {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mLookAgain = interval;
      // The countdown starts over from now, and the wake-up makes the loop work out its poll
      // time-out again instead of sleeping through the old one.
      mNextLookAgain = Clock::now() + interval;
    }
    wake();
  }

  void simulateWatchLimit(int32_t watches) override {
    std::lock_guard<std::mutex> lock(mMutex);
    mWatchLimit = watches;
  }

  void simulateOverflow() override {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mOverflow = true;
    }
    wake();
  }

  bool touchedWhilePaused(const ZRQtPath& folder) const override {
    std::lock_guard<std::mutex> lock(mMutex);
    return mTouched.contains(folder.text());
  }

 private:
  struct PendingMove {
    QString folder;
    ZRQtPath path;
    Clock::time_point deadline;
  };
  // What one pass found, per folder in the order of the events.
  struct Found {
    QList<QString> order;
    QHash<QString, ZRExploreDSPathResultList> results;
    QSet<QString> rescans;
    // A folder enters `order` with its first result only, so its later results join the same list
    // and it is called once per pass.
    void add(const QString& folder, const ZRExploreDSPathResult& result) {
      if (!results.contains(folder)) order.append(folder);
      results[folder].append(result);
    }
  };

  // The descriptor is a counter, so several wake-ups before the thread gets to read it merge into
  // one pass.
  void wake() {
    const uint64_t one = 1;
    if (write(mWake, &one, sizeof one) < 0) ZR_LOG_EVENT(errno);
  }

  void loop() {
    // The buffer is read through inotify_event pointers, hence the alignment.
    alignas(struct inotify_event) char buffer[64 * 1024];
    for (;;) {
      // The time-out is the nearest of the pending moves' deadlines and the next look at the
      // unwatched folders; with neither, -1 waits for a descriptor.
      int timeout = -1;
      {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mStopping) return;
        for (const PendingMove& move : mPending) {
          const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(move.deadline - Clock::now()).count();
          // The cast cuts off the fraction, so one is added to keep poll from returning early:
          // 40.7 ms left becomes 40 and then a wait of 41. A deadline already past gives 0.
          const int wait = left < 0 ? 0 : static_cast<int>(left) + 1;
          timeout = timeout < 0 ? wait : std::min(timeout, wait);
        }
        if (!mUnwatched.isEmpty()) {
          const auto left =
              std::chrono::duration_cast<std::chrono::milliseconds>(mNextLookAgain - Clock::now()).count();
          // The interval is set by the caller and may be long, so it is capped before it is
          // narrowed to an int.
          const int wait = left < 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30)) + 1;
          timeout = timeout < 0 ? wait : std::min(timeout, wait);
        }
      }
      pollfd fds[2] = {{mInotify, POLLIN, 0}, {mWake, POLLIN, 0}};
      if (poll(fds, 2, timeout) < 0 && errno != EINTR) {
        ZR_LOG_EVENT(errno);
        return;
      }
      if (fds[1].revents & POLLIN) {
        uint64_t count = 0;
        // Reading sets the counter back to zero; otherwise each later poll would return at once.
        if (read(mWake, &count, sizeof count) < 0 && errno != EAGAIN) ZR_LOG_EVENT(errno);
      }
      Found found;
      // Reads until the non-blocking descriptor is empty, so both halves of a move that are
      // already queued meet in one pass. The lock is taken per buffer, not across the reads.
      for (;;) {
        const ssize_t length = read(mInotify, buffer, sizeof buffer);
        if (length <= 0) break;
        std::lock_guard<std::mutex> lock(mMutex);
        for (ssize_t at = 0; at < length;) {
          const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
          // Records vary in size: the name follows the fixed part, and len counts it together with
          // its padding.
          at += static_cast<ssize_t>(sizeof(struct inotify_event)) + event->len;
          take(*event, found);
        }
      }
      // Runs even when no event was read, since expired moves, requested rescans and the end of a
      // pause are handled there.
      deliver(found);
    }
  }

  // With mMutex held.
  void take(const struct inotify_event& event, Found& found) {
    // Tested before the folder lookup, because an overflow event carries no watch descriptor of a
    // folder.
    if (event.mask & IN_Q_OVERFLOW) {
      mOverflow = true;
      return;
    }
    const QString folder = mFolders.value(event.wd);
    if (folder.isEmpty()) return;
    if (event.mask & IN_IGNORED) return;
    if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
      found.rescans.insert(folder);
      return;
    }
    // Without a name the event concerns the watched folder itself, not an entry in it.
    if (event.len == 0) return;
    const bool isFolder = event.mask & IN_ISDIR;
    const ZRQtPath path(joinPath(folder, QFile::decodeName(QByteArray(event.name))), isFolder);
    if (event.mask & IN_CREATE) found.add(folder, ZRExploreDSPathResult(path, ZRExploreDSPathResult::kAdded));
    if (event.mask & IN_CLOSE_WRITE) found.add(folder, ZRExploreDSPathResult(path, ZRExploreDSPathResult::kChanged));
    if (event.mask & IN_DELETE) found.add(folder, ZRExploreDSPathResult(path, ZRExploreDSPathResult::kRemoved));
    // Nothing is reported yet: the second half may follow with the same cookie, and only the
    // deadline tells a move from a departure.
    if (event.mask & IN_MOVED_FROM) mPending.insert(event.cookie, {folder, path, Clock::now() + mMoveWindow});
    if (event.mask & IN_MOVED_TO) {
      const auto from = mPending.find(event.cookie);
      if (from == mPending.end()) {
        // Moved in whole from elsewhere: no close of a write follows, unlike a creation.
        found.add(folder, ZRExploreDSPathResult(path, ZRExploreDSPathResult::kAdded, true));
      } else {
        const ZRExploreDSPathResult before(from->path, ZRExploreDSPathResult::kMoved, false);
        const ZRExploreDSPathResult after(path, ZRExploreDSPathResult::kMoved, true);
        // The set folds equal folders together. A rename within /a reports the pair once to /a,
        // while a move from /a to /b reports both halves to each of the two.
        for (const QString& side : QSet<QString>{from->folder, folder}) {
          found.add(side, before);
          found.add(side, after);
        }
        mPending.erase(from);
      }
    }
  }

  void deliver(Found& found) {
    struct Call {
      IZRExploreDSWatcherObserver* observer;
      QString folder;
      ZRExploreDSPathResultList results;  // empty: a rescan
    };
    std::vector<Call> calls;
    {
      std::lock_guard<std::mutex> lock(mMutex);
      // A move's first half whose second never came: the entry left.
      for (auto it = mPending.begin(); it != mPending.end();) {
        if (it->deadline > Clock::now()) {
          ++it;
          continue;
        }
        // With the window of 100 ms, an entry moved out of the watched folders is reported as
        // removed in the first pass at least 100 ms after its event.
        found.add(it->folder, ZRExploreDSPathResult(it->path, ZRExploreDSPathResult::kRemoved));
        it = mPending.erase(it);
      }
      if (mOverflow) {
        mOverflow = false;
        if (!mOverflowLogged) {
          mOverflowLogged = true;
          ZRLogUTF8("Catalogue: changes on disk came faster than they could be followed; the watched folders are "
                    "looked at again.\n");
        }
        for (const QString& folder : mWatches.keys()) found.rescans.insert(folder);
        for (const QString& folder : mUnwatched.keys()) found.rescans.insert(folder);
        // Single results are incomplete once events were lost, and the rescans cover them all.
        found.order.clear();
        found.results.clear();
      }
      found.rescans.unite(mAsked);
      mAsked.clear();
      if (!mUnwatched.isEmpty() && Clock::now() >= mNextLookAgain) {
        mNextLookAgain = Clock::now() + mLookAgain;
        for (const QString& folder : mUnwatched.keys()) found.rescans.insert(folder);
      }
      if (mPauses > 0) {
        // Results are given up during a pause and only the folder names kept, so what happened
        // meanwhile comes back as one rescan for each folder. The return leaves mGone and mResumed
        // for the first pass after the pause.
        for (const QString& folder : found.order) mTouched.insert(folder);
        mTouched.unite(found.rescans);
        return;
      }
      if (mResumed)  // a pause ended: nothing says what the unwatched folders did meanwhile
        for (const QString& folder : mUnwatched.keys()) found.rescans.insert(folder);
      mResumed = false;
      found.rescans.unite(mTouched);
      mTouched.clear();
      // What a file operation took away was brought along by the operation itself.
      for (const QString& gone : mGone) {
        // The slash keeps siblings apart: when /a/b has gone, /a/b/c is dropped too, but /a/bc is
        // not.
        const QString below = gone.endsWith('/') ? gone : gone + QLatin1Char('/');
        for (auto it = found.rescans.begin(); it != found.rescans.end();) {
          if (*it == gone || it->startsWith(below)) it = found.rescans.erase(it);
          else ++it;
        }
        for (auto it = found.results.begin(); it != found.results.end();) {
          if (it.key() == gone || it.key().startsWith(below)) it = found.results.erase(it);
          else ++it;
        }
      }
      mGone.clear();
      for (const QString& folder : found.rescans) {
        found.results.remove(folder);  // the rescan covers them
        // Observers of unwatched folders are included here, as rescans are the only news they get.
        for (IZRExploreDSWatcherObserver* observer : mObservers.value(folder) + mUnwatched.value(folder))
          calls.push_back({observer, folder, {}});
      }
      // `order` may still name folders whose results were dropped above, hence the check. Only
      // watched folders have results, so mUnwatched is not asked.
      for (const QString& folder : found.order)
        if (found.results.contains(folder))
          for (IZRExploreDSWatcherObserver* observer : mObservers.value(folder))
            calls.push_back({observer, folder, found.results.value(folder)});
      if (calls.empty()) return;
      // Counted under the same lock that gathered the calls, so unwatchPath either takes the
      // observer out before they are gathered or waits for them.
      ++mCalling;
    }
    for (const Call& call : calls) {
      // An observer unwatched by an earlier call of this pass is not called any more.
      {
        // The lock covers the check alone and is released before the call, which lets an observer
        // call back into the watcher.
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mObservers.value(call.folder).contains(call.observer) &&
            !mUnwatched.value(call.folder).contains(call.observer))
          continue;
      }
      // Results gathered from events hold at least one entry, so an empty list can stand for a
      // rescan.
      if (call.results.isEmpty()) call.observer->dataSourceNeedsRescan(ZRQtPath(call.folder, true));
      else call.observer->dataSourceChanged(ZRQtPath(call.folder, true), call.results);
    }
    {
      std::lock_guard<std::mutex> lock(mMutex);
      --mCalling;
    }
    mIdle.notify_all();
  }

  const int mInotify;
  const int mWake;
  std::thread mThread;
  mutable std::mutex mMutex;  // guards everything below
  std::condition_variable mIdle;
  QHash<QString, int> mWatches;  // folder -> watch descriptor
  QHash<int, QString> mFolders;  // watch descriptor -> folder
  QHash<QString, QList<IZRExploreDSWatcherObserver*>> mObservers;
  QHash<uint32_t, PendingMove> mPending;  // first halves of moves, by cookie
  QSet<QString> mTouched;                 // folders with changes while paused
  QSet<QString> mGone;                    // folders a file operation took away while paused
  QSet<QString> mAsked;                   // folders a caller asked to have rescanned
  // Folders refused a watch by the system's limit, with their observers.
  QHash<QString, QList<IZRExploreDSWatcherObserver*>> mUnwatched;
  std::chrono::milliseconds mLookAgain{60000};
  Clock::time_point mNextLookAgain = Clock::now() + mLookAgain;
  int32_t mWatchLimit = -1;  // tests only: watches allowed before ENOSPC; -1 is the system's
  std::chrono::milliseconds mMoveWindow{100};
  int32_t mPauses = 0;
  int32_t mCalling = 0;
  bool mStopping = false;
  bool mResumed = false;  // the last pause ended since the last pass
  bool mOverflow = false;
  bool mOverflowLogged = false;
  bool mLimitLogged = false;
};

}  // namespace

}  // namespace explore

// Null when either descriptor cannot be made, with the first one closed again. Both are
// non-blocking, which the loop that reads events until none are left depends on. The watcher owns
// them from here and closes them when it is destroyed.
std::unique_ptr<ZRExploreDSWatcher> ZRExploreDSWatcher::create() {
  const int inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify < 0) {
    ZR_LOG_EVENT(errno);
    return nullptr;
  }
  const int wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake < 0) {
    ZR_LOG_EVENT(errno);
    close(inotify);
    return nullptr;
  }
  return std::make_unique<explore::ExploreWatcher>(inotify, wake);
}
