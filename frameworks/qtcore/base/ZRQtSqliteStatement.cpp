/*
 * Wraps one compiled statement: values go in by position, step moves through the rows, and the
 * column reads answer from the current row. The flag mOnRow ties these together: step sets it,
 * reset clears it, and the reads test it first, so outside a row they give null, zero or an empty
 * value without asking SQLite. Failed binds and steps are reported through mConnection, which is
 * held by reference and must outlive the statement.
 */
#include "ZRQtSqliteStatement.h"

#include "ZRQtSqlite.h"

#include <sqlite3.h>

ZRQtSqliteStatement::ZRQtSqliteStatement(const ZRQtSqlite& connection, sqlite3_stmt* statement)
    : mConnection(connection), mStatement(statement) {}

ZRQtSqliteStatement::~ZRQtSqliteStatement() { sqlite3_finalize(mStatement); }

// Turns the outcome of each sqlite3_bind call into a result code. Position 3 in a statement with
// two parameters fails with SQLITE_RANGE, and binding between a step and a reset with
// SQLITE_MISUSE; both come out as kZRUnexpectedErr.
int32_t ZRQtSqliteStatement::bound(int code, int position) {
  if (code == SQLITE_OK) return 0;
  // A position past the statement's parameters is our code's mistake: say which.
  const QByteArray what = "bind of value " + QByteArray::number(position);
  return mConnection.failure(what.constData(), sql());
}

int32_t ZRQtSqliteStatement::bindText(int position, const QString& text) {
  // A null QString has no characters to point at; it is an empty text all the same.
  static const char16_t kEmpty[] = u"";
  const void* characters = text.isNull() ? static_cast<const void*>(kEmpty) : static_cast<const void*>(text.utf16());
  // The length is in bytes, two per UTF-16 unit: "abc" gives 6. SQLITE_TRANSIENT makes SQLite copy
  // the text, which bind relies on when it passes temporaries.
  return bound(sqlite3_bind_text16(mStatement, position, characters, text.size() * 2, SQLITE_TRANSIENT), position);
}

int32_t ZRQtSqliteStatement::bindBlob(int position, const QByteArray& bytes) {
  // Only a null array becomes NULL; an empty one that is not null is bound as a blob of no bytes.
  if (bytes.isNull()) return bindNull(position);
  return bound(sqlite3_bind_blob(mStatement, position, bytes.constData(), bytes.size(), SQLITE_TRANSIENT), position);
}

int32_t ZRQtSqliteStatement::bindInt64(int position, int64_t number) {
  return bound(sqlite3_bind_int64(mStatement, position, number), position);
}

int32_t ZRQtSqliteStatement::bindDouble(int position, double number) {
  return bound(sqlite3_bind_double(mStatement, position, number), position);
}

int32_t ZRQtSqliteStatement::bindNull(int position) { return bound(sqlite3_bind_null(mStatement, position), position); }

int32_t ZRQtSqliteStatement::bind(int position, const QVariant& value) {
  switch (value.userType()) {
    case QMetaType::QString:
      return bindText(position, value.toString());
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return value.isNull() ? bindNull(position) : bindInt64(position, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      return value.isNull() ? bindNull(position) : bindDouble(position, value.toDouble());
    case QMetaType::QByteArray:
      return bindBlob(position, value.toByteArray());
    default:
      // A variant can have a type and still be null, so both tests are needed before falling back
      // to text.
      if (!value.isValid() || value.isNull()) return bindNull(position);
      return bindText(position, value.toString());
  }
}

int32_t ZRQtSqliteStatement::bindAll(const QVariantList& values) {
  // SQLite refuses to bind while a run is under way, so the reset comes first. Clearing matters
  // for a short list: with three parameters and two values, the third is NULL and not a leftover
  // of the previous run.
  reset();
  clearBindings();
  for (int i = 0; i < values.size(); ++i) {
    // Stops at the first failure, with the earlier values left bound.
    if (const int32_t result = bind(i + 1, values.at(i))) return result;
  }
  return 0;
}

bool ZRQtSqliteStatement::step(int32_t& result) {
  result = 0;
  const int stepped = sqlite3_step(mStatement);
  mOnRow = stepped == SQLITE_ROW;
  // After SQLITE_DONE the statement is not reset here; one more step would run it again from the
  // start.
  if (mOnRow || stepped == SQLITE_DONE) return mOnRow;
  // Logged before the reset, while the connection still holds the error of this step.
  result = mConnection.failure("statement", sql());
  sqlite3_reset(mStatement);
  return false;
}

void ZRQtSqliteStatement::reset() {
  mOnRow = false;
  // The return value only repeats the error of the last step, which step has already reported.
  sqlite3_reset(mStatement);
}

void ZRQtSqliteStatement::clearBindings() { sqlite3_clear_bindings(mStatement); }

int ZRQtSqliteStatement::columnCount() const { return sqlite3_column_count(mStatement); }

bool ZRQtSqliteStatement::isNull(int column) const {
  return !mOnRow || sqlite3_column_type(mStatement, column) == SQLITE_NULL;
}

int64_t ZRQtSqliteStatement::int64(int column) const { return mOnRow ? sqlite3_column_int64(mStatement, column) : 0; }

int ZRQtSqliteStatement::int32(int column) const { return mOnRow ? sqlite3_column_int(mStatement, column) : 0; }

double ZRQtSqliteStatement::real(int column) const { return mOnRow ? sqlite3_column_double(mStatement, column) : 0.0; }

QString ZRQtSqliteStatement::text(int column) const {
  if (!mOnRow) return QString();
  const void* characters = sqlite3_column_text16(mStatement, column);
  if (!characters) return QString();
  // The text call must come before the size call: it converts to UTF-16, and the size is then that
  // of the converted text, in bytes. The QString copies it, because SQLite's pointer lasts only
  // until the next step, reset or conversion.
  return QString(static_cast<const QChar*>(characters), sqlite3_column_bytes16(mStatement, column) / 2);
}

QByteArray ZRQtSqliteStatement::blob(int column) const {
  if (!mOnRow) return QByteArray();
  const void* bytes = sqlite3_column_blob(mStatement, column);
  // SQLite gives a null pointer for a blob of no bytes too, so it reads like NULL here.
  return bytes ? QByteArray(static_cast<const char*>(bytes), sqlite3_column_bytes(mStatement, column)) : QByteArray();
}

QVariant ZRQtSqliteStatement::value(int column) const {
  // Only this read checks the column's range; the typed ones leave that to the caller.
  if (!mOnRow || column < 0 || column >= columnCount()) return QVariant();
  // Asked before reading, as the type is undefined once a read has converted the value.
  switch (sqlite3_column_type(mStatement, column)) {
    case SQLITE_INTEGER:
      return QVariant::fromValue<qlonglong>(sqlite3_column_int64(mStatement, column));
    case SQLITE_FLOAT:
      return sqlite3_column_double(mStatement, column);
    case SQLITE_BLOB:
      return blob(column);
    case SQLITE_NULL:
      return QVariant();
    default: {
      // An empty text is a text, never NULL.
      const QString read = text(column);
      return read.isNull() ? QString(QLatin1String("")) : read;
    }
  }
}

const char* ZRQtSqliteStatement::sql() const { return sqlite3_sql(mStatement); }
