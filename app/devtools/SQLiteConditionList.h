// SQLiteConditionList: the WHERE part (or the join condition) of a statement the query
// builder writes: conditions joined by one operator (AND, OR). A condition compares a
// column with a text, an integer, a date-time or a sub-query, tests for null, tests
// membership in a list of texts or integers, holds raw SQL, or holds a nested list in
// parentheses.
//
// A prepared list passes its values as placeholders; a list that is not prepared writes
// them into the text: texts in single quotes with inner quotes doubled, integers in
// decimal, date-times as their quoted ISO 8601 text. A quoted LIKE pattern is written
// inline in either kind of list. Whatever kind a list is, bindables() hands out every
// bindable whose placeholder its text holds (its own, those of nested prepared lists and
// of sub-queries), so no placeholder is ever left unbound.
//
// Column texts, raw SQL (addSql, the raw flag of a text comparison) and operators are the
// caller's own SQL and are written unchanged: they must never carry outside input.
//
// A plain value class, used by one thread at a time; the list counter is process-wide and
// advanced atomically.
#pragma once

#include "SQLiteBindable.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <stdint.h>

class SQLiteQueryBuilder;

class SQLiteConditionList {
 public:
  enum Operator : int32_t {
    NoOperator = 0,
    Equal,
    NotEqual,
    Like,
    Match,
    Greater,
    GreaterOrEqual,
    Less,
    LessOrEqual,
    In,
    Is,
    And,
    Or,
    OperatorCount
  };
  // How a condition's value is written.
  enum ValueKind : int32_t { QuotedValue = 0, RawValue = 1, BoundValue = 2 };

  struct Condition {
    QString column;
    Operator op = NoOperator;
    QVariant value;
    int32_t valueKind = QuotedValue;
    QList<SQLiteBindable> bindables;
  };

  static const char* const sComparisonOperators[OperatorCount];

  SQLiteConditionList(bool prepared, Operator joinOperator);

  // A text comparison. Written inline in quotes when `quoted` and (a LIKE or a list that is
  // not prepared); else as raw SQL when `raw` (the caller's own SQL, another column say);
  // else through a placeholder. `wildcard` makes the value "%text%".
  void add(const QString& column, Operator op, const QString& text, bool quoted, bool wildcard, bool raw);
  void add(const QString& column, Operator op, int number);
  void add(const QString& column, Operator op, const QDateTime& dateTime);
  // A comparison with the builder's first statement as a sub-query; a builder without
  // statements gives the empty sub-query "()", which SQLite refuses, never a condition
  // that is silently left out.
  void add(const QString& column, Operator op, const SQLiteQueryBuilder& subQuery);
  // The other list in parentheses, as one condition.
  void add(const SQLiteConditionList& other);
  void add(const QString& column, const QStringList& texts);
  void add(const QString& column, const QList<int>& numbers);
  void addIsNull(const QString& column);
  void addSql(const QString& sql);
  // Appends copies of the other list's conditions (this list's join operator joins them).
  void append(const SQLiteConditionList& other);

  QString makeSql() const;
  QList<SQLiteBindable> bindables() const;
  // The binding name of condition i's first bindable; empty when it has none or i is
  // outside the list.
  QString bindingName(int i) const;
  int count() const { return mConditions.size(); }
  const QList<Condition>& conditions() const { return mConditions; }
  void clear() { mConditions.clear(); }
  bool isPrepared() const { return mPrepared; }
  Operator joinOperator() const { return mJoinOperator; }
  // The list counter value drawn when the list was made.
  int32_t counterId() const { return mCounterId; }

  static int32_t makeCounterId();

 private:
  static QString operatorText(Operator op);
  QString valueText(const Condition& condition) const;

  QList<Condition> mConditions;
  bool mPrepared;
  Operator mJoinOperator;
  int32_t mCounterId;

  static int32_t sCounter;
};
