/*
 * Builds SQL texts and keeps, at the same index in a second list, the bindables each text needs;
 * SQLiteDatabase::exec later walks both. Statement makers end in addStatement, which keeps the two
 * lists in step. select, join, outerJoin, insert and createIndex append, so their statements can
 * be queued, while update, deleteFrom and createTable first clear what was collected. makeBindable
 * turns a finished statement into a sub-query for another one, and collect unpacks its bindables
 * again. Table and column texts are written as given.
 */
#include "SQLiteQueryBuilder.h"

#include <ZRCore/ZRUtils.h>

#include <mutex>

const char* const SQLiteQueryBuilder::kStringColumnType = "TEXT";
const char* const SQLiteQueryBuilder::kIntegerColumnType = "INTEGER";
const char* const SQLiteQueryBuilder::kFloatColumnType = "FLOAT";
const char* const SQLiteQueryBuilder::kDateColumnType = "DATETIME";
const char* const SQLiteQueryBuilder::kDeferredTransactionString = "DEFERRED";
const char* const SQLiteQueryBuilder::kImmediateTransactionString = "IMMEDIATE";
const char* const SQLiteQueryBuilder::kExclusiveTransactionString = "EXCLUSIVE";
// SQLiteDatabase recognises a builder's transaction by the leading words BEGIN and END, so these
// two texts must keep them; otherwise a failed run is not rolled back.
const char* const SQLiteQueryBuilder::kBeginTransactionStatement = "BEGIN %1 TRANSACTION";
const char* const SQLiteQueryBuilder::kEndTransactionStatement = "END TRANSACTION";

// Both maps are filled once under call_once and only read afterwards, so the readers here take no
// lock.
QMap<int32_t, QString> SQLiteQueryBuilder::sColumnTypeMap;
QMap<int32_t, QString> SQLiteQueryBuilder::sTransactionTypeMap;
int32_t SQLiteQueryBuilder::sIndexCounter = 0;

namespace {

std::once_flag gLookupMapsOnce;

// The counter's value before this use, the counter advanced in the same step.
int32_t nextIndexNumber(int32_t* counter) { return ZRUtilsAtomicIncrement32(counter) - 1; }

}  // namespace

SQLiteQueryBuilder::SQLiteQueryBuilder(bool useTransactions) : mUseTransactions(useTransactions) {
  initLookupMaps();
}

void SQLiteQueryBuilder::initLookupMaps() {
  std::call_once(gLookupMapsOnce, [] {
    sColumnTypeMap.insert(StringField, QString::fromLatin1(kStringColumnType));
    sColumnTypeMap.insert(IntegerField, QString::fromLatin1(kIntegerColumnType));
    sColumnTypeMap.insert(FloatField, QString::fromLatin1(kFloatColumnType));
    sColumnTypeMap.insert(DateField, QString::fromLatin1(kDateColumnType));
    sTransactionTypeMap.insert(Deferred, QString::fromLatin1(kDeferredTransactionString));
    sTransactionTypeMap.insert(Immediate, QString::fromLatin1(kImmediateTransactionString));
    sTransactionTypeMap.insert(Exclusive, QString::fromLatin1(kExclusiveTransactionString));
  });
}

QString SQLiteQueryBuilder::columnTypeText(FieldType type) {
  // Static, so it may run before any builder has been constructed; hence the call here too. A type
  // without an entry gives an empty text.
  initLookupMaps();
  return sColumnTypeMap.value(type);
}

QString SQLiteQueryBuilder::transactionTypeText(TransactionType type) {
  initLookupMaps();
  return sTransactionTypeMap.value(type);
}

