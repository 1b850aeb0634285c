// The ZRMetaData functions that answer in text or from the fixed tables: display strings of
// the camera fields, GPS positions, the record's field listing, camera and lens name
// corrections and label colours (see ZRMetaData.h for the contract).
#include <ZRDocument/ZRMetaData.h>

#include "MetaData.h"
#include "MetaDataFields.h"
#include "MetaDataRequire.h"
#include "MetaDataTables.h"
#include "MetaValue.h"
#include "XmpGps.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace metafields;

// A number with at most `places` decimals, trailing zeros dropped ("2.8", "35", "-0.67").
std::string Decimal(double value, int places) {
  // The length limit makes snprintf cut a very long number short instead of writing past the
  // buffer.
  char text[64];
  std::snprintf(text, sizeof(text), "%.*f", places, value);
  std::string out = text;
  // Zeros are dropped only behind a decimal point, so "100" printed with no places keeps its
  // zeros. With one place, 35 prints as "35.0", loses the zero and then the bare point, and ends
  // as "35".
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  // A small negative number can round to nothing: -0.001 with two places prints as "-0.00", is
  // trimmed to "-0" and is returned as "0".
  return out == "-0" ? "0" : out;
}

CFStringRef Create(const std::string& text) { return metavalue::CreateString(text); }

bool Real(MetaData* meta, ZRMetaDataNameSpace nameSpace, const char* key, double* value) {
  // Infinity and NaN count as no value, so the display functions only have to test the range.
  return metavalue::GetReal(meta->GetValue(nameSpace, Key(key)), value) && std::isfinite(*value);
}

// A value as listing text: lists joined by ", ", data by its length.
std::string ShowValue(CFTypeRef value) {
  if (metavalue::IsString(value)) return metavalue::Utf8(value);
  if (metavalue::IsData(value)) return "<" + std::to_string(CFDataGetLength(static_cast<CFDataRef>(value))) + " bytes>";
  if (metavalue::IsArray(value)) {
    std::string out;
    CFArrayRef list = static_cast<CFArrayRef>(value);
    // Each element goes through ShowValue again, so lists inside lists are written out flat with
    // the same separator.
    for (CFIndex i = 0; i < CFArrayGetCount(list); ++i)
      out += (i ? ", " : "") + ShowValue(CFArrayGetValueAtIndex(list, i));
    return out;
  }
  double real = 0;
  // Six places at most, so a third shows as 0.333333 and a whole number shows without a point.
  if (metavalue::IsNumber(value) && metavalue::GetReal(value, &real)) return Decimal(real, 6);
  // Reached by a number that cannot be read and by types not handled above, so a listing line has
  // some text after its key.
  return "?";
}

// Indexed by the name space number, so the order must match those constants. A new name space
// needs its name here too; otherwise its slot is a null pointer, which ZRMetaDataShowCopy would
// try to turn into a string.
const char* const kNameSpaceNames[kZRMetaDataNameSpaceCount] = {
    "Unknown", "Global", "EXIF", "TIFF", "IPTC-IIM", "IPTC", "GPS", "XMP", "Photoshop", "Photomechanic", "Mavrel"};

// Has the signature CFDictionaryApplyFunction calls for each entry. The context carries the vector
// that the lines are added to.
void CollectLines(const void* key, const void* value, void* context) {
  auto* lines = static_cast<std::vector<std::string>*>(context);
  lines->push_back(metavalue::Utf8(static_cast<CFTypeRef>(key)) + ": " + ShowValue(static_cast<CFTypeRef>(value)));
}

