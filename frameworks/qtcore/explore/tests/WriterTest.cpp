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
  std::vector<QList<ZRExploreServiceChange>> published() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mPublished;
  }

  QTemporaryDir mFolder;
  std::unique_ptr<ExploreWriter> mWriter;
  std::mutex mMutex;
  std::vector<QList<ZRExploreServiceChange>> mPublished;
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

}  // namespace
}  // namespace exploretest
