/*
 * Holds the settings of a batch run: builds output names, converts sizes between units, checks the
 * settings and stores them as XML property lists. Load parses into a temporary object and assigns
 * it to the live one when the whole list has been read, while LoadPreset writes a different set of
 * keys straight into the current object. Each BatchNaming points back to its owning BatchSettings
 * for sample texts, so Repoint must follow an assignment. FilterBatchSettings objects link
 * themselves into a global list, against which IsObjectOK checks a pointer.
 */
#include "BatchSettings.h"

#include <CoreFoundation/ZRCFRef.h>

#include <PSCommon/MavrelFileUtils.h>

#include <ResizeEngine/MavrelErrors.h>

#include <CoreFoundation/CoreFoundation.h>

#include <algorithm>
#include <cmath>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace {

// Bounds width and height separately, both when a list is loaded and when the setters round a
// size.
constexpr int32_t kLargestPixels = 30000;
constexpr int32_t kLargestPercent = 1600;
constexpr double kLargestMegapixels = 900.0;
// These three codes are what LoadPreset returns, besides any integer code thrown while it runs.
constexpr int32_t kNoPropertyList = 1002;
constexpr int32_t kNotADictionary = 1005;
constexpr int32_t kUnexpected = 1001;

// The cast cuts toward zero, so adding 0.5 rounds correctly for values of 0 and above: 2.5 gives
// 3. The argument must fit in 32 bits.
int32_t Whole(double x) { return static_cast<int32_t>(x + 0.5); }

// ---- property-list values ----------------------------------------------------------------

CFStringRef Key(const char* key) { return CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8); }

// Takes over one reference to value, so callers pass something newly created or retained; the
// dictionary holds its own reference. A null value, as from a failed creation, gives false, which
// lets callers chain calls with &&.
bool Put(CFMutableDictionaryRef dict, const char* key, CFTypeRef value) {
  ZRCFRef<> k(Key(key)), v(value);
  if (!k || !v) return false;
  CFDictionarySetValue(dict, static_cast<CFStringRef>(k.get()), v.get());
  return true;
}

bool PutInt(CFMutableDictionaryRef dict, const char* key, int32_t value) {
  return Put(dict, key, CFNumberCreate(nullptr, kCFNumberSInt32Type, &value));
}

bool PutReal(CFMutableDictionaryRef dict, const char* key, double value) {
  return Put(dict, key, CFNumberCreate(nullptr, kCFNumberFloat64Type, &value));
}

bool PutBool(CFMutableDictionaryRef dict, const char* key, bool value) {
  // The boolean constants are shared objects; the retain balances the release Put makes.
  return Put(dict, key, CFRetain(value ? kCFBooleanTrue : kCFBooleanFalse));
}

bool PutString(CFMutableDictionaryRef dict, const char* key, const std::string& value) {
  return Put(dict, key,
             CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(value.data()), CFIndex(value.size()),
                                     kCFStringEncodingUTF8, false));
}

// The result is borrowed from the dictionary: it must not be released and is valid while the
// dictionary holds it.
CFTypeRef Get(CFDictionaryRef dict, const char* key) {
  ZRCFRef<> k(Key(key));
  return k ? CFDictionaryGetValue(dict, static_cast<CFStringRef>(k.get())) : nullptr;
}

// An integer number (not a floating-point one).
std::optional<int32_t> GetInt(CFDictionaryRef dict, const char* key) {
  CFTypeRef v = Get(dict, key);
  int32_t out = 0;
  // A number stored as a real is refused even if it is whole, so 5.0 under an integer key leaves
  // the setting as it was.
  if (!v || CFGetTypeID(v) != CFNumberGetTypeID() || CFNumberIsFloatType(static_cast<CFNumberRef>(v))) return {};
  int64_t wide = 0;
  CFNumberGetValue(static_cast<CFNumberRef>(v), kCFNumberSInt64Type, &wide);
  // Reading 64 bits and clamping keeps large numbers from wrapping: 3000000000 becomes 2147483647,
  // which the caller's range check then handles.
  out = static_cast<int32_t>(std::clamp<int64_t>(wide, INT32_MIN, INT32_MAX));
  return out;
}

// A floating-point number.
std::optional<double> GetReal(CFDictionaryRef dict, const char* key) {
  CFTypeRef v = Get(dict, key);
  double out = 0;
  // The mirror of GetInt: an integer number under a real key is ignored.
  if (!v || CFGetTypeID(v) != CFNumberGetTypeID() || !CFNumberIsFloatType(static_cast<CFNumberRef>(v))) return {};
  CFNumberGetValue(static_cast<CFNumberRef>(v), kCFNumberFloat64Type, &out);
  return out;
}

std::optional<bool> GetBool(CFDictionaryRef dict, const char* key) {
  CFTypeRef v = Get(dict, key);
  // Numbers do not count as booleans, so an integer 1 is treated like a missing value.
  if (!v || CFGetTypeID(v) != CFBooleanGetTypeID()) return {};
  return CFBooleanGetValue(static_cast<CFBooleanRef>(v)) != 0;
}

// The whole text, however long.
std::optional<std::string> GetString(CFDictionaryRef dict, const char* key) {
  CFTypeRef v = Get(dict, key);
  if (!v || CFGetTypeID(v) != CFStringGetTypeID()) return {};
  CFStringRef s = static_cast<CFStringRef>(v);
  // The worst-case UTF-8 size plus one byte for the closing zero, so the conversion below has room
  // for a text of any length.
  const CFIndex capacity = CFStringGetMaximumSizeForEncoding(CFStringGetLength(s), kCFStringEncodingUTF8) + 1;
  std::string text(size_t(capacity), '\0');
  if (!CFStringGetCString(s, text.data(), capacity, kCFStringEncodingUTF8)) return {};
  // Drops the unused tail of the worst-case buffer; without this the string would carry trailing
  // zeros.
  text.resize(std::char_traits<char>::length(text.c_str()));
  return text;
}

CFDictionaryRef GetDict(CFDictionaryRef dict, const char* key) {
  CFTypeRef v = Get(dict, key);
  return v && CFGetTypeID(v) == CFDictionaryGetTypeID() ? static_cast<CFDictionaryRef>(v) : nullptr;
}

