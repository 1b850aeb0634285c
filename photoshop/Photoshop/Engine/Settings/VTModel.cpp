/*
 * Keeps an image's size as a scene, its unmagnified sides plus a horizontal and a vertical
 * magnification, with a crop scene beside it. A width or height given in some unit becomes a
 * factor on the magnifications, which is tried on copies and checked against the pixel limits
 * before the model takes it. Init has to come first: it sets the resolution that conversions
 * divide by and takes the snapshot that later sizes and RevertState start from. Document presets
 * and batch records both go through the same width and height setters. The unit names feed the log
 * of DumpState, and the preset loader at the end works without a model.
 */
#include "VTModel.h"

#include <PSEngine/VTErrors.h>

#include <ResizeEngine/MavrelErrors.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kParamErr = static_cast<int32_t>(PSFourCC("PARM"));
// In pixels, for both sides in PixelSize; the upper limit is not fixed here but comes with each
// model through Init.
constexpr int32_t kSmallestSide = 4;
// Both resolution limits are in pixels per inch, so a value per centimetre is converted before it
// is compared.
constexpr double kLargestResolution = 4000.0;
constexpr double kSmallestResolution = 1.0;

// The copy has no length check, so the buffer must have room for the longest name and its ending
// null. A null name or buffer does nothing.
void copyName(const char* name, char* buffer) {
  if (name && buffer) std::strcpy(buffer, name);
}

// Pixels per unit length at a resolution, for the physical units; 0 for the others.
double perInch(DimUnits unit) {
  // Each value is how many of the unit make one inch, so a length is pixels * perInch /
  // resolution: 3000 pixels at 300 are 10 inches or 254 mm. The 0 also serves callers as the test
  // for a unit that is not a physical length.
  switch (unit) {
    case DU_INCHES: return 1.0;
    case DU_MM: return 25.4;
    case DU_CM: return 2.54;
    case DU_POINTS: return 72.0;
    case DU_PICAS: return 6.0;
    default: return 0.0;
  }
}

// Converting a NaN, an infinity or a double beyond the int32_t range to an integer is undefined,
// so such values are refused before any rounding. Both limits are themselves excluded.
bool wholeFits(double value) { return std::isfinite(value) && value > -2147483648.0 && value < 2147483647.0; }

// The pixel length of [origin, origin + length) at a magnification.
bool magnifiedLength(double origin, double length, double mag, int32_t* out) {
  // The two edges are rounded and then subtracted, so that spans that touch share an edge. From
  // 10.4 with length 10.2 at magnification 1, the edges 10 and 21 give 11 pixels, where rounding
  // the length alone gives 10.
  const double end = (origin + length) * mag, start = origin * mag;
  if (!wholeFits(end) || !wholeFits(start)) return false;
  *out = VTNearest(end) - VTNearest(start);
  return true;
}


// A side of a scene, magnified, in the unit: pixels, the magnification in percent, or a
// length at the resolution; 0 (logged) for a unit that is none of these.
double sideIn(float magnification, float size, DimUnits unit, double resolution) {
  // A scene's side is stored unmagnified, so the pixels are the product: 1500 at magnification 2
  // is 3000 pixels, or 10 inches at 300. Percent leaves the side out altogether.
  const float px = magnification * size;
  if (unit == DU_PIXELS) return px;
  if (unit == DU_PERCENT) return magnification * 100.0;
  if (perInch(unit) > 0) return px * perInch(unit) / resolution;
  ENGINE_LOG_ERROR(VTModel::kInvalidUnit);
  return 0;
}

}  // namespace

// A value outside the table leaves the buffer untouched, here and in the three functions below, so
// a caller has to fill it beforehand to recognise that case.
void DimUnitsToString(int32_t value, char* buffer) {
  static const char* const kNames[] = {"DU_PIXELS", "DU_PERCENT", "DU_INCHES", "DU_MM",
                                       "DU_CM",     "DU_POINTS",  "DU_PICAS"};
  if (value >= 0 && value < 7) copyName(kNames[value], buffer);
}

void ResUnitsToString(int32_t value, char* buffer) {
  if (value == 0) copyName("RU_PIXELS_PER_INCH", buffer);
  if (value == 1) copyName("RU_PIXELS_PER_CM", buffer);
}

