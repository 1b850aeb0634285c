/*
 * Reads and writes one fixed XML layout of property lists directly from and to Qt values, and
 * declines what falls outside it. PlainReader moves a pointer forward through the bytes, from a
 * header that must match byte for byte to the end of the input. PlainPlistWriter appends elements
 * to a byte array, line by line with tabs for the nesting. Neither repairs or skips anything: the
 * first thing outside the form ends the work without a result, so that the caller can turn to the
 * core's reader or writer.
 */
#include "NDPlistXml.h"

#include "NDPlist.h"

#include <QDateTime>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace nd {

namespace {

// The declaration and DOCTYPE lines the core's writer begins every list with.
constexpr char kHeader[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";
constexpr char kFooter[] = "</plist>\n";
// Dates beyond year 9999 have no text in the XML form.
constexpr qint64 kLatestSeconds = 253402300799;
constexpr qint64 kSecondsPerDay = 86400;
// The core's writer cuts base64 into lines of this length.
constexpr int kBase64LineLength = 68;

// Days since 1970-01-01 of a date in the Gregorian calendar, and back.
qint64 daysFromCivil(qint64 year, int month, int day) {
  // Years are counted from 1 March, which puts the leap day last; January and February belong to
  // the year before. 1970-01-01 is thus day 306 of 1969, in era 4 and year 369 of that era.
  year -= month <= 2 ? 1 : 0;
  // An era is 400 years, or 146097 days. The subtraction makes the division round down for
  // negative years.
  const qint64 era = (year >= 0 ? year : year - 399) / 400;
  const qint64 yearOfEra = year - era * 400;
  // (153 * m + 2) / 5 is the number of days before month m, with March as 0: 0, 31, 61, 92 and so
  // on.
  const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // 719468 is the day number of 1970-01-01 in this count: 4 * 146097 + 135080, so that date gives
  // 0.
  return era * 146097 + dayOfEra - 719468;
}

void civilFromDays(qint64 days, qint64& year, int& month, int& day) {
  // Runs the steps of daysFromCivil backwards. Day 0 becomes 719468, which is era 4 and day 135080
  // of it.
  days += 719468;
  const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
  const qint64 dayOfEra = days - era * 146097;
  // Taking out the leap days first makes every year 365 days long for the division: (135080 - 92 +
  // 3 - 0) / 365 = 369.
  const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Day 306 gives (5 * 306 + 2) / 153 = 10, which is January when March is 0.
  const qint64 monthIndex = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  // January and February go back to the civil year that begins with them: 369 + 1600 + 1 = 1970.
  year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// month must be 1 to 12, since it indexes the table. 2000 is a leap year, 2100 is not.
int daysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// ---- Reading ----------------------------------------------------------------------------------

// The value of each base64 symbol; -1 for anything else.
struct Base64Digits {
  signed char value[256];
  constexpr Base64Digits() : value() {
    for (int c = 0; c < 256; ++c) value[c] = -1;
    for (int i = 0; i < 26; ++i) {
      value['A' + i] = static_cast<signed char>(i);
      value['a' + i] = static_cast<signed char>(26 + i);
    }
    for (int i = 0; i < 10; ++i) value['0' + i] = static_cast<signed char>(52 + i);
    value[static_cast<unsigned char>('+')] = 62;
    value[static_cast<unsigned char>('/')] = 63;
  }
};
constexpr Base64Digits kBase64Digits;

// The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
int base64Digit(char c) { return kBase64Digits.value[static_cast<unsigned char>(c)]; }

// Reads one document from borrowed bytes, which must outlive the reader. After a failed read mAt
// may stand in the middle of an element, so a reader is not used again.
class PlainReader {
 public:
  PlainReader(const char* begin, const char* end) : mAt(begin), mEnd(end) {}

  std::optional<QVariant> readDocument() {
    // sizeof counts the closing NUL, which is not part of the text.
    const size_t header = sizeof(kHeader) - 1;
    if (static_cast<size_t>(mEnd - mAt) < header || std::memcmp(mAt, kHeader, header) != 0) return std::nullopt;
    mAt += header;
    QVariant value;
    skipSpace();
    if (!readValue(0, value)) return std::nullopt;
    skipSpace();
    if (!take("</plist>")) return std::nullopt;
    skipSpace();
    if (mAt != mEnd) return std::nullopt;
    return value;
  }

  // As readDocument, for a document whose top is a dictionary: its members as they stand.
  bool readMembers(PlainMembers& members) {
    const size_t header = sizeof(kHeader) - 1;
    if (static_cast<size_t>(mEnd - mAt) < header || std::memcmp(mAt, kHeader, header) != 0) return false;
    mAt += header;
    skipSpace();
    QByteArray name;
    bool selfClosing = false;
    if (!readStartTag(name, selfClosing) || name != "dict") return false;
    // A self-closing <dict/> has no members and no end tag, so the loop is not entered.
    while (!selfClosing) {
      skipSpace();
      if (take("</dict>")) break;
      if (!take("<key>")) return false;
      QString key;
      if (!readText("</key>", key)) return false;
      skipSpace();
      QVariant element;
      // Depth 1, because the top dictionary is depth 0 here as in readDocument; the nesting limit
      // comes out the same.
      if (!readValue(1, element)) return false;
      // Each member is handed over as soon as it is read, so the receiver may already hold some
      // when a later one makes this return false.
      members.member(key, std::move(element));
    }
    skipSpace();
    if (!take("</plist>")) return false;
    skipSpace();
    return mAt == mEnd;
  }

 private:
  static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  void skipSpace() {
    while (mAt < mEnd && isSpace(*mAt)) ++mAt;
  }
  // Moves only on a match, so after a failed take the caller can try another literal at the same
  // place.
  bool take(const char* literal) {
    const size_t length = std::strlen(literal);
    if (static_cast<size_t>(mEnd - mAt) < length || std::memcmp(mAt, literal, length) != 0) return false;
    mAt += length;
    return true;
  }

  // At '<': a start tag without attributes; its name and whether it closes itself.
  bool readStartTag(QByteArray& name, bool& selfClosing) {
    if (mAt == mEnd || *mAt != '<') return false;
    const char* start = ++mAt;
    while (mAt < mEnd && *mAt >= 'a' && *mAt <= 'z') ++mAt;
    if (mAt == start || mAt == mEnd) return false;
    // The name shares the document's bytes without a copy and is valid only as long as they are.
    name = QByteArray::fromRawData(start, static_cast<int>(mAt - start));
    if (*mAt == '>') {
      ++mAt;
      selfClosing = false;
      return true;
    }
    // Only "/>" directly after the name is taken; a space or an attribute declines the document.
    if (take("/>")) {
      selfClosing = true;
      return true;
    }
    return false;
  }

  // The text of a string or key up to its end tag, with the four references the writer
  // makes; ASCII only, no control characters but tab and the line ends.
  bool readText(const char* endTag, QString& text) {
    QByteArray bytes;
    // run is the start of the stretch not yet copied. For "a&amp;b", "a" and "&" go into bytes,
    // run moves behind the reference, and "b" is appended at the end.
    const char* run = mAt;
    for (;;) {
      if (mAt == mEnd) return false;
      const unsigned char c = static_cast<unsigned char>(*mAt);
      if (c == '<') break;
      // The writer puts other characters out as UTF-8, but they are declined here. The fromLatin1
      // calls below rely on that, being right only for ASCII.
      if (c >= 0x80 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r')) return false;
      if (c != '&') {
        ++mAt;
        continue;
      }
      bytes.append(run, static_cast<int>(mAt - run));
      if (take("&amp;")) bytes.append('&');
      else if (take("&lt;")) bytes.append('<');
      else if (take("&gt;")) bytes.append('>');
      else if (take("&#13;")) bytes.append('\r');
      else return false;
      run = mAt;
    }
    // Each reference adds a character, so empty bytes mean that there was none.
    if (bytes.isEmpty()) {
      // No reference in it (most texts): straight from the bytes.
      if (run == mAt) text.clear();
      else text = QString::fromLatin1(run, static_cast<int>(mAt - run));
    } else {
      bytes.append(run, static_cast<int>(mAt - run));
      text = QString::fromLatin1(bytes);
    }
    // The loop stopped at a '<'; anything but the expected end tag there, such as a nested element
    // or a comment, fails.
    return take(endTag);
  }

  // The element's text up to its end tag, for the kinds whose text is plain ASCII.
  bool readPlain(const char* endTag, const char*& begin, const char*& end) {
    begin = mAt;
    const void* tag = std::memchr(mAt, '<', static_cast<size_t>(mEnd - mAt));
    // Without a '<' the position goes to the end of the input, where take finds no end tag and
    // fails.
    mAt = tag ? static_cast<const char*>(tag) : mEnd;
    end = mAt;
    return take(endTag);
  }

  bool readInteger(QVariant& value) {
    const char *begin, *end;
    if (!readPlain("</integer>", begin, end)) return false;
    const char* p = begin;
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    // A lone "-" is no number, and longer texts are declined even if they only have leading zeros.
    if (p == end || end - p > 19) return false;
    quint64 magnitude = 0;
    for (; p < end; ++p) {
      if (*p < '0' || *p > '9') return false;
      magnitude = magnitude * 10 + static_cast<quint64>(*p - '0');  // 19 digits cannot overflow
    }
    constexpr quint64 kTwoTo63 = quint64{1} << 63;
    // The negative range reaches one further: 9223372036854775808 passes with a minus sign and is
    // declined without it.
    if (negative ? magnitude > kTwoTo63 : magnitude >= kTwoTo63) return false;
    // The negation is done in unsigned arithmetic, because 2^63 has no positive qint64 to negate;
    // its result is the smallest qint64.
    value = negative ? static_cast<qint64>(~magnitude + 1) : static_cast<qint64>(magnitude);
    return true;
  }

  bool readReal(QVariant& value) {
    const char *begin, *end;
    if (!readPlain("</real>", begin, end)) return false;
    if (begin == end) return false;
    // Keeps out words such as "nan" and "inf", which from_chars would accept. A '+' may stand
    // inside, as in "1e+20", but not in front, where from_chars does not take it.
    for (const char* p = begin; p < end; ++p)
      if (!((*p >= '0' && *p <= '9') || *p == '.' || *p == '-' || *p == 'e' || *p == 'E' || (*p == '+' && p != begin)))
        return false;
    double real = 0;
    const std::from_chars_result result = std::from_chars(begin, end, real, std::chars_format::general);
    // The whole text must be used: "1.5-2" passes the filter above, but the conversion stops after
    // "1.5". A value out of range, such as 1e999, comes back as an error.
    if (result.ec != std::errc() || result.ptr != end) return false;
    value = real;
    return true;
  }

  // YYYY-MM-DDTHH:MM:SSZ, 1970 to 9999.
  bool readDate(QVariant& value) {
    const char *begin, *end;
    if (!readPlain("</date>", begin, end)) return false;
    if (end - begin != 20) return false;
    // Gives -1 when a character is not a digit, which the range checks below refuse for each of
    // the six fields.
    const auto number = [begin](int at, int count) {
      int result = 0;
      for (int i = at; i < at + count; ++i) {
        if (begin[i] < '0' || begin[i] > '9') return -1;
        result = result * 10 + (begin[i] - '0');
      }
      return result;
    };
    if (begin[4] != '-' || begin[7] != '-' || begin[10] != 'T' || begin[13] != ':' || begin[16] != ':' || begin[19] != 'Z')
      return false;
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    if (year < 1970 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
      return false;
    // Has to follow the check of month, which daysInMonth uses as an index.
    if (day > daysInMonth(year, month)) return false;
    // 1970-01-02T01:00:00Z gives 1 * 86400 + 3600 = 90000.
    const qint64 seconds = daysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
    if (seconds < 0 || seconds > kLatestSeconds) return false;
    value = QDateTime::fromMSecsSinceEpoch(seconds * 1000, Qt::UTC);
    return true;
  }

  // Padded base64 in lines, checked and decoded in one pass: the bits of every symbol in
  // order, what is left over at the end dropped, as Qt's decoder does.
  bool readData(QVariant& value) {
    const char *begin, *end;
    if (!readPlain("</data>", begin, end)) return false;
    // Four characters give at most three bytes, and three more cover a remainder. White space and
    // padding make this too large, so it is cut to the decoded length at the end.
    QByteArray bytes(static_cast<int>((end - begin) / 4 * 3 + 3), Qt::Uninitialized);
    char* out = bytes.data();
    quint32 buffer = 0;
    int bits = 0;
    int symbols = 0;
    int padding = 0;
    for (const char* p = begin; p < end; ++p) {
      const char c = *p;
      if (isSpace(c)) continue;
      ++symbols;
      if (c == '=') {
        ++padding;
        continue;
      }
      const int digit = base64Digit(c);
      // Padding may only end the text, so a symbol after a '=' is refused.
      if (digit < 0 || padding > 0) return false;
      buffer = (buffer << 6) | static_cast<quint32>(digit);
      bits += 6;
      // The waiting bits run 6, 12, 10, 8 over four symbols, and the last three steps each give a
      // byte and leave 4, 2 and 0.
      if (bits >= 8) {
        bits -= 8;
        *out++ = static_cast<char>(buffer >> bits);
        buffer &= (1u << bits) - 1;
      }
    }
    // symbols includes the padding: "TQ==" counts four, two of them '=', and gives the single byte
    // "M"; its four leftover zero bits are dropped.
    if (symbols % 4 != 0 || padding > 2) return false;
    bytes.truncate(static_cast<int>(out - bytes.constData()));
    value = bytes;
    return true;
  }

  // The start tag is already taken. The elements are read one level deeper, until the end tag
  // stands where the next one would begin.
  bool readArray(int depth, QVariant& value) {
    QVariantList list;
    for (;;) {
      skipSpace();
      if (take("</array>")) break;
      QVariant element;
      if (!readValue(depth + 1, element)) return false;
      list.append(element);
    }
    value = list;
    return true;
  }

  bool readDictionary(int depth, QVariant& value) {
    QVariantMap map;
    for (;;) {
      skipSpace();
      if (take("</dict>")) break;
      if (!take("<key>")) return false;
      QString key;
      if (!readText("</key>", key)) return false;
      skipSpace();
      QVariant element;
      if (!readValue(depth + 1, element)) return false;
      // A repeated key replaces the value read before it.
      map.insert(key, element);
    }
    value = map;
    return true;
  }

  // Reads one element of any kind and is where nested containers recurse; depth is the number of
  // containers around it. On success mAt stands directly behind the element.
  bool readValue(int depth, QVariant& value) {
    QByteArray name;
    bool selfClosing = false;
    if (!readStartTag(name, selfClosing)) return false;
    if (name == "dict" || name == "array") {
      // As deep as the service takes containers; deeper ones are the core's to refuse.
      if (depth >= kMaxPlistDepth) return false;
      if (selfClosing) {
        value = name == "dict" ? QVariant(QVariantMap()) : QVariant(QVariantList());
        return true;
      }
      return name == "dict" ? readDictionary(depth, value) : readArray(depth, value);
    }
    if (name == "true" || name == "false") {
      // "<true></true>" is not the plain form and is declined.
      if (!selfClosing) return false;
      value = name == "true";
      return true;
    }
    if (name == "string") {
      QString text;
      // For "<string/>" there is nothing to read and text stays empty.
      if (!selfClosing && !readText("</string>", text)) return false;
      value = text;
      return true;
    }
    if (name == "data" && selfClosing) {
      value = QByteArray();
      return true;
    }
    // The kinds that may be empty are done, so "<integer/>", "<real/>" and "<date/>" are declined.
    if (selfClosing) return false;
    if (name == "integer") return readInteger(value);
    if (name == "real") return readReal(value);
    if (name == "date") return readDate(value);
    if (name == "data") return readData(value);
    return false;
  }

  const char* mAt;
  const char* const mEnd;
};

}  // namespace

// ---- Writing ----------------------------------------------------------------------------------

void PlainPlistWriter::begin() { mOut.append(kHeader, sizeof(kHeader) - 1); }

void PlainPlistWriter::end() { mOut.append(kFooter, sizeof(kFooter) - 1); }

// The content goes in as given: the caller has escaped it or knows that it needs no escaping, and
// has already written the indent.
void PlainPlistWriter::element(const char* name, int nameLength, const char* content, int contentLength) {
  mOut.append('<').append(name, nameLength).append('>');
  mOut.append(content, contentLength);
  mOut.append("</", 2).append(name, nameLength).append(">\n", 2);
}

// A first pass over the UTF-16 units refuses what XML cannot carry and notes whether anything
// needs a reference; only then is a second text built. When it returns false, out is unchanged.
bool PlainPlistWriter::escaped(const QString& text, QByteArray& out) {
  const int size = text.size();
  const QChar* characters = text.constData();
  bool plain = true;
  for (int i = 0; i < size; ++i) {
    const char16_t c = characters[i].unicode();
    if (c < 0x20) {
      if (c != u'\t' && c != u'\n' && c != u'\r') return false;
      // XML readers turn a bare carriage return into a line feed, so it has to go out as a
      // reference to survive.
      if (c == u'\r') plain = false;
    } else if (c == u'&' || c == u'<' || c == u'>') {
      plain = false;
    } else if (c == 0xfffe || c == 0xffff) {
      return false;
    } else if (QChar::isHighSurrogate(c)) {
      // A high surrogate must be followed by its low one; the pair is then stepped over as one
      // character. Halves on their own have no valid UTF-8 form and are refused.
      if (i + 1 >= size || !characters[i + 1].isLowSurrogate()) return false;
      ++i;
    } else if (QChar::isLowSurrogate(c)) {
      return false;
    }
  }
  if (plain) {
    out = text.toUtf8();
    return true;
  }
  QString escapedText;
  escapedText.reserve(size + 16);
  for (const QChar c : text) {
    if (c == u'&') escapedText += QLatin1String("&amp;");
    else if (c == u'<') escapedText += QLatin1String("&lt;");
    else if (c == u'>') escapedText += QLatin1String("&gt;");
    else if (c == u'\r') escapedText += QLatin1String("&#13;");
    else escapedText += c;
  }
  out = escapedText.toUtf8();
  return true;
}

bool PlainPlistWriter::key(const QString& name, int indent) {
  QByteArray text;
  // Checked before the indent is written, so a refused name adds nothing to mOut.
  if (!escaped(name, text)) return false;
  mOut.append(indent, '\t');
  element("key", 3, text.constData(), text.size());
  return true;
}

// The name goes in unchecked, so it must be free of control characters and of '&', '<' and '>'.
void PlainPlistWriter::plainKey(const char* name, int indent) {
  mOut.append(indent, '\t');
  element("key", 3, name, static_cast<int>(std::strlen(name)));
}

bool PlainPlistWriter::text(const QString& value, int indent) {
  QByteArray bytes;
  if (!escaped(value, bytes)) return false;
  mOut.append(indent, '\t');
  element("string", 6, bytes.constData(), bytes.size());
  return true;
}

void PlainPlistWriter::boolean(bool value, int indent) {
  if (value) tag(indent, "<true/>\n");
  else tag(indent, "<false/>\n");
}

void PlainPlistWriter::integer(qint64 value, int indent) {
  char buffer[24];
  // The longest value, -9223372036854775808, has 20 characters, so the buffer suffices and the
  // error code needs no test.
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  mOut.append(indent, '\t');
  element("integer", 7, buffer, static_cast<int>(result.ptr - buffer));
}

void PlainPlistWriter::real(double value, int indent) {
  mOut.append(indent, '\t');
  // to_chars has its own words for NaN and the infinities, so they are spelled out here.
  // PlainReader declines these three texts.
  if (std::isnan(value)) {
    element("real", 4, "nan", 3);
  } else if (std::isinf(value)) {
    if (value > 0) element("real", 4, "+infinity", 9);
    else element("real", 4, "-infinity", 9);
  } else {
    char buffer[64];
    // Without a precision this gives the shortest text that reads back as the same double, 0.1 as
    // "0.1"; at most 24 characters.
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    element("real", 4, buffer, static_cast<int>(result.ptr - buffer));
  }
}

bool PlainPlistWriter::date(const QDateTime& when, int indent) {
  if (!when.isValid()) return false;
  // Seconds since 1970 do not depend on the time zone of when, so the text is UTC. Milliseconds
  // are dropped.
  const qint64 seconds = when.toSecsSinceEpoch();
  if (seconds < 0 || seconds > kLatestSeconds) return false;
  qint64 year = 0;
  int month = 0, day = 0;
  // seconds is not negative here, so division and remainder split it cleanly: 90000 is day 1 and
  // second 3600, written as 1970-01-02T01:00:00Z.
  civilFromDays(seconds / kSecondsPerDay, year, month, day);
  const int secondOfDay = static_cast<int>(seconds % kSecondsPerDay);
  // YYYY-MM-DDTHH:MM:SSZ, the year of four digits (0 to 9999 here).
  char buffer[20];
  // Takes 0 to 99 only; the year is therefore written in two halves, 1970 as 19 and 70.
  const auto twoDigits = [&buffer](int at, int number) {
    buffer[at] = static_cast<char>('0' + number / 10);
    buffer[at + 1] = static_cast<char>('0' + number % 10);
  };
  twoDigits(0, static_cast<int>(year / 100));
  twoDigits(2, static_cast<int>(year % 100));
  buffer[4] = '-';
  twoDigits(5, month);
  buffer[7] = '-';
  twoDigits(8, day);
  buffer[10] = 'T';
  twoDigits(11, secondOfDay / 3600);
  buffer[13] = ':';
  twoDigits(14, secondOfDay / 60 % 60);
  buffer[16] = ':';
  twoDigits(17, secondOfDay % 60);
  buffer[19] = 'Z';
  mOut.append(indent, '\t');
  element("date", 4, buffer, 20);
  return true;
}

void PlainPlistWriter::data(const QByteArray& bytes, int indent) {
  static const char kSymbols[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  tag(indent, "<data>\n");
  // Encoded straight into the lines the core's writer cuts it into.
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
  const int size = bytes.size();
  char line[kBase64LineLength];
  int used = 0;
  const auto flush = [&]() {
    mOut.append(indent, '\t');
    mOut.append(line, used);
    mOut.append('\n');
    used = 0;
  };
  for (int at = 0; at < size; at += 3) {
    const int left = size - at;
    // Three bytes make one group of 24 bits, and missing ones count as zero. A last group of the
    // single byte "M" becomes "TQ==".
    const quint32 group = (quint32{in[at]} << 16) | (left > 1 ? quint32{in[at + 1]} << 8 : 0) | (left > 2 ? in[at + 2] : 0);
    line[used++] = kSymbols[(group >> 18) & 63];
    line[used++] = kSymbols[(group >> 12) & 63];
    line[used++] = left > 1 ? kSymbols[(group >> 6) & 63] : '=';
    line[used++] = left > 2 ? kSymbols[group & 63] : '=';
    // 68 is a multiple of 4, so a line is full exactly at the end of a group and holds 51 bytes.
    if (used == kBase64LineLength) flush();
  }
  // Writes the last, shorter line; empty input has none, so only the two tags go out.
  if (used > 0) flush();
  tag(indent, "</data>\n");
}

// Takes the same types and nesting limit as fromVariant in NDPlist.cpp. When it returns false
// inside a container, the part already written stays in mOut, so the caller must discard the
// output.
bool PlainPlistWriter::value(const QVariant& value, int indent, int depth) {
  switch (value.userType()) {
    case QMetaType::QString:
      return text(value.toString(), indent);
    case QMetaType::Bool:
      boolean(value.toBool(), indent);
      return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
      integer(value.toLongLong(), indent);
      return true;
    case QMetaType::Double:
      real(value.toDouble(), indent);
      return true;
    case QMetaType::QDateTime:
      return date(value.toDateTime(), indent);
    case QMetaType::QByteArray:
      data(value.toByteArray(), indent);
      return true;
    default:
      break;
  }
  // Simple values are done by now and may stand at depth 16; a container there is refused.
  if (depth >= kMaxPlistDepth) return false;
  if (value.userType() == QMetaType::QVariantList || value.userType() == QMetaType::QStringList) {
    const QVariantList list = value.toList();
    if (list.isEmpty()) {
      emptyArray(indent);
      return true;
    }
    beginArray(indent);
    // The parameter hides the method of the same name, hence this-> in the call.
    for (const QVariant& element : list)
      if (!this->value(element, indent + 1, depth + 1)) return false;
    endArray(indent);
    return true;
  }
  if (value.userType() == QMetaType::QVariantMap) {
    // A map's keys are in the order the core's writer sorts them into.
    const QVariantMap map = value.toMap();
    if (map.isEmpty()) {
      emptyDictionary(indent);
      return true;
    }
    beginDictionary(indent);
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
      if (!key(it.key(), indent + 1) || !this->value(it.value(), indent + 1, depth + 1)) return false;
    endDictionary(indent);
    return true;
  }
  return false;
}

// The values in the result are copies, so bytes need not outlive the call.
std::optional<QVariant> readPlainPlist(const QByteArray& bytes) {
  PlainReader reader(bytes.constData(), bytes.constData() + bytes.size());
  return reader.readDocument();
}

bool readPlainMembers(const QByteArray& bytes, PlainMembers& members) {
  PlainReader reader(bytes.constData(), bytes.constData() + bytes.size());
  return reader.readMembers(members);
}

std::optional<QByteArray> writePlainPlist(const QVariant& tree) {
  QByteArray out;
  out.reserve(1024);
  PlainPlistWriter writer(out);
  writer.begin();
  // A refused tree leaves out half written; returning no value drops it.
  if (!writer.value(tree, 0, 0)) return std::nullopt;
  writer.end();
  return out;
}

}  // namespace nd
