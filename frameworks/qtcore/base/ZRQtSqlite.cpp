/*
 * Keeps one SQLite handle, opened here or lent by another layer, and turns what SQLite reports
 * into result codes. Taking a new handle first closes an owned one, so one object can serve
 * several databases in turn. The calls that need a connection test the handle before using it.
 * Those that report errors end in failure, which reads the error off the connection and so must
 * run before anything else is done with it.
 */
#include "ZRQtSqlite.h"

#include "ZRQtSqliteStatement.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QFile>

#include <sqlite3.h>

#include <cerrno>
#include <mutex>
#include <utility>

void ZRQtSqlite::stopAllocationCounts() {
  static std::once_flag once;
  // sqlite3_config is not thread-safe: call_once has one thread make the call while others
  // arriving here wait for it to finish.
  std::call_once(once, []() { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

ZRQtSqlite::ZRQtSqlite(QByteArray name) : mName(std::move(name)) {}

ZRQtSqlite::~ZRQtSqlite() {
  if (mOwned) sqlite3_close_v2(mHandle);
}

int32_t ZRQtSqlite::open(const QString& path, int busyTimeoutMs) {
  if (mOwned) sqlite3_close_v2(mHandle);
  mHandle = nullptr;
  // Set before the attempt: if opening fails the handle goes back to null, and sqlite3_close_v2 on
  // null does nothing.
  mOwned = true;
  stopAllocationCounts();
  const QByteArray file = QFile::encodeName(path);
  // SQLite hands out a connection even when it fails to open, to tell why.
  const int opened = sqlite3_open_v2(file.constData(), &mHandle,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (opened != SQLITE_OK) {
    // Read the error before closing, as code and text belong to the connection.
    const int32_t code = failure("open");
    sqlite3_close_v2(mHandle);
    mHandle = nullptr;
    return code;
  }
  // Zero or less turns the waiting off: a locked database then answers SQLITE_BUSY at once, which
  // mappedCode turns into kZRUnexpectedErr.
  sqlite3_busy_timeout(mHandle, busyTimeoutMs);
  return 0;
}

// Lending nullptr leaves the object closed, as before the first open.
void ZRQtSqlite::lend(sqlite3* handle) {
  if (mOwned) sqlite3_close_v2(mHandle);
  mHandle = handle;
  mOwned = false;
}

int32_t ZRQtSqlite::exec(const char* sql) {
  if (!mHandle) return failure("command", sql);
  return sqlite3_exec(mHandle, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : failure("command", sql);
}

bool ZRQtSqlite::tryExec(const char* sql) {
  return mHandle && sqlite3_exec(mHandle, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int32_t ZRQtSqlite::prepare(const QString& sql, bool persistent, std::unique_ptr<ZRQtSqliteStatement>& out) {
  // The old statement goes first, so after a failure the caller can't run it by mistake.
  out.reset();
  if (!mHandle) return failure("prepare");
  sqlite3_stmt* prepared = nullptr;
  if (sqlite3_prepare16_v3(mHandle, sql.utf16(), -1, persistent ? SQLITE_PREPARE_PERSISTENT : 0, &prepared,
                           nullptr) != SQLITE_OK) {
    // SQLite leaves this null on failure, so finalizing does nothing and the error is still there
    // for failure to read.
    sqlite3_finalize(prepared);
    return failure("prepare", sql.toUtf8().constData());
  }
  out.reset(new ZRQtSqliteStatement(*this, prepared));
  return 0;
}

int32_t ZRQtSqlite::prepare(const char* sql, bool persistent, std::unique_ptr<ZRQtSqliteStatement>& out) {
  out.reset();
  if (!mHandle) return failure("prepare");
  sqlite3_stmt* prepared = nullptr;
  if (sqlite3_prepare_v3(mHandle, sql, -1, persistent ? SQLITE_PREPARE_PERSISTENT : 0, &prepared, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(prepared);
    return failure("prepare", sql);
  }
  out.reset(new ZRQtSqliteStatement(*this, prepared));
  return 0;
}

int32_t ZRQtSqlite::mappedCode(int sqliteCode) {
  // For example SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xFF is 19, SQLITE_CONSTRAINT.
  switch (sqliteCode & 0xFF) {  // the primary code of an extended one
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return kZRInvalidDataErr;
    case SQLITE_NOMEM:
      return kZRAllocationErr;
    case SQLITE_IOERR:
      return EIO;
    case SQLITE_FULL:
      return ENOSPC;
    case SQLITE_READONLY:
      return EROFS;
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
      return EACCES;
    case SQLITE_CONSTRAINT:
      return kZRBadArgumentErr;
    default:
      return kZRUnexpectedErr;
  }
}

int32_t ZRQtSqlite::failure(const char* what, const char* sql) const {
  // Without a connection SQLite could not even get the memory for one.
  const int native = mHandle ? sqlite3_extended_errcode(mHandle) : SQLITE_NOMEM;
  const int32_t code = mappedCode(native);
  // Copied at once, since SQLite reuses the memory of its message on later calls.
  const QByteArray text = mHandle ? QByteArray(sqlite3_errmsg(mHandle)).left(200) : QByteArray("no connection");
  if (sql) {
    QByteArray statement = QByteArray(sql).simplified();
    // A text of 130 bytes becomes its first 117 and three dots, 120 in all.
    if (statement.size() > 120) statement = statement.left(117) + "...";
    ZRLogUTF8("%s: %s failed (%d, sqlite %d): %s [%s]\n", mName.constData(), what, code, native, text.constData(),
              statement.constData());
  } else {
    ZRLogUTF8("%s: %s failed (%d, sqlite %d): %s\n", mName.constData(), what, code, native, text.constData());
  }
  ZR_LOG_EVENT(code);
  return code;
}

int ZRQtSqlite::changes() const { return mHandle ? sqlite3_changes(mHandle) : 0; }

int64_t ZRQtSqlite::lastInsertId() const { return mHandle ? sqlite3_last_insert_rowid(mHandle) : 0; }

// Autocommit is off from BEGIN until COMMIT or ROLLBACK, so 0 means a transaction is open.
bool ZRQtSqlite::inTransaction() const { return mHandle && sqlite3_get_autocommit(mHandle) == 0; }

int64_t ZRQtSqlite::cacheBytes() const {
  int current = 0, highest = 0;
  if (!mHandle || sqlite3_db_status(mHandle, SQLITE_DBSTATUS_CACHE_USED, &current, &highest, 0) != SQLITE_OK) return 0;
  return current;
}

void ZRQtSqlite::releaseCache() {
  if (mHandle) sqlite3_db_release_memory(mHandle);
}
