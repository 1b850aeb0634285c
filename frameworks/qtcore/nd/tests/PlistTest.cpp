// The settings service's property lists: its own reader and writer of the plain XML form
// give exactly what the core's reader and writer give, byte for byte and value for value,
// and leave everything else to them.
#include "NDPlist.h"
#include "NDPlistXml.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSize>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Equal values of equal Qt types all the way down (a qint64 is not an int, NaN equals NaN).
bool sameTree(const QVariant& a, const QVariant& b) {
  // The types are compared before the values because QVariant's own == converts between number
  // types: without this line an int 7 would pass for a qint64 7.
  if (a.userType() != b.userType()) return false;
  switch (a.userType()) {
    case QMetaType::QVariantMap: {
      const QVariantMap x = a.toMap(), y = b.toMap();
      // keys() comes sorted, so one comparison covers both the count and the names. After it,
      // y.value() in the loop finds a real entry for each key of x and cannot fall back to an
      // invalid QVariant.
      if (x.keys() != y.keys()) return false;
      for (auto it = x.constBegin(); it != x.constEnd(); ++it)
        if (!sameTree(it.value(), y.value(it.key()))) return false;
      return true;
    }
    case QMetaType::QVariantList: {
      const QVariantList x = a.toList(), y = b.toList();
      // Needed before the loop, which uses x's size to index y as well; at() must not be given an
      // index past the end.
      if (x.size() != y.size()) return false;
      for (int i = 0; i < x.size(); ++i)
        if (!sameTree(x.at(i), y.at(i))) return false;
      return true;
    }
    case QMetaType::Double: {
      const double x = a.toDouble(), y = b.toDouble();
      // NaN is not equal to itself, so it is handled before the bytes are compared. Two NaNs with
      // different payload bits still match.
      if (std::isnan(x)) return std::isnan(y);
      // Comparing the bytes allows no rounding difference and keeps 0.0 apart from -0.0, which ==
      // would call equal.
      return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case QMetaType::QDateTime:
      // == on QDateTime compares moments, so a local time and the UTC time of the same moment
      // would match without the timeSpec check.
      return a.toDateTime() == b.toDateTime() && a.toDateTime().timeSpec() == b.toDateTime().timeSpec();
    default:
      // Both sides have the same type by now. Two invalid QVariants also end here and are equal,
      // which matters where a test compares the results of two failed reads.
      return a == b;
  }
}

// depth counts the lists and not the leaf: nested(2) is [["leaf"]] and nested(0) is the bare
// string.
QVariant nested(int depth) {
  QVariant value = QStringLiteral("leaf");
  for (int i = 0; i < depth; ++i) value = QVariantList{value};
  return value;
}

QDateTime utc(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC); }

}  // namespace

