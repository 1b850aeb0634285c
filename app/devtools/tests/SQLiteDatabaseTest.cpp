// The SQLite connection on shared-cache memory databases: connections of one name share
// their tables, builders run prepared, failures leave no transaction open, locked tables
// are retried for a bounded time.
#include "AppTestSupport.h"
#include "SQLiteConditionList.h"
#include "SQLiteDatabase.h"
#include "SQLiteQueryBuilder.h"

#include <ZRTestSupport.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>

namespace {

using CL = SQLiteConditionList;
using zrtest::LogCapture;

// Each test gets a memory database named after itself, so tables left by one test cannot show up
// in another. SQLite drops such a database with its last connection, so mA also keeps it alive
// while further connections come and go.
class sqlite_database : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    ASSERT_EQ(0, mA.open(QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name()), QString()));
  }
  QString name() const { return QString::fromStdString(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
  // Gives -1 when the query fails, so a missing or locked table is not mistaken for an empty one.
  // It replaces the connection's current query.
  int rows(SQLiteDatabase& db, const QString& table) {
    if (db.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) != 0) return -1;
    return db.currentQuery()->next() ? db.currentQuery()->value(0).toInt() : -1;
  }
  SQLiteDatabase mA;
};

TEST_F(sqlite_database, ConnectionsOfOneNameShareTheirTablesAndNothingIsWrittenToDisk) {
  EXPECT_EQ(QStringLiteral("file:memdb?mode=memory&cache=shared"), SQLiteDatabase::makeDatabaseName(QString()));
  EXPECT_EQ(QStringLiteral("file:photos?mode=memory&cache=shared"), SQLiteDatabase::makeDatabaseName(QStringLiteral("photos")));
  SQLiteDatabase b;
  ASSERT_EQ(0, b.open(name(), QString()));
  // mid(10) skips the ten letters of "connection" and leaves the number: if A is connection12, B
  // must be connection13.
  const int first = mA.connectionName().mid(10).toInt();
  EXPECT_EQ(QStringLiteral("connection%1").arg(first + 1), b.connectionName());
  ASSERT_EQ(0, mA.exec(QStringLiteral("CREATE TABLE t (a INTEGER)")));
  ASSERT_EQ(0, mA.exec(QStringLiteral("INSERT INTO t VALUES (7)")));
  EXPECT_EQ(1, rows(b, QStringLiteral("t")));
  // Another name is another database.
  SQLiteDatabase other;
  ASSERT_EQ(0, other.open(name() + QStringLiteral("x"), QString()));
  // The table exists only under the first name, so success here would mean that the two names
  // share a database.
  EXPECT_NE(0, other.exec(QStringLiteral("SELECT * FROM t")));
  // The URI names no file: the working folder gains none.
  EXPECT_TRUE(QDir::current().entryList({QStringLiteral("file:*")}).isEmpty());
}

