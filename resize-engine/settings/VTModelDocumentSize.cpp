// The document size model's presets and crops: the cover fit of a size, the centred crop
// of a preset, the turn of a preset to the image's orientation, and the crop scenes.
#include <ResizeSettings/VTModel.h>

#include "CFText.h"

#include <ResizeSettings/VTPrefsEx.h>

#include <ResizeEngine/MavrelErrors.h>

#include <ZRCore/ZRAffineTransform.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// A float length as a 64-bit edge, the fraction cut off; NaN gives 0 and lengths past 2^62
// stop there, so no size of a preset can wrap an edge.
int64_t TruncatedEdge(float value) {
  // The clamp keeps the cast below inside int64_t; casting a double beyond that range is
  // undefined.
  constexpr double kLimit = 4611686018427387904.0;  // 2^62
  const double v = value;
  // NaN is unequal to itself. The test stands before the clamp because clamp would pass NaN on to
  // the cast.
  if (v != v) return 0;
  return static_cast<int64_t>(std::clamp(v, -kLimit, kLimit));
}

VTRect FrameOf(float width, float height) { return VTRect{0, 0, TruncatedEdge(height), TruncatedEdge(width)}; }

// The null test comes first because CFGetTypeID needs an object; a width stored as text fails the
// type test.
bool ReadFloat(CFDictionaryRef dictionary, CFStringRef key, float& out) {
  CFTypeRef value = CFDictionaryGetValue(dictionary, key);
  return value && CFGetTypeID(value) == CFNumberGetTypeID() &&
         CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberFloatType, &out);
}

// The unit a preset's "units" dictionary names by its "name": false for a missing or
// unknown name (compared as exact text).
bool ReadUnit(CFDictionaryRef preset, DimUnits& unit) {
  CFTypeRef units = CFDictionaryGetValue(preset, CFSTR("units"));
  if (!units || CFGetTypeID(units) != CFDictionaryGetTypeID()) return false;
  std::string name;
  if (!Utf8Of(CFDictionaryGetValue(static_cast<CFDictionaryRef>(units), CFSTR("name")), name)) return false;
  // Points and picas are not in this table, so a preset naming either is refused.
  const struct {
    const char* name;
    DimUnits unit;
  } kNames[] = {{"pixels", DU_PIXELS}, {"inches", DU_INCHES}, {"cm", DU_CM}, {"mm", DU_MM}, {"percent", DU_PERCENT}};
  for (const auto& n : kNames)
    if (name == n.name) {
      unit = n.unit;
      return true;
    }
  return false;
}

}  // namespace

// Sets the width, notes its magnification, then sets the height, which replaces it. For a 3000 ×
// 2000 image and a target of 2400 × 3000 pixels the width asks for 0.8 and the height for 1.5, so
// 1.5 stays and gives 3600 × 3000. A target of 3000 × 1500 asks for 1.0 and 0.75, so the width is
// set again.
int32_t VTModel::CoverFit(float width, float height, DimUnits unit) {
  // Set directly, not through ConstrainProportions, which would also write the preference and
  // refit the sides to the saved aspect. It stays on after the call.
  m_constrain = true;
  int32_t result = WidthD(width, unit);
  if (result != 0) return result;
  const float widthMag = m_fullScene.hmag;
  if ((result = HeightD(height, unit)) != 0) return result;
  // With proportions kept the larger magnification wins, so the result covers the size.
  if (widthMag > m_fullScene.vmag) result = WidthD(width, unit);
  return result;
}

int64_t VTModel::PixelTarget(float value, DimUnits unit) const {
  const float r = static_cast<float>(m_resolution);
  // A size in percent is no size in pixels: such a preset scales the image and crops
  // nothing.
  if (unit == DU_PERCENT) return 0;
  // Points and picas have no case in the switch below and would fall to its default as if they
  // were pixels, so they go through Convert under either arithmetic.
  if (!mRules.singlePrecisionArithmetic || unit == DU_POINTS || unit == DU_PICAS)
    return VTNearest64(Convert(value, unit, DU_PIXELS));
  switch (unit) {
    case DU_INCHES: return VTNearest64(value * r);
    // The bracket makes pixels per centimetre first: about 118.11 at 300 per inch, so 10 cm round
    // to 1181. Regrouping the float factors can change the last bit and with it the rounded pixel.
    case DU_CM: return VTNearest64(value * (0.39370078f * r));
    case DU_MM: return VTNearest64(value * (0.03937008f * r));
    default: return VTNearest64(value);
  }
}

