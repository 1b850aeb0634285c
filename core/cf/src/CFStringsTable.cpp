// Reader of bundle string tables. The text form is read by a small scanner that never
// looks past the end of the text; anything it does not understand rejects the whole
// table, so that a damaged file gives the keys themselves instead of half a table.
#include "CFStringsTable.h"

#include "CFInternal.h"

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFPropertyList.h>


namespace zrcf_strings {
namespace {

std::optional<QHash<QString, QString>> fromPropertyList(const QByteArray& bytes) {
  CFDataRef data = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size());
  if (!data) return std::nullopt;
  CFPropertyListRef list = CFPropertyListCreateWithData(kCFAllocatorDefault, data, kCFPropertyListImmutable, nullptr, nullptr);
  CFRelease(data);
  if (!list) return std::nullopt;
  std::optional<QHash<QString, QString>> table;
  if (CFGetTypeID(list) == CFDictionaryGetTypeID()) {
    const auto dictionary = static_cast<CFDictionaryRef>(list);
    const CFIndex count = CFDictionaryGetCount(dictionary);
    std::vector<const void*> keys(static_cast<size_t>(count));
    std::vector<const void*> values(static_cast<size_t>(count));
    CFDictionaryGetKeysAndValues(dictionary, keys.data(), values.data());
    table.emplace();
    for (CFIndex i = 0; i < count; ++i) {
      if (CFGetTypeID(keys[static_cast<size_t>(i)]) != CFStringGetTypeID() ||
          CFGetTypeID(values[static_cast<size_t>(i)]) != CFStringGetTypeID())
        continue;
      table->insert(zrcfQString(static_cast<CFStringRef>(keys[static_cast<size_t>(i)])),
                    zrcfQString(static_cast<CFStringRef>(values[static_cast<size_t>(i)])));
    }
  }
  CFRelease(list);
  return table;
}

// The text of the bytes: UTF-16 (either order) after a byte-order mark, else UTF-8.
std::optional<QString> decodedText(const QByteArray& bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) {
    if (n % 2 != 0) return std::nullopt;
    const bool little = b[0] == 0xFF;
    QString text;
    text.reserve(static_cast<int>((n - 2) / 2));
    for (qsizetype i = 2; i + 1 < n; i += 2)
      text.append(QChar(static_cast<char16_t>(little ? (b[i] | (b[i + 1] << 8)) : ((b[i] << 8) | b[i + 1]))));
    return text;
  }
  qsizetype start = (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) ? 3 : 0;
  const QByteArray body = bytes.mid(start);
  const QString text = QString::fromUtf8(body);
  // Reject bytes that are not UTF-8 instead of guessing at them.
  if (text.toUtf8() != body) return std::nullopt;
  return text;
}

class TextScanner {
 public:
  explicit TextScanner(const QString& text) : mText(text) {}

  std::optional<QHash<QString, QString>> table() {
    QHash<QString, QString> entries;
    for (;;) {
      if (!skipSpaceAndComments()) return std::nullopt;
      if (atEnd()) return entries;
      std::optional<QString> key = token();
      if (!key || !skipSpaceAndComments()) return std::nullopt;
      QString value;
      if (peek() == u'=') {
        ++mPos;
        if (!skipSpaceAndComments()) return std::nullopt;
        std::optional<QString> read = token();
        if (!read || !skipSpaceAndComments()) return std::nullopt;
        value = *read;
      } else {
        value = *key;  // `"key";` stands for itself
      }
      if (peek() != u';') return std::nullopt;
      ++mPos;
      entries.insert(*key, value);
    }
  }

 private:
  bool atEnd() const { return mPos >= mText.size(); }
  QChar peek() const { return atEnd() ? QChar() : mText[mPos]; }

  // False for a comment that never ends.
  bool skipSpaceAndComments() {
    while (!atEnd()) {
      const QChar c = mText[mPos];
      if (c.isSpace()) {
        ++mPos;
      } else if (c == u'/' && mPos + 1 < mText.size() && mText[mPos + 1] == u'*') {
        const int end = mText.indexOf(QLatin1String("*/"), mPos + 2);
        if (end < 0) return false;
        mPos = end + 2;
      } else if (c == u'/' && mPos + 1 < mText.size() && mText[mPos + 1] == u'/') {
        const int end = mText.indexOf(u'\n', mPos + 2);
        mPos = end < 0 ? mText.size() : end + 1;
      } else {
        return true;
      }
    }
    return true;
  }

  // A quoted string with escapes, or an unquoted word of letters, digits and "_.-$:/".
  std::optional<QString> token() {
    if (peek() == u'"') return quoted();
    QString word;
    while (!atEnd()) {
      const QChar c = mText[mPos];
      if (!(c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'-' || c == u'$' || c == u':' || c == u'/')) break;
      word.append(c);
      ++mPos;
    }
    if (word.isEmpty()) return std::nullopt;
    return word;
  }

  std::optional<QString> quoted() {
    ++mPos;  // the opening quote
    QString text;
    while (!atEnd()) {
      const QChar c = mText[mPos++];
      if (c == u'"') return text;
      if (c != u'\\') {
        text.append(c);
        continue;
      }
      if (atEnd()) return std::nullopt;
      const QChar e = mText[mPos++];
      switch (e.unicode()) {
        case u'n': text.append(u'\n'); break;
        case u't': text.append(u'\t'); break;
        case u'r': text.append(u'\r'); break;
        case u'"': text.append(u'"'); break;
        case u'\\': text.append(u'\\'); break;
        case u'\'': text.append(u'\''); break;
        case u'U':
        case u'u': {
          if (mPos + 4 > mText.size()) return std::nullopt;
          bool ok = false;
          const uint unit = mText.mid(mPos, 4).toUInt(&ok, 16);
          if (!ok) return std::nullopt;
          text.append(QChar(static_cast<char16_t>(unit)));
          mPos += 4;
          break;
        }
        default: text.append(e); break;  // an unknown escape keeps the character
      }
    }
    return std::nullopt;  // the closing quote is missing
  }

  const QString& mText;
  int mPos = 0;
};

}  // namespace

std::optional<QHash<QString, QString>> parseStringsTable(const QByteArray& bytes) {
  // Property lists announce themselves by their first bytes; a text table never starts
  // with "bplist" or "<".
  const QByteArray head = bytes.left(64).trimmed();
  if (bytes.startsWith("bplist") || head.startsWith("<")) return fromPropertyList(bytes);
  std::optional<QString> text = decodedText(bytes);
  if (!text) return std::nullopt;
  if (text->trimmed().startsWith(u'<')) return fromPropertyList(text->toUtf8());
  TextScanner scanner(*text);
  return scanner.table();
}

}  // namespace zrcf_strings