TEST_F(sqlite_database, StateWithoutConnectionAndSmallOperations) {
  SQLiteDatabase none;
  EXPECT_FALSE(none.isOpen());
  EXPECT_EQ(0, none.close());
  EXPECT_EQ(1031, none.open());
  EXPECT_EQ(1031, none.exec(QStringLiteral("SELECT 1")));
  // Even an empty builder is refused without a connection, while the same call on the open mA
  // below gives 0: the connection is checked before the statements.
  EXPECT_EQ(1031, none.exec(SQLiteQueryBuilder(false)));
  EXPECT_EQ(-1, none.lastInsertId());
  EXPECT_EQ(-1, none.numRowsAffected());
  EXPECT_EQ(QString(), none.stats());
  // Transactions switched off send nothing.
  EXPECT_EQ(0, none.beginTransaction());
  EXPECT_EQ(0, none.commit());

  EXPECT_TRUE(mA.isOpen());
  EXPECT_EQ(0, mA.exec(SQLiteQueryBuilder(true)));
  ASSERT_NE(nullptr, mA.currentQuery());
  // Running no statements still leaves a query object to ask, but one without a result.
  EXPECT_FALSE(mA.currentQuery()->isActive());
  ASSERT_EQ(0, mA.exec(QStringLiteral("SELECT 1, 'a', NULL")));
  ASSERT_TRUE(mA.currentQuery()->next());
  // NULL prints as an empty text and keeps its separator, hence the trailing ", ".
  EXPECT_EQ(QStringLiteral("1, a, "), SQLiteDatabase::dumpRow(*mA.currentQuery(), 3));
  EXPECT_EQ(QString(), SQLiteDatabase::dumpRow(*mA.currentQuery(), 0));
  // Opening a connected object replaces its connection with a new one.
  const QString before = mA.connectionName();
  // The name is saved beforehand because reopening changes it. The old one must also leave Qt's
  // connection list, or every reopening would leave an entry behind.
  ASSERT_EQ(0, mA.open(name(), QString()));
  EXPECT_NE(before, mA.connectionName());
  EXPECT_FALSE(QSqlDatabase::contains(before));
  EXPECT_EQ(0, mA.close());
  EXPECT_FALSE(mA.isOpen());
  EXPECT_FALSE(QSqlDatabase::contains(mA.connectionName()));
}

