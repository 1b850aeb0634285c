/*
 * Collects conditions and renders them as one SQL expression, joined by the list's operator. Each
 * adding method stores a condition whose kind decides how its value is written: as a placeholder,
 * as a literal or as ready SQL. makeSql and bindables both read these stored conditions, so a
 * statement that uses the text must also bind what bindables returns. Placeholder names are fixed
 * when a condition is added, which keeps the two in step.
 */
#include "SQLiteConditionList.h"

#include "SQLiteQueryBuilder.h"

#include <ZRCore/ZRUtils.h>

int32_t SQLiteConditionList::sCounter = 0;

// Indexed by the Operator value, so the order here must follow the enum.
const char* const SQLiteConditionList::sComparisonOperators[OperatorCount] = {
    "", "=", "<>", "LIKE", "MATCH", ">", ">=", "<", "<=", "IN", "IS", "AND", "OR"};

SQLiteConditionList::SQLiteConditionList(bool prepared, Operator joinOperator)
    : mPrepared(prepared), mJoinOperator(joinOperator), mCounterId(makeCounterId()) {}

int32_t SQLiteConditionList::makeCounterId() { return ZRUtilsAtomicIncrement32(&sCounter); }

QString SQLiteConditionList::operatorText(Operator op) {
  if (op < 0 || op >= OperatorCount) return QString();
  return QString::fromLatin1(sComparisonOperators[op]);
}

void SQLiteConditionList::add(const QString& column, Operator op, const QString& text, bool quoted, bool wildcard,
                              bool raw) {
  Condition condition;
  condition.column = column;
  condition.op = op;
  // Quoted text is written inline for LIKE even in a prepared list. With LIKE, wildcard set and
  // the text it's, the condition ends up as '%it''s%'.
  if (quoted && (op == Like || !mPrepared)) condition.valueKind = QuotedValue;
  else if (raw) condition.valueKind = RawValue;
  else condition.valueKind = BoundValue;
  QString value = text;
  // Only inline text has its quotes doubled; in a bound value the extra quotes would become part
  // of the data.
  if (condition.valueKind == QuotedValue) value.replace(QLatin1Char('\''), QStringLiteral("''"));
  if (wildcard) value = QLatin1Char('%') + value + QLatin1Char('%');
  condition.value = value;
  // Created after the percent signs are added, so the bound value carries them too.
  if (condition.valueKind == BoundValue) condition.bindables.append(SQLiteBindable(column, value, true, true));
  mConditions.append(condition);
}

void SQLiteConditionList::add(const QString& column, Operator op, int number) {
  Condition condition;
  condition.column = column;
  condition.op = op;
  condition.value = number;
  if (mPrepared) {
    condition.valueKind = BoundValue;
    condition.bindables.append(SQLiteBindable(column, number, true, true));
  } else {
    // Despite the kind's name, valueText writes an int without quotes, because it adds them only
    // to strings and date-times.
    condition.valueKind = QuotedValue;
  }
  mConditions.append(condition);
}

void SQLiteConditionList::add(const QString& column, Operator op, const QDateTime& dateTime) {
  Condition condition;
  condition.column = column;
  condition.op = op;
  condition.value = dateTime;
  // A list that is not prepared binds nothing: its date-time goes into the text, in the
  // form the driver binds a date-time in, so both kinds of list match the same rows.
  if (mPrepared) {
    condition.valueKind = BoundValue;
    condition.bindables.append(SQLiteBindable(column, dateTime, true, true));
  } else {
    condition.valueKind = QuotedValue;
  }
  mConditions.append(condition);
}

// Takes only the builder's first statement. Its text already holds placeholders, so its bindables
// have to travel with the condition.
void SQLiteConditionList::add(const QString& column, Operator op, const SQLiteQueryBuilder& subQuery) {
  Condition condition;
  condition.column = column;
  condition.op = op;
  condition.valueKind = RawValue;
  if (subQuery.count() > 0) {
    condition.value = QStringLiteral("(%1)").arg(subQuery.statementAt(0));
    condition.bindables = subQuery.bindablesAt(0);
  } else {
    condition.value = QStringLiteral("()");
  }
  mConditions.append(condition);
}

