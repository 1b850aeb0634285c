// Writer of the XML property-list form (XML 1.0, UTF-8, tab indentation, dictionary keys
// in code-unit order so that equal lists give equal bytes). It writes only what every
// other reader of the form opens: a string XML 1.0 cannot carry is refused rather than
// written as a character reference that makes other readers refuse the whole file.
#include "CFInternal.h"
#include "CFPropertyListInternal.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFDate.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFNumber.h>

#include <algorithm>
#include <vector>

namespace zrcf_plist {
namespace {

// The declaration and DOCTYPE lines of the form; other code strips the DOCTYPE line, so
// it stays a line of its own.
constexpr char kHeader[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";
constexpr char kFooter[] = "</plist>\n";

QString typeName(CFTypeRef value) {
  const ZRCFRef<> name(CFCopyTypeIDDescription(CFGetTypeID(value)));
  return name ? zrcfQString(static_cast<CFStringRef>(name.get())) : QStringLiteral("unknown type");
}

// One writer serves one list: output is appended to the caller's buffer as the tree is walked, and
// a method that returns false has already recorded the reason in mError. By then the buffer may
// hold half a document, which writeXMLPropertyList discards.
class XmlWriter {
 public:
  explicit XmlWriter(QByteArray* out) : mOut(*out) {}

  bool write(CFPropertyListRef value) {
    mOut.append(kHeader);
    // The root value starts at indent 0, level with the plist tags, and counts as depth 1.
    if (!writeValue(value, 0, 1)) return false;
    mOut.append(kFooter);
    return true;
  }

  const QString& error() const { return mError; }

 private:
  bool writeValue(CFTypeRef value, int indent, int depth) {
    if (!value) return fail(QStringLiteral("a null value is not a property list"));
    // Each container passes depth + 1 to its children, so a container that holds itself ends here
    // instead of recursing until the stack runs out. A value at exactly kMaxDepth is still
    // written.
    if (depth > kMaxDepth) return fail(QStringLiteral("the property list is nested too deeply or contains itself"));
    const CFTypeID type = CFGetTypeID(value);
    // The tabs for a value's first line are written here for every type, so the branches below
    // start directly with their tag. Containers and data indent their later lines themselves.
    mOut.append(indent, '\t');
    if (type == CFStringGetTypeID()) {
      QByteArray text;
      if (!escaped(zrcfQString(static_cast<CFStringRef>(value)), "a string", &text)) return false;
      element("string", text);
    } else if (type == CFBooleanGetTypeID()) {
      mOut.append(CFBooleanGetValue(static_cast<CFBooleanRef>(value)) ? "<true/>\n" : "<false/>\n");
    } else if (type == CFNumberGetTypeID()) {
      const auto number = static_cast<CFNumberRef>(value);
      if (CFNumberIsFloatType(number)) {
        double real = 0;
        CFNumberGetValue(number, kCFNumberFloat64Type, &real);
        element("real", formatRealText(real));
      } else if (CFNumberGetType(number) == kCFNumberUInt64Type) {
        // Values from 2^63 up do not fit an int64_t, so this type is read and printed unsigned:
        // 18446744073709551615 keeps all its digits.
        uint64_t integer = 0;
        CFNumberGetValue(number, kCFNumberUInt64Type, &integer);
        element("integer", QByteArray::number(static_cast<qulonglong>(integer)));
      } else {
        int64_t integer = 0;
        CFNumberGetValue(number, kCFNumberSInt64Type, &integer);
        element("integer", QByteArray::number(static_cast<qlonglong>(integer)));
      }
    } else if (type == CFDateGetTypeID()) {
      const QByteArray text = formatDateText(CFDateGetAbsoluteTime(static_cast<CFDateRef>(value)));
      // An empty text is how formatDateText reports a date it cannot express.
      if (text.isEmpty()) return fail(QStringLiteral("a date outside the years 1 to 9999 cannot be written"));
      element("date", text);
    } else if (type == CFDataGetTypeID()) {
      writeData(static_cast<CFDataRef>(value), indent);
    } else if (type == CFArrayGetTypeID()) {
      return writeArray(static_cast<CFArrayRef>(value), indent, depth);
    } else if (type == CFDictionaryGetTypeID()) {
      return writeDictionary(static_cast<CFDictionaryRef>(value), indent, depth);
    } else {
      return fail(QStringLiteral("a value of type %1 is not a property-list type").arg(typeName(value)));
    }
    return true;
  }

  bool writeArray(CFArrayRef array, int indent, int depth) {
    const CFIndex count = CFArrayGetCount(array);
    if (count == 0) {
      mOut.append("<array/>\n");
      return true;
    }
    mOut.append("<array>\n");
    for (CFIndex i = 0; i < count; ++i)
      if (!writeValue(CFArrayGetValueAtIndex(array, i), indent + 1, depth + 1)) return false;
    mOut.append(indent, '\t');
    mOut.append("</array>\n");
    return true;
  }

  bool writeDictionary(CFDictionaryRef dictionary, int indent, int depth) {
    const CFIndex count = CFDictionaryGetCount(dictionary);
    if (count == 0) {
      mOut.append("<dict/>\n");
      return true;
    }
    // The call below fills both arrays in parallel, so each needs room for count pointers. The
    // pointers are borrowed from the dictionary, which must stay unchanged until the loop that
    // writes the entries ends.
    std::vector<const void*> keys(static_cast<size_t>(count));
    std::vector<const void*> values(static_cast<size_t>(count));
    CFDictionaryGetKeysAndValues(dictionary, keys.data(), values.data());
    struct Entry {
      QString key;
      const void* value;
    };
    std::vector<Entry> entries;
    entries.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
      // The null test has to come before CFGetTypeID, and the type test before the cast to
      // CFStringRef below.
      if (!keys[i] || CFGetTypeID(keys[i]) != CFStringGetTypeID())
        return fail(QStringLiteral("a dictionary key of type %1 is not a string").arg(keys[i] ? typeName(keys[i]) : QStringLiteral("null")));
      entries.push_back({zrcfQString(static_cast<CFStringRef>(keys[i])), values[i]});
    }
    // QString compares UTF-16 units, not by locale, so "Z" (0x5A) comes before "a" (0x61). The raw
    // keys are sorted, before escaping: "<" (0x3C) follows "0" (0x30), although its escaped form
    // starts with "&" (0x26).
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    mOut.append("<dict>\n");
    for (const Entry& entry : entries) {
      QByteArray key;
      if (!escaped(entry.key, "a dictionary key", &key)) return false;
      // A key does not pass through writeValue, so its tabs are added here; its value then lands
      // on the next line at the same indent.
      mOut.append(indent + 1, '\t');
      element("key", key);
      if (!writeValue(entry.value, indent + 1, depth + 1)) return false;
    }
    mOut.append(indent, '\t');
    mOut.append("</dict>\n");
    return true;
  }

  void writeData(CFDataRef data, int indent) {
    // fromRawData wraps the object's bytes without copying them, and toBase64 returns a buffer of
    // its own, so nothing refers to the object's bytes afterwards.
    const QByteArray base64 =
        QByteArray::fromRawData(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), static_cast<int>(CFDataGetLength(data)))
            .toBase64();
    mOut.append("<data>\n");
    // 68 characters are 17 whole base64 groups, or 51 bytes a line. 100 bytes encode to 136
    // characters and fill two lines; empty data gives just the opening and closing tags.
    constexpr int kLineLength = 68;
    for (int at = 0; at < base64.size(); at += kLineLength) {
      mOut.append(indent, '\t');
      mOut.append(base64.mid(at, kLineLength));
      mOut.append('\n');
    }
    mOut.append(indent, '\t');
    mOut.append("</data>\n");
  }

