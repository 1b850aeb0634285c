// The ZRMetaData field setters and getters (see ZRMetaData.h for the contract).
#include <ZRDocument/ZRMetaData.h>

#include "MetaData.h"
#include "MetaDataFields.h"
#include "MetaDataRequire.h"
#include "MetaValue.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <CoreFoundation/CFNumber.h>

#include <limits>

namespace {

using namespace metafields;

constexpr ZRMetaDataNameSpace kGlobal = kZRMetaDataNameSpaceGlobal;
constexpr ZRMetaDataNameSpace kExif = kZRMetaDataNameSpaceEXIF;
constexpr ZRMetaDataNameSpace kGps = kZRMetaDataNameSpaceGPS;

// Stores a value the caller made (+1, taken over); a value that could not be made is
// reported as 1002.
int32_t Store(MetaData* meta, ZRMetaDataNameSpace nameSpace, const char* key, CFTypeRef value) {
  // Callers pass the result of a Create function straight in without looking at it, so a failed
  // creation is first noticed here. The reference belongs to the record from this call on, and a
  // caller must not release it afterwards.
  if (!meta->TakeValue(nameSpace, Key(key), value)) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  return 0;
}

// Hands the numerator and denominator on as two integers instead of dividing them first, so a time
// such as 1/3 is not rounded on its way in.
int32_t StoreRational(MetaData* meta, ZRMetaDataNameSpace nameSpace, const char* key, ZRRational value) {
  return Store(meta, nameSpace, key, metavalue::CreateRational(value.numerator, value.denominator));
}

// The caller must supply at least count entries in values, because the length is not known here.
// The callback builds one rational for each index, and the cast gives it the general reference
// type a list element needs.
int32_t StoreRationals(MetaData* meta, ZRMetaDataNameSpace nameSpace, const char* key, const ZRRational* values,
                       int count) {
  return Store(meta, nameSpace, key, metavalue::CreateListOf(count, [&](CFIndex i) {
                 return static_cast<CFTypeRef>(metavalue::CreateRational(values[i].numerator, values[i].denominator));
               }));
}

// Stores a copy of the string; null removes the field.
void StoreString(MetaData* meta, ZRMetaDataNameSpace nameSpace, const char* key, CFStringRef value) {
  if (!value) {
    meta->SetValue(nameSpace, Key(key), nullptr);
    return;
  }
  // The copy cuts the tie to the caller's object, so a mutable string changed later does not alter
  // the record. Store logs a failure, but this function returns nothing, so the setters built on
  // it cannot report one.
  Store(meta, nameSpace, key, CFStringCreateCopy(nullptr, value));
}

// Returns a new string that the caller must release, or null when the field yields no string. The
// value inside the record stays untouched.
CFStringRef CopyString(MetaData* meta, ZRMetaDataNameSpace nameSpace, const char* key) {
  CFStringRef value = metavalue::GetString(meta->GetValue(nameSpace, Key(key)));
  return value ? CFStringCreateCopy(nullptr, value) : nullptr;
}

bool GetInteger(MetaData* meta, ZRMetaDataNameSpace nameSpace, const char* key, int64_t* out) {
  return metavalue::GetInteger(meta->GetValue(nameSpace, Key(key)), out);
}

// Narrows the stored number to float. A field that is absent or cannot be read as a number gives
// 0, so a caller cannot tell it from a stored 0.
float GetReal(MetaData* meta, ZRMetaDataNameSpace nameSpace, const char* key) {
  double value = 0;
  return metavalue::GetReal(meta->GetValue(nameSpace, Key(key)), &value) ? static_cast<float>(value) : 0.0f;
}

// The output is cleared first, so a false result leaves 0 behind rather than an old value. A
// stored 6 gives true and 6; a stored 9 gives false and 0.
bool GetOrientationField(MetaData* meta, const char* key, ZRMetaDataOrientation* orientation) {
  *orientation = 0;
  int64_t value = 0;
  // A stored 0 passes this test and is reported as found, although the setter removes the field
  // instead of writing 0.
  if (!GetInteger(meta, kGlobal, key, &value) || value < 0 || value > 8) return false;
  *orientation = static_cast<ZRMetaDataOrientation>(value);
  return true;
}

// An unsigned rational that fits ZRRational.
bool GetUnsignedRational(MetaData* meta, const char* key, ZRRational* out) {
  // The parsed parts are held wider than the 32 bits of ZRRational, so both are tested before the
  // casts. A numerator of 3000000000, for example, is refused instead of wrapping to a negative
  // number. The output is written only on success.
  metavalue::Rational r;
  if (!metavalue::GetRational(meta->GetValue(kGlobal, Key(key)), &r)) return false;
  const int64_t high = std::numeric_limits<int32_t>::max();
  if (r.numerator < 0 || r.denominator < 0 || r.numerator > high || r.denominator > high) return false;
  *out = ZRRational{static_cast<int32_t>(r.numerator), static_cast<int32_t>(r.denominator)};
  return true;
}

// The EXIF setters of one number; 0 (a value that could not be stored is logged).
int32_t SetExifNumber(MetaData* meta, const char* key, int64_t value) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  // The result of Store is dropped on purpose of the contract above: once meta is present the
  // caller sees 0. A negative 16-bit argument keeps its sign when it is widened.
  Store(meta, kExif, key, metavalue::CreateNumber(value));
  return 0;
}

}  // namespace

