/*
 * Checks printf-style CFString formatting by comparing UTF-8 results with expected text. A
 * variadic helper turns a format and its arguments into a std::string; most tests collect these in
 * a table that a shared loop then compares. All rows of a table are therefore formatted before its
 * first row is checked. The last test calls the create and append functions directly, to cover
 * ownership and targets that must not change.
 */
#include <CoreFoundation/CFString.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <climits>
#include <string>
#include <sys/types.h>
#include <wchar.h>

#include "CFStringTestSupport.h"

namespace {

// Formats through CFStringCreateWithFormatAndArguments with a format made from UTF-8.
std::string fmt(const char* format, ...) {
  CFOwned<CFStringRef> formatString(cfMake(format));
  // Default promotions have already been applied to these arguments: a char or short arrives as
  // int. A conversion has to read the promoted type, or the list gets out of step for the
  // arguments after it.
  va_list arguments;
  va_start(arguments, format);
  CFOwned<CFStringRef> result(CFStringCreateWithFormatAndArguments(nullptr, nullptr, formatString, arguments));
  va_end(arguments);
  return cfUtf8(result);
}

struct Case {
  const char* expected;
  std::string actual;
};

// A failure names the zero-based row, so "case 3" is the fourth entry of the table.
void expectAll(const Case* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
}

}  // namespace

// The h modifiers narrow the promoted int: 300 becomes 300 - 256 = 44 as a signed char, 70000
// becomes 70000 - 65536 = 4464 as a short, and -1 becomes 255 or 65535 when unsigned. %D, %U and
// %O read long arguments, hence the L suffixes.
TEST(CFStringFormat, IntegerConversions) {
  const Case cases[] = {
      {"42", fmt("%d", 42)},
      {"-7", fmt("%i", -7)},
      {"[   42]", fmt("[%5d]", 42)},
      {"[42   ]", fmt("[%-5d]", 42)},
      {"-0042", fmt("%05d", -42)},
      {"+5 5", fmt("%+d% d", 5, 5)},
      {"007", fmt("%.3d", 7)},
      {"4294967295", fmt("%u", 4294967295u)},
      {"10 010", fmt("%o %#o", 8, 8)},
      {"ff FF 0xff", fmt("%x %X %#x", 255, 255, 255)},
      {"44 255", fmt("%hhd %hhu", 300, -1)},
      {"4464 65535", fmt("%hd %hu", 70000, -1)},
      {"9223372036854775807", fmt("%ld", LONG_MAX)},
      {"-9223372036854775808", fmt("%lld", LLONG_MIN)},
      {"18446744073709551615", fmt("%llu", ULLONG_MAX)},
      {"-3", fmt("%qd", -3LL)},
      {"123 -2", fmt("%zu %zd", size_t(123), ssize_t(-2))},
      {"-9", fmt("%jd", intmax_t(-9))},
      {"-4", fmt("%td", ptrdiff_t(-4))},
      {"deadbeefcafe", fmt("%lx", 0xdeadbeefcafeUL)},
      {"5 6 10", fmt("%D %U %O", 5L, 6UL, 8L)},
  };
  expectAll(cases, sizeof cases / sizeof cases[0]);
}

// %g changes to exponent form below 1e-4 or once the exponent reaches the default precision of 6,
// so 0.0001 and 100000 stay plain while 0.00001 and 1000000 do not.
TEST(CFStringFormat, FloatingConversionsUseThePoint) {
  const Case cases[] = {
      {"3.141590", fmt("%f", 3.14159)},
      {"3.14", fmt("%.2f", 3.14159)},
      {"  -2.500", fmt("%8.3f", -2.5)},
      {"INF nan", fmt("%F %f", INFINITY, NAN)},
      {"1.234568e+04 1.234568E+04", fmt("%e %E", 12345.678, 12345.678)},
      {"0.0001 1e-05 1E-10", fmt("%g %g %G", 0.0001, 0.00001, 1e-10)},
      {"100000 1e+06", fmt("%g %g", 100000.0, 1000000.0)},
      {"0x1p+0 0X1P+0", fmt("%a %A", 1.0, 1.0)},
      {"2.500000", fmt("%Lf", 2.5L)},
      {"1.5 2", fmt("%.1f %.0f", 1.5f, 2.4)},  // a float argument arrives as double
  };
  expectAll(cases, sizeof cases / sizeof cases[0]);
}