TEST_F(sqlite_database, IdenticalInsertsRunPreparedWithTheirOwnValues) {
  ASSERT_EQ(0, mA.exec(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, taken DATETIME)")));
  SQLiteQueryBuilder b(true);
  b.beginTransaction(SQLiteQueryBuilder::Immediate);
  // The three statements differ only in the numbers of their placeholders. The quote in "it's"
  // needs no doubling because the value is bound, not written into the text.
  for (const char* text : {"one", "it's", "three"})
    b.insert(QStringLiteral("t"), {SQLiteBindable(QStringLiteral("name"), QString::fromLatin1(text), true, true)});
  b.endTransaction();
  ASSERT_EQ(0, mA.exec(b));
  // No id was given, so SQLite numbers the rows upwards and sorting by id gives the order of
  // insertion.
  ASSERT_EQ(0, mA.exec(QStringLiteral("SELECT name FROM t ORDER BY id")));
  QStringList read;
  while (mA.currentQuery()->next()) read << mA.currentQuery()->value(0).toString();
  EXPECT_EQ((QStringList{QStringLiteral("one"), QStringLiteral("it's"), QStringLiteral("three")}), read);

  // Row ids past 32 bits come back exactly.
  SQLiteQueryBuilder big(false);
  // An INTEGER PRIMARY KEY is the row id itself. 3000000000 is above the 32-bit limit of
  // 2147483647, and cut to an int it would come back as -1294967296.
  big.insert(QStringLiteral("t"), {SQLiteBindable(QStringLiteral("id"), qint64(3000000000LL), true, true)});
  ASSERT_EQ(0, mA.exec(big));
  EXPECT_EQ(3000000000LL, mA.lastInsertId());
  EXPECT_EQ(1, mA.numRowsAffected());
}

TEST_F(sqlite_database, AFailedStatementInsideTheBuildersTransactionLeavesNoRowAndNoTransaction) {
  ASSERT_EQ(0, mA.exec(QStringLiteral("CREATE TABLE t (a INTEGER)")));
  LogCapture log;
  SQLiteQueryBuilder b(true);
  b.beginTransaction(SQLiteQueryBuilder::Deferred);
  b.insert(QStringLiteral("t"), {SQLiteBindable(QStringLiteral("a"), 1, true, true)});
  // The closing bracket is missing, so the statement already fails while being parsed, with the
  // "incomplete input" looked for below and not with a complaint about the table.
  b.addStatement(QStringLiteral("INSERT INTO nowhere VALUES (2"), {});
  b.insert(QStringLiteral("t"), {SQLiteBindable(QStringLiteral("a"), 3, true, true)});
  b.endTransaction();
  EXPECT_EQ(1032, mA.exec(b));
  EXPECT_EQ(1, log.count("incomplete input")) << log.all();
  // 0 rows shows both effects: the insert of 1 was rolled back and the insert of 3 never ran.
  EXPECT_EQ(0, rows(mA, QStringLiteral("t")));
  // No transaction is open: a new one starts, and another connection writes at once.
  EXPECT_EQ(0, mA.exec(QStringLiteral("BEGIN")));
  EXPECT_EQ(0, mA.exec(QStringLiteral("END")));
  SQLiteDatabase b2;
  ASSERT_EQ(0, b2.open(name(), QString()));
  EXPECT_EQ(0, b2.exec(QStringLiteral("INSERT INTO t VALUES (4)")));

  // Without a bracket the statements before the failing one stay done.
  SQLiteQueryBuilder plain(false);
  plain.insert(QStringLiteral("t"), {SQLiteBindable(QStringLiteral("a"), 5, true, true)});
  plain.addStatement(QStringLiteral("INSERT INTO nowhere VALUES (6"), {});
  plain.insert(QStringLiteral("t"), {SQLiteBindable(QStringLiteral("a"), 7, true, true)});
  EXPECT_EQ(1032, mA.exec(plain));
  // The two rows are the 4 written by b2 and the 5 from before the failure. The 7 after it was
  // never run.
  EXPECT_EQ(2, rows(mA, QStringLiteral("t")));
}

TEST_F(sqlite_database, PlaceholdersOfAnOuterJoinAndInlineDateTimesMatchTheirRows) {
  ASSERT_EQ(0, mA.exec(QStringLiteral("CREATE TABLE photos (id INTEGER PRIMARY KEY, taken DATETIME)")));
  ASSERT_EQ(0, mA.exec(QStringLiteral("CREATE TABLE tags (photo INTEGER, kind TEXT)")));
  const QDateTime early(QDate(2024, 1, 2), QTime(3, 4, 5, 6), Qt::UTC);
  // Photo 1 gets the early time, photos 2 and 3 the one ten days later, and only photo 2 has a
  // tag.
  const QDateTime late = early.addDays(10);
  SQLiteQueryBuilder fill(true);
  fill.beginTransaction(SQLiteQueryBuilder::Deferred);
  for (int id = 1; id <= 3; ++id)
    fill.insert(QStringLiteral("photos"), {SQLiteBindable(QStringLiteral("id"), id, true, true),
                                           SQLiteBindable(QStringLiteral("taken"), id == 1 ? early : late, true, true)});
  fill.insert(QStringLiteral("tags"), {SQLiteBindable(QStringLiteral("photo"), 2, true, true),
                                       SQLiteBindable(QStringLiteral("kind"), QStringLiteral("star"), true, true)});
  fill.endTransaction();
  ASSERT_EQ(0, mA.exec(fill));

  CL on(true, CL::And);
  on.addSql(QStringLiteral("tags.photo = photos.id"));
  // The kind belongs in the join condition: in the WHERE, the NULL of an untagged photo would not
  // equal 'star' and photo 3 would be lost.
  on.add(QStringLiteral("tags.kind"), CL::Equal, QStringLiteral("star"), false, false, false);
  // Not prepared on purpose: the time is written inline and must match, character for character,
  // what the bound value stored.
  CL where(false, CL::And);
  where.add(QStringLiteral("photos.taken"), CL::Equal, late);
  SQLiteSort sort;
  sort.addSort(QStringLiteral("photos.id"), true);
  SQLiteQueryBuilder select(false);
  select.outerJoin(QStringLiteral("tags"), {QStringLiteral("photos")}, {QStringLiteral("photos.id"), QStringLiteral("tags.kind")},
                   where, on, sort);
  ASSERT_EQ(0, mA.exec(select));
  QStringList read;
  while (mA.currentQuery()->next()) read << SQLiteDatabase::dumpRow(*mA.currentQuery(), 2);
  // Photo 1 falls out by its time, photo 2 brings its tag, and photo 3 has none, so its second
  // column is NULL and prints as nothing.
  EXPECT_EQ((QStringList{QStringLiteral("2, star"), QStringLiteral("3, ")}), read);
}

TEST_F(sqlite_database, SqlErrorTextsAreLoggedAsTheyStand) {
  LogCapture log;
  // The table name is made of format specifiers. If the error text were itself used as a format
  // string, they would be replaced or read arguments that do not exist.
  EXPECT_EQ(1032, mA.exec(QStringLiteral("SELECT * FROM \"%d%s%@\"")));
  EXPECT_EQ(1, log.count("no such table: %d%s%@")) << log.all();
}

// A holds a write transaction; B's insert meets the shared-cache table lock.
class sqlite_database_lock : public sqlite_database {
 protected:
  // The order matters: the table is created and B connected before A begins. After A's insert the
  // table is write-locked, and the transaction stays open for the test to end.
  void SetUp() override {
    sqlite_database::SetUp();
    ASSERT_EQ(0, mA.exec(QStringLiteral("CREATE TABLE t (a INTEGER)")));
    ASSERT_EQ(0, mB.open(name(), QString()));
    ASSERT_EQ(0, mA.exec(QStringLiteral("BEGIN IMMEDIATE")));
    ASSERT_EQ(0, mA.exec(QStringLiteral("INSERT INTO t VALUES (1)")));
    mInsert.insert(QStringLiteral("t"), {SQLiteBindable(QStringLiteral("a"), 2, true, true)});
  }
  SQLiteDatabase mB;
  SQLiteQueryBuilder mInsert{false};
};

TEST_F(sqlite_database_lock, AStatementThatStaysLockedFailsAfterTheRetryTime) {
  LogCapture log;
  int pauses = 0;
  // Counts the pauses but still calls the standard one, so the timing measured below is the real
  // one.
  mB.setLockRetryPause([&pauses] {
    ++pauses;
    SQLiteDatabase::pauseBeforeLockRetry();
  });
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(1032, mB.exec(mInsert));
  const qint64 elapsed = timer.elapsed();
  EXPECT_GE(elapsed, 100);
  EXPECT_LT(elapsed, 300);
  // Paused between tries: about one try per millisecond, never a busy spin.
  EXPECT_GT(pauses, 10);
  EXPECT_LT(pauses, 150);
  EXPECT_EQ(1, log.count("SQLiteDatabase::exec() reached internal timeout on a table lock.")) << log.all();
  // The text stops before the placeholder's number, which depends on the bindables made earlier.
  EXPECT_EQ(1, log.count("SQL: INSERT INTO t (a) VALUES (:a")) << log.all();
  ASSERT_EQ(0, mA.exec(QStringLiteral("COMMIT")));
  // Only A's row is there: the insert that timed out left nothing behind. B can read again because
  // A has committed.
  EXPECT_EQ(1, rows(mB, QStringLiteral("t")));
}

TEST_F(sqlite_database_lock, ALockReleasedWithinTheRetryTimeLetsTheStatementThrough) {
  QElapsedTimer timer;
  timer.start();
  bool committed = false;
  // The holder commits once 30 ms have passed on B's side.
  mB.setLockRetryPause([&] {
    SQLiteDatabase::pauseBeforeLockRetry();
    // This runs on the same thread, inside mB.exec(), so no second thread is needed to release the
    // lock. The flag prevents a second COMMIT, which would fail with no transaction open.
    if (!committed && timer.elapsed() >= 30) committed = mA.exec(QStringLiteral("COMMIT")) == 0;
  });
  EXPECT_EQ(0, mB.exec(mInsert));
  EXPECT_TRUE(committed);
  // A's committed row plus the one B got in after waiting.
  EXPECT_EQ(2, rows(mB, QStringLiteral("t")));
}

}  // namespace