// ---- Orientation --------------------------------------------------------------------------

bool ZRMetaDataGetOrientation(__ZRMetaData* meta, ZRMetaDataOrientation* orientation) {
  // The output pointer is checked before meta so that the orientation can be set to 0 even when
  // the call then fails for a null meta.
  ZR_META_REQUIRE(orientation, false);
  *orientation = 0;
  ZR_META_REQUIRE(meta, false);
  return GetOrientationField(meta, kOrientation, orientation);
}

// Reads a field separate from the one ZRMetaDataGetOrientation uses, so the two can hold different
// values and setting one leaves the other as it was.
bool ZRMetaDataGetCameraOrientation(__ZRMetaData* meta, ZRMetaDataOrientation* orientation) {
  ZR_META_REQUIRE(orientation, false);
  *orientation = 0;
  ZR_META_REQUIRE(meta, false);
  return GetOrientationField(meta, kCameraOrientation, orientation);
}

int32_t ZRMetaDataSetOrientation(__ZRMetaData* meta, ZRMetaDataOrientation orientation) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  // 0 is let past the validity check because it is a request to remove the field, which is handled
  // just below.
  if (orientation != 0 && !MetaData::CheckOrientationValid(orientation)) return kZRBadArgumentErr;
  // 0 says "no orientation": the field goes, rather than a value no file format allows.
  if (orientation == 0) {
    meta->SetValue(kGlobal, Key(kOrientation), nullptr);
    return 0;
  }
  return Store(meta, kGlobal, kOrientation, metavalue::CreateNumber(orientation));
}

int32_t ZRMetaDataSetCameraOrientation(__ZRMetaData* meta, ZRMetaDataOrientation orientation) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  // 0 gets no exemption here as it does in ZRMetaDataSetOrientation. This function has no path
  // that removes the camera orientation.
  if (!MetaData::CheckOrientationValid(orientation)) return kZRBadArgumentErr;
  return Store(meta, kGlobal, kCameraOrientation, metavalue::CreateNumber(orientation));
}

bool ZRMetaDataCheckOrientationValid(int32_t orientation) { return MetaData::CheckOrientationValid(orientation); }

// ---- Image description --------------------------------------------------------------------

bool ZRMetaDataGetColorSpace(__ZRMetaData* meta, uint32_t* code) {
  ZR_META_REQUIRE(meta, false);
  // Here both pointers are checked before the output is cleared, so a null meta leaves the
  // caller's variable unchanged.
  ZR_META_REQUIRE(code, false);
  *code = 0;
  int64_t value = 0;
  if (!GetInteger(meta, kGlobal, kColorSpace, &value)) return false;
  *code = static_cast<uint32_t>(value);
  return true;
}

void ZRMetaDataSetColorSpace(__ZRMetaData* meta, uint32_t code) {
  // The empty second argument is the value to return when the check fails, which for a void
  // function is nothing.
  ZR_META_REQUIRE(meta, );
  Store(meta, kGlobal, kColorSpace, metavalue::CreateNumber(code));
}

