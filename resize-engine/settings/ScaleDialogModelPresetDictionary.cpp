// The preset dictionary: every setting of the model under fixed keys, written and read in
// the resize module's form or the engine plug-ins' (VTSettingsRules::modulePresetDictionary).
// A dictionary read is outside input: missing or mistyped keys keep what the model has,
// numbers are kept in their ranges, and sizes the model cannot make are refused by its
// setters.
#include <ResizeSettings/ScaleDialogModel.h>

#include "CFText.h"
#include "PresetFileSystem.h"

#include <CoreFoundation/ZRCFRef.h>
#include <ResizeSettings/VTBaseUtils.h>
#include <ResizeSettings/VTSettingsHost.h>

#include <ResizeEngine/MavrelErrors.h>
#include <ResizeEngine/VTException.h>

#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/ZRPathComponent.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

int32_t GetInt(CFDictionaryRef d, CFStringRef key, int32_t fallback) {
  return VTBaseUtils::CFDictionaryGetInteger(d, key, fallback);
}
double GetReal(CFDictionaryRef d, CFStringRef key, double fallback) {
  return VTBaseUtils::CFDictionaryGetReal(d, key, fallback);
}
bool GetBool(CFDictionaryRef d, CFStringRef key, bool fallback) {
  return VTBaseUtils::CFDictionaryGetBoolean(d, key, fallback);
}
// A real that is a number a model can hold: anything else counts as absent.
double GetFinite(CFDictionaryRef d, CFStringRef key, double fallback) {
  const double value = GetReal(d, key, fallback);
  // Refuses infinities and NaN, which range tests written as plain comparisons could let through.
  // The fallback itself is not checked.
  return std::isfinite(value) ? value : fallback;
}
float GetColour(CFDictionaryRef d, CFStringRef key, float fallback) {
  return static_cast<float>(GetFinite(d, key, fallback));
}
// Tests presence alone; a key with a value of the wrong type still counts.
bool Has(CFDictionaryRef d, CFStringRef key) { return CFDictionaryContainsKey(d, key); }

// Writes the values in order, stopping at the first that cannot be added.
class Writer {
 public:
  // Keeps a bare pointer, so the dictionary must outlive the Writer.
  explicit Writer(CFMutableDictionaryRef dict) : mDict(dict) {}
  // Each method returns the Writer so that calls can be chained. After a failure mOk stays false
  // and the && skips the later additions, so one ok() at the end covers the whole chain. Keys
  // added before the failure remain in the dictionary.
  Writer& real(CFStringRef key, double value) {
    mOk = mOk && VTBaseUtils::CFDictionaryAddReal(mDict, key, value) != nullptr;
    return *this;
  }
  Writer& integer(CFStringRef key, int32_t value) {
    mOk = mOk && VTBaseUtils::CFDictionaryAddInteger(mDict, key, value) != nullptr;
    return *this;
  }
  Writer& boolean(CFStringRef key, bool value) {
    mOk = mOk && VTBaseUtils::CFDictionaryAddBoolean(mDict, key, value) != nullptr;
    return *this;
  }
  Writer& string(CFStringRef key, CFStringRef value) {
    // A null value, as CreateCFString may give, adds nothing and marks the chain as failed.
    if (mOk && value) CFDictionarySetValue(mDict, key, value);
    mOk = mOk && value;
    return *this;
  }
  bool ok() const { return mOk; }

 private:
  CFMutableDictionaryRef mDict;
  bool mOk = true;
};

// The grain, sharpening and texture keys, in the order both dictionaries write them.
void WriteEngineSettingKeys(Writer& w, const VTEngineSettings& e) {
  // The algorithm and image type are not among these: the module form adds them itself and the
  // engine form does without. The keys are the ones the preferences use.
  w.boolean(CFSTR("GrainEnabledPref"), e.grainEnabled)
      .integer(CFSTR("GrainStrengthPref"), e.grainStrength)
      .boolean(CFSTR("SharpeningEnabledPref"), e.sharpenEnabled)
      .integer(CFSTR("SharpeningPrefRadius"), e.sharpenRadius)
      .integer(CFSTR("SharpeningPrefAmount"), e.sharpenAmount)
      .integer(CFSTR("SharpeningPrefHiliteThreshold"), e.sharpenThreshold)
      .integer(CFSTR("SharpeningPrefMethod"), e.sharpenMethod)
      .integer(CFSTR("SharpeningPrefShadowThresholx"), e.sharpenProtectShadows)
      .integer(CFSTR("BiasYPref"), e.biasY)
      .integer(CFSTR("ThresholdPref"), e.textureThreshold)
      .integer(CFSTR("Smoothness"), e.smoothness);
}

