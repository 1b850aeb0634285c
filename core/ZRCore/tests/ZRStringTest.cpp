#include "ZRString.h"
#include "ZRTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using zrtest::Utf8;
using zrtest::Utf8List;

using EventLog = zrtest::LogCapture;

std::u16string Units(const ZRString& s) {
  unsigned short* units = s.ucs2Copy();
  std::u16string out;
  for (const unsigned short* p = units; p && *p; ++p) out.push_back(static_cast<char16_t>(*p));
  std::free(units);
  return out;
}

const unsigned short* U16(const char16_t* text) { return reinterpret_cast<const unsigned short*>(text); }

ZRString NullString() { return ZRString(static_cast<const char*>(nullptr)); }

}  // namespace

TEST(ZRStringTest, ConstructionFromEachSource) {
  const unsigned short units[] = {'a', 'b', 'c', 'd'};
  EventLog log;
  EXPECT_EQ(Utf8(ZRString()), "");
  EXPECT_EQ(Utf8(ZRString("")), "");
  EXPECT_EQ(Utf8(ZRString("Café")), "Café");
  EXPECT_EQ(Utf8(ZRString(units, 3)), "abc");
  EXPECT_EQ(Utf8(ZRString(CFSTR("platform"))), "platform");
  EXPECT_TRUE(ZRString("").isEmpty());
  EXPECT_EQ(ZRString::pathSeparator().size(), 1);
  EXPECT_EQ(Utf8(ZRString::pathSeparator()), "/");
  EXPECT_EQ(log.total(), 0);
}

