// The SQLite connection and statement the catalogue and the settings service share: values
// bound by type read back as bound, reads outside a row give nothing, failures become the
// services' codes and are logged once with the database and the statement named, a
// statement that failed runs again, and a lent connection stays its owner's.
#include "ZRQtSqlite.h"
#include "ZRQtSqliteStatement.h"

#include "ZRTestSupport.h"

#include <ZRCore/ZRErrors.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <sqlite3.h>

#include <cerrno>
#include <iterator>
#include <memory>

namespace {

// Tests the connection and statement wrappers against a real database file, with a fresh folder,
// connection and table for each fixture test. A statement is prepared once, bound, stepped and
// bound again, and its step gives true only for a row, so the result code must be read to tell the
// end from a failure. Errors from SQLite pass through one mapping to the services' codes, which
// the last table checks directly. The remaining tests open their own connections, for files that
// cannot be used and for a handle owned by someone else.
class Sqlite : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mFolder.isValid());
    ASSERT_EQ(0, mDb.open(mFolder.path() + "/s.db", 1000));
    // Column x has no declared type, so SQLite stores what is bound without converting it and
    // typeof() shows the real binding. The unique k lets the tests look up one row and break a
    // constraint on purpose.
    ASSERT_EQ(0, mDb.exec("CREATE TABLE v (id INTEGER PRIMARY KEY, k TEXT NOT NULL UNIQUE, x)"));
  }
  // A failed prepare is recorded but does not stop the test, and the pointer returned may be null,
  // so callers assert it before use.
  std::unique_ptr<ZRQtSqliteStatement> prepared(const char* sql) {
    std::unique_ptr<ZRQtSqliteStatement> statement;
    EXPECT_EQ(0, mDb.prepare(sql, false, statement)) << sql;
    return statement;
  }

  // Declared before the connection so that it is destroyed after it: the database is closed before
  // its folder is removed.
  QTemporaryDir mFolder;
  ZRQtSqlite mDb{"Test database"};
};

TEST_F(Sqlite, ValuesReadBackAsTheyWereBound) {
  struct Case {
    const char* name;
    QVariant value;
    const char* storedAs;  // SQLite's typeof
    QVariant read;         // value() of the column
  };
  // Null texts and null bytes part ways: a null QString is stored as an empty text, which the NOT
  // NULL column k would accept, whereas a null QByteArray becomes NULL.
  const Case cases[] = {
      {"a variant without a value is NULL", QVariant(), "null", QVariant()},
      {"a null text is an empty text", QVariant(QString()), "text", QString("")},
      {"a text", QString::fromUtf8("Zoë\n'; DROP TABLE v; --"), "text", QString::fromUtf8("Zoë\n'; DROP TABLE v; --")},
      {"a boolean is a number", true, "integer", qlonglong(1)},
      {"a 64-bit number", qlonglong(1) << 40, "integer", qlonglong(1) << 40},
      {"an unsigned number", 7u, "integer", qlonglong(7)},
      {"a real", 2.5, "real", 2.5},
      {"bytes with a zero", QByteArray("\0\1\2", 3), "blob", QByteArray("\0\1\2", 3)},
      {"null bytes are NULL", QVariant(QByteArray()), "null", QVariant()},
      {"another type binds its text", QVariant(QUrl("file:///a")), "text", QString("file:///a")},
  };
  std::unique_ptr<ZRQtSqliteStatement> insert = prepared("INSERT INTO v (k, x) VALUES (?, ?)");
  std::unique_ptr<ZRQtSqliteStatement> select = prepared("SELECT x, typeof(x) FROM v WHERE k = ?");
  ASSERT_TRUE(insert && select);
  int32_t result = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SQLite refuses new values on a statement that was stepped and not reset, so using one
    // statement for all rows relies on the wrapper resetting it.
    ASSERT_EQ(0, insert->bindAll({QString::fromLatin1(c.name), c.value}));
    EXPECT_FALSE(insert->step(result));
    ASSERT_EQ(0, result);
    ASSERT_EQ(0, select->bindAll({QString::fromLatin1(c.name)}));
    ASSERT_TRUE(select->step(result));
    EXPECT_EQ(QString::fromLatin1(c.storedAs), select->text(1));
    const QVariant read = select->value(0);
    // The types are compared as well because QVariant equality can treat numbers of different
    // types as equal, such as a boolean and a 64-bit 1.
    EXPECT_EQ(c.read.userType(), read.userType());
    EXPECT_EQ(c.read, read);
    EXPECT_EQ(!c.read.isValid(), select->isNull(0));
    // k is unique, so a second step finds no further row and ends with result 0.
    EXPECT_FALSE(select->step(result));
    EXPECT_EQ(0, result);
  }

  // The typed binds and reads the settings store uses.
  ASSERT_EQ(0, insert->bindAll({}));
  ASSERT_EQ(0, insert->bindText(1, QStringLiteral("typed")));
  // Negative and too large for 32 bits, so a narrowed value or a lost sign would show.
  ASSERT_EQ(0, insert->bindInt64(2, -(qint64(1) << 50)));
  EXPECT_FALSE(insert->step(result));
  ASSERT_EQ(0, result);
  EXPECT_EQ(1, mDb.changes());
  // The key of an empty table starts at 1 and grows by one per insert: ten cases and this row make
  // 11.
  EXPECT_EQ(qint64(std::size(cases)) + 1, mDb.lastInsertId());
  ASSERT_EQ(0, select->bindAll({}));
  ASSERT_EQ(0, select->bindText(1, QStringLiteral("typed")));
  ASSERT_TRUE(select->step(result));
  EXPECT_EQ(-(qint64(1) << 50), select->int64(0));
  EXPECT_EQ(QStringLiteral("integer"), select->text(1));
}

