// Byte encodings of strings: strict UTF-8, UTF-16 and UTF-32 in either byte order,
// ASCII, ISO Latin 1, Windows Latin 1 and Mac Roman. Decoding refuses any byte sequence
// that is not valid in its encoding (QString's own decoders replace them silently,
// which would turn corrupt input into a plausible string).
#include "CFStringPrivate.h"

#include <QtEndian>
#include <unordered_map>

namespace {

// Upper halves (bytes 0x80 to 0xFF) of the single-byte encodings, as Unicode code points.
const char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

// Windows Latin 1 differs from ISO Latin 1 only in 0x80 to 0x9F. The five bytes that
// code page leaves unassigned map to the C1 controls of the same value, as browsers do,
// so every byte decodes and every decoded string encodes back to the same bytes.
const char16_t kWindowsLatin1C1[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

enum class Kind { Unknown, UTF8, ASCII, Latin1, WindowsLatin1, MacRoman, UTF16, UTF32 };
enum class Order { Host, Big, Little };

struct EncodingInfo {
  Kind kind = Kind::Unknown;
  Order order = Order::Host;
  bool marked = false;  // byte order not fixed by the encoding: a byte order mark may say it
};

EncodingInfo infoOf(CFStringEncoding encoding) {
  switch (encoding) {
    case kCFStringEncodingUTF8: return {Kind::UTF8, Order::Host, false};
    case kCFStringEncodingASCII: return {Kind::ASCII, Order::Host, false};
    case kCFStringEncodingISOLatin1: return {Kind::Latin1, Order::Host, false};
    case kCFStringEncodingWindowsLatin1: return {Kind::WindowsLatin1, Order::Host, false};
    case kCFStringEncodingMacRoman: return {Kind::MacRoman, Order::Host, false};
    case kCFStringEncodingUTF16: return {Kind::UTF16, Order::Host, true};
    case kCFStringEncodingUTF16BE: return {Kind::UTF16, Order::Big, false};
    case kCFStringEncodingUTF16LE: return {Kind::UTF16, Order::Little, false};
    case kCFStringEncodingUTF32: return {Kind::UTF32, Order::Host, true};
    default: return {};
  }
}

bool hostIsBig() { return Q_BYTE_ORDER == Q_BIG_ENDIAN; }

char16_t singleByteToUnicode(Kind kind, UInt8 byte) {
  if (byte < 0x80) return byte;
  switch (kind) {
    case Kind::MacRoman: return kMacRomanHigh[byte - 0x80];
    case Kind::WindowsLatin1: return byte < 0xA0 ? kWindowsLatin1C1[byte - 0x80] : byte;
    default: return byte;  // ISO Latin 1
  }
}

// Reverse tables, built once on first use (thread-safe static initialisation) and only
// read afterwards.
const std::unordered_map<char32_t, UInt8>& reverseTable(Kind kind) {
  auto build = [](Kind which) {
    std::unordered_map<char32_t, UInt8> table;
    for (int byte = 0x80; byte <= 0xFF; ++byte) table.emplace(singleByteToUnicode(which, UInt8(byte)), UInt8(byte));
    return table;
  };
  static const std::unordered_map<char32_t, UInt8> macRoman = build(Kind::MacRoman);
  static const std::unordered_map<char32_t, UInt8> windowsLatin1 = build(Kind::WindowsLatin1);
  return kind == Kind::MacRoman ? macRoman : windowsLatin1;
}

// The byte of a single-byte encoding for a code point, or -1 when it has none.
int unicodeToSingleByte(Kind kind, char32_t cp) {
  if (cp < 0x80) return int(cp);
  switch (kind) {
    case Kind::ASCII: return -1;
    case Kind::Latin1: return cp <= 0xFF ? int(cp) : -1;
    default: {
      const auto& table = reverseTable(kind);
      const auto found = table.find(cp);
      return found == table.end() ? -1 : found->second;
    }
  }
}

void appendCodePoint(QString* out, char32_t cp) {
  if (cp >= 0x10000) {
    out->append(QChar(QChar::highSurrogate(cp)));
    out->append(QChar(QChar::lowSurrogate(cp)));
  } else {
    out->append(QChar(char16_t(cp)));
  }
}

// Strict UTF-8: no overlong forms, no encoded surrogates, nothing above U+10FFFF, no
// stray or missing continuation bytes.
bool decodeUTF8(const UInt8* bytes, CFIndex count, QString* out) {
  QString text;
  text.reserve(int(count));
  CFIndex i = 0;
  while (i < count) {
    const UInt8 lead = bytes[i];
    if (lead < 0x80) {
      text.append(QChar(char16_t(lead)));
      ++i;
      continue;
    }
    int trail;
    char32_t cp;
    char32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
      trail = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      trail = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      trail = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
      return false;  // a continuation byte without a lead, or a lead that can only be overlong or too large
    }
    if (count - i <= trail) return false;  // truncated sequence
    for (int k = 1; k <= trail; ++k) {
      const UInt8 next = bytes[i + k];
      if ((next & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    appendCodePoint(&text, cp);
    i += trail + 1;
  }
  *out = text;
  return true;
}

quint32 readUnit(const UInt8* at, int width, bool big) {
  if (width == 2) return big ? qFromBigEndian<quint16>(at) : qFromLittleEndian<quint16>(at);
  return big ? qFromBigEndian<quint32>(at) : qFromLittleEndian<quint32>(at);
}

// UTF-16 (width 2) or UTF-32 (width 4). UTF-16 may hold unpaired surrogates (a string
// can); UTF-32 must hold only scalar values.
bool decodeWide(const UInt8* bytes, CFIndex count, const EncodingInfo& info, bool external, int width, QString* out) {
  if (count % width != 0) return false;
  bool big = info.order == Order::Big || (info.order == Order::Host && hostIsBig());
  if (info.marked && external) {
    big = true;  // external data without a byte order mark is big-endian
    if (count >= width) {
      if (readUnit(bytes, width, true) == 0xFEFF) {
        bytes += width, count -= width;
      } else if (readUnit(bytes, width, false) == 0xFEFF) {
        big = false;
        bytes += width, count -= width;
      }
    }
  }
  QString text;
  text.reserve(int(count / width));
  for (CFIndex i = 0; i < count; i += width) {
    const quint32 unit = readUnit(bytes + i, width, big);
    if (width == 2) {
      text.append(QChar(char16_t(unit)));
    } else {
      if (unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF)) return false;
      appendCodePoint(&text, unit);
    }
  }
  *out = text;
  return true;
}

void writeUnit(UInt8* at, quint32 unit, int width, bool big) {
  if (width == 2) {
    big ? qToBigEndian<quint16>(quint16(unit), at) : qToLittleEndian<quint16>(quint16(unit), at);
  } else {
    big ? qToBigEndian<quint32>(unit, at) : qToLittleEndian<quint32>(unit, at);
  }
}

}  // namespace

bool zrcfEncodingIsKnown(CFStringEncoding encoding) { return infoOf(encoding).kind != Kind::Unknown; }

bool zrcfDecodeBytes(const UInt8* bytes, CFIndex numBytes, CFStringEncoding encoding, bool external, QString* out) {
  const EncodingInfo info = infoOf(encoding);
  if (info.kind == Kind::Unknown || numBytes < 0 || (!bytes && numBytes > 0)) return false;
  if (numBytes > CFIndex(0x7fffffff)) return false;  // a QString holds at most 2^31 - 1 units
  switch (info.kind) {
    case Kind::UTF8:
      if (external && numBytes >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        bytes += 3, numBytes -= 3;
      }
      return decodeUTF8(bytes, numBytes, out);
    case Kind::UTF16: return decodeWide(bytes, numBytes, info, external, 2, out);
    case Kind::UTF32: return decodeWide(bytes, numBytes, info, external, 4, out);
    case Kind::ASCII:
      for (CFIndex i = 0; i < numBytes; ++i) {
        if (bytes[i] >= 0x80) return false;
      }
      *out = QString::fromLatin1(reinterpret_cast<const char*>(bytes), int(numBytes));
      return true;
    default: {
      QString text(int(numBytes), Qt::Uninitialized);
      QChar* units = text.data();
      for (CFIndex i = 0; i < numBytes; ++i) units[i] = QChar(singleByteToUnicode(info.kind, bytes[i]));
      *out = text;
      return true;
    }
  }
}

QString zrcfLenientUtf8(const char* bytes, CFIndex numBytes) {
  QString text;
  if (numBytes <= 0 || numBytes > CFIndex(0x7fffffff)) return text;
  if (decodeUTF8(reinterpret_cast<const UInt8*>(bytes), numBytes, &text)) return text;
  return QString::fromUtf8(bytes, int(numBytes));
}

CFIndex zrcfEncodeUnits(const QString& text, CFRange range, CFStringEncoding encoding, UInt8 lossByte, bool external,
                        UInt8* buffer, CFIndex maxBufLen, CFIndex* usedBufLen) {
  const EncodingInfo info = infoOf(encoding);
  CFIndex used = 0;
  CFIndex converted = 0;
  if (usedBufLen) *usedBufLen = 0;
  if (info.kind == Kind::Unknown) return 0;
  range = zrcfClampedRange(range, text.size());
  if (buffer && maxBufLen < 0) maxBufLen = 0;

  const int width = info.kind == Kind::UTF16 ? 2 : info.kind == Kind::UTF32 ? 4 : 1;
  const bool big = info.order == Order::Big || (info.order == Order::Host && hostIsBig());
  if (info.marked && external) {
    if (buffer && maxBufLen < width) return 0;
    if (buffer) writeUnit(buffer, 0xFEFF, width, big);
    used = width;
  }

  const QChar* units = text.constData();
  const CFIndex end = range.location + range.length;
  UInt8 bytes[4];
  for (CFIndex i = range.location; i < end;) {
    char32_t cp = units[i].unicode();
    CFIndex step = 1;
    bool lone = false;
    if (QChar::isHighSurrogate(cp) && i + 1 < end && units[i + 1].isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(char16_t(cp), units[i + 1].unicode());
      step = 2;
    } else if (QChar::isSurrogate(cp)) {
      lone = true;
    }

    int count = 0;
    switch (info.kind) {
      case Kind::UTF8:
        if (lone) break;
        if (cp < 0x80) {
          bytes[count++] = UInt8(cp);
        } else if (cp < 0x800) {
          bytes[count++] = UInt8(0xC0 | (cp >> 6));
          bytes[count++] = UInt8(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
          bytes[count++] = UInt8(0xE0 | (cp >> 12));
          bytes[count++] = UInt8(0x80 | ((cp >> 6) & 0x3F));
          bytes[count++] = UInt8(0x80 | (cp & 0x3F));
        } else {
          bytes[count++] = UInt8(0xF0 | (cp >> 18));
          bytes[count++] = UInt8(0x80 | ((cp >> 12) & 0x3F));
          bytes[count++] = UInt8(0x80 | ((cp >> 6) & 0x3F));
          bytes[count++] = UInt8(0x80 | (cp & 0x3F));
        }
        break;
      case Kind::UTF16:
        // Units go out as they are, an unpaired surrogate included.
        for (CFIndex k = 0; k < step; ++k) {
          writeUnit(bytes + count, units[i + k].unicode(), 2, big);
          count += 2;
        }
        break;
      case Kind::UTF32:
        if (lone) break;
        writeUnit(bytes, cp, 4, big);
        count = 4;
        break;
      default: {
        const int byte = lone ? -1 : unicodeToSingleByte(info.kind, cp);
        if (byte >= 0) bytes[count++] = UInt8(byte);
        break;
      }
    }
    if (count == 0) {
      if (lossByte == 0) break;
      if (width == 1) {
        bytes[count++] = lossByte;
      } else {
        writeUnit(bytes, lossByte, width, big);
        count = width;
      }
    }
    if (buffer) {
      if (count > maxBufLen - used) break;
      for (int k = 0; k < count; ++k) buffer[used + k] = bytes[k];
    }
    used += count;
    converted += step;
    i += step;
  }
  if (usedBufLen) *usedBufLen = used;
  return converted;
}
