// String formatting: the printf conversions plus "%@" (the description of an object),
// "%C" (one UTF-16 unit) and "%S" (a zero-terminated UTF-16 string).
//
// The format is parsed completely before any argument is read. Each conversion is given
// the numbers of the arguments it uses (its own "n$" numbers, or the next ones in turn),
// and the type of every argument number is known before the va_list is walked, in order,
// from the first argument up to the first number that no conversion describes. So a
// conversion that cannot be parsed, or one whose argument lies beyond such a gap or was
// already described with another type, prints its own text literally and reads nothing.
//
// Numbers are written by the C library in the C locale (a point for the decimal
// separator, no digit grouping), whatever locale the process runs in.
#include "CFStringPrivate.h"

#include <QByteArray>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <map>
#include <string>
#include <vector>

namespace {

// Widths and precisions above this print the conversion literally: no log line needs
// them, and a huge one would only exhaust memory.
constexpr int kMaxField = 1000000;

enum class Length { None, hh, h, l, ll, L, q, z, j, t };
enum class ArgKind { Int, Long, LongLong, IntMax, Size, PtrDiff, Double, LongDouble, Pointer };

union ArgValue {
  int i;
  long l;
  long long ll;
  intmax_t im;
  size_t z;
  ptrdiff_t t;
  double d;
  long double ld;
  const void* p;
};

struct Conversion {
  int start = 0, end = 0;  // the conversion's text in the format, for the literal fallback
  std::string flags;       // as written, from "-+ #0'"
  int width = -1;          // -1: none
  bool widthStar = false;
  int widthArg = 0;        // argument number of a '*' width (explicit "*m$" or assigned)
  int precision = -1;      // -1: none
  bool precisionStar = false;
  int precisionArg = 0;
  Length length = Length::None;
  char conversion = 0;
  int valueArg = 0;  // explicit "n$" or assigned; 0 for "%%"
};

struct Piece {
  QString literal;  // the text when this piece is not a conversion
  bool isConversion = false;
  Conversion conversion;
};

char asciiAt(const QString& text, int i) {
  if (i >= text.size()) return 0;
  const char16_t unit = text.at(i).unicode();
  return unit < 0x80 ? char(unit) : 0;
}

bool isDigitChar(char c) { return c >= '0' && c <= '9'; }

// Reads decimal digits at *i, saturating at INT_MAX.
int readNumber(const QString& text, int* i) {
  long long value = 0;
  while (isDigitChar(asciiAt(text, *i))) {
    value = value * 10 + (asciiAt(text, *i) - '0');
    if (value > INT_MAX) value = INT_MAX;
    ++*i;
  }
  return int(value);
}

// "n$" at *i: the argument number, or 0 (and *i unchanged) when there is none.
int readPosition(const QString& text, int* i) {
  int j = *i;
  if (!isDigitChar(asciiAt(text, j)) || asciiAt(text, j) == '0') return 0;
  const int number = readNumber(text, &j);
  if (asciiAt(text, j) != '$') return 0;
  *i = j + 1;
  return number;
}

// Parses the conversion that starts with the '%' at `start`. On failure *end is just
// past the character that made it unparsable.
bool parseConversion(const QString& format, int start, Conversion* out, int* end) {
  Conversion c;
  c.start = start;
  int i = start + 1;
  c.valueArg = readPosition(format, &i);
  for (char f = asciiAt(format, i); f && std::strchr("-+ #0'", f); f = asciiAt(format, ++i)) c.flags += f;
  if (asciiAt(format, i) == '*') {
    ++i;
    c.widthStar = true;
    c.widthArg = readPosition(format, &i);
  } else if (isDigitChar(asciiAt(format, i))) {
    c.width = readNumber(format, &i);
  }
  if (asciiAt(format, i) == '.') {
    ++i;
    if (asciiAt(format, i) == '*') {
      ++i;
      c.precisionStar = true;
      c.precisionArg = readPosition(format, &i);
    } else {
      c.precision = readNumber(format, &i);  // "." alone means 0
    }
  }
  switch (asciiAt(format, i)) {
    case 'h':
      c.length = Length::h;
      if (asciiAt(format, ++i) == 'h') c.length = Length::hh, ++i;
      break;
    case 'l':
      c.length = Length::l;
      if (asciiAt(format, ++i) == 'l') c.length = Length::ll, ++i;
      break;
    case 'L': c.length = Length::L, ++i; break;
    case 'q': c.length = Length::q, ++i; break;
    case 'z': c.length = Length::z, ++i; break;
    case 'j': c.length = Length::j, ++i; break;
    case 't': c.length = Length::t, ++i; break;
    default: break;
  }
  const char conversion = asciiAt(format, i);
  *end = i < format.size() ? i + 1 : i;
  if (!conversion || !std::strchr("diouxXDOUfFeEgGaAcCsSp@n%", conversion)) return false;
  if (c.width > kMaxField || c.precision > kMaxField) return false;
  c.conversion = conversion;
  c.end = *end;
  *out = c;
  return true;
}

ArgKind kindOf(const Conversion& c) {
  switch (c.conversion) {
    case 'D':
    case 'O':
    case 'U': return ArgKind::Long;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A': return c.length == Length::L ? ArgKind::LongDouble : ArgKind::Double;
    case 'c':
    case 'C': return ArgKind::Int;  // char, UniChar and wint_t all arrive as int
    case 's':
    case 'S':
    case '@':
    case 'p':
    case 'n': return ArgKind::Pointer;
    default: break;
  }
  switch (c.length) {
    case Length::l: return ArgKind::Long;
    case Length::ll:
    case Length::L:
    case Length::q: return ArgKind::LongLong;
    case Length::j: return ArgKind::IntMax;
    case Length::z: return ArgKind::Size;
    case Length::t: return ArgKind::PtrDiff;
    default: return ArgKind::Int;
  }
}

// The C locale for snprintf, created once.
locale_t cLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return locale;
}

