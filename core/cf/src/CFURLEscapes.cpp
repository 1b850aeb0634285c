// Percent escaping: adding %XX escapes for characters a URL cannot hold (and for those
// the caller names), and replacing them again, in UTF-8 or another encoding.
#include "CFInternal.h"
#include "CFURLInternal.h"

#include <CoreFoundation/CFURL.h>

#include <cstring>

namespace {

bool isAsciiAlphanumeric(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'); }

int hexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

void appendEscapedByte(QString* out, uint8_t byte) {
  static const char kHex[] = "0123456789ABCDEF";
  out->append(u'%');
  out->append(QLatin1Char(kHex[byte >> 4]));
  out->append(QLatin1Char(kHex[byte & 0x0f]));
}

// Encodings whose characters are one byte each.
bool isSingleByteEncoding(CFStringEncoding encoding) {
  return encoding == kCFStringEncodingASCII || encoding == kCFStringEncodingISOLatin1 ||
         encoding == kCFStringEncodingWindowsLatin1 || encoding == kCFStringEncodingMacRoman;
}

// The bytes of one character (one code unit, or a surrogate pair) in the encoding; empty
// when the encoding has no bytes for it.
std::optional<QByteArray> encodeCharacter(QStringView character, CFStringEncoding encoding) {
  const char16_t first = character[0].unicode();
  if (encoding == kCFStringEncodingUTF8) {
    if (QChar::isSurrogate(first) && character.size() != 2) return std::nullopt;  // lone surrogate
    return character.toUtf8();
  }
  if (encoding == kCFStringEncodingASCII) {
    if (first > 0x7f) return std::nullopt;
    return QByteArray(1, static_cast<char>(first));
  }
  if (encoding == kCFStringEncodingISOLatin1) {
    if (first > 0xff) return std::nullopt;
    return QByteArray(1, static_cast<char>(first));
  }
  // Other encodings through the string layer.
  CFStringRef piece = zrcfCreateString(character.toString());
  UInt8 buffer[16];
  CFIndex used = 0;
  const CFIndex converted =
      CFStringGetBytes(piece, CFRangeMake(0, character.size()), encoding, 0, false, buffer, sizeof(buffer), &used);
  CFRelease(piece);
  if (converted != character.size() || used <= 0) return std::nullopt;
  return QByteArray(reinterpret_cast<const char*>(buffer), static_cast<int>(used));
}

// Length of the UTF-8 sequence a lead byte starts, 0 for a byte that cannot lead.
int utf8SequenceLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if (lead >= 0xe0 && lead <= 0xef) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 0;
}

// The code point of a complete, well-formed UTF-8 sequence (no overlong forms, no
// surrogates, nothing above U+10FFFF), or -1.
int32_t decodeUtf8Sequence(const uint8_t* bytes, int length) {
  int32_t code = length == 1 ? bytes[0] : bytes[0] & (0x7f >> length);
  for (int i = 1; i < length; ++i) {
    if ((bytes[i] & 0xc0) != 0x80) return -1;
    code = code << 6 | (bytes[i] & 0x3f);
  }
  static const int32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return -1;
  return code;
}

// Appends the characters of a run of escaped bytes; a character found in leaveEscaped is
// appended as its original escapes instead. escapedText is the run as written (3
// characters per byte). False when the bytes do not decode in the encoding.
bool appendDecodedRun(const QByteArray& bytes, QStringView escapedText, CFStringEncoding encoding, const QString& leaveEscaped,
                      QString* out) {
  auto emitDecoded = [&](const QString& decoded, int firstByte, int byteCount) {
    if (!leaveEscaped.isEmpty() && leaveEscaped.contains(decoded)) out->append(escapedText.mid(firstByte * 3, byteCount * 3));
    else out->append(decoded);
  };
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
  if (encoding == kCFStringEncodingUTF8) {
    for (int at = 0; at < bytes.size();) {
      const int length = utf8SequenceLength(data[at]);
      if (length == 0 || at + length > bytes.size()) return false;
      const int32_t code = decodeUtf8Sequence(data + at, length);
      if (code < 0) return false;
      const char32_t character = static_cast<char32_t>(code);
      emitDecoded(QString::fromUcs4(&character, 1), at, length);
      at += length;
    }
    return true;
  }
  if (isSingleByteEncoding(encoding)) {
    for (int at = 0; at < bytes.size(); ++at) {
      QString decoded;
      if (encoding == kCFStringEncodingISOLatin1 || (encoding == kCFStringEncodingASCII && data[at] < 0x80)) {
        decoded = QChar(static_cast<char16_t>(data[at]));
      } else if (encoding == kCFStringEncodingASCII) {
        return false;
      } else {
        CFStringRef string = CFStringCreateWithBytes(kCFAllocatorDefault, data + at, 1, encoding, false);
        if (!string) return false;
        decoded = zrcfQString(string);
        CFRelease(string);
      }
      emitDecoded(decoded, at, 1);
    }
    return true;
  }
  // Multi-byte encodings other than UTF-8: the run is decoded as a whole and kept escaped
  // as a whole when any of its characters is to stay escaped.
  CFStringRef string = CFStringCreateWithBytes(kCFAllocatorDefault, data, bytes.size(), encoding, false);
  if (!string) return false;
  const QString decoded = zrcfQString(string);
  CFRelease(string);
  bool keepEscaped = false;
  for (QChar c : decoded) keepEscaped = keepEscaped || leaveEscaped.contains(c);
  if (keepEscaped) out->append(escapedText);
  else out->append(decoded);
  return true;
}

}  // namespace

