// Strings: creation, access, conversion to bytes, numeric values, splitting and joining,
// and the mutations of mutable strings. The text is a QString of UTF-16 units. A string
// object may be read from any number of threads at once; a mutable string must not be
// changed while another thread uses it.
#include "CFStringPrivate.h"

#include <QHash>
#include <algorithm>
#include <clocale>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

bool __CFString::equalTo(const __CFObject& other) const { return text == static_cast<const __CFString&>(other).text; }
CFHashCode __CFString::hashValue() const { return qHash(text); }

QString zrcfQString(CFStringRef string) { return string ? string->text : QString(); }

CFStringRef zrcfCreateString(const QString& text) {
  auto* string = new __CFString();
  string->text = text;
  return string;
}

CFMutableStringRef zrcfCreateMutableString(const QString& text) {
  auto* string = new __CFString();
  string->text = text;
  string->isMutable = true;
  return string;
}

CFTypeID CFStringGetTypeID(void) try {
  const ZRLibraryCall call;
  return kZRCFTypeIDString;
} CF_CATCH_RETURN(0)

// --- Constant strings ---

namespace {

// The interned constant strings: one immortal object per distinct literal, and the
// literal's UTF-8 bytes for CFStringGetCStringPtr. `lock` is taken by every lookup and
// insertion and guards both maps; entries are never removed, so the key strings (whose
// characters the pointer map lends out) stay where they are for the life of the process.
struct ConstantTable {
  std::mutex lock;
  std::unordered_map<std::string, __CFString*> byLiteral;
  std::unordered_map<const __CFString*, const std::string*> literalOf;
};

ConstantTable& constantTable() {
  static ConstantTable* table = new ConstantTable();  // never destroyed: constants outlive static destructors
  return *table;
}

}  // namespace

CFStringRef __CFStringMakeConstantString(const char* utf8) try {
  const ZRLibraryCall call;
  if (!utf8) return nullptr;
  ConstantTable& table = constantTable();
  std::lock_guard<std::mutex> guard(table.lock);
  auto found = table.byLiteral.find(utf8);
  if (found != table.byLiteral.end()) return found->second;
  auto* string = new __CFString();
  string->text = zrcfLenientUtf8(utf8, CFIndex(std::strlen(utf8)));
  string->immortal = true;
  auto inserted = table.byLiteral.emplace(utf8, string).first;
  table.literalOf.emplace(string, &inserted->first);
  return string;
} CF_CATCH_RETURN(nullptr)

// --- Creation ---

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* cStr, CFStringEncoding encoding) try {
  const ZRLibraryCall call;
  if (!cStr) return nullptr;
  QString text;
  if (!zrcfDecodeBytes(reinterpret_cast<const UInt8*>(cStr), CFIndex(std::strlen(cStr)), encoding, false, &text)) {
    return nullptr;
  }
  return zrcfCreateString(text);
} CF_CATCH_RETURN(nullptr)

CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const UInt8* bytes, CFIndex numBytes, CFStringEncoding encoding,
                                    Boolean isExternalRepresentation) try {
  const ZRLibraryCall call;
  QString text;
  if (!zrcfDecodeBytes(bytes, numBytes, encoding, isExternalRepresentation, &text)) return nullptr;
  return zrcfCreateString(text);
} CF_CATCH_RETURN(nullptr)

CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar* chars, CFIndex numChars) try {
  const ZRLibraryCall call;
  if (numChars < 0 || numChars > INT_MAX || (!chars && numChars > 0)) return nullptr;
  return zrcfCreateString(QString(reinterpret_cast<const QChar*>(chars), int(numChars)));
} CF_CATCH_RETURN(nullptr)

CFStringRef CFStringCreateCopy(CFAllocatorRef, CFStringRef theString) try {
  const ZRLibraryCall call;
  const __CFString* string = zrcfStringOf(theString);
  if (!string) return nullptr;
  // An immutable string never changes, so its copy can be the object itself.
  if (!string->isMutable) return static_cast<CFStringRef>(CFRetain(string));
  return zrcfCreateString(string->text);
} CF_CATCH_RETURN(nullptr)

