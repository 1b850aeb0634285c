// Text forms of the scalar property-list kinds in the XML form: integers, reals, dates
// and base64 data, and which characters the form can carry. Reals are written so that
// they read back bit for bit; dates hold whole seconds.
#include "CFPropertyListInternal.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace zrcf_plist {
namespace {

// Just the four white space characters of XML. A no-break space is not among them, so it survives
// trimming and asciiBytes then turns the text down.
bool isXmlSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Shared by the integer, real and date parsers, so that a value laid out on its own line still
// parses. Text that is all white space comes back empty.
QString trimmedXml(const QString& text) {
  int begin = 0;
  int end = text.size();
  while (begin < end && isXmlSpace(text[begin])) ++begin;
  while (end > begin && isXmlSpace(text[end - 1])) --end;
  return text.mid(begin, end - begin);
}

// Plain ASCII bytes of the text, or empty when it holds anything else.
std::optional<QByteArray> asciiBytes(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (QChar c : text) {
    // Refusing here, before the cast to char, matters: U+0130 cut to eight bits would be 0x30 and
    // pass for the digit 0. Empty text is not a failure and gives an empty array, so callers that
    // need a character test for that as well.
    if (c.unicode() > 0x7f) return std::nullopt;
    bytes.append(static_cast<char>(c.unicode()));
  }
  return bytes;
}

// Takes hexadecimal digits whatever the base in use; parseIntegerText compares the result with its
// base, which is how "a" (10) is refused in a decimal number.
int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
int64_t daysFromCivil(int64_t year, int month, int day) {
  // Years are counted from March, so that the leap day falls at the end of a year and needs no
  // special case. 1970-01-01 becomes day 306 of year 1969: era 4, year 369 of the era, day 135080
  // of the era, and 4 * 146097 + 135080 - 719468 = 0.
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// Month and day count from 1, as daysInMonth and the date text do.
struct CivilDate {
  int64_t year;
  int month;
  int day;
};

// The inverse of daysFromCivil, with the same March-based years. Day 0 gives era 4, year 369 of
// the era, day 306 of the year and month index 10, which is January of the next calendar year:
// 1970-01-01.
CivilDate civilFromDays(int64_t days) {
  days += 719468;
  // Division truncates toward zero, so negative days are shifted first to get the era they lie in;
  // dayOfEra then stays within 0 to 146096.
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// The month must already be within 1 to 12, as it indexes the table; parseDateText checks that
// first. 2000 is a leap year and 1900 is not.
int daysInMonth(int64_t year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to 2001-01-01, the epoch of absolute times.
constexpr int64_t kDaysTo2001 = 11323;
constexpr int64_t kSecondsPerDay = 86400;

}  // namespace

// Collects the digits as an unsigned magnitude and applies the sign last, because -2^63 has no
// positive counterpart in int64_t.
std::optional<IntegerValue> parseIntegerText(const QString& text) {
  const std::optional<QByteArray> ascii = asciiBytes(trimmedXml(text));
  if (!ascii || ascii->isEmpty()) return std::nullopt;
  const char* p = ascii->constData();
  const char* end = p + ascii->size();
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  int base = 10;
  // The prefix counts only when something follows it. A bare "0x" stays decimal and fails at the
  // "x".
  if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  }
  // Reached with nothing left when the text is a sign alone.
  if (p == end) return std::nullopt;
  uint64_t magnitude = 0;
  for (; p < end; ++p) {
    const int digit = hexDigitValue(*p);
    if (digit < 0 || digit >= base) return std::nullopt;
    // Tests for overflow before multiplying, since the wrapped result could look valid. For
    // decimal, 18446744073709551615 passes and 18446744073709551616 is refused at its last digit.
    if (magnitude > (std::numeric_limits<uint64_t>::max() - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base))
      return std::nullopt;
    magnitude = magnitude * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
  }
  constexpr uint64_t kTwoTo63 = uint64_t{1} << 63;
  // The unsigned alternative is returned just for 2^63 and above, so a caller can tell from the
  // variant alone which number type it needs.
  if (!negative) return magnitude < kTwoTo63 ? IntegerValue(static_cast<int64_t>(magnitude)) : IntegerValue(magnitude);
  if (magnitude > kTwoTo63) return std::nullopt;
  // Negates in unsigned arithmetic, where nothing overflows: a magnitude of 2^63 maps to itself
  // and becomes the lowest int64_t.
  return IntegerValue(static_cast<int64_t>(~magnitude + 1));
}

QByteArray formatRealText(double value) {
  if (std::isnan(value)) return QByteArrayLiteral("nan");
  if (std::isinf(value)) return value > 0 ? QByteArrayLiteral("+infinity") : QByteArrayLiteral("-infinity");
  char buffer[64];
  // Without a precision argument to_chars gives the shortest text that reads back exactly, so 0.1
  // becomes "0.1", and it ignores the locale. The longest double needs 24 characters, well within
  // the buffer.
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return QByteArray(buffer, static_cast<int>(result.ptr - buffer));
}

std::optional<double> parseRealText(const QString& text) {
  const std::optional<QByteArray> ascii = asciiBytes(trimmedXml(text));
  if (!ascii || ascii->isEmpty()) return std::nullopt;
  // The lower-case copy serves the special names only; the number itself is read from the original
  // bytes.
  const QByteArray lower = ascii->toLower();
  if (lower == "nan") return std::numeric_limits<double>::quiet_NaN();
  if (lower == "inf" || lower == "+inf" || lower == "infinity" || lower == "+infinity")
    return std::numeric_limits<double>::infinity();
  if (lower == "-inf" || lower == "-infinity") return -std::numeric_limits<double>::infinity();
  const char* p = ascii->constData();
  const char* end = p + ascii->size();
  // from_chars takes a minus sign but no plus, so the plus is stepped over here. The check after
  // it stops "+-1" from being read as -1.
  if (*p == '+') {
    ++p;
    if (p == end || *p == '+' || *p == '-') return std::nullopt;
  }
  double value = 0;
  const std::from_chars_result result = std::from_chars(p, end, value, std::chars_format::general);
  // The whole text must be used up, so "1.5x" fails, and so does a number out of range such as
  // "1e999".
  if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

QByteArray formatDateText(double absoluteTime) {
  // About 31,000 years either side: beyond it no four-digit year fits anyway, and the
  // integer arithmetic below stays far from overflow.
  if (!std::isfinite(absoluteTime) || std::fabs(absoluteTime) > 1e12) return {};
  // The second the time falls in: the text of the time with its fraction cut off, also
  // before 2001 where cutting the absolute time toward zero would move to the next second.
  const auto seconds = static_cast<int64_t>(std::floor(absoluteTime));
  int64_t days = seconds / kSecondsPerDay;
  int64_t secondOfDay = seconds % kSecondsPerDay;
  // Division truncates toward zero, so a time before 2001 leaves a negative remainder. Second -1
  // gives day 0 and remainder -1, which becomes second 86399 of day -1.
  if (secondOfDay < 0) {
    secondOfDay += kSecondsPerDay;
    --days;
  }
  const CivilDate date = civilFromDays(days + kDaysTo2001);
  if (date.year < 1 || date.year > 9999) return {};
  char buffer[96];
  const int length = std::snprintf(buffer, sizeof(buffer), "%04d-%02d-%02dT%02d:%02d:%02dZ", static_cast<int>(date.year),
                                   date.month, date.day, static_cast<int>(secondOfDay / 3600),
                                   static_cast<int>(secondOfDay / 60 % 60), static_cast<int>(secondOfDay % 60));
  return QByteArray(buffer, length);
}

std::optional<double> parseDateText(const QString& text) {
  const std::optional<QByteArray> ascii = asciiBytes(trimmedXml(text));
  if (!ascii) return std::nullopt;
  const QByteArray& s = *ascii;
  // YYYY-MM-DDTHH:MM:SS then an optional fraction, then Z.
  if (s.size() < 20) return std::nullopt;
  // Gives -1 when a character is not a digit, so the range checks below catch bad digits as well.
  // It does no bounds check and relies on the length test above.
  auto number = [&s](int at, int count) -> int {
    int value = 0;
    for (int i = at; i < at + count; ++i) {
      if (s[i] < '0' || s[i] > '9') return -1;
      value = value * 10 + (s[i] - '0');
    }
    return value;
  };
  if (s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':') return std::nullopt;
  const int year = number(0, 4);
  const int month = number(5, 2);
  const int day = number(8, 2);
  const int hour = number(11, 2);
  const int minute = number(14, 2);
  const int second = number(17, 2);
  // Second 60 is let through for leap seconds; the arithmetic below carries it into the next
  // minute.
  if (year < 0 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
      second > 60)
    return std::nullopt;
  // Has to follow the month check, because the month indexes a table.
  if (day > daysInMonth(year, month)) return std::nullopt;
  double fraction = 0;
  int at = 19;
  if (s[at] == '.') {
    const int digitsBegin = at + 1;
    at = digitsBegin;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
    if (at == digitsBegin) return std::nullopt;
    // The fraction is parsed apart from the seconds and added at the end: ".25" becomes "0.25".
    const QByteArray fixed = "0." + s.mid(digitsBegin, at - digitsBegin);
    const std::from_chars_result result =
        std::from_chars(fixed.constData(), fixed.constData() + fixed.size(), fraction, std::chars_format::fixed);
    if (result.ec != std::errc()) return std::nullopt;
  }
  // When the digits run to the end of the text, the first test fails it before s[at] could read
  // past the last character.
  if (at != s.size() - 1 || s[at] != 'Z') return std::nullopt;
  const int64_t days = daysFromCivil(year, month, day) - kDaysTo2001;
  const int64_t seconds = days * kSecondsPerDay + hour * 3600 + minute * 60 + second;
  return static_cast<double>(seconds) + fraction;
}

// Shifts six bits per symbol into the accumulator and takes a byte out whenever eight are there.
// "TQ==" gives 19 and 16, so 1232 in twelve bits; the top eight are 77, "M", and the last four are
// dropped. Empty text gives empty data.
std::optional<QByteArray> decodeBase64Text(const QString& text) {
  QByteArray out;
  out.reserve(text.size() * 3 / 4);
  uint32_t accumulator = 0;
  int bits = 0;
  int symbols = 0;
  int padding = 0;
  for (QChar qc : text) {
    const char16_t c = qc.unicode();
    if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') continue;
    int value;
    if (c >= u'A' && c <= u'Z') value = c - u'A';
    else if (c >= u'a' && c <= u'z') value = c - u'a' + 26;
    else if (c >= u'0' && c <= u'9') value = c - u'0' + 52;
    else if (c == u'+') value = 62;
    else if (c == u'/') value = 63;
    else if (c == u'=') {
      ++padding;
      continue;
    } else {
      return std::nullopt;
    }
    if (padding > 0) return std::nullopt;  // symbols after padding
    ++symbols;
    // Bits already written out move off the top of the unsigned value; at most six unread bits are
    // held from one symbol to the next.
    accumulator = (accumulator << 6) | static_cast<uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.append(static_cast<char>((accumulator >> bits) & 0xff));
    }
  }
  // A lone symbol in the last group carries less than one byte; more than two "=" or
  // padding that does not complete a group of four is malformed.
  if (symbols % 4 == 1 || padding > 2 || (padding > 0 && (symbols + padding) % 4 != 0)) return std::nullopt;
  return out;
}

// Looks at UTF-16 units, so a character beyond U+FFFF takes two positions in the index.
int firstCharacterXMLCannotHold(const QString& text) {
  const int size = static_cast<int>(text.size());
  for (int i = 0; i < size; ++i) {
    const char16_t c = text[i].unicode();
    if (c < 0x20) {
      if (c != u'\t' && c != u'\n' && c != u'\r') return i;
    } else if (c == 0xfffe || c == 0xffff) {
      return i;
    } else if (QChar::isHighSurrogate(c)) {
      if (i + 1 >= size || !text[i + 1].isLowSurrogate()) return i;
      // Steps over the low half of a valid pair, which would otherwise be reported as a lone
      // surrogate on the next turn.
      ++i;
    } else if (QChar::isLowSurrogate(c)) {
      return i;
    }
  }
  return -1;
}

}  // namespace zrcf_plist
