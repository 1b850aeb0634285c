/*
 * Holds the settings of a resize dialog and moves them between four places: the base model's size
 * and crop, a filter data source, a batch record and preset files. Loading a preset runs from name
 * to path, bytes, property list and dictionary, and the dictionary form of LoadPreset applies the
 * values; saving runs the other way. The data source is borrowed and may be null, in which case
 * its part is skipped or the save refused. Wrap thickness is kept in inches, so size and
 * resolution must be in place before it is set or read in other units. Failures come back as
 * codes, and exceptions raised by unit conversion are caught and logged here.
 */
#include "ScaleDialogModel.h"

#include "CFOwned.h"

#include <PSCommon/MavrelFileUtils.h>
#include <PSCommon/PlatformSpecific.h>
#include <PSEngine/VTErrors.h>
#include <PSEngine/VTPSFilterRecordDataSource.h>
#include <PSEngine/VTUtils.h>

#include <ResizeEngine/MavrelErrors.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRProduct.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kBadName = kVTErrBadState;  // 1005: a name that is not one path component
constexpr ZRProductSupportType kProductFolder = 1;

// Values from presets and batches are pulled to the nearest limit instead of refused: a strength
// of 140 with limits 0 and 100 becomes 100. low must not exceed high, or std::clamp is undefined.
int32_t Clamped(int32_t value, int32_t low, int32_t high) { return std::clamp(value, low, high); }

int32_t GetInt(CFDictionaryRef d, CFStringRef key, int32_t fallback) { return VTUtils::CFDictionaryGetInteger(d, key, fallback); }
double GetReal(CFDictionaryRef d, CFStringRef key, double fallback) { return VTUtils::CFDictionaryGetReal(d, key, fallback); }
bool GetBool(CFDictionaryRef d, CFStringRef key, bool fallback) { return VTUtils::CFDictionaryGetBoolean(d, key, fallback); }

// One plain path component: not empty, not "." or "..", no separator.
bool PlainComponent(const std::string& name) {
  // The name is joined to a folder path, so a slash or ".." would lead out of that folder. "a..b"
  // passes, because only the exact names "." and ".." are refused.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Copies a CFString into out as UTF-8. A null value, another CF type or a failed conversion
// returns false and leaves out as it was.
bool Utf8Of(CFTypeRef value, std::string& out) {
  if (!value || CFGetTypeID(value) != CFStringGetTypeID()) return false;
  CFStringRef s = static_cast<CFStringRef>(value);
  // The maximum size is a worst case for the encoding and leaves out the terminating null, hence
  // the extra byte.
  const CFIndex capacity = CFStringGetMaximumSizeForEncoding(CFStringGetLength(s), kCFStringEncodingUTF8) + 1;
  std::string text(size_t(capacity), '\0');
  if (!CFStringGetCString(s, text.data(), capacity, kCFStringEncodingUTF8)) return false;
  // The buffer was sized for the worst case; this cuts the unused zero bytes, which would
  // otherwise become part of the name and of the path built from it.
  text.resize(std::strlen(text.c_str()));
  out = text;
  return true;
}

// Writes path only when every step succeeds. Failure has no code, so a caller starts with an empty
// string and tests whether it is still empty.
void SupportFolder(bool user, std::string& path) {
  __ZRProduct* product = ZRProductGetProduct(kZRProductKestinResize);
  if (!product) return;
  CFURLRef url = nullptr;
  if (ZRProductGetSupportURLCopy(product, user, kProductFolder, nullptr, true, url) != 0 || !url) return;
  char* text = ZRFileMgrGetFileSystemRepresentationUTF8Copy(url);
  CFRelease(url);
  if (!text) return;
  path = text;
  // The text is a C allocation owned here; path already holds its own copy.
  free(text);
}

}  // namespace

ScaleDialogModel::ScaleDialogModel() { ResetGalleryWrap(); }

// Only the pointer is dropped. The data source belongs to whoever passed it to Init and is not
// deleted here.
ScaleDialogModel::~ScaleDialogModel() { mDataSource = nullptr; }