CFStringRef CFStringCreateWithSubstring(CFAllocatorRef alloc, CFStringRef str, CFRange range) try {
  const ZRLibraryCall call;
  const __CFString* string = zrcfStringOf(str);
  if (!string) return nullptr;
  range = zrcfClampedRange(range, string->text.size());
  if (range.location == 0 && range.length == string->text.size()) return CFStringCreateCopy(alloc, str);
  return zrcfCreateString(string->text.mid(int(range.location), int(range.length)));
} CF_CATCH_RETURN(nullptr)

// maxLength is a capacity hint only (0 means no limit); growing past it is not refused.
CFMutableStringRef CFStringCreateMutable(CFAllocatorRef, CFIndex) try {
  const ZRLibraryCall call;
  return zrcfCreateMutableString(QString());
} CF_CATCH_RETURN(nullptr)

CFMutableStringRef CFStringCreateMutableCopy(CFAllocatorRef, CFIndex, CFStringRef theString) try {
  const ZRLibraryCall call;
  const __CFString* string = zrcfStringOf(theString);
  if (!string) return nullptr;
  return zrcfCreateMutableString(string->text);
} CF_CATCH_RETURN(nullptr)

// File names are UTF-8 on Linux: no normalisation either way.
CFStringRef CFStringCreateWithFileSystemRepresentation(CFAllocatorRef alloc, const char* buffer) try {
  const ZRLibraryCall call;
  return CFStringCreateWithCString(alloc, buffer, kCFStringEncodingUTF8);
} CF_CATCH_RETURN(nullptr)

// --- Access ---

CFIndex CFStringGetLength(CFStringRef theString) try {
  const ZRLibraryCall call;
  const __CFString* string = zrcfStringOf(theString);
  return string ? string->text.size() : 0;
} CF_CATCH_RETURN(0)

UniChar CFStringGetCharacterAtIndex(CFStringRef theString, CFIndex idx) try {
  const ZRLibraryCall call;
  const __CFString* string = zrcfStringOf(theString);
  if (!string || idx < 0 || idx >= string->text.size()) return 0;
  return string->text.at(int(idx)).unicode();
} CF_CATCH_RETURN(0)

void CFStringGetCharacters(CFStringRef theString, CFRange range, UniChar* buffer) try {
  const ZRLibraryCall call;
  const __CFString* string = zrcfStringOf(theString);
  if (!string || !buffer) return;
  range = zrcfClampedRange(range, string->text.size());
  std::memcpy(buffer, string->text.constData() + range.location, size_t(range.length) * sizeof(UniChar));
} CF_CATCH_VOID

// Valid until the string is changed or released.
const UniChar* CFStringGetCharactersPtr(CFStringRef theString) try {
  const ZRLibraryCall call;
  const __CFString* string = zrcfStringOf(theString);
  return string ? reinterpret_cast<const UniChar*>(string->text.utf16()) : nullptr;
} CF_CATCH_RETURN(nullptr)

// Only constant strings keep their text as bytes; for any other string the caller must
// use CFStringGetCString, which the interface allows by answering null.
const char* CFStringGetCStringPtr(CFStringRef theString, CFStringEncoding encoding) try {
  const ZRLibraryCall call;
  const __CFString* string = zrcfStringOf(theString);
  if (!string || !string->immortal) return nullptr;
  ConstantTable& table = constantTable();
  const std::string* literal = nullptr;
  {
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.literalOf.find(string);
    if (found != table.literalOf.end()) literal = found->second;
  }
  if (!literal) return nullptr;
  if (encoding == kCFStringEncodingUTF8) return literal->c_str();
  const bool singleByte = encoding == kCFStringEncodingASCII || encoding == kCFStringEncodingISOLatin1 ||
                          encoding == kCFStringEncodingWindowsLatin1 || encoding == kCFStringEncodingMacRoman;
  if (!singleByte) return nullptr;
  for (unsigned char byte : *literal) {
    if (byte >= 0x80) return nullptr;  // ASCII bytes are the same in all of these
  }
  return literal->c_str();
} CF_CATCH_RETURN(nullptr)

