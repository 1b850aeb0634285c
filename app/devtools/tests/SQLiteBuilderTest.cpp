// The SQL the query builder and the condition lists write, and the bindables that travel
// with each statement.
#include "AppTestSupport.h"
#include "SQLiteBindable.h"
#include "SQLiteConditionList.h"
#include "SQLiteQueryBuilder.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>

#include <functional>

namespace {

using CL = SQLiteConditionList;

// Keeps the order of the bindables, so a comparison with an expected list also checks the order in
// which the values were collected.
QStringList names(const QList<SQLiteBindable>& bindables) {
  QStringList out;
  for (const SQLiteBindable& bindable : bindables) out << bindable.bindingName();
  return out;
}

// One row of the table test below: `sql` runs only when the loop reaches the row, and `what`
// labels a mismatch in the output.
struct TextCase {
  const char* what;
  std::function<QString()> sql;
  QString expected;
};

// Each case builds its SQL and names the text it must give.
TEST(sqlite_builder, WritesTheStatementsAndConditionsAsSQLiteReadsThem) {
  // Some cases append a bindable count to the SQL, so one string checks both: a trailing 0 after
  // the text means that no value was left to bind.
  const std::vector<TextCase> cases = {
      {"plain select",
       [] {
         SQLiteQueryBuilder b(true);
         // The empty condition list must leave no WHERE behind, and the statement ends in a
         // newline.
         b.select(QStringLiteral("photos"), QStringList{QStringLiteral("id"), QStringLiteral("name")}, CL(true, CL::And));
         return b.statementAt(0);
       },
       QStringLiteral("SELECT id,name FROM photos\n")},
      {"quoted inline text doubles its quote",
       [] {
         CL list(false, CL::And);
         list.add(QStringLiteral("name"), CL::Equal, QStringLiteral("O'Brien"), true, false, false);
         return list.makeSql();
       },
       QStringLiteral("name = 'O''Brien'")},
      {"a quoted LIKE is inline even in a prepared list",
       [] {
         CL list(true, CL::And);
         // A prepared list would normally bind the value. Here the text, wildcards included, is
         // part of the SQL, so the count that follows must be 0.
         list.add(QStringLiteral("title"), CL::Like, QStringLiteral("sun"), true, true, false);
         return list.makeSql() + QString::number(list.bindables().size());
       },
       QStringLiteral("title LIKE '%sun%'0")},
      {"is null", [] {
         CL list(true, CL::And);
         list.addIsNull(QStringLiteral("deleted"));
         return list.makeSql();
       },
       QStringLiteral("deleted IS null")},
      {"texts in", [] {
         CL list(true, CL::And);
         // The texts of an IN list are written inline even though the list is prepared, so each
         // one needs its own quote doubling: it's becomes 'it''s'.
         list.add(QStringLiteral("tag"), QStringList{QStringLiteral("a"), QStringLiteral("it's")});
         return list.makeSql();
       },
       QStringLiteral("tag IN ('a','it''s')")},
      {"numbers in", [] {
         CL list(true, CL::And);
         list.add(QStringLiteral("id"), QList<int>{1, 2, 3});
         // An empty number list still writes its condition. SQLite reads `IN ()` as matching no
         // row, whereas leaving the condition out would let rows through that belong to no listed
         // value.
         list.add(QStringLiteral("none"), QList<int>{});
         return list.makeSql();
       },
       QStringLiteral("id IN (1,2,3) AND none IN ()")},
      {"nested OR in parentheses", [] {
         CL inner(false, CL::Or);
         inner.add(QStringLiteral("x"), CL::Equal, 1);
         inner.add(QStringLiteral("y"), CL::Greater, 2);
         CL outer(false, CL::And);
         outer.add(QStringLiteral("a"), CL::Equal, QStringLiteral("b"), true, false, false);
         // Adding a list as one condition wraps it in parentheses. AND binds tighter than OR, so
         // without them a row with y = 3 would match whatever its `a` holds.
         outer.add(inner);
         return outer.makeSql();
       },
       QStringLiteral("a = 'b' AND (x = 1 OR y > 2)")},
      {"append takes the outer join operator", [] {
         CL other(false, CL::Or);
         other.add(QStringLiteral("x"), CL::Equal, 1);
         other.add(QStringLiteral("y"), CL::Equal, 2);
         CL list(false, CL::And);
         // Unlike add(), append() takes over the single conditions without parentheses, and they
         // are joined by the receiving list's operator: the OR of `other` is gone from the result.
         list.append(other);
         return list.makeSql();
       },
       QStringLiteral("x = 1 AND y = 2")},
      {"concatenated columns", [] {
         // In SQL, NULL joined to a text gives NULL, so one missing column would blank the whole
         // result. With IFNULL, 'Ann' and NULL give 'Ann ' with the space kept.
         return SQLiteQueryBuilder::concatenateColumns({QStringLiteral("first"), QStringLiteral("last")});
       },
       QStringLiteral("IFNULL(first, '') || ' ' || IFNULL(last, '')")},
      {"sort", [] {
         SQLiteSort sort;
         // The flag selects ascending order, and the entries keep the order in which they were
         // added. The leading space in the result lets it follow a statement's text directly.
         sort.addSort(QStringLiteral("a"), true);
         sort.addSort(QStringLiteral("b"), false);
         return sort.makeSql();
       },
       QStringLiteral(" ORDER BY a ASC, b DESC")},
      {"a null value is written as null", [] {
         SQLiteQueryBuilder b(false);
         // The bindable asks to be bound, but an invalid QVariant becomes the word null in the
         // text, so nothing may be collected for it: the 0 after the newline.
         b.insert(QStringLiteral("t"), {SQLiteBindable(QStringLiteral("a"), QVariant(), true, true)});
         return b.statementAt(0) + QString::number(b.bindablesAt(0).size());
       },
       QStringLiteral("INSERT INTO t (a) VALUES (null)\n0")},
      // Values are never raw SQL: unquoted texts are quoted and bytes are blob literals.
      {"unquoted text and bytes inline", [] {
         SQLiteQueryBuilder b(false);
         b.insert(QStringLiteral("t"), {SQLiteBindable(QStringLiteral("a"), QStringLiteral("1); DROP TABLE t; --"), false, false),
                                        SQLiteBindable(QStringLiteral("b"), QByteArray("\x01'z", 3), false, true),
                                        SQLiteBindable(QStringLiteral("c"), 2.5, false, false),
                                        SQLiteBindable(QStringLiteral("d"), true, false, false)});
         // The bytes 01, 27 and 7a become X'01277a'. The middle one is a quote character, which
         // cannot end the literal once it is written in hex. The number stays 2.5 and true becomes
         // 1.
         return b.statementAt(0);
       },
       QStringLiteral("INSERT INTO t (a, b, c, d) VALUES ('1); DROP TABLE t; --', X'01277a', 2.5, 1)\n")},
      {"a date-time in a list that is not prepared is inline ISO 8601", [] {
         CL list(false, CL::And);
         // The 10 milliseconds are padded to .010 and UTC gives the Z. With fields of fixed width,
         // comparing two such texts also compares their times.
         list.add(QStringLiteral("taken"), CL::GreaterOrEqual, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 10), Qt::UTC));
         return list.makeSql() + QString::number(list.bindables().size());
       },
       QStringLiteral("taken >= '2024-05-06T07:08:09.010Z'0")},
      {"an empty sub-query fails in SQL, never drops the condition", [] {
         CL list(false, CL::And);
         list.add(QStringLiteral("id"), CL::Equal, SQLiteQueryBuilder(false));
         return list.makeSql();
       },
       QStringLiteral("id = ()")},
      {"index arguments outside the lists", [] {
         SQLiteQueryBuilder b(false);
         b.addStatement(QStringLiteral("SELECT 1"), {});
         CL list(true, CL::And);
         // The builder holds one statement, so index 4 names nothing and the union must leave the
         // text alone; the same goes for the bindable added at 7.
         b.makeUnion(4, b);
         b.addBindable(SQLiteBindable(QStringLiteral("x"), 1, true, true), 7);
         // Reads outside the range give empty texts and an empty list, not a crash. All that
         // remains is the 0 of bindablesAt(3) and the one real statement, which has gained its
         // newline.
         return b.statementAt(-1) + b.statementAt(1) + QString::number(b.bindablesAt(3).size()) +
                b.makeBindable(QStringLiteral("n"), 2).bindingName() + list.bindingName(0) + b.statementAt(0);
       },
       QStringLiteral("0SELECT 1\n")},
  };
  // EXPECT rather than ASSERT, so one wrong text does not hide the cases after it.
  for (const TextCase& c : cases) EXPECT_EQ(c.expected, c.sql()) << c.what;
}

