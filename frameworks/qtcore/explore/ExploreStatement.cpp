#include "ExploreStatement.h"

#include "ExploreSql.h"

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

namespace explore {

namespace {

int bindText(sqlite3_stmt* statement, int index, const QString& text) {
  static const char16_t kEmpty[] = u"";
  const void* characters = text.isNull() ? static_cast<const void*>(kEmpty) : static_cast<const void*>(text.utf16());
  return sqlite3_bind_text16(statement, index, characters, text.size() * 2, SQLITE_TRANSIENT);
}

}  // namespace

ExploreStatement::ExploreStatement(ExploreSql& owner, sqlite3_stmt* statement)
    : mOwner(owner), mStatement(statement) {}

ExploreStatement::~ExploreStatement() { sqlite3_finalize(mStatement); }

int32_t ExploreStatement::run(const QVariantList& values) {
  finish();
  sqlite3_clear_bindings(mStatement);
  for (int i = 0; i < values.size(); ++i) {
    const QVariant& value = values.at(i);
    const int index = i + 1;
    int bound = SQLITE_OK;
    switch (value.userType()) {
      case QMetaType::QString: {
        // A null QString is bound as an empty text: texts are never NULL in the catalogue
        // (an absent value is a variant without a type).
        bound = bindText(mStatement, index, value.toString());
        break;
      }
      case QMetaType::Bool:
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::Long:
      case QMetaType::LongLong:
      case QMetaType::ULongLong:
      case QMetaType::Short:
      case QMetaType::UShort:
        bound = value.isNull() ? sqlite3_bind_null(mStatement, index)
                               : sqlite3_bind_int64(mStatement, index, value.toLongLong());
        break;
      case QMetaType::Double:
      case QMetaType::Float:
        bound = value.isNull() ? sqlite3_bind_null(mStatement, index)
                               : sqlite3_bind_double(mStatement, index, value.toDouble());
        break;
      case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        bound = bytes.isNull() ? sqlite3_bind_null(mStatement, index)
                               : sqlite3_bind_blob(mStatement, index, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
        break;
      }
      default:
        if (!value.isValid() || value.isNull()) {
          bound = sqlite3_bind_null(mStatement, index);
        } else {
          bound = bindText(mStatement, index, value.toString());
        }
    }
    if (bound != SQLITE_OK) return mOwner.rawFailure("bind");
  }
  const int stepped = sqlite3_step(mStatement);
  if (stepped == SQLITE_ROW) {
    mRowWaiting = true;
    mStepping = true;
    return 0;
  }
  if (stepped == SQLITE_DONE) {
    sqlite3_reset(mStatement);
    return 0;
  }
  const int32_t code = mOwner.rawFailure("statement");
  sqlite3_reset(mStatement);
  return code;
}

bool ExploreStatement::next() {
  mOnRow = false;
  if (mRowWaiting) {
    mRowWaiting = false;
    mOnRow = true;
    return true;
  }
  if (!mStepping) return false;
  const int stepped = sqlite3_step(mStatement);
  if (stepped == SQLITE_ROW) {
    mOnRow = true;
    return true;
  }
  if (stepped != SQLITE_DONE) mOwner.rawFailure("statement");
  finish();
  return false;
}

QVariant ExploreStatement::value(int column) const {
  if (!mOnRow || column < 0 || column >= sqlite3_column_count(mStatement)) return QVariant();
  switch (sqlite3_column_type(mStatement, column)) {
    case SQLITE_INTEGER:
      return QVariant::fromValue<qlonglong>(sqlite3_column_int64(mStatement, column));
    case SQLITE_FLOAT:
      return sqlite3_column_double(mStatement, column);
    case SQLITE_BLOB: {
      const void* bytes = sqlite3_column_blob(mStatement, column);
      const int size = sqlite3_column_bytes(mStatement, column);
      return QByteArray(static_cast<const char*>(bytes), size);
    }
    case SQLITE_NULL:
      return QVariant();
    default: {
      const void* text = sqlite3_column_text16(mStatement, column);
      const int size = sqlite3_column_bytes16(mStatement, column);
      if (!text) return QString(QLatin1String(""));
      return QString(static_cast<const QChar*>(text), size / 2);
    }
  }
}

QVariant ExploreStatement::lastInsertId() const {
  return QVariant::fromValue<qlonglong>(sqlite3_last_insert_rowid(sqlite3_db_handle(mStatement)));
}

void ExploreStatement::finish() {
  mOnRow = false;
  mRowWaiting = false;
  mStepping = false;
  sqlite3_reset(mStatement);
}

}  // namespace explore
