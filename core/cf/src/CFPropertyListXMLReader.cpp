// Reader of the XML property-list form. A small parser of exactly the subset property
// lists use (declaration, comments, processing instructions, a DOCTYPE that is skipped,
// elements, the predefined entities, character references and CDATA), written so that
// lists from other writers read as they were meant: raw control characters in strings
// are accepted and kept, and "&#13;" keeps a carriage return that a general XML parser
// would turn into a line feed. No external entity is ever fetched or expanded.
#include "CFInternal.h"
#include "CFPropertyListInternal.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFDictionary.h>

#include <QTextCodec>

#include <climits>

namespace zrcf_plist {
namespace {

// The white space of XML alone; other Unicode spaces between elements count as text and are
// refused.
bool isSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// The document as UTF-16: a byte-order mark or the encoding declaration chooses the
// encoding (UTF-8 when neither does). Bytes that are not valid in it are an error rather
// than silently replaced.
std::optional<QString> decodeDocument(const uint8_t* bytes, size_t length, QString* error) {
  // The sizes handed to the codec and to QByteArray are int, so a longer input is refused before
  // the cast below.
  if (length > static_cast<size_t>(INT_MAX)) {
    *error = QStringLiteral("XML property list: the data is too large");
    return std::nullopt;
  }
  const char* data = reinterpret_cast<const char*>(bytes);
  int size = static_cast<int>(length);
  QTextCodec* codec = nullptr;
  // Leaves the codec null, which means UTF-8 further down. With a byte-order mark, the encoding
  // declaration is not consulted.
  if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf) {
    data += 3;
    size -= 3;
  } else if (size >= 2 && ((bytes[0] == 0xfe && bytes[1] == 0xff) || (bytes[0] == 0 && bytes[1] == '<'))) {
    // Chosen by the mark FE FF, or without a mark by a first "<" stored as 00 3C. Only the mark is
    // stepped over; the "<" belongs to the document.
    codec = QTextCodec::codecForName("UTF-16BE");
    if (bytes[0] == 0xfe) {
      data += 2;
      size -= 2;
    }
  } else if (size >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == '<' && bytes[1] == 0))) {
    codec = QTextCodec::codecForName("UTF-16LE");
    if (bytes[0] == 0xff) {
      data += 2;
      size -= 2;
    }
  } else {
    // <?xml version="1.0" encoding="..."?> in its ASCII-compatible form.
    const QByteArray head = QByteArray::fromRawData(data, std::min(size, 1024));
    // The array only wraps the caller's bytes, at most the first 1024 of them, so this search
    // costs little on a large document. A declaration that names no encoding in that range falls
    // back to UTF-8.
    if (head.startsWith("<?xml")) {
      const int declarationEnd = head.indexOf("?>");
      const int key = head.indexOf("encoding");
      // The word must stand before the closing "?>"; the same word further on in the document says
      // nothing about its encoding.
      if (key >= 0 && (declarationEnd < 0 || key < declarationEnd)) {
        int at = key + 8;
        while (at < head.size() && (head[at] == ' ' || head[at] == '=' || head[at] == '\t')) ++at;
        if (at < head.size() && (head[at] == '"' || head[at] == '\'')) {
          const int close = head.indexOf(head[at], at + 1);
          if (close > at) {
            const QByteArray name = head.mid(at + 1, close - at - 1).trimmed().toLower();
            // These names keep the codec null and so select UTF-8, of which ASCII is a subset.
            if (name != "utf-8" && name != "utf8" && name != "us-ascii" && name != "ascii") {
              codec = QTextCodec::codecForName(name);
              if (!codec) {
                *error = QStringLiteral("XML property list: unsupported encoding \"%1\"").arg(QString::fromLatin1(name));
                return std::nullopt;
              }
            }
          }
        }
      }
    }
  }
  if (!codec) codec = QTextCodec::codecForMib(106);  // UTF-8
  // The marks were dealt with above, so the codec is told not to interpret one itself. The state
  // also collects the error counts tested below.
  QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
  QString text = codec->toUnicode(data, size, &state);
  // remainingChars catches a sequence cut off by the end of the data, such as a final lone C3 byte
  // in UTF-8, which is not counted as invalid.
  if (state.invalidChars > 0 || state.remainingChars > 0) {
    *error = QStringLiteral("XML property list: the data is not valid %1").arg(QString::fromLatin1(codec->name()));
    return std::nullopt;
  }
  return text;
}

