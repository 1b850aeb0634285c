#include "ExploreSql.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QSqlDriver>
#include <QSqlError>

namespace explore {

int32_t ExploreSql::open(const QString& path, const QString& connectionName, bool readOnly,
                         std::unique_ptr<ExploreSql>& out) {
  out.reset();
  ZRQtSqlite::stopAllocationCounts();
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
  if (qstrcmp(handle.typeName(), "sqlite3*") == 0) sql->mConnection.lend(*static_cast<sqlite3* const*>(handle.data()));
  if (!sql->mConnection.isOpen()) return sql->mConnection.failure("handle");
  int32_t result = sql->execDirect(QStringLiteral("PRAGMA foreign_keys = ON"));
  // A search by parent walks every item of a folder: the pages it reads stay in the
  // connection's cache between reads, 64 MB for the writer and 16 MB for each reader (one
  // a thread). They are copied from the file, not mapped: every connection that mapped the
  // file kept resident what it had touched of it, so each thread that had searched a large
  // catalogue made the process hold the whole database once more.
  if (result == 0)
    result = sql->execDirect(readOnly ? QStringLiteral("PRAGMA cache_size = -16384") : QStringLiteral("PRAGMA cache_size = -65536"));
  if (result == 0) result = sql->execDirect(QStringLiteral("PRAGMA mmap_size = 0"));
  if (result == 0 && readOnly) result = sql->execDirect(QStringLiteral("PRAGMA query_only = ON"));
  // Temporary storage stays SQLite's default, a file, on purpose: every write is a
  // savepoint, and each statement inside it that may fail halfway journals the pages it
  // changes for its own rollback. Held in memory, that journal is cut back after every
  // statement by walking it from its start, so a write of a thousand photos into a big
  // catalogue spent its time in the walk, longer the bigger the catalogue. A file journal
  // starts in memory and goes to the file past 64 KB, where cutting it back walks nothing.
  if (result != 0) return result;
  out = std::move(sql);
  return 0;
}

ExploreSql::ExploreSql(QSqlDatabase database, QString name) : mDatabase(std::move(database)), mName(std::move(name)) {}

ExploreSql::~ExploreSql() {
  qDeleteAll(mStatements);
  mStatements.clear();
  mDatabase.close();
  mDatabase = QSqlDatabase();
  QSqlDatabase::removeDatabase(mName);
}

int32_t ExploreSql::failure(const QSqlError& error, const char* what) {
  bool ok = false;
  const int native = error.nativeErrorCode().toInt(&ok);
  const int32_t code = ok ? ZRQtSqlite::mappedCode(native) : kZRUnexpectedErr;
  // The driver's text names tables and constraints, never values; cut short all the same.
  const QByteArray text = error.text().left(200).toUtf8();
  ZRLogUTF8("%s: %s failed (%d, sqlite %s): %s\n", mConnection.name(), what, code,
            error.nativeErrorCode().left(12).toUtf8().constData(), text.constData());
  ZR_LOG_EVENT(code);
  return code;
}

ExploreStatement* ExploreSql::statement(const QString& sql, int32_t& result) {
  result = 0;
  if (ExploreStatement* query = mStatements.value(sql)) return query;
  std::unique_ptr<ZRQtSqliteStatement> prepared;
  result = mConnection.prepare(sql, true, prepared);
  if (result != 0) return nullptr;
  auto* query = new ExploreStatement(std::move(prepared));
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

ZRQtSqliteStatement* ExploreSql::rawStatement(const QString& sql, const QVariantList& values, int32_t& result) {
  ExploreStatement* query = statement(sql, result);
  if (!query) return nullptr;
  query->finish();
  result = query->statement().bindAll(values);
  return result == 0 ? &query->statement() : nullptr;
}

int32_t ExploreSql::execDirect(const QString& sql) {
  // Transactions and settings, once in a while: straight to SQLite. (The savepoint every
  // write has is a prepared statement of the cache instead: exec.)
  return mConnection.exec(sql);
}

}  // namespace explore
