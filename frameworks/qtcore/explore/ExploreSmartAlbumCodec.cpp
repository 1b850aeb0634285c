/*
 * Converts a smart album's search criteria to an XML property list and back. Encoding fills a
 * dictionary through Writer and serialises it; decoding parses the bytes, checks the version and
 * reads each value through Reader with type and range checks. Both directions share the key names,
 * so a key changed on one side must change on the other. Criteria that are not in use are mostly
 * left out, and the reader turns a missing or unusable value into its default. Texts that XML
 * cannot carry faithfully travel as UTF-16 data, which both sides recognise by the value's type.
 */
#include "ExploreSmartAlbumCodec.h"

#include "ExploreCF.h"
#include "ExplorePaths.h"

#include <ZRQtBase/ZRQtStringUtils.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFPropertyList.h>

#include <limits>

namespace explore {

namespace {

using Params = ZRExploreSearchParams;

// The decoder accepts versions from 1 up to this one. Raising it keeps older albums readable,
// while code with a lower number refuses the newer ones.
constexpr int64_t kVersion = 1;

// ---- Writing ---------------------------------------------------------------------------------

// Whether the XML form would change or refuse the text: control characters (a carriage
// return comes back as a line feed), U+FFFE, U+FFFF and surrogates.
bool needsData(const QString& text) {
  for (const QChar c : text) {
    // Tab and line feed survive XML and stay allowed. Any surrogate, even one of a valid pair,
    // selects the data form, so a text with an emoji beyond U+FFFF is stored as data.
    const ushort u = c.unicode();
    if ((u < 0x20 && u != '\t' && u != '\n') || u == 0xFFFE || u == 0xFFFF || c.isSurrogate()) return true;
  }
  return false;
}

// A text as the property list carries it: a string, or, when the XML form cannot carry
// it, its UTF-16 code units (little-endian) as data. +1.
CFTypeRef createTextValue(const QString& text) {
  if (!needsData(text)) return ZRQtStringUtils::createCFStringRefFromQString(text);
  QByteArray units;
  units.reserve(text.size() * 2);
  for (const QChar c : text) {
    // Low byte first, whatever the machine's byte order. The text "A" followed by a carriage
    // return becomes 41 00 0D 00.
    units.append(static_cast<char>(c.unicode() & 0xFF));
    units.append(static_cast<char>(c.unicode() >> 8));
  }
  return CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(units.constData()), units.size());
}

// The text of a string or of UTF-16 data; false for anything else.
bool textOfValue(CFTypeRef value, QString& text) {
  // CFGetTypeID must not be given null, and a missing key arrives here as null.
  if (!value) return false;
  if (CFGetTypeID(value) == CFStringGetTypeID()) {
    text = ZRQtStringUtils::createQStringFromCFStringRef(static_cast<CFStringRef>(value));
    return true;
  }
  if (CFGetTypeID(value) != CFDataGetTypeID()) return false;
  const auto data = static_cast<CFDataRef>(value);
  const CFIndex length = CFDataGetLength(data);
  // Each code unit takes two bytes, so an odd length cannot come from createTextValue. Refusing it
  // also keeps bytes[i + 1] within the data.
  if (length % 2 != 0) return false;
  const UInt8* bytes = CFDataGetBytePtr(data);
  text.clear();
  text.reserve(static_cast<int>(length / 2));
  // Reverses the order used when writing: the bytes 0D 00 give 0x000D. The bytes are unsigned, so
  // no sign bits spill into the upper half.
  for (CFIndex i = 0; i < length; i += 2) text.append(QChar(static_cast<ushort>(bytes[i] | (bytes[i + 1] << 8))));
  return true;
}

// Collects the criteria in a dictionary it owns. The dictionary and the arrays retain what is put
// into them, which is why the methods can drop their own references on return. Empty texts, empty
// lists and false flags are not written.
class Writer {
 public:
  Writer()
      : mDictionary(CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                              &kCFTypeDictionaryValueCallBacks)) {}
  CFMutableDictionaryRef get() const { return mDictionary.get(); }