// Picks what must be bound for a statement: a sub-query gives the bindables inside it instead of
// itself, a bound value gives itself, and a value written into the text gives nothing. A sub-query
// with two placeholders, one bound value and one inline value thus yield three.
QList<SQLiteBindable> SQLiteQueryBuilder::collect(const QList<SQLiteBindable>& bindables) {
  QList<SQLiteBindable> collected;
  for (const SQLiteBindable& bindable : bindables) {
    if (bindable.standsForSubQuery()) collected.append(bindable.subBindables());
    else if (bindable.isBound()) collected.append(bindable);
  }
  return collected;
}

void SQLiteQueryBuilder::select(const QString& table, const QString& column, const SQLiteConditionList& conditions) {
  select(table, QStringList{column}, conditions);
}

void SQLiteQueryBuilder::select(const QString& table, const QStringList& columns,
                                const SQLiteConditionList& conditions) {
  // The two-argument arg fills both markers in one pass, so a "%2" inside a column text is left as
  // it is.
  QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QLatin1Char(',')), table);
  if (conditions.count() > 0) sql += QStringLiteral(" WHERE ") + conditions.makeSql();
  // Text and bindables must come from the same condition list, or placeholders and values would
  // not match.
  addStatement(sql, conditions.bindables());
}

void SQLiteQueryBuilder::join(const QStringList& tables, const QStringList& columns,
                              const SQLiteConditionList& conditions, const SQLiteSort& sort) {
  // Tables separated by commas are combined row by row, and only the conditions narrow the result:
  // without any, tables of 3 and 4 rows give 12.
  QString sql = QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM ") +
                tables.join(QStringLiteral(", "));
  if (conditions.count() > 0) sql += QStringLiteral(" WHERE ") + conditions.makeSql();
  if (!sort.empty()) sql += sort.makeSql();
  addStatement(sql, conditions.bindables());
}

void SQLiteQueryBuilder::outerJoin(const QString& joinedTable, const QStringList& tables, const QStringList& columns,
                                   const SQLiteConditionList& whereConditions,
                                   const SQLiteConditionList& joinConditions, const SQLiteSort& sort) {
  // ON is written even for an empty list, so joinConditions needs at least one condition. The
  // lists are not interchangeable: a left row without a match survives ON with nulls for the
  // joined table, but a WHERE test on those columns can drop it.
  QString sql = QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM ") +
                tables.join(QStringLiteral(", ")) + QStringLiteral(" LEFT OUTER JOIN ") + joinedTable +
                QStringLiteral(" ON ") + joinConditions.makeSql();
  if (whereConditions.count() > 0) sql += QStringLiteral(" WHERE ") + whereConditions.makeSql();
  if (!sort.empty()) sql += sort.makeSql();
  // The join condition's placeholders are in the text as much as the WHERE list's.
  addStatement(sql, joinConditions.bindables() + whereConditions.bindables());
}

void SQLiteQueryBuilder::makeUnion(int i, const SQLiteQueryBuilder& other) {
  // A bad index or an empty builder leaves this one unchanged.
  if (i < 0 || i >= mStatements.size() || other.count() == 0) return;
  // Only the other builder's first statement is taken. SQLite allows ORDER BY only after the last
  // part of a UNION, so statement i must not carry a sort. UNION also removes duplicate rows.
  mStatements[i] = QStringLiteral("%1 UNION %2").arg(mStatements.at(i), other.statementAt(0));
  while (mBindables.size() <= i) mBindables.append(QList<SQLiteBindable>());
  const QList<SQLiteBindable> added = other.bindablesAt(0);
  mBindables[i].append(added);
  if (!added.isEmpty()) mHasBindables = true;
}

void SQLiteQueryBuilder::update(const QString& table, const QList<SQLiteBindable>& bindables,
                                const SQLiteConditionList& conditions) {
  // Statements collected earlier go, a BEGIN among them.
  clear();
  QStringList pairs;
  for (const SQLiteBindable& bindable : bindables)
    pairs << QStringLiteral("%1 = %2").arg(bindable.name(), bindable.toString());
  // The table is filled in before the pairs are appended, so a percent sign in a value is never
  // read as a marker. Without conditions the statement changes every row.
  QString sql = QStringLiteral("UPDATE %1 SET ").arg(table) + pairs.join(QStringLiteral(", "));
  QList<SQLiteBindable> collected = collect(bindables);
  if (conditions.count() > 0) {
    sql += QStringLiteral(" WHERE ") + conditions.makeSql();
    collected.append(conditions.bindables());
  }
  addStatement(sql, collected);
}

