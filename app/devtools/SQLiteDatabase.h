// SQLiteDatabase: one connection of Qt's SQL module (driver "QSQLITE") to a named
// in-memory SQLite database in shared-cache mode ("file:<name>?mode=memory&cache=shared",
// "memdb" for an empty name), so that every connection of the process opened on one name
// works on one database; nothing is written to disk. It runs raw SQL and the statement
// lists of a query builder (SQLiteQueryBuilder), preparing each statement once for a run of
// identical ones and binding values by placeholder.
//
// A statement that meets a locked table (SQLite's code 6, also as the extended code of a
// shared-cache lock, 262) is tried again, pausing 1 ms between tries, for up to 100 ms per
// statement; then it fails with the table-lock message. A builder run whose own BEGIN ran
// and a later statement failed is rolled back, so no transaction is left open on the
// connection.
//
// Results are codes: 0; 1030 the settings of a new connection were not applied; 1031
// opening or closing failed, or there is no connection; 1032 a statement, its
// preparation, a binding or a transaction step failed. Every failure is logged where it is
// found; SQL error texts are logged as plain text, never as a format.
//
// The raw-SQL exec runs the caller's SQL unchanged: that is its purpose. SQL built from
// outside input goes through a builder with bound values.
//
// No lock: a connection object is used by one thread at a time (connections of other
// threads on the same name share SQLite's cache and its table locks). The connection
// counter is process-wide and advanced atomically.
#pragma once

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <memory>
#include <stdint.h>

class QSqlDatabase;
class SQLiteQueryBuilder;

enum : int32_t {
  kSQLiteConfigureErr = 1030,  // the settings of a new connection were not applied
  kSQLiteOpenCloseErr = 1031,  // opening or closing the database failed, or no connection
  kSQLiteStatementErr = 1032,  // a statement, its preparation, a binding or a transaction step failed
};

class SQLiteDatabase {
 public:
  // How long a statement is retried while its table is locked, and the pause between tries.
  static constexpr int64_t kLockTimeoutNanoseconds = 100 * 1000 * 1000;
  static constexpr int kLockRetryPauseMicroseconds = 1000;

  SQLiteDatabase();
  virtual ~SQLiteDatabase();
  SQLiteDatabase(const SQLiteDatabase&) = delete;
  SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

  // Makes and opens a new connection (an existing one is closed first). `options` are Qt's
  // connection options; the URI option the database name needs is added when missing.
  // create applies the connection settings unless transactions are in use; open always does.
  int32_t create(const QString& name, const QString& options);
  int32_t open(const QString& name, const QString& options);
  // Opens the existing connection again: 0, 1031.
  int32_t open();
  // Closes and unregisters the connection: 0 (also without one), 1031.
  int32_t close();
  bool isOpen() const;

  // Runs one raw SQL text; its result becomes the current query. 1031 without a connection.
  int32_t exec(const QString& sql);
  // Runs every statement of the builder in order; the current query holds the last one's
  // result (or the failing one and its error). 1031 without a connection.
  int32_t exec(const SQLiteQueryBuilder& builder);

  // Transactions, while they are switched on: BEGIN TRANSACTION and COMMIT. Off, both
  // answer 0 and send nothing.
  bool isTransactional() const { return mTransactional; }
  void setTransactional(bool on) { mTransactional = on; }
  int32_t beginTransaction();
  int32_t commit();

  // The connection's last error (none without a connection).
  QSqlError lastError() const;
  // The current query's last insert id, -1 without a current query or an id.
  qint64 lastInsertId() const;
  // The current query's affected rows, -1 without a current query.
  int numRowsAffected() const;
  // The current query, for reading its rows (lent; null before the first exec and after close).
  QSqlQuery* currentQuery() const { return mQuery.get(); }
  // The rows of "PRAGMA stats", columns 0 to 3 separated by tabs, rows ended by CR LF.
  QString stats();
  const QString& connectionName() const { return mConnectionName; }

  // The first n values of the query's current row joined by ", ".
  static QString dumpRow(const QSqlQuery& query, int n);
  // Logs the error's text as it stands, unless its type is none.
  static void logSqlError(const QSqlError& error);

  QString makeConnectionName();
  static QString makeDatabaseName(const QString& name);
  int32_t configureConnection(QSqlDatabase& database);

  // What a locked statement does between tries: pauseBeforeLockRetry unless another is set
  // (tests watch the tries through their own, which calls it). Null restores the default.
  void setLockRetryPause(std::function<void()> pause);
  // Pauses the calling thread for kLockRetryPauseMicroseconds.
  static void pauseBeforeLockRetry();

 private:
  int32_t connect(const QString& name, const QString& options, bool configure);
  // Executes the prepared or plain statement, retrying while its table is locked.
  int32_t execWithRetry(const QString& statement, bool prepared);
  // After a failed builder run inside its own transaction.
  void rollBack();

  std::unique_ptr<QSqlDatabase> mDatabase;
  std::unique_ptr<QSqlQuery> mQuery;
  bool mTransactional = false;
  QString mConnectionName;
  std::function<void()> mLockRetryPause;

  static int32_t sConnectionCounter;
};