// The table is indexed by the preset's value, so the null at 13 must stay to keep SP_CUSTOM at 14;
// copyName skips it.
void ScalingPresetsToString(int32_t value, char* buffer) {
  static const char* const kNames[] = {"SP_NONE", "SP_5x7", "SP_8x10", "SP_11x17", "SP_13x19",
                                       "SP_20x30", "SP_24x36", "SP_27x41", "SP_36x44", "SP_A3",
                                       "SP_A4",   "SP_B4",   "SP_B5",    nullptr,     "SP_CUSTOM"};
  if (value >= 0 && value < 15) copyName(kNames[value], buffer);
}

void BatchReadPriorityToString(int32_t value, char* buffer) {
  static const char* const kNames[] = {nullptr, "BRP_FILE_SIZE", "BRP_PERCENT_ZOOM", "BRP_PIXEL_DIMS",
                                       "BRP_RESOLUTION"};
  if (value >= 0 && value < 5) copyName(kNames[value], buffer);
}

// The model owns its snapshot and one reference to the held preset.
VTModel::~VTModel() {
  delete mSavedState;
  ReleasePreset();
}

void VTModel::ReleasePreset() {
  if (mDocumentSizePreset) CFRelease(mDocumentSizePreset);
  mDocumentSizePreset = nullptr;
}

// The scene starts at magnification 1, so its sides are the image's own pixels. The resolution is
// a divisor here and must not be zero.
int32_t VTModel::Init(int32_t width, int32_t height, double resolution, int32_t bytesPerPixel, int32_t largestSide) {
  mFullScene = VTScene{1.0f, 1.0f, 0, 0, static_cast<float>(width), static_cast<float>(height)};
  mResolution = resolution;
  mBytesPerPixel = bytesPerPixel;
  // Widened to 64 bits before multiplying, since 40000 x 40000 pixels of 8 bytes come to 12.8
  // billion, far beyond int32_t.
  mImageSize = mInitialImageSize = double(int64_t(width) * height * bytesPerPixel);
  mWidthInches = width / resolution;
  mHeightInches = height / resolution;
  mLargestSide = largestSide;
  delete mSavedState;
  mSavedState = new VTModel();
  // The snapshot is taken after the fields above are set, because it is what SetSize measures
  // against and RevertState brings back.
  mSavedState->Copy(this);
  ReleasePreset();
  return 0;
}

// The snapshot pointer and the held preset are left out on purpose of ownership: copying them
// would make two models free the same object.
void VTModel::Copy(const VTModel* from) {
  if (!from) return;
  mBytesPerPixel = from->mBytesPerPixel;
  mWidthInches = from->mWidthInches;
  mHeightInches = from->mHeightInches;
  mResolution = from->mResolution;
  mImageSize = from->mImageSize;
  mLargestSide = from->mLargestSide;
  mConstrain = from->mConstrain;
  mLockCrop = from->mLockCrop;
  mDocUnits = from->mDocUnits;
  mPixelUnits = from->mPixelUnits;
  mDocResUnits = from->mDocResUnits;
  mScalingPreset = from->mScalingPreset;
  mSizeMode = from->mSizeMode;
  mFullScene = from->mFullScene;
  mCropScene = from->mCropScene;
}

// Before Init there is no snapshot, and only the preset and the crop are dropped.
void VTModel::RevertState() {
  if (mSavedState) Copy(mSavedState);
  ReleasePreset();
  // Has to follow Copy, which brings in the snapshot's own crop scene.
  mCropScene = VTScene{1.0f, 1.0f, 0, 0, 0, 0};
}

void VTModel::resetCrop() {
  mCropScene = VTScene{1.0f, 1.0f, 0, 0, 0, 0};
  mCropAngle = 0;
}

double VTModel::WidthD(DimUnits unit) const {
  // A percentage describes the magnification of the whole image, so it is read from the full scene
  // even when there is a crop.
  const VTScene& scene = HasCrop() && unit != DU_PERCENT ? mCropScene : mFullScene;
  return sideIn(scene.hmag, scene.width, unit, mResolution);
}