  // The content goes in exactly as given, so text from a string or key must have been through
  // escaped first.
  void element(const char* name, const QByteArray& content) {
    mOut.append('<').append(name).append('>');
    mOut.append(content);
    mOut.append("</").append(name).append(">\n");
  }

  // `text` as UTF-8 with the markup characters escaped, in *out; false (and an error
  // naming `what` and the character) when XML 1.0 cannot carry it. A carriage return is
  // written as a reference, which keeps it: as text, readers turn it into a line feed.
  bool escaped(const QString& text, const char* what, QByteArray* out) {
    // The test runs before anything is built, so *out is untouched on refusal. The position
    // reported counts UTF-16 units from 0: a U+0001 after three letters is "U+0001 at position 3".
    const int bad = firstCharacterXMLCannotHold(text);
    if (bad >= 0)
      return fail(QStringLiteral("%1 holds U+%2 at position %3, which XML 1.0 cannot carry")
                      .arg(QLatin1String(what),
                           QString::number(text[bad].unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')))
                      .arg(bad));
    QString escapedText;
    escapedText.reserve(text.size());
    // Each unit is looked at once, so the "&" of an inserted reference is not escaped again:
    // "a<b&c" becomes "a&lt;b&amp;c". The halves of a surrogate pair are copied one after the
    // other and become one character in toUtf8.
    for (const QChar c : text) {
      if (c == u'&') {
        escapedText += QLatin1String("&amp;");
      } else if (c == u'<') {
        escapedText += QLatin1String("&lt;");
      } else if (c == u'>') {
        // XML forbids a bare "]]>" in text, and escaping each ">" rules that out.
        escapedText += QLatin1String("&gt;");
      } else if (c == u'\r') {
        escapedText += QLatin1String("&#13;");
      } else {
        escapedText += c;
      }
    }
    *out = escapedText.toUtf8();
    return true;
  }

  // Returns false so that callers can report and leave in one statement. The first message is the
  // one kept.
  bool fail(const QString& message) {
    if (mError.isEmpty()) mError = QStringLiteral("Cannot write the property list: %1").arg(message);
    return false;
  }

  QByteArray& mOut;
  QString mError;
};

}  // namespace

// Both out and error must be valid pointers. Earlier contents of *out are dropped even on failure,
// and *error is set only when the result is false.
bool writeXMLPropertyList(CFPropertyListRef propertyList, QByteArray* out, QString* error) {
  out->clear();
  XmlWriter writer(out);
  if (writer.write(propertyList)) return true;
  // Removes the header and whatever was written before the failure, so a caller does not get a
  // truncated list.
  out->clear();
  *error = writer.error();
  return false;
}

}  // namespace zrcf_plist