TEST(sqlite_builder, PlaceholdersAreMadeFromTheColumnAndTheCounter) {
  const SQLiteBindable dotted(QStringLiteral("photos.id"), 1, true, true);
  // The dot becomes "_" and the counter is appended: with counter 7, photos.id gives :photos_id7.
  EXPECT_EQ(QStringLiteral(":photos_id%1").arg(dotted.counterId()), dotted.bindingName());
  // Only letters, digits and "_" make a placeholder SQLite reads as one name.
  const SQLiteBindable expression(QStringLiteral("COUNT(x) - y"), 1, true, true);
  // Each other character is replaced on its own, not in runs: the bracket, space, minus and space
  // after the x give four underscores.
  EXPECT_EQ(QStringLiteral(":COUNT_x____y%1").arg(expression.counterId()), expression.bindingName());
  // A name that already starts with a colon is taken as it is. It reports counter 0 and uses up no
  // number, which is why `second` follows directly on `expression`.
  const SQLiteBindable own(QStringLiteral(":id"), 1, true, true);
  EXPECT_EQ(QStringLiteral(":id"), own.bindingName());
  EXPECT_EQ(0, own.counterId());
  const SQLiteBindable second(QStringLiteral("photos.id"), 2, true, true);
  // The same column as `dotted` gets a new number, so two values for one column never share a
  // placeholder. The check relies on no other numbered bindable being made in between.
  EXPECT_EQ(expression.counterId() + 1, second.counterId());
}