// An integer in range; out of range the default when it lies in the range, else the
// nearer bound.
int32_t Ranged(int32_t value, int32_t low, int32_t high, std::optional<int32_t> fallback) {
  if (value >= low && value <= high) return value;
  // For a range of 0 to 100 with fallback 40, a value of 150 gives 40. For 0 to 30000 without a
  // fallback, 40000 gives 30000 and -5 gives 0.
  if (fallback && *fallback >= low && *fallback <= high) return *fallback;
  return value < low ? low : high;
}

// A missing key or a value of the wrong type leaves the field untouched, which is how defaults
// survive an incomplete list. ReadBool and ReadString work the same way.
void ReadInt(CFDictionaryRef dict, const char* key, int32_t& field, int32_t low, int32_t high,
             std::optional<int32_t> fallback) {
  if (auto v = GetInt(dict, key)) field = Ranged(*v, low, high, fallback);
}

void ReadBool(CFDictionaryRef dict, const char* key, bool& field) {
  if (auto v = GetBool(dict, key)) field = *v;
}

void ReadString(CFDictionaryRef dict, const char* key, std::string& field) {
  if (auto v = GetString(dict, key)) field = *v;
}

std::string TodayText() {
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  char text[40];
  // tm_year counts from 1900 and tm_mon from 0, so 5 March 2024 (124, 2, 5) gives 240305.
  std::snprintf(text, sizeof text, "%02d%02d%02d", local.tm_year % 100, local.tm_mon + 1, local.tm_mday);
  return text;
}