// Must follow CoverFit, whose magnifications turn the pixel target into unscaled image units. For
// a 3000 × 2000 image at 1.5 and a target of 2400 × 3000 the crop is 1600 × 2000 at left 700, top
// 0. A negative target returns false with the crop left equal to the full scene.
bool VTModel::CenteredCrop(float width, float height, DimUnits unit) {
  m_cropScene = m_fullScene;
  const int64_t pixelWidth = PixelTarget(width, unit), pixelHeight = PixelTarget(height, unit);
  if (pixelWidth < 0 || pixelHeight < 0) return false;
  m_cropScene.width = static_cast<float>(pixelWidth) / m_cropScene.hmag;
  m_cropScene.height = static_cast<float>(pixelHeight) / m_cropScene.vmag;
  m_cropScene.left = static_cast<float>((m_fullScene.width - m_cropScene.width) * 0.5);
  m_cropScene.top = static_cast<float>((m_fullScene.height - m_cropScene.height) * 0.5);
  return true;
}

int32_t VTModel::UpdateDocumentSize(DimUnits unit, double width, double height, double resolution) {
  // The resolution goes first because a size in inches becomes pixels through it: 8 inches are
  // 2400 pixels at 300 but 1200 at 150.
  Resolution(static_cast<float>(resolution), RU_PIXELS_PER_INCH);
  return CoverFit(static_cast<float>(width), static_cast<float>(height), unit);
}

int32_t VTModel::UpdateDocumentSizePreset(bool autoRotate, DimUnits unit, double width, double height,
                                          bool& flipped) {
  float w = static_cast<float>(width), h = static_cast<float>(height);
  if (flipped) std::swap(w, h);
  if (autoRotate) {
    bool rotated = false;
    if (AutoRotateFrame(FrameOf(w, h), rotated, FrameOf(m_fullScene.width, m_fullScene.height)) != 0) {
      flipped = true;
      std::swap(w, h);
    }
  }
  // A failing CoverFit returns before CenteredCrop, so without this the previous size's crop would
  // stay in place.
  m_cropScene.left = m_cropScene.top = m_cropScene.width = m_cropScene.height = 0;
  const int32_t result = CoverFit(w, h, unit);
  if (result != 0) return result;
  return CenteredCrop(w, h, unit) ? 0 : -1;
}

// Applies a preset and holds it only on success. The earlier preset is dropped before anything is
// read, so a null preset does just that and returns 0.
int32_t VTModel::DocumentSizePreset(CFDictionaryRef preset, bool autoRotate) {
  DropPreset();
  if (!preset) return 0;
  float width = 0, height = 0;
  DimUnits unit = DU_PIXELS;
  if (!ReadFloat(preset, CFSTR("width"), width) || !ReadFloat(preset, CFSTR("height"), height) ||
      !ReadUnit(preset, unit)) {
    MavrelErrors::WriteErrorLogEntry(mRules.malformedPresetCode, __FILE__, __LINE__);
    return mRules.malformedPresetCode;
  }
  // kCFBooleanTrue is a single shared object, so comparing pointers is enough; a number 1 under
  // this key does not count.
  if (CFDictionaryGetValue(preset, CFSTR("exchangeWH")) == kCFBooleanTrue) std::swap(width, height);

  // held owns one reference throughout, to the preset or to the marked copy that replaces it. Each
  // failure path below releases it, and success hands it to m_sizePreset.
  CFDictionaryRef held = static_cast<CFDictionaryRef>(CFRetain(preset));
  if (autoRotate) {
    bool rotated = false;
    if (AutoRotateFrame(FrameOf(width, height), rotated, FrameOf(m_fullScene.width, m_fullScene.height)) != 0) {
      // The held copy says how the preset was used, so applying it again turns it alike.
      CFMutableDictionaryRef copy = CFDictionaryCreateMutableCopy(nullptr, 0, preset);
      if (copy) {
        CFDictionarySetValue(copy, CFSTR("exchangeWH"), kCFBooleanTrue);
        CFRelease(held);
        held = copy;
      }
      std::swap(width, height);
    }
  }

  m_cropScene.left = m_cropScene.top = m_cropScene.width = m_cropScene.height = 0;
  int32_t result = CoverFit(width, height, unit);
  if (result == 0 && !CenteredCrop(width, height, unit)) {
    CFRelease(held);
    return Invalid(mRules.malformedPresetCode, __FILE__, __LINE__);
  }
  if (result != 0) {
    CFRelease(held);
    return result;
  }
  m_sizePreset = held;
  QStringOf(CFDictionaryGetValue(held, CFSTR("name")), m_sizePresetName);
  return 0;
}