TEST(sqlite_builder, InsertAndUpdateCollectTheBoundValuesOnly) {
  SQLiteQueryBuilder b(true);
  const SQLiteBindable bound(QStringLiteral("b"), QStringLiteral("x"), true, true);
  // The first flag decides between the two ways: false writes the 5 into the text, true leaves a
  // placeholder and hands the value on with the statement.
  b.insert(QStringLiteral("t"), {SQLiteBindable(QStringLiteral("a"), 5, false, false), bound});
  EXPECT_EQ(QStringLiteral("INSERT INTO t (a, b) VALUES (5, :b%1)\n").arg(bound.counterId()), b.statementAt(0));
  EXPECT_EQ(QStringList{bound.bindingName()}, names(b.bindablesAt(0)));
  EXPECT_TRUE(b.preparedStatement());

  CL where(true, CL::And);
  where.add(QStringLiteral("id"), CL::Equal, 4);
  // update() starts the builder over: the INSERT is dropped and the count stays 1. insert() by
  // contrast appends, which lets several rows share one builder.
  b.update(QStringLiteral("t"), {bound}, where);
  ASSERT_EQ(1, b.count());
  EXPECT_EQ(QStringLiteral("UPDATE t SET b = :b%1 WHERE id = %2\n").arg(bound.counterId()).arg(where.bindingName(0)),
            b.statementAt(0));
  // The SET values come before those of the WHERE, in the order their placeholders have in the
  // text.
  EXPECT_EQ((QStringList{bound.bindingName(), where.bindingName(0)}), names(b.bindablesAt(0)));
}

TEST(sqlite_builder, PreparedListsHandOutTheirPlaceholdersAndInlineListsNone) {
  CL prepared(true, CL::And);
  prepared.add(QStringLiteral("name"), CL::Equal, QStringLiteral("x"), true, false, false);
  prepared.add(QStringLiteral("rating"), CL::Greater, 5);
  const QList<SQLiteBindable> handed = prepared.bindables();
  ASSERT_EQ(2, handed.size());
  // Each condition takes exactly one number, in the order of the add() calls.
  EXPECT_EQ(handed[0].counterId() + 1, handed[1].counterId());
  EXPECT_EQ(QStringLiteral("name = %1 AND rating > %2").arg(handed[0].bindingName(), handed[1].bindingName()),
            prepared.makeSql());

  CL inlined(false, CL::And);
  inlined.add(QStringLiteral("name"), CL::Equal, QStringLiteral("x"), true, false, false);
  inlined.add(QStringLiteral("rating"), CL::Greater, 5);
  EXPECT_EQ(QStringLiteral("name = 'x' AND rating > 5"), inlined.makeSql());
  // With the values already in the text, a bindable handed out here would have no placeholder to
  // go to.
  EXPECT_TRUE(inlined.bindables().isEmpty());

  CL sameColumn(true, CL::Or);
  sameColumn.add(QStringLiteral("a"), CL::Equal, 1);
  sameColumn.add(QStringLiteral("a"), CL::Equal, 2);
  // Values are bound by name, so with one shared name both conditions would be compared with the
  // same value.
  EXPECT_NE(sameColumn.bindingName(0), sameColumn.bindingName(1));
  sameColumn.clear();
  EXPECT_EQ(QString(), sameColumn.makeSql());
}

