// The writer's transactions: tasks queued together commit together, a task that fails is
// rolled back alone, and nothing a task announced is published, nor any after-commit
// action run, unless its transaction committed.
#include "ExploreTestSupport.h"

#include "ExploreWriter.h"

#include <ZRCore/ZRErrors.h>

#include <QSqlQuery>

#include <thread>

namespace exploretest {
namespace {

using explore::ExploreSql;
using explore::ExploreWriter;
using explore::WriteContext;

class Writer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt keeps the per-thread data of a thread that makes QObjects without an application
    // object until exit; with one, it is the application's.
    ensureApplication();
    ASSERT_TRUE(mFolder.isValid());
    mWriter.reset(new ExploreWriter(mFolder.path() + "/w.db", [this](const QList<ZRExploreServiceChange>& batch) {
      std::lock_guard<std::mutex> lock(mMutex);
      mPublished.push_back(batch);
    }));
    ASSERT_EQ(mWriter->start([](WriteContext& context) {
      int32_t result = context.sql.execDirect(QStringLiteral("CREATE TABLE t (name TEXT PRIMARY KEY)"));
      // A deferred check fails only at the commit.
      if (result == 0)
        result = context.sql.execDirect(QStringLiteral(
            "CREATE TABLE child (parent TEXT REFERENCES t (name) DEFERRABLE INITIALLY DEFERRED)"));
      return result;
    }), 0);
  }
  void TearDown() override { mWriter->stop(); }

  static ExploreWriter::Task insert(const QString& name, int32_t answer, bool* ran = nullptr) {
    return [name, answer, ran](WriteContext& context) {
      int32_t result = context.sql.exec(QStringLiteral("INSERT INTO t (name) VALUES (?)"), {name});
      context.announce(ZRExploreServiceChange(kExploreMessageAdd, kExploreItemTypePhoto, ZRExploreKey(name)));
      if (ran) context.afterCommit.push_back([ran]() { *ran = true; });
      return result != 0 ? result : answer;
    };
  }
  QStringList rows() {
    QStringList names;
    mWriter->write([&](WriteContext& context) {
      QSqlQuery query(context.sql.database());
      query.exec(QStringLiteral("SELECT name FROM t ORDER BY name"));
      while (query.next()) names << query.value(0).toString();
      return 0;
    });
    return names;
  }
  // The names another connection sees: what has committed.
  QStringList committedRows() {
    std::unique_ptr<ExploreSql> sql;
    EXPECT_EQ(ExploreSql::open(mFolder.path() + "/w.db", QStringLiteral("writer_test_outside_%1").arg(++mOutside),
                               true, sql),
              0);
    QStringList names;
    if (!sql) return names;
    QSqlQuery query(sql->database());
    query.exec(QStringLiteral("SELECT name FROM t ORDER BY name"));
    while (query.next()) names << query.value(0).toString();
    query.finish();
    return names;
  }
  // The names the session's own reads see.
  QStringList sessionRows() {
    QStringList names;
    EXPECT_EQ(mWriter->read([&](ExploreSql& sql) {
      QSqlQuery query(sql.database());
      query.exec(QStringLiteral("SELECT name FROM t ORDER BY name"));
      while (query.next()) names << query.value(0).toString();
      return 0;
    }), 0);
    return names;
  }
  std::vector<QList<ZRExploreServiceChange>> published() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mPublished;
  }

  QTemporaryDir mFolder;
  std::unique_ptr<ExploreWriter> mWriter;
  std::mutex mMutex;
  std::vector<QList<ZRExploreServiceChange>> mPublished;
  int mOutside = 0;
};

QStringList keysOf(const QList<ZRExploreServiceChange>& batch) {
  QStringList keys;
  for (const ZRExploreServiceChange& change : batch) keys << change.key().show();
  return keys;
}

