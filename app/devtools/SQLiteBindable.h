// SQLiteBindable: one named value of a statement the query builder writes. A value travels
// either through its placeholder (bound: the connection binds it by name when the
// statement runs) or inline in the statement's text (numbers as they are, null as null,
// everything else quoted). A bindable may instead stand for a whole sub-query (its
// expression, "(SELECT ...)"); it then carries every bindable of that sub-query, so that all
// the placeholders its text holds get their values.
//
// Placeholders are ":" + the column name + a process-wide counter value, with every
// character other than a letter, a digit or "_" replaced by "_" (photos.id with counter 7
// gives :photos_id7); a name that starts with ":" is taken as the caller's own placeholder.
// Column names are the caller's SQL and are never checked.
//
// A plain value class. The counter is process-wide and advanced atomically, so
// placeholders stay unique across threads.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <stdint.h>
#include <vector>

class SQLiteBindable {
 public:
  SQLiteBindable() = default;
  // A value. A null value is written inline as null (neither bound nor quoted). A bound
  // value gets its placeholder here.
  SQLiteBindable(const QString& name, const QVariant& value, bool bound, bool quoted);
  // A sub-query standing for a value: `expression` is written in its place; the placeholder
  // is the binding base when it starts with ":", else made from it with a new counter value.
  SQLiteBindable(const QString& name, const QString& expression, const QString& bindingBase, const QVariant& value);

  // The text that stands for the bindable in SQL: the expression, else the placeholder of a
  // bound value, else the value written inline (inlineValue).
  QString toString() const;
  QString bindingName() const { return mBindingName; }
  const QString& name() const { return mName; }
  const QVariant& value() const { return mValue; }
  const QString& expression() const { return mExpression; }
  bool isBound() const { return mBound; }
  bool isQuoted() const { return mQuoted; }
  int32_t counterId() const { return mCounterId; }

  // The bindables of the sub-query an expression stands for (makeBindable sets them; empty
  // for plain values and for expressions the caller wrote).
  QList<SQLiteBindable> subBindables() const;
  void setSubBindables(const QList<SQLiteBindable>& bindables);
  bool standsForSubQuery() const { return mSubQuery; }
  // What a statement that writes this bindable's text must bind for it: all of the
  // sub-query's bindables for one that stands for a sub-query (its own placeholder is not
  // in the text), the bindable itself when it is bound, else nothing.
  QList<SQLiteBindable> placeholderBindables() const;

  // Advances the process-wide counter and returns the new value.
  static int32_t makeCounterId();
  // ":" + base + counter, reduced to letters, digits and "_".
  static QString makePlaceholder(const QString& base, int32_t counter);
  // A text in single quotes with every inner single quote doubled.
  static QString quoteText(const QString& text);
  // A value as an SQL literal: null as null, numbers in decimal (booleans as 1 and 0), a
  // byte array as a blob literal X'..', a date-time as its quoted ISO 8601 text (the form
  // the SQLite driver binds it in), anything else as quoted text.
  static QString inlineValue(const QVariant& value);

 private:
  QString mName;
  QVariant mValue;
  QString mExpression;
  QString mBindingName;
  bool mBound = false;
  bool mQuoted = false;
  bool mNull = false;
  bool mSubQuery = false;
  int32_t mCounterId = 0;
  std::vector<SQLiteBindable> mSubBindables;

  static int32_t sCounter;
};