// Attaches the data source, which may be null, and puts the gallery wrap back to off and 2 inches
// on both sides.
int32_t ScaleDialogModel::Init(VTPSFilterRecordDataSource* source, int32_t width, int32_t height, double resolution,
                               int32_t bytesPerPixel, int32_t largestSide) {
  mDataSource = source;
  const int32_t result = VTModel::Init(width, height, resolution, bytesPerPixel, largestSide);
  if (result != 0) MavrelErrors::WriteErrorLogEntry(result, __FILE__, __LINE__);
  mGalleryWrapUnits = TU_INCHES;
  mGalleryWrapThickness = 2.0;
  if (mDataSource) {
    mDataSource->enableGalleryWrap(false);
    mDataSource->setGalleryWrapMethod(0);
    // The data source counts in pixels while the model keeps inches: 2.0 inches at a resolution of
    // 300 is 600. This has to follow VTModel::Init, which is given the resolution.
    mDataSource->setGalleryWrapSize(VTNearest(mGalleryWrapThickness * mResolution));
  }
  return 0;
}

// Also runs from the constructor, before Init has supplied a data source, so the pointer is tested
// first.
void ScaleDialogModel::ResetGalleryWrap() {
  mGalleryWrapUnits = TU_INCHES;
  mGalleryWrapThickness = 2.0;
  // The default follows the host: output to a new layer is preselected only where layers are
  // supported.
  mGalleryWrapOnNewLayer = PlatformSpecific::GetHasLayerSupport();
  if (mDataSource) mDataSource->enableGalleryWrap(false);
}

void ScaleDialogModel::resetAll() {
  RevertState();
  if (mDataSource) {
    mDataSource->resetAlgorithmVars();
    mDataSource->resetGrain();
    mDataSource->resetSharpening();
    // A scene with zero width and height is empty by VTScene::isEmpty; it stands for having no
    // crop, here and in EnableGalleryWrap.
    mDataSource->setCropScene(VTScene{1.0f, 1.0f, 0, 0, 0, 0});
  }
  ResetGalleryWrap();
}

// The data source gets the crop only while the wrap is on, and an empty scene otherwise.
// mCropScene is read at the moment of the call, so change the crop first and call this afterwards.
void ScaleDialogModel::EnableGalleryWrap(bool on) {
  if (!mDataSource) return;
  mDataSource->setCropScene(on ? mCropScene : VTScene{1.0f, 1.0f, 0, 0, 0, 0});
  mDataSource->enableGalleryWrap(on);
}

double ScaleDialogModel::convertValue(double value, TileUnits from, TileUnits to) const {
  double pixels = 0;
  switch (from) {
    case TU_PIXELS: pixels = value; break;
    case TU_INCHES: pixels = value * mResolution; break;
    case TU_CM: pixels = value * mResolution / 2.54; break;
    // TU_PERCENT ends here too: a percentage needs a reference length, which this method does not
    // take.
    default: throw VTException(kVTErrBadArgument, __FILE__, __LINE__);
  }
  switch (to) {
    case TU_PIXELS: return pixels;
    case TU_INCHES: return pixels / mResolution;
    case TU_CM: return pixels * 2.54 / mResolution;
    default: throw VTException(kVTErrBadArgument, __FILE__, __LINE__);
  }
}

// reference is a length in pixels and matters only for TU_PERCENT: 50 percent of 3000 pixels at
// 300 per inch is 50 * 3000 / 30000 = 5 inches.
double ScaleDialogModel::convertValueInInches(double value, TileUnits unit, double reference) const {
  switch (unit) {
    case TU_PIXELS: return value / mResolution;
    case TU_PERCENT: return value * reference / (100.0 * mResolution);
    case TU_INCHES: return value;
    case TU_CM: return value / 2.54;
    default: throw VTException(kVTErrBadArgument, __FILE__, __LINE__);
  }
}

// The inverse of convertValueInInches: 5 inches at 300 per inch against 3000 pixels gives 50
// percent. A zero reference throws for every unit, including those whose formula does not use it.
double ScaleDialogModel::convertValueFromInchesTo(double inches, TileUnits unit, double reference) const {
  if (reference == 0) throw VTException(kVTErrBadArgument, __FILE__, __LINE__);
  switch (unit) {
    case TU_PIXELS: return inches * mResolution;
    case TU_PERCENT: return mResolution * inches * 100.0 / reference;
    case TU_INCHES: return inches;
    case TU_CM: return inches * 2.54;
    default: throw VTException(kVTErrBadArgument, __FILE__, __LINE__);
  }
}