TEST_F(Writer, TasksQueuedTogetherCommitTogetherAndAFailingOneRollsBackAlone) {
  // Hold the writer until three tasks wait behind it.
  std::mutex gateMutex;
  std::condition_variable gate;
  bool open = false, holding = false;
  std::thread holder([&]() {
    mWriter->write([&](WriteContext&) {
      std::unique_lock<std::mutex> lock(gateMutex);
      holding = true;
      gate.notify_all();
      gate.wait(lock, [&]() { return open; });
      return 0;
    });
  });
  {
    std::unique_lock<std::mutex> lock(gateMutex);
    ASSERT_TRUE(gate.wait_for(lock, waitLimit(), [&]() { return holding; }));
  }
  int32_t results[3] = {-1, -1, -1};
  bool ran[3] = {false, false, false};
  std::vector<std::thread> writers;
  const QString names[3] = {"a", "b", "c"};
  const int32_t answers[3] = {0, kZRBadArgumentErr, 0};
  for (int i = 0; i < 3; ++i)
    writers.emplace_back([&, i]() { results[i] = mWriter->write(insert(names[i], answers[i], &ran[i])); });
  ASSERT_TRUE(mWriter->waitQueued(3, waitLimit()));
  {
    std::lock_guard<std::mutex> lock(gateMutex);
    open = true;
  }
  gate.notify_all();
  holder.join();
  for (std::thread& writer : writers) writer.join();

  EXPECT_EQ(results[0], 0);
  EXPECT_EQ(results[1], kZRBadArgumentErr);
  EXPECT_EQ(results[2], 0);
  EXPECT_TRUE(ran[0]);
  EXPECT_FALSE(ran[1]);
  EXPECT_TRUE(ran[2]);
  EXPECT_EQ(rows(), (QStringList{"a", "c"}));
  const auto batches = published();
  ASSERT_EQ(batches.size(), 1u);  // one transaction, one batch, without the failed task's change
  QStringList keys = keysOf(batches[0]);
  keys.sort();
  EXPECT_EQ(keys, (QStringList{"a", "c"}));
}

TEST_F(Writer, NothingIsPublishedWhenTheCommitFails) {
  bool ran = false;
  const int32_t result = mWriter->write([&](WriteContext& context) {
    context.announce(ZRExploreServiceChange(kExploreMessageAdd, kExploreItemTypePhoto, ZRExploreKey("orphan")));
    context.afterCommit.push_back([&]() { ran = true; });
    return context.sql.exec(QStringLiteral("INSERT INTO child (parent) VALUES (?)"), {QStringLiteral("nobody")});
  });
  EXPECT_EQ(result, kZRBadArgumentErr);  // the broken constraint, found at the commit
  EXPECT_FALSE(ran);
  EXPECT_TRUE(published().empty());
  // The writer goes on.
  EXPECT_EQ(mWriter->write(insert("after", 0)), 0);
  EXPECT_EQ(rows(), QStringList{"after"});
  ASSERT_EQ(published().size(), 1u);
}

TEST_F(Writer, AWriteFromInsideATaskIsRefusedInsteadOfWaitingForItself) {
  int32_t inner = 0;
  EXPECT_EQ(mWriter->write([&](WriteContext&) {
    inner = mWriter->write(insert("nested", 0));
    return 0;
  }), 0);
  EXPECT_EQ(inner, kZRUnexpectedErr);
  mWriter->stop();
  EXPECT_EQ(mWriter->write(insert("late", 0)), kZRObjectNotObtainedErr);
}

// A session: its writes wait for no commit and are seen by its own reads at once, by no
// one else until it ends; a failing one rolls back alone; the end commits the rest as one
// batch. The after-commit actions run as each write returns, since callers read them then.
TEST_F(Writer, ASessionCommitsItsWritesTogetherAtItsEnd) {
  ASSERT_EQ(mWriter->beginSession(), 0);
  EXPECT_FALSE(mWriter->readsOnWriter());  // nothing uncommitted yet
  bool ran[3] = {false, false, false};
  EXPECT_EQ(mWriter->write(insert("a", 0, &ran[0])), 0);
  EXPECT_EQ(mWriter->write(insert("b", kZRBadArgumentErr, &ran[1])), kZRBadArgumentErr);
  ASSERT_EQ(mWriter->beginSession(), 0);  // nested: only the last end commits
  EXPECT_EQ(mWriter->write(insert("c", 0, &ran[2])), 0);
  EXPECT_EQ(mWriter->endSession(), 0);
  EXPECT_TRUE(ran[0]);
  EXPECT_FALSE(ran[1]);
  EXPECT_TRUE(ran[2]);
  EXPECT_TRUE(mWriter->readsOnWriter());
  EXPECT_EQ(sessionRows(), (QStringList{"a", "c"}));
  EXPECT_TRUE(committedRows().isEmpty());
  EXPECT_TRUE(published().empty());

  EXPECT_EQ(mWriter->endSession(), 0);
  EXPECT_FALSE(mWriter->readsOnWriter());
  EXPECT_EQ(committedRows(), (QStringList{"a", "c"}));
  const auto batches = published();
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(keysOf(batches[0]), (QStringList{"a", "c"}));
  // Once ended, each write commits on its own again.
  EXPECT_EQ(mWriter->write(insert("d", 0)), 0);
  EXPECT_EQ(committedRows(), (QStringList{"a", "c", "d"}));
  EXPECT_EQ(mWriter->endSession(), 0);  // an end without a session changes nothing
}

