#include "ExploreSql.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

#include <cerrno>

namespace explore {

namespace {

// SQLite's primary result codes that get codes of their own.
enum : int {
  kSqlitePerm = 3,
  kSqliteNoMem = 7,
  kSqliteReadOnly = 8,
  kSqliteIOErr = 10,
  kSqliteCorrupt = 11,
  kSqliteFull = 13,
  kSqliteCantOpen = 14,
  kSqliteConstraint = 19,
  kSqliteNotADB = 26,
};

int32_t mappedNative(int code) {
  switch (code & 0xFF) {  // the primary code of an extended one
    case kSqliteCorrupt:
    case kSqliteNotADB:
      return kZRInvalidDataErr;
    case kSqliteNoMem:
      return kZRAllocationErr;
    case kSqliteIOErr:
      return EIO;
    case kSqliteFull:
      return ENOSPC;
    case kSqliteReadOnly:
      return EROFS;
    case kSqlitePerm:
    case kSqliteCantOpen:
      return EACCES;
    case kSqliteConstraint:
      return kZRBadArgumentErr;
    default:
      return kZRUnexpectedErr;
  }
}

int32_t mapped(const QSqlError& error) {
  bool ok = false;
  const int native = error.nativeErrorCode().toInt(&ok);
  return ok ? mappedNative(native) : kZRUnexpectedErr;
}

}  // namespace

int32_t ExploreSql::open(const QString& path, const QString& connectionName, bool readOnly,
                         std::unique_ptr<ExploreSql>& out) {
  out.reset();
  QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
  if (!database.isValid()) {
    ZRLogUTF8("Catalogue: the SQLite driver of Qt Sql is missing.\n");
    QSqlDatabase::removeDatabase(connectionName);
    return kZRObjectNotObtainedErr;
  }
  database.setDatabaseName(path);
  // A writer holds its lock only for the length of one commit; waiting out a busy
  // database beats failing a read or a write.
  database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
  std::unique_ptr<ExploreSql> sql(new ExploreSql(database, connectionName));
  if (!sql->mDatabase.open()) return sql->failure(sql->mDatabase.lastError(), "open");
  const QVariant handle = sql->mDatabase.driver()->handle();
  if (qstrcmp(handle.typeName(), "sqlite3*") == 0) sql->mHandle = *static_cast<sqlite3* const*>(handle.data());
  if (!sql->mHandle) return sql->rawFailure("handle");
  int32_t result = sql->execDirect(QStringLiteral("PRAGMA foreign_keys = ON"));
  // A search by parent walks every item of a folder: the pages stay in memory between
  // reads (64 MB of cache) and are mapped rather than copied (256 MB of the file).
  if (result == 0) result = sql->execDirect(QStringLiteral("PRAGMA cache_size = -65536"));
  if (result == 0) result = sql->execDirect(QStringLiteral("PRAGMA mmap_size = 268435456"));
  if (result == 0 && readOnly) result = sql->execDirect(QStringLiteral("PRAGMA query_only = ON"));
  // A write session gives each of its writes a savepoint; the pages a write changes are
  // kept for its rollback in memory rather than in a temporary file written page by page.
  if (result == 0 && !readOnly) result = sql->execDirect(QStringLiteral("PRAGMA temp_store = MEMORY"));
  if (result != 0) return result;
  out = std::move(sql);
  return 0;
}

ExploreSql::ExploreSql(QSqlDatabase database, QString name) : mDatabase(std::move(database)), mName(std::move(name)) {}

ExploreSql::~ExploreSql() {
  for (sqlite3_stmt* statement : mRawStatements) sqlite3_finalize(statement);
  mRawStatements.clear();
  qDeleteAll(mStatements);
  mStatements.clear();
  mDatabase.close();
  mDatabase = QSqlDatabase();
  QSqlDatabase::removeDatabase(mName);
}

int32_t ExploreSql::failure(const QSqlError& error, const char* what) {
  const int32_t code = mapped(error);
  // The driver's text names tables and constraints, never values; cut short all the same.
  const QByteArray text = error.text().left(200).toUtf8();
  ZRLogUTF8("Catalogue database %s failed (%d, sqlite %s): %s\n", what, code,
            error.nativeErrorCode().left(12).toUtf8().constData(), text.constData());
  ZR_LOG_EVENT(code);
  return code;
}

ExploreStatement* ExploreSql::statement(const QString& sql, int32_t& result) {
  result = 0;
  if (ExploreStatement* query = mStatements.value(sql)) return query;
  sqlite3_stmt* prepared = nullptr;
  if (sqlite3_prepare16_v3(mHandle, sql.utf16(), -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr) != SQLITE_OK) {
    sqlite3_finalize(prepared);
    result = rawFailure("prepare");
    return nullptr;
  }
  auto* query = new ExploreStatement(*this, prepared);
  mStatements.insert(sql, query);
  return query;
}

int32_t ExploreSql::run(ExploreStatement& query, const QVariantList& values) { return query.run(values); }

int32_t ExploreSql::exec(const QString& sql, const QVariantList& values) {
  int32_t result = 0;
  ExploreStatement* query = statement(sql, result);
  if (!query) return result;
  StatementDone done(query);
  return run(*query, values);
}

int32_t ExploreSql::rawFailure(const char* what) {
  const int native = mHandle ? sqlite3_extended_errcode(mHandle) : SQLITE_MISUSE;
  const int32_t code = mappedNative(native);
  const QByteArray text = mHandle ? QByteArray(sqlite3_errmsg(mHandle)).left(200) : QByteArray("no handle");
  ZRLogUTF8("Catalogue database %s failed (%d, sqlite %d): %s\n", what, code, native, text.constData());
  ZR_LOG_EVENT(code);
  return code;
}

sqlite3_stmt* ExploreSql::rawStatement(const QString& sql, const QVariantList& values, int32_t& result) {
  result = 0;
  sqlite3_stmt* statement = mRawStatements.value(sql, nullptr);
  if (!statement) {
    if (sqlite3_prepare16_v3(mHandle, sql.utf16(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
      result = rawFailure("prepare");
      return nullptr;
    }
    mRawStatements.insert(sql, statement);
  }
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  for (int i = 0; i < values.size(); ++i) {
    const QVariant& value = values.at(i);
    int bound = SQLITE_OK;
    switch (value.userType()) {
      case QMetaType::QString: {
        const QString text = value.toString();
        bound = sqlite3_bind_text16(statement, i + 1, text.utf16(), text.size() * 2, SQLITE_TRANSIENT);
        break;
      }
      case QMetaType::Int:
      case QMetaType::LongLong:
      case QMetaType::Bool:
        bound = sqlite3_bind_int64(statement, i + 1, value.toLongLong());
        break;
      default:
        bound = value.isValid() ? SQLITE_MISMATCH : sqlite3_bind_null(statement, i + 1);
    }
    if (bound != SQLITE_OK) {
      result = rawFailure("bind");
      return nullptr;
    }
  }
  return statement;
}

int32_t ExploreSql::execDirect(const QString& sql) {
  // Transactions and settings, once in a while: straight to SQLite. (The savepoint every
  // write has is a prepared statement of the cache instead: exec.)
  if (sqlite3_exec(mHandle, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
    return rawFailure("command");
  return 0;
}

}  // namespace explore