// Recursive descent over the decoded text with one cursor, mAt, that moves forward only. Parsing
// methods return null or false after recording a message through fail(), and their callers pass
// that straight up. Values under construction sit in ZRCFRef holders, so such an early return
// releases them.
class XmlReader {
 public:
  // Keeps pointers into the text and a reference to the factory, so both must outlive the reader.
  XmlReader(const QString& text, const ValueFactory& factory)
      : mBegin(text.constData()), mAt(text.constData()), mEnd(text.constData() + text.size()), mFactory(factory) {}

  // Good for one call, since the cursor is not set back. The caller receives the reference (+1);
  // *error is touched only on failure.
  CFPropertyListRef readDocument(QString* error) {
    ZRCFRef<> result(readRoot());
    if (!result) *error = mError;
    return result.release();
  }

 private:
  // Accepts a value inside <plist> and also a bare value element as the root. The XML declaration
  // needs no code of its own: skipMisc passes over it as a processing instruction.
  CFTypeRef readRoot() {
    // A byte-order mark still in the decoded text is not white space to isSpace and would be
    // refused as stray text.
    if (mAt < mEnd && mAt->unicode() == 0xfeff) ++mAt;
    if (!skipMisc(true)) return nullptr;
    // Empty data, or data with nothing but white space and comments, ends here.
    if (mAt == mEnd) return failed(QStringLiteral("no property list in the data"));
    if (*mAt != u'<') return failed(QStringLiteral("unexpected text where the property list should start"));
    QString name;
    bool selfClosing = false;
    if (!readStartTag(&name, &selfClosing)) return nullptr;
    ZRCFRef<> value;
    if (name == u"plist") {
      if (selfClosing) return failed(QStringLiteral("empty <plist> element"));
      if (!skipMisc(false)) return nullptr;
      if (atEndTag()) return failed(QStringLiteral("empty <plist> element"));
      // The wrapper does not count as a level: the value has depth 1 with or without <plist>.
      value.reset(readChildValue(u"plist", 1));
      if (!value) return nullptr;
      if (!skipMisc(false)) return nullptr;
      if (!atEndTag()) return failed(QStringLiteral("more than one value in <plist>"));
      if (!readEndTag(u"plist")) return nullptr;
    } else if (isValueElement(name)) {
      value.reset(readValue(name, selfClosing, 1));
      if (!value) return nullptr;
    } else {
      return failed(QStringLiteral("unexpected root element <%1>").arg(name));
    }
    if (!skipMisc(false)) return nullptr;
    // Comments and white space may follow the root; a second root element or text may not.
    if (mAt != mEnd) return failed(QStringLiteral("unexpected content after the property list"));
    return value.release();
  }

  // Neither "plist" nor "key" is listed, so a nested <plist> is an unknown element, and readValue
  // can give <key> a message of its own. Names are compared with case.
  static bool isValueElement(const QString& name) {
    static const char16_t* const kNames[] = {u"dict", u"array", u"string", u"integer", u"real",
                                             u"date", u"data",  u"true",   u"false"};
    for (const char16_t* candidate : kNames)
      if (name == QStringView(candidate)) return true;
    return false;
  }

  // At '<' inside a container: reads one whole value element.
  CFTypeRef readChildValue(QStringView container, int depth) {
    // Callers skip white space and comments and test for an end tag first; "</" here would be
    // reported as a malformed tag.
    if (mAt == mEnd) return failed(QStringLiteral("unexpected end of data inside <%1>").arg(container));
    if (*mAt != u'<')
      return failed(QStringLiteral("unexpected text inside <%1>").arg(container));
    QString name;
    bool selfClosing = false;
    if (!readStartTag(&name, &selfClosing)) return nullptr;
    return readValue(name, selfClosing, depth);
  }