bool zrcfIsLegalURLCharacter(char16_t c) {
  if (isAsciiAlphanumeric(c)) return true;
  switch (c) {
    case u'-': case u'_': case u'.': case u'!': case u'~': case u'*': case u'\'': case u'(': case u')':
    case u';': case u'/': case u'?': case u':': case u'@': case u'&': case u'=': case u'+': case u'$': case u',':
    case u'#': case u'%': case u'[': case u']':
      return true;
    default:
      return false;
  }
}

QString zrcfEscapePathBytes(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  for (char byte : bytes) {
    const auto c = static_cast<uint8_t>(byte);
    const bool keep = isAsciiAlphanumeric(c) || (c != 0 && std::strchr("-._~!$&'()*+,=:@/", c) != nullptr);
    if (keep) out.append(QLatin1Char(static_cast<char>(c)));
    else appendEscapedByte(&out, c);
  }
  return out;
}

std::optional<QByteArray> zrcfUnescapeToBytes(QStringView text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == u'%') {
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = hexValue(text[i + 1].unicode());
      const int low = hexValue(text[i + 2].unicode());
      if (high < 0 || low < 0) return std::nullopt;
      bytes.append(static_cast<char>(high << 4 | low));
      i += 2;
    } else if (c < 0x80) {
      bytes.append(static_cast<char>(c));
    } else {
      const qsizetype length = QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
      bytes.append(text.mid(i, length).toUtf8());
      i += length - 1;
    }
  }
  return bytes;
}

CFStringRef CFURLCreateStringByAddingPercentEscapes(CFAllocatorRef, CFStringRef originalString, CFStringRef charactersToLeaveUnescaped,
                                                    CFStringRef legalURLCharactersToBeEscaped,
                                                    CFStringEncoding encoding) try {
  const ZRLibraryCall call;
  if (!originalString) return nullptr;
  const QString text = zrcfQString(originalString);
  const QString leave = zrcfQString(charactersToLeaveUnescaped);
  const QString escape = zrcfQString(legalURLCharactersToBeEscaped);
  QString out;
  out.reserve(text.size());
  for (int i = 0; i < text.size();) {
    const char16_t c = text[i].unicode();
    const int length = QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
    const QStringView character = QStringView(text).mid(i, length);
    i += length;
    const bool keep = leave.contains(character) || (length == 1 && zrcfIsLegalURLCharacter(c) && !escape.contains(QChar(c)));
    if (keep) {
      out.append(character);
      continue;
    }
    const std::optional<QByteArray> bytes = encodeCharacter(character, encoding);
    if (!bytes) return nullptr;
    for (char byte : *bytes) appendEscapedByte(&out, static_cast<uint8_t>(byte));
  }
  return zrcfCreateString(out);
} CF_CATCH_RETURN(nullptr)

CFStringRef CFURLCreateStringByReplacingPercentEscapesUsingEncoding(CFAllocatorRef, CFStringRef origString,
                                                                    CFStringRef charsToLeaveEscaped,
                                                                    CFStringEncoding encoding) try {
  const ZRLibraryCall call;
  if (!origString) return nullptr;
  const QString text = zrcfQString(origString);
  // A null set asks for no replacement at all.
  if (!charsToLeaveEscaped) return zrcfCreateString(text);
  const QString leave = zrcfQString(charsToLeaveEscaped);
  QString out;
  out.reserve(text.size());
  for (int i = 0; i < text.size();) {
    if (text[i] != u'%') {
      out.append(text[i++]);
      continue;
    }
    // A run of consecutive escapes: one character may span several of them.
    const int runStart = i;
    QByteArray bytes;
    while (i < text.size() && text[i] == u'%') {
      if (i + 2 >= text.size()) return nullptr;
      const int high = hexValue(text[i + 1].unicode());
      const int low = hexValue(text[i + 2].unicode());
      if (high < 0 || low < 0) return nullptr;
      bytes.append(static_cast<char>(high << 4 | low));
      i += 3;
    }
    if (!appendDecodedRun(bytes, QStringView(text).mid(runStart, i - runStart), encoding, leave, &out)) return nullptr;
  }
  return zrcfCreateString(out);
} CF_CATCH_RETURN(nullptr)

CFStringRef CFURLCreateStringByReplacingPercentEscapes(CFAllocatorRef allocator, CFStringRef originalString,
                                                       CFStringRef charactersToLeaveEscaped) try {
  const ZRLibraryCall call;
  return CFURLCreateStringByReplacingPercentEscapesUsingEncoding(allocator, originalString, charactersToLeaveEscaped,
                                                                 kCFStringEncodingUTF8);
} CF_CATCH_RETURN(nullptr)