TEST_F(Sqlite, ReadsOutsideARowGiveNothing) {
  ASSERT_EQ(0, mDb.exec("INSERT INTO v (k, x) VALUES ('a', 5)"));
  std::unique_ptr<ZRQtSqliteStatement> select = prepared("SELECT x, k FROM v");
  ASSERT_TRUE(select);
  // Calls each kind of read, so that none of them reaches SQLite for a column while there is no
  // current row.
  auto expectNothing = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_FALSE(select->value(0).isValid());
    EXPECT_TRUE(select->isNull(0));
    EXPECT_EQ(0, select->int64(0));
    EXPECT_TRUE(select->text(1).isNull());
    EXPECT_TRUE(select->blob(1).isNull());
  };
  expectNothing("before the first step");
  int32_t result = 0;
  ASSERT_TRUE(select->step(result));
  EXPECT_EQ(5, select->int64(0));
  // The query has two columns, 0 and 1, so 2 is the first index past the end.
  EXPECT_FALSE(select->value(2).isValid()) << "past the last column";
  EXPECT_FALSE(select->value(-1).isValid());
  EXPECT_FALSE(select->step(result));
  expectNothing("after the last row");
  select->reset();
  ASSERT_TRUE(select->step(result)) << "a reset statement starts over";
  // Reset while standing on a row: the row must be gone at once, not just after the next step.
  select->reset();
  expectNothing("after a reset");
}

TEST_F(Sqlite, FailuresAreTheServicesCodesLoggedOnceWithTheDatabaseAndStatement) {
  ASSERT_EQ(0, mDb.exec("INSERT INTO v (k) VALUES ('a')"));
  std::unique_ptr<ZRQtSqliteStatement> insert = prepared("INSERT INTO v (k) VALUES (?)");
  ASSERT_TRUE(insert);
  int32_t result = 0;
  {
    zrtest::LogCapture log;
    // "a" is already in the table, so binding succeeds and the unique constraint only breaks at
    // the step.
    ASSERT_EQ(0, insert->bindAll({QStringLiteral("a")}));
    EXPECT_FALSE(insert->step(result));
    EXPECT_EQ(kZRBadArgumentErr, result) << "a broken constraint";
    EXPECT_EQ(1, log.count("Test database: statement failed")) << log.all();
    // The statement is logged with its placeholder, which keeps the bound value out of the text.
    EXPECT_EQ(1, log.count("[INSERT INTO v (k) VALUES (?)]")) << log.all();
    EXPECT_EQ(0, log.count("'a'")) << "values stay out of the log";
  }
  // The statement that failed is ready for the next run.
  ASSERT_EQ(0, insert->bindAll({QStringLiteral("b")}));
  EXPECT_FALSE(insert->step(result));
  EXPECT_EQ(0, result);

  {
    zrtest::LogCapture log;
    std::unique_ptr<ZRQtSqliteStatement> none;
    EXPECT_EQ(kZRUnexpectedErr, mDb.prepare("SELECT nothing FROM nowhere", false, none));
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(1, log.count("Test database: prepare failed")) << log.all();
    EXPECT_EQ(1, log.count("[SELECT nothing FROM nowhere]")) << log.all();
    // The statement has one parameter, so position 2 is the first that does not exist.
    EXPECT_EQ(kZRUnexpectedErr, insert->bind(2, 1)) << "a value past the statement's parameters";
    EXPECT_EQ(1, log.count("bind of value 2 failed")) << log.all();
  }
  {
    zrtest::LogCapture log;
    EXPECT_FALSE(mDb.tryExec("RELEASE no_such_savepoint"));
    EXPECT_EQ(0, log.total()) << "a quiet command logs nothing: " << log.all();
  }

  // Read only: the database refuses writes.
  ASSERT_EQ(0, mDb.exec("PRAGMA query_only = ON"));
  // SQLite reports the write as read-only, which the mapping turns into EROFS.
  EXPECT_EQ(EROFS, mDb.exec("INSERT INTO v (k) VALUES ('c')"));
}