// Reads the stored inches in the wanted unit, with percentages measured against the shorter side:
// 2 inches at 300 per inch on a 3000 pixel side is 20 percent. An image with a zero side, or an
// unknown unit, is logged and reads as 0.
double ScaleDialogModel::GalleryWrapThickness(TileUnits unit) {
  const double reference = std::min(WidthD(DU_PIXELS), HeightD(DU_PIXELS));
  try {
    return convertValueFromInchesTo(mGalleryWrapThickness, unit, reference);
  } catch (const VTException& e) {
    MavrelErrors::WriteErrorLogEntry(e.code(), e.file(), e.line());
    return 0;
  }
}

// The two-argument overload sets the thickness. It accepts more than 0 pixels and at most the
// shorter side; a refused value returns its code and leaves both the model and the data source
// unchanged. TU_PERCENT is refused, since convertValue throws for it.
int32_t ScaleDialogModel::GalleryWrapThickness(double value, TileUnits unit) {
  double pixels = 0;
  try {
    pixels = convertValue(value, unit, TU_PIXELS);
  } catch (const VTException& e) {
    MavrelErrors::WriteErrorLogEntry(e.code(), e.file(), e.line());
    return e.code();
  }
  // Written as a negation so that NaN, for which every comparison is false, is refused as well.
  if (!(pixels > 0)) {
    MavrelErrors::WriteErrorLogEntry(kThicknessTooSmall, __FILE__, __LINE__);
    return kThicknessTooSmall;
  }
  // The limit is the whole part of the shorter side: with 1200.7 pixels, 1200 is accepted and
  // 1200.5 is not.
  const double side = std::trunc(std::min(WidthD(DU_PIXELS), HeightD(DU_PIXELS)));
  if (pixels > side) {
    MavrelErrors::WriteErrorLogEntry(kThicknessTooLarge, __FILE__, __LINE__);
    return kThicknessTooLarge;
  }
  // The model keeps the fraction in inches while the data source gets whole pixels, cut toward
  // zero: 150.9 pixels at 300 per inch is stored as 0.503 inches and sent as 150.
  mGalleryWrapThickness = pixels / mResolution;
  if (mDataSource) mDataSource->setGalleryWrapSize(static_cast<int32_t>(pixels));
  return 0;
}

// Applies a batch record. One not marked valid changes nothing and counts as success; without a
// data source only the base model's part is loaded.
int32_t ScaleDialogModel::Load(VTBatchData& d) {
  if (!d.valid) return 0;
  // A size the model refuses fails the batch.
  if (const int32_t loaded = VTModel::Load(d); loaded != 0) return loaded;
  if (!mDataSource) return 0;
  VTPSFilterRecordDataSource& s = *mDataSource;
  s.mGrainOn = d.grainEnabled;
  // The strength is taken only when grain is on, so switching it off keeps the former value for
  // later. The sharpening values below work the same way.
  if (d.grainEnabled) s.mGrainStrength = Clamped(d.grainStrength, 0, 100);
  s.mSharpenOn = d.sharpenEnabled;
  if (d.sharpenEnabled) {
    s.mSharpenMethod = Clamped(d.sharpenMethod, 0, 2);
    s.mSharpenRadius = Clamped(d.sharpenRadius, 1, 4);
    s.mSharpenAmount = Clamped(d.sharpenAmount, 0, 200);
    s.mSharpenHighlight = Clamped(d.sharpenHighlight, 0, 100);
    s.mSharpenShadow = Clamped(d.sharpenShadow, 0, 100);
  }
  s.mBiasY = Clamped(d.biasY, 1, 6);
  s.mThreshold = Clamped(d.threshold, 10, 100);
  s.mSmoothness = Clamped(d.smoothness, 0, 100);
  EnableGalleryWrap(d.wrapEnabled);
  // Runs after the base model has loaded, because the upper limit is measured against the current
  // width and height. A refused thickness is logged by the setter, and the former one stays.
  GalleryWrapThickness(d.wrapThickness, TU_PIXELS);
  s.setGalleryWrapMethod(d.wrapMethod);
  mGalleryWrapOnNewLayer = d.wrapOnNewLayer;
  s.SetGalleryWrapOverlayColorR(d.overlayR);
  s.SetGalleryWrapOverlayColorG(d.overlayG);
  s.SetGalleryWrapOverlayColorB(d.overlayB);
  s.SetGalleryWrapOverlayColorA(d.overlayA);
  return 0;
}

