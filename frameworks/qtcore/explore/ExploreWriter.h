// The catalogue's one writer: a thread of its own that owns the writing connection and
// runs every write as a task. Tasks that queue up while a commit runs go into the next
// transaction together, each inside a savepoint of its own, so one failing task rolls
// back alone and the others still commit.
//
// Change messages: a task announces its changes in its context; they are handed on
// (publish) only after the transaction committed, all of one transaction as one batch. A
// task whose part was rolled back, or a transaction that failed to commit, announces
// nothing. Likewise the task's after-commit actions (giving a caller's item its new key)
// run only after the commit.
//
// Write sessions: one thread at a time may open one (beginSession ... endSession). Its
// writes then run on that thread itself, on the writer's connection (lent for the length
// of each write, so nothing waits for a hand-over between threads), and share one
// transaction that stays open between them, each still inside a savepoint of its own, so
// a failing write rolls back alone; the transaction commits at endSession. A write of any
// other thread never waits for a session: when it comes, what the session wrote so far
// commits first and the session goes on in a new transaction.
// The session's changes are handed on at each commit; its after-commit actions run once
// its write's part is in, because the caller reads what they give (an item's new key)
// as soon as its write returns. While the session holds writes that have not committed,
// the owner's reads (read) run on the writer's connection, where they see them.
#pragma once

#include "ExploreSql.h"

#include <ZRQtExplore/ZRExploreServiceChange.h>

#include <QList>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdint.h>
#include <thread>
#include <vector>

namespace explore {

// What a task writes with and announces into.
struct WriteContext {
  explicit WriteContext(ExploreSql& connection) : sql(connection) {}

  ExploreSql& sql;
  QString context;  // the session's context tag, carried by every change
  QList<ZRExploreServiceChange> changes;
  std::vector<std::function<void()>> afterCommit;

  void announce(ZRExploreServiceChange change) {
    change.setContext(context);
    changes.append(change);
  }
};

class ExploreWriter {
 public:
  using Task = std::function<int32_t(WriteContext&)>;
  using Publish = std::function<void(const QList<ZRExploreServiceChange>&)>;

  // `publish` is called on the writer thread with each committed batch.
  ExploreWriter(QString databasePath, Publish publish);
  ~ExploreWriter();
  ExploreWriter(const ExploreWriter&) = delete;
  ExploreWriter& operator=(const ExploreWriter&) = delete;

  // Starts the thread, opens the connection there and runs `setup` with it outside any
  // transaction before anything else. Setup's result; on a failure the thread has ended.
  int32_t start(const Task& setup);
  // Runs the task on the writer thread in a transaction and waits until it committed or
  // failed. The task's result, or the commit's failure; 1026 when the writer is not
  // running; 1001 when called from a task (a write cannot wait for itself).
  int32_t write(Task task, const QString& context = QString());
  // Opens the calling thread's session (counted: each begin needs its end). 0; 0 as well,
  // with nothing grouped, when another thread holds the session (its writes go as
  // before); 1026 when the writer is not running; 1001 from a task.
  int32_t beginSession();
  // The last end commits what the session holds: 0, or the failure of that commit or of
  // an earlier one the session had (its writes since the commit before are lost). 0 from
  // a thread that does not hold the session.
  int32_t endSession();
  // From the session's owner: lets the reader thread read inside the session's transaction
  // as the owner does (share), or no longer. 0; 0 as well from a thread without the
  // session (nothing to share); 1001 for the owner itself or the writer thread.
  int32_t shareSessionReads(std::thread::id reader, bool share);
  // Whether the calling thread's reads have to run on the writer's connection (read).
  bool readsOnWriter() const;
  // Runs the read on the calling thread with the writer's connection, inside the session's
  // transaction (for the session's owner and the threads it shares its reads with; see
  // readsOnWriter). Its result; 1026 when the writer is not running.
  int32_t read(const std::function<int32_t(ExploreSql&)>& work);
  // Writes what is queued, then ends the thread and closes the connection.
  void stop();
  bool isWriterThread() const;
  // Waits until at least `count` tasks wait in the queue, at most `limit` (for tests that
  // need tasks to share one transaction). Whether they did.
  bool waitQueued(size_t count, std::chrono::milliseconds limit);

 private:
  struct Pending {
    Task task;
    QString context;
    int32_t result = 0;
    bool done = false;
  };

  void loop(std::unique_ptr<ExploreSql> sql);
  void runBatch(ExploreSql& sql, std::vector<std::shared_ptr<Pending>>& batch);
  // One write of the session, on the owner's thread.
  int32_t runSessionWrite(Pending& pending);
  // Commits what the session holds and hands its changes on (with mConnection held). 0
  // when it holds nothing.
  int32_t commitSession(ExploreSql& sql);

  const QString mPath;
  const Publish mPublish;
  std::thread mThread;
  std::thread::id mThreadId;
  mutable std::mutex mMutex;  // guards the queue, mThreadId, mRunning, mStopping and every Pending's done
  std::condition_variable mWork;  // a task was queued, or stop was asked
  std::condition_variable mDone;  // tasks finished
  std::condition_variable mQueued;  // a task was queued (for waitQueued)
  std::deque<std::shared_ptr<Pending>> mQueue;
  bool mRunning = false;
  bool mStopping = false;
  // The session (guarded by mMutex): its owner (none: the default id), how many begins
  // it has open, whether a transaction holds writes of it that have not committed yet,
  // and the first commit of it that failed.
  std::thread::id mSessionOwner;
  int mSessionDepth = 0;
  bool mSessionUncommitted = false;
  int32_t mSessionFailure = 0;
  // The threads the owner shares the session's reads with (guarded by mMutex; emptied when
  // the session ends).
  std::vector<std::thread::id> mSessionReaders;
  // mConnection is held by whoever uses the writer's connection: the writer thread while it
  // runs a batch or commits, the session's owner while it runs one of its writes or reads.
  // It guards mSql (null before the writer runs and once it ended), the session's open
  // transaction and its changes. Taken before mMutex, never after it.
  std::mutex mConnection;
  ExploreSql* mSql = nullptr;
  bool mSessionOpen = false;
  QList<ZRExploreServiceChange> mSessionChanges;
};

}  // namespace explore