Boolean CFStringGetCString(CFStringRef theString, char* buffer, CFIndex bufferSize, CFStringEncoding encoding) try {
  const ZRLibraryCall call;
  const __CFString* string = zrcfStringOf(theString);
  if (!buffer || bufferSize <= 0) return false;
  buffer[0] = 0;
  if (!string || !zrcfEncodingIsKnown(encoding)) return false;
  CFIndex used = 0;
  const CFIndex length = string->text.size();
  const CFIndex converted = zrcfEncodeUnits(string->text, CFRangeMake(0, length), encoding, 0, false,
                                            reinterpret_cast<UInt8*>(buffer), bufferSize - 1, &used);
  if (converted != length) {
    buffer[0] = 0;
    return false;
  }
  buffer[used] = 0;
  return true;
} CF_CATCH_RETURN(false)

CFIndex CFStringGetBytes(CFStringRef theString, CFRange range, CFStringEncoding encoding, UInt8 lossByte,
                         Boolean isExternalRepresentation, UInt8* buffer, CFIndex maxBufLen, CFIndex* usedBufLen) try {
  const ZRLibraryCall call;
  const __CFString* string = zrcfStringOf(theString);
  if (!string) {
    if (usedBufLen) *usedBufLen = 0;
    return 0;
  }
  return zrcfEncodeUnits(string->text, range, encoding, lossByte, isExternalRepresentation, buffer, maxBufLen,
                         usedBufLen);
} CF_CATCH_RETURN(0)

CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) try {
  const ZRLibraryCall call;
  if (length < 0 || !zrcfEncodingIsKnown(encoding)) return kCFNotFound;
  CFIndex perUnit = 1;
  switch (encoding) {
    case kCFStringEncodingUTF8: perUnit = 3; break;  // a surrogate pair takes 4 bytes for 2 units
    case kCFStringEncodingUTF16:
    case kCFStringEncodingUTF16BE:
    case kCFStringEncodingUTF16LE: perUnit = 2; break;
    case kCFStringEncodingUTF32: perUnit = 4; break;
    default: break;
  }
  if (length > LONG_MAX / perUnit) return kCFNotFound;
  return length * perUnit;
} CF_CATCH_RETURN(0)

CFIndex CFStringGetMaximumSizeOfFileSystemRepresentation(CFStringRef string) try {
  const ZRLibraryCall call;
  const CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8);
  return size == kCFNotFound ? CFIndex(kCFNotFound) : size + 1;
} CF_CATCH_RETURN(0)

Boolean CFStringGetFileSystemRepresentation(CFStringRef string, char* buffer, CFIndex maxBufLen) try {
  const ZRLibraryCall call;
  return CFStringGetCString(string, buffer, maxBufLen, kCFStringEncodingUTF8);
} CF_CATCH_RETURN(false)

// --- Numeric values ---

namespace {

// Index of the first unit that is not white space.
int skipSpace(const QString& text) {
  int i = 0;
  while (i < text.size() && text.at(i).isSpace()) ++i;
  return i;
}

bool isAsciiDigit(QChar unit) { return unit.unicode() >= '0' && unit.unicode() <= '9'; }

}  // namespace

SInt32 CFStringGetIntValue(CFStringRef str) try {
  const ZRLibraryCall call;
  const QString text = zrcfQString(zrcfStringOf(str));
  int i = skipSpace(text);
  bool negative = false;
  if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
    negative = text.at(i) == QLatin1Char('-');
    ++i;
  }
  // Accumulated as a magnitude up to 2^31, then clamped to the signed range.
  const long long limit = negative ? -static_cast<long long>(INT32_MIN) : INT32_MAX;
  long long magnitude = 0;
  for (; i < text.size() && isAsciiDigit(text.at(i)); ++i) {
    magnitude = magnitude * 10 + (text.at(i).unicode() - '0');
    if (magnitude > limit) magnitude = limit;
  }
  return SInt32(negative ? -magnitude : magnitude);
} CF_CATCH_RETURN(0)