double VTModel::HeightD(DimUnits unit) const {
  const VTScene& scene = HasCrop() && unit != DU_PERCENT ? mCropScene : mFullScene;
  return sideIn(scene.vmag, scene.height, unit, mResolution);
}

int32_t VTModel::WidthD(double value, DimUnits unit) { return SetSize(value, unit, true); }

int32_t VTModel::HeightD(double value, DimUnits unit) { return SetSize(value, unit, false); }

// Turns the value into a factor f and applies it to one side, or to both when proportions are
// constrained. Returns 0, or an error code with the model unchanged.
int32_t VTModel::SetSize(double value, DimUnits unit, bool horizontal) {
  const bool crop = HasCrop() && unit != DU_PERCENT;
  // Without a crop the base is the snapshot's size, so f becomes the new magnification itself:
  // 4500 pixels on an original 3000 gives 1.5, whatever was set before. With a crop the base is
  // its current size and f multiplies: a crop 1200 pixels wide at magnification 2, set to 1800,
  // ends at 3.
  const VTScene& baseScene = crop ? mCropScene : (mSavedState ? mSavedState->mFullScene : mFullScene);
  const double base = horizontal ? double(baseScene.hmag) * baseScene.width : double(baseScene.vmag) * baseScene.height;
  double f = 0;
  if (unit == DU_PIXELS) f = value / base;
  else if (unit == DU_PERCENT) f = value / 100.0;
  else if (perInch(unit) > 0) f = value * mResolution / (base * perInch(unit));
  else {
    ENGINE_LOG_ERROR(kInvalidUnit);
    return kInvalidUnit;
  }
  // A factor from an empty base or an endless value cannot make a size.
  if (!std::isfinite(f) || f <= 0) return kSizeOutOfRange;

  const bool both = mConstrain;
  // All changes go to copies, so that a refusal by PixelSize leaves both scenes as they were.
  VTScene full = mFullScene, cropped = mCropScene;
  if (crop) {
    // The full scene takes the same factor as the crop, which keeps the crop over the same part of
    // the image.
    if (horizontal || both) {
      cropped.hmag = static_cast<float>(cropped.hmag * f);
      full.hmag = static_cast<float>(full.hmag * f);
    }
    if (!horizontal || both) {
      cropped.vmag = static_cast<float>(cropped.vmag * f);
      full.vmag = static_cast<float>(full.vmag * f);
    }
  } else {
    if (horizontal || both) full.hmag = static_cast<float>(f);
    if (!horizontal || both) full.vmag = static_cast<float>(f);
  }
  // The limits apply to what will be output: the crop if there is one, otherwise the full image.
  const VTScene& measured = crop ? cropped : full;
  int32_t pixelWidth = 0, pixelHeight = 0;
  if (!PixelSize(measured, pixelWidth, pixelHeight)) return kSizeOutOfRange;
  mFullScene = full;
  if (crop) mCropScene = cropped;
  mWidthInches = double(measured.hmag) * measured.width / mResolution;
  mHeightInches = double(measured.vmag) * measured.height / mResolution;
  mImageSize = VTNearest(double(mBytesPerPixel) * pixelWidth * pixelHeight);
  return 0;
}

// True when both sides are from kSmallestSide to mLargestSide. The outputs may already be written
// when it returns false, so use them only on true.
bool VTModel::PixelSize(const VTScene& scene, int32_t& width, int32_t& height) const {
  return magnifiedLength(scene.left, scene.width, scene.hmag, &width) &&
         magnifiedLength(scene.top, scene.height, scene.vmag, &height) && width >= kSmallestSide &&
         height >= kSmallestSide && width <= mLargestSide && height <= mLargestSide;
}

int32_t VTModel::NumCols() const {
  const VTScene& scene = HasCrop() ? mCropScene : mFullScene;
  return VTNearest(double(scene.hmag * scene.width));
}

int32_t VTModel::NumRows() const {
  const VTScene& scene = HasCrop() ? mCropScene : mFullScene;
  return VTNearest(double(scene.vmag * scene.height));
}

// The resolution is kept per inch: 300 reads as about 118.11 per centimetre. An unknown unit
// throws here and in the setter, whereas the size setters return a code.
double VTModel::Resolution(ResUnits unit) const {
  if (unit == RU_PIXELS_PER_INCH) return mResolution;
  if (unit == RU_PIXELS_PER_CM) return mResolution / 2.54;
  throw VTException(kInvalidUnit, __FILE__, __LINE__);
}