// Every placeholder a statement's text holds travels with it, wherever it came from.
TEST(sqlite_builder, EveryPlaceholderInTheTextIsCollected) {
  // This finds any colon followed by a word character, so the statements checked here must hold no
  // other colon: an inline time such as '07:08' would count as a placeholder.
  const QRegularExpression placeholder(QStringLiteral(":[A-Za-z0-9_]+"));
  // Both helpers sort but keep duplicates, so the comparison ignores order yet still notices a
  // placeholder that is collected twice or not at all.
  auto inText = [&](const QString& text) {
    QStringList found;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) found << it.next().captured(0);
    found.sort();
    return found;
  };
  auto collected = [](const QList<SQLiteBindable>& bindables) {
    QStringList out = names(bindables);
    out.sort();
    return out;
  };

  // The join condition of an outer join.
  CL on(true, CL::And);
  // addSql() takes a condition as finished text with no value, so only the b.kind condition below
  // adds a bindable. Together with the one from `where` that makes 2.
  on.addSql(QStringLiteral("a.id = b.photo"));
  on.add(QStringLiteral("b.kind"), CL::Equal, QStringLiteral("tag"), false, false, false);
  CL where(true, CL::And);
  where.add(QStringLiteral("a.rating"), CL::Greater, 2);
  SQLiteQueryBuilder join(false);
  join.outerJoin(QStringLiteral("b"), {QStringLiteral("a")}, {QStringLiteral("a.id")}, where, on, SQLiteSort());
  EXPECT_EQ(2, join.bindablesAt(0).size());
  EXPECT_EQ(inText(join.statementAt(0)), collected(join.bindablesAt(0)));

  // A prepared list nested in one that is not prepared, and a sub-query's bindables.
  CL nested(true, CL::Or);
  nested.add(QStringLiteral("x"), CL::Equal, 1);
  SQLiteQueryBuilder sub(false);
  CL subWhere(true, CL::And);
  subWhere.add(QStringLiteral("owner"), CL::Equal, 9);
  sub.select(QStringLiteral("albums"), QStringLiteral("id"), subWhere);
  CL outer(false, CL::And);
  outer.add(nested);
  // The text of `sub` is copied into the condition, so its `owner` placeholder must come along
  // too.
  outer.add(QStringLiteral("album"), CL::In, sub);
  // A text neither quoted nor raw goes through a placeholder even in an inline list.
  outer.add(QStringLiteral("title"), CL::Equal, QStringLiteral("t"), false, false, false);
  SQLiteQueryBuilder select(false);
  select.select(QStringLiteral("photos"), QStringLiteral("id"), outer);
  // One each from x in the nested list, owner in the sub-query and title. That `outer` and both
  // builders were made with false changes nothing about it.
  EXPECT_EQ(3, select.bindablesAt(0).size());
  EXPECT_EQ(inText(select.statementAt(0)), collected(select.bindablesAt(0)));

  // A sub-query standing for a value carries all of its statement's bindables.
  SQLiteQueryBuilder source(false);
  CL two(true, CL::And);
  two.add(QStringLiteral("p"), CL::Equal, 1);
  two.add(QStringLiteral("q"), CL::Equal, 2);
  source.select(QStringLiteral("s"), QStringLiteral("v"), two);
  SQLiteQueryBuilder insert(false);
  insert.insert(QStringLiteral("t"), {source.makeBindable(QStringLiteral("v"), 0)});
  // The outer brackets belong to VALUES, the inner ones make the sub-query a value. The newline
  // that ends the source statement stays inside them.
  EXPECT_EQ(QStringLiteral("INSERT INTO t (v) VALUES ((%1))\n").arg(source.statementAt(0)), insert.statementAt(0));
  EXPECT_EQ(inText(insert.statementAt(0)), collected(insert.bindablesAt(0)));
  EXPECT_EQ(2, insert.bindablesAt(0).size());
}

