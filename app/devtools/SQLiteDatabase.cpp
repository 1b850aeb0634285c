/*
 * Opens a shared in-memory database through a QSqlDatabase registered under a name of its own, and
 * runs raw SQL or a builder's statements on it. connect, behind create and the two-argument open,
 * registers, opens and, where asked, configures the connection; close lets it go again. Both exec
 * overloads leave their result in mQuery, which lastInsertId and numRowsAffected read, so fetch
 * those values before the next exec. The builder overload sends its statements through
 * execWithRetry and, when one fails, calls rollBack if the builder's own transaction is open.
 */
#include "SQLiteDatabase.h"

#include "SQLiteBindable.h"
#include "SQLiteQueryBuilder.h"

#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QThread>
#include <QVariant>

#include <CoreFoundation/CFString.h>

int32_t SQLiteDatabase::sConnectionCounter = 0;

namespace {

const char kDriver[] = "QSQLITE";
// The database names are URIs: without this option the driver would take the name for a
// file name and create that file.
const char kUriOption[] = "QSQLITE_OPEN_URI";

// SQLite's code for a locked table; the shared-cache lock (262) is its extended form.
bool isLocked(const QSqlError& error) {
  bool ok = false;
  const int code = error.nativeErrorCode().toInt(&ok);
  // The low byte of an extended code is its primary code: 262 & 0xFF is 6, so both forms match. A
  // busy database (5) does not match and fails at once, as does an error whose code is no number.
  return ok && (code & 0xFF) == 6;
}

void logText(const QString& text) {
  CFStringRef string = ZRQtStringUtils::createCFStringRefFromQString(text);
  // CFRelease must not be given null, so a text that could not be converted is dropped here.
  if (string == nullptr) return;
  ZRLogNoArgs(string);
  CFRelease(string);
}

QString withUriOption(const QString& options) {
  const QStringList parts = options.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  for (const QString& part : parts)
    if (part.trimmed().compare(QLatin1String(kUriOption), Qt::CaseInsensitive) == 0) return options;
  // "A=1" becomes "A=1;QSQLITE_OPEN_URI", while an empty text or one of semicolons alone becomes
  // just the option.
  return parts.isEmpty() ? QString::fromLatin1(kUriOption) : options + QLatin1Char(';') + QLatin1String(kUriOption);
}

// Statements of a builder that open and close a transaction.
bool opensTransaction(const QString& statement) {
  // Trimming matters because builder texts end in a line break and may start with blanks; the
  // prefix alone decides, so "BEGIN DEFERRED TRANSACTION" counts.
  return statement.trimmed().startsWith(QLatin1String("BEGIN"), Qt::CaseInsensitive);
}
bool closesTransaction(const QString& statement) {
  const QString text = statement.trimmed();
  return text.startsWith(QLatin1String("END"), Qt::CaseInsensitive) ||
         text.startsWith(QLatin1String("COMMIT"), Qt::CaseInsensitive) ||
         text.startsWith(QLatin1String("ROLLBACK"), Qt::CaseInsensitive);
}

}  // namespace

SQLiteDatabase::SQLiteDatabase() = default;

SQLiteDatabase::~SQLiteDatabase() { close(); }

QString SQLiteDatabase::makeConnectionName() {
  // Qt keeps connections in one process-wide table, and adding a name again replaces the
  // connection already there. The counter gives each object its own name, even when several open
  // the same database.
  mConnectionName = QStringLiteral("connection%1").arg(ZRUtilsAtomicIncrement32(&sConnectionCounter));
  return mConnectionName;
}

QString SQLiteDatabase::makeDatabaseName(const QString& name) {
  return QStringLiteral("file:%1?mode=memory&cache=shared").arg(name.isEmpty() ? QStringLiteral("memdb") : name);
}

int32_t SQLiteDatabase::create(const QString& name, const QString& options) {
  return connect(name, options, !mTransactional);
}

int32_t SQLiteDatabase::open(const QString& name, const QString& options) { return connect(name, options, true); }

int32_t SQLiteDatabase::connect(const QString& name, const QString& options, bool configure) {
  // A connected object lets go of its connection first, so none stays registered unowned.
  if (mDatabase) close();
  // The close above has to come first: it unregisters by mConnectionName, which makeConnectionName
  // overwrites here.
  mDatabase = std::make_unique<QSqlDatabase>(QSqlDatabase::addDatabase(QString::fromLatin1(kDriver), makeConnectionName()));
  mDatabase->setConnectOptions(withUriOption(options));
  mDatabase->setDatabaseName(makeDatabaseName(name));
  if (!mDatabase->open()) {
    // The unopened connection stays in mDatabase, so open() can try it again and close() still
    // unregisters it.
    logSqlError(mDatabase->lastError());
    return kSQLiteOpenCloseErr;
  }
  // When a setting fails the caller gets 1030, but the connection stays open and isOpen() answers
  // true.
  return configure ? configureConnection(*mDatabase) : 0;
}