bool ZRMetaDataGetDimensions(__ZRMetaData* meta, ZRSize* size) {
  // size is checked and zeroed before meta is looked at, so a caller with a valid size pointer
  // reads 0 by 0 after any failure.
  ZR_META_REQUIRE(size, false);
  *size = ZRSize{0, 0};
  ZR_META_REQUIRE(meta, false);
  int64_t width = 0, height = 0;
  // Both sides must be present and lie between 0 and 2147483647. The result is filled in one step
  // after the test, so a record with a width but no height does not give a half-set size.
  if (!GetInteger(meta, kGlobal, kPixelWidth, &width) || !GetInteger(meta, kGlobal, kPixelHeight, &height) ||
      width < 0 || height < 0 || width > std::numeric_limits<int32_t>::max() ||
      height > std::numeric_limits<int32_t>::max())
    return false;
  *size = ZRSize{static_cast<int32_t>(width), static_cast<int32_t>(height)};
  return true;
}

// Writes the width first and the height only if that worked, and returns the first error. The two
// EXIF entries are removed whatever the result of those stores.
int32_t ZRMetaDataSetDimensions(__ZRMetaData* meta, const ZRSize* size) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  ZR_META_REQUIRE(size, kZRBadArgumentErr);
  int32_t result = Store(meta, kGlobal, kPixelWidth, metavalue::CreateNumber(size->width));
  if (result == 0) result = Store(meta, kGlobal, kPixelHeight, metavalue::CreateNumber(size->height));
  // The file's own values no longer describe the pixels.
  meta->SetValue(kExif, Key("PixelXDimension"), nullptr);
  meta->SetValue(kExif, Key("PixelYDimension"), nullptr);
  return result;
}

bool ZRMetaDataGetResolution(__ZRMetaData* meta, ZRRational* x, ZRRational* y) {
  ZR_META_REQUIRE(x && y, false);
  *x = ZRRational{0, 0};
  *y = ZRRational{0, 0};
  ZR_META_REQUIRE(meta, false);
  // Both values are read into locals first, so x and y are set together or not at all. A record
  // that holds only the horizontal resolution gives false with both outputs at 0/0.
  ZRRational readX{0, 0}, readY{0, 0};
  if (!GetUnsignedRational(meta, kXResolution, &readX) || !GetUnsignedRational(meta, kYResolution, &readY))
    return false;
  *x = readX;
  *y = readY;
  return true;
}

int32_t ZRMetaDataSetResolution(__ZRMetaData* meta, ZRRational x, ZRRational y) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  // The vertical value is stored only after the horizontal one succeeded, and the first error is
  // returned.
  const int32_t result = StoreRational(meta, kGlobal, kXResolution, x);
  return result != 0 ? result : StoreRational(meta, kGlobal, kYResolution, y);
}

bool ZRMetaDataGetResolutionUnits(__ZRMetaData* meta, int32_t* unit) {
  ZR_META_REQUIRE(unit, false);
  *unit = 0;
  ZR_META_REQUIRE(meta, false);
  int64_t value = 0;
  // Accepts the same range, 0 to 2, that ZRMetaDataSetResolutionUnits lets in. The setter stops
  // such numbers itself, but values that came from elsewhere are checked only here.
  if (!GetInteger(meta, kGlobal, kResolutionUnit, &value) || value < 0 || value > 2) return false;
  *unit = static_cast<int32_t>(value);
  return true;
}

int32_t ZRMetaDataSetResolutionUnits(__ZRMetaData* meta, uint32_t unit) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  // unit is unsigned, so the upper bound is the only test needed. A negative argument converts to
  // a large number and is refused too.
  if (unit > 2) return kZRBadArgumentErr;
  return Store(meta, kGlobal, kResolutionUnit, metavalue::CreateNumber(unit));
}