// The gallery-wrap keys, in the order both dictionaries write them.
void WriteGalleryWrapKeys(Writer& w, const VTSettingsSource& s, double thicknessPixels, TileUnits units,
                          bool newLayer) {
  // The thickness is written in pixels whatever the units say; the units key just records the unit
  // chosen for it. Two inches at 300 per inch is written as 600 with the units still inches, and
  // ReadGalleryWrap reads it back as pixels.
  w.boolean(CFSTR("GalleryWrapEnabled"), s.galleryWrapOn())
      .real(CFSTR("GalleryWrapThickness"), thicknessPixels)
      .integer(CFSTR("GalleryWrapUnits"), units)
      .integer(CFSTR("GalleryWrapMethod"), s.galleryWrapMethod())
      .real(CFSTR("GalleryWrapOverlayColorR"), s.overlay(0))
      .real(CFSTR("GalleryWrapOverlayColorG"), s.overlay(1))
      .real(CFSTR("GalleryWrapOverlayColorB"), s.overlay(2))
      .real(CFSTR("GalleryWrapOverlayColorA"), s.overlay(3))
      .boolean(CFSTR("GalleryWrapApplyToNewLayer"), newLayer);
}

}  // namespace

// Both forms use the source without testing it again, so a missing one is refused here. On failure
// the dictionary may hold some of the keys already.
int32_t ScaleDialogModel::SavePreset(CFMutableDictionaryRef dict) {
  if (!dict || !m_dataSource) {
    MavrelErrors::WriteErrorLogEntry(Rules().malformedPresetCode, __FILE__, __LINE__);
    return Rules().malformedPresetCode;
  }
  const int32_t result = Rules().modulePresetDictionary ? WriteModuleKeys(dict) : WriteEngineKeys(dict);
  if (result != 0) MavrelErrors::WriteErrorLogEntry(result, __FILE__, __LINE__);
  return result;
}

// Writes no "Version" key. Its absence tells both readers that the units are in the engine
// numbering used here, so adding one would change how the number is read.
int32_t ScaleDialogModel::WriteEngineKeys(CFMutableDictionaryRef dict) {
  Writer w(dict);
  w.real(CFSTR("WidthPref"), WidthD(DU_PIXELS))
      .real(CFSTR("HeightPref"), HeightD(DU_PIXELS))
      .integer(CFSTR("UnitsPref"), DimUnitsToStored(m_docUnits, VTUnitNumbering::kEngine))
      .real(CFSTR("ResolutionPref"), m_resolution)
      .integer(CFSTR("DocResUnitsPref"), m_docResUnits)
      .boolean(CFSTR("ConstrainPref"), m_constrain)
      .boolean(CFSTR("LockCropPref"), m_lockCrop);
  WriteEngineSettingKeys(w, m_dataSource->engineSettings());
  WriteGalleryWrapKeys(w, *m_dataSource, GalleryWrapThickness(TU_PIXELS), m_galleryWrapUnits, m_galleryWrapToNewLayer);
  return w.ok() ? 0 : kPropertyListFailed;
}