// Another thread neither waits for the session nor joins it: what the session holds commits
// before that thread's write, the session goes on, and a session that thread asks for
// meanwhile groups nothing.
TEST_F(Writer, OtherThreadsWriteWhileASessionIsOpen) {
  ASSERT_EQ(mWriter->beginSession(), 0);
  EXPECT_EQ(mWriter->write(insert("a", 0)), 0);
  int32_t outside = -1, outsideBegin = -1, outsideEnd = -1;
  QStringList seenOutside;
  std::thread other([&]() {
    outsideBegin = mWriter->beginSession();
    outside = mWriter->write(insert("x", 0));
    seenOutside = committedRows();
    outsideEnd = mWriter->endSession();
  });
  other.join();
  EXPECT_EQ(outsideBegin, 0);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(outsideEnd, 0);
  EXPECT_EQ(seenOutside, (QStringList{"a", "x"}));
  EXPECT_EQ(mWriter->write(insert("b", 0)), 0);
  EXPECT_EQ(committedRows(), (QStringList{"a", "x"}));
  EXPECT_EQ(mWriter->endSession(), 0);
  EXPECT_EQ(committedRows(), (QStringList{"a", "b", "x"}));
  const auto batches = published();
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(keysOf(batches[0]), QStringList{"a"});
  EXPECT_EQ(keysOf(batches[1]), QStringList{"x"});
  EXPECT_EQ(keysOf(batches[2]), QStringList{"b"});
}

// A commit of the session that fails loses what it held since the commit before and
// publishes none of it; the end reports the failure, even of an early commit that another
// thread's write brought about, and the writer goes on.
TEST_F(Writer, ASessionReportsTheFailureOfItsCommit) {
  const auto orphan = [](WriteContext& context) {
    context.announce(ZRExploreServiceChange(kExploreMessageAdd, kExploreItemTypePhoto, ZRExploreKey("orphan")));
    return context.sql.exec(QStringLiteral("INSERT INTO child (parent) VALUES (?)"), {QStringLiteral("nobody")});
  };
  // At the end.
  ASSERT_EQ(mWriter->beginSession(), 0);
  EXPECT_EQ(mWriter->write(insert("a", 0)), 0);
  EXPECT_EQ(mWriter->write(orphan), 0);  // the broken constraint shows only at the commit
  EXPECT_EQ(mWriter->endSession(), kZRBadArgumentErr);
  EXPECT_TRUE(committedRows().isEmpty());
  EXPECT_TRUE(published().empty());
  // Early, when another thread writes.
  ASSERT_EQ(mWriter->beginSession(), 0);
  EXPECT_EQ(mWriter->write(orphan), 0);
  int32_t outside = -1;
  std::thread other([&]() { outside = mWriter->write(insert("x", 0)); });
  other.join();
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(mWriter->write(insert("b", 0)), 0);
  EXPECT_EQ(mWriter->endSession(), kZRBadArgumentErr);
  EXPECT_EQ(committedRows(), (QStringList{"b", "x"}));
  // The next session starts clean.
  ASSERT_EQ(mWriter->beginSession(), 0);
  EXPECT_EQ(mWriter->write(insert("c", 0)), 0);
  EXPECT_EQ(mWriter->endSession(), 0);
  EXPECT_EQ(committedRows(), (QStringList{"b", "c", "x"}));
}

// Stopping keeps what a session holds; its end afterwards answers 0.
TEST_F(Writer, StoppingCommitsWhatASessionHolds) {
  ASSERT_EQ(mWriter->beginSession(), 0);
  EXPECT_EQ(mWriter->write(insert("a", 0)), 0);
  mWriter->stop();
  EXPECT_EQ(committedRows(), QStringList{"a"});
  EXPECT_EQ(published().size(), 1u);
  EXPECT_EQ(mWriter->endSession(), 0);
  EXPECT_EQ(mWriter->beginSession(), kZRObjectNotObtainedErr);
}

}  // namespace
}  // namespace exploretest