// Scales the magnifications with the resolution so that the printed size stays: 3000 pixels at 300
// set to 150 become 1500, still 10 inches. That is why the inch fields are not recomputed.
int32_t VTModel::Resolution(double value, ResUnits unit) {
  double resolution = 0;
  if (unit == RU_PIXELS_PER_INCH) resolution = value;
  else if (unit == RU_PIXELS_PER_CM) resolution = value * 2.54;
  else throw VTException(kInvalidUnit, __FILE__, __LINE__);
  // Written as a negated range test so that a NaN, which fails every comparison, is refused too.
  if (!(resolution >= kSmallestResolution && resolution <= kLargestResolution)) return kSizeOutOfRange;
  const double f = resolution / mResolution;
  if (!std::isfinite(f) || f <= 0) return kSizeOutOfRange;
  VTScene full = mFullScene, cropped = mCropScene;
  full.hmag = static_cast<float>(full.hmag * f);
  full.vmag = static_cast<float>(full.vmag * f);
  cropped.hmag = static_cast<float>(cropped.hmag * f);
  cropped.vmag = static_cast<float>(cropped.vmag * f);
  const VTScene& measured = HasCrop() ? cropped : full;
  int32_t pixelWidth = 0, pixelHeight = 0;
  if (!PixelSize(measured, pixelWidth, pixelHeight)) return kSizeOutOfRange;
  mFullScene = full;
  mCropScene = cropped;
  mResolution = resolution;
  mImageSize = VTNearest(double(mBytesPerPixel) * pixelHeight * pixelWidth);
  return 0;
}

// Goes through pixels at the current resolution, so 25.4 mm at 300 is 300 pixels. Percent has no
// length and gives -1, unless both units are equal, which returns the value first.
float VTModel::Convert(float value, DimUnits from, DimUnits to) const {
  if (from == to) return value;
  const float res = static_cast<float>(mResolution);
  float pixels = 0;
  switch (from) {
    case DU_PIXELS: pixels = value; break;
    case DU_INCHES: pixels = value * res; break;
    case DU_MM: pixels = value / 25.4f * res; break;
    case DU_CM: pixels = value / 2.54f * res; break;
    case DU_POINTS: pixels = value / 72.0f * res; break;
    case DU_PICAS: pixels = value / 6.0f * res; break;
    default: return -1.0f;
  }
  switch (to) {
    case DU_PIXELS: return pixels;
    case DU_INCHES: return pixels / res;
    case DU_MM: return pixels * 25.4f / res;
    case DU_CM: return pixels * 2.54f / res;
    case DU_POINTS: return pixels * 72.0f / res;
    case DU_PICAS: return pixels * 6.0f / res;
    default: return -1.0f;
  }
}

double VTModel::AspectRatio() const {
  const VTScene& scene = HasCrop() ? mCropScene : mFullScene;
  // Uses the unmagnified sides, so different horizontal and vertical magnifications do not show in
  // the ratio. An empty height gives 0.
  return scene.height > 0 ? double(scene.width) / scene.height : 0.0;
}

// Switching off only stores the flag. Switching on also restores the snapshot's proportion, and a
// call that does not change the flag does nothing.
void VTModel::ConstrainProportions(bool on) {
  if (mConstrain == on) return;
  mConstrain = on;
  if (!on) return;
  double aspect = 0;
  if (mSavedState) {
    const VTScene& scene = mSavedState->HasCrop() ? mSavedState->mCropScene : mSavedState->mFullScene;
    aspect = scene.height > 0 ? double(scene.width) / scene.height : 0.0;
  }
  // Without a proportion to keep there is nothing to bring back.
  if (aspect <= 0) return;
  // Keeps the longer side and recomputes the other; the magnifications stay. With a proportion of
  // 1.5, a scene of 3000 x 1000 becomes 3000 x 2000.
  if (mFullScene.width > mFullScene.height) mFullScene.height = static_cast<float>(mFullScene.width / aspect);
  else mFullScene.width = static_cast<float>(aspect * mFullScene.height);
  mWidthInches = double(mFullScene.hmag) * mFullScene.width / mResolution;
  mHeightInches = double(mFullScene.vmag) * mFullScene.height / mResolution;
  mImageSize = VTNearest(double(mBytesPerPixel) * VTNearest(double(mFullScene.hmag) * mFullScene.width) *
                       VTNearest(double(mFullScene.vmag) * mFullScene.height));
}