// The sign moves into the letter and the numbers are printed without it; exactly 0 takes the
// positive letter. For 48.5125 the steps are 48 degrees, 30.75 minutes cut to 30, and 0.75 of a
// minute as 45.00 seconds.
std::string DegreesMinutesSeconds(double degrees, char positive, char negative) {
  const char reference = degrees < 0 ? negative : positive;
  double rest = std::fabs(degrees);
  int whole = static_cast<int>(rest);
  rest = (rest - whole) * 60.0;
  int minutes = static_cast<int>(rest);
  double seconds = (rest - minutes) * 60.0;
  // Rounding to hundredths can carry into the minutes and degrees.
  if (std::round(seconds * 100.0) >= 6000.0) {
    seconds = 0;
    // For 12 degrees, 59 minutes and 59.996 seconds, the seconds would print as 60.00. They become
    // 0, the minutes reach 60 and wrap to 0, and the result is 13 degrees.
    if (++minutes == 60) {
      minutes = 0;
      ++whole;
    }
  }
  char text[64];
  std::snprintf(text, sizeof(text), "%d\u00B0 %d' %.2f\" %c", whole, minutes, seconds, reference);
  return text;
}

}  // namespace

// ---- Display strings ------------------------------------------------------------------------

CFStringRef ZRMetaDataGetFocalLengthCopy(__ZRMetaData* meta) {
  ZR_META_REQUIRE(meta, nullptr);
  double value = 0;
  // A focal length of 0 or less carries no information for display, so it gives null just as a
  // missing field does.
  if (!Real(meta, kZRMetaDataNameSpaceEXIF, "FocalLength", &value) || value <= 0) return nullptr;
  return Create(Decimal(value, 1) + " mm");
}

CFStringRef ZRMetaDataGetISOCopy(__ZRMetaData* meta) {
  ZR_META_REQUIRE(meta, nullptr);
  int64_t iso = 0;
  if (!metavalue::GetInteger(meta->GetValue(kZRMetaDataNameSpaceGlobal, Key(kISO)), &iso) || iso <= 0) return nullptr;
  return Create(std::to_string(iso));
}

CFStringRef ZRMetaDataGetShutterSpeedCopy(__ZRMetaData* meta) {
  ZR_META_REQUIRE(meta, nullptr);
  double seconds = 0;
  if (!Real(meta, kZRMetaDataNameSpaceGlobal, kExposureTime, &seconds) || seconds <= 0) return nullptr;
  // Times below a second are shown as a fraction with a whole denominator: 0.005 gives "1/200 s".
  // From one second up the decimal form is used, so 2.5 gives "2.5 s".
  if (seconds < 1.0) return Create("1/" + std::to_string(std::llround(1.0 / seconds)) + " s");
  return Create(Decimal(seconds, 1) + " s");
}

CFStringRef ZRMetaDataGetApertureCopy(__ZRMetaData* meta) {
  ZR_META_REQUIRE(meta, nullptr);
  double fNumber = 0;
  if (!Real(meta, kZRMetaDataNameSpaceGlobal, kFNumber, &fNumber) || fNumber <= 0) return nullptr;
  return Create("f/" + Decimal(fNumber, 1));
}

CFStringRef ZRMetaDataGetExposureBiasCopy(__ZRMetaData* meta) {
  ZR_META_REQUIRE(meta, nullptr);
  double bias = 0;
  if (!Real(meta, kZRMetaDataNameSpaceGlobal, kExposureBias, &bias)) return nullptr;
  const std::string text = Decimal(bias, 2);
  // The plus sign depends on the rounded text as well: 0.333 gives "+0.33 EV" but 0.001 gives "0
  // EV". Negative values bring their own sign. A bias of 0 is a real setting and is shown, not
  // turned into null.
  return Create((bias > 0 && text != "0" ? "+" : "") + text + " EV");
}

CFStringRef ZRMetaDataGetGPSCopy(__ZRMetaData* meta, int32_t format) {
  ZR_META_REQUIRE(meta, nullptr);
  if (format != 0 && format != 1) return nullptr;
  CFDictionaryRef gps = meta->GetFields(kZRMetaDataNameSpaceGPS);
  // Looks up values without taking ownership, so nothing fetched through it may be released.
  auto get = [&](const char* key) { return CFDictionaryGetValue(gps, Key(key)); };
  double latitude = 0, longitude = 0;
  // Each coordinate is combined with its reference field into signed degrees. If either one cannot
  // be converted there is no position at all.
  if (!xmpgps::CoordinateDegrees(get("GPSLatitude"), get("GPSLatitudeRef"), &latitude) ||
      !xmpgps::CoordinateDegrees(get("GPSLongitude"), get("GPSLongitudeRef"), &longitude))
    return nullptr;
  if (format == 0) return Create(Decimal(latitude, 6) + ", " + Decimal(longitude, 6));
  return Create(DegreesMinutesSeconds(latitude, 'N', 'S') + ", " + DegreesMinutesSeconds(longitude, 'E', 'W'));
}

