// SQLiteSort: the ORDER BY clause of a statement the query builder writes: columns in the
// order added, each ascending or descending. Column names are the caller's SQL. A plain
// value class.
#pragma once

#include <QList>
#include <QString>

class SQLiteSort {
 public:
  struct SortEntry {
    QString column;
    bool ascending = true;
  };

  void addSort(const QString& column, bool ascending);
  bool empty() const { return mEntries.isEmpty(); }
  const QList<SortEntry>& entries() const { return mEntries; }
  // " ORDER BY a ASC, b DESC" (the builder appends it only when the sort is not empty).
  QString makeSql() const;

 private:
  QList<SortEntry> mEntries;
};