int32_t ScaleDialogModel::WriteModuleKeys(CFMutableDictionaryRef dict) {
  const VTSettingsSource& s = *m_dataSource;
  const VTEngineSettings e = s.engineSettings();

  // The crop as it lies on the source, unscaled: the crop scene, or the whole image; a crop
  // on a straightened document is moved back by the crop tool's offset.
  VTScene unscaled = HasCrop() ? m_cropScene : m_fullScene;
  ZROrientation tool{};
  // An angle within 0.0001 of zero counts as straight and moves nothing. adjustCropOrientation
  // runs before the offsets are read from tool.
  if (HasCrop() && VTSettingsHost::Current().cropToolOrientation(tool) && std::fabs(tool.angle) > 0.0001f) {
    adjustCropOrientation(tool);
    unscaled.left += tool.offsetX;
    unscaled.top += tool.offsetY;
  }
  // A crop already applied to the document wins, with the angle it was applied at.
  double angle = s.cropAngleDegrees();
  // Both sides must be non-zero for the applied crop to count. It replaces the position, size and
  // angle, while unscaled keeps the magnifications of the scene chosen above.
  if (m_finalCropScene.rect.width != 0 && m_finalCropScene.rect.height != 0) {
    const ZRRectF& r = m_finalCropScene.rect;
    // Works on a copy, so that saving a preset does not alter the model's own orientation.
    ZROrientation applied = m_cropOrientation;
    adjustCropOrientation(VTScene{m_finalCropScene.magX, m_finalCropScene.magY, r.x, r.y, r.width, r.height}, applied);
    unscaled.left = r.x + applied.offsetX;
    unscaled.top = r.y + applied.offsetY;
    unscaled.width = r.width;
    unscaled.height = r.height;
    angle = applied.angle;
  }
  QString presetName;
  // A size preset without a readable name is written as "None", like having no preset at all.
  if (!m_sizePreset || !QStringOf(CFDictionaryGetValue(m_sizePreset, CFSTR("name")), presetName))
    presetName = QStringLiteral("None");
  // Both strings are held here until the keys are written, and released when the function ends. A
  // failed creation reaches Writer::string as null and so fails the save.
  ZRCFRef<> name(CreateCFString(presetName));
  ZRCFRef<> tileFileName(CreateCFString(m_tileFileName));

  Writer w(dict);
  // "Version" marks the dictionary as using the current unit numbering, which is the one passed to
  // DimUnitsToStored below. The reader tests for this key before it decodes the unit.
  w.real(CFSTR("Version"), m_version)
      .real(CFSTR("TopKeyPref"), TopD())
      .real(CFSTR("LeftKeyPref"), LeftD())
      .real(CFSTR("WidthPref"), WidthD(DU_PIXELS))
      .real(CFSTR("HeightPref"), HeightD(DU_PIXELS))
      .integer(CFSTR("UnitsPref"), DimUnitsToStored(m_docUnits, VTUnitNumbering::kCurrent))
      .real(CFSTR("ResolutionPref"), Resolution(RU_PIXELS_PER_INCH))
      .integer(CFSTR("DocResUnitsPref"), m_docResUnits)
      .boolean(CFSTR("ConstrainPref"), m_constrain)
      .boolean(CFSTR("LockCropPref"), m_lockCrop)
      .real(CFSTR("OriginalWidthPref"), m_fullScene.width)
      .real(CFSTR("OriginalHeightPref"), m_fullScene.height)
      .real(CFSTR("TopUnscaledPref"), unscaled.top)
      .real(CFSTR("LeftUnscaledPref"), unscaled.left)
      .real(CFSTR("WidthUnscaledPref"), unscaled.width)
      .real(CFSTR("HeightUnscaledPref"), unscaled.height)
      .real(CFSTR("WidthMagPref"), unscaled.hmag)
      .real(CFSTR("HeightMagPref"), unscaled.vmag)
      .string(CFSTR("DocumentSizePresetPref"), static_cast<CFStringRef>(name.get()))
      .real(CFSTR("CropAnglePref"), angle)
      .real(CFSTR("CropImageRotationAnglePref"), m_cropImageRotation);
  WriteEngineSettingKeys(w, e);
  // Tiling by size writes 0 columns and rows. The reader's setters refuse 0, so the model's counts
  // then survive a load. Tile sizes and overlap are in pixels, with the chosen units beside them.
  w.integer(CFSTR("Algorithm"), e.algorithm)
      .integer(CFSTR("ImageType"), e.imageType)
      .boolean(CFSTR("TilingEnabled"), m_tilingEnabled)
      .boolean(CFSTR("TilingUseCount"), m_tileUseCount)
      .integer(CFSTR("TilingColumns"), m_tileUseCount ? m_tileColumns : 0)
      .integer(CFSTR("TilingRows"), m_tileUseCount ? m_tileRows : 0)
      .real(CFSTR("TilingWidth"), TileWidth(TU_PIXELS))
      .real(CFSTR("TilingHeight"), TileHeight(TU_PIXELS))
      .integer(CFSTR("TilingSizeUnits"), m_tileSizeUnits)
      .real(CFSTR("TilingOverlap"), TileOverlap(TU_PIXELS))
      .integer(CFSTR("TilingOverlapUnits"), m_tileOverlapUnits)
      .integer(CFSTR("TilingFileType"), m_tileFileType)
      .string(CFSTR("TilingFileName"), static_cast<CFStringRef>(tileFileName.get()));
  WriteGalleryWrapKeys(w, s, GalleryWrapThickness(TU_PIXELS), m_galleryWrapUnits, m_galleryWrapToNewLayer);
  return w.ok() ? 0 : kPropertyListFailed;
}

// The function's own try block turns an exception from here or from a reader into a code. Groups
// applied before the failure stay applied; nothing is rolled back.
int32_t ScaleDialogModel::LoadPresetDictionary(CFDictionaryRef d, bool batch) try {
  if (!d) {
    MavrelErrors::WriteErrorLogEntry(Rules().malformedPresetCode, __FILE__, __LINE__);
    return Rules().malformedPresetCode;
  }
  // The size group goes first because the gallery wrap thickness is limited by the image's shorter
  // side and turned into inches with its resolution. Both must be the new ones by then.
  const int32_t result = Rules().modulePresetDictionary ? ReadModuleSizeGroup(d, batch) : ReadEngineSizeGroup(d);
  // A refused size stops the load, but a dictionary with no size at all returns 0 and its other
  // groups are still read.
  if (result != 0) return result;
  ReadEngineSettings(d);
  if (Rules().modulePresetDictionary && m_loadTiling) ReadTiling(d);
  ReadGalleryWrap(d);
  return 0;
} catch (const VTException& e) {
  return e.code();  // logged where it was raised
} catch (int32_t code) {
  MavrelErrors::WriteErrorLogEntry(code, __FILE__, __LINE__);
  return code;
} catch (...) {
  MavrelErrors::WriteErrorLogEntry(kUnexpected, __FILE__, __LINE__);
  return kUnexpected;
}