int32_t ZRMetaDataSetBitsPerSample(__ZRMetaData* meta, uint32_t bits) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  // Starts just after the global name space and updates the field only where it is already held,
  // so no name space gains an entry it did not have. The global field is written last and whether
  // or not it existed. The loop relies on the name spaces being consecutive numbers with the
  // global one ahead of those to be visited.
  for (ZRMetaDataNameSpace nameSpace = kGlobal + 1; nameSpace < kZRMetaDataNameSpaceCount; ++nameSpace) {
    CFTypeRef held = meta->GetValue(nameSpace, Key(kBitsPerSample));
    if (!held) continue;
    // A list (one value a sample) keeps its length.
    CFIndex count = metavalue::IsArray(held) ? CFArrayGetCount(static_cast<CFArrayRef>(held)) : 0;
    // The length was read from the held value beforehand because Store replaces that value, and
    // held must not be used after this point. With bits at 8, a list of three 16s becomes a list
    // of three 8s. A single number, or an empty list, becomes the single number 8.
    const int32_t result =
        count == 0 ? Store(meta, nameSpace, kBitsPerSample, metavalue::CreateNumber(bits))
                   : Store(meta, nameSpace, kBitsPerSample, metavalue::CreateListOf(count, [&](CFIndex) {
                             return static_cast<CFTypeRef>(metavalue::CreateNumber(bits));
                           }));
    // Stops at the first failure: name spaces already visited keep the new depth, and the global
    // field is not written.
    if (result != 0) return result;
  }
  return Store(meta, kGlobal, kBitsPerSample, metavalue::CreateNumber(bits));
}

int32_t ZRMetaDataSetSamplesPerPixel(__ZRMetaData* meta, uint32_t count) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  return Store(meta, kGlobal, kSamplesPerPixel, metavalue::CreateNumber(count));
}

int32_t ZRMetaDataSetCompressedBitsPerPixel(__ZRMetaData* meta, uint32_t bits) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  // The whole number is stored over 1, so 4 becomes 4/1 and the field has the form of a rational.
  return Store(meta, kGlobal, kCompressedBitsPerPixel, metavalue::CreateRational(bits, 1));
}

int32_t ZRMetaDataSet35mmScaleFactor(__ZRMetaData* meta, float factor) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  // ZRMetaDataGet35mmFocalLengthEquivalent multiplies the focal length by this factor when the
  // record holds no equivalent of its own.
  return Store(meta, kGlobal, kScaleFactor35efl, metavalue::CreateReal(factor));
}

// ---- Camera and exposure ------------------------------------------------------------------

void ZRMetaDataSetMake(__ZRMetaData* meta, CFStringRef make) {
  ZR_META_REQUIRE(meta, );
  // A null string removes the field, as it does for the model and lens setters below. None of them
  // returns a result, so a failed copy shows up only in the log.
  StoreString(meta, kGlobal, kMake, make);
}

void ZRMetaDataSetModel(__ZRMetaData* meta, CFStringRef model) {
  ZR_META_REQUIRE(meta, );
  StoreString(meta, kGlobal, kModel, model);
}

void ZRMetaDataSetLensMake(__ZRMetaData* meta, CFStringRef make) {
  ZR_META_REQUIRE(meta, );
  StoreString(meta, kGlobal, kLensMake, make);
}

void ZRMetaDataSetLensModel(__ZRMetaData* meta, CFStringRef model) {
  ZR_META_REQUIRE(meta, );
  StoreString(meta, kGlobal, kLensModel, model);
}

// The caller owns the returned string and must release it, and null means there is no string to
// give. The same holds for the three getters that follow.
CFStringRef ZRMetaDataGetMakeCopy(__ZRMetaData* meta) {
  ZR_META_REQUIRE(meta, nullptr);
  return CopyString(meta, kGlobal, kMake);
}

CFStringRef ZRMetaDataGetModelCopy(__ZRMetaData* meta) {
  ZR_META_REQUIRE(meta, nullptr);
  return CopyString(meta, kGlobal, kModel);
}

CFStringRef ZRMetaDataGetLensMakeCopy(__ZRMetaData* meta) {
  ZR_META_REQUIRE(meta, nullptr);
  return CopyString(meta, kGlobal, kLensMake);
}

CFStringRef ZRMetaDataGetLensModelCopy(__ZRMetaData* meta) {
  ZR_META_REQUIRE(meta, nullptr);
  return CopyString(meta, kGlobal, kLensModel);
}

int32_t ZRMetaDataSetDateTime(__ZRMetaData* meta, __ZRDate* date) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  ZR_META_REQUIRE(date, kZRBadArgumentErr);
  ZRDateComponents components{};
  // The date is split into components before the record is touched, so a date that cannot be read
  // leaves the old value in place.
  const int32_t result = ZRDateGetComponents(date, &components);
  if (result != 0) return result;
  // The components are stored in the form that ParseExifDate reads back in
  // ZRMetaDataGetDateTimeCopy. The two conversions have to change together.
  return Store(meta, kGlobal, kDateTime, metavalue::CreateExifDate(components));
}