TEST_F(Sqlite, FilesThatCannotBeOpenedOrAreNoDatabase) {
  {
    ZRQtSqlite missing("Missing database");
    zrtest::LogCapture log;
    // SQLite can create a missing file but not the folders above it, so the open itself fails.
    EXPECT_EQ(EACCES, missing.open(mFolder.path() + "/no/such/folder/s.db", 0));
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(1, log.count("Missing database: open failed")) << log.all();
  }
  QFile junk(mFolder.path() + "/junk.db");
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  // A database file must begin with SQLite's own header; a block of 'x' does not, so it is
  // recognised as no database once it is read.
  junk.write(QByteArray(4096, 'x'));
  junk.close();
  ZRQtSqlite damaged("Damaged database");
  ASSERT_EQ(0, damaged.open(junk.fileName(), 0)) << "SQLite reads the file at the first statement";
  EXPECT_EQ(kZRInvalidDataErr, damaged.exec("SELECT count(*) FROM sqlite_master"));
}

TEST(SqliteCodes, PrimaryAndExtendedCodesMapAlike) {
  struct Case {
    int sqlite;
    int32_t code;
  };
  // An extended code keeps its primary code in the low byte: SQLITE_IOERR_WRITE is 778, and 778 &
  // 0xff is 10, SQLITE_IOERR. Codes without a meaning of their own to the services, such as
  // SQLITE_BUSY, become the unexpected error.
  const Case cases[] = {
      {SQLITE_CORRUPT, kZRInvalidDataErr},   {SQLITE_NOTADB, kZRInvalidDataErr},
      {SQLITE_NOMEM, kZRAllocationErr},      {SQLITE_IOERR, EIO},
      {SQLITE_IOERR_WRITE, EIO},             {SQLITE_FULL, ENOSPC},
      {SQLITE_READONLY, EROFS},              {SQLITE_READONLY_DBMOVED, EROFS},
      {SQLITE_PERM, EACCES},                 {SQLITE_CANTOPEN, EACCES},
      {SQLITE_CONSTRAINT_UNIQUE, kZRBadArgumentErr}, {SQLITE_CONSTRAINT_FOREIGNKEY, kZRBadArgumentErr},
      {SQLITE_ERROR, kZRUnexpectedErr},      {SQLITE_BUSY, kZRUnexpectedErr},
  };
  for (const Case& c : cases) EXPECT_EQ(c.code, ZRQtSqlite::mappedCode(c.sqlite)) << c.sqlite;
}

TEST(SqliteLent, ALentConnectionStaysOpenForItsOwner) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  sqlite3* handle = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_open(QFile::encodeName(folder.path() + "/lent.db").constData(), &handle));
  {
    ZRQtSqlite lent("Lent database");
    // Hands over the use of the handle but not its ownership. At the end of this block the
    // statement is destroyed before the wrapper, and neither may close the handle.
    lent.lend(handle);
    ASSERT_EQ(0, lent.exec("CREATE TABLE t (a)"));
    std::unique_ptr<ZRQtSqliteStatement> statement;
    ASSERT_EQ(0, lent.prepare(QStringLiteral("INSERT INTO t (a) VALUES (?)"), true, statement));
    ASSERT_EQ(0, statement->bindAll({42}));
    int32_t result = 0;
    EXPECT_FALSE(statement->step(result));
    EXPECT_EQ(0, result);
  }
  // The owner's connection still works after the wrapper and its statement went.
  sqlite3_stmt* read = nullptr;
  ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(handle, "SELECT a FROM t", -1, &read, nullptr));
  ASSERT_EQ(SQLITE_ROW, sqlite3_step(read));
  EXPECT_EQ(42, sqlite3_column_int(read, 0));
  sqlite3_finalize(read);
  // sqlite3_close refuses with SQLITE_BUSY while a statement is unfinalized, so SQLITE_OK proves
  // that the wrapper finalized its own.
  EXPECT_EQ(SQLITE_OK, sqlite3_close(handle)) << "no statement of the wrapper is left on it";
}

}  // namespace
