// SQLiteQueryBuilder: writes SQLite statements as text from table names, column lists,
// condition lists (SQLiteConditionList), sort lists (SQLiteSort) and named values
// (SQLiteBindable), and keeps beside each statement the bindables whose placeholders the
// connection (SQLiteDatabase::exec) binds when it runs them. It writes SELECT (plain, over
// several tables, with a left outer join, as a union), INSERT, UPDATE and DELETE, table and
// index creation, and a transaction bracket around them; it never touches a database.
//
// Every bindable whose placeholder a statement's text holds is kept with that statement:
// those of its WHERE list, of the join condition of an outer join, of nested lists and of
// every sub-query. Values reach the text only as placeholders or as literals
// (SQLiteBindable::inlineValue).
//
// Table names, column names, column lists, module names and the texts of raw conditions
// are the caller's own SQL and are written unchanged: naming the schema is the caller's
// part, and such texts must never carry outside input.
//
// An index outside the statements (statementAt, bindablesAt, makeUnion, makeBindable,
// addBindable) answers empty or changes nothing.
//
// A plain value class used by one thread at a time; the bindable and index counters are
// process-wide and advanced atomically.
#pragma once

#include "SQLiteBindable.h"
#include "SQLiteConditionList.h"
#include "SQLiteSort.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <stdint.h>

class SQLiteQueryBuilder {
 public:
  enum FieldType : int32_t { StringField = 1, IntegerField = 2, FloatField = 3, DateField = 4 };
  enum TransactionType : int32_t { Deferred = 0, Immediate = 1, Exclusive = 2 };

  struct TableDef {
    QString name;
    FieldType type;
    bool primaryKey;
    bool indexed;
  };

  static const char* const kStringColumnType;
  static const char* const kIntegerColumnType;
  static const char* const kFloatColumnType;
  static const char* const kDateColumnType;
  static const char* const kDeferredTransactionString;
  static const char* const kImmediateTransactionString;
  static const char* const kExclusiveTransactionString;
  static const char* const kBeginTransactionStatement;
  static const char* const kEndTransactionStatement;

  explicit SQLiteQueryBuilder(bool useTransactions);

  // Fills the column-type and transaction-type maps, once per process (thread-safe).
  static void initLookupMaps();

  void select(const QString& table, const QString& column, const SQLiteConditionList& conditions);
  void select(const QString& table, const QStringList& columns, const SQLiteConditionList& conditions);
  void join(const QStringList& tables, const QStringList& columns, const SQLiteConditionList& conditions,
            const SQLiteSort& sort);
  void outerJoin(const QString& joinedTable, const QStringList& tables, const QStringList& columns,
                 const SQLiteConditionList& whereConditions, const SQLiteConditionList& joinConditions,
                 const SQLiteSort& sort);
  // Statement i becomes "i UNION other's first statement".
  void makeUnion(int i, const SQLiteQueryBuilder& other);
  // Clears the builder first.
  void update(const QString& table, const QList<SQLiteBindable>& bindables, const SQLiteConditionList& conditions);
  void insert(const QString& table, const QList<SQLiteBindable>& bindables);
  // Clears the builder first.
  void deleteFrom(const QString& table, const SQLiteConditionList& conditions);
  // Clears the builder first: the CREATE statement and one index statement per indexed
  // column, in a transaction when transactions are in use.
  void createTable(const QString& table, const TableDef* defs, int count, const QString& module);
  QString createIndexSql(const QString& table, const QString& column);
  void createIndex(const QString& table, const QString& column);
  void createIndex(const QString& table, const QStringList& columns);
  // With transactions in use: clears, then "BEGIN <type> TRANSACTION".
  void beginTransaction(TransactionType type);
  // With transactions in use: "END TRANSACTION".
  void endTransaction();
  static QString concatenateColumns(const QStringList& columns);
  // A bindable standing for statement i as a sub-query, carrying all of statement i's
  // bindables.
  SQLiteBindable makeBindable(const QString& name, int i) const;
  void addBindable(const SQLiteBindable& bindable, int i);
  void addStatement(const QString& text, const QList<SQLiteBindable>& bindables);

  bool preparedStatement() const { return mHasBindables || !mBindables.isEmpty(); }
  QString statementAt(int i) const;
  QList<SQLiteBindable> bindablesAt(int i) const;
  int count() const { return mStatements.size(); }
  bool useTransactions() const { return mUseTransactions; }
  void clear();

  static QString columnTypeText(FieldType type);
  static QString transactionTypeText(TransactionType type);

 private:
  // What statements writing these bindables' texts must bind.
  static QList<SQLiteBindable> collect(const QList<SQLiteBindable>& bindables);

  QStringList mStatements;
  QList<QList<SQLiteBindable>> mBindables;
  bool mHasBindables = false;
  bool mUseTransactions;

  static QMap<int32_t, QString> sColumnTypeMap;
  static QMap<int32_t, QString> sTransactionTypeMap;
  static int32_t sIndexCounter;
};