  // The value of an element whose start tag was just read (+1).
  CFTypeRef readValue(const QString& name, bool selfClosing, int depth) {
    // Checked before anything is created or recursed into. The outermost value is at depth 1 and
    // containers pass depth + 1, so 512 levels are read and the 513th is refused.
    if (depth > kMaxDepth) return failed(QStringLiteral("property list nested too deeply"));
    if (name == u"dict") return readDictionary(selfClosing, depth);
    if (name == u"array") return readArray(selfClosing, depth);
    if (name == u"true" || name == u"false") {
      // "<true></true>" means the same as "<true/>", and white space or comments between the tags
      // do no harm.
      if (!selfClosing) {
        QString text;
        if (!readText(name, &text)) return nullptr;
        if (!text.trimmed().isEmpty()) return failed(QStringLiteral("text inside <%1>").arg(name));
      }
      return mFactory.boolean(name == u"true");
    }
    if (name == u"key") return failed(QStringLiteral("<key> outside a dictionary"));
    if (!isValueElement(name)) return failed(QStringLiteral("unknown element <%1>").arg(name));

    QString text;
    // A self-closing element leaves the text empty. That makes <string/> an empty string and
    // <data/> empty data, while <integer/>, <real/> and <date/> are refused by their parsers.
    if (!selfClosing && !readText(name, &text)) return nullptr;
    if (name == u"string") return made(mFactory.string(text));
    if (name == u"data") {
      const std::optional<QByteArray> bytes = decodeBase64Text(text);
      if (!bytes) return failed(QStringLiteral("invalid base64 in <data>"));
      return made(mFactory.data(reinterpret_cast<const uint8_t*>(bytes->constData()), static_cast<size_t>(bytes->size())));
    }
    if (name == u"integer") {
      const std::optional<IntegerValue> value = parseIntegerText(text);
      if (!value) return failed(QStringLiteral("invalid integer \"%1\"").arg(text.left(40)));
      // Only values from 2^63 on arrive as unsigned: 9223372036854775807 takes the signed path
      // below, 9223372036854775808 this one.
      if (const auto* unsignedValue = std::get_if<uint64_t>(&*value)) return made(mFactory.unsignedInteger(*unsignedValue));
      return made(mFactory.integer(std::get<int64_t>(*value)));
    }
    if (name == u"real") {
      const std::optional<double> value = parseRealText(text);
      if (!value) return failed(QStringLiteral("invalid real \"%1\"").arg(text.left(40)));
      return made(mFactory.real(*value));
    }
    // date
    const std::optional<double> value = parseDateText(text);
    if (!value) return failed(QStringLiteral("invalid date \"%1\"").arg(text.left(40)));
    return made(mFactory.date(*value));
  }

  CFTypeRef readArray(bool selfClosing, int depth) {
    CFMutableArrayRef created = mFactory.newArray();
    if (!created) return failed(QStringLiteral("could not create an array"));
    // The holder owns the array while it is filled, so a return on failure releases it; the typed
    // pointer stays in use for the calls that need it.
    ZRCFRef<> array(created);
    if (!selfClosing) {
      for (;;) {
        if (!skipMisc(false)) return nullptr;
        // Must come before readChildValue, which expects a start tag. At the end of the data this
        // is false, and readChildValue reports the error.
        if (atEndTag()) {
          if (!readEndTag(u"array")) return nullptr;
          break;
        }
        ZRCFRef<> element(readChildValue(u"array", depth + 1));
        if (!element) return nullptr;
        CFArrayAppendValue(created, element.get());
      }
    }
    // Gives up ownership before finishArray, which consumes the reference; keeping it in the
    // holder would release the array twice.
    array.release();
    return made(mFactory.finishArray(created));
  }

