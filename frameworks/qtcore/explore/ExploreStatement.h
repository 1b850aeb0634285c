// One prepared statement of a catalogue connection, stepped through SQLite itself. Qt Sql's
// driver rebuilds a record of every column's name, table and type on each run, which for
// the item reads of a copy or a move cost more than SQLite's own work; this keeps the
// little of QSqlQuery the catalogue uses (rows one after another, values as variants)
// without that.
//
// Values read as the driver read them: INTEGER a qlonglong, REAL a double, TEXT a
// QString, BLOB a QByteArray, NULL a variant that is null.
#pragma once

#include <QVariant>

#include <stdint.h>

struct sqlite3_stmt;

namespace explore {

class ExploreSql;

class ExploreStatement {
 public:
  ExploreStatement(ExploreSql& owner, sqlite3_stmt* statement);
  ~ExploreStatement();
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
  // Binds the values in order and takes the first step: 0 or the mapped failure.
  int32_t run(const QVariantList& values);

  ExploreSql& mOwner;
  sqlite3_stmt* mStatement;  // owned
  bool mOnRow = false;       // `next` has moved to a row
  bool mRowWaiting = false;  // the first step found a row `next` has not handed out
  bool mStepping = false;    // more rows may follow
};

}  // namespace explore