TEST(CFStringFormat, CharacterAndStringConversions) {
  // The final 0 is required because %S without a precision reads units up to a terminator.
  // Precision counts UTF-16 units for %S but bytes for %s, where a character that would be cut is
  // dropped whole.
  static const UniChar kGruesse[] = {u'G', u'r', 0x00FC, 0x00DF, u'e', 0};
  const Case cases[] = {
      {"A", fmt("%c", 'A')},
      {"[  x]", fmt("[%3c]", 'x')},
      {"\xC3\xA9", fmt("%c", 0xE9)},
      {"\xF0\x9F\x98\x80", fmt("%lc", wint_t(0x1F600))},
      {"\xE2\x82\xAC", fmt("%C", UniChar(0x20AC))},
      {"[ \xC3\xA9]", fmt("[%2C]", UniChar(0x00E9))},
      {"Gr\xC3\xBC\xC3\x9F" "e", fmt("%S", kGruesse)},
      {"Gr", fmt("%.2S", kGruesse)},
      {"(null)", fmt("%S", static_cast<const UniChar*>(nullptr))},
      {"h\xC3\xA9llo", fmt("%s", "h\xC3\xA9llo")},
      {"(null)", fmt("%s", static_cast<const char*>(nullptr))},
      {"abc", fmt("%.3s", "abcdef")},
      {"\xC3\xA9", fmt("%.3s", "\xC3\xA9\xC3\xA9")},  // never half a character
      {"[ab    ]", fmt("[%-6s]", "ab")},
      {"a\xEF\xBF\xBDz", fmt("%s", "a\xFFz")},  // bad bytes of a C string show as U+FFFD
      {"\xEF\xBB\xBFx", fmt("%s", "\xEF\xBB\xBFx")},  // a leading byte order mark stays
      {"wide", fmt("%ls", L"wide")},
      {"0x1234 0x0", fmt("%p %p", reinterpret_cast<void*>(0x1234), static_cast<void*>(nullptr))},
      {"%", fmt("%%")},
      {"100%", fmt("100%%")},
  };
  expectAll(cases, sizeof cases / sizeof cases[0]);
}

// Width and precision act on the text of the object, as they do for %s: %5@ pads "abc" with two
// spaces and %.2@ keeps "ab".
TEST(CFStringFormat, ObjectConversion) {
  const Case cases[] = {
      {"abc", fmt("%@", CFSTR("abc"))},
      {"(null)", fmt("%@", static_cast<CFTypeRef>(nullptr))},
      {"[  abc]", fmt("[%5@]", CFSTR("abc"))},
      {"[abc  ]", fmt("[%-5@]", CFSTR("abc"))},
      {"ab", fmt("%.2@", CFSTR("abc"))},
      {"<CFNull>", fmt("%@", static_cast<CFTypeRef>(kCFNull))},
      {"Gr\xC3\xB6\xC3\x9F" "e!", fmt("%@!", CFSTR("Gr\xC3\xB6\xC3\x9F" "e"))},
  };
  expectAll(cases, sizeof cases / sizeof cases[0]);
}

// A star takes its int before the value it applies to, so 5 precedes 42. Positions count from 1:
// %1$*2$d prints the first argument in the width given by the second.
TEST(CFStringFormat, StarWidthPrecisionAndPositions) {
  const Case cases[] = {
      {"   42", fmt("%*d", 5, 42)},
      {"42  |", fmt("%-*d|", 4, 42)},
      {"42  |", fmt("%*d|", -4, 42)},  // a negative width aligns left
      {"3.14", fmt("%.*f", 2, 3.14159)},
      {"3.500000", fmt("%.*f", -1, 3.5)},  // a negative precision counts as none
      {"b a", fmt("%2$@ %1$@", CFSTR("a"), CFSTR("b"))},
      {"7 7", fmt("%1$d %1$d", 7)},
      {"   42|", fmt("%1$*2$d|", 42, 5)},
      {"x 3", fmt("%2$s %1$d", 3, "x")},
  };
  expectAll(cases, sizeof cases / sizeof cases[0]);
}