double CFStringGetDoubleValue(CFStringRef str) try {
  const ZRLibraryCall call;
  const QString text = zrcfQString(zrcfStringOf(str));
  int i = skipSpace(text);
  // The longest leading decimal number: sign, digits, a point, digits, and an exponent
  // only when digits follow its letter and sign.
  std::string number;
  if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
    number += char(text.at(i).unicode());
    ++i;
  }
  int digits = 0;
  for (; i < text.size() && isAsciiDigit(text.at(i)); ++i, ++digits) number += char(text.at(i).unicode());
  if (i < text.size() && text.at(i) == QLatin1Char('.')) {
    number += '.';
    for (++i; i < text.size() && isAsciiDigit(text.at(i)); ++i, ++digits) number += char(text.at(i).unicode());
  }
  if (digits == 0) return 0.0;
  if (i < text.size() && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
    int j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-'))) {
      exponent += char(text.at(j).unicode());
      ++j;
    }
    if (j < text.size() && isAsciiDigit(text.at(j))) {
      for (; j < text.size() && isAsciiDigit(text.at(j)); ++j) exponent += char(text.at(j).unicode());
      number += exponent;
    }
  }
  // strtod follows the process locale, which Qt applications set from the environment;
  // numbers in strings always use the C locale's point.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return cLocale ? strtod_l(number.c_str(), nullptr, cLocale) : std::strtod(number.c_str(), nullptr);
} CF_CATCH_RETURN(0)

// --- Splitting and joining ---

CFArrayRef CFStringCreateArrayBySeparatingStrings(CFAllocatorRef alloc, CFStringRef theString,
                                                  CFStringRef separatorString) try {
  const ZRLibraryCall call;
  const __CFString* string = zrcfStringOf(theString);
  const __CFString* separator = zrcfStringOf(separatorString);
  if (!string || !separator) return nullptr;
  const QStringList pieces = separator->text.isEmpty()
                                 ? QStringList{string->text}
                                 : string->text.split(separator->text, Qt::KeepEmptyParts, Qt::CaseSensitive);
  std::vector<const void*> values;
  values.reserve(size_t(pieces.size()));
  for (const QString& piece : pieces) values.push_back(zrcfCreateString(piece));
  CFArrayRef array = CFArrayCreate(alloc, values.data(), CFIndex(values.size()), &kCFTypeArrayCallBacks);
  for (const void* value : values) CFRelease(value);  // the array holds its own references
  return array;
} CF_CATCH_RETURN(nullptr)

// Values that are not strings join as their descriptions.
CFStringRef CFStringCreateByCombiningStrings(CFAllocatorRef, CFArrayRef theArray, CFStringRef separatorString) try {
  const ZRLibraryCall call;
  if (!theArray) return nullptr;
  const QString separator = zrcfQString(zrcfStringOf(separatorString));
  QString joined;
  const CFIndex count = CFArrayGetCount(theArray);
  for (CFIndex i = 0; i < count; ++i) {
    if (i > 0) joined += separator;
    joined += zrcfDescription(CFArrayGetValueAtIndex(theArray, i));
  }
  return zrcfCreateString(joined);
} CF_CATCH_RETURN(nullptr)

// --- Mutation ---

void CFStringAppend(CFMutableStringRef theString, CFStringRef appendedString) try {
  const ZRLibraryCall call;
  __CFString* string = zrcfMutableStringOf(theString);
  const __CFString* appended = zrcfStringOf(appendedString);
  if (!string || !appended) return;
  const QString tail = appended->text;  // a copy: the string may be appended to itself
  string->text.append(tail);
} CF_CATCH_VOID