CFStringRef ZRMetaDataShowCopy(__ZRMetaData* meta, int32_t flags) {
  ZR_META_REQUIRE(meta, nullptr);
  if (flags < 1 || flags > 3) return nullptr;
  std::string text;
  // Flag 1 lists only the global fields marked for search, in table order and without headings.
  // Flags 2 and 3 both give the full listing by name space below.
  if (flags == 1) {
    for (const GlobalField* field = Begin(); field != End(); ++field) {
      CFTypeRef value = meta->GetValue(kZRMetaDataNameSpaceGlobal, Key(field->key));
      if (field->search && value) text += std::string(field->key) + ": " + ShowValue(value) + "\n";
    }
    return Create(text);
  }
  for (ZRMetaDataNameSpace nameSpace = kZRMetaDataNameSpaceGlobal; nameSpace < kZRMetaDataNameSpaceCount; ++nameSpace) {
    std::vector<std::string> lines;
    CFDictionaryApplyFunction(meta->GetFields(nameSpace), CollectLines, &lines);
    if (lines.empty()) continue;
    // A dictionary hands out its entries in no defined order, so the lines are sorted to make the
    // listing the same for the same contents.
    std::sort(lines.begin(), lines.end());
    text += std::string("[") + kNameSpaceNames[nameSpace] + "]\n";
    for (const std::string& line : lines) text += line + "\n";
  }
  return Create(text);
}

// ---- Tables ---------------------------------------------------------------------------------

bool ZRMetaDataGetColorFromString(CFStringRef name, float* color) {
  ZR_META_REQUIRE(name && color, false);
  // color must have room for four floats. It is written only when the name is found, so the
  // caller's values survive a false result.
  const metatables::LabelColor* row = metatables::FindLabel(name);
  if (!row) return false;
  color[0] = row->red;
  color[1] = row->green;
  color[2] = row->blue;
  color[3] = row->alpha;
  return true;
}

int32_t ZRMetaDataCorrectCameraModel(__ZRMetaData* meta, CFStringRef model, CFStringRef* make,
                                     CFStringRef* correctedModel, bool* corrected) {
  ZR_META_REQUIRE(meta && model && make && correctedModel && corrected, kZRBadArgumentErr);
  *corrected = false;
  // An unknown camera is not an error: the call returns 0 with corrected false and leaves both
  // string outputs unwritten, so callers must test corrected first. When a row is found, make may
  // still be null, which means the row corrects only the model. The strings are constants and need
  // no release.
  const metatables::CameraCorrection* row = metatables::FindCamera(model);
  if (!row) return 0;
  *make = row->correctedMake ? __CFStringMakeConstantString(row->correctedMake) : nullptr;
  *correctedModel = __CFStringMakeConstantString(row->correctedModel);
  *corrected = true;
  return 0;
}

int32_t ZRMetaDataCorrectLensModel(__ZRMetaData* meta, CFStringRef lensModel, CFStringRef* correctedLens,
                                   bool* corrected) {
  ZR_META_REQUIRE(meta && lensModel && correctedLens && corrected, kZRBadArgumentErr);
  *corrected = false;
  // Follows the same pattern as the camera correction: the lens output is valid only when
  // corrected is true, and a lens without a row still returns 0.
  const metatables::LensCorrection* row = metatables::FindLens(lensModel);
  if (!row) return 0;
  *correctedLens = __CFStringMakeConstantString(row->correctedLens);
  *corrected = true;
  return 0;
}