// Writes the current settings into a dictionary the caller owns. After a failure it may already
// hold some of the entries.
int32_t ScaleDialogModel::SavePreset(CFMutableDictionaryRef dict) {
  if (!dict || !mDataSource) return kVTErrBadParam;
  const VTPSFilterRecordDataSource& s = *mDataSource;
  auto real = [dict](CFStringRef key, double v) { return VTUtils::CFDictionaryAddReal(dict, key, v) != nullptr; };
  auto integer = [dict](CFStringRef key, int32_t v) { return VTUtils::CFDictionaryAddInteger(dict, key, v) != nullptr; };
  // Returns true without a check so that booleans can join the chain of && below.
  auto boolean = [dict](CFStringRef key, bool v) {
    VTUtils::CFDictionaryAddBoolean(dict, key, v);
    return true;
  };
  // The chain stops at the first entry that cannot be added. LoadPreset finds values by these
  // exact keys, SharpeningPrefShadowThresholx included, so a spelling may only change in both
  // places. Thickness is written in pixels whatever mGalleryWrapUnits holds, and is read back as
  // pixels.
  const bool written =
      real(CFSTR("WidthPref"), WidthD(DU_PIXELS)) && real(CFSTR("HeightPref"), HeightD(DU_PIXELS)) &&
      integer(CFSTR("UnitsPref"), mDocUnits) && real(CFSTR("ResolutionPref"), mResolution) &&
      integer(CFSTR("DocResUnitsPref"), mDocResUnits) && boolean(CFSTR("ConstrainPref"), mConstrain) &&
      boolean(CFSTR("LockCropPref"), mLockCrop) && boolean(CFSTR("GrainEnabledPref"), s.mGrainOn) &&
      integer(CFSTR("GrainStrengthPref"), s.mGrainStrength) && boolean(CFSTR("SharpeningEnabledPref"), s.mSharpenOn) &&
      integer(CFSTR("SharpeningPrefRadius"), s.mSharpenRadius) &&
      integer(CFSTR("SharpeningPrefAmount"), s.mSharpenAmount) &&
      integer(CFSTR("SharpeningPrefHiliteThreshold"), s.mSharpenHighlight) &&
      integer(CFSTR("SharpeningPrefMethod"), s.mSharpenMethod) &&
      integer(CFSTR("SharpeningPrefShadowThresholx"), s.mSharpenShadow) && integer(CFSTR("BiasYPref"), s.mBiasY) &&
      integer(CFSTR("ThresholdPref"), s.mThreshold) && integer(CFSTR("Smoothness"), s.mSmoothness) &&
      boolean(CFSTR("GalleryWrapEnabled"), s.galleryWrapOn()) &&
      real(CFSTR("GalleryWrapThickness"), GalleryWrapThickness(TU_PIXELS)) &&
      integer(CFSTR("GalleryWrapUnits"), mGalleryWrapUnits) &&
      integer(CFSTR("GalleryWrapMethod"), s.galleryWrapMethod()) &&
      real(CFSTR("GalleryWrapOverlayColorR"), s.overlay(0)) && real(CFSTR("GalleryWrapOverlayColorG"), s.overlay(1)) &&
      real(CFSTR("GalleryWrapOverlayColorB"), s.overlay(2)) && real(CFSTR("GalleryWrapOverlayColorA"), s.overlay(3)) &&
      boolean(CFSTR("GalleryWrapApplyToNewLayer"), mGalleryWrapOnNewLayer);
  if (!written) {
    MavrelErrors::WriteErrorLogEntry(kPropertyListFailed, __FILE__, __LINE__);
    return kPropertyListFailed;
  }
  return 0;
}

