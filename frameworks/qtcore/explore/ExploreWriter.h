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
#pragma once

#include "ExploreSql.h"

#include <ZRQtCore/ZRExploreServiceChange.h>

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
};

}  // namespace explore