int32_t SQLiteDatabase::configureConnection(QSqlDatabase& database) {
  // An error already standing on the connection counts as a failed configuration, before any
  // setting is sent.
  if (database.lastError().type() != QSqlError::NoError) {
    logSqlError(database.lastError());
    return kSQLiteConfigureErr;
  }
  static const char* const kSettings[] = {"PRAGMA cache_size = 10000", "PRAGMA page_size = 8192",
                                          "PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL"};
  for (const char* setting : kSettings) {
    database.exec(QString::fromLatin1(setting));
    if (database.lastError().type() != QSqlError::NoError) {
      logSqlError(database.lastError());
      // The first failing setting ends the loop; those before it stay in force.
      return kSQLiteConfigureErr;
    }
  }
  return 0;
}

int32_t SQLiteDatabase::open() {
  if (!mDatabase) {
    ZR_LOG_EVENT(kSQLiteOpenCloseErr);
    return kSQLiteOpenCloseErr;
  }
  if (!mDatabase->open()) {
    logSqlError(mDatabase->lastError());
    return kSQLiteOpenCloseErr;
  }
  return 0;
}

int32_t SQLiteDatabase::close() {
  // The query goes before its connection, since it holds a result of the driver. Pointers lent by
  // currentQuery() end here.
  mQuery.reset();
  if (!mDatabase) return 0;
  int32_t result = 0;
  if (mDatabase->isValid() && mDatabase->isOpen()) {
    // SQLite drops a shared in-memory database with its last connection, so this may discard the
    // data.
    mDatabase->close();
    if (mDatabase->lastError().type() != QSqlError::NoError) {
      logSqlError(mDatabase->lastError());
      result = kSQLiteOpenCloseErr;
    }
  }
  // removeDatabase expects no QSqlDatabase object for the name to be left, so ours is destroyed
  // first. This happens even after a failed close: the result is 1031, yet the object has no
  // connection any more.
  mDatabase.reset();
  QSqlDatabase::removeDatabase(mConnectionName);
  return result;
}

bool SQLiteDatabase::isOpen() const { return mDatabase && mDatabase->isOpen(); }

int32_t SQLiteDatabase::exec(const QString& sql) {
  if (!mDatabase) {
    ZR_LOG_EVENT(kSQLiteOpenCloseErr);
    return kSQLiteOpenCloseErr;
  }
  // Raw SQL is executed once; the lock retry belongs to the builder overload.
  QSqlQuery result = mDatabase->exec(sql);
  // Assigning into the existing object keeps a pointer from currentQuery() valid, whereas the
  // builder overload replaces the object and ends such pointers. A failed result is stored too.
  if (mQuery) *mQuery = result;
  else mQuery = std::make_unique<QSqlQuery>(result);
  if (mDatabase->lastError().type() != QSqlError::NoError) {
    logSqlError(mDatabase->lastError());
    return kSQLiteStatementErr;
  }
  return 0;
}

int32_t SQLiteDatabase::exec(const SQLiteQueryBuilder& builder) {
  if (!mDatabase) {
    ZR_LOG_EVENT(kSQLiteOpenCloseErr);
    return kSQLiteOpenCloseErr;
  }
  mQuery = std::make_unique<QSqlQuery>(*mDatabase);
  const bool prepared = builder.preparedStatement();
  // Follows only a BEGIN from this builder. A transaction opened through beginTransaction() is
  // left open on failure, for the caller to end.
  bool inOwnTransaction = false;
  for (int i = 0; i < builder.count(); ++i) {
    const QString statement = builder.statementAt(i);
    if (prepared) {
      // A run of identical statements is prepared once and only bound again.
      if (i == 0 || statement != builder.statementAt(i - 1)) {
        // The texts A, A, B, A are prepared at indexes 0, 2 and 3.
        if (!mQuery->prepare(statement)) {
          logSqlError(mQuery->lastError());
          if (inOwnTransaction) rollBack();
          return kSQLiteStatementErr;
        }
      }
      const QList<SQLiteBindable> bindables = builder.bindablesAt(i);
      for (const SQLiteBindable& bindable : bindables) {
        // A bindable without a binding name has no placeholder to fill and is passed over.
        if (!bindable.bindingName().isEmpty()) mQuery->bindValue(bindable.bindingName(), bindable.value(), QSql::In);
      }
      // A binding's error stays on the query: one look after them all finds it.
      if (!bindables.isEmpty() && mQuery->lastError().type() != QSqlError::NoError) {
        logSqlError(mQuery->lastError());
        if (inOwnTransaction) rollBack();
        return kSQLiteStatementErr;
      }
    }
    const int32_t result = execWithRetry(statement, prepared);
    if (result != 0) {
      if (inOwnTransaction) rollBack();
      return result;
    }
    // Set only after the statement succeeded: a failed BEGIN causes no ROLLBACK, while a failed
    // END still does, because the flag is true until END has run.
    if (opensTransaction(statement)) inOwnTransaction = true;
    else if (closesTransaction(statement)) inOwnTransaction = false;
  }
  return 0;
}

