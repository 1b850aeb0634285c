/*
 * Converts GPS properties both ways between XMP text and the values kept in a GPS dictionary.
 * FromXmp splits a text into EXIF-style fields, and ToXmp walks the tag table and joins fields
 * back into texts. Coordinates, the time stamp and the version have their own code; other names
 * are converted by the type their table entry gives. Input that cannot be converted is skipped
 * without an error. No state is kept between calls.
 */
#include "XmpGps.h"

#include "ExifTagTable.h"
#include "MetaDataFields.h"
#include "MetaValue.h"

#include <CoreFoundation/CFArray.h>

#include <cctype>
#include <cmath>
#include <cstdio>

namespace xmpgps {

namespace {

using exiftags::Directory;

// Both directions use this list to pick the coordinate form. A name added here also needs a table
// entry for the name plus "Ref", where its letter is stored.
bool IsCoordinate(const std::string& name) {
  return name == "GPSLatitude" || name == "GPSLongitude" || name == "GPSDestLatitude" ||
         name == "GPSDestLongitude";
}

// Takes over the caller's reference to the value and releases it once stored, so pass only created
// or retained values. Null leaves the field as it was, which lets callers pass a failed conversion
// straight in.
void Set(CFMutableDictionaryRef gps, const char* key, CFTypeRef value) {
  if (!value) return;
  CFDictionarySetValue(gps, metafields::Key(key), value);
  CFRelease(value);
}

// A decimal text ("12.345") as a rational (12345/1000), keeping at most six decimals.
bool DecimalRational(const std::string& text, metavalue::Rational* out) {
  int64_t whole = 0, fraction = 0, scale = 1;
  size_t i = 0;
  bool digits = false;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    whole = whole * 10 + (text[i++] - '0');
    digits = true;
    // Checked after each digit, so a long run of digits ends here before it can overflow. It also
    // keeps whole * scale within 64 bits: at most 100000 * 1000000 plus the fraction.
    if (whole > 100000) return false;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      // Digits after the sixth decimal are read but dropped, not rounded: "1.23456789" gives
      // 1234567/1000000.
      if (scale < 1000000) {
        fraction = fraction * 10 + (text[i] - '0');
        scale *= 10;
      }
      ++i;
      digits = true;
    }
  }
  // The whole text must be used up, so signs, spaces and a second comma are refused. "5." passes
  // as 5/1, while "." has no digit and fails.
  if (!digits || i != text.size()) return false;
  out->numerator = whole * scale + fraction;
  out->denominator = scale;
  return true;
}

CFArrayRef CreateRationals(const metavalue::Rational* parts, int count) {
  return metavalue::CreateListOf(count, [&](CFIndex i) {
    return static_cast<CFTypeRef>(metavalue::CreateRational(parts[i].numerator, parts[i].denominator));
  });
}

// Reads "48,30,15.25N" as 48/1, 30/1, 1525/100 and "N". The two-part "48,30.5N" gives 48/1, 305/10
// and seconds left at 0/1.
void CoordinateFromXmp(const std::string& name, const std::string& text, CFMutableDictionaryRef gps) {
  if (text.size() < 2) return;
  const char reference = static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
  if (reference != 'N' && reference != 'S' && reference != 'E' && reference != 'W') return;
  const std::string body = text.substr(0, text.size() - 1);
  const size_t first = body.find(',');
  if (first == std::string::npos) return;
  const size_t second = body.find(',', first + 1);
  metavalue::Rational parts[3] = {{0, 1}, {0, 1}, {0, 1}};
  if (!DecimalRational(body.substr(0, first), &parts[0])) return;
  if (second == std::string::npos) {
    if (!DecimalRational(body.substr(first + 1), &parts[1])) return;
  } else if (!DecimalRational(body.substr(first + 1, second - first - 1), &parts[1]) ||
             !DecimalRational(body.substr(second + 1), &parts[2])) {
    return;
  }
  // Nothing is stored until all parts have parsed, so a malformed text leaves both the coordinate
  // and its reference untouched.
  const exiftags::TagInfo* coordinate = exiftags::FindByName(Directory::Gps, name);
  if (!coordinate) return;
  Set(gps, coordinate->name, CreateRationals(parts, 3));
  const char referenceText[2] = {reference, 0};
  const std::string referenceKey = name + "Ref";
  const exiftags::TagInfo* info = exiftags::FindByName(Directory::Gps, referenceKey);
  if (info) Set(gps, info->name, metavalue::CreateString(referenceText));
}

// An integer, rational or text tag of the GPS table, from XMP text.
CFTypeRef CreateTagValue(const exiftags::TagInfo& info, CFTypeRef value) {
  using namespace exiftags;
  if (info.type == kTypeAscii || info.store == Store::CharsetText) {
    CFStringRef text = metavalue::GetString(value);
    // GetString lends its result, but Set releases what it is given, so the text is retained to
    // match the created numbers below.
    return text ? CFRetain(text) : nullptr;
  }
  if (info.type == kTypeRational || info.type == kTypeSRational) {
    metavalue::Rational r;
    return metavalue::GetRational(value, &r) ? metavalue::CreateRational(r.numerator, r.denominator) : nullptr;
  }
  int64_t whole = 0;
  return metavalue::GetInteger(value, &whole) ? metavalue::CreateNumber(whole) : nullptr;
}

