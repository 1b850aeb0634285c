// The catalogue's statements read and bind values as the catalogue's code expects them
// (the SQL NULL apart from an empty text, whole numbers, reals and bytes), hand out their
// rows one after another from each run afresh, and answer failures with the mapped codes.
#include "ExploreTestSupport.h"

#include "ExploreSql.h"

#include <ZRCore/ZRErrors.h>

#include <QTemporaryDir>

namespace exploretest {
namespace {

using explore::ExploreSql;
using explore::ExploreStatement;
using explore::StatementDone;

class Statement : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mFolder.isValid());
    ASSERT_EQ(0, ExploreSql::open(mFolder.path() + "/s.db", QStringLiteral("statement_test"), false, mSql));
    ASSERT_EQ(0, mSql->execDirect(QStringLiteral(
                     "CREATE TABLE v (id INTEGER PRIMARY KEY, k TEXT NOT NULL UNIQUE, t TEXT, n INTEGER, r REAL, b BLOB)")));
  }

  QTemporaryDir mFolder;
  std::unique_ptr<ExploreSql> mSql;
};

TEST_F(Statement, ValuesGoInAndComeBackAsTheCatalogueReadsThem) {
  const QString insert = QStringLiteral("INSERT INTO v (k, t, n, r, b) VALUES (?, ?, ?, ?, ?)");
  struct Case {
    const char* key;
    QVariant text, number, real, bytes;
    bool textIsNull;  // what the text column reads as
    QString textRead;
  };
  const Case cases[] = {
      {"null variants are NULL", QVariant(), QVariant(), QVariant(), QVariant(), true, QString()},
      // A null QString is an empty text, never NULL: the catalogue's texts are not null.
      {"a null string is empty", QVariant(QString()), 0, 0.0, QByteArray(""), false, QString("")},
      {"values", QString::fromUtf8("Zoë\n*[x]"), qlonglong(1) << 40, 2.5, QByteArray("\0\1\2", 3), false,
       QString::fromUtf8("Zoë\n*[x]")},
      {"booleans and ints are numbers", QStringLiteral("b"), true, 7, QByteArray("x"), false, QStringLiteral("b")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ASSERT_EQ(0, mSql->exec(insert, {QString::fromLatin1(c.key), c.text, c.number, c.real, c.bytes}));
    int32_t result = 0;
    ExploreStatement* query = mSql->statement(QStringLiteral("SELECT t, n, r, b, typeof(t) FROM v WHERE k = ?"), result);
    ASSERT_NE(nullptr, query);
    StatementDone done(query);
    ASSERT_EQ(0, mSql->run(*query, {QString::fromLatin1(c.key)}));
    ASSERT_TRUE(query->next());
    EXPECT_EQ(c.textIsNull, query->value(0).isNull());
    EXPECT_EQ(c.textRead, query->value(0).toString());
    EXPECT_EQ(c.textIsNull ? "null" : "text", query->value(4).toString());
    if (c.number.isValid()) {
      EXPECT_EQ(QMetaType::LongLong, query->value(1).userType());
      EXPECT_EQ(c.number.toLongLong(), query->value(1).toLongLong());
      EXPECT_EQ(QMetaType::Double, query->value(2).userType());
      EXPECT_DOUBLE_EQ(c.real.toDouble(), query->value(2).toDouble());
      EXPECT_EQ(c.bytes.toByteArray(), query->value(3).toByteArray());
    } else {
      EXPECT_TRUE(query->value(1).isNull());
      EXPECT_TRUE(query->value(2).isNull());
      EXPECT_TRUE(query->value(3).isNull());
    }
    EXPECT_FALSE(query->next());
    EXPECT_TRUE(query->value(0).isNull()) << "no value past the last row";
  }
}

TEST_F(Statement, EachRunReadsItsRowsFromTheStart) {
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(0, mSql->exec(QStringLiteral("INSERT INTO v (k, n) VALUES (?, ?)"), {QString::number(i), i}));
  int32_t result = 0;
  ExploreStatement* query = mSql->statement(QStringLiteral("SELECT n FROM v WHERE n >= ? ORDER BY n"), result);
  ASSERT_NE(nullptr, query);
  // The first run is left after one row; the next run starts over with its own values.
  ASSERT_EQ(0, mSql->run(*query, {0}));
  ASSERT_TRUE(query->next());
  EXPECT_EQ(0, query->value(0).toInt());
  ASSERT_EQ(0, mSql->run(*query, {1}));
  QList<int> read;
  while (query->next()) read << query->value(0).toInt();
  EXPECT_EQ(QList<int>({1, 2}), read);
  EXPECT_EQ(3, query->lastInsertId().toLongLong());
  query->finish();
}

TEST_F(Statement, FailuresAreMappedCodes) {
  ASSERT_EQ(0, mSql->exec(QStringLiteral("INSERT INTO v (k) VALUES (?)"), {QStringLiteral("a")}));
  // A broken constraint: the row stays out and the statement is ready for the next run.
  EXPECT_EQ(kZRBadArgumentErr, mSql->exec(QStringLiteral("INSERT INTO v (k) VALUES (?)"), {QStringLiteral("a")}));
  EXPECT_EQ(0, mSql->exec(QStringLiteral("INSERT INTO v (k) VALUES (?)"), {QStringLiteral("b")}));
  int32_t result = 0;
  EXPECT_EQ(nullptr, mSql->statement(QStringLiteral("SELECT nothing FROM nowhere"), result));
  EXPECT_EQ(kZRUnexpectedErr, result);
  EXPECT_EQ(kZRUnexpectedErr, mSql->execDirect(QStringLiteral("RELEASE no_such_savepoint")));
  // Too many values for the statement's parameters.
  EXPECT_EQ(kZRUnexpectedErr, mSql->exec(QStringLiteral("SELECT ?"), {1, 2}));
}

}  // namespace
}  // namespace exploretest