int32_t SQLiteDatabase::execWithRetry(const QString& statement, bool prepared) {
  QElapsedTimer timer;
  timer.start();
  for (;;) {
    // A prepared statement keeps its bound values between tries, so it is neither prepared nor
    // bound again.
    if (prepared ? mQuery->exec() : mQuery->exec(statement)) return 0;
    const QSqlError error = mQuery->lastError();
    if (!isLocked(error)) {
      logSqlError(error);
      return kSQLiteStatementErr;
    }
    // Checked after a failed try, so each statement runs at least once. With the default pause of
    // at least 1 ms, there are about 100 tries at most.
    if (timer.nsecsElapsed() >= kLockTimeoutNanoseconds) {
      CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(statement);
      ZRLog(CFSTR("SQLiteDatabase::exec() reached internal timeout on a table lock.\n\nSQL: %@.\n"), text);
      if (text != nullptr) CFRelease(text);
      return kSQLiteStatementErr;
    }
    if (mLockRetryPause) mLockRetryPause();
    else pauseBeforeLockRetry();
  }
}

void SQLiteDatabase::rollBack() {
  // A separate query: the current one keeps the failed statement and its error.
  QSqlQuery rollback(*mDatabase);
  // A failure here is only logged, and exec still returns the code of the statement that failed.
  // SQLite ends the transaction by itself on some errors, and ROLLBACK then finds none.
  if (!rollback.exec(QStringLiteral("ROLLBACK"))) logSqlError(rollback.lastError());
}

void SQLiteDatabase::pauseBeforeLockRetry() { QThread::usleep(kLockRetryPauseMicroseconds); }

void SQLiteDatabase::setLockRetryPause(std::function<void()> pause) { mLockRetryPause = std::move(pause); }

int32_t SQLiteDatabase::beginTransaction() {
  if (!mTransactional) return 0;
  if (!mDatabase) {
    ZR_LOG_EVENT(kSQLiteOpenCloseErr);
    return kSQLiteOpenCloseErr;
  }
  // SQLite does not nest BEGIN, so a builder that brings its own fails inside this transaction.
  mDatabase->exec(QStringLiteral("BEGIN TRANSACTION"));
  if (mDatabase->lastError().type() != QSqlError::NoError) {
    logSqlError(mDatabase->lastError());
    return kSQLiteStatementErr;
  }
  return 0;
}

int32_t SQLiteDatabase::commit() {
  if (!mTransactional) return 0;
  if (!mDatabase) {
    ZR_LOG_EVENT(kSQLiteOpenCloseErr);
    return kSQLiteOpenCloseErr;
  }
  if (!mDatabase->commit() && mDatabase->lastError().type() != QSqlError::NoError) {
    logSqlError(mDatabase->lastError());
    return kSQLiteStatementErr;
  }
  return 0;
}

QSqlError SQLiteDatabase::lastError() const { return mDatabase ? mDatabase->lastError() : QSqlError(); }

qint64 SQLiteDatabase::lastInsertId() const {
  if (!mQuery) return -1;
  bool ok = false;
  // A missing id is an invalid QVariant, which does not convert and so gives -1.
  const qint64 id = mQuery->lastInsertId().toLongLong(&ok);
  return ok ? id : -1;
}

int SQLiteDatabase::numRowsAffected() const { return mQuery ? mQuery->numRowsAffected() : -1; }

QString SQLiteDatabase::stats() {
  if (!mDatabase) return QString();
  // Replaces the current query, so the last insert id and affected rows of earlier work are gone
  // afterwards. If it fails, next() finds no row and the text stays empty.
  exec(QStringLiteral("PRAGMA stats"));
  QString text;
  if (!mQuery) return text;
  while (mQuery->next()) {
    QStringList columns;
    for (int c = 0; c < 4; ++c) columns << mQuery->value(c).toString();
    text += columns.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
  }
  return text;
}

QString SQLiteDatabase::dumpRow(const QSqlQuery& query, int n) {
  QStringList values;
  // The query must stand on a row; an index past its columns gives an empty text, and n of 0 or
  // less an empty result.
  for (int i = 0; i < n; ++i) values << query.value(i).toString();
  return values.join(QStringLiteral(", "));
}

void SQLiteDatabase::logSqlError(const QSqlError& error) {
  if (error.type() == QSqlError::NoError) return;
  logText(error.text());
}