// snprintf of one value with a C format built from the parsed parts, in the C locale
// (switched for this thread only). False when the C library refuses the format.
template <typename T>
bool formatNumber(const std::string& cFormat, T value, QString* out) {
  const locale_t previous = uselocale(cLocale());
  const int size = std::snprintf(nullptr, 0, cFormat.c_str(), value);
  bool ok = size >= 0;
  if (ok) {
    std::string buffer(size_t(size) + 1, '\0');
    std::snprintf(buffer.data(), buffer.size(), cFormat.c_str(), value);
    *out = QString::fromLatin1(buffer.data(), size);
  }
  uselocale(previous);
  return ok;
}

QString padded(const QString& text, int width, bool leftAlign) {
  if (width <= text.size()) return text;
  const QString fill(width - text.size(), QLatin1Char(' '));
  return leftAlign ? text + fill : fill + text;
}

// Counts UTF-8 bytes up to the limit, backing off so as not to cut a character.
size_t utf8PrefixLength(const char* text, int precision) {
  if (precision < 0) return std::strlen(text);
  size_t length = strnlen(text, size_t(precision));
  if (length == size_t(precision) && length > 0) {
    size_t lead = length - 1;
    while (lead > 0 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
    const unsigned char byte = static_cast<unsigned char>(text[lead]);
    const size_t need = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    if (lead + need > length) length = lead;
  }
  return length;
}

class Formatter {
 public:
  explicit Formatter(const QString& format) : mFormat(format) {}

  QString run(va_list arguments) {
    parse();
    readArguments(arguments);
    QString result;
    for (const Piece& piece : mPieces) {
      if (!piece.isConversion) {
        result += piece.literal;
      } else if (!format(piece.conversion, &result)) {
        result += mFormat.mid(piece.conversion.start, piece.conversion.end - piece.conversion.start);
      }
    }
    return result;
  }

 private:
  void parse() {
    int next = 1;  // the next argument number for conversions without "n$"
    QString literal;
    for (int i = 0; i < mFormat.size();) {
      if (mFormat.at(i) != QLatin1Char('%')) {
        literal += mFormat.at(i++);
        continue;
      }
      Conversion c;
      int end;
      if (!parseConversion(mFormat, i, &c, &end)) {
        literal += mFormat.mid(i, end - i);
        i = end;
        continue;
      }
      i = end;
      if (c.conversion == '%') {
        literal += QLatin1Char('%');
        continue;
      }
      int following = next;
      if (c.widthStar && c.widthArg == 0) c.widthArg = following++;
      if (c.precisionStar && c.precisionArg == 0) c.precisionArg = following++;
      if (c.valueArg == 0) c.valueArg = following++;
      if (!describe(c)) {
        literal += mFormat.mid(c.start, c.end - c.start);
        continue;
      }
      next = following;
      if (!literal.isEmpty()) mPieces.push_back(Piece{literal, false, {}});
      literal.clear();
      mPieces.push_back(Piece{QString(), true, c});
    }
    if (!literal.isEmpty()) mPieces.push_back(Piece{literal, false, {}});
  }

  // Records the argument types of a conversion; false (recording nothing) when one of
  // its arguments was described with another type.
  bool describe(const Conversion& c) {
    std::vector<std::pair<int, ArgKind>> uses;
    if (c.widthStar) uses.emplace_back(c.widthArg, ArgKind::Int);
    if (c.precisionStar) uses.emplace_back(c.precisionArg, ArgKind::Int);
    uses.emplace_back(c.valueArg, kindOf(c));
    for (const auto& [number, kind] : uses) {
      const auto known = mKinds.find(number);
      if (known != mKinds.end() && known->second != kind) return false;
    }
    for (const auto& [number, kind] : uses) mKinds.emplace(number, kind);
    return true;
  }

  void readArguments(va_list arguments) {
    va_list list;
    va_copy(list, arguments);
    mValues.push_back(ArgValue{});  // argument numbers start at 1
    for (int number = 1;; ++number) {
      const auto known = mKinds.find(number);
      if (known == mKinds.end()) break;
      ArgValue value{};
      switch (known->second) {
        case ArgKind::Int: value.i = va_arg(list, int); break;
        case ArgKind::Long: value.l = va_arg(list, long); break;
        case ArgKind::LongLong: value.ll = va_arg(list, long long); break;
        case ArgKind::IntMax: value.im = va_arg(list, intmax_t); break;
        case ArgKind::Size: value.z = va_arg(list, size_t); break;
        case ArgKind::PtrDiff: value.t = va_arg(list, ptrdiff_t); break;
        case ArgKind::Double: value.d = va_arg(list, double); break;
        case ArgKind::LongDouble: value.ld = va_arg(list, long double); break;
        case ArgKind::Pointer: value.p = va_arg(list, const void*); break;
      }
      mValues.push_back(value);
    }
    va_end(list);
  }

  bool available(int number) const { return number >= 1 && size_t(number) < mValues.size(); }

  // Appends the conversion's text; false when it must print literally instead.
  bool format(Conversion c, QString* result) const {
    if (!available(c.valueArg) || (c.widthStar && !available(c.widthArg)) ||
        (c.precisionStar && !available(c.precisionArg))) {
      return false;
    }
    if (c.widthStar) {
      const long long width = mValues[size_t(c.widthArg)].i;
      if (width < 0) c.flags += '-';  // a negative width means left alignment
      c.width = int(width < 0 ? -width : width);
      if (c.width > kMaxField) return false;
    }
    if (c.precisionStar) {
      const int precision = mValues[size_t(c.precisionArg)].i;
      c.precision = precision < 0 ? -1 : precision;  // a negative precision means none
      if (c.precision > kMaxField) return false;
    }
    const bool leftAlign = c.flags.find('-') != std::string::npos;
    const ArgValue& value = mValues[size_t(c.valueArg)];
    std::string cFormat = "%" + c.flags;
    if (c.width >= 0) cFormat += std::to_string(c.width);
    if (c.precision >= 0) cFormat += "." + std::to_string(c.precision);
    QString text;

    switch (c.conversion) {
      case 'd':
      case 'i':
      case 'D': {
        long long number = 0;
        switch (kindOf(c)) {
          case ArgKind::Long: number = value.l; break;
          case ArgKind::LongLong: number = value.ll; break;
          case ArgKind::IntMax: number = value.im; break;
          case ArgKind::Size: number = static_cast<long long>(static_cast<ptrdiff_t>(value.z)); break;
          case ArgKind::PtrDiff: number = value.t; break;
          default: number = value.i; break;
        }
        if (c.length == Length::hh && c.conversion != 'D') number = static_cast<signed char>(number);
        if (c.length == Length::h && c.conversion != 'D') number = static_cast<short>(number);
        if (!formatNumber(cFormat + "lld", number, &text)) return false;
        break;
      }
      case 'o':
      case 'u':
      case 'x':
      case 'X':
      case 'O':
      case 'U': {
        unsigned long long number = 0;
        switch (kindOf(c)) {
          case ArgKind::Long: number = static_cast<unsigned long>(value.l); break;
          case ArgKind::LongLong: number = static_cast<unsigned long long>(value.ll); break;
          case ArgKind::IntMax: number = static_cast<uintmax_t>(value.im); break;
          case ArgKind::Size: number = value.z; break;
          case ArgKind::PtrDiff: number = static_cast<size_t>(value.t); break;
          default: number = static_cast<unsigned int>(value.i); break;
        }
        const bool longForm = c.conversion == 'O' || c.conversion == 'U';
        if (c.length == Length::hh && !longForm) number = static_cast<unsigned char>(number);
        if (c.length == Length::h && !longForm) number = static_cast<unsigned short>(number);
        const char letter = c.conversion == 'O' ? 'o' : c.conversion == 'U' ? 'u' : c.conversion;
        if (!formatNumber(cFormat + "ll" + letter, number, &text)) return false;
        break;
      }
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A': {
        const bool ok = c.length == Length::L ? formatNumber(cFormat + "L" + c.conversion, value.ld, &text)
                                              : formatNumber(cFormat + c.conversion, value.d, &text);
        if (!ok) return false;
        break;
      }
      case 'c': {
        if (c.length == Length::l) {  // a wide character: a Unicode code point
          const uint codePoint = static_cast<uint>(value.i);
          text = codePoint <= 0x10FFFF && !QChar::isSurrogate(codePoint) ? QString::fromUcs4(&codePoint, 1)
                                                                          : QString(QChar(QChar::ReplacementCharacter));
        } else {  // one byte, read as ISO Latin 1
          text = QString(QChar(char16_t(static_cast<unsigned char>(value.i))));
        }
        text = padded(text, c.width, leftAlign);
        break;
      }
      case 'C':
        text = padded(QString(QChar(char16_t(value.i & 0xFFFF))), c.width, leftAlign);
        break;
      case 's':
        if (!value.p) {
          text = QStringLiteral("(null)");
        } else if (c.length == Length::l) {
          const auto* wide = static_cast<const wchar_t*>(value.p);
          size_t count = 0;
          while ((c.precision < 0 || count < size_t(c.precision)) && wide[count]) ++count;
          text = QString::fromWCharArray(wide, int(count));
        } else {
          const auto* bytes = static_cast<const char*>(value.p);
          text = zrcfLenientUtf8(bytes, CFIndex(utf8PrefixLength(bytes, c.precision)));
        }
        if (!value.p && c.precision >= 0) text.truncate(c.precision);
        text = padded(text, c.width, leftAlign);
        break;
      case 'S':
        if (!value.p) {
          text = QStringLiteral("(null)");
          if (c.precision >= 0) text.truncate(c.precision);
        } else {
          const auto* units = static_cast<const UniChar*>(value.p);
          size_t count = 0;
          while ((c.precision < 0 || count < size_t(c.precision)) && units[count]) ++count;
          text = QString(reinterpret_cast<const QChar*>(units), int(count));
        }
        text = padded(text, c.width, leftAlign);
        break;
      case '@':
        text = zrcfDescription(value.p);
        if (c.precision >= 0) text.truncate(c.precision);
        text = padded(text, c.width, leftAlign);
        break;
      case 'p':
        text = QStringLiteral("0x") + QString::number(reinterpret_cast<quintptr>(value.p), 16);
        text = padded(text, c.width, leftAlign);
        break;
      case 'n':
        // The argument is read to keep the arguments in step but never written to: a
        // format that stores through a pointer is a classic attack, and nothing here
        // needs the count.
        return true;
      default: return false;
    }
    result->append(text);
    return true;
  }

  const QString mFormat;
  std::vector<Piece> mPieces;
  std::map<int, ArgKind> mKinds;  // argument number -> type, from the parsed conversions
  std::vector<ArgValue> mValues;  // read arguments by number (index 0 unused)
};