// The function-level try turns every exception into a code, so callers can release their buffers
// after the call. Settings applied before a failure stay applied.
int32_t ScaleDialogModel::LoadPreset(CFDictionaryRef d) try {
  if (!d) return kVTErrBadParam;
  const double width = GetReal(d, CFSTR("WidthPref"), 0);
  const double height = GetReal(d, CFSTR("HeightPref"), 0);
  const double angle = GetReal(d, CFSTR("CropAnglePref"), 0);
  const double resolution = GetReal(d, CFSTR("ResolutionPref"), 0);
  // Width and height only decide whether the preset carries a size; the size itself comes from the
  // magnifications further down.
  if (width > 0 && height > 0) {
    // Every magnified edge of the image must stay a 32-bit pixel coordinate: a preset asking
    // for more is refused before any of its size is applied.
    const double hmag = GetReal(d, CFSTR("WidthMagPref"), 0), vmag = GetReal(d, CFSTR("HeightMagPref"), 0);
    // VTScene casts its edges to int32_t, so they must fit: 4000 pixels magnified 600000 times
    // would be 2.4 billion, above 2147483647. The sum is made in double to avoid float rounding. A
    // NaN magnification passes this comparison and is dropped by the magnified test.
    if ((static_cast<double>(mFullScene.left) + mFullScene.width) * hmag >= 2147483647.0 ||
        (static_cast<double>(mFullScene.top) + mFullScene.height) * vmag >= 2147483647.0) {
      MavrelErrors::WriteErrorLogEntry(kSizeOutOfRange, __FILE__, __LINE__);
      return kSizeOutOfRange;
    }
    mDocResUnits = static_cast<ResUnits>(GetInt(d, CFSTR("DocResUnitsPref"), 0));
    // A missing, zero or negative resolution becomes 72, because unit conversions divide by it.
    // The value is always given as pixels per inch, whatever mDocResUnits says.
    Resolution(resolution > 0 ? resolution : 72.0, RU_PIXELS_PER_INCH);
    mDocUnits = static_cast<DimUnits>(GetInt(d, CFSTR("UnitsPref"), 2));
    mLockCrop = GetBool(d, CFSTR("LockCropPref"), false);
    ConstrainProportions(GetBool(d, CFSTR("ConstrainPref"), true));
    resetCrop();
    // The rectangle is in unmagnified pixels: left 100 and width 500 at 1.5 give destination edges
    // of 150 and 900.
    const VTScene scene{static_cast<float>(GetReal(d, CFSTR("WidthMagPref"), 0)),
                        static_cast<float>(GetReal(d, CFSTR("HeightMagPref"), 0)),
                        static_cast<float>(GetReal(d, CFSTR("LeftUnscaledPref"), 0)),
                        static_cast<float>(GetReal(d, CFSTR("TopUnscaledPref"), 0)),
                        static_cast<float>(GetReal(d, CFSTR("WidthUnscaledPref"), 0)),
                        static_cast<float>(GetReal(d, CFSTR("HeightUnscaledPref"), 0))};
    // A preset without its magnifications would leave an image of no size, and a crop
    // measured against nothing: the size and crop then stay as they are.
    const bool magnified = scene.hmag > 0 && scene.vmag > 0 && std::isfinite(scene.hmag) && std::isfinite(scene.vmag);
    if (magnified) {
      mFullScene.hmag = scene.hmag;
      mFullScene.vmag = scene.vmag;
    }
    mCropAngle = angle;
    if (magnified) cropScene(scene);
  }
  // Runs even when the preset has no size. Most entries fall back to the current value, so a
  // partial preset leaves the rest alone. Unlike Load, strengths are read even when their effect
  // is off.
  if (mDataSource) {
    VTPSFilterRecordDataSource& s = *mDataSource;
    s.mGrainOn = GetBool(d, CFSTR("GrainEnabledPref"), s.mGrainOn);
    s.mGrainStrength = Clamped(GetInt(d, CFSTR("GrainStrengthPref"), s.mGrainStrength), 0, 100);
    s.mSharpenOn = GetBool(d, CFSTR("SharpeningEnabledPref"), s.mSharpenOn);
    s.mSharpenRadius = Clamped(GetInt(d, CFSTR("SharpeningPrefRadius"), s.mSharpenRadius), 1, 4);
    s.mSharpenAmount = Clamped(GetInt(d, CFSTR("SharpeningPrefAmount"), s.mSharpenAmount), 0, 200);
    s.mSharpenHighlight = Clamped(GetInt(d, CFSTR("SharpeningPrefHiliteThreshold"), s.mSharpenHighlight), 0, 100);
    s.mSharpenMethod = Clamped(GetInt(d, CFSTR("SharpeningPrefMethod"), s.mSharpenMethod), 0, 2);
    s.mSharpenShadow = Clamped(GetInt(d, CFSTR("SharpeningPrefShadowThresholx"), s.mSharpenShadow), 0, 100);
    s.mBiasY = Clamped(GetInt(d, CFSTR("BiasYPref"), s.mBiasY), 1, 6);
    s.mThreshold = Clamped(GetInt(d, CFSTR("ThresholdPref"), s.mThreshold), 10, 100);
    s.mSmoothness = Clamped(GetInt(d, CFSTR("Smoothness"), s.mSmoothness), 0, 100);
    s.mFourthValue = Clamped(GetInt(d, CFSTR("Algorithm"), s.mFourthValue), 0, 3);
    // Comes after the crop is applied, since EnableGalleryWrap hands over mCropScene as it stands.
    EnableGalleryWrap(GetBool(d, CFSTR("GalleryWrapEnabled"), s.galleryWrapOn()));
    mGalleryWrapUnits = static_cast<TileUnits>(GetInt(d, CFSTR("GalleryWrapUnits"), TU_INCHES));
    // The inner call, with one argument, reads the current thickness as the fallback; the outer
    // one sets it. Both work at the resolution now in force, so 600 pixels in a preset of 300 per
    // inch becomes 2 inches.
    GalleryWrapThickness(GetReal(d, CFSTR("GalleryWrapThickness"), GalleryWrapThickness(TU_PIXELS)), TU_PIXELS);
    s.setGalleryWrapMethod(GetInt(d, CFSTR("GalleryWrapMethod"), s.galleryWrapMethod()));
    s.SetGalleryWrapOverlayColorR(static_cast<float>(GetReal(d, CFSTR("GalleryWrapOverlayColorR"), s.overlay(0))));
    s.SetGalleryWrapOverlayColorG(static_cast<float>(GetReal(d, CFSTR("GalleryWrapOverlayColorG"), s.overlay(1))));
    s.SetGalleryWrapOverlayColorB(static_cast<float>(GetReal(d, CFSTR("GalleryWrapOverlayColorB"), s.overlay(2))));
    s.SetGalleryWrapOverlayColorA(static_cast<float>(GetReal(d, CFSTR("GalleryWrapOverlayColorA"), s.overlay(3))));
    mGalleryWrapOnNewLayer = GetBool(d, CFSTR("GalleryWrapApplyToNewLayer"), mGalleryWrapOnNewLayer);
  }
  return 0;
} catch (const VTException& e) {
  // Logs the place of the throw, which the exception carries; a bare integer code has none, so the
  // handler below logs its own line.
  MavrelErrors::WriteErrorLogEntry(e.code(), e.file(), e.line());
  return e.code();
} catch (int32_t code) {
  MavrelErrors::WriteErrorLogEntry(code, __FILE__, __LINE__);
  return code;
} catch (...) {
  MavrelErrors::WriteErrorLogEntry(kUnexpected, __FILE__, __LINE__);
  return kUnexpected;
}