// Returns the turn in degrees to apply to the frame, and keeps `rotated` in step with it. The
// preset is passed unturned, so a frame already turned goes back by -90 once the two no longer
// disagree.
int32_t VTModel::AutoRotateFrame(Rect preset, bool& rotated, Rect image) {
  auto orientation = [](const Rect& r) {
    const double width = r.right - r.left, height = r.bottom - r.top;
    // A side must be more than 1.1 times the other to count, so nearly square shapes give 0 and
    // never disagree. An 8 x 10 preset gives -1 and a 3000 x 2000 image gives 1; their product of
    // -1 means disagreement.
    if (height > 0 && width / height > 1.1) return 1;
    if (width > 0 && height / width > 1.1) return -1;
    return 0;
  };
  const bool disagree = orientation(preset) * orientation(image) == -1;
  if (!rotated) {
    if (disagree) {
      rotated = true;
      return 90;
    }
    return 0;
  }
  if (disagree) return 0;
  rotated = false;
  return -90;
}

// Scales the image until it covers the preset's frame, then centres a crop of the frame's size on
// it. A null preset just drops the one held.
int32_t VTModel::DocumentSizePreset(CFDictionaryRef preset, bool autoRotate) {
  ReleasePreset();
  if (!preset) return 0;
  auto number = [preset](const char* key, float* out) {
    CFStringRef name = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
    CFTypeRef value = CFDictionaryGetValue(preset, name);
    // Only the key was created here; the value still belongs to the dictionary and must not be
    // released.
    CFRelease(name);
    return value && CFGetTypeID(value) == CFNumberGetTypeID() &&
           CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberFloatType, out);
  };
  float width = 0, height = 0;
  const bool sizes = number("width", &width) && number("height", &height);
  DimUnits unit = DU_PIXELS;
  // Pixels are also a valid unit, so the starting value of `unit` cannot tell whether a name
  // matched.
  bool named = false;
  CFTypeRef units = CFDictionaryGetValue(preset, CFSTR("units"));
  if (units && CFGetTypeID(units) == CFDictionaryGetTypeID()) {
    CFTypeRef name = CFDictionaryGetValue(static_cast<CFDictionaryRef>(units), CFSTR("name"));
    char text[32] = {};
    if (name && CFGetTypeID(name) == CFStringGetTypeID() &&
        CFStringGetCString(static_cast<CFStringRef>(name), text, sizeof text, kCFStringEncodingUTF8)) {
      const struct {
        const char* name;
        DimUnits unit;
      } kNames[] = {{"inches", DU_INCHES}, {"cm", DU_CM}, {"mm", DU_MM}, {"pixels", DU_PIXELS}, {"percent", DU_PERCENT}};
      for (const auto& n : kNames)
        if (std::strcmp(text, n.name) == 0) {
          unit = n.unit;
          named = true;
        }
    }
  }
  if (!sizes || !named) {
    ENGINE_LOG_ERROR(kParamErr);
    return kParamErr;
  }
  CFTypeRef exchange = CFDictionaryGetValue(preset, CFSTR("exchangeWH"));
  if (exchange && exchange == kCFBooleanTrue) std::swap(width, height);

  // From here on this reference is ours: every way out must either release it or store it in the
  // model.
  CFDictionaryRef held = static_cast<CFDictionaryRef>(CFRetain(preset));
  if (autoRotate) {
    bool rotated = false;
    // A Rect lists top, left, bottom, right, hence the height before the width.
    const Rect presetRect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
    const Rect imageRect{0, 0, static_cast<int16_t>(mFullScene.height), static_cast<int16_t>(mFullScene.width)};
    if (AutoRotateFrame(presetRect, rotated, imageRect) != 0 || rotated) {
      // The turn is recorded in a copy, which takes the place of the held reference, so the
      // caller's dictionary stays as it was.
      CFMutableDictionaryRef copy = CFDictionaryCreateMutableCopy(nullptr, 0, preset);
      if (copy) {
        CFDictionarySetValue(copy, CFSTR("exchangeWH"), kCFBooleanTrue);
        CFRelease(held);
        held = copy;
      }
      std::swap(width, height);
    }
  }

  // Both steps must come before the sizes: with a crop, SetSize would scale the crop instead of
  // starting from the snapshot, and without the constraint each call would change one side only.
  resetCrop();
  ConstrainProportions(true);
  // Each call scales the whole image, and the larger of the two magnifications must win for the
  // image to fill the frame. For 3000 x 2000 at 300 and a frame of 10 x 8 inches, the width asks
  // for 1.0 and the height for 1.2, so 1.2 stays; had the width asked for more, it would be set
  // again.
  int32_t result = WidthD(width, unit);
  const float widthMag = mFullScene.hmag;
  if (result == 0) result = HeightD(height, unit);
  if (result == 0 && widthMag > mFullScene.vmag) result = WidthD(width, unit);
  if (result != 0) {
    CFRelease(held);
    return result;
  }
  mCropScene = mFullScene;
  const int32_t pixelWidth = VTNearest(Convert(width, unit, DU_PIXELS));
  const int32_t pixelHeight = VTNearest(Convert(height, unit, DU_PIXELS));
  // Convert gives -1 for percent, so a preset in percent ends here, as it has no frame in pixels.
  if (pixelWidth < 0 || pixelHeight < 0) {
    CFRelease(held);
    throw VTException(kParamErr, __FILE__, __LINE__);
  }
  // The crop is stored unmagnified like the full scene. In the example, 3000 / 1.2 = 2500 wide and
  // 2400 / 1.2 = 2000 high, leaving 250 on the left and 0 at the top.
  mCropScene.width = pixelWidth / mFullScene.hmag;
  mCropScene.height = pixelHeight / mFullScene.vmag;
  mCropScene.left = static_cast<float>((mFullScene.width - mCropScene.width) * 0.5);
  mCropScene.top = static_cast<float>((mFullScene.height - mCropScene.height) * 0.5);
  // The model takes over the reference, and ReleasePreset gives it up.
  mDocumentSizePreset = held;
  return 0;
}