  void number(const char* key, int64_t value) {
    ZRCFRef<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberSInt64Type, &value));
    put(key, number.get());
  }
  void flag(const char* key, bool value) {
    // False is expressed by leaving the key out, which Reader::flag reads as false.
    if (value) put(key, kCFBooleanTrue);
  }
  void text(const char* key, const QString& value) {
    if (value.isEmpty()) return;
    ZRCFRef<CFTypeRef> text(createTextValue(value));
    put(key, text.get());
  }
  void texts(const char* key, const QStringList& values) {
    if (values.isEmpty()) return;
    ZRCFRef<CFMutableArrayRef> array(CFArrayCreateMutable(nullptr, values.size(), &kCFTypeArrayCallBacks));
    for (const QString& value : values) {
      ZRCFRef<CFTypeRef> text(createTextValue(value));
      CFArrayAppendValue(array.get(), text.get());
    }
    put(key, array.get());
  }
  void numbers(const char* key, const QList<int32_t>& values) {
    if (values.isEmpty()) return;
    ZRCFRef<CFMutableArrayRef> array(CFArrayCreateMutable(nullptr, values.size(), &kCFTypeArrayCallBacks));
    for (const int32_t value : values) {
      // Stored as 32 bits but read back as 64: CFNumber converts between the widths, so the two
      // need not agree.
      ZRCFRef<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberSInt32Type, &value));
      CFArrayAppendValue(array.get(), number.get());
    }
    put(key, array.get());
  }

 private:
  void put(const char* key, CFTypeRef value) {
    ZRCFRef<CFStringRef> name(CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8));
    CFDictionarySetValue(mDictionary.get(), name.get(), value);
  }
  ZRCFRef<CFMutableDictionaryRef> mDictionary;
};

// ---- Reading ---------------------------------------------------------------------------------

class Reader {
 public:
  // The dictionary is borrowed and has to outlive the reader. In decodeSmartAlbumCriteria the
  // parsed list holds it.
  explicit Reader(CFDictionaryRef dictionary) : mDictionary(dictionary) {}

  // The result is borrowed from the dictionary, so callers must not release it. It is null if the
  // key is missing.
  CFTypeRef value(const char* key) const {
    ZRCFRef<CFStringRef> name(CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8));
    return CFDictionaryGetValue(mDictionary, name.get());
  }
  // Accepts an integer within low and high, both included. On any refusal out keeps its old value,
  // so a caller can preset it.
  bool number(const char* key, int64_t low, int64_t high, int64_t& out) const {
    const CFTypeRef found = value(key);
    if (!found || CFGetTypeID(found) != CFNumberGetTypeID()) return false;
    int64_t number = 0;
    // A real number is refused even if it is whole, so 2.0 is not taken for 2.
    if (CFNumberIsFloatType(static_cast<CFNumberRef>(found))) return false;
    if (!CFNumberGetValue(static_cast<CFNumberRef>(found), kCFNumberSInt64Type, &number)) return false;
    if (number < low || number > high) return false;
    out = number;
    return true;
  }
  int32_t integer(const char* key, int32_t low, int32_t high, int32_t fallback) const {
    int64_t number = 0;
    // An out-of-range value gives the fallback and is not clamped: 7 for a range of 0 to 5 with
    // fallback 0 reads as 0. The check comes before the cast, so nothing is cut off to 32 bits.
    // The local variable hides the method of the same name, hence this->.
    return this->number(key, low, high, number) ? static_cast<int32_t>(number) : fallback;
  }
  bool flag(const char* key) const {
    const CFTypeRef found = value(key);
    return found && CFGetTypeID(found) == CFBooleanGetTypeID() && CFBooleanGetValue(static_cast<CFBooleanRef>(found));
  }
  QString text(const char* key) const {
    QString out;
    // A missing key and a value of the wrong type both read as empty text, the same as a criterion
    // that is not set.
    return textOfValue(value(key), out) ? out : QString();
  }
  // The texts of an array; other elements are passed over.
  QStringList texts(const char* key) const {
    QStringList out;
    const CFTypeRef found = value(key);
    if (!found || CFGetTypeID(found) != CFArrayGetTypeID()) return out;
    const auto array = static_cast<CFArrayRef>(found);
    for (CFIndex i = 0; i < CFArrayGetCount(array); ++i) {
      QString text;
      if (textOfValue(CFArrayGetValueAtIndex(array, i), text)) out << text;
    }
    return out;
  }
  QList<int32_t> numbers(const char* key, int32_t low, int32_t high) const {
    QList<int32_t> out;
    const CFTypeRef found = value(key);
    if (!found || CFGetTypeID(found) != CFArrayGetTypeID()) return out;
    const auto array = static_cast<CFArrayRef>(found);
    for (CFIndex i = 0; i < CFArrayGetCount(array); ++i) {
      const CFTypeRef element = CFArrayGetValueAtIndex(array, i);
      int64_t number = 0;
      // Unusable elements are dropped one by one and the rest is kept. With a range of 0 to 4, the
      // list 1, 9, 3 reads as 1, 3.
      if (!element || CFGetTypeID(element) != CFNumberGetTypeID() ||
          CFNumberIsFloatType(static_cast<CFNumberRef>(element)) ||
          !CFNumberGetValue(static_cast<CFNumberRef>(element), kCFNumberSInt64Type, &number) || number < low ||
          number > high)
        continue;
      out << static_cast<int32_t>(number);
    }
    return out;
  }
  QDateTime date(const char* key) const {
    int64_t millis = 0;
    // The years 1 to 9999, as far as QDateTime keeps them exactly.
    if (!number(key, -62135596800000LL, 253402300799999LL, millis)) return QDateTime();
    // The stored number is a moment in UTC milliseconds, so an album read in another time zone
    // still means the same instant, shown in local time.
    return QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC).toLocalTime();
  }

 private:
  CFDictionaryRef mDictionary;
};