// On success bytes is a new[] array that the caller must release with delete[]. On failure bytes
// and length are not touched.
int32_t ScaleDialogModel::StoreToXMLPreset(char*& bytes, size_t& length, const char* author, const char* description) {
  CFOwned dict(CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  if (!dict.get()) return kPropertyListFailed;
  auto* d = static_cast<CFMutableDictionaryRef>(const_cast<void*>(dict.get()));
  for (const auto& [key, text] : {std::pair{CFSTR("author"), author}, std::pair{CFSTR("description"), description}}) {
    // A null author or description is simply left out, while text that is not valid UTF-8 yields
    // no CFString and fails the whole store.
    if (!text) continue;
    CFOwned value(CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8));
    if (!value.get()) return kPropertyListFailed;
    // The dictionary was made with the CF type callbacks and retains the value, so it outlives the
    // local owner.
    CFDictionarySetValue(d, key, value.get());
  }
  const int32_t saved = SavePreset(d);
  if (saved != 0) return saved;
  CFOwned data(CFPropertyListCreateData(nullptr, d, kCFPropertyListXMLFormat_v1_0, 0, nullptr));
  if (!data.get()) return kPropertyListFailed;
  CFDataRef xml = static_cast<CFDataRef>(data.get());
  length = size_t(CFDataGetLength(xml));
  bytes = new char[length ? length : 1];
  std::memcpy(bytes, CFDataGetBytePtr(xml), length);
  return 0;
}

