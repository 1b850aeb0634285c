// One SQLite connection of a service's store (the catalogue, the settings service), named
// for the log: it opens a file through SQLite itself or uses a handle another layer opened
// (Qt Sql's driver), prepares statements (ZRQtSqliteStatement), runs commands without
// parameters, and turns SQLite's failures into the result codes the services answer:
// 1006 for a damaged database, 1002 without memory, the platform's error number for I/O
// (EIO, ENOSPC, EROFS, EACCES), 1005 for a broken constraint, 1001 for anything else.
//
// A failure is logged here, once, with the database's name, what failed, SQLite's text
// (cut short: it names tables and constraints, never values) and the statement's text,
// which is always a constant of our code: values reach SQL only as bound parameters.
//
// Not locked: its owner makes every use serial (SQLite's connections may pass between
// threads so long as no two use one at once).
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <stdint.h>

struct sqlite3;

class ZRQtSqliteStatement;

class ZRQtSqlite {
 public:
  // `name` names the database in the log ("Catalogue database", or with the file of a
  // store that exists once per file); never a value of a row.
  explicit ZRQtSqlite(QByteArray name);
  // Closes the connection it opened (a lent one stays its owner's). Every statement
  // prepared on it must be gone before.
  ~ZRQtSqlite();
  ZRQtSqlite(const ZRQtSqlite&) = delete;
  ZRQtSqlite& operator=(const ZRQtSqlite&) = delete;

  // Unless told otherwise before its first use, SQLite counts every allocation of every
  // connection under one lock of the process: connections worked from several threads at
  // once (a file operation's catalogue and settings store) then queue on it. Nothing here
  // reads those counts or sets a heap limit, so they are turned off; whatever opens a
  // database, through this class or another library, calls this first. Once SQLite is in
  // use it refuses the setting and keeps counting, which changes nothing else.
  static void stopAllocationCounts();

  // Opens (or creates) the database file for reading and writing, on a connection that any
  // thread may use, waiting up to `busyTimeoutMs` for another connection's lock. 0 or the
  // mapped failure, logged.
  int32_t open(const QString& path, int busyTimeoutMs);
  // Uses a connection that another layer opened and will close.
  void lend(sqlite3* handle);
  bool isOpen() const { return mHandle != nullptr; }

  // Runs a text without parameters (pragmas, schema, transactions): 0 or the mapped
  // failure, logged.
  int32_t exec(const char* sql);
  int32_t exec(const QString& sql) { return exec(sql.toUtf8().constData()); }
  // The same for a command whose failure adds nothing to one already reported (the
  // rollback after a failed write): true when it ran, nothing logged.
  bool tryExec(const char* sql);

  // Prepares one statement. `persistent`: kept for many runs (the statement caches).
  // 0 and the statement in `out`, or the mapped failure (logged) and no statement.
  int32_t prepare(const QString& sql, bool persistent, std::unique_ptr<ZRQtSqliteStatement>& out);
  int32_t prepare(const char* sql, bool persistent, std::unique_ptr<ZRQtSqliteStatement>& out);

  // The mapped code of the connection's last failure, logged once with `what` and, when
  // given, the statement's text.
  int32_t failure(const char* what, const char* sql = nullptr) const;
  // The code a SQLite result code (primary or extended) maps to.
  static int32_t mappedCode(int sqliteCode);

  // Rows the last INSERT, UPDATE or DELETE changed; the row id the last insert made.
  int changes() const;
  int64_t lastInsertId() const;
  // Whether a transaction is open (SQLite ends one itself after some failures).
  bool inTransaction() const;
  // The bytes the connection's page cache holds, and letting go of what it holds of pages
  // no statement uses (SQLite reads them from the file again when they are wanted).
  int64_t cacheBytes() const;
  void releaseCache();
  const char* name() const { return mName.constData(); }

 private:
  const QByteArray mName;
  sqlite3* mHandle = nullptr;
  bool mOwned = false;
};