TEST(sqlite_builder, CreateTableWritesTheBracketAndConsecutiveIndexes) {
  // The two flags after the type mark the primary key and the wish for an index. Value 9 is cast
  // in to stand for a type the builder does not know.
  const SQLiteQueryBuilder::TableDef defs[] = {{QStringLiteral("name"), SQLiteQueryBuilder::StringField, false, true},
                                              {QStringLiteral("id"), SQLiteQueryBuilder::IntegerField, true, false},
                                              {QStringLiteral("odd"), SQLiteQueryBuilder::FieldType(9), false, false}};
  SQLiteQueryBuilder b(true);
  b.addStatement(QStringLiteral("SELECT 1"), {});
  // The count of 2 leaves out the third definition. createTable() also starts the builder over:
  // SELECT 1 is gone, and BEGIN, CREATE, one index and END make 4.
  b.createTable(QStringLiteral("people"), defs, 2, QString());
  ASSERT_EQ(4, b.count());
  EXPECT_EQ(QStringLiteral("BEGIN DEFERRED TRANSACTION\n"), b.statementAt(0));
  EXPECT_EQ(QStringLiteral("CREATE  TABLE IF NOT EXISTS  people (name TEXT, id INTEGER PRIMARY KEY ASC)\n"),
            b.statementAt(1));
  // The number in the index name depends on how many indexes were made earlier in the process, so
  // it is read from the text instead of being fixed.
  const QRegularExpressionMatch index =
      QRegularExpression(QStringLiteral("^CREATE INDEX IF NOT EXISTS name_index(\\d+) on people \\(name\\)\n$"))
          .match(b.statementAt(2));
  ASSERT_TRUE(index.hasMatch()) << b.statementAt(2).toStdString();
  EXPECT_EQ(QStringLiteral("END TRANSACTION\n"), b.statementAt(3));
  const int first = index.captured(1).toInt();
  // createIndex() appends, here behind END TRANSACTION at position 4. Several columns give the
  // name multi_index, and the numbering goes on from the table's own index.
  b.createIndex(QStringLiteral("people"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
  EXPECT_EQ(QStringLiteral("CREATE INDEX IF NOT EXISTS multi_index%1 on people (a,b)\n").arg(first + 1), b.statementAt(4));

  // Without transactions: the CREATE and index statements only; an unknown type writes none.
  SQLiteQueryBuilder plain(false);
  // Starting at the third entry passes only the unknown type. The module name makes the table
  // virtual, and the space before the missing type stays in the text.
  plain.createTable(QStringLiteral("v"), &defs[2], 1, QStringLiteral("fts4"));
  ASSERT_EQ(1, plain.count());
  EXPECT_EQ(QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS  v USING fts4(odd )\n"), plain.statementAt(0));
}

TEST(sqlite_builder, UnionAndEmptyBuilders) {
  SQLiteQueryBuilder empty(false);
  EXPECT_FALSE(empty.preparedStatement());
  SQLiteQueryBuilder a(false);
  CL whereA(true, CL::And);
  whereA.add(QStringLiteral("x"), CL::Equal, 1);
  a.select(QStringLiteral("s"), QStringLiteral("x"), whereA);
  SQLiteQueryBuilder b(false);
  CL whereB(true, CL::And);
  whereB.add(QStringLiteral("y"), CL::Equal, 2);
  b.select(QStringLiteral("t"), QStringLiteral("y"), whereB);
  a.makeUnion(0, b);
  // A builder without statements adds no dangling UNION: the text must still be the one that the
  // call before it left.
  a.makeUnion(0, empty);
  ASSERT_EQ(1, a.count());
  EXPECT_EQ(QStringLiteral("SELECT x FROM s WHERE x = %1\n UNION SELECT y FROM t WHERE y = %2\n")
                .arg(whereA.bindingName(0), whereB.bindingName(0)),
            a.statementAt(0));
  // A union merges the bindables as well as the texts, since one statement now holds the
  // placeholders of both.
  EXPECT_EQ(2, a.bindablesAt(0).size());
}

}  // namespace