// The other list is rendered now, so conditions added to it later don't show up here. The
// parentheses keep its own joining intact: "a = 1 OR b = 2" stays one unit inside an AND list.
void SQLiteConditionList::add(const SQLiteConditionList& other) {
  Condition condition;
  condition.column = QStringLiteral("(%1)").arg(other.makeSql());
  condition.op = NoOperator;
  condition.valueKind = RawValue;
  condition.bindables = other.bindables();
  mConditions.append(condition);
}

// The texts go inline even in a prepared list, so there is nothing to bind: a and it's give
// ('a','it''s'). An empty list gives (), which SQLite accepts after IN and which matches no row.
void SQLiteConditionList::add(const QString& column, const QStringList& texts) {
  QStringList items;
  for (const QString& text : texts) items << SQLiteBindable::quoteText(text);
  Condition condition;
  condition.column = column;
  condition.op = In;
  condition.value = QStringLiteral("(%1)").arg(items.join(QLatin1Char(',')));
  condition.valueKind = RawValue;
  mConditions.append(condition);
}

void SQLiteConditionList::add(const QString& column, const QList<int>& numbers) {
  QStringList items;
  for (int number : numbers) items << QString::number(number);
  Condition condition;
  condition.column = column;
  condition.op = In;
  condition.value = QStringLiteral("(%1)").arg(items.join(QLatin1Char(',')));
  condition.valueKind = RawValue;
  mConditions.append(condition);
}

// Uses IS because a comparison with = null is never true in SQL.
void SQLiteConditionList::addIsNull(const QString& column) {
  Condition condition;
  condition.column = column;
  condition.op = Is;
  condition.value = QStringLiteral("null");
  condition.valueKind = RawValue;
  mConditions.append(condition);
}

// The SQL is kept in the column field, which makeSql copies as it stands when there is no
// operator. Text with its own OR needs its own parentheses to hold together in an AND list.
void SQLiteConditionList::addSql(const QString& sql) {
  Condition condition;
  condition.column = sql;
  condition.op = NoOperator;
  condition.valueKind = RawValue;
  mConditions.append(condition);
}

// Unlike add, this copies the conditions one by one, so they are joined by this list's operator
// and the other list's operator is dropped.
void SQLiteConditionList::append(const SQLiteConditionList& other) { mConditions.append(other.mConditions); }

QString SQLiteConditionList::valueText(const Condition& condition) const {
  switch (condition.valueKind) {
    case BoundValue:
      return condition.bindables.isEmpty() ? QString() : condition.bindables.first().bindingName();
    case RawValue:
      return condition.value.toString();
    default:
      // The inner quotes were already doubled when the condition was added; doubling them here
      // again would change the text.
      if (condition.value.type() == QVariant::String) return QStringLiteral("'%1'").arg(condition.value.toString());
      if (condition.value.type() == QVariant::DateTime) return SQLiteBindable::inlineValue(condition.value);
      return condition.value.toString();
  }
}

QString SQLiteConditionList::makeSql() const {
  QString sql;
  const QString join = QLatin1Char(' ') + operatorText(mJoinOperator) + QLatin1Char(' ');
  for (int i = 0; i < mConditions.size(); ++i) {
    const Condition& condition = mConditions.at(i);
    if (i > 0) sql += join;
    // The three-argument arg fills all places in one pass, so a "%1" or "%2" inside a column or
    // value is not taken for a place marker.
    if (condition.op == NoOperator) sql += condition.column;
    else sql += QStringLiteral("%1 %2 %3").arg(condition.column, operatorText(condition.op), valueText(condition));
  }
  return sql;
}

QList<SQLiteBindable> SQLiteConditionList::bindables() const {
  QList<SQLiteBindable> all;
  for (const Condition& condition : mConditions) all.append(condition.bindables);
  return all;
}

// The index counts conditions, not bindables. The result is empty for an index out of range or a
// condition that binds nothing; for a sub-query it is the first placeholder inside it.
QString SQLiteConditionList::bindingName(int i) const {
  if (i < 0 || i >= mConditions.size() || mConditions.at(i).bindables.isEmpty()) return QString();
  return mConditions.at(i).bindables.first().bindingName();
}
