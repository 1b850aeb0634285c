/*
 * Runs database writes for many threads over one connection, grouped into transactions. A write
 * from a thread without the session waits as a Pending in mQueue until loop() on the writer thread
 * takes it into a batch, runBatch() runs it and its done flag is set. The session's owner skips
 * the queue: runSessionWrite() runs its task in place, and commitSession() closes that transaction
 * from endSession() or loop(). mConnection covers use of the connection, mMutex the queue and
 * session state, and mConnection is taken first. Writes are refused until start() has succeeded
 * and once stop() was called.
 */
#include "ExploreWriter.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>
#include <atomic>
#include <new>

namespace explore {

namespace {

// Tasks that go into one transaction at most: a commit is never held back for long.
constexpr size_t kMaxBatch = 256;

// Numbers the connection names, so that two writers in one process get different ones, such as
// zr_explore_writer_1 and zr_explore_writer_2.
std::atomic<uint64_t> gNextWriter{1};

// A task's failure stays a result code: nothing thrown leaves the writer thread.
int32_t runTask(const ExploreWriter::Task& task, WriteContext& context) {
  try {
    return task(context);
  } catch (const std::bad_alloc&) {
    return kZRAllocationErr;
  } catch (...) {
    return kZRUnexpectedErr;
  }
}

}  // namespace

ExploreWriter::ExploreWriter(QString databasePath, Publish publish)
    : mPath(std::move(databasePath)), mPublish(std::move(publish)) {}

// The thread has to be joined here at the latest: destroying a std::thread that is still joinable
// terminates the process.
ExploreWriter::~ExploreWriter() { stop(); }

int32_t ExploreWriter::start(const Task& setup) {
  std::mutex startMutex;
  std::condition_variable started;
  bool ready = false;
  int32_t result = 0;
  mThread = std::thread([this, &setup, &startMutex, &started, &ready, &result]() {
    std::unique_ptr<ExploreSql> sql;
    const QString name = QStringLiteral("zr_explore_writer_%1").arg(gNextWriter.fetch_add(1));
    int32_t opened = ExploreSql::open(mPath, name, false, sql);
    if (opened == 0) {
      WriteContext context(*sql);
      // mRunning is still false at this point, so no write can get in ahead of setup.
      opened = runTask(setup, context);
    }
    {
      // Notified under the lock: start() may return, and its condition go, the moment the
      // lock is free.
      std::lock_guard<std::mutex> lock(startMutex);
      result = opened;
      ready = true;
      if (opened == 0) {
        {
          // Lent to a session from the moment the writer counts as running.
          std::lock_guard<std::mutex> use(mConnection);
          mSql = sql.get();
        }
        std::lock_guard<std::mutex> queueLock(mMutex);
        mRunning = true;
        mThreadId = std::this_thread::get_id();
      }
      started.notify_all();
    }
    // Tests opened, not result: result lives in start()'s frame, which may be gone once startMutex
    // is free.
    if (opened == 0) loop(std::move(sql));
  });
  std::unique_lock<std::mutex> lock(startMutex);
  started.wait(lock, [&]() { return ready; });
  lock.unlock();
  if (result != 0) mThread.join();
  return result;
}

bool ExploreWriter::isWriterThread() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return std::this_thread::get_id() == mThreadId;
}

int32_t ExploreWriter::write(Task task, const QString& context) {
  auto pending = std::make_shared<Pending>();
  pending->task = std::move(task);
  pending->context = context;
  std::unique_lock<std::mutex> lock(mMutex);
  if (!mRunning || mStopping) return kZRObjectNotObtainedErr;
  if (std::this_thread::get_id() == mThreadId) {
    ZR_LOG_EVENT(kZRUnexpectedErr);
    return kZRUnexpectedErr;
  }
  if (mSessionDepth > 0 && std::this_thread::get_id() == mSessionOwner) {
    // runSessionWrite() takes mConnection and then mMutex, so keeping mMutex here would turn the
    // lock order round and could deadlock with the writer thread.
    lock.unlock();
    return runSessionWrite(*pending);
  }
  mQueue.push_back(pending);
  mWork.notify_one();
  mQueued.notify_all();
  mDone.wait(lock, [&]() { return pending->done; });
  return pending->result;
}

int32_t ExploreWriter::beginSession() {
  std::lock_guard<std::mutex> lock(mMutex);
  if (!mRunning || mStopping) return kZRObjectNotObtainedErr;
  const std::thread::id self = std::this_thread::get_id();
  if (self == mThreadId) {
    ZR_LOG_EVENT(kZRUnexpectedErr);
    return kZRUnexpectedErr;
  }
  // The depth stays as it is for a thread that is not the owner; its matching endSession() sees
  // the other owner and does nothing.
  if (mSessionDepth > 0 && mSessionOwner != self) return 0;
  if (mSessionDepth == 0) {
    mSessionOwner = self;
    mSessionFailure = 0;
  }
  ++mSessionDepth;
  return 0;
}