  // Each turn of the loop reads one <key> and the value after it. As in readArray, the holder owns
  // the container until finishDictionary consumes it.
  CFTypeRef readDictionary(bool selfClosing, int depth) {
    CFMutableDictionaryRef created = mFactory.newDictionary();
    if (!created) return failed(QStringLiteral("could not create a dictionary"));
    ZRCFRef<> dictionary(created);
    if (!selfClosing) {
      for (;;) {
        if (!skipMisc(false)) return nullptr;
        if (atEndTag()) {
          if (!readEndTag(u"dict")) return nullptr;
          break;
        }
        if (mAt == mEnd) return failed(QStringLiteral("unexpected end of data inside <dict>"));
        if (*mAt != u'<') return failed(QStringLiteral("unexpected text inside <dict>"));
        QString name;
        bool keySelfClosing = false;
        if (!readStartTag(&name, &keySelfClosing)) return nullptr;
        if (name != u"key") return failed(QStringLiteral("expected <key> inside <dict>, found <%1>").arg(name));
        QString keyText;
        // A self-closing <key/> leaves the text empty, and the empty string is then used as the
        // key.
        if (!keySelfClosing && !readText(name, &keyText)) return nullptr;
        if (!skipMisc(false)) return nullptr;
        // Tested here rather than left to readChildValue so that the message can name the key.
        if (atEndTag() || mAt == mEnd) return failed(QStringLiteral("no value for key \"%1\"").arg(keyText.left(40)));
        ZRCFRef<> value(readChildValue(u"dict", depth + 1));
        if (!value) return nullptr;
        // Keys are immutable whatever the options say.
        ZRCFRef<> key(zrcfCreateString(keyText));
        // Setting replaces an existing entry, so when a key occurs twice the later value is kept.
        CFDictionarySetValue(created, key.get(), value.get());
      }
    }
    dictionary.release();
    return made(mFactory.finishDictionary(created));
  }

  // The character content of the element up to its end tag, entities and CDATA resolved.
  bool readText(QStringView element, QString* text) {
    text->clear();
    for (;;) {
      // Copies plain text in whole runs up to the next "<" or "&", and the branches below handle
      // what stopped the run. The pieces are joined, so "ab<!--x-->cd" reads as "abcd".
      const QChar* run = mAt;
      while (mAt < mEnd && *mAt != u'<' && *mAt != u'&') ++mAt;
      text->append(run, static_cast<int>(mAt - run));
      if (mAt == mEnd) return fail(QStringLiteral("unexpected end of data inside <%1>").arg(element));
      if (*mAt == u'&') {
        if (!readReference(text)) return false;
      } else if (startsWith(u"</")) {
        // The end tag is consumed here, so callers carry on directly behind the element.
        return readEndTag(element);
      } else if (startsWith(u"<![CDATA[")) {
        // Steps over the nine characters of the opening. The content is appended as it stands, so
        // "&amp;" inside the section stays five characters.
        mAt += 9;
        const QChar* close = find(u"]]>");
        if (!close) return fail(QStringLiteral("unterminated CDATA section"));
        text->append(mAt, static_cast<int>(close - mAt));
        mAt = close + 3;
      } else if (startsWith(u"<!--") || startsWith(u"<?")) {
        if (!skipCommentOrInstruction()) return false;
      } else {
        return fail(QStringLiteral("unexpected element inside <%1>").arg(element));
      }
    }
  }

  // At '&': appends the referenced character.
  bool readReference(QString* text) {
    // The search gives up after twelve characters, so a stray "&" does not scan the rest of the
    // document. Names of up to eleven characters fit, which covers "#x10FFFF".
    const QChar* semicolon = mAt + 1;
    while (semicolon < mEnd && semicolon - mAt < 12 && *semicolon != u';') ++semicolon;
    if (semicolon == mEnd || *semicolon != u';') return fail(QStringLiteral("unterminated entity reference"));
    const QStringView name(mAt + 1, semicolon - mAt - 1);
    // The cursor moves on before the name is examined; the view still points into the document
    // text and stays valid.
    mAt = semicolon + 1;
    if (name == u"amp") text->append(u'&');
    else if (name == u"lt") text->append(u'<');
    else if (name == u"gt") text->append(u'>');
    else if (name == u"quot") text->append(u'"');
    else if (name == u"apos") text->append(u'\'');
    else if (name.startsWith(u'#') && name.size() > 1) {
      // Only a small "x" marks hexadecimal, as in XML. "&#X41;" is taken as decimal and refused at
      // its "X".
      const bool hex = name[1] == u'x';
      const QStringView digits = name.mid(hex ? 2 : 1);
      bool ok = !digits.isEmpty();
      // toUInt alone would be too lenient, as it takes a leading plus sign: "&#+65;" has to fail
      // here.
      for (QChar c : digits)
        if (!c.isDigit() && !(hex && QStringView(u"abcdefABCDEF").contains(c))) ok = false;
      const uint code = ok ? digits.toString().toUInt(&ok, hex ? 16 : 10) : 0;
      // A number too large for toUInt clears ok, so it is refused along with those beyond the last
      // code point.
      if (!ok || code > 0x10ffff) return fail(QStringLiteral("invalid character reference &%1;").arg(name));
      // Any code point is taken, even a lone surrogate or a control character: earlier
      // versions of our writer wrote such references, and those files must still open.
      if (code > 0xffff) {
        // Code points above U+FFFF need two UTF-16 units: 0x1F600 is stored as D83D DE00.
        text->append(QChar::highSurrogate(code));
        text->append(QChar::lowSurrogate(code));
      } else {
        text->append(QChar(static_cast<char16_t>(code)));
      }
    } else {
      return fail(QStringLiteral("unknown entity &%1;").arg(name));
    }
    return true;
  }