// Returns the first error of the steps, or 0; a record that is not valid changes nothing and also
// returns 0.
int32_t VTModel::Load(VTBatchData& d) {
  if (!d.valid) return 0;
  // A size the model refuses (a magnification of 0 or below, a result outside the sides it
  // allows) is the batch's failure, not a reason to resize by the size it had before.
  int32_t result = 0;
  auto keep = [&](int32_t step) {
    if (result == 0) result = step;
  };
  switch (d.sizeMode) {
    case BRP_PERCENT_ZOOM:
      mSizeMode = BRP_PERCENT_ZOOM;
      keep(WidthD(double(d.hmag) * 100.0, DU_PERCENT));
      keep(HeightD(double(d.vmag) * 100.0, DU_PERCENT));
      break;
    case BRP_PIXEL_DIMS:
      mSizeMode = BRP_PIXEL_DIMS;
      // Must precede the sizes, because SetSize reads the flag. While it is on, each call sets
      // both sides, so the height, set last, decides when it is accepted.
      ConstrainProportions(d.constrainProportions);
      keep(WidthD(d.width, DU_PIXELS));
      keep(HeightD(d.height, DU_PIXELS));
      break;
    case BRP_RESOLUTION: {
      mSizeMode = BRP_RESOLUTION;
      // Needs the old resolution, so mResolution is replaced only afterwards. Going from 300 to
      // 600 gives 200 percent: 3000 original pixels become 6000, still 10 inches.
      const double percent = double(d.resolution) / mResolution * 100.0;
      keep(WidthD(percent, DU_PERCENT));
      keep(HeightD(percent, DU_PERCENT));
      mResolution = d.resolution;
      break;
    }
    default:
      break;
  }
  return result;
}

