// One connection to the catalogue database (opened through Qt Sql's SQLite driver, its
// statements run by SQLite itself on the driver's handle: ZRQtSqlite, ExploreStatement)
// with its prepared statements, used by one thread at a time: a reader thread's own, or the
// writer's, which the writer thread lends to a write session's thread for one write or read
// at a time (ExploreWriter; SQLite's connections may pass between threads so long as no two
// use one at once).
//
// Every value reaches SQL as a bound parameter; statement texts are constants of the
// catalogue's code. Failures are logged once (ZRQtSqlite: the database named, SQLite's
// text cut short, the statement) and answered as result codes: 1006 for a damaged
// database, 1002 without memory, the platform's error number for I/O (EIO, ENOSPC, EROFS,
// EACCES), 1005 for a broken constraint, 1001 for anything else.
#pragma once

#include "ExploreStatement.h"
#include "ZRQtSqlite.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <stdint.h>

namespace explore {

class ExploreSql {
 public:
  // Opens the database file (created when missing). A reader's connection refuses every
  // write itself (query_only); it is opened for writing all the same, because reading a
  // database in WAL mode writes the shared-memory index.
  static int32_t open(const QString& path, const QString& connectionName, bool readOnly,
                      std::unique_ptr<ExploreSql>& out);
  ~ExploreSql();
  ExploreSql(const ExploreSql&) = delete;
  ExploreSql& operator=(const ExploreSql&) = delete;

  // The prepared statement of the text (prepared once per connection). Null and the code
  // in `result` when it cannot be prepared.
  ExploreStatement* statement(const QString& sql, int32_t& result);
  // Binds the values in order and runs the statement. 0 or the mapped failure.
  int32_t run(ExploreStatement& query, const QVariantList& values);
  // Prepares, binds and runs one statement that returns no rows.
  int32_t exec(const QString& sql, const QVariantList& values = QVariantList());
  // Runs a statement text without parameters (pragmas, schema, transactions).
  int32_t execDirect(const QString& sql);

  // The mapped code of the last failure of a Qt Sql query or of the connection, logged.
  int32_t failure(const QSqlError& error, const char* what);

  // The listing read (thousands of rows) reads SQLite's columns itself: per-value variants
  // would cost it more than the reading. The statement of the text, prepared once, reset
  // and bound with the values, to be stepped and reset by the caller. Null and the
  // failure in `result` otherwise.
  ZRQtSqliteStatement* rawStatement(const QString& sql, const QVariantList& values, int32_t& result);

  QSqlDatabase& database() { return mDatabase; }
  ZRQtSqlite& connection() { return mConnection; }
  const QString& connectionName() const { return mName; }

 private:
  ExploreSql(QSqlDatabase database, QString name);

  QSqlDatabase mDatabase;
  QString mName;
  ZRQtSqlite mConnection{"Catalogue database"};  // on the driver's handle, lent
  QHash<QString, ExploreStatement*> mStatements;  // owned; finalized before the connection closes
};

// Ends a statement's reading when it goes out of scope, so the connection holds no read
// snapshot between calls.
class StatementDone {
 public:
  explicit StatementDone(ExploreStatement* query) : mQuery(query) {}
  ~StatementDone() {
    if (mQuery) mQuery->finish();
  }
  StatementDone(const StatementDone&) = delete;
  StatementDone& operator=(const StatementDone&) = delete;

 private:
  ExploreStatement* mQuery;
};

}  // namespace explore