  // At '<': the element name and its attributes (ignored).
  bool readStartTag(QString* name, bool* selfClosing) {
    // On success the cursor stands just behind the tag, and selfClosing tells the caller whether
    // content and an end tag follow.
    ++mAt;
    if (!readName(name)) return false;
    for (;;) {
      skipSpace();
      if (mAt == mEnd) return fail(QStringLiteral("unexpected end of data in a tag"));
      if (startsWith(u"/>")) {
        mAt += 2;
        *selfClosing = true;
        return true;
      }
      if (*mAt == u'>') {
        ++mAt;
        *selfClosing = false;
        return true;
      }
      // Attributes are checked for form and then dropped. In <plist version="1.0"> the name ends
      // at "=", and the value runs to the same quote character that opened it, so the other kind
      // may occur inside.
      QString attribute;
      if (!readName(&attribute)) return false;
      skipSpace();
      if (mAt == mEnd || *mAt != u'=') return fail(QStringLiteral("malformed attribute in <%1>").arg(*name));
      ++mAt;
      skipSpace();
      if (mAt == mEnd || (*mAt != u'"' && *mAt != u'\'')) return fail(QStringLiteral("malformed attribute in <%1>").arg(*name));
      const QChar quote = *mAt++;
      while (mAt < mEnd && *mAt != quote && *mAt != u'<') ++mAt;
      if (mAt == mEnd || *mAt != quote) return fail(QStringLiteral("malformed attribute in <%1>").arg(*name));
      ++mAt;
    }
  }

  // Looks without moving the cursor, and is false at the end of the data.
  bool atEndTag() const { return startsWith(u"</"); }

  // Consumes the tag and requires the expected name, which is what catches crossed nesting such as
  // <array></dict>.
  bool readEndTag(QStringView expected) {
    if (!startsWith(u"</")) return fail(QStringLiteral("missing </%1>").arg(expected));
    mAt += 2;
    QString name;
    if (!readName(&name)) return false;
    skipSpace();
    if (mAt == mEnd || *mAt != u'>') return fail(QStringLiteral("malformed end tag </%1").arg(name));
    ++mAt;
    if (name != expected) return fail(QStringLiteral("</%1> where </%2> was expected").arg(name, expected));
    return true;
  }

  // Takes everything up to a delimiter and does not check which characters XML allows in names;
  // the element names are compared with the known ones by the callers. An empty name is an error,
  // so the attribute loop moves forward on each turn.
  bool readName(QString* name) {
    const QChar* start = mAt;
    while (mAt < mEnd && !isSpace(*mAt) && *mAt != u'>' && *mAt != u'/' && *mAt != u'<' && *mAt != u'=' && *mAt != u'"' &&
           *mAt != u'\'')
      ++mAt;
    if (mAt == start) return fail(mAt == mEnd ? QStringLiteral("unexpected end of data in a tag") : QStringLiteral("malformed tag"));
    *name = QString(start, static_cast<int>(mAt - start));
    return true;
  }