int32_t compareType(const Reader& reader, const char* key) {
  // The first and last of the compare types serve as the range, so a new type has to lie between
  // them to be read back. Anything else falls back to "contains".
  return reader.integer(key, Params::kTextEquals, Params::kTextEndsWith, Params::kTextContains);
}

}  // namespace

int32_t encodeSmartAlbumCriteria(const Params& params, QByteArray& bytes) {
  bytes.clear();
  Writer w;
  w.number("Version", kVersion);
  QStringList parents;
  for (const ZRExploreKey& parent : params.parents()) parents << parent.show();
  w.texts("Parents", parents);
  w.text("Album", params.album().show());
  w.flag("Recursive", params.recursive());
  w.flag("Favorite", params.favorite());
  w.flag("WatchedContent", params.searchWatchedContent());
  w.flag("Exists", params.exists());
  // An unknown type is left out, and the decoder falls back to the same value when the key is
  // missing. Width, height, orientation and file type below work the same way.
  if (params.itemType() != kExploreItemTypeUnknown) w.number("ItemType", params.itemType());
  w.text("Text", params.text());
  // Stored only while it is a criterion (earlier albums stored ratings above 0 alone).
  if (params.ratingInUse()) w.number("Rating", params.rating());
  w.number("RatingCompare", params.ratingCompareType());
  w.numbers("UserFlags", params.userFlags());
  w.texts("Labels", params.labels());
  w.number("DateRangeType", params.dateRangeType());
  // An open end of the range is stored by omission and comes back as an invalid date.
  if (params.captureStart().isValid()) w.number("CaptureStart", params.captureStart().toMSecsSinceEpoch());
  if (params.captureEnd().isValid()) w.number("CaptureEnd", params.captureEnd().toMSecsSinceEpoch());
  w.texts("Keywords", params.keywords());
  w.text("Author", params.author());
  w.text("Description", params.description());
  w.text("Camera", params.camera());
  w.text("Lens", params.lens());
  w.text("FocalLength", params.focalLength());
  w.text("Aperture", params.aperture());
  w.text("ShutterSpeed", params.shutterSpeed());
  w.text("ISO", params.iso());
  w.text("FileName", params.fileName());
  w.number("FileNameCompare", params.fileNameCompareType());
  w.text("FilePath", params.filePath());
  w.number("FilePathCompare", params.filePathCompareType());
  if (params.width() > 0) w.number("Width", params.width());
  if (params.height() > 0) w.number("Height", params.height());
  if (params.orientation() != Params::kOrientationNone) w.number("Orientation", params.orientation());
  if (params.fileType() != Params::kFileTypeNone) w.number("FileType", params.fileType());
  ZRCFRef<CFDataRef> data(CFPropertyListCreateXMLData(nullptr, w.get()));
  if (!data) {
    ZRLogUTF8("Catalogue: a smart album's criteria could not be stored.\n");
    return EXPLORE_LOGGED(kZRAllocationErr);
  }
  // QByteArray copies the bytes here, so the result stays valid after data is released on return.
  bytes = QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(data.get())),
                     static_cast<int>(CFDataGetLength(data.get())));
  return 0;
}