// Parses the bytes as a property list and applies it. The buffer stays the caller's.
int32_t ScaleDialogModel::LoadFromXMLPreset(char*& bytes, size_t& length) {
  if (!bytes || length > size_t(INT32_MAX)) return kPropertyListFailed;
  // The data refers to the caller's buffer without copying, and kCFAllocatorNull keeps CF from
  // freeing it. The buffer must therefore last until this method returns.
  CFOwned data(CFDataCreateWithBytesNoCopy(nullptr, reinterpret_cast<const UInt8*>(bytes), CFIndex(length), kCFAllocatorNull));
  CFOwned list(data.get() ? CFPropertyListCreateWithData(nullptr, static_cast<CFDataRef>(data.get()),
                                                     kCFPropertyListImmutable, nullptr, nullptr)
                      : nullptr);
  if (!list.get()) return kPropertyListFailed;
  // A property list may have an array or a string at its root; the cast below is valid only for a
  // dictionary.
  if (CFGetTypeID(list.get()) != CFDictionaryGetTypeID()) return kVTErrBadParam;
  return LoadPreset(static_cast<CFDictionaryRef>(list.get()));
}

// Builds folder, optional category and preset name, without the extension, which callers add:
// "Warm" in a category named "Prints" ends in Presets/Prints/Warm. The name is checked first,
// because asking for the folder also creates it.
int32_t ScaleDialogModel::PresetPath(const void* category, const char* name, std::string& path) {
  const std::string presetName = name ? name : "";
  if (!PlainComponent(presetName)) return kBadName;
  path.clear();
  GetPresetFolderPath(path);
  // Without the preset folder a preset has no place; never a path relative to wherever
  // the host runs.
  if (path.empty()) return kVTErrOpenFile;
  if (category) {
    std::string categoryName;
    CFTypeRef c = static_cast<CFTypeRef>(category);
    // The order matters: the type is confirmed before the dictionary is read, and the category
    // name is extracted before it is tested as a path component.
    if (CFGetTypeID(c) != CFDictionaryGetTypeID() ||
        !Utf8Of(CFDictionaryGetValue(static_cast<CFDictionaryRef>(c), CFSTR("name")), categoryName) ||
        !PlainComponent(categoryName))
      return kBadName;
    path = MavrelFileUtils::AppendPathComponent(path, categoryName);
  }
  path = MavrelFileUtils::AppendPathComponent(path, presetName);
  return 0;
}

// With no sourcePath the current settings are stored; otherwise that file's bytes are copied
// unchanged, and author and description are not used.
int32_t ScaleDialogModel::SavePreset(const void* category, const char* name, const char* author,
                                     const char* description, const char* sourcePath) {
  std::string path;
  int32_t result = PresetPath(category, name, path);
  if (result != 0) {
    MavrelErrors::WriteErrorLogEntry(result, __FILE__, __LINE__);
    return result;
  }
  char* bytes = nullptr;
  size_t length = 0;
  if (!sourcePath || !*sourcePath) {
    // Returning at once leaks nothing, since StoreToXMLPreset allocates only on success.
    if ((result = StoreToXMLPreset(bytes, length, author, description)) != 0) return result;
  } else {
    uint8_t* read = nullptr;
    if (!MavrelFileUtils::LoadFromFile(sourcePath, read, length)) {
      MavrelErrors::WriteErrorLogEntry(kVTErrOpenFile, __FILE__, __LINE__);
      return kVTErrOpenFile;
    }
    // Copied into a new[] array so that both branches end in the same delete[]; the loaded buffer
    // comes from C allocation and needs free.
    bytes = new char[length ? length : 1];
    std::memcpy(bytes, read, length);
    free(read);
  }
  path += ".vtp";
  // Must be asked before saving, which creates the file. An overwritten preset counts as already
  // listed, so its name is not added twice.
  const bool existed = MavrelFileUtils::FileExists(path) != 0;
  const bool saved = MavrelFileUtils::SaveToFile(path, bytes, length);
  delete[] bytes;
  // A preset that did not reach its file is a failed save, and no list names it.
  if (!saved) {
    MavrelErrors::WriteErrorLogEntry(kVTErrCreateFile, __FILE__, __LINE__);
    return kVTErrCreateFile;
  }
  if (!existed && category) {
    // The category is modified despite its const pointer, so a caller must pass a mutable
    // dictionary. PresetPath has already confirmed that it is a dictionary.
    auto* dict = static_cast<CFMutableDictionaryRef>(const_cast<void*>(category));
    CFOwned entry(CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8));
    CFTypeRef children = CFDictionaryGetValue(dict, CFSTR("children"));
    // The stored list may be immutable, so a mutable copy is extended and put back in its place. A
    // missing or non-array entry starts a new list.
    CFOwned list(children && CFGetTypeID(children) == CFArrayGetTypeID()
                 ? CFArrayCreateMutableCopy(nullptr, 0, static_cast<CFArrayRef>(children))
                 : CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
    if (entry.get() && list.get()) {
      CFArrayAppendValue(static_cast<CFMutableArrayRef>(const_cast<void*>(list.get())), entry.get());
      CFDictionarySetValue(dict, CFSTR("children"), list.get());
    }
  }
  return 0;
}