int32_t ScaleDialogModel::ReadEngineSizeGroup(CFDictionaryRef d) {
  const double width = GetReal(d, CFSTR("WidthPref"), 0);
  const double height = GetReal(d, CFSTR("HeightPref"), 0);
  const double angle = GetFinite(d, CFSTR("CropAnglePref"), 0);
  const double resolution = GetReal(d, CFSTR("ResolutionPref"), 0);
  // The stored width and height serve just as a sign that a size is present; the size applied
  // comes from the magnifications below. The negation also catches NaN.
  if (!(width > 0 && height > 0)) return 0;
  // Every magnified edge of the image must stay a 32-bit pixel coordinate: a preset asking
  // for more is refused before any of its size is applied.
  const double hmag = GetReal(d, CFSTR("WidthMagPref"), 0), vmag = GetReal(d, CFSTR("HeightMagPref"), 0);
  // With a 6000 pixel wide image at left 0, a magnification of 400000 would put the right edge at
  // 2400000000, past the limit, and is refused. The sum is made in double so that large values are
  // not rounded before the test.
  if ((static_cast<double>(m_fullScene.left) + m_fullScene.width) * hmag >= 2147483647.0 ||
      (static_cast<double>(m_fullScene.top) + m_fullScene.height) * vmag >= 2147483647.0) {
    MavrelErrors::WriteErrorLogEntry(kSizeOutOfRange, __FILE__, __LINE__);
    return kSizeOutOfRange;
  }
  const int32_t resUnits = GetInt(d, CFSTR("DocResUnitsPref"), 0);
  // Other numbers leave the unit as it is, so the cast never yields a value outside the two.
  if (resUnits == RU_PIXELS_PER_INCH || resUnits == RU_PIXELS_PER_CM) m_docResUnits = static_cast<ResUnits>(resUnits);
  // A missing, zero, negative or NaN resolution becomes 72.
  Resolution(resolution > 0 ? resolution : 72.0, RU_PIXELS_PER_INCH);
  DimUnits units = m_docUnits;
  // The number means different units in the two numberings, and the "Version" key says which
  // applies. A number that cannot be decoded leaves m_docUnits alone.
  if (DimUnitsFromStored(GetInt(d, CFSTR("UnitsPref"), DimUnitsToStored(DU_INCHES, VTUnitNumbering::kEngine)),
                         Has(d, CFSTR("Version")) ? VTUnitNumbering::kCurrent : VTUnitNumbering::kEngine, units))
    m_docUnits = units;
  m_lockCrop = GetBool(d, CFSTR("LockCropPref"), false);
  ConstrainProportions(GetBool(d, CFSTR("ConstrainPref"), true));
  resetCrop();
  const VTScene scene{static_cast<float>(hmag),
                      static_cast<float>(vmag),
                      static_cast<float>(GetFinite(d, CFSTR("LeftUnscaledPref"), 0)),
                      static_cast<float>(GetFinite(d, CFSTR("TopUnscaledPref"), 0)),
                      static_cast<float>(GetFinite(d, CFSTR("WidthUnscaledPref"), 0)),
                      static_cast<float>(GetFinite(d, CFSTR("HeightUnscaledPref"), 0))};
  // A preset without its magnifications would leave an image of no size, and a crop
  // measured against nothing: the size and crop then stay as they are.
  const bool magnified = scene.hmag > 0 && scene.vmag > 0 && std::isfinite(scene.hmag) && std::isfinite(scene.vmag);
  if (magnified) {
    // The full image takes the magnifications before cropScene is called, so that the crop and the
    // image it lies on have the same scale.
    m_fullScene.hmag = scene.hmag;
    m_fullScene.vmag = scene.vmag;
  }
  mCropAngle = angle;
  if (magnified) cropScene(scene);
  return 0;
}