std::string RationalText(const metavalue::Rational& r) {
  return std::to_string(r.numerator) + "/" + std::to_string(r.denominator);
}

// A rational as a decimal text with up to six places, exact when its denominator is a
// power of ten up to a million.
std::string DecimalText(const metavalue::Rational& r) {
  char text[64];
  std::snprintf(text, sizeof(text), "%.6f", static_cast<double>(r.numerator) / static_cast<double>(r.denominator));
  std::string out = text;
  while (!out.empty() && out.back() == '0') out.pop_back();
  // The point stops the loop above, so zeros of the whole part survive: "30.000000" becomes "30."
  // and then "30", and "15.250000" becomes "15.25".
  if (!out.empty() && out.back() == '.') out.pop_back();
  return out;
}

// The zero test must come first, as the remainder by 0 is undefined.
bool Whole(const metavalue::Rational& r) { return r.denominator != 0 && r.numerator % r.denominator == 0; }

bool CoordinateText(CFTypeRef coordinate, CFTypeRef reference, std::string* out) {
  metavalue::Rational parts[3];
  for (int i = 0; i < 3; ++i)
    if (!metavalue::GetRationalAt(coordinate, i, &parts[i]) || parts[i].denominator <= 0 || parts[i].numerator < 0)
      return false;
  // Called for its range check alone: the sign does not matter, so no reference is passed, and the
  // result is overwritten further down.
  double degrees = 0;
  if (!CoordinateDegrees(coordinate, nullptr, &degrees)) return false;
  std::string letter = metavalue::Utf8(metavalue::GetString(reference));
  if (letter.empty()) return false;
  letter = letter.substr(0, 1);
  // Only the seconds may carry decimals in this form: 48/1, 30/1, 1525/100 with "N" gives
  // "48,30,15.25N".
  if (Whole(parts[0]) && Whole(parts[1])) {
    *out = std::to_string(parts[0].numerator / parts[0].denominator) + "," +
           std::to_string(parts[1].numerator / parts[1].denominator) + "," + DecimalText(parts[2]) + letter;
    return true;
  }
  // Fractional degrees or minutes: the "DDD,MM.mmk" form.
  degrees = static_cast<double>(parts[0].numerator) / static_cast<double>(parts[0].denominator);
  // Seconds are folded into the minutes, and the fraction of a degree is added below. 485/10, 0/1,
  // 0/1 has 48 whole degrees and 0.5 * 60 minutes, giving "48,30.000000N".
  const double minutes = static_cast<double>(parts[1].numerator) / static_cast<double>(parts[1].denominator) +
                         static_cast<double>(parts[2].numerator) / static_cast<double>(parts[2].denominator) / 60.0;
  const double whole = std::floor(degrees);
  char text[64];
  // The cast to int cannot overflow, because the check above keeps degrees at 360 or less.
  std::snprintf(text, sizeof(text), "%d,%.6f%s", static_cast<int>(whole), minutes + (degrees - whole) * 60.0,
                letter.c_str());
  *out = text;
  return true;
}

}  // namespace

void FromXmp(const std::string& name, CFTypeRef value, CFMutableDictionaryRef gps) {
  if (!gps || !value) return;
  const std::string text = metavalue::Utf8(metavalue::GetString(value));
  if (IsCoordinate(name)) {
    CoordinateFromXmp(name, text, gps);
    return;
  }
  if (name == "GPSTimeStamp") {
    ZRDateComponents c{};
    if (!metavalue::ParseXmpDate(text, &c)) return;
    // One text fills two fields: "2024-05-06T07:08:09Z" gives 7/1, 8/1, 9/1 here and "2024:05:06"
    // as the date stamp.
    const metavalue::Rational time[3] = {{c.hour, 1}, {c.minute, 1}, {c.second, 1}};
    Set(gps, "GPSTimeStamp", CreateRationals(time, 3));
    char date[16];
    std::snprintf(date, sizeof(date), "%04d:%02d:%02d", c.year, c.month, c.day);
    Set(gps, "GPSDateStamp", metavalue::CreateString(date));
    return;
  }
  if (name == "GPSVersionID") {
    int parts[4] = {};
    // Fewer than four numbers store nothing, and neither does a part outside 0 to 255.
    if (std::sscanf(text.c_str(), "%d.%d.%d.%d", &parts[0], &parts[1], &parts[2], &parts[3]) != 4) return;
    for (int part : parts)
      if (part < 0 || part > 255) return;
    Set(gps, "GPSVersionID", metavalue::CreateListOf(4, [&](CFIndex i) {
          return static_cast<CFTypeRef>(metavalue::CreateNumber(parts[i]));
        }));
    return;
  }
  // Names the GPS table does not know are dropped.
  const exiftags::TagInfo* info = exiftags::FindByName(Directory::Gps, name);
  if (info) Set(gps, info->name, CreateTagValue(*info, value));
}