void SQLiteQueryBuilder::insert(const QString& table, const QList<SQLiteBindable>& bindables) {
  // Written piece by piece: bulk inserts make this text once per row.
  QString sql;
  // The fixed words take 25 characters, within the 32; the rest is an estimate of 24 per column.
  // For a 6-letter table and 5 columns that is 32 + 6 + 120 = 158, and a longer text simply grows.
  sql.reserve(32 + table.size() + bindables.size() * 24);
  sql += QLatin1String("INSERT INTO ");
  sql += table;
  sql += QLatin1String(" (");
  // Both loops walk the same list, which keeps column i paired with value i. The list must not be
  // empty, as SQLite refuses "()" here.
  for (int i = 0; i < bindables.size(); ++i) {
    if (i > 0) sql += QLatin1String(", ");
    sql += bindables.at(i).name();
  }
  sql += QLatin1String(") VALUES (");
  for (int i = 0; i < bindables.size(); ++i) {
    if (i > 0) sql += QLatin1String(", ");
    sql += bindables.at(i).toString();
  }
  sql += QLatin1Char(')');
  addStatement(sql, collect(bindables));
}

void SQLiteQueryBuilder::deleteFrom(const QString& table, const SQLiteConditionList& conditions) {
  clear();
  QString sql = QStringLiteral("DELETE FROM %1").arg(table);
  // An empty list writes no WHERE, and the statement then deletes every row.
  if (conditions.count() > 0) sql += QStringLiteral(" WHERE ") + conditions.makeSql();
  addStatement(sql, conditions.bindables());
}

void SQLiteQueryBuilder::createTable(const QString& table, const TableDef* defs, int count, const QString& module) {
  // Needed although beginTransaction clears too, because that returns early when transactions are
  // off.
  clear();
  beginTransaction(Deferred);
  QString sql = QStringLiteral("CREATE %1 TABLE IF NOT EXISTS  %2 ")
                    .arg(module.isEmpty() ? QString() : QStringLiteral("VIRTUAL"), table);
  // With a module the text reads "CREATE VIRTUAL TABLE ... USING module(...)". SQLite does not
  // index virtual tables, so no column may then be marked as indexed.
  if (!module.isEmpty()) sql += QStringLiteral("USING %1").arg(module);
  QStringList columns;
  for (int i = 0; defs != nullptr && i < count; ++i) {
    QString column = defs[i].name + QLatin1Char(' ') + columnTypeText(defs[i].type);
    // On an INTEGER column this makes the column SQLite's own row id; on other types it is an
    // ordinary key.
    if (defs[i].primaryKey) column += QStringLiteral(" PRIMARY KEY ASC");
    columns << column;
  }
  sql += QLatin1Char('(') + columns.join(QStringLiteral(", ")) + QLatin1Char(')');
  addStatement(sql, {});
  // The indexes follow in a second loop because their table must exist first. Three columns, one
  // of them indexed, give two statements, or four with BEGIN and END.
  for (int i = 0; defs != nullptr && i < count; ++i)
    if (defs[i].indexed) addStatement(createIndexSql(table, defs[i].name), {});
  endTransaction();
}

QString SQLiteQueryBuilder::createIndexSql(const QString& table, const QString& column) {
  const int32_t number = nextIndexNumber(&sIndexCounter);
  // The number is passed as text so that all four markers are filled in one pass. With the counter
  // at 3, column "a" gives "a_index3", and the next index of either kind gets 4.
  return QStringLiteral("CREATE INDEX IF NOT EXISTS %1_index%2 on %3 (%4)")
      .arg(column, QString::number(number), table, column);
}