void VTModel::cropScene(const VTScene& scene) {
  // A scene without a magnification has no frame to measure the image in: no crop.
  if (!(scene.hmag > 0) || !(scene.vmag > 0) || !std::isfinite(scene.hmag) || !std::isfinite(scene.vmag)) {
    mCropScene = VTScene{1.0f, 1.0f, 0, 0, 0, 0};
    return;
  }
  // Expresses the full image in the given scene's unmagnified units. With magnifications of 2 and
  // 4 the factor is 0.5, so a side of 3000 becomes 1500, the same 6000 pixels either way.
  const double sx = double(mFullScene.hmag) / scene.hmag, sy = double(mFullScene.vmag) / scene.vmag;
  const double left = sx * mFullScene.left, top = sy * mFullScene.top;
  const double right = left + sx * mFullScene.width, bottom = top + sy * mFullScene.height;
  // The crop is the overlap of the scene and the image: a scene from 1000 with width 800, over an
  // image ending at 1500, leaves 500. Where they do not meet, the difference is negative and is
  // raised to 0.
  const double cropLeft = std::max<double>(scene.left, left), cropTop = std::max<double>(scene.top, top);
  const double cropRight = std::min<double>(scene.left + scene.width, right);
  const double cropBottom = std::min<double>(scene.top + scene.height, bottom);
  mCropScene = VTScene{scene.hmag, scene.vmag, static_cast<float>(cropLeft), static_cast<float>(cropTop),
                       static_cast<float>(std::max(0.0, cropRight - cropLeft)),
                       static_cast<float>(std::max(0.0, cropBottom - cropTop))};
}

void VTModel::DumpState() const {
  auto line = [](const char* label, const std::string& value) {
    char padded[64];
    std::snprintf(padded, sizeof padded, "%-28s", label);
    MavrelErrors::LogEntry("   %s%s\n", padded, value.c_str());
  };
  auto name = [](void (*toString)(int32_t, char*), int32_t value) {
    // Starts empty because the name functions leave the buffer alone for a value they do not know,
    // which then logs as a blank.
    char buffer[32] = "";
    toString(value, buffer);
    return std::string(buffer);
  };
  char text[64];
  MavrelErrors::LogEntry("******* Dumping VTModel *******\n");
  // These are the unmagnified sides, not the output size that NumCols and NumRows give.
  line("width:", std::to_string(VTNearest(mFullScene.width)));
  line("height:", std::to_string(VTNearest(mFullScene.height)));
  line("crop width:", std::to_string(VTNearest(mCropScene.width)));
  line("crop height:", std::to_string(VTNearest(mCropScene.height)));
  std::snprintf(text, sizeof text, "%.2f", mResolution);
  line("resolution:", text);
  std::snprintf(text, sizeof text, "%lld (%.4f MB)", static_cast<long long>(mImageSize), mImageSize / 1048576.0);
  line("m_imageSizeBytes:", text);
  line("pixel units:", name(DimUnitsToString, mPixelUnits));
  line("doc units:", name(DimUnitsToString, mDocUnits));
  line("doc res units:", name(ResUnitsToString, mDocResUnits));
  line("scaling preset:", name(ScalingPresetsToString, mScalingPreset));
  line("priority:", name(BatchReadPriorityToString, mSizeMode));
  line("constrain proportions:", mConstrain ? "true" : "false");
  MavrelErrors::LogEntry("***************************************\n");
}

namespace MavrelSoftware {

// Returns a property list the caller must release, or null when the path, the reading or the
// parsing fails. Its top-level type is not checked here.
CFPropertyListRef DocumentSizePresets::loadPresets(CFURLRef url) {
  char path[4096];
  if (!url || !CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof path)) return nullptr;
  FILE* file = std::fopen(path, "rb");
  if (!file) return nullptr;
  std::vector<UInt8> bytes;
  UInt8 chunk[16384];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  // fread returns 0 both at the end and on an error, so only ferror tells a complete file from a
  // partial one. It must be asked before the file is closed.
  const bool failed = std::ferror(file);
  std::fclose(file);
  if (failed) return nullptr;
  CFDataRef data = CFDataCreate(nullptr, bytes.data(), CFIndex(bytes.size()));
  if (!data) return nullptr;
  CFPropertyListRef list = CFPropertyListCreateWithData(nullptr, data, kCFPropertyListImmutable, nullptr, nullptr);
  CFRelease(data);
  return list;
}

}  // namespace MavrelSoftware