// One field that does not convert is left out and the rest go on. ApplyGps compares these texts
// with the packet's own and rewrites a property when they differ, so changing a format here also
// rewrites properties whose value stayed the same.
std::vector<Property> ToXmp(CFDictionaryRef gps) {
  std::vector<Property> out;
  if (!gps) return out;
  auto get = [&](const char* key) { return CFDictionaryGetValue(gps, metafields::Key(key)); };
  for (const exiftags::TagInfo* info = exiftags::Begin(); info != exiftags::End(); ++info) {
    if (info->directory != Directory::Gps) continue;
    const std::string name = info->name;
    CFTypeRef value = get(info->name);
    if (!value) continue;
    std::string text;
    if (IsCoordinate(name)) {
      // A coordinate without its reference yields no property, since the XMP text has to end in
      // the letter.
      if (!CoordinateText(value, get((name + "Ref").c_str()), &text)) continue;
    } else if (name == "GPSLatitudeRef" || name == "GPSLongitudeRef" || name == "GPSDestLatitudeRef" ||
               name == "GPSDestLongitudeRef" || name == "GPSDateStamp") {
      continue;  // carried inside the coordinate and the time stamp
    } else if (name == "GPSTimeStamp") {
      ZRDateComponents c{};
      metavalue::Rational parts[3];
      // The XMP property is a full date and time, so a time of day without a readable date stamp
      // is not written.
      if (!metavalue::ParseExifDate(metavalue::Utf8(metavalue::GetString(get("GPSDateStamp"))), &c)) continue;
      bool ok = true;
      // Stops reading at the first bad part, and makes sure the divisions below never divide by 0.
      for (int i = 0; i < 3; ++i)
        ok = ok && metavalue::GetRationalAt(value, i, &parts[i]) && parts[i].denominator > 0;
      if (!ok) continue;
      char stamp[48];
      // Integer division drops a fraction of a second: 1225/100 is written as 12.
      std::snprintf(stamp, sizeof(stamp), "%04d-%02d-%02dT%02lld:%02lld:%02lldZ", c.year, c.month, c.day,
                    static_cast<long long>(parts[0].numerator / parts[0].denominator),
                    static_cast<long long>(parts[1].numerator / parts[1].denominator),
                    static_cast<long long>(parts[2].numerator / parts[2].denominator));
      text = stamp;
    } else if (name == "GPSVersionID") {
      int64_t parts[4];
      // The count is tested before the loop because reading past the end of a CFArray is an error.
      bool ok = metavalue::IsArray(value) && CFArrayGetCount(static_cast<CFArrayRef>(value)) == 4;
      for (CFIndex i = 0; ok && i < 4; ++i)
        ok = metavalue::GetInteger(CFArrayGetValueAtIndex(static_cast<CFArrayRef>(value), i), &parts[i]);
      if (!ok) continue;
      text = std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]) + "." +
             std::to_string(parts[3]);
    } else if (info->type == exiftags::kTypeRational || info->type == exiftags::kTypeSRational) {
      metavalue::Rational r;
      if (!metavalue::GetRational(value, &r)) continue;
      // Written as stored, without reducing: 150/10 stays "150/10".
      text = RationalText(r);
    } else if (metavalue::IsString(metavalue::First(value))) {
      text = metavalue::Utf8(metavalue::First(value));
    } else {
      int64_t whole = 0;
      if (!metavalue::GetInteger(value, &whole)) continue;
      text = std::to_string(whole);
    }
    out.push_back(Property{name, text});
  }
  return out;
}

// The output is written only on success, so a caller's value survives a false return.
bool CoordinateDegrees(CFTypeRef coordinate, CFTypeRef reference, double* degrees) {
  // No place lies beyond 360 degrees; larger values are damage and would overflow what
  // shows them.
  constexpr double kMaxDegrees = 360.0;
  metavalue::Rational parts[3];
  double value = 0;
  // Divisors that bring each part to degrees: 48, 30, 36 gives 48 + 0.5 + 0.01 = 48.51, or -48.51
  // with "S" or "W".
  const double scale[3] = {1.0, 60.0, 3600.0};
  for (int i = 0; i < 3; ++i) {
    if (!metavalue::GetRationalAt(coordinate, i, &parts[i]) || parts[i].denominator == 0) return false;
    value += static_cast<double>(parts[i].numerator) / static_cast<double>(parts[i].denominator) / scale[i];
  }
  // Tested before the reference is applied, so a negative result can only come from a south or
  // west letter, never from negative parts.
  if (!std::isfinite(value) || value < 0 || value > kMaxDegrees) return false;
  const std::string letter = metavalue::Utf8(metavalue::GetString(reference));
  if (!letter.empty() && (letter[0] == 'S' || letter[0] == 's' || letter[0] == 'W' || letter[0] == 'w'))
    value = -value;
  *degrees = value;
  return true;
}

}  // namespace xmpgps