int32_t ExploreWriter::endSession() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mSessionDepth == 0 || mSessionOwner != std::this_thread::get_id()) return 0;
    // With two nested begins the first end only takes the depth from 2 to 1; the second reaches 0
    // and goes on to the commit.
    if (--mSessionDepth > 0) return 0;
  }
  int32_t result = 0;
  {
    // Once the writer has ended, its last round committed what the session held.
    std::lock_guard<std::mutex> use(mConnection);
    if (mSql) result = commitSession(*mSql);
  }
  std::lock_guard<std::mutex> lock(mMutex);
  // A commit that loop() made in mid-session has no caller to report to, so its failure waits in
  // mSessionFailure and comes out here, even when the last commit succeeded.
  if (result == 0) result = mSessionFailure;
  mSessionOwner = std::thread::id();
  mSessionFailure = 0;
  mSessionReaders.clear();
  return result;
}

int32_t ExploreWriter::shareSessionReads(std::thread::id reader, bool share) {
  std::lock_guard<std::mutex> lock(mMutex);
  const std::thread::id self = std::this_thread::get_id();
  if (mSessionDepth == 0 || mSessionOwner != self) return 0;
  if (reader == self || reader == mThreadId || reader == std::thread::id()) {
    ZR_LOG_EVENT(kZRUnexpectedErr);
    return kZRUnexpectedErr;
  }
  const auto found = std::find(mSessionReaders.begin(), mSessionReaders.end(), reader);
  if (share && found == mSessionReaders.end()) mSessionReaders.push_back(reader);
  if (!share && found != mSessionReaders.end()) mSessionReaders.erase(found);
  return 0;
}

bool ExploreWriter::readsOnWriter() const {
  std::lock_guard<std::mutex> lock(mMutex);
  // With nothing uncommitted, an ordinary connection sees all that the session wrote, so its reads
  // need not queue up for mConnection.
  if (!mSessionUncommitted || mSessionDepth == 0) return false;
  const std::thread::id self = std::this_thread::get_id();
  return mSessionOwner == self || std::find(mSessionReaders.begin(), mSessionReaders.end(), self) != mSessionReaders.end();
}

int32_t ExploreWriter::read(const std::function<int32_t(ExploreSql&)>& work) {
  // If another thread's write commits the session between readsOnWriter() and this lock, the read
  // still finds the rows, now committed, on the same connection. The work must not call read() or
  // a session write itself, as mConnection is not recursive.
  std::lock_guard<std::mutex> use(mConnection);
  if (!mSql) return kZRObjectNotObtainedErr;
  try {
    return work(*mSql);
  } catch (const std::bad_alloc&) {
    return kZRAllocationErr;
  } catch (...) {
    return kZRUnexpectedErr;
  }
}

bool ExploreWriter::waitQueued(size_t count, std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mMutex);
  // Counts only tasks still in mQueue; those that loop() has already moved into a batch no longer
  // count.
  return mQueued.wait_for(lock, limit, [&]() { return mQueue.size() >= count; });
}

void ExploreWriter::stop() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // Set under the lock, or loop() could find it false, miss the notification and then sleep for
    // good.
    mStopping = true;
  }
  mWork.notify_all();
  // A second stop() finds nothing to join, and the writer thread must not join itself.
  if (mThread.joinable() && std::this_thread::get_id() != mThread.get_id()) mThread.join();
}

void ExploreWriter::loop(std::unique_ptr<ExploreSql> sql) {
  for (;;) {
    std::vector<std::shared_ptr<Pending>> batch;
    {
      std::unique_lock<std::mutex> lock(mMutex);
      mWork.wait(lock, [&]() { return !mQueue.empty() || mStopping; });
      // Tasks left at stop() are still run, as the loop ends only on an empty queue. mRunning
      // falls under the same lock as this check, so no write can queue a task that nobody would
      // take.
      if (mQueue.empty()) {
        mRunning = false;
        break;
      }
      // With 300 tasks waiting, this round takes 256 and the next one the other 44.
      while (!mQueue.empty() && batch.size() < kMaxBatch) {
        batch.push_back(mQueue.front());
        mQueue.pop_front();
      }
    }
    {
      // Held over both calls, so that the session's owner cannot begin a new transaction between
      // its commit and the batch's own BEGIN.
      std::lock_guard<std::mutex> use(mConnection);
      // Another thread's write never waits for a session: what it holds commits first.
      commitSession(*sql);
      runBatch(*sql, batch);
    }
    {
      std::lock_guard<std::mutex> lock(mMutex);
      // runBatch() stored result without mMutex; setting done under it makes that result visible
      // to the waiting write().
      for (const auto& pending : batch) pending->done = true;
    }
    mDone.notify_all();
  }
  {
    // What a session that never ended holds is kept, like every other write; from here the
    // session's calls find no connection.
    std::lock_guard<std::mutex> use(mConnection);
    commitSession(*sql);
    mSql = nullptr;
  }
  // Closed on the thread that opened it, and only after mSql was cleared, so no other thread can
  // still reach it.
  sql.reset();
}