void SQLiteQueryBuilder::createIndex(const QString& table, const QString& column) {
  addStatement(createIndexSql(table, column), {});
}

void SQLiteQueryBuilder::createIndex(const QString& table, const QStringList& columns) {
  const int32_t number = nextIndexNumber(&sIndexCounter);
  addStatement(QStringLiteral("CREATE INDEX IF NOT EXISTS multi_index%1 on %2 (%3)")
                   .arg(QString::number(number), table, columns.join(QLatin1Char(','))),
               {});
}

void SQLiteQueryBuilder::beginTransaction(TransactionType type) {
  if (!mUseTransactions) return;
  // BEGIN has to be the first statement, so call this before adding others: it drops them. With
  // transactions off nothing is cleared.
  clear();
  addStatement(QString::fromLatin1(kBeginTransactionStatement).arg(transactionTypeText(type)), {});
}

void SQLiteQueryBuilder::endTransaction() {
  if (!mUseTransactions) return;
  addStatement(QString::fromLatin1(kEndTransactionStatement), {});
}

QString SQLiteQueryBuilder::concatenateColumns(const QStringList& columns) {
  QStringList pieces;
  // In SQLite, joining text with a null gives null, so one empty column would blank the whole
  // result. With a = 'x' and b null, this gives 'x' and a trailing space.
  for (const QString& column : columns) pieces << QStringLiteral("IFNULL(%1, '')").arg(column);
  return pieces.join(QStringLiteral(" || ' ' || "));
}

SQLiteBindable SQLiteQueryBuilder::makeBindable(const QString& name, int i) const {
  if (i < 0 || i >= mStatements.size()) return SQLiteBindable();
  const QList<SQLiteBindable> statementBindables = bindablesAt(i);
  const QString base = statementBindables.isEmpty() ? QString() : statementBindables.first().bindingName();
  const QVariant value = statementBindables.isEmpty() ? QVariant() : statementBindables.first().value();
  // The first bindable lends its binding name and value, but a statement may hold several, so the
  // full list is attached for collect to hand out.
  SQLiteBindable bindable(name, QStringLiteral("(%1)").arg(mStatements.at(i)), base, value);
  bindable.setSubBindables(statementBindables);
  return bindable;
}

void SQLiteQueryBuilder::addBindable(const SQLiteBindable& bindable, int i) {
  // Statement 0 may receive a bindable before its text exists; any other index must already be
  // there, or the call does nothing.
  if (i == 0 && mBindables.isEmpty()) mBindables.append(QList<SQLiteBindable>());
  if (i < 0 || i >= mBindables.size()) return;
  mBindables[i].append(bindable);
  mHasBindables = true;
}

void SQLiteQueryBuilder::addStatement(const QString& text, const QList<SQLiteBindable>& bindables) {
  mStatements.append(text + QLatin1Char('\n'));
  // Equal sizes after the append mean that addBindable has already made the entry for this
  // statement: one list and no statement become one and one, so the new bindables join it.
  // Normally the list is one short and gets a new entry.
  if (mBindables.size() == mStatements.size()) mBindables.last().append(bindables);
  else mBindables.append(bindables);
  if (!mHasBindables) mHasBindables = !bindables.isEmpty();
}

QString SQLiteQueryBuilder::statementAt(int i) const {
  return i >= 0 && i < mStatements.size() ? mStatements.at(i) : QString();
}

QList<SQLiteBindable> SQLiteQueryBuilder::bindablesAt(int i) const {
  return i >= 0 && i < mBindables.size() ? mBindables.at(i) : QList<SQLiteBindable>();
}

void SQLiteQueryBuilder::clear() {
  mStatements.clear();
  mBindables.clear();
  // The transaction switch and the index counter are kept, so index names go on counting.
  mHasBindables = false;
}