// Reads the size in one of three ways. If presets do not crop, the whole photo is scaled. If they
// do, a batch load sets the size and crops at once, while other loads hand the size on as the crop
// preset. The engine form's counterpart is ReadEngineSizeGroup.
int32_t ScaleDialogModel::ReadModuleSizeGroup(CFDictionaryRef d, bool batch) {
  DocumentSizePreset(nullptr, false);
  QStringOf(CFDictionaryGetValue(d, CFSTR("presetName")), m_sizePresetName);
  // Files of the engine plug-ins carry no "Version" and number their units their own way.
  const bool versioned = Has(d, CFSTR("Version"));
  const double version = GetFinite(d, CFSTR("Version"), 1.0);
  // Done before the size is looked at, so a dictionary without a size still sets the angle.
  // Without a stored angle the source gets its own back.
  if (m_dataSource)
    m_dataSource->setCropAngleDegrees(
        static_cast<float>(GetFinite(d, CFSTR("CropAnglePref"), m_dataSource->cropAngleDegrees())));

  const double W = GetFinite(d, CFSTR("WidthPref"), 0), H = GetFinite(d, CFSTR("HeightPref"), 0);
  // No size is not an error: the caller goes on to the other groups.
  if (!(W > 0 && H > 0)) return 0;

  const int32_t resUnits = GetInt(d, CFSTR("DocResUnitsPref"), 0);
  if (resUnits == RU_PIXELS_PER_INCH || resUnits == RU_PIXELS_PER_CM) DocResUnits(static_cast<ResUnits>(resUnits));
  const double resolution = GetReal(d, CFSTR("ResolutionPref"), 0);
  Resolution(resolution > 0 ? resolution : 72.0, RU_PIXELS_PER_INCH);
  const int32_t units = GetInt(d, CFSTR("UnitsPref"), 1);
  // A versioned number is passed on with its version. One without is decoded in the engine
  // numbering, and an unknown number changes nothing.
  if (versioned) {
    DocUnits(units, version);
  } else {
    DimUnits unit = m_docUnits;
    if (DimUnitsFromStored(units, VTUnitNumbering::kEngine, unit)) SetDocUnits(unit);
  }
  m_lockCrop = GetBool(d, CFSTR("LockCropPref"), false);
  ConstrainProportions(GetBool(d, CFSTR("ConstrainPref"), true));

  // The stored size turns to follow the image.
  const bool sameWay = (W > H) == (m_fullScene.width > m_fullScene.height);
  const float tw = static_cast<float>(sameWay ? W : H), th = static_cast<float>(sameWay ? H : W);
  // Checked once more because a tiny positive double can become zero as a float, and both sides
  // are divided by or into below.
  if (!(tw > 0 && th > 0)) return 0;
  // The old crop is dropped before the paths part, so none of them starts from it.
  m_cropScene = VTScene{};
  if (!m_presetCropsPhoto) return ApplySizeToWholePhoto(d, sameWay, tw, th);

  // With free proportions no covering crop is needed: a batch load sets both sides separately,
  // which may stretch the photo, and other loads just offer the size in pixels.
  if (!m_constrain) {
    if (batch) {
      WidthD(tw, DU_PIXELS);
      HeightD(th, DU_PIXELS);
    } else {
      SetCropPreset(m_sizePresetName, tw, th, DU_PIXELS);
    }
    return 0;
  }
  VTScene S;
  if (batch) {
    // The image covers the stored size and is cropped to it from the centre.
    const float r = m_fullScene.width / m_fullScene.height;
    float w = tw, h = th;
    // One side matches the target and the other overshoots. A 6000 x 4000 photo (r 1.5) for a 1000
    // x 1000 size gives w 1500, h 1000; a photo narrower than the target matches the width
    // instead.
    if (r > tw / th) w = r * th;
    else h = tw / r;
    WidthD(w, DU_PIXELS);
    HeightD(h, DU_PIXELS);
    // Fetched after the two sizes are set, because the lines below need the new magnifications.
    S = getFullScene();
    // Half the overshoot, in source pixels, is rounded in output pixels so that the crop starts on
    // a whole one. In the example above, 500 * 6000 / 3000 = 1000 source pixels, which at 0.25 is
    // output pixel 250.
    S.left = static_cast<float>(VTNearest64(((w - tw) * S.width / (2 * w) + S.left) * S.hmag) / S.hmag);
    S.top = static_cast<float>(VTNearest64(((h - th) * S.height / (2 * h) + S.top) * S.vmag) / S.vmag);
    // Dividing by the magnification brings the target back to source pixels: 1000 / 0.25 = 4000.
    S.width = tw / S.hmag;
    S.height = th / S.vmag;
  } else {
    // A size in percent is a share of the photo's own side: without that side as the
    // reference the pixel count itself would come back as the percentage.
    SetCropPreset(m_sizePresetName, Convert(tw, DU_PIXELS, m_docUnits, m_fullScene.width),
                  Convert(th, DU_PIXELS, m_docUnits, m_fullScene.height), m_docUnits);
    S = getFullScene();
  }

  // A crop made on a straightened document comes back as it was when it still fits the image
  // turned by its angle, and when the size it asks for is one the model can make.
  const float angle = m_dataSource ? m_dataSource->cropAngleDegrees() : 0.0f;
  // All six must be there: an absent one would be read as 0 and describe no usable crop.
  const CFStringRef kRestoreKeys[] = {CFSTR("LeftUnscaledPref"), CFSTR("TopUnscaledPref"), CFSTR("WidthUnscaledPref"),
                                      CFSTR("HeightUnscaledPref"), CFSTR("WidthMagPref"),  CFSTR("HeightMagPref")};
  const bool restorable =
      std::all_of(std::begin(kRestoreKeys), std::end(kRestoreKeys), [d](CFStringRef key) { return Has(d, key); });
  if (restorable && angle != 0) {
    const float l = static_cast<float>(GetFinite(d, CFSTR("LeftUnscaledPref"), 0));
    const float t = static_cast<float>(GetFinite(d, CFSTR("TopUnscaledPref"), 0));
    const float w = static_cast<float>(GetFinite(d, CFSTR("WidthUnscaledPref"), 0));
    const float h = static_cast<float>(GetFinite(d, CFSTR("HeightUnscaledPref"), 0));
    const float mH = static_cast<float>(GetFinite(d, CFSTR("WidthMagPref"), 0));
    const float mV = static_cast<float>(GetFinite(d, CFSTR("HeightMagPref"), 0));
    // The crop is turned about its own centre, since it is the turned shape that has to lie inside
    // the photo.
    const ZRRectF turned = ZRAffineTransformTransformRectF(
        ZRRectF{l, t, w, h}, ZRAffineTransformMake(angle, 1, 1, l + w / 2, t + h / 2, 0, 0));
    const VTScene restored{mH, mV, l, t, w, h};
    int64_t pixelWidth = 0, pixelHeight = 0;
    // The near edges may be exactly 0, but the far edges must stay short of the photo's, not touch
    // them.
    const bool fits = w > 0 && h > 0 && turned.x >= 0 && turned.y >= 0 &&
                      turned.x + turned.width < m_fullScene.width && turned.y + turned.height < m_fullScene.height &&
                      mH > 0 && mV > 0 && std::isfinite(mH) && std::isfinite(mV);
    // The two pixel counts are not used afterwards; the call is made for its verdict on whether
    // the size can be made.
    if (fits && PixelSize(restored, pixelWidth, pixelHeight)) {
      S = restored;
      MagH(mH);
      MagV(mV);
    } else if (m_dataSource) {
      // The stored crop is given up, so its angle goes too; otherwise it would be left on the
      // source beside a crop it was not made for.
      m_dataSource->setCropAngleDegrees(0);
    }
  }
  // Just a batch load crops here. Other loads have passed the size on through SetCropPreset above.
  if (batch) cropScene(S);
  return 0;
}