// Fills params from stored bytes. Until the version has been accepted params is not touched, so a
// failure leaves the caller's values as they were. After that every criterion is set or cleared,
// so nothing of an earlier search remains.
int32_t decodeSmartAlbumCriteria(const QByteArray& bytes, Params& params) {
  ZRCFRef<CFDataRef> data(
      CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.constData()), static_cast<CFIndex>(bytes.size())));
  if (!data) return kZRAllocationErr;
  ZRCFRef<CFPropertyListRef> list(CFPropertyListCreateWithData(nullptr, data.get(), 0, nullptr, nullptr));
  // Bytes that do not parse give null, and a valid property list may also have an array or a
  // string at its root. Both are refused before the cast to a dictionary.
  if (!list || CFGetTypeID(list.get()) != CFDictionaryGetTypeID()) return kZRInvalidDataErr;
  const Reader r(static_cast<CFDictionaryRef>(list.get()));
  int64_t version = 0;
  if (!r.number("Version", 1, kVersion, version)) return kZRInvalidDataErr;

  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  QList<ZRExploreKey> parents;
  // Unusable array elements were already passed over by texts; empty ones are dropped here, so no
  // parent key is made from an empty text.
  for (const QString& parent : r.texts("Parents"))
    if (!parent.isEmpty()) parents << ZRExploreKey(parent);
  params.setParents(parents);
  params.setAlbum(ZRExploreKey(r.text("Album")));
  params.setRecursive(r.flag("Recursive"));
  params.setFavorite(r.flag("Favorite"));
  params.setSearchWatchedContent(r.flag("WatchedContent"));
  params.setExists(r.flag("Exists"));
  params.setType(r.integer("ItemType", kExploreItemTypeUnknown, kExploreItemTypeSmartAlbum, kExploreItemTypeUnknown));
  params.setText(r.text("Text"));
  int64_t rating = 0;
  // A rating of 0 is a criterion of its own, so it cannot also stand for "no rating". Only a
  // missing or out-of-range value clears it.
  if (r.number("Rating", 0, 5, rating))
    params.setRating(static_cast<int32_t>(rating));
  else
    params.clearRating();
  // Being within 0 to 4 is not enough: just "equal" and "at most" are kept as they are, and any
  // other number becomes "at least".
  const int32_t compare = r.integer("RatingCompare", 0, 4, Params::kRatingAtLeast);
  params.setRatingCompareType(compare == Params::kRatingEqual || compare == Params::kRatingAtMost ? compare
                                                                                                 : Params::kRatingAtLeast);
  params.setUserFlags(r.numbers("UserFlags", 0, 4));
  params.setLabels(r.texts("Labels"));
  // A type no preset knows is kept: the editor shows it as a custom range.
  params.setDateRangeType(r.integer("DateRangeType", -kMax, kMax, 4));
  params.setCaptureDate(r.date("CaptureStart"), r.date("CaptureEnd"));
  params.setKeywords(r.texts("Keywords"));
  params.setAuthor(r.text("Author"));
  params.setDescription(r.text("Description"));
  params.setCamera(r.text("Camera"));
  params.setLens(r.text("Lens"));
  params.setFocalLength(r.text("FocalLength"));
  params.setAperture(r.text("Aperture"));
  params.setShutterSpeed(r.text("ShutterSpeed"));
  params.setISO(r.text("ISO"));
  params.setName(r.text("FileName"), compareType(r, "FileNameCompare"));
  params.setFilePath(r.text("FilePath"), compareType(r, "FilePathCompare"));
  // A missing, negative or oversized width or height reads as 0, the value the encoder leaves out.
  params.setWidth(r.integer("Width", 0, kMax, 0));
  params.setHeight(r.integer("Height", 0, kMax, 0));
  params.setOrientation(r.integer("Orientation", Params::kOrientationNone, Params::kOrientationSquare,
                                  Params::kOrientationNone));
  params.setFileType(r.integer("FileType", Params::kFileTypeNone, Params::kFileTypeDNG, Params::kFileTypeNone));
  return 0;
}

}  // namespace explore