void CFStringAppendCharacters(CFMutableStringRef theString, const UniChar* chars, CFIndex numChars) try {
  const ZRLibraryCall call;
  __CFString* string = zrcfMutableStringOf(theString);
  if (!string || numChars <= 0 || numChars > INT_MAX || !chars) return;
  string->text.append(reinterpret_cast<const QChar*>(chars), int(numChars));
} CF_CATCH_VOID

void CFStringAppendCString(CFMutableStringRef theString, const char* cStr, CFStringEncoding encoding) try {
  const ZRLibraryCall call;
  __CFString* string = zrcfMutableStringOf(theString);
  if (!string || !cStr) return;
  QString text;
  if (zrcfDecodeBytes(reinterpret_cast<const UInt8*>(cStr), CFIndex(std::strlen(cStr)), encoding, false, &text)) {
    string->text.append(text);
  }
} CF_CATCH_VOID

// As with arrays, an index past the end appends and a negative one does nothing.
void CFStringInsert(CFMutableStringRef str, CFIndex idx, CFStringRef insertedStr) try {
  const ZRLibraryCall call;
  __CFString* string = zrcfMutableStringOf(str);
  const __CFString* inserted = zrcfStringOf(insertedStr);
  if (!string || !inserted || idx < 0) return;
  const QString part = inserted->text;
  string->text.insert(int(std::min<CFIndex>(idx, string->text.size())), part);
} CF_CATCH_VOID

void CFStringDelete(CFMutableStringRef theString, CFRange range) try {
  const ZRLibraryCall call;
  __CFString* string = zrcfMutableStringOf(theString);
  if (!string) return;
  range = zrcfClampedRange(range, string->text.size());
  string->text.remove(int(range.location), int(range.length));
} CF_CATCH_VOID

void CFStringReplace(CFMutableStringRef theString, CFRange range, CFStringRef replacement) try {
  const ZRLibraryCall call;
  __CFString* string = zrcfMutableStringOf(theString);
  const __CFString* with = zrcfStringOf(replacement);
  if (!string || !with) return;
  range = zrcfClampedRange(range, string->text.size());
  const QString part = with->text;
  string->text.replace(int(range.location), int(range.length), part);
} CF_CATCH_VOID

void CFStringReplaceAll(CFMutableStringRef theString, CFStringRef replacement) try {
  const ZRLibraryCall call;
  __CFString* string = zrcfMutableStringOf(theString);
  const __CFString* with = zrcfStringOf(replacement);
  if (!string || !with) return;
  string->text = with->text;
} CF_CATCH_VOID

// The string reads the caller's buffer in place (the caller keeps it alive and may
// change its characters) until the string itself is changed or its characters are asked
// for by pointer, either of which copies the text into storage of its own. The capacity
// is not used: growing always copies.
void CFStringSetExternalCharactersNoCopy(CFMutableStringRef theString, UniChar* chars, CFIndex length, CFIndex) try {
  const ZRLibraryCall call;
  __CFString* string = zrcfMutableStringOf(theString);
  if (!string || length < 0 || length > INT_MAX || (!chars && length > 0)) return;
  string->text = QString::fromRawData(reinterpret_cast<const QChar*>(chars), int(length));
} CF_CATCH_VOID

void CFStringPad(CFMutableStringRef theString, CFStringRef padString, CFIndex length, CFIndex indexIntoPad) try {
  const ZRLibraryCall call;
  __CFString* string = zrcfMutableStringOf(theString);
  if (!string || length < 0 || length > INT_MAX) return;
  QString& text = string->text;
  if (length <= text.size()) {
    text.truncate(int(length));
    return;
  }
  const __CFString* padObject = zrcfStringOf(padString);
  if (!padObject || padObject->text.isEmpty()) return;
  const QString pad = padObject->text;
  if (indexIntoPad < 0 || indexIntoPad >= pad.size()) return;
  CFIndex p = indexIntoPad;
  text.reserve(int(length));
  while (text.size() < length) {
    text.append(pad.at(int(p)));
    p = (p + 1) % pad.size();
  }
} CF_CATCH_VOID

