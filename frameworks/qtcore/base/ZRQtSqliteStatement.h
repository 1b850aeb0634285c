// One prepared statement of a ZRQtSqlite connection: values bound by position (from 1),
// steps through its rows, column reads, reset, and finalized when it goes. Failures are
// the connection's mapped codes, logged there once with the statement's text.
//
// Values are bound as the stores read them back: a whole number (booleans and every
// integer type) an INTEGER, a real a REAL, bytes a BLOB (a null QByteArray NULL), a
// text a TEXT — a null QString too, bound as an empty text, since an absent value is a
// variant without a value — and a variant without a value NULL. Other variants are bound
// as their text.
//
// Columns read back as SQLite stored them: value() gives INTEGER a qlonglong, REAL a
// double, TEXT a QString, BLOB a QByteArray and NULL a variant without a value; the typed
// reads convert as SQLite does, and text() gives a null QString for NULL.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <stdint.h>

struct sqlite3_stmt;

class ZRQtSqlite;

class ZRQtSqliteStatement {
 public:
  // Takes the prepared statement (ZRQtSqlite::prepare makes them).
  ZRQtSqliteStatement(const ZRQtSqlite& connection, sqlite3_stmt* statement);
  ~ZRQtSqliteStatement();
  ZRQtSqliteStatement(const ZRQtSqliteStatement&) = delete;
  ZRQtSqliteStatement& operator=(const ZRQtSqliteStatement&) = delete;

  // Binds one value at its position (1 for the first "?"): 0 or the mapped failure.
  int32_t bind(int position, const QVariant& value);
  int32_t bindText(int position, const QString& text);
  int32_t bindBlob(int position, const QByteArray& bytes);
  int32_t bindInt64(int position, int64_t number);
  int32_t bindDouble(int position, double number);
  int32_t bindNull(int position);
  // Resets the statement, clears its bindings and binds the values in order from 1.
  int32_t bindAll(const QVariantList& values);

  // The next row: true while there is one; false after the last (`result` 0) or after a
  // failure (`result` the mapped code, logged; the statement is reset).
  bool step(int32_t& result);
  // Ends the reading, so the connection holds no read snapshot; the bindings stay.
  void reset();
  void clearBindings();

  // Reads of the row `step` moved to. Outside a row, or outside the columns, value()
  // gives a variant without a value.
  int columnCount() const;
  bool isNull(int column) const;
  int64_t int64(int column) const;
  int int32(int column) const;
  double real(int column) const;
  QString text(int column) const;
  QByteArray blob(int column) const;
  QVariant value(int column) const;

  const char* sql() const;
  const ZRQtSqlite& connection() const { return mConnection; }

 private:
  int32_t bound(int code, int position);

  const ZRQtSqlite& mConnection;
  sqlite3_stmt* mStatement;  // owned
  bool mOnRow = false;       // `step` moved to a row
};