// Scales the photo without cropping. h and v are the factors for width and height, found from the
// stored magnifications or from the target size, and are applied as percentages, so 0.5 becomes 50
// percent.
int32_t ScaleDialogModel::ApplySizeToWholePhoto(CFDictionaryRef d, bool sameWay, float tw, float th) {
  // The crop and its angle belong to the photo they were made on.
  resetCrop();
  if (m_dataSource) m_dataSource->setCropAngleDegrees(0);
  // Both sides are divisors below; with an empty photo there is nothing to scale.
  if (!(m_fullScene.width > 0 && m_fullScene.height > 0)) return 0;
  double h = 0, v = 0;
  const double hmag = GetFinite(d, CFSTR("WidthMagPref"), 0), vmag = GetFinite(d, CFSTR("HeightMagPref"), 0);
  // Without both magnifications a size in percent falls through to the pixel cases below.
  if (m_docUnits == DU_PERCENT && hmag > 0 && vmag > 0) {
    // A size in percent is a share of this photo's sides.
    h = sameWay ? hmag : vmag;
    v = sameWay ? vmag : hmag;
  } else if (m_constrain) {
    // A size in pixels or a length: the photo, in its own shape, as large as fits in it.
    h = v = std::min(double(tw) / m_fullScene.width, double(th) / m_fullScene.height);
  } else {
    // Free proportions take each side's own factor, so the photo may be stretched to the exact
    // size.
    h = double(tw) / m_fullScene.width;
    v = double(th) / m_fullScene.height;
  }
  // With proportions locked, one factor serves both sides and the width alone is set. For example,
  // a 6000 x 4000 photo for 3000 x 3000 has factors 0.5 and 0.75; the smaller gives 50 percent, so
  // 3000 x 2000. A refused width ends the method before the height is tried.
  if (const int32_t set = WidthD(h * 100.0, DU_PERCENT); set != 0) return set;
  return m_constrain ? 0 : HeightD(v * 100.0, DU_PERCENT);
}