// Removes every copy of trimString repeated at the start and at the end.
void CFStringTrim(CFMutableStringRef theString, CFStringRef trimString) try {
  const ZRLibraryCall call;
  __CFString* string = zrcfMutableStringOf(theString);
  const __CFString* trim = zrcfStringOf(trimString);
  if (!string || !trim || trim->text.isEmpty()) return;
  const QString cut = trim->text;
  const QString& text = string->text;
  int begin = 0, end = text.size();
  while (end - begin >= cut.size() && QStringRef(&text, begin, cut.size()) == cut) begin += cut.size();
  while (end - begin >= cut.size() && QStringRef(&text, end - cut.size(), cut.size()) == cut) end -= cut.size();
  string->text = text.mid(begin, end - begin);
} CF_CATCH_VOID

// White space here includes line and paragraph separators and the other Unicode spaces.
void CFStringTrimWhitespace(CFMutableStringRef theString) try {
  const ZRLibraryCall call;
  __CFString* string = zrcfMutableStringOf(theString);
  if (!string) return;
  const QString& text = string->text;
  int begin = 0, end = text.size();
  while (begin < end && text.at(begin).isSpace()) ++begin;
  while (end > begin && text.at(end - 1).isSpace()) --end;
  string->text = text.mid(begin, end - begin);
} CF_CATCH_VOID

// The case mappings are the locale-independent Unicode ones (including those that
// change the length, such as "ß" to "SS"); the locale argument is ignored.
void CFStringLowercase(CFMutableStringRef theString, const void*) try {
  const ZRLibraryCall call;
  if (__CFString* string = zrcfMutableStringOf(theString)) string->text = string->text.toLower();
} CF_CATCH_VOID

void CFStringUppercase(CFMutableStringRef theString, const void*) try {
  const ZRLibraryCall call;
  if (__CFString* string = zrcfMutableStringOf(theString)) string->text = string->text.toUpper();
} CF_CATCH_VOID

// The first letter of each word in title case, every other letter in lower case. A word
// starts at a letter that follows neither a digit nor a letter (with any marks and
// apostrophes after that letter), so "o'neil's 2nd-hand" becomes "O'neil's 2nd-Hand".
void CFStringCapitalize(CFMutableStringRef theString, const void*) try {
  const ZRLibraryCall call;
  __CFString* string = zrcfMutableStringOf(theString);
  if (!string) return;
  const QString& text = string->text;
  QString result;
  result.reserve(text.size());
  bool inWord = false;
  for (int i = 0; i < text.size();) {
    char32_t cp = text.at(i).unicode();
    int size = 1;
    if (QChar::isHighSurrogate(cp) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(char16_t(cp), text.at(i + 1).unicode());
      size = 2;
    }
    if (QChar::isLetter(cp)) {
      if (inWord) {
        result += text.mid(i, size).toLower();
      } else {
        const uint title = QChar::toTitleCase(uint(cp));
        result += QString::fromUcs4(&title, 1);
      }
      inWord = true;
    } else {
      result += text.mid(i, size);
      inWord = QChar::isDigit(cp) || (inWord && (QChar::isMark(cp) || cp == U'\'' || cp == U'\u2019'));
    }
    i += size;
  }
  string->text = result;
} CF_CATCH_VOID

void CFStringNormalize(CFMutableStringRef theString, CFStringNormalizationForm theForm) try {
  const ZRLibraryCall call;
  __CFString* string = zrcfMutableStringOf(theString);
  if (!string) return;
  QString::NormalizationForm form;
  switch (theForm) {
    case kCFStringNormalizationFormD: form = QString::NormalizationForm_D; break;
    case kCFStringNormalizationFormKD: form = QString::NormalizationForm_KD; break;
    case kCFStringNormalizationFormC: form = QString::NormalizationForm_C; break;
    case kCFStringNormalizationFormKC: form = QString::NormalizationForm_KC; break;
    default: return;
  }
  string->text = string->text.normalized(form);
} CF_CATCH_VOID
