// Natural order of names, and the theme's placeholders and accent override.
#include <ZRWidgets/MavrelSortFilterProxyModel.h>
#include <ZRWidgets/ZRTheme.h>
#include <ZRWidgets/ZRWidgetsSort.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

#include "QtTestPrinters.h"

#include <QAbstractItemModelTester>
#include <QStringListModel>

#include <gtest/gtest.h>

namespace {

// Checks number-aware ordering of names at three levels, a pair comparison, a list sort and a
// sorting proxy model, and then the replacement of theme placeholders in a style sheet. The
// comparison treats names differing only in case as equal, so the sorts need a further rule to
// give such twins a fixed order. The theme test writes static override colours shared by the whole
// process and must clear them before it ends.
TEST(NaturalStringTest, CompareIgnoresCaseAndReadsNumbers) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } const cases[] = {
      {"file2", "file10", -1},  {"file10", "file2", 1},   {"IMG_2", "IMG_10", -1}, {"a", "B", -1},
      {"File2", "file2", 0},    {"file02", "file2", 0},   {"file", "file1", -1},   {"1", "a", -1},
      {"x9y", "x10y", -1},      {"2 b", "10 a", -1},      {"", "a", -1},           {"z99999999999999999999", "z100000000000000000000", -1},
  };
  // The last pair holds digit runs too long for a 64-bit integer, so numbers cannot be compared by
  // converting them to one.
  for (const Case& c : cases) {
    const int result = NaturalStringCompare(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
    // Only the sign of the result is fixed, not its size; this reduces it to -1, 0 or 1, so a
    // result of 7 would count as 1.
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    // For equal pairs less-than must be false in both directions, as sorting algorithms require.
    EXPECT_EQ(NaturalStringCompareLessThan(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.sign < 0);
  }
}

TEST(NaturalStringTest, SortIsCaseSensitiveAndKeepsCaseTwinsTogether) {
  QStringList names = {QStringLiteral("file10"), QStringLiteral("b"), QStringLiteral("File2"),
                       QStringLiteral("file2"), QStringLiteral("B"), QStringLiteral("file1")};
  NaturalStringSort(names);
  EXPECT_EQ(names, (QStringList{QStringLiteral("B"), QStringLiteral("b"), QStringLiteral("file1"),
                                QStringLiteral("File2"), QStringLiteral("file2"), QStringLiteral("file10")}));
  // The same six names with file2 now ahead of File2: a stable sort that treated the twins as
  // equal would keep that order and differ from the first result.
  QStringList again = {QStringLiteral("file2"), QStringLiteral("File2"), QStringLiteral("file10"),
                       QStringLiteral("b"), QStringLiteral("file1"), QStringLiteral("B")};
  MavrelSortFilterProxyModel::sortStringList(again, 0);
  EXPECT_EQ(again, names) << "the order does not depend on the input order";
}

// The proxy a view sorts by name keeps natural order, and keeps to Qt's rules for models
// while its source gains and loses rows.
TEST(NaturalStringTest, TheSortingProxyOrdersNamesNaturallyAsRowsComeAndGo) {
  QStringListModel source(QStringList{QStringLiteral("IMG_10"), QStringLiteral("IMG_2"), QStringLiteral("IMG_1")});
  MavrelSortFilterProxyModel proxy;
  // Attached before the source is set, so it also watches the reset that setSourceModel causes; in
  // Fatal mode a broken model rule aborts the run.
  const QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
  proxy.setSourceModel(&source);
  proxy.setDynamicSortFilter(true);
  proxy.sort(0);
  auto shown = [&proxy] {
    QStringList names;
    for (int row = 0; row < proxy.rowCount(); ++row) names << proxy.index(row, 0).data().toString();
    return names;
  };
  EXPECT_EQ(shown(), (QStringList{QStringLiteral("IMG_1"), QStringLiteral("IMG_2"), QStringLiteral("IMG_10")}));
  ASSERT_TRUE(source.insertRows(0, 1));
  // The inserted row starts out empty and gets its name only here, so the proxy has to move it on
  // a data change, not just place it on insertion.
  source.setData(source.index(0), QStringLiteral("IMG_3"));
  EXPECT_EQ(shown(), (QStringList{QStringLiteral("IMG_1"), QStringLiteral("IMG_2"), QStringLiteral("IMG_3"),
                                  QStringLiteral("IMG_10")}));
  // Source and proxy rows differ: the source now reads IMG_3, IMG_10, IMG_2, IMG_1, so its row 1
  // is the proxy's last row.
  ASSERT_TRUE(source.removeRows(1, 1));  // IMG_10
  EXPECT_EQ(shown(), (QStringList{QStringLiteral("IMG_1"), QStringLiteral("IMG_2"), QStringLiteral("IMG_3")}));
}

TEST(ZRThemeTest, PlaceholdersBecomeColoursAndTheAccentFollowsTheOverride) {
  const QString sheet = QStringLiteral(
      "MavrelLabel { color: THEME_SELECTED_TEXT_COLOR; } MavrelLabel::disabled { color: THEME_DISABLED_TEXT_COLOR; }"
      " QFrame { border: THEME_UNKNOWN; background: THEME_ACCENT_COLOR; }");
  const QString themed = ZRWidgetsReplaceThemedProperties(sheet);
  // A name the theme does not know stays in the sheet unchanged.
  EXPECT_EQ(themed, QStringLiteral("MavrelLabel { color: %1; } MavrelLabel::disabled { color: %2; }"
                                   " QFrame { border: THEME_UNKNOWN; background: %3; }")
                        .arg(ZRTheme::SELECTED_TEXT_COLOR.name(), ZRTheme::DISABLED_TEXT_COLOR.name(),
                             ZRTheme::ACCENT_COLOR.name()));

  // Copied into a plain QColor, so it keeps the colour from before the override.
  const QColor before = ZRTheme::ACCENT_COLOR;
  ZRTheme::OVERRIDE_ACCENT_COLOR = QColor(QStringLiteral("orange"));
  ZRTheme::OVERRIDE_DISABLED_ACCENT_COLOR = QColor(255, 165, 0, 125);
  EXPECT_EQ(QColor(ZRTheme::ACCENT_COLOR), QColor(QStringLiteral("orange")));
  // A translucent colour is named in rgba form with its alpha, here 125, while the opaque orange
  // below appears as #ffa500.
  EXPECT_EQ(ZRTheme::DISABLED_ACCENT_COLOR.name(), QStringLiteral("rgba(255, 165, 0, 125)"));
  EXPECT_TRUE(ZRWidgetsReplaceThemedProperties(QStringLiteral("THEME_ACCENT_COLOR")).contains(QStringLiteral("#ffa500")));
  // An invalid QColor means no override, so the accent falls back to its former colour.
  ZRTheme::OVERRIDE_ACCENT_COLOR = QColor();
  ZRTheme::OVERRIDE_DISABLED_ACCENT_COLOR = QColor();
  EXPECT_EQ(QColor(ZRTheme::ACCENT_COLOR), before);
}

}  // namespace