// Answers 90 to turn the frame, -90 to undo an earlier turn and 0 to leave it, and updates rotated
// to match. An 8 × 10 frame gives -1 and a 3000 × 2000 image gives 1; the product is -1, so an
// unturned frame turns.
int32_t VTModel::AutoRotateFrame(const VTRect& frame, bool& rotated, const VTRect& image) {
  auto orientation = [](const VTRect& r) {
    const double width = double(r.right - r.left), height = double(r.bottom - r.top);
    // Sides within a ratio of 1.1 count as square and give 0, as does a frame with a side of 0, so
    // neither starts a turn.
    if (height > 0 && width / height > 1.1) return 1;
    if (width > 0 && height / width > 1.1) return -1;
    return 0;
  };
  const bool disagree = orientation(frame) * orientation(image) == -1;
  if (!rotated) {
    if (!disagree) return 0;
    rotated = true;
    return 90;
  }
  // The frame is measured unturned, so continuing disagreement means the earlier turn still fits.
  if (disagree) return 0;
  rotated = false;
  return -90;
}

void VTModel::ConstrainProportions(bool on) {
  if (m_constrain == on) return;
  m_constrain = on;
  VTPrefsEx().putBool(CFSTR("ConstrainPref"), on);
  if (!on) return;
  double aspect = 0;
  if (m_saved) {
    const VTScene& scene = m_saved->HasCrop() ? m_saved->m_cropScene : m_saved->m_fullScene;
    aspect = scene.height > 0 ? double(scene.width) / scene.height : 0.0;
  }
  // Without a proportion to keep there is nothing to bring back.
  if (aspect <= 0) return;
  // The longer side is kept and the other follows: with an aspect of 1.5, 3000 × 1800 becomes 3000
  // × 2000. Equal sides take the second branch and keep the height.
  if (m_fullScene.width > m_fullScene.height) m_fullScene.height = static_cast<float>(m_fullScene.width / aspect);
  else m_fullScene.width = static_cast<float>(aspect * m_fullScene.height);
  m_widthInches = double(m_fullScene.hmag) * m_fullScene.width / m_resolution;
  m_heightInches = double(m_fullScene.vmag) * m_fullScene.height / m_resolution;
  m_imageSizeBytes = double(m_bytesPerPixel) * double(VTNearest64(double(m_fullScene.hmag) * m_fullScene.width)) *
                     double(VTNearest64(double(m_fullScene.vmag) * m_fullScene.height));
}

VTScene VTModel::getCropScene(float width, float height, DimUnits unit) {
  VTScene scene{m_fullScene.hmag, m_fullScene.vmag, 0, 0, 0, 0};
  const int64_t pixelWidth = PixelTarget(width, unit), pixelHeight = PixelTarget(height, unit);
  if (pixelWidth < 0 || pixelHeight < 0) {
    Invalid(mRules.malformedPresetCode, __FILE__, __LINE__);
    return scene;
  }
  // Only the stored counts are capped to 32 bits; the scene below is worked out from the full
  // 64-bit values.
  m_cropPixelWidth = static_cast<int32_t>(std::min<int64_t>(pixelWidth, INT32_MAX));
  m_cropPixelHeight = static_cast<int32_t>(std::min<int64_t>(pixelHeight, INT32_MAX));
  scene.width = static_cast<float>(pixelWidth) / scene.hmag;
  scene.height = static_cast<float>(pixelHeight) / scene.vmag;
  return scene;
}