__ZRDate* ZRMetaDataGetDateTimeCopy(__ZRMetaData* meta) {
  ZR_META_REQUIRE(meta, nullptr);
  ZRDateComponents components{};
  // The date is not kept as an object, so each call parses the stored text again. Text that does
  // not parse gives null.
  if (!metavalue::ParseExifDate(metavalue::Utf8(meta->GetValue(kGlobal, Key(kDateTime))), &components))
    return nullptr;
  __ZRDate* date = nullptr;
  // The caller owns the new date. A failure of ZRDateCreate is folded into the null result, so its
  // error code is lost to the caller.
  return ZRDateCreate(&components, &date) == 0 ? date : nullptr;
}

int32_t ZRMetaDataSetISO(__ZRMetaData* meta, uint32_t iso) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  return Store(meta, kGlobal, kISO, metavalue::CreateNumber(iso));
}

int32_t ZRMetaDataSetAperture(__ZRMetaData* meta, ZRRational fNumber) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  // Kept as a fraction, which ZRMetaDataGetAperture later reads as one real number: 28/10 comes
  // back as 2.8.
  return StoreRational(meta, kGlobal, kFNumber, fNumber);
}

int32_t ZRMetaDataSetShutterSpeed(__ZRMetaData* meta, ZRRational exposureTime) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  return StoreRational(meta, kGlobal, kExposureTime, exposureTime);
}

int32_t ZRMetaDataSetExposureBias(__ZRMetaData* meta, ZRRational bias) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  return StoreRational(meta, kGlobal, kExposureBias, bias);
}

int32_t ZRMetaDataSetFocalLength(__ZRMetaData* meta, ZRRational focalLength) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  // This field lives in the EXIF name space and not in the global one. The functions that read the
  // focal length look there as well, so the name space must stay the same in all of them.
  return StoreRational(meta, kExif, "FocalLength", focalLength);
}

int32_t ZRMetaDataSetExposureProgram(__ZRMetaData* meta, int16_t value) {
  // The null check on meta sits in SetExifNumber, so this setter and the next three pass their
  // arguments straight on.
  return SetExifNumber(meta, "ExposureProgram", value);
}

int32_t ZRMetaDataSetMeteringMode(__ZRMetaData* meta, int16_t value) {
  return SetExifNumber(meta, "MeteringMode", value);
}

int32_t ZRMetaDataSetFlash(__ZRMetaData* meta, int16_t value) {
  return SetExifNumber(meta, "Flash", value);
}

int32_t ZRMetaDataSetWhiteBalance(__ZRMetaData* meta, int16_t value) {
  return SetExifNumber(meta, "WhiteBalance", value);
}

int32_t ZRMetaDataSetUserComments(__ZRMetaData* meta, CFStringRef comment) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  // Null removes the comment. The function returns 0 for a valid record even when the copy could
  // not be stored, which is only logged.
  StoreString(meta, kExif, "UserComment", comment);
  return 0;
}

int32_t ZRMetaDataSetCopyright(__ZRMetaData* meta, CFStringRef copyright) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  StoreString(meta, kGlobal, kCopyright, copyright);
  return 0;
}

int32_t ZRMetaDataSetArtists(__ZRMetaData* meta, CFArrayRef artists) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  // The pointer type does not prove what the object is, so its real type is checked after the null
  // test.
  ZR_META_REQUIRE(artists && metavalue::IsArray(artists), kZRBadArgumentErr);
  // Every element is checked before anything is stored, so one wrong element leaves the previous
  // list intact. An empty list passes and is stored as an empty list.
  for (CFIndex i = 0; i < CFArrayGetCount(artists); ++i)
    ZR_META_REQUIRE(metavalue::IsString(CFArrayGetValueAtIndex(artists, i)), kZRBadArgumentErr);
  // Copies the list but not its strings: the new list refers to the same string objects. Later
  // additions to a mutable list of the caller do not reach the record.
  return Store(meta, kGlobal, kArtist, CFArrayCreateCopy(nullptr, artists));
}