QString formatText(CFStringRef format, va_list arguments) {
  return Formatter(zrcfQString(zrcfStringOf(format))).run(arguments);
}

}  // namespace

// formatOptions is accepted for the interface and ignored: formatting never follows a
// locale.
CFStringRef CFStringCreateWithFormatAndArguments(CFAllocatorRef, CFDictionaryRef, CFStringRef format,
                                                 va_list arguments) try {
  const ZRLibraryCall call;
  if (!zrcfStringOf(format)) return nullptr;
  return zrcfCreateString(formatText(format, arguments));
} CF_CATCH_RETURN(nullptr)

CFStringRef CFStringCreateWithFormat(CFAllocatorRef alloc, CFDictionaryRef formatOptions, CFStringRef format, ...) try {
  const ZRLibraryCall call;
  va_list arguments;
  va_start(arguments, format);
  CFStringRef result = CFStringCreateWithFormatAndArguments(alloc, formatOptions, format, arguments);
  va_end(arguments);
  return result;
} CF_CATCH_RETURN(nullptr)

void CFStringAppendFormatAndArguments(CFMutableStringRef theString, CFDictionaryRef, CFStringRef format,
                                      va_list arguments) try {
  const ZRLibraryCall call;
  __CFString* string = zrcfMutableStringOf(theString);
  if (!string || !zrcfStringOf(format)) return;
  string->text.append(formatText(format, arguments));
} CF_CATCH_VOID

void CFStringAppendFormat(CFMutableStringRef theString, CFDictionaryRef formatOptions, CFStringRef format, ...) try {
  const ZRLibraryCall call;
  va_list arguments;
  va_start(arguments, format);
  CFStringAppendFormatAndArguments(theString, formatOptions, format, arguments);
  va_end(arguments);
} CF_CATCH_VOID
