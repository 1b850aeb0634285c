/*
 * Holds the constant table that maps each Global field to its sources and its places in written
 * blocks, and the converters that bring a source value into the field's kind. MetaData walks the
 * table with Begin and End, fetches a source's value and passes it to CreateFieldValue, or to
 * CreateIptcDate when an IPTC date has its time in a second dataset. Converters return a new
 * reference, or null when the value does not fit, and null is what sends the caller on to the next
 * source. No state is kept between calls.
 */
#include "MetaDataFields.h"

#include "MetaValue.h"

#include <CoreFoundation/CFArray.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <iterator>

namespace metafields {

namespace {

using exiftags::Directory;

constexpr ZRMetaDataNameSpace X = kZRMetaDataNameSpaceXMP;
constexpr ZRMetaDataNameSpace E = kZRMetaDataNameSpaceEXIF;
constexpr ZRMetaDataNameSpace T = kZRMetaDataNameSpaceTIFF;
constexpr ZRMetaDataNameSpace IIM = kZRMetaDataNameSpaceIPTCIIM;
constexpr ZRMetaDataNameSpace IPTC = kZRMetaDataNameSpaceIPTC;

// The order inside a source list matters: Load takes it as it stands, and Reconcile uses it
// between sources of equal rank. A list may name at most eight sources, because the ninth slot has
// to stay null as the end mark; DateTime already uses all eight, four of them fallbacks. A row
// with a null XMP property and a false EXIF flag, such as BitsPerSample, is read from files but
// has no place to be written to.
const GlobalField kFields[] = {
    {kOrientation, Kind::Integer, {{X, "tiff:Orientation"}, {T, "Orientation"}}, "tiff:Orientation",
     Directory::Image, 274, true, nullptr, false},
    {kMake, Kind::Text, {{X, "tiff:Make"}, {T, "Make"}}, "tiff:Make", Directory::Image, 271, true, nullptr, true},
    {kModel, Kind::Text, {{X, "tiff:Model"}, {T, "Model"}}, "tiff:Model", Directory::Image, 272, true, nullptr, true},
    {kLensMake, Kind::Text, {{X, "exifEX:LensMake"}, {E, "LensMake"}}, "exifEX:LensMake", Directory::Exif, 42035,
     true, nullptr, true},
    {kLensModel, Kind::Text, {{X, "exifEX:LensModel"}, {X, "aux:Lens"}, {E, "LensModel"}}, "exifEX:LensModel",
     Directory::Exif, 42036, true, nullptr, true},
    {kDateTime,
     Kind::Date,
     {{E, "DateTimeOriginal"},
      {X, "exif:DateTimeOriginal"},
      {X, "photoshop:DateCreated"},
      {IIM, "DateCreated"},
      {E, "DateTimeDigitized", true},
      {X, "xmp:CreateDate", true},
      {IIM, "DigitalCreationDate", true},
      {T, "DateTime", true}},
     "exif:DateTimeOriginal",
     Directory::Exif,
     36867,
     true,
     nullptr,
     false},
    {kISO,
     Kind::Integer,
     {{X, "exif:ISOSpeedRatings"}, {X, "exifEX:PhotographicSensitivity"}, {E, "ISOSpeedRatings"}, {E, kMakerNoteISO, true}},
     "exif:ISOSpeedRatings", Directory::Exif, 34855, true, nullptr, false},
    {kFNumber, Kind::Rational, {{X, "exif:FNumber"}, {E, "FNumber"}}, "exif:FNumber", Directory::Exif, 33437, true,
     nullptr, false},
    {kExposureTime, Kind::Rational, {{X, "exif:ExposureTime"}, {E, "ExposureTime"}}, "exif:ExposureTime",
     Directory::Exif, 33434, true, nullptr, false},
    {kExposureBias, Kind::Rational, {{X, "exif:ExposureBiasValue"}, {E, "ExposureBiasValue"}},
     "exif:ExposureBiasValue", Directory::Exif, 37380, true, nullptr, false},
    {kXResolution, Kind::Rational, {{X, "tiff:XResolution"}, {T, "XResolution"}}, "tiff:XResolution",
     Directory::Image, 282, true, nullptr, false},
    {kYResolution, Kind::Rational, {{X, "tiff:YResolution"}, {T, "YResolution"}}, "tiff:YResolution",
     Directory::Image, 283, true, nullptr, false},
    {kResolutionUnit, Kind::ResolutionUnit, {{X, "tiff:ResolutionUnit"}, {T, "ResolutionUnit"}},
     "tiff:ResolutionUnit", Directory::Image, 296, true, nullptr, false},
    {kPixelWidth, Kind::Integer, {{X, "exif:PixelXDimension"}, {E, "PixelXDimension"}}, "exif:PixelXDimension",
     Directory::Exif, 40962, true, nullptr, false},
    {kPixelHeight, Kind::Integer, {{X, "exif:PixelYDimension"}, {E, "PixelYDimension"}}, "exif:PixelYDimension",
     Directory::Exif, 40963, true, nullptr, false},
    {kBitsPerSample, Kind::Integer, {{T, "BitsPerSample"}}, nullptr, Directory::Image, 0, false, nullptr, false},
    {kSamplesPerPixel, Kind::Integer, {{T, "SamplesPerPixel"}}, nullptr, Directory::Image, 0, false, nullptr,
     false},
    {kCompressedBitsPerPixel, Kind::Rational, {{X, "exif:CompressedBitsPerPixel"}, {E, "CompressedBitsPerPixel"}},
     "exif:CompressedBitsPerPixel", Directory::Exif, 37122, true, nullptr, false},
    {kCopyright, Kind::Text, {{X, "dc:rights"}, {IIM, "CopyrightNotice"}, {IPTC, "CopyrightNotice"}, {T, "Copyright"}},
     "dc:rights", Directory::Image, 33432, true, "CopyrightNotice", true},
    {kArtist, Kind::TextList, {{X, "dc:creator"}, {IIM, "Byline"}, {IPTC, "Byline"}, {T, "Artist"}}, "dc:creator",
     Directory::Image, 315, true, "Byline", true},
    {"Title", Kind::Text, {{X, "dc:title"}, {IIM, "ObjectName"}, {IPTC, "ObjectName"}}, "dc:title",
     Directory::Image, 0, false, "ObjectName", true},
    {"Description", Kind::Text,
     {{X, "dc:description"}, {IIM, "Caption"}, {IPTC, "Caption/Abstract"}, {T, "ImageDescription"}},
     "dc:description", Directory::Image, 270, true, "Caption", true},
    {"Keywords", Kind::TextList, {{X, "dc:subject"}, {IIM, "Keywords"}, {IPTC, "Keywords"}}, "dc:subject",
     Directory::Image, 0, false, "Keywords", true},
    {"Rating", Kind::Integer, {{X, "xmp:Rating"}}, "xmp:Rating", Directory::Image, 0, false, nullptr, true},
    {"Label", Kind::Text, {{X, "xmp:Label"}}, "xmp:Label", Directory::Image, 0, false, nullptr, true},
};

// An empty string counts as no value, so a blank tag does not hide a filled one in a later source.
// A string is retained rather than copied to give the caller its reference, and a whole number
// such as 5 becomes the text "5".
CFTypeRef CreateText(CFTypeRef value) {
  CFStringRef text = metavalue::GetString(value);
  if (text) return CFStringGetLength(text) > 0 ? CFRetain(text) : nullptr;
  int64_t whole = 0;
  if (metavalue::GetInteger(value, &whole)) return metavalue::CreateString(std::to_string(whole));
  return nullptr;
}

// Elements that are empty or not strings are dropped: "Ann", "" and "Bo" leave "Ann" and "Bo". If
// nothing remains the result is null rather than an empty list, so that the next source is tried.
CFTypeRef CreateTextList(CFTypeRef value) {
  CFMutableArrayRef list = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  if (!list) return nullptr;
  CFArrayRef elements = metavalue::CreateList(value);
  if (elements) {
    for (CFIndex i = 0; i < CFArrayGetCount(elements); ++i) {
      CFTypeRef element = CFArrayGetValueAtIndex(elements, i);
      if (metavalue::IsString(element) && CFStringGetLength(static_cast<CFStringRef>(element)) > 0)
        CFArrayAppendValue(list, element);
    }
    CFRelease(elements);
  }
  if (CFArrayGetCount(list) == 0) {
    CFRelease(list);
    return nullptr;
  }
  return list;
}

// The length is checked first, so the loop never reads past the end of a short string.
bool Digits(const std::string& text, size_t at, size_t count) {
  if (text.size() < at + count) return false;
  for (size_t i = at; i < at + count; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// Call it only on a range that Digits has accepted: stoi throws on text that does not start with a
// number. The callers ask for at most four digits, which always fit an int.
int Number(const std::string& text, size_t at, size_t count) { return std::stoi(text.substr(at, count)); }

}  // namespace

// The key is compared with strcmp and must not be null. The names are those of the date sources in
// the table, so a new IPTC date source needs its time dataset added here, or its time of day is
// lost.
const char* IptcTimeOf(const char* dateKey) {
  if (std::strcmp(dateKey, "DateCreated") == 0) return "TimeCreated";
  if (std::strcmp(dateKey, "DigitalCreationDate") == 0) return "DigitalCreationTime";
  return nullptr;
}

// The date "20240315" with the time "143005-0500" becomes "2024:03:15 14:30:05". The date alone
// decides whether there is a result; a missing or malformed time gives 00:00:00.
CFTypeRef CreateIptcDate(CFTypeRef date, CFTypeRef time) {
  const std::string day = metavalue::Utf8(metavalue::GetString(metavalue::First(date)));
  // Exactly eight digits are required, which also makes the three Number calls below safe from
  // exceptions.
  if (day.size() != 8 || !Digits(day, 0, 8)) return nullptr;
  ZRDateComponents c{};
  c.year = Number(day, 0, 4);
  c.month = Number(day, 4, 2);
  c.day = Number(day, 6, 2);
  // The time as the photo's clock showed it; its offset from UTC ("-0500") is not part of
  // the EXIF form.
  const std::string clock = metavalue::Utf8(metavalue::GetString(metavalue::First(time)));
  // Only the first six characters have to be digits; whatever follows them is ignored.
  if (clock.size() >= 6 && Digits(clock, 0, 6)) {
    c.hour = Number(clock, 0, 2);
    c.minute = Number(clock, 2, 2);
    c.second = Number(clock, 4, 2);
    // One part out of range clears all three, so "250000" becomes midnight and the day is still
    // kept. A second of 60 passes, as a leap second can carry it.
    if (c.hour > 23 || c.minute > 59 || c.second > 60) c.hour = c.minute = c.second = 0;
  }
  // Month or day 00 means unknown in IPTC; the EXIF form has no such date.
  char text[48];
  // The form takes 19 characters, as the year has at most four digits and the other parts two, so
  // it fits the buffer with its terminating null.
  std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour, c.minute,
                c.second);
  // Month and day have not been checked up to here. Reading the text back through the EXIF parser
  // applies the same test as for dates from EXIF, and a refused date becomes null.
  ZRDateComponents checked{};
  return metavalue::ParseExifDate(text, &checked) ? metavalue::CreateExifDate(checked) : nullptr;
}

const GlobalField* Begin() { return std::begin(kFields); }
// One past the last row: callers stop on reaching it and must not read through it.
const GlobalField* End() { return std::end(kFields); }

// Compares the exact name, case included, row by row. The row found lies in the constant table, so
// the pointer stays valid and is not to be freed; null means that no field has that key.
const GlobalField* Find(const char* key) {
  for (const GlobalField& field : kFields)
    if (std::strcmp(field.key, key) == 0) return &field;
  return nullptr;
}

// The string is not a new reference, so callers pass it straight to CF calls and never release it.
CFStringRef Key(const char* name) { return __CFStringMakeConstantString(name); }

CFTypeRef CreateFieldValue(const GlobalField& field, ZRMetaDataNameSpace nameSpace, CFTypeRef value) {
  if (!value) return nullptr;
  switch (field.kind) {
    case Kind::Text:
      return CreateText(value);
    case Kind::TextList:
      return CreateTextList(value);
    case Kind::Integer: {
      int64_t whole = 0;
      // Making a new number brings the value into one form whatever form the source used, which
      // lets HoldsOnlyAFallback compare converted values with CFEqual.
      return metavalue::GetInteger(value, &whole) ? metavalue::CreateNumber(whole) : nullptr;
    }
    case Kind::Rational: {
      metavalue::Rational r;
      return metavalue::GetRational(value, &r) ? metavalue::CreateRational(r.numerator, r.denominator) : nullptr;
    }
    // IPTC dates do not come this way from MetaData: CreateSourceValue sends them to
    // CreateIptcDate, which can join the time of day from its own dataset.
    case Kind::Date: {
      const std::string text = metavalue::Utf8(metavalue::GetString(value));
      ZRDateComponents c{};
      // An XMP value is tried in the XMP form first and then in the EXIF form, so a packet holding
      // "2024:03:15 14:30:05" still gives a date. Other namespaces are read in the EXIF form only.
      const bool parsed = nameSpace == kZRMetaDataNameSpaceXMP
                              ? (metavalue::ParseXmpDate(text, &c) || metavalue::ParseExifDate(text, &c))
                              : metavalue::ParseExifDate(text, &c);
      return parsed ? metavalue::CreateExifDate(c) : nullptr;
    }
    case Kind::ResolutionUnit: {
      // The files' unit (2 inch, 3 centimetre) as the document's density unit.
      int64_t unit = 0;
      // A value that is no number gives null and leaves the field as it was, unlike an unknown
      // unit, which is answered with 0 below.
      if (!metavalue::GetInteger(value, &unit)) return nullptr;
      // The two numberings differ by one: 2 becomes 1 (inch) and 3 becomes 2 (centimetre). Any
      // other number, the file's 1 included, becomes 0, which is a real value and so ends the
      // search through the sources.
      return metavalue::CreateNumber(unit == 2 ? 1 : unit == 3 ? 2 : 0);
    }
  }
  return nullptr;
}

}  // namespace metafields