void ExploreWriter::runBatch(ExploreSql& sql, std::vector<std::shared_ptr<Pending>>& batch) {
  // IMMEDIATE takes SQLite's write lock at once, so a busy database fails the whole batch before
  // any task has run.
  const int32_t begun = sql.execDirect(QStringLiteral("BEGIN IMMEDIATE"));
  if (begun != 0) {
    for (const auto& pending : batch) pending->result = begun;
    return;
  }
  QList<ZRExploreServiceChange> committed;
  std::vector<std::function<void()>> actions;
  bool anySucceeded = false;
  for (const auto& pending : batch) {
    WriteContext context(sql);
    context.context = pending->context;
    int32_t result = sql.exec(QStringLiteral("SAVEPOINT task"), {});
    if (result == 0) {
      result = runTask(pending->task, context);
      if (result == 0) {
        result = sql.exec(QStringLiteral("RELEASE task"), {});
      } else {
        // ROLLBACK TO undoes the task but leaves the savepoint on the stack; the RELEASE after it
        // takes it off.
        sql.exec(QStringLiteral("ROLLBACK TO task"), {});
        sql.exec(QStringLiteral("RELEASE task"), {});
      }
    }
    pending->result = result;
    if (result == 0) {
      anySucceeded = true;
      committed.append(context.changes);
      for (auto& action : context.afterCommit) actions.push_back(std::move(action));
    }
  }
  const int32_t commit = sql.execDirect(anySucceeded ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
  if (commit != 0) {
    sql.execDirect(QStringLiteral("ROLLBACK"));
    // A task that had failed keeps its own code: results 0, 5, 0 with a commit failing as 7 become
    // 7, 5, 7.
    for (const auto& pending : batch)
      if (pending->result == 0) pending->result = commit;
    return;
  }
  if (!anySucceeded) return;
  // Runs before loop() sets done, so whatever an action fills in is there when the caller's
  // write() returns.
  for (const auto& action : actions) action();
  if (!committed.isEmpty() && mPublish) mPublish(committed);
}

int32_t ExploreWriter::runSessionWrite(Pending& pending) {
  std::lock_guard<std::mutex> use(mConnection);
  if (!mSql) return kZRObjectNotObtainedErr;
  ExploreSql& sql = *mSql;
  // True for the session's first write and for the first one after loop() has committed on behalf
  // of another thread.
  if (!mSessionOpen) {
    const int32_t begun = sql.execDirect(QStringLiteral("BEGIN IMMEDIATE"));
    if (begun != 0) return begun;
    mSessionOpen = true;
  }
  WriteContext context(sql);
  context.context = pending.context;
  int32_t result = sql.exec(QStringLiteral("SAVEPOINT task"), {});
  if (result == 0) {
    result = runTask(pending.task, context);
    if (result == 0) {
      result = sql.exec(QStringLiteral("RELEASE task"), {});
    } else {
      sql.exec(QStringLiteral("ROLLBACK TO task"), {});
      sql.exec(QStringLiteral("RELEASE task"), {});
    }
  }
  if (result != 0) return result;
  mSessionChanges.append(context.changes);
  for (const auto& action : context.afterCommit) action();
  std::lock_guard<std::mutex> lock(mMutex);
  // Only a write that succeeded sets this. After a failed first write the transaction is open but
  // holds nothing that a read would miss.
  mSessionUncommitted = true;
  return 0;
}

int32_t ExploreWriter::commitSession(ExploreSql& sql) {
  if (!mSessionOpen) return 0;
  // Cleared whatever the commit gives, so the session's next write begins a new transaction.
  mSessionOpen = false;
  QList<ZRExploreServiceChange> changes;
  changes.swap(mSessionChanges);
  const int32_t result = sql.execDirect(QStringLiteral("COMMIT"));
  // A failed COMMIT can leave SQLite's transaction open, and the next BEGIN would then fail.
  if (result != 0) sql.execDirect(QStringLiteral("ROLLBACK"));
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mSessionUncommitted = false;
    if (result != 0 && mSessionFailure == 0) mSessionFailure = result;
  }
  if (result != 0) return result;
  // Runs with mConnection held, on the owner's thread when endSession() commits, so mPublish must
  // not call read() or write in a session.
  if (!changes.isEmpty() && mPublish) mPublish(changes);
  return 0;
}

}  // namespace explore
