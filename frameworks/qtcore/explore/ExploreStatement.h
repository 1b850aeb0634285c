// One prepared statement of a catalogue connection, stepped through SQLite itself
// (ZRQtSqliteStatement). Qt Sql's driver rebuilds a record of every column's name, table
// and type on each run, which for the item reads of a copy or a move cost more than
// SQLite's own work; this keeps the little of QSqlQuery the catalogue uses (a run that
// answers its failure at once, then rows one after another, values as variants) without
// that.
//
// Values bind and read as ZRQtSqliteStatement binds and reads them: a null QString is an
// empty text, a variant without a value NULL; INTEGER reads as a qlonglong, REAL a
// double, TEXT a QString, BLOB a QByteArray, NULL a variant that is null.
#pragma once

#include "ZRQtSqliteStatement.h"

#include <QVariant>
#include <QVariantList>

#include <memory>
#include <stdint.h>

namespace explore {

class ExploreSql;

class ExploreStatement {
 public:
  explicit ExploreStatement(std::unique_ptr<ZRQtSqliteStatement> statement);
  ExploreStatement(const ExploreStatement&) = delete;
  ExploreStatement& operator=(const ExploreStatement&) = delete;

  // The next row; false after the last, and after a failure (logged once).
  bool next();
  // A column of the row `next` moved to; a null variant outside a row.
  QVariant value(int column) const;
  // The row id the connection's last insert made.
  QVariant lastInsertId() const;
  // Ends the reading, so the connection holds no read snapshot between calls.
  void finish();

 private:
  friend class ExploreSql;
  // Binds the values in order and takes the first step, so that a write's failure is its
  // run's result: 0 or the mapped failure.
  int32_t run(const QVariantList& values);
  // The statement itself, for the reads that go to SQLite's columns directly.
  ZRQtSqliteStatement& statement() { return *mStatement; }

  std::unique_ptr<ZRQtSqliteStatement> mStatement;
  bool mOnRow = false;       // `next` has moved to a row
  bool mRowWaiting = false;  // the first step found a row `next` has not handed out
  bool mStepping = false;    // more rows may follow
};

}  // namespace explore