void ScaleDialogModel::ReadEngineSettings(CFDictionaryRef d) {
  if (!m_dataSource) return;
  // The present settings serve as the fallback for each key, so a dictionary with a single key
  // changes just that setting. Numbers out of range are pulled in by ApplyEngineSettings: a
  // sharpening amount of 500 becomes 200.
  VTEngineSettings s = m_dataSource->engineSettings();
  s.grainEnabled = GetBool(d, CFSTR("GrainEnabledPref"), s.grainEnabled);
  s.grainStrength = GetInt(d, CFSTR("GrainStrengthPref"), s.grainStrength);
  s.sharpenEnabled = GetBool(d, CFSTR("SharpeningEnabledPref"), s.sharpenEnabled);
  s.sharpenRadius = GetInt(d, CFSTR("SharpeningPrefRadius"), s.sharpenRadius);
  s.sharpenAmount = GetInt(d, CFSTR("SharpeningPrefAmount"), s.sharpenAmount);
  s.sharpenThreshold = GetInt(d, CFSTR("SharpeningPrefHiliteThreshold"), s.sharpenThreshold);
  s.sharpenMethod = GetInt(d, CFSTR("SharpeningPrefMethod"), s.sharpenMethod);
  s.sharpenProtectShadows = GetInt(d, CFSTR("SharpeningPrefShadowThresholx"), s.sharpenProtectShadows);
  s.biasY = GetInt(d, CFSTR("BiasYPref"), s.biasY);
  s.textureThreshold = GetInt(d, CFSTR("ThresholdPref"), s.textureThreshold);
  s.smoothness = GetInt(d, CFSTR("Smoothness"), s.smoothness);
  s.algorithm = GetInt(d, CFSTR("Algorithm"), s.algorithm);
  s.imageType = GetInt(d, CFSTR("ImageType"), s.imageType);
  ApplyEngineSettings(s);
}

// Reads the mode first, then the sizes, then the overlap. Sizes and overlap are stored in pixels,
// and the unit keys say how they were shown, so the setters are given TU_PIXELS whatever the unit.
void ScaleDialogModel::ReadTiling(CFDictionaryRef d) {
  EnableTile(GetBool(d, CFSTR("TilingEnabled"), m_tilingEnabled));
  m_tileUseCount = GetBool(d, CFSTR("TilingUseCount"), m_tileUseCount);
  // The setters keep what they refuse: counts outside 1 .. 12, sizes below 2 inches, an
  // overlap past half a tile.
  TileCols(GetInt(d, CFSTR("TilingColumns"), m_tileUseCount ? m_tileColumns : 0));
  TileRows(GetInt(d, CFSTR("TilingRows"), m_tileUseCount ? m_tileRows : 0));
  const int32_t sizeUnits = GetInt(d, CFSTR("TilingSizeUnits"), TU_INCHES);
  // A number outside the range keeps the model's unit and never reaches the cast.
  if (sizeUnits >= TU_PIXELS && sizeUnits <= TU_CM) m_tileSizeUnits = static_cast<TileUnits>(sizeUnits);
  TileWidth(GetFinite(d, CFSTR("TilingWidth"), TileWidth(TU_PIXELS)), TU_PIXELS);
  TileHeight(GetFinite(d, CFSTR("TilingHeight"), TileHeight(TU_PIXELS)), TU_PIXELS);
  const int32_t overlapUnits = GetInt(d, CFSTR("TilingOverlapUnits"), TU_INCHES);
  if (overlapUnits >= TU_PIXELS && overlapUnits <= TU_CM) m_tileOverlapUnits = static_cast<TileUnits>(overlapUnits);
  // Read after the tile's width and height, because its limit is half a tile and must be measured
  // on the new size.
  TileOverlap(GetFinite(d, CFSTR("TilingOverlap"), TileOverlap(TU_PIXELS)), TU_PIXELS);
  m_tileFileType = GetInt(d, CFSTR("TilingFileType"), m_tileFileType);
  // Tile files are named after it inside their folder: one path component or nothing.
  std::string name;
  // An empty name is accepted here, unlike in the preferences, so a preset can clear the model's
  // name. A missing or mistyped one leaves it alone.
  if (Utf8Of(CFDictionaryGetValue(d, CFSTR("TilingFileName")), name) &&
      (name.empty() || ZRIsOnePathComponent(name)))
    m_tileFileName = name;
}

void ScaleDialogModel::ReadGalleryWrap(CFDictionaryRef d) {
  if (!m_dataSource) return;
  VTSettingsSource& s = *m_dataSource;
  // EnableGalleryWrap hands the source m_cropScene, so this has to run after the size group has
  // set the crop.
  EnableGalleryWrap(GetBool(d, CFSTR("GalleryWrapEnabled"), s.galleryWrapOn()));
  const int32_t units = GetInt(d, CFSTR("GalleryWrapUnits"), TU_INCHES);
  if (units >= TU_PIXELS && units <= TU_CM) m_galleryWrapUnits = static_cast<TileUnits>(units);
  // Stored in pixels, with the present thickness as the fallback. The setter's result is dropped,
  // so a thickness outside the limits does not fail the whole preset.
  GalleryWrapThickness(GetFinite(d, CFSTR("GalleryWrapThickness"), GalleryWrapThickness(TU_PIXELS)), TU_PIXELS);
  // Methods are 0 reflect, 1 reflect soft, 2 stretch, 3 stretch soft, 4 none.
  const int32_t method = GetInt(d, CFSTR("GalleryWrapMethod"), s.galleryWrapMethod());
  // Other numbers leave the source's method in place.
  if (method >= 0 && method <= 4) s.setGalleryWrapMethod(method);
  // A channel that is missing or not finite keeps its present value, independently of the other
  // three.
  s.SetGalleryWrapOverlayColorR(GetColour(d, CFSTR("GalleryWrapOverlayColorR"), s.overlay(0)));
  s.SetGalleryWrapOverlayColorG(GetColour(d, CFSTR("GalleryWrapOverlayColorG"), s.overlay(1)));
  s.SetGalleryWrapOverlayColorB(GetColour(d, CFSTR("GalleryWrapOverlayColorB"), s.overlay(2)));
  s.SetGalleryWrapOverlayColorA(GetColour(d, CFSTR("GalleryWrapOverlayColorA"), s.overlay(3)));
  m_galleryWrapToNewLayer = GetBool(d, CFSTR("GalleryWrapApplyToNewLayer"), m_galleryWrapToNewLayer);
}