TEST(ZRStringTest, NullPointerGivesNullStringReportedOnceAs1005) {
  struct Case {
    const char* name;
    std::function<ZRString()> make;
  };
  const std::vector<Case> cases = {
      {"utf8", [] { return ZRString(static_cast<const char*>(nullptr)); }},
      {"platform", [] { return ZRString(static_cast<CFStringRef>(nullptr)); }},
      {"units", [] { return ZRString(static_cast<const unsigned short*>(nullptr), 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventLog log;
    ZRString s = c.make();
    EXPECT_EQ(log.events(1005), 1);
    EXPECT_EQ(s.toCFString(), nullptr);
    EXPECT_TRUE(s.isEmpty());  // after the 1003 of size()
    EXPECT_EQ(log.events(1003), 2);
  }
}

TEST(ZRStringTest, InvalidUtf8GivesNullStringWithoutReport) {
  EventLog log;
  ZRString s("\xff\xfe bad");
  EXPECT_EQ(log.total(), 0);
  EXPECT_EQ(s.toCFString(), nullptr);
  EXPECT_EQ(log.events(1003), 1);
}

TEST(ZRStringTest, EveryOperationOnNullStringReports1003AndGivesNeutralResult) {
  const ZRString valid("x");
  struct Case {
    const char* name;
    std::function<bool(ZRString&)> neutral;  // runs the operation, true when the result is neutral
  };
  const std::vector<Case> cases = {
      {"size", [](ZRString& s) { return s.size() == 0; }},
      {"toCFString", [](ZRString& s) { return s.toCFString() == nullptr; }},
      {"ucs2Copy", [](ZRString& s) { return s.ucs2Copy() == nullptr; }},
      {"utf8Copy", [](ZRString& s) { return s.utf8Copy() == nullptr; }},
      {"endsWith", [](ZRString& s) { return !s.endsWith("x", true); }},
      {"indexOf", [](ZRString& s) { return s.indexOf("x", 0, true) == 0; }},
      {"lastIndexOf", [](ZRString& s) { return s.lastIndexOf(CFSTR("x"), 0, true) == 0; }},
      {"contains", [&](ZRString& s) { return !s.contains(valid, true); }},
      {"split", [](ZRString& s) { return s.split("/").empty(); }},
      {"==", [&](ZRString& s) { return !(s == valid); }},
      {"!=", [&](ZRString& s) { return !(s != valid); }},
      {"<", [&](ZRString& s) { return !(s < valid); }},
      {">", [&](ZRString& s) { return !(s > valid); }},
      {"<=", [&](ZRString& s) { return !(s <= valid); }},
      {">=", [&](ZRString& s) { return !(s >= valid); }},
      {"chop", [](ZRString& s) {
         s.chop(1);
         return true;
       }},
      {"+=", [](ZRString& s) {
         s += "tail";
         return true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZRString s = NullString();
    EventLog log;
    EXPECT_TRUE(c.neutral(s));
    EXPECT_EQ(log.events(1003), 1);
    EXPECT_EQ(log.events(1005), 0);
    // Still null afterwards: append and chop do not revive it.
    EXPECT_EQ(s.toCFString(), nullptr);
  }
}

TEST(ZRStringTest, TwoNullStringsAreNeitherEqualNorUnequal) {
  ZRString a = NullString();
  ZRString b = NullString();
  EXPECT_FALSE(a == b);
  EXPECT_FALSE(a != b);
}

TEST(ZRStringTest, CopyAndAssignmentOfNullString) {
  ZRString null = NullString();
  {
    EventLog log;
    ZRString copy(null);
    EXPECT_EQ(log.events(1005), 1);
    EXPECT_EQ(copy.toCFString(), nullptr);
  }
  {
    ZRString valid("kept");
    EventLog log;
    valid = null;
    EXPECT_EQ(log.events(1005), 1);
    EXPECT_EQ(Utf8(valid), "kept");
  }
  ZRString revived = NullString();
  revived.clear();
  EventLog log;
  EXPECT_TRUE(revived.isEmpty());
  EXPECT_EQ(log.total(), 0);
}

TEST(ZRStringTest, CopiesAreDeepAndIndependent) {
  ZRString original("photo");
  ZRString copy(original);
  ZRString assigned;
  assigned = original;
  EXPECT_NE(copy.toCFString(), original.toCFString());
  original += ".jpg";
  original.chop(9);
  EXPECT_EQ(Utf8(original), "");
  EXPECT_EQ(Utf8(copy), "photo");
  EXPECT_EQ(Utf8(assigned), "photo");

  ZRString self("same");
  self = self;
  EXPECT_EQ(Utf8(self), "same");

  // Built from a platform string, the ZRString holds its own copy of the characters.
  CFMutableStringRef source = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, CFSTR("abc"));
  ZRString fromSource(source);
  CFStringAppend(source, CFSTR("def"));
  EXPECT_EQ(Utf8(fromSource), "abc");
  CFRelease(source);
}

TEST(ZRStringTest, ToCFStringLendsTheWrappedObject) {
  ZRString s("lent");
  CFStringRef first = s.toCFString();
  const CFIndex count = CFGetRetainCount(first);
  EXPECT_EQ(s.toCFString(), first);
  EXPECT_EQ(CFGetRetainCount(first), count);
  s += "!";
  EXPECT_EQ(s.toCFString(), first);  // appending changes the object in place
}

TEST(ZRStringTest, SearchesInBananaGiveTheSameResultInEveryForm) {
  const ZRString banana("banana");
  const ZRString an("an");
  const ZRString x("x");
  // Start positions are ignored: every search covers the whole string.
  for (int start : {0, 4, 99, -3}) {
    SCOPED_TRACE(start);
    EXPECT_EQ(banana.indexOf(CFSTR("an"), start, true), 1);
    EXPECT_EQ(banana.indexOf(an, start, true), 1);
    EXPECT_EQ(banana.indexOf(U16(u"an"), start, true), 1);
    EXPECT_EQ(banana.indexOf("an", start, true), 1);
    EXPECT_EQ(banana.indexOf(static_cast<unsigned short>('n'), start, true), 2);

    EXPECT_EQ(banana.lastIndexOf(CFSTR("an"), start, true), 3);
    EXPECT_EQ(banana.lastIndexOf(an, start, true), 3);
    EXPECT_EQ(banana.lastIndexOf(U16(u"an"), start, true), 3);
    EXPECT_EQ(banana.lastIndexOf("an", start, true), 3);
    EXPECT_EQ(banana.lastIndexOf(static_cast<unsigned short>('a'), start, true), 5);

    EXPECT_EQ(banana.indexOf(CFSTR("x"), start, true), -1);
    EXPECT_EQ(banana.indexOf(x, start, true), -1);
    EXPECT_EQ(banana.indexOf(U16(u"x"), start, true), -1);
    EXPECT_EQ(banana.indexOf("x", start, true), -1);
    EXPECT_EQ(banana.lastIndexOf(static_cast<unsigned short>('x'), start, true), -1);
  }
}

TEST(ZRStringTest, CaseFlagOfSearches) {
  const ZRString photo("Photo.JPG");
  struct Case {
    const char* suffix;
    bool caseSensitive;
    bool expected;
  };
  const Case cases[] = {
      {".jpg", false, true}, {".jpg", true, false}, {".JPG", true, true},
      {"", true, true},      {"xPhoto.JPG", false, false}, {"Photo", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.suffix) + (c.caseSensitive ? " sensitive" : " insensitive"));
    const ZRString suffix(c.suffix);
    CFStringRef platform = suffix.toCFString();
    char16_t units[16] = {};
    for (size_t i = 0; c.suffix[i]; ++i) units[i] = static_cast<char16_t>(c.suffix[i]);
    EXPECT_EQ(photo.endsWith(platform, c.caseSensitive), c.expected);
    EXPECT_EQ(photo.endsWith(suffix, c.caseSensitive), c.expected);
    EXPECT_EQ(photo.endsWith(U16(units), c.caseSensitive), c.expected);
    EXPECT_EQ(photo.endsWith(c.suffix, c.caseSensitive), c.expected);
  }
  EXPECT_TRUE(photo.endsWith(static_cast<unsigned short>('g'), false));
  EXPECT_FALSE(photo.endsWith(static_cast<unsigned short>('g'), true));

  EXPECT_EQ(photo.indexOf("jpg", 0, true), -1);
  EXPECT_EQ(photo.indexOf("jpg", 0, false), 6);
  EXPECT_EQ(ZRString("aAaA").lastIndexOf("a", 0, false), 3);
  EXPECT_TRUE(photo.contains(ZRString("o.j"), false));
  EXPECT_FALSE(photo.contains(ZRString("o.j"), true));
  EXPECT_FALSE(photo.contains(ZRString("zz"), false));
}

TEST(ZRStringTest, BadArgumentsReport1005AndGiveNeutralResults) {
  const ZRString s("text");
  const ZRString null = NullString();
  struct Case {
    const char* name;
    std::function<bool()> neutral;
  };
  const std::vector<Case> cases = {
      {"endsWith null utf8", [&] { return !s.endsWith(static_cast<const char*>(nullptr), true); }},
      {"endsWith null ZRString", [&] { return !s.endsWith(null, true); }},
      {"endsWith undecodable utf8", [&] { return !s.endsWith("\xc3", true); }},
      {"indexOf null platform", [&] { return s.indexOf(static_cast<CFStringRef>(nullptr), 0, true) == 0; }},
      {"indexOf null units", [&] { return s.indexOf(static_cast<const unsigned short*>(nullptr), 0, true) == 0; }},
      {"lastIndexOf undecodable utf8", [&] { return s.lastIndexOf("\xff", 0, true) == 0; }},
      {"contains null", [&] { return !s.contains(null, true); }},
      {"split null utf8", [&] { return s.split(static_cast<const char*>(nullptr)).empty(); }},
      {"split null ZRString", [&] { return s.split(null).empty(); }},
      {"== null", [&] { return !(s == null); }},
      {"!= null", [&] { return !(s != null); }},
      {"<= null", [&] { return !(s <= null); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventLog log;
    EXPECT_TRUE(c.neutral());
    EXPECT_EQ(log.events(1005), 1);
    EXPECT_EQ(log.events(1003), 0);
  }
}

TEST(ZRStringTest, AppendInEveryForm) {
  ZRString s("a");
  s += CFSTR("b");
  s += ZRString("c");
  s += U16(u"d");
  s += "e";
  s += static_cast<unsigned short>('f');
  EXPECT_EQ(Utf8(s), "abcdef");
  s += s;
  EXPECT_EQ(Utf8(s), "abcdefabcdef");

  {
    EventLog log;
    s += "\xff";  // undecodable: nothing appended, nothing reported
    EXPECT_EQ(log.total(), 0);
    EXPECT_EQ(Utf8(s), "abcdefabcdef");
  }
  {
    EventLog log;
    s += static_cast<const char*>(nullptr);
    s += NullString();
    EXPECT_EQ(log.events(1005), 3);  // one for building the null string, one per append
    EXPECT_EQ(Utf8(s), "abcdefabcdef");
  }
}

TEST(ZRStringTest, ChopRemovesUnitsFromTheEnd) {
  struct Case {
    const char* text;
    int count;
    const char* expected;
  };
  const Case cases[] = {
      {"image.png", 3, "image."}, {"image.png", 20, ""}, {"image.png", 9, ""},
      {"image.png", 0, "image.png"}, {"", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " - " + std::to_string(c.count));
    const ZRString s(c.text);  // chop changes the characters of a constant string
    s.chop(c.count);
    EXPECT_EQ(Utf8(s), c.expected);
  }
}

TEST(ZRStringTest, CharacterOutsideTheBasicPlaneCountsAsTwoUnits) {
  const ZRString s("a\xF0\x9F\x93\xB7");  // "a" and U+1F4F7
  EXPECT_EQ(s.size(), 3);
  EXPECT_EQ(Units(s), std::u16string(u"a\U0001F4F7"));
  s.chop(1);
  EXPECT_EQ(s.size(), 2);
  EXPECT_EQ(Units(s), std::u16string(u"a\xD83D"));  // only the second unit is gone
  EXPECT_EQ(Utf8(s), "a*");  // a lone surrogate has no UTF-8 form
}

TEST(ZRStringTest, UnitConstructionAndCopies) {
  const unsigned short units[] = {'P', 0x00E9, 'x', 0};
  const ZRString s(units, 2);
  EXPECT_EQ(s.size(), 2);
  EXPECT_EQ(Units(s), std::u16string(u"P\u00e9"));
  EXPECT_EQ(Utf8(s), "P\xC3\xA9");
  unsigned short* copy = ZRString("").ucs2Copy();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy[0], 0);
  std::free(copy);
}

TEST(ZRStringTest, SplitKeepsEveryPieceInEveryForm) {
  struct Case {
    const char* text;
    const char* separator;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"a,,b", ",", {"a", "", "b"}},
      {"/a/b", "/", {"", "a", "b"}},
      {"a/b/", "/", {"a", "b", ""}},
      {"", "/", {""}},
      {"whole", ",", {"whole"}},
      {"::", "::", {"", ""}},
      {"x--y--z", "--", {"x", "y", "z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " by " + c.separator);
    const ZRString s(c.text);
    const ZRString separator(c.separator);
    EXPECT_EQ(Utf8List(s.split(c.separator)), c.expected);
    EXPECT_EQ(Utf8List(s.split(separator)), c.expected);
    EXPECT_EQ(Utf8List(s.split(separator.toCFString())), c.expected);
    std::u16string units(c.separator, c.separator + std::char_traits<char>::length(c.separator));
    EXPECT_EQ(Utf8List(s.split(U16(units.c_str()))), c.expected);
    if (units.size() == 1) {
      EXPECT_EQ(Utf8List(s.split(static_cast<unsigned short>(units[0]))), c.expected);
    }
  }
  // The match is exact: case never folds.
  EXPECT_EQ(Utf8List(ZRString("aXbxc").split("x")), (std::vector<std::string>{"aXb", "c"}));
}

TEST(ZRStringTest, ComparisonOrdersByCodeUnits) {
  struct Case {
    const char* a;
    const char* b;
    int order;  // -1, 0, 1
  };
  const Case cases[] = {
      {"Zebra", "apple", -1}, {"apple", "apple", 0}, {"apple", "Apple", 1},
      {"app", "apple", -1},   {"", "a", -1},         {"\xC3\xA9", "e\xCC\x81", 1},  // no normalisation
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    const ZRString a(c.a);
    const ZRString b(c.b);
    EXPECT_EQ(a == b, c.order == 0);
    EXPECT_EQ(a != b, c.order != 0);
    EXPECT_EQ(a < b, c.order < 0);
    EXPECT_EQ(a > b, c.order > 0);
    EXPECT_EQ(a <= b, c.order <= 0);
    EXPECT_EQ(a >= b, c.order >= 0);
  }
}

TEST(ZRStringTest, StringListGrowsAtBothEnds) {
  ZRStringList list;
  list.push_back("middle");
  list.push_front("first");
  list.push_back("last");
  const ZRStringList copy = list;
  list.pop_front();
  EXPECT_EQ(Utf8List(copy), (std::vector<std::string>{"first", "middle", "last"}));
  EXPECT_EQ(Utf8List(list), (std::vector<std::string>{"middle", "last"}));
}