// Reports a bad name or missing folder through its result. Past that point it returns what the
// path overload returns, which is 0.
int32_t ScaleDialogModel::LoadPreset(const void* category, const char* name) {
  std::string path;
  const int32_t result = PresetPath(category, name, path);
  if (result != 0) {
    MavrelErrors::WriteErrorLogEntry(result, __FILE__, __LINE__);
    return result;
  }
  return LoadPreset(path + ".vtp");
}

// read separates a file that could not be loaded from one whose content was refused. Only the
// second is logged here; the first is left to the caller.
int32_t ScaleDialogModel::ApplyPresetFile(const std::string& path, bool& read) {
  uint8_t* bytes = nullptr;
  size_t length = 0;
  read = MavrelFileUtils::LoadFromFile(path, bytes, length);
  if (!read) return kVTErrOpenFile;
  char* text = reinterpret_cast<char*>(bytes);
  const int32_t result = LoadFromXMLPreset(text, length);
  // The parsed data pointed into this buffer, so it is freed only after the load has returned.
  free(bytes);
  if (result != 0) MavrelErrors::WriteErrorLogEntry(result, __FILE__, __LINE__);
  return result;
}

// Returns 0 whatever the outcome; LoadPresetFile is the variant that passes the result on.
int32_t ScaleDialogModel::LoadPreset(const std::string& path) {
  bool read = false;
  ApplyPresetFile(path, read);
  return 0;
}

int32_t ScaleDialogModel::LoadPresetFile(const std::string& path) {
  bool read = false;
  const int32_t result = ApplyPresetFile(path, read);
  // Logs only the unreadable file, because ApplyPresetFile has already logged refused content.
  if (!read) MavrelErrors::WriteErrorLogEntry(result, __FILE__, __LINE__);
  return result;
}

void ScaleDialogModel::GetApplicationSupportFolderPath(std::string& path) { SupportFolder(true, path); }

void ScaleDialogModel::GetCommonApplicationSupportFolderPath(std::string& path) { SupportFolder(false, path); }

// Leaves path alone when there is no support folder, which PresetPath detects as an empty path and
// turns into kVTErrOpenFile.
void ScaleDialogModel::GetPresetFolderPath(std::string& path) {
  std::string folder;
  GetApplicationSupportFolderPath(folder);
  if (folder.empty()) return;
  path = MavrelFileUtils::AppendPathComponent(folder, "Presets");
  MavrelFileUtils::CreateFolder(path);
}

// Follows the same steps with its own folder, which keeps batch presets apart from those that
// PresetPath finds.
void ScaleDialogModel::GetBatchPresetFolderPath(std::string& path) {
  std::string folder;
  GetApplicationSupportFolderPath(folder);
  if (folder.empty()) return;
  path = MavrelFileUtils::AppendPathComponent(folder, "Batch Presets");
  MavrelFileUtils::CreateFolder(path);
}