// Swaps the crop's sides about its centre, then clips it to the image. In a 3000 × 2000 image at
// equal magnifications, 1600 × 2000 at (700, 0) becomes 2000 × 1600 at (500, 200). A crop that
// gets clipped does not regain its old size when flipped again.
void VTModel::flipCropScene() {
  const VTScene c = m_cropScene, f = m_fullScene;
  const float left = c.left + c.width / 2 - c.height / 2, top = c.top + c.height / 2 - c.width / 2;
  const float kH = f.hmag / c.hmag, kV = f.vmag / c.vmag;
  const float leftBound = f.left * kH, rightBound = f.left * kH + f.width * kH;
  const float topBound = f.top * kV, bottomBound = f.top * kV + f.height * kV;
  const float newLeft = std::max(left, leftBound), newRight = std::min(left + c.height, rightBound);
  const float newTop = std::max(top, topBound), newBottom = std::min(top + c.width, bottomBound);
  m_cropScene.left = newLeft;
  m_cropScene.top = newTop;
  m_cropScene.width = std::max(0.0f, newRight - newLeft);
  m_cropScene.height = std::max(0.0f, newBottom - newTop);
  std::swap(m_cropPixelWidth, m_cropPixelHeight);
}

void VTModel::cropScene(const VTScene& scene) {
  // A scene without a magnification has no frame to measure the image in: no crop.
  if (!(scene.hmag > 0) || !(scene.vmag > 0) || !std::isfinite(scene.hmag) || !std::isfinite(scene.vmag)) {
    m_cropScene = VTScene{};
    return;
  }
  // The image in the scene's frame; the crop is the part of the scene inside it.
  const double sx = double(m_fullScene.hmag) / scene.hmag, sy = double(m_fullScene.vmag) / scene.vmag;
  // With the image at 1.5 and the scene at 3, sx is 0.5 and a 3000 wide image at left 0 spans 0 to
  // 1500 here. A scene from 1000 to 2000 is then cut to a width of 500.
  const double left = sx * m_fullScene.left, top = sy * m_fullScene.top;
  const double right = left + sx * m_fullScene.width, bottom = top + sy * m_fullScene.height;
  const double cropLeft = std::max<double>(scene.left, left), cropTop = std::max<double>(scene.top, top);
  const double cropRight = std::min<double>(scene.left + scene.width, right);
  const double cropBottom = std::min<double>(scene.top + scene.height, bottom);
  m_cropScene = VTScene{scene.hmag, scene.vmag, static_cast<float>(cropLeft), static_cast<float>(cropTop),
                        static_cast<float>(std::max(0.0, cropRight - cropLeft)),
                        static_cast<float>(std::max(0.0, cropBottom - cropTop))};
}

void VTModel::adjustCropOrientation(const VTScene& scene, ZROrientation& orientation) {
  const ZRPointF centre{scene.left + 0.5f * scene.width, scene.top + 0.5f * scene.height};
  // The old orientation must go into the inverse before the fields below are overwritten. The
  // crop's centre becomes the new centre, and the offset is the distance from it to its inverse
  // image; angle and scales stay.
  const ZRAffineTransform inverse = ZRAffineTransformInvert(
      ZRAffineTransformMake(orientation.angle, orientation.scaleX, orientation.scaleY, orientation.centerX,
                            orientation.centerY, orientation.offsetX, orientation.offsetY));
  const ZRPointF p = ZRAffineTransformTransformPointF(centre, inverse);
  orientation.offsetX = p.x - centre.x;
  orientation.offsetY = p.y - centre.y;
  orientation.centerX = centre.x;
  orientation.centerY = centre.y;
}