// Cuts at the last dot only: "a.b.jpg" gives "a.b". A name without a dot is returned whole, and
// ".jpg" gives an empty text.
std::string UpToLastDot(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// ---- resize options in property lists ----------------------------------------------------

bool SaveResize(CFMutableDictionaryRef dict, const char* resizeKey, const char* profileKey, const ResizeOptions& o) {
  ZRCFRef<> resize(CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  ZRCFRef<> profile(CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  if (!resize || !profile) return false;
  auto* r = static_cast<CFMutableDictionaryRef>(const_cast<void*>(resize.get()));
  auto* p = static_cast<CFMutableDictionaryRef>(const_cast<void*>(profile.get()));
  // The key spellings are part of the stored format and must match LoadResize letter for letter; a
  // key changed on one side would be skipped silently on loading. The chain stops at the first
  // value that cannot be made.
  const bool made = PutBool(r, "ResizeToFit", o.mResizeToFit) && PutBool(r, "ConstrainProportons", o.mConstrain) &&
                    PutInt(r, "ResizeMode", o.mResizeMode) && PutInt(r, "Width", o.mWidth) &&
                    PutInt(r, "Height", o.mHeight) && PutInt(r, "Percent", o.mPercent) &&
                    PutReal(r, "Megapixels", o.mMegapixels) && PutInt(r, "SizeUnit", o.mSizeUnit) &&
                    PutReal(r, "Resolution", o.mResolution) && PutInt(r, "ResolutionUnit", o.mResolutionUnit) &&
                    PutBool(p, "ProfileConvert", o.mConvertProfile) && PutBool(p, "ProfileEmbed", o.mEmbedProfile) &&
                    PutString(p, "ProfileName", o.mProfileName);
  // Put uses up a reference and the local holders release theirs at the end, so each dictionary
  // needs the extra retain.
  return made && Put(dict, resizeKey, CFRetain(r)) && Put(dict, profileKey, CFRetain(p));
}

void LoadResize(CFDictionaryRef dict, const char* resizeKey, const char* profileKey, ResizeOptions& o) {
  if (CFDictionaryRef r = GetDict(dict, resizeKey)) {
    ReadBool(r, "ResizeToFit", o.mResizeToFit);
    ReadBool(r, "ConstrainProportons", o.mConstrain);
    ReadInt(r, "ResizeMode", o.mResizeMode, 0, 3, 0);
    ReadInt(r, "Width", o.mWidth, 0, kLargestPixels, std::nullopt);
    ReadInt(r, "Height", o.mHeight, 0, kLargestPixels, std::nullopt);
    ReadInt(r, "Percent", o.mPercent, 0, kLargestPercent, std::nullopt);
    if (auto v = GetReal(r, "Megapixels")) o.mMegapixels = *v;
    ReadInt(r, "SizeUnit", o.mSizeUnit, 0, 3, 0);
    // GetSize and SetSize divide by or multiply with the resolution, so a loaded value is held to
    // at least 1.
    if (auto v = GetReal(r, "Resolution")) o.mResolution = std::clamp(*v, 1.0, 9999.0);
    // An unknown unit makes the stored number meaningless, so both unit and resolution are reset.
    // This must stay after the resolution is read, or the stored number would replace the 300
    // again.
    if (auto v = GetInt(r, "ResolutionUnit")) {
      if (*v < 0 || *v > 1) {
        o.mResolutionUnit = 0;
        o.mResolution = 300.0;
      } else {
        o.mResolutionUnit = *v;
      }
    }
  }
  if (CFDictionaryRef p = GetDict(dict, profileKey)) {
    ReadBool(p, "ProfileConvert", o.mConvertProfile);
    ReadBool(p, "ProfileEmbed", o.mEmbedProfile);
    ReadString(p, "ProfileName", o.mProfileName);
  }
}

}  // namespace

// ---- BatchNaming ---------------------------------------------------------------------------

BatchNaming::BatchNaming(BatchSettings* owner, int32_t type) : mOwner(owner), mType(type) { SetType(type); }

// Fills mText with the owner's sample for the type, replacing any text set before. Without an
// owner the document, file and date texts are empty. The text is a copy, so later changes to the
// owner's samples do not reach it until SetType runs again.
void BatchNaming::SetType(int32_t type) {
  mType = type;
  switch (type) {
    case kDocumentName: mText = mOwner ? mOwner->mSampleDocumentName : std::string(); break;
    case kFileName: mText = mOwner ? mOwner->mSampleFileName : std::string(); break;
    // The text carries both the first number and, through its length, the number of digits.
    case kSequence: mText = "0001"; break;
    case kDate: mText = mOwner ? mOwner->mDateText : std::string(); break;
    default: mText.clear(); break;
  }
}

// Adds this part to the end of name. Document and file names come from the arguments, not from
// mText, which holds just a sample for them.
void BatchNaming::Append(std::string& name, const std::string& base, const std::string& full, int32_t index) const {
  switch (mType) {
    case kDocumentName: name += base; break;
    case kFileName: name += full; break;
    case kCustomText:
    case kDate: name += mText; break;
    case kSequence: {
      // The text "0098" with index 3 gives 98 + 3 = 101, padded to four digits as "0101". "99"
      // with index 1 gives "100", since the width is a minimum. Text without a leading number
      // starts at 0.
      const long long start = std::strtoll(mText.c_str(), nullptr, 10);
      char digits[64];
      // The cap of 40 on the padding keeps the result, at most 40 characters, inside the 64-byte
      // buffer.
      std::snprintf(digits, sizeof digits, "%0*lld", static_cast<int>(std::min<size_t>(mText.size(), 40)),
                    start + index);
      name += digits;
      break;
    }
    default: break;
  }
}

// ---- ResizeOptions -------------------------------------------------------------------------

int32_t ResizeOptions::Validate(bool secondary) const {
  // The primary output reports 4, 5 or 6 and the secondary 7, 8 or 9 for the same three problems.
  const int32_t shift = secondary ? 3 : 0;
  if (mResizeToFit) {
    bool positive;
    // Checks only the values the chosen mode and unit use: megapixels, or width and height
    // together, or the percentage.
    if (mResizeMode == kModeMegapixels) positive = mMegapixels > 0;
    else if (mSizeUnit != kPercent) positive = mWidth > 0 && mHeight > 0;
    else positive = mPercent > 0;
    if (!positive) return 4 + shift;
    if (mResolution < 0) return 5 + shift;
  }
  // Stands outside the resize test, because a profile conversion needs a name even when the size
  // is not changed.
  if (mConvertProfile && mProfileName.empty()) return 6 + shift;
  return 0;
}

// Converts stored pixels to the current unit. The stored resolution is per inch: 3000 pixels at
// 300 give 10 inches or 25.4 centimetres. For percent the argument is ignored, as one percentage
// serves both width and height.
double ResizeOptions::GetSize(int32_t pixels) const {
  switch (mSizeUnit) {
    case kPercent: return mPercent;
    case kPixels: return pixels;
    case kInches: return pixels / mResolution;
    case kCentimetres: return pixels * 2.54 / mResolution;
    default: return 0;
  }
}

// In megapixel mode the width value carries the megapixels; SetWidth mirrors this, so what is read
// here can be written back there.
double ResizeOptions::GetWidth() const { return mResizeMode == kModeMegapixels ? mMegapixels : GetSize(mWidth); }

double ResizeOptions::GetHeight() const { return GetSize(mHeight); }

bool ResizeOptions::SetWidth(double& value) {
  return mResizeMode == kModeMegapixels ? SetMegapixels(value) : SetSize(value, mWidth);
}

bool ResizeOptions::SetHeight(double& value) { return SetSize(value, mHeight); }

// Stores the value as whole pixels or percent and may rewrite the caller's value. True means the
// input was out of range or not finite, not merely that it was rounded.
bool ResizeOptions::SetSize(double& value, int32_t& target) {
  auto clamp = [](double v, int32_t high, bool& corrected) {
    // A NaN or infinite input becomes 0 before the cast, which would otherwise be undefined. 40000
    // against a limit of 30000 is kept as 30000 and reported as corrected; 12.4 becomes 12 and is
    // not reported.
    const double whole = std::isfinite(v) ? std::floor(v + 0.5) : 0.0;
    const double kept = std::clamp(whole, 0.0, double(high));
    corrected = kept != whole || !std::isfinite(v);
    return static_cast<int32_t>(kept);
  };
  bool corrected = false;
  switch (mSizeUnit) {
    case kPercent:
      mPercent = clamp(value, kLargestPercent, corrected);
      // Written back only after a correction, so 12.4 stays in the caller's value although 12 is
      // stored.
      if (corrected) value = mPercent;
      return corrected;
    case kPixels:
      target = clamp(value, kLargestPixels, corrected);
      if (corrected) value = target;
      return corrected;
    case kInches:
      target = clamp(value * mResolution, kLargestPixels, corrected);
      // Always written back, so the caller sees the size that whole pixels really give: 3.333
      // inches at 300 is 999.9, stored as 1000, and returned as 3.3333.
      value = target / mResolution;
      return corrected;
    case kCentimetres:
      target = clamp(value * mResolution / 2.54, kLargestPixels, corrected);
      value = target * 2.54 / mResolution;
      return corrected;
    default:
      return false;
  }
}

bool ResizeOptions::SetMegapixels(double& value) {
  // Megapixels are clamped but not rounded. A NaN becomes 0 and still counts as corrected, because
  // NaN differs from every value.
  const double kept = std::isfinite(value) ? std::clamp(value, 0.0, kLargestMegapixels) : 0.0;
  const bool corrected = kept != value;
  mMegapixels = value = kept;
  return corrected;
}

// Takes the value in the user's unit but stores it per inch: 100 per centimetre is kept as 254,
// and 100 is handed back. The limits of 1 and 9999 apply to the per-inch figure.
bool ResizeOptions::SetResolution(double& value) {
  const double perCm = mResolutionUnit == kPerCentimetre ? 2.54 : 1.0;
  const double asked = value * perCm;
  // A value that is not finite falls back to 300 per inch instead of one of the bounds.
  const double kept = std::isfinite(asked) ? std::clamp(asked, 1.0, 9999.0) : 300.0;
  const bool corrected = kept != asked;
  if (mSizeUnit == kInches || mSizeUnit == kCentimetres) {
    // The printed size stays: the pixels follow the resolution.
    const double f = kept / mResolution;
    // Going from 300 to 150 per inch gives a factor of 0.5, so 3000 pixels become 1500. The cap
    // can shrink the printed size when the resolution rises: 20000 pixels at a factor of 2 stop at
    // 30000.
    mWidth = std::min(kLargestPixels, Whole(mWidth * f));
    mHeight = std::min(kLargestPixels, Whole(mHeight * f));
  }
  // Assigned after the scaling above, which needs the old resolution for its factor.
  mResolution = kept;
  value = kept / perCm;
  return corrected;
}

// ---- BatchSettings ---------------------------------------------------------------------------

BatchSettings::BatchSettings(const char* sampleFileName) {
  // The date is taken once, here, so the names of a batch keep the same date even when it runs
  // past midnight.
  mDateText = TodayText();
  if (sampleFileName) {
    mSampleFileName = sampleFileName;
    // Derived from the file name, so "MyFile.jpg" gives "MyFile". A null argument leaves both
    // samples as they were initialised.
    mSampleDocumentName = UpToLastDot(mSampleFileName);
  }
  DefaultNamings(mPrimaryNamings);
  DefaultNamings(mSecondaryNamings);
}

// Replaces the list with an empty custom text followed by a sequence starting at "0001", so the
// first two files are named "0001" and "0002".
void BatchSettings::DefaultNamings(Namings& namings) {
  namings.clear();
  namings.push_back(std::make_unique<BatchNaming>(this, BatchNaming::kCustomText));
  namings.push_back(std::make_unique<BatchNaming>(this, BatchNaming::kSequence));
}

// Runs the normal constructor first so that the object is complete, then replaces its values
// through the assignment.
BatchSettings::BatchSettings(const BatchSettings& other) : BatchSettings(nullptr) { *this = other; }

BatchSettings& BatchSettings::operator=(const BatchSettings& o) {
  // Needed for correctness, not just speed: the copying below clears the target list before it
  // reads the source, so a self-assignment would lose the namings.
  if (this == &o) return *this;
  mSourceType = o.mSourceType;
  mSourceFolder = o.mSourceFolder;
  mIncludeSubfolders = o.mIncludeSubfolders;
  mPrmDestinationType = o.mPrmDestinationType;
  mPrmDestinationFolder = o.mPrmDestinationFolder;
  mPrmMatchSubfolders = o.mPrmMatchSubfolders;
  mSecDestinationType = o.mSecDestinationType;
  mSecDestinationFolder = o.mSecDestinationFolder;
  mSecMatchSubfolders = o.mSecMatchSubfolders;
  mSecDestinationEnabled = o.mSecDestinationEnabled;
  // The copies keep the source as their owner until the caller re-points them.
  auto copy = [](const Namings& from, Namings& to) {
    to.clear();
    // The lists own their entries through unique pointers, so each entry is cloned and the two
    // objects never share one.
    for (const auto& n : from) to.push_back(std::make_unique<BatchNaming>(*n));
  };
  copy(o.mPrimaryNamings, mPrimaryNamings);
  copy(o.mSecondaryNamings, mSecondaryNamings);
  mPrmFileType = o.mPrmFileType;
  mPrmJpegQuality = o.mPrmJpegQuality;
  mPrmTiffLZW = o.mPrmTiffLZW;
  mPrmKwvCompression = o.mPrmKwvCompression;
  mPrmFlattenLayers = o.mPrmFlattenLayers;
  mPrmResize = o.mPrmResize;
  mSecFileType = o.mSecFileType;
  mSecJpegQuality = o.mSecJpegQuality;
  mSecTiffLZW = o.mSecTiffLZW;
  mSecKwvCompression = o.mSecKwvCompression;
  mSecFlattenLayers = o.mSecFlattenLayers;
  mSecResize = o.mSecResize;
  mGrainEnabled = o.mGrainEnabled;
  mGrainStrength = o.mGrainStrength;
  mSharpeningEnabled = o.mSharpeningEnabled;
  mSharpeningMethod = o.mSharpeningMethod;
  mSharpeningRadius = o.mSharpeningRadius;
  mSharpeningAmount = o.mSharpeningAmount;
  mSharpeningThreshold = o.mSharpeningThreshold;
  mSharpeningShadowThreshold = o.mSharpeningShadowThreshold;
  mTextureAmount = o.mTextureAmount;
  mTextureThreshold = o.mTextureThreshold;
  mTextureSmoothness = o.mTextureSmoothness;
  mPrmWatermarkEnabled = o.mPrmWatermarkEnabled;
  mSecWatermarkEnabled = o.mSecWatermarkEnabled;
  mWatermarkPosition = o.mWatermarkPosition;
  mWatermarkFile = o.mWatermarkFile;
  mGalleryWrapEnabled = o.mGalleryWrapEnabled;
  mGalleryWrapThickness = o.mGalleryWrapThickness;
  mGalleryWrapMethod = o.mGalleryWrapMethod;
  mGalleryWrapOnNewLayer = o.mGalleryWrapOnNewLayer;
  mOverlayRed = o.mOverlayRed;
  mOverlayGreen = o.mOverlayGreen;
  mOverlayBlue = o.mOverlayBlue;
  mOverlayAlpha = o.mOverlayAlpha;
  mDateText = o.mDateText;
  mSampleDocumentName = o.mSampleDocumentName;
  mSampleFileName = o.mSampleFileName;
  return *this;
}

// Makes this object the owner of its namings. Call it after an assignment, before the source is
// destroyed or SetType is used on a copied naming.
void BatchSettings::Repoint() {
  for (auto& n : mPrimaryNamings) n->mOwner = this;
  for (auto& n : mSecondaryNamings) n->mOwner = this;
}

namespace {
// Null for an index outside the list. The returned pointer stays valid when others are inserted,
// because the vector moves the owning pointers and not the objects; deleting the entry or
// replacing the list ends it.
BatchNaming* At(const BatchSettings::Namings& namings, int32_t i) {
  return i >= 0 && size_t(i) < namings.size() ? namings[size_t(i)].get() : nullptr;
}
BatchNaming* InsertAt(BatchSettings* owner, BatchSettings::Namings& namings, int32_t i) {
  // An index outside the list, such as -1, appends at the end; otherwise the new part goes in
  // front of the entry at that index.
  const size_t at = i >= 0 && size_t(i) < namings.size() ? size_t(i) : namings.size();
  auto inserted = namings.insert(namings.begin() + long(at), std::make_unique<BatchNaming>(owner, BatchNaming::kCustomText));
  return inserted->get();
}
void DeleteAt(BatchSettings::Namings& namings, int32_t i) {
  // An index outside the list is ignored.
  if (i >= 0 && size_t(i) < namings.size()) namings.erase(namings.begin() + i);
}
}  // namespace

BatchNaming* BatchSettings::GetPrimaryBatchNamingAt(int32_t i) const { return At(mPrimaryNamings, i); }
BatchNaming* BatchSettings::InsertPrimaryBatchNamingAt(int32_t i) { return InsertAt(this, mPrimaryNamings, i); }
void BatchSettings::DeletePrimaryBatchNamingAt(int32_t i) { DeleteAt(mPrimaryNamings, i); }
BatchNaming* BatchSettings::GetSecondryBatchNamingAt(int32_t i) const { return At(mSecondaryNamings, i); }
BatchNaming* BatchSettings::InsertSecondryBatchNamingAt(int32_t i) { return InsertAt(this, mSecondaryNamings, i); }
void BatchSettings::DeleteSecondryBatchNamingAt(int32_t i) { DeleteAt(mSecondaryNamings, i); }

void BatchSettings::ApplyNamings(const Namings& namings, std::string& name, int32_t index) {
  // Both forms are taken before name is cleared, since the same string is input and output. For
  // "Photo.tif" with a document name followed by the sequence "0001", index 4 gives "Photo0005";
  // no extension is added.
  const std::string base = UpToLastDot(name), full = name;
  name.clear();
  for (const auto& n : namings) n->Append(name, base, full, index);
}

void BatchSettings::ApplyPrimaryBatchNamings(std::string& name, int32_t index) const {
  ApplyNamings(mPrimaryNamings, name, index);
}
void BatchSettings::ApplySecondryBatchNamings(std::string& name, int32_t index) const {
  ApplyNamings(mSecondaryNamings, name, index);
}
void BatchSettings::GetPrimarySampleFileName(std::string& name) const {
  // Runs the sample name through the real naming rules with index 0, so a sequence shows its
  // starting number.
  name = mSampleFileName;
  ApplyPrimaryBatchNamings(name, 0);
}
void BatchSettings::GetSecondrySampleFileName(std::string& name) const {
  name = mSampleFileName;
  ApplySecondryBatchNamings(name, 0);
}

// Returns 0 when everything is usable, else the code of the first problem found, so the order of
// the checks decides which one is reported.
int32_t BatchSettings::Validate() const {
  auto folderGiven = [](const std::string& folder) { return !folder.empty() && MavrelFileUtils::FileExists(folder) != 0; };
  auto namingsHaveText = [](const Namings& namings) {
    for (const auto& n : namings)
      if (n->Validate() != 0) return false;
    return true;
  };
  if (mSourceType == 0 && !folderGiven(mSourceFolder)) return 1;
  if (mPrmDestinationType == 0) {
    if (!folderGiven(mPrmDestinationFolder)) return 2;
    if (!namingsHaveText(mPrimaryNamings)) return 3;
  }
  // Reports the same codes, 2 and 3, as the primary destination. A disabled secondary output is
  // not checked at all.
  if (mSecDestinationEnabled && mSecDestinationType == 0) {
    if (!folderGiven(mSecDestinationFolder)) return 2;
    if (!namingsHaveText(mSecondaryNamings)) return 3;
  }
  if (mSecDestinationEnabled) {
    // Two outputs in folders clash (12) only when folder text, file type and sample name all
    // agree, as each file would then be written twice under one name. Two outputs that are both of
    // type 1 are refused with 11.
    if (mPrmDestinationType == 0 && mSecDestinationType == 0) {
      std::string primary, secondary;
      GetPrimarySampleFileName(primary);
      GetSecondrySampleFileName(secondary);
      if (mPrmDestinationFolder == mSecDestinationFolder && mPrmFileType == mSecFileType && primary == secondary)
        return 12;
    } else if (mPrmDestinationType == 1 && mSecDestinationType == 1) {
      return 11;
    }
  }
  if (int32_t result = mPrmResize.Validate(false)) return result;
  if (mSecDestinationEnabled)
    if (int32_t result = mSecResize.Validate(true)) return result;
  // The secondary watermark counts only while the secondary output is enabled.
  if ((mPrmWatermarkEnabled || (mSecWatermarkEnabled && mSecDestinationEnabled)) && mWatermarkFile.empty()) return 10;
  return 0;
}

// On success bytes is a new array that the caller must release with delete[], and length is its
// size. On failure neither argument is changed.
bool BatchSettings::Save(char*& bytes, size_t& length) const {
  ZRCFRef<> root(CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  if (!root) return false;
  auto* d = static_cast<CFMutableDictionaryRef>(const_cast<void*>(root.get()));
  // Stores the naming parts as an array of dictionaries; the array order is the order in which the
  // parts form a name.
  auto namings = [d](const char* key, const char* typeKey, const char* textKey, const Namings& list) {
    ZRCFRef<> array(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
    if (!array) return false;
    for (const auto& n : list) {
      ZRCFRef<> entry(CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
      if (!entry) return false;
      auto* e = static_cast<CFMutableDictionaryRef>(const_cast<void*>(entry.get()));
      if (!PutInt(e, typeKey, n->mType) || !PutString(e, textKey, n->mText)) return false;
      // The array retains the entry, so the local holder can release its own reference at the end
      // of the loop body.
      CFArrayAppendValue(static_cast<CFMutableArrayRef>(const_cast<void*>(array.get())), e);
    }
    return Put(d, key, CFRetain(array.get()));
  };
  // One long chain that stops at the first failure, so an incomplete list is never written out.
  // The keys, with their unusual spellings, are the file format and must match those in Load.
  const bool made =
      PutInt(d, "SourceType", mSourceType) && PutString(d, "SourceFolder", mSourceFolder) &&
      PutBool(d, "SourceIncludeSubfolders", mIncludeSubfolders) && PutInt(d, "PrmDestinationType", mPrmDestinationType) &&
      PutString(d, "PrmDestinationFolder", mPrmDestinationFolder) &&
      PutBool(d, "PrmDestinationMatchSubfolders", mPrmMatchSubfolders) &&
      PutInt(d, "SecDestinationType", mSecDestinationType) && PutString(d, "SecDestinationFolder", mSecDestinationFolder) &&
      PutBool(d, "SecDestinationMatchSubfolders", mSecMatchSubfolders) &&
      PutBool(d, "SecDestinationEnable", mSecDestinationEnabled) &&
      namings("PrmFileNaming", "PrmNamingType", "PrmNamingText", mPrimaryNamings) &&
      namings("SecFileNaming", "SecNamingType", "SecNamingText", mSecondaryNamings) &&
      PutInt(d, "PrmFileType", mPrmFileType) && PutInt(d, "PrmFileJpegQuality", mPrmJpegQuality) &&
      PutBool(d, "PrmFileTiffLZW", mPrmTiffLZW == 1) && PutBool(d, "PrmFileKwvCMP", mPrmKwvCompression == 1) &&
      PutBool(d, "PrmFileFlattenLeyers", mPrmFlattenLayers) &&
      SaveResize(d, "PrmFileResizeOptions", "PrmFileProfileOptions", mPrmResize) &&
      PutInt(d, "SecFileType", mSecFileType) && PutInt(d, "SecFileJpegQuality", mSecJpegQuality) &&
      PutBool(d, "SecFileTiffLZW", mSecTiffLZW == 1) && PutBool(d, "SecFileKwvCMP", mSecKwvCompression == 1) &&
      PutBool(d, "SecFileFlattenLeyers", mSecFlattenLayers) &&
      SaveResize(d, "SecFileResizeOptions", "SecFileProfileOptions", mSecResize) &&
      PutBool(d, "FilmGrainsEnabled", mGrainEnabled) && PutInt(d, "FilmGrainsStrength", mGrainStrength) &&
      PutBool(d, "SharpeningEnabled", mSharpeningEnabled) && PutInt(d, "SharpeningMethod", mSharpeningMethod) &&
      PutInt(d, "SharpeningRadius", mSharpeningRadius) && PutInt(d, "SharpeningAmount", mSharpeningAmount) &&
      PutInt(d, "SharpeningThreshold", mSharpeningThreshold) &&
      PutInt(d, "SharpeningShadowThreshold", mSharpeningShadowThreshold) &&
      PutInt(d, "TextureAmount", mTextureAmount) && PutInt(d, "TextureThreshold", mTextureThreshold) &&
      PutInt(d, "TextureSmoothness", mTextureSmoothness) && PutBool(d, "PrmWatermarkEnabled", mPrmWatermarkEnabled) &&
      PutBool(d, "SecWatermarkEnabled", mSecWatermarkEnabled) && PutInt(d, "WatermarkPostion", mWatermarkPosition) &&
      PutString(d, "WatermarkFile", mWatermarkFile);
  if (!made) return false;
  ZRCFRef<> data(CFPropertyListCreateData(nullptr, d, kCFPropertyListXMLFormat_v1_0, 0, nullptr));
  if (!data) return false;
  CFDataRef bytesRef = static_cast<CFDataRef>(data.get());
  length = size_t(CFDataGetLength(bytesRef));
  bytes = new char[length ? length : 1];
  std::copy_n(reinterpret_cast<const char*>(CFDataGetBytePtr(bytesRef)), length, bytes);
  return true;
}

bool BatchSettings::Load(const char* bytes, size_t length) {
  if (!bytes || length > size_t(INT32_MAX)) return false;
  // Everything is read into a temporary, so a failure leaves the current settings unchanged. Keys
  // missing from the list take the defaults of a fresh object, not the current values.
  BatchSettings t(nullptr);
  // Set before the namings are read, because each BatchNaming copies its sample text or date from
  // its owner, here t, when it is constructed.
  t.mDateText = mDateText;
  t.mSampleDocumentName = mSampleDocumentName;
  t.mSampleFileName = mSampleFileName;
  // Wraps the caller's bytes without copying them; the null allocator keeps them from being freed
  // here, so they must stay in place until the list has been parsed.
  ZRCFRef<> data(CFDataCreateWithBytesNoCopy(nullptr, reinterpret_cast<const UInt8*>(bytes), CFIndex(length), kCFAllocatorNull));
  if (!data) return false;
  ZRCFRef<> list(CFPropertyListCreateWithData(nullptr, static_cast<CFDataRef>(data.get()), kCFPropertyListImmutable, nullptr,
                                        nullptr));
  if (!list || CFGetTypeID(list.get()) != CFDictionaryGetTypeID()) return false;
  CFDictionaryRef d = static_cast<CFDictionaryRef>(list.get());

  ReadInt(d, "SourceType", t.mSourceType, 0, 1, 0);
  ReadString(d, "SourceFolder", t.mSourceFolder);
  ReadBool(d, "SourceIncludeSubfolders", t.mIncludeSubfolders);
  ReadInt(d, "PrmDestinationType", t.mPrmDestinationType, 0, 1, 0);
  ReadString(d, "PrmDestinationFolder", t.mPrmDestinationFolder);
  ReadBool(d, "PrmDestinationMatchSubfolders", t.mPrmMatchSubfolders);
  ReadInt(d, "SecDestinationType", t.mSecDestinationType, 0, 1, 0);
  ReadString(d, "SecDestinationFolder", t.mSecDestinationFolder);
  ReadBool(d, "SecDestinationMatchSubfolders", t.mSecMatchSubfolders);
  ReadBool(d, "SecDestinationEnable", t.mSecDestinationEnabled);
  // Reads one list of name parts. Items that are not dictionaries are skipped, and a list that
  // ends up empty leaves the default parts in place.
  auto namings = [&t, d](const char* key, const char* typeKey, const char* textKey, Namings& list) {
    CFTypeRef v = Get(d, key);
    if (!v || CFGetTypeID(v) != CFArrayGetTypeID()) return;
    Namings loaded;
    CFArrayRef array = static_cast<CFArrayRef>(v);
    for (CFIndex i = 0; i < CFArrayGetCount(array); ++i) {
      CFTypeRef item = CFArrayGetValueAtIndex(array, i);
      if (!item || CFGetTypeID(item) != CFDictionaryGetTypeID()) continue;
      CFDictionaryRef entry = static_cast<CFDictionaryRef>(item);
      int32_t type = BatchNaming::kCustomText;
      ReadInt(entry, typeKey, type, 0, 4, BatchNaming::kCustomText);
      auto naming = std::make_unique<BatchNaming>(&t, type);
      // Stored text matters only for custom text and sequences. The other types keep the text from
      // their constructor, so a date naming shows the owner's date and not the one in the file.
      if (type != BatchNaming::kDocumentName && type != BatchNaming::kFileName && type != BatchNaming::kDate)
        ReadString(entry, textKey, naming->mText);
      loaded.push_back(std::move(naming));
    }
    if (!loaded.empty()) list = std::move(loaded);
  };
  namings("PrmFileNaming", "PrmNamingType", "PrmNamingText", t.mPrimaryNamings);
  namings("SecFileNaming", "SecNamingType", "SecNamingText", t.mSecondaryNamings);
  ReadInt(d, "PrmFileType", t.mPrmFileType, 0, 4, 0);
  // Without a fallback the nearer bound is used: 15 becomes 12. The file type above falls back to
  // 0 instead, since a neighbouring type would be no better a guess.
  ReadInt(d, "PrmFileJpegQuality", t.mPrmJpegQuality, 0, 12, std::nullopt);
  // The file holds a boolean and the field an integer, so true becomes 1 and false 0; a missing
  // key keeps the default.
  if (auto v = GetBool(d, "PrmFileTiffLZW")) t.mPrmTiffLZW = *v ? 1 : 0;
  if (auto v = GetBool(d, "PrmFileKwvCMP")) t.mPrmKwvCompression = *v ? 1 : 0;
  ReadBool(d, "PrmFileFlattenLeyers", t.mPrmFlattenLayers);
  LoadResize(d, "PrmFileResizeOptions", "PrmFileProfileOptions", t.mPrmResize);
  ReadInt(d, "SecFileType", t.mSecFileType, 0, 4, 0);
  ReadInt(d, "SecFileJpegQuality", t.mSecJpegQuality, 0, 12, std::nullopt);
  if (auto v = GetBool(d, "SecFileTiffLZW")) t.mSecTiffLZW = *v ? 1 : 0;
  if (auto v = GetBool(d, "SecFileKwvCMP")) t.mSecKwvCompression = *v ? 1 : 0;
  ReadBool(d, "SecFileFlattenLeyers", t.mSecFlattenLayers);
  LoadResize(d, "SecFileResizeOptions", "SecFileProfileOptions", t.mSecResize);
  ReadBool(d, "FilmGrainsEnabled", t.mGrainEnabled);
  ReadInt(d, "FilmGrainsStrength", t.mGrainStrength, 0, 100, 40);
  ReadBool(d, "SharpeningEnabled", t.mSharpeningEnabled);
  ReadInt(d, "SharpeningMethod", t.mSharpeningMethod, 0, 2, 0);
  ReadInt(d, "SharpeningRadius", t.mSharpeningRadius, 1, 8, 2);
  ReadInt(d, "SharpeningAmount", t.mSharpeningAmount, 0, 300, 100);
  ReadInt(d, "SharpeningThreshold", t.mSharpeningThreshold, 0, 100, 30);
  ReadInt(d, "SharpeningShadowThreshold", t.mSharpeningShadowThreshold, 0, 64, 0);
  ReadInt(d, "TextureAmount", t.mTextureAmount, 1, 6, 3);
  ReadInt(d, "TextureThreshold", t.mTextureThreshold, 10, 100, 25);
  ReadInt(d, "TextureSmoothness", t.mTextureSmoothness, 0, 100, 0);
  ReadBool(d, "PrmWatermarkEnabled", t.mPrmWatermarkEnabled);
  ReadBool(d, "SecWatermarkEnabled", t.mSecWatermarkEnabled);
  ReadInt(d, "WatermarkPostion", t.mWatermarkPosition, 0, 4, 2);
  ReadString(d, "WatermarkFile", t.mWatermarkFile);

  *this = t;
  // The assignment left the namings pointing at t, which is destroyed when this method returns.
  Repoint();
  return true;
}

bool BatchSettings::SaveTo(const std::string& path) const {
  char* bytes = nullptr;
  size_t length = 0;
  if (!Save(bytes, length)) return false;
  const bool saved = MavrelFileUtils::SaveToFile(path, bytes, length);
  // Matches the array allocation in Save; LoadFrom uses free because its buffer comes from the
  // file utility.
  delete[] bytes;
  return saved;
}

bool BatchSettings::LoadFrom(const std::string& path) {
  uint8_t* bytes = nullptr;
  size_t length = 0;
  if (!MavrelFileUtils::LoadFromFile(path, bytes, length)) return false;
  const bool loaded = Load(reinterpret_cast<const char*>(bytes), length);
  // Released whether or not the load succeeded; Load keeps no reference to the buffer once it
  // returns.
  free(bytes);
  return loaded;
}

// Gives the path of the last-used settings and creates their folder on the way. It returns false,
// with path unchanged, when there is no support folder or the new one cannot be used.
bool BatchSettings::LastUsedPath(std::string& path) {
  std::string folder;
  MavrelFileUtils::GetBaseApplicationSupportFolderPath(folder);
  if (folder.empty()) return false;
  folder = MavrelFileUtils::AppendPathComponent(folder, "Corvane Resize");
  MavrelFileUtils::CreateFolder(folder);
  // The outcome of the creation is judged here, so a folder that already existed is as good as a
  // new one, while a plain file of that name is refused.
  if ((MavrelFileUtils::FileExists(folder) & kMavrelFileIsFolder) == 0) return false;
  path = MavrelFileUtils::AppendPathComponent(folder, "VTBatchLastUsed.vtq");
  return true;
}

bool BatchSettings::SaveLastUsed() const {
  std::string path;
  return LastUsedPath(path) && SaveTo(path);
}

bool BatchSettings::LoadLastUsed() {
  std::string path;
  return LastUsedPath(path) && LoadFrom(path);
}

// Reads a preset with its own set of keys into the current object; keys that are missing leave
// their settings alone, unlike in Load. Of the two outputs only the primary's resize options are
// changed. The try block covers the whole body, so exceptions become return codes; settings
// assigned before one keep their new values.
int32_t BatchSettings::LoadPreset(const std::string& path) try {
  uint8_t* bytes = nullptr;
  size_t length = 0;
  if (!MavrelFileUtils::LoadFromFile(path, bytes, length) || length > size_t(INT32_MAX)) {
    // Also reached when the file was read but is too long, so the buffer must be released here;
    // freeing a null pointer does nothing.
    free(bytes);
    ENGINE_LOG_ERROR(kNoPropertyList);
    return kNoPropertyList;
  }
  // This call copies the bytes, which is why the buffer can be freed before the list is parsed.
  ZRCFRef<> data(CFDataCreate(nullptr, bytes, CFIndex(length)));
  free(bytes);
  ZRCFRef<> list(data ? CFPropertyListCreateWithData(nullptr, static_cast<CFDataRef>(data.get()), kCFPropertyListImmutable,
                                               nullptr, nullptr)
                : nullptr);
  if (!list) {
    ENGINE_LOG_ERROR(kNoPropertyList);
    return kNoPropertyList;
  }
  if (CFGetTypeID(list.get()) != CFDictionaryGetTypeID()) {
    ENGINE_LOG_ERROR(kNotADictionary);
    return kNotADictionary;
  }
  CFDictionaryRef d = static_cast<CFDictionaryRef>(list.get());
  ResizeOptions& o = mPrmResize;
  // A preset turns resizing on and selects mode 0, whatever was set before.
  o.mResizeToFit = true;
  o.mResizeMode = 0;
  ReadBool(d, "ConstrainPref", o.mConstrain);
  // Units 3 and 4 both become centimetres, 2 becomes inches, and any other number means pixels.
  if (auto units = GetInt(d, "UnitsPref"))
    o.mSizeUnit = *units == 3 || *units == 4 ? ResizeOptions::kCentimetres
                  : *units == 2              ? ResizeOptions::kInches
                                             : ResizeOptions::kPixels;
  // Rounds by adding 0.5 and cutting, so 99.6 gives 100. The clamp keeps the cast within 32 bits,
  // and a value that is not finite as a float gives 0.
  auto wholeOfFloat = [](double v) {
    const float f = static_cast<float>(v);
    return std::isfinite(f) ? static_cast<int32_t>(std::clamp<double>(double(f) + 0.5, INT32_MIN, INT32_MAX)) : 0;
  };
  if (auto v = GetReal(d, "WidthPref")) o.mWidth = wholeOfFloat(*v);
  if (auto v = GetReal(d, "HeightPref")) o.mHeight = wholeOfFloat(*v);
  // A unit other than 0 or 1 is ignored and the current one stays.
  if (auto v = GetInt(d, "DocResUnitsPref"); v && (*v == 0 || *v == 1)) o.mResolutionUnit = *v;
  if (auto v = GetReal(d, "ResolutionPref")) o.mResolution = *v;

  ReadBool(d, "GrainEnabledPref", mGrainEnabled);
  if (auto v = GetInt(d, "GrainStrengthPref")) mGrainStrength = *v;
  ReadBool(d, "SharpeningEnabledPref", mSharpeningEnabled);
  if (auto v = GetInt(d, "SharpeningPrefRadius")) mSharpeningRadius = *v;
  if (auto v = GetInt(d, "SharpeningPrefAmount")) mSharpeningAmount = *v;
  // The preset's names differ from the fields they fill: the highlight threshold goes to
  // mSharpeningThreshold, and "BiasYPref" further down to mTextureAmount. The spellings must stay
  // as they are, or the values would be skipped silently.
  if (auto v = GetInt(d, "SharpeningPrefHiliteThreshold")) mSharpeningThreshold = *v;
  if (auto v = GetInt(d, "SharpeningPrefMethod")) mSharpeningMethod = *v;
  if (auto v = GetInt(d, "SharpeningPrefShadowThresholx")) mSharpeningShadowThreshold = *v;
  if (auto v = GetInt(d, "BiasYPref")) mTextureAmount = *v;
  if (auto v = GetInt(d, "ThresholdPref")) mTextureThreshold = *v;
  if (auto v = GetInt(d, "Smoothness")) mTextureSmoothness = *v;
  ReadBool(d, "GalleryWrapEnabled", mGalleryWrapEnabled);
  // The thickness is stored as a real but kept as a whole number, with the same rounding as the
  // width and height.
  if (auto v = GetReal(d, "GalleryWrapThickness")) mGalleryWrapThickness = wholeOfFloat(*v);
  if (auto v = GetInt(d, "GalleryWrapMethod")) mGalleryWrapMethod = *v;
  ReadBool(d, "GalleryWrapApplyToNewLayer", mGalleryWrapOnNewLayer);
  if (auto v = GetReal(d, "GalleryWrapOverlayColorR")) mOverlayRed = static_cast<float>(*v);
  if (auto v = GetReal(d, "GalleryWrapOverlayColorG")) mOverlayGreen = static_cast<float>(*v);
  if (auto v = GetReal(d, "GalleryWrapOverlayColorB")) mOverlayBlue = static_cast<float>(*v);
  if (auto v = GetReal(d, "GalleryWrapOverlayColorA")) mOverlayAlpha = static_cast<float>(*v);
  return 0;
} catch (int32_t code) {
  // A thrown integer is taken as an error code and passed on unchanged; anything else becomes
  // kUnexpected.
  ENGINE_LOG_ERROR(code);
  return code;
} catch (...) {
  ENGINE_LOG_ERROR(kUnexpected);
  return kUnexpected;
}

// ---- FilterBatchSettings -------------------------------------------------------------------

namespace {
// Head of a linked list of the existing FilterBatchSettings objects, chained through mNext; null
// when there are none.
FilterBatchSettings* sLiveSettings = nullptr;
}

// Each new object puts itself at the front of the list. Its sample name makes the namings show
// "MyFile" as the document name.
FilterBatchSettings::FilterBatchSettings() : mSettings("MyFile.jpg") {
  mNext = sLiveSettings;
  sLiveSettings = this;
}

FilterBatchSettings::~FilterBatchSettings() {
  // Walks the links rather than the objects, so removing the first entry changes sLiveSettings in
  // the same way as removing a later one changes its predecessor's mNext.
  for (FilterBatchSettings** at = &sLiveSettings; *at; at = &(*at)->mNext) {
    if (*at == this) {
      *at = mNext;
      break;
    }
  }
}

// Compares addresses and does not read through p, so a pointer to an object already destroyed can
// be passed; null gives false. The search takes time in proportion to the number of live objects.
bool FilterBatchSettings::IsObjectOK(void* p) {
  if (!p) return false;
  for (FilterBatchSettings* s = sLiveSettings; s; s = s->mNext)
    if (s == p) return true;
  return false;
}