TEST(CFStringFormat, InvalidConversionsPrintLiterallyAndReadNothing) {
  const Case cases[] = {
      {"%y 5", fmt("%y %d", 5)},
      {"abc%", fmt("abc%")},
      {"%5", fmt("%5")},
      {"%ll", fmt("%ll")},
      {"%-", fmt("%-")},
      {"%.*", fmt("%.*")},
      {"%2$d", fmt("%2$d", 1)},             // argument 1 is of no known type: nothing can be read
      {"5 %1$s", fmt("%1$d %1$s", 5)},      // one argument cannot be two types
      {"%0$d", fmt("%0$d")},
      {"%\xC3\xA9 1", fmt("%\xC3\xA9 %d", 1)},
      {"%k%d", fmt("%k%%d")},
  };
  expectAll(cases, sizeof cases / sizeof cases[0]);

  // %n prints nothing but still consumes its pointer, which is why %d gets the 4. An unknown
  // conversion such as %y consumes no argument.
  int count = 77;
  EXPECT_EQ(fmt("ab%nc%d", &count, 4), "abc4");
  EXPECT_EQ(count, 77) << "%n never writes";
}

// The literals are split after an escape because a following hex digit, here "e" or "1", would
// otherwise be read as part of it.
TEST(CFStringFormat, FormatTextPassesThroughNonAscii) {
  EXPECT_EQ(fmt("Gr\xC3\xB6\xC3\x9F" "e: %d \xE2\x82\xAC", 3), "Gr\xC3\xB6\xC3\x9F" "e: 3 \xE2\x82\xAC");
  EXPECT_EQ(fmt("\xF0\x9F\x98\x80%d\xF0\x9F\x98\x80", 1), "\xF0\x9F\x98\x80" "1\xF0\x9F\x98\x80");
}

// Seconds are a double printed by %02.0f, so 4.6 rounds up to 05 and 0.4 down to 00. The year 987
// is padded with a space, not a zero.
TEST(CFStringFormat, LogLines) {
  const Case cases[] = {
      {"2024-03-07 9:05:05 Corvane - ",
       fmt("%4d-%02d-%02d %d:%02d:%02.0f %@ - ", 2024, 3, 7, 9, 5, 4.6, CFSTR("Corvane"))},
      {" 987-12-31 23:59:00 (null) - ",
       fmt("%4d-%02d-%02d %d:%02d:%02.0f %@ - ", 987, 12, 31, 23, 59, 0.4, static_cast<CFTypeRef>(nullptr))},
      {"[ZRCore] Open failed Error Number = 1005\n",
       fmt("%@%@%@%@ Error Number = %d%@", CFSTR("["), CFSTR("ZRCore"), CFSTR("] "), CFSTR("Open failed"), 1005,
           CFSTR("\n"))},
      {"Event (1005) on line 42 of ZRFile.cpp", fmt("Event (%d) on line %d of %s", 1005, 42, "ZRFile.cpp")},
      {"[m1] ", fmt("[%c%d] ", 'm', 1)},
      {"Corvane Log.txt", fmt("%@ Log.txt", CFSTR("Corvane"))},
  };
  expectAll(cases, sizeof cases / sizeof cases[0]);
}

TEST(CFStringFormat, CreateAndAppend) {
  CFOwned<CFStringRef> made(CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%d-%@"), 12, CFSTR("x")));
  EXPECT_EQ(cfUtf8(made), "12-x");
  EXPECT_EQ(CFGetRetainCount(made), 1);
  EXPECT_EQ(CFStringCreateWithFormat(nullptr, nullptr, nullptr, 1), nullptr);

  CFOwned<CFMutableStringRef> text(cfMakeMutable("x="));
  CFStringAppendFormat(text, nullptr, CFSTR("%d, %s"), 5, "y");
  EXPECT_EQ(cfUtf8(text), "x=5, y");

  // The cast only satisfies the parameter type; the object stays immutable, and the append must
  // leave it as it was.
  CFOwned<CFStringRef> frozen(cfMake("x="));
  CFStringAppendFormat(const_cast<CFMutableStringRef>(frozen.get()), nullptr, CFSTR("%d"), 5);
  EXPECT_EQ(cfUtf8(frozen), "x=");
}