  // White space, comments and processing instructions; the DOCTYPE only in the prolog.
  bool skipMisc(bool allowDoctype) {
    for (;;) {
      skipSpace();
      if (startsWith(u"<!--") || startsWith(u"<?")) {
        if (!skipCommentOrInstruction()) return false;
      } else if (allowDoctype && startsWith(u"<!DOCTYPE")) {
        if (!skipDoctype()) return false;
      } else {
        return true;
      }
    }
  }

  bool skipCommentOrInstruction() {
    const bool comment = startsWith(u"<!--");
    // The opening is passed before the search, so its own characters cannot serve as the close:
    // "<!-->" does not end a comment.
    mAt += comment ? 4 : 2;
    const QChar* close = find(comment ? u"-->" : u"?>");
    if (!close) return fail(comment ? QStringLiteral("unterminated comment") : QStringLiteral("unterminated processing instruction"));
    mAt = close + (comment ? 3 : 2);
    return true;
  }

  // Skips the declaration, its quoted identifiers and any internal subset in brackets.
  bool skipDoctype() {
    // Entities declared in the skipped part are not remembered, so a reference to one fails in
    // readReference as unknown.
    mAt += 9;
    int brackets = 0;
    while (mAt < mEnd) {
      const QChar c = *mAt++;
      // Quoted text is passed over whole, so a ">" or bracket within an identifier does not count.
      if (c == u'"' || c == u'\'') {
        while (mAt < mEnd && *mAt != c) ++mAt;
        if (mAt == mEnd) break;
        ++mAt;
      } else if (c == u'[') {
        ++brackets;
      } else if (c == u']') {
        --brackets;
      } else if (c == u'>' && brackets <= 0) {
        return true;
      }
    }
    return fail(QStringLiteral("unterminated DOCTYPE"));
  }

  void skipSpace() {
    while (mAt < mEnd && isSpace(*mAt)) ++mAt;
  }

  bool startsWith(QStringView prefix) const {
    // The length is compared first, so no view reaches past the end of the text.
    return mEnd - mAt >= prefix.size() && QStringView(mAt, prefix.size()) == prefix;
  }

  // Returns a pointer into the document at the start of the match, or null; the cursor stays where
  // it is.
  const QChar* find(QStringView needle) const {
    const QStringView rest(mAt, mEnd - mAt);
    const qsizetype at = rest.indexOf(needle);
    return at < 0 ? nullptr : mAt + at;
  }

  // The first failure wins; its text names the line where it was found.
  bool fail(const QString& message) {
    // Keeping the first message preserves the most specific cause. Lines are counted only now, by
    // the line feeds before the cursor, so successful parsing pays nothing for it.
    if (mError.isEmpty()) {
      int line = 1;
      for (const QChar* c = mBegin; c < mAt && c < mEnd; ++c)
        if (*c == u'\n') ++line;
      mError = QStringLiteral("XML property list: %1 on line %2").arg(message).arg(line);
    }
    return false;
  }
  // Lets methods that return a value record an error and return null in one statement.
  CFTypeRef failed(const QString& message) {
    fail(message);
    return nullptr;
  }
  // Turns a null from the factory into a recorded failure, so that readDocument has a message to
  // hand on; other values pass through with their reference.
  CFTypeRef made(CFTypeRef value) { return value ? value : failed(QStringLiteral("could not create a value")); }

  // Needed only for counting lines in fail().
  const QChar* const mBegin;
  const QChar* mAt;
  const QChar* const mEnd;
  const ValueFactory& mFactory;
  // Empty means that nothing has failed yet, which fail() relies on.
  QString mError;
};

}  // namespace

CFPropertyListRef readXMLPropertyList(const uint8_t* bytes, size_t length, const ValueFactory& factory, QString* error) {
  const std::optional<QString> text = decodeDocument(bytes, length, error);
  // decodeDocument has already set *error in this case.
  if (!text) return nullptr;
  // The decoded text is a local that lives until the reader is done, as the reader's pointers
  // require.
  XmlReader reader(*text, factory);
  return reader.readDocument(error);
}

}  // namespace zrcf_plist