// On success the caller owns bytes, which come from new[] and need delete[]; they are not
// NUL-terminated, so length must be used. If building or converting the dictionary fails, both
// outputs are left as they were; if the buffer cannot be allocated, they are null and 0.
int32_t ScaleDialogModel::StoreToXMLPreset(char*& bytes, size_t& length, const char* author,
                                           const char* description) {
  // The type callbacks make the dictionary retain what is put into it, so the local references can
  // be released while their values live on.
  ZRCFRef<> dict(CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  if (!dict.get()) {
    MavrelErrors::WriteErrorLogEntry(kPropertyListFailed, __FILE__, __LINE__);
    return kPropertyListFailed;
  }
  // get() gives a const pointer, but the object was created mutable, so casting the const away is
  // valid.
  auto* d = static_cast<CFMutableDictionaryRef>(const_cast<void*>(dict.get()));
  for (const auto& [key, text] : {std::pair{CFSTR("author"), author}, std::pair{CFSTR("description"), description}}) {
    // A null author or description is left out of the file; an empty one is written.
    if (!text) continue;
    ZRCFRef<> value(CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8));
    // Creation fails for text that is not valid UTF-8, and the whole store fails with it.
    if (!value.get()) {
      MavrelErrors::WriteErrorLogEntry(kPropertyListFailed, __FILE__, __LINE__);
      return kPropertyListFailed;
    }
    CFDictionarySetValue(d, key, value.get());
  }
  const int32_t saved = SavePreset(d);
  if (saved != 0) return saved;
  ZRCFRef<> data(CFPropertyListCreateData(nullptr, d, kCFPropertyListXMLFormat_v1_0, 0, nullptr));
  if (!data.get()) {
    MavrelErrors::WriteErrorLogEntry(kPropertyListFailed, __FILE__, __LINE__);
    return kPropertyListFailed;
  }
  CFDataRef xml = static_cast<CFDataRef>(data.get());
  length = size_t(CFDataGetLength(xml));
  // Asks for at least one byte, and reports a lack of memory as null instead of throwing, so that
  // it can be returned as a code.
  bytes = new (std::nothrow) char[length ? length : 1];
  if (!bytes) {
    length = 0;
    MavrelErrors::WriteErrorLogEntry(kPropertyListFailed, __FILE__, __LINE__);
    return kPropertyListFailed;
  }
  std::memcpy(bytes, CFDataGetBytePtr(xml), length);
  return 0;
}

// Reads the caller's buffer without changing or freeing it, and applies the preset as a load
// outside a batch.
int32_t ScaleDialogModel::LoadFromXMLPreset(char*& bytes, size_t& length) {
  if (!bytes || length > size_t(INT32_MAX)) {
    MavrelErrors::WriteErrorLogEntry(kPropertyListFailed, __FILE__, __LINE__);
    return kPropertyListFailed;
  }
  // kCFAllocatorNull makes the data object borrow the bytes and never free them, so the buffer
  // must stay valid until this method returns.
  ZRCFRef<> data(CFDataCreateWithBytesNoCopy(nullptr, reinterpret_cast<const UInt8*>(bytes), CFIndex(length),
                                           kCFAllocatorNull));
  // A failed data object passes null along, and the one test below covers both failures.
  ZRCFRef<> list(data.get() ? CFPropertyListCreateWithData(nullptr, static_cast<CFDataRef>(data.get()),
                                                         kCFPropertyListImmutable, nullptr, nullptr)
                          : nullptr);
  if (!list.get()) {
    MavrelErrors::WriteErrorLogEntry(kPropertyListFailed, __FILE__, __LINE__);
    return kPropertyListFailed;
  }
  // A property list may have an array, a string or another type at its root; the cast below is
  // valid for a dictionary alone.
  if (CFGetTypeID(list.get()) != CFDictionaryGetTypeID()) {
    MavrelErrors::WriteErrorLogEntry(Rules().malformedPresetCode, __FILE__, __LINE__);
    return Rules().malformedPresetCode;
  }
  // The reader's own failures are logged where they arise.
  return LoadPresetDictionary(static_cast<CFDictionaryRef>(list.get()), false);
}