// Every tree is written to the same bytes by both writers, and the bytes read back to the
// same tree by both readers; what the core refuses to write, the service's writer refuses
// as well.
TEST(PlistTest, ThePlainFormIsWrittenAndReadAsTheCoreDoes) {
  // The flags describe the plain writer and reader alone. What nd::writePlist and nd::readPlist
  // must give does not depend on them, so a wrong flag shows up as a has_value() mismatch and
  // nowhere else.
  struct Case {
    const char* what;
    QVariant tree;
    bool plain;      // written without the core
    bool readPlain;  // and read back without it
  };
  const QString control = QString(QChar(0x01)) + QStringLiteral("x");
  const QString loneSurrogate = QString(QChar(0xd800)) + QStringLiteral("x");
  // The data lengths sit around a step in the base64 text: 50 and 51 bytes both give 68
  // characters, the first with one '=', while 52 bytes give 72. In the integers row 4000000000 is
  // above the largest int, 2147483647, so it would come out negative if it passed through one.
  const Case cases[] = {
      {"a settings record",
       QVariantMap{{"uuid", "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
                   {"created", utc(1700000000)},
                   {"data", QByteArray(512, 's')},
                   {"version", qint64(3)},
                   {"auto", true}},
       true, true},
      {"escapes", QVariantMap{{"a&b<c>", "x & y < z > w\r\n\t\"'"}}, true, true},
      {"escapes only", QVariantList{"&", "<", ">", "\r", "&amp;"}, true, true},
      {"empty containers", QVariantMap{{"list", QVariantList()}, {"map", QVariantMap()}, {"s", ""}}, true, true},
      {"empty top map", QVariantMap(), true, true},
      {"empty top list", QVariantList(), true, true},
      {"empty data", QVariantList{QByteArray()}, true, true},
      {"data of every length around a line",
       QVariantList{QByteArray(1, '\0'), QByteArray(2, '\xff'), QByteArray(50, 'd'), QByteArray(51, 'd'),
                    QByteArray(52, 'd'), QByteArray(300, '\x80')},
       true, true},
      {"integers",
       QVariantList{qint64(0), qint64(-1), std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(),
                    QVariant(int(7)), QVariant(uint(4000000000u))},
       true, true},
      {"reals",
       QVariantList{0.0, -0.0, 0.1, 1e300, -2.5e-310, 123456789.125, std::numeric_limits<double>::max(),
                    std::numeric_limits<double>::min(), 5.0},
       true, true},
      {"reals that are no numbers",
       QVariantList{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::quiet_NaN()},
       true, false},
      {"dates", QVariantList{utc(0), utc(951782400) /* a leap day */, utc(253402300799)}, true, true},
      {"a date with milliseconds", QVariantList{QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC)}, true, true},
      {"a local date", QVariantList{QDateTime::fromSecsSinceEpoch(1700000000, Qt::LocalTime)}, true, true},
      {"a date before 1970", QVariantList{utc(-86400)}, false, false},
      {"non-ASCII text", QVariantMap{{QStringLiteral("K\u00e4se"), QStringLiteral("\u00fcber \U0001F600")}}, true, false},
      {"a string list", QVariant(QStringList{"a", "b"}), true, true},
      {"nested as deep as allowed", nested(nd::kMaxPlistDepth), true, true},
      {"nested too deep", nested(nd::kMaxPlistDepth + 1), false, false},
      {"a control character", QVariantList{control}, false, false},
      {"a lone surrogate key", QVariantMap{{loneSurrogate, 1}}, false, false},
      {"an invalid date", QVariantList{QDateTime()}, false, false},
      {"a type no list carries", QVariantList{QVariant(QSize(1, 2))}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray core = nd::writePlistThroughCore(c.tree);
    const std::optional<QByteArray> plain = nd::writePlainPlist(c.tree);
    // An empty optional means that the plain writer left the tree to the core, which is not yet a
    // refusal: the date before 1970 has plain == false, but the core still writes it.
    EXPECT_EQ(plain.has_value(), c.plain);
    if (plain) {
      EXPECT_EQ(*plain, core);
    }
    // Also run where the plain writer gave nothing, so it covers the handover to the core; where
    // the core returned empty bytes, this must be empty too.
    EXPECT_EQ(nd::writePlist(c.tree), core);
    // Empty bytes mean that the core refused the tree, so there is nothing to read back. The check
    // stands after the comparison above so that refusals are compared as well.
    if (core.isEmpty()) continue;
    // (The core writes dates before 1970 that the service does not read back.)
    QVariant fromCore, fromPlist;
    const bool coreReads = nd::readPlistThroughCore(core, fromCore);
    EXPECT_EQ(nd::readPlist(core, fromPlist), coreReads);
    // The reference is what the core read and not c.tree, because an <integer> element does not
    // say whether it came from an int, a uint or a qint64.
    EXPECT_TRUE(sameTree(fromPlist, fromCore));
    const std::optional<QVariant> direct = nd::readPlainPlist(core);
    // Writing plainly does not imply reading plainly: infinities, NaN and the non-ASCII text have
    // plain == true but readPlain == false.
    EXPECT_EQ(direct.has_value(), c.readPlain);
    if (direct) {
      EXPECT_TRUE(sameTree(*direct, fromCore));
    }
  }
}

// Bytes in any other form (other writers, hand-edited files, damage) read exactly as the
// core reads them: the plain reader either gives the core's tree or leaves them to it.
TEST(PlistTest, EveryOtherFormReadsAsTheCoreReadsIt) {
  const QByteArray head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n";
  const auto list = [&](const QByteArray& body) { return head + body + "\n</plist>\n"; };
  // The rows carry no expected result, since the core's answer is the expectation; a new row is
  // just bytes. The large integers step over the 64-bit limits: 9223372036854775808 is one more
  // than a qint64 holds, and 18446744073709551616 one more than a quint64 holds. The literal
  // "a\x01" "b" is split because the escape would otherwise take the b as a further hex digit.
  const QByteArray cases[] = {
      list("<dict>\n\t<key>a</key>\n\t<string>&quot;&apos;&#65;&#x42;</string>\n</dict>"),
      list("<string><![CDATA[<raw>]]></string>"),
      list("<string>a<!-- note -->b</string>"),
      list("<!-- before --><string>x</string>"),
      list("<integer>0x1F</integer>"),
      list("<integer>+5</integer>"),
      list("<integer> 5 </integer>"),
      list("<integer>9223372036854775808</integer>"),
      list("<integer>18446744073709551615</integer>"),
      list("<integer>18446744073709551616</integer>"),
      list("<integer>-9223372036854775808</integer>"),
      list("<integer>-9223372036854775809</integer>"),
      list("<integer>00000000000000000000012</integer>"),
      list("<integer></integer>"),
      list("<integer/>"),
      list("<real>1e400</real>"),
      list("<real>.5</real>"),
      list("<real>5.</real>"),
      list("<real>-.5e-3</real>"),
      list("<real>1e+5</real>"),
      list("<real>+1</real>"),
      list("<real>nan</real>"),
      list("<real>INF</real>"),
      list("<real>1e</real>"),
      list("<real>--1</real>"),
      list("<date>2024-02-30T00:00:00Z</date>"),
      list("<date>2024-02-29T23:59:60Z</date>"),
      list("<date>1969-12-31T23:59:59Z</date>"),
      list("<date>2024-01-01T00:00:00.5Z</date>"),
      list("<date>2024-01-01T00:00:00</date>"),
      list("<data>QUJD</data>"),
      list("<data>QUI=</data>"),
      list("<data>QUI</data>"),
      list("<data>Q===</data>"),
      list("<data>QU=I</data>"),
      list("<data>QUJ*</data>"),
      list("<data>Q\n U\tJ\rD</data>"),
      list("<true></true>"),
      list("<true/><false/>"),
      list("<key>x</key>"),
      list("<dict><key>a</key></dict>"),
      list("<dict><key>a</key><string>1</string><key>a</key><string>2</string></dict>"),
      list("<dict><string>a</string></dict>"),
      list("<array><string>a</string>"),
      list("<string>\xc3\xa4</string>"),
      list("<string>\xc3</string>"),
      list("<string>a\x01" "b</string>"),
      list("<string>a&b</string>"),
      list("<string attr=\"1\">a</string>"),
      list("<unknown/>"),
      list("<string>x</string>") + "trailing",
      head + "<string>x</string>",
      head.left(head.size() - 1) + "<string>x</string></plist>",
      QByteArray("<plist><string>no header</string></plist>"),
      QByteArray("bplist00"),
      QByteArray("not a list at all"),
      list(QByteArray::fromStdString(std::string(17, '<').append("x"))),
  };
  for (const QByteArray& bytes : cases) {
    SCOPED_TRACE(bytes.toStdString());
    QVariant fromCore, fromPlist;
    const bool core = nd::readPlistThroughCore(bytes, fromCore);
    EXPECT_EQ(nd::readPlist(bytes, fromPlist), core);
    EXPECT_TRUE(sameTree(fromPlist, fromCore));
    // Unlike in the first test, the plain reader may decline any row without failing. If it does
    // accept one, the core must have accepted it too, with the same tree.
    if (const std::optional<QVariant> direct = nd::readPlainPlist(bytes)) {
      EXPECT_TRUE(core);
      EXPECT_TRUE(sameTree(*direct, fromCore));
    }
  }
  // Nesting: as deep as the service allows reads either way, one deeper neither way.
  for (const int depth : {nd::kMaxPlistDepth, nd::kMaxPlistDepth + 1}) {
    SCOPED_TRACE(depth);
    QByteArray body = "<string>leaf</string>";
    for (int i = 0; i < depth; ++i) body = "<array>" + body + "</array>";
    QVariant fromCore, fromPlist;
    const bool core = nd::readPlistThroughCore(list(body), fromCore);
    // Here the core's answer is itself fixed and not just compared: it must read kMaxPlistDepth
    // arrays and refuse one more. The loop above wraps the leaf depth times, the same count as
    // nested().
    EXPECT_EQ(core, depth == nd::kMaxPlistDepth);
    EXPECT_EQ(nd::readPlist(list(body), fromPlist), core);
    EXPECT_TRUE(sameTree(fromPlist, fromCore));
  }
}