float ZRMetaDataGetAperture(__ZRMetaData* meta) {
  ZR_META_REQUIRE(meta, 0.0f);
  return GetReal(meta, kGlobal, kFNumber);
}

float ZRMetaDataGetFocalLength(__ZRMetaData* meta) {
  ZR_META_REQUIRE(meta, 0.0f);
  return GetReal(meta, kExif, "FocalLength");
}

float ZRMetaDataGet35mmFocalLengthEquivalent(__ZRMetaData* meta) {
  ZR_META_REQUIRE(meta, 0.0f);
  // An equivalent recorded in the file wins. A missing one reads as 0 and falls through to the
  // calculation.
  const float equivalent = GetReal(meta, kExif, "FocalLengthIn35mmFilm");
  if (equivalent > 0.0f) return equivalent;
  // A focal length of 50 with a factor of 1.5 gives 75. If either field is missing its factor is
  // 0, so the product is 0 as well, which means unknown.
  return GetReal(meta, kExif, "FocalLength") * GetReal(meta, kGlobal, kScaleFactor35efl);
}

// ---- GPS ----------------------------------------------------------------------------------

int32_t ZRMetaDataSetGPSLatitude(__ZRMetaData* meta, const ZRGPSCoordinate* latitude) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  ZR_META_REQUIRE(latitude, kZRBadArgumentErr);
  // The order degrees, minutes, seconds is the order of the stored list. The hemisphere is not
  // part of it and has to be set with ZRMetaDataSetGPSLatitudeRef.
  const ZRRational parts[3] = {latitude->degrees, latitude->minutes, latitude->seconds};
  return StoreRationals(meta, kGps, "GPSLatitude", parts, 3);
}

int32_t ZRMetaDataSetGPSLongitude(__ZRMetaData* meta, const ZRGPSCoordinate* longitude) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  ZR_META_REQUIRE(longitude, kZRBadArgumentErr);
  const ZRRational parts[3] = {longitude->degrees, longitude->minutes, longitude->seconds};
  return StoreRationals(meta, kGps, "GPSLongitude", parts, 3);
}

void ZRMetaDataSetGPSLatitudeRef(__ZRMetaData* meta, CFStringRef reference) {
  ZR_META_REQUIRE(meta, );
  // Null is refused here, so this setter cannot be used to remove the field, whereas a null passed
  // to ZRMetaDataSetMake does remove it. The other GPS text setters do the same.
  ZR_META_REQUIRE(reference, );
  StoreString(meta, kGps, "GPSLatitudeRef", reference);
}

void ZRMetaDataSetGPSLongitudeRef(__ZRMetaData* meta, CFStringRef reference) {
  ZR_META_REQUIRE(meta, );
  ZR_META_REQUIRE(reference, );
  StoreString(meta, kGps, "GPSLongitudeRef", reference);
}

int32_t ZRMetaDataSetGPSAltitude(__ZRMetaData* meta, ZRRational altitude) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  return StoreRational(meta, kGps, "GPSAltitude", altitude);
}

int32_t ZRMetaDataSetGPSAltitudeRef(__ZRMetaData* meta, uint32_t reference) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  // Only 0 and 1 are accepted; anything else returns an error and leaves the stored value alone.
  if (reference > 1) return kZRBadArgumentErr;
  return Store(meta, kGps, "GPSAltitudeRef", metavalue::CreateNumber(reference));
}

void ZRMetaDataSetGPSMapDatum(__ZRMetaData* meta, CFStringRef datum) {
  ZR_META_REQUIRE(meta, );
  ZR_META_REQUIRE(datum, );
  StoreString(meta, kGps, "GPSMapDatum", datum);
}

void ZRMetaDataSetGPSDateStamp(__ZRMetaData* meta, CFStringRef date) {
  ZR_META_REQUIRE(meta, );
  ZR_META_REQUIRE(date, );
  StoreString(meta, kGps, "GPSDateStamp", date);
}

int32_t ZRMetaDataSetGPSTimeStamp(__ZRMetaData* meta, const ZRRational* time) {
  ZR_META_REQUIRE(meta, kZRBadArgumentErr);
  ZR_META_REQUIRE(time, kZRBadArgumentErr);
  // time must point to three rationals in a row. The pointer carries no length, so only null can
  // be caught here.
  return StoreRationals(meta, kGps, "GPSTimeStamp", time, 3);
}
