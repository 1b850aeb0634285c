// The settings model's life, resets, gallery wrap, unit arithmetic and crop preset.
#include <ResizeSettings/ScaleDialogModel.h>

#include <ResizeSettings/VTFolders.h>
#include <ResizeSettings/VTSettingsHost.h>

#include <ResizeEngine/MavrelErrors.h>
#include <ResizeEngine/VTException.h>

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// Goes by the application's default locale, and so decides between centimetres and inches wherever
// the rules set metricWhenGerman.
bool German() { return QLocale().language() == QLocale::German; }

}  // namespace

ScaleDialogModel::ScaleDialogModel() : ScaleDialogModel(VTSettingsHost::Current().rules()) {}

// The two resets test the source before using it, because they run here before Init has bound one.
ScaleDialogModel::ScaleDialogModel(const VTSettingsRules& rules) : VTModel(rules) {
  resetTiling();
  ResetGalleryWrap();
  m_presets = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  // Without a tree the preset files still work; the tree's operations check for it.
  if (!m_presets) MavrelErrors::WriteErrorLogEntry(kPropertyListFailed, __FILE__, __LINE__);
}

// The preset array is owned and released; the source belongs to the caller and is just let go.
ScaleDialogModel::~ScaleDialogModel() {
  if (m_presets) CFRelease(m_presets);
  m_dataSource = nullptr;
}

// Binds the source and lists the presets before the size is checked. If VTModel::Init refuses the
// size, both stay in place and the gallery wrap is left as it was.
int32_t ScaleDialogModel::Init(VTSettingsSource* source, int32_t width, int32_t height, double resolution,
                               int32_t bytesPerPixel, int32_t maxPixels) {
  m_dataSource = source;
  if (Rules().modulePresetFiles) {
    // A model bound again lists its folders again, not once more beside the first time.
    if (m_presets) CFArrayRemoveAllValues(m_presets);
    LoadPresets();
  }
  const int32_t result = VTModel::Init(width, height, resolution, bytesPerPixel, maxPixels);
  if (result != 0) {
    MavrelErrors::WriteErrorLogEntry(result, __FILE__, __LINE__);
    return result;
  }
  m_galleryWrapUnits = Rules().metricWhenGerman && German() ? TU_CM : TU_INCHES;
  m_galleryWrapThickness = 2.0;
  if (m_dataSource) {
    m_dataSource->enableGalleryWrap(false);
    m_dataSource->setGalleryWrapMethod(0);
    // The model holds the thickness in inches and the source takes pixels: 2.0 at 300 pixels per
    // inch is sent as 600.
    m_dataSource->setGalleryWrapSize(VTNearest(m_galleryWrapThickness * m_resolution));
  }
  return 0;
}

// Changes the image's size alone: the bound source, the listed presets and the gallery wrap fields
// are not touched here.
int32_t ScaleDialogModel::UpdateImageSize(int32_t width, int32_t height, double resolution, int32_t bytesPerPixel,
                                          int32_t maxPixels) {
  const int32_t result = VTModel::Init(width, height, resolution, bytesPerPixel, maxPixels);
  if (result != 0) MavrelErrors::WriteErrorLogEntry(result, __FILE__, __LINE__);
  return result;
}

void ScaleDialogModel::resetAll() {
  RevertState();
  if (m_dataSource) {
    m_dataSource->resetAlgorithmVars();
    m_dataSource->resetGrain();
    m_dataSource->resetSharpening();
  }
  resetTiling();
  if (m_dataSource) m_dataSource->setCropScene(VTScene{});
  ResetGalleryWrap();
}

void ScaleDialogModel::resetTiling() {
  // The source hears of tiling only when it was on, so a reset of a model without tiling sends it
  // nothing.
  if (m_tilingEnabled) {
    m_tilingEnabled = false;
    if (m_dataSource) m_dataSource->tilingEnabled(false);
  }
  m_tileUseCount = false;
  m_tileSizeUnits = m_tileOverlapUnits = Rules().metricWhenGerman && German() ? TU_CM : TU_INCHES;
  m_tileWidth = 8;
  m_tileHeight = 10;
  m_tileOverlap = 0;
  m_tileColumns = m_tileRows = 3;
  m_tileFileType = 0;
  m_tileFileName.clear();
  // Back to the folder the last batch record named, which Load(VTBatchData&) keeps in
  // m_batchTileFolder.
  m_tileFolder = m_batchTileFolder;
}

void ScaleDialogModel::ResetGalleryWrap() {
  m_galleryWrapUnits = TU_INCHES;
  // The short reset leaves the source's wrap method and overlay colour alone and lets the host
  // decide about the new layer; the full one below sets them all.
  if (!Rules().fullGalleryWrapReset) {
    m_galleryWrapThickness = 2.0;
    m_galleryWrapToNewLayer = VTSettingsHost::Current().hasLayerSupport();
    if (m_dataSource) m_dataSource->enableGalleryWrap(false);
    return;
  }
  // Before an image is bound there is nothing to measure two inches in.
  if (m_resolution > 0) GalleryWrapThickness(2.0, TU_INCHES);
  else m_galleryWrapThickness = 2.0;
  m_galleryWrapToNewLayer = true;
  if (m_dataSource) {
    m_dataSource->setGalleryWrapMethod(0);
    // Goes through the model's own method, so that the source's crop scene is emptied along with
    // the switch.
    EnableGalleryWrap(false);
    m_dataSource->SetGalleryWrapOverlayColorR(0);
    m_dataSource->SetGalleryWrapOverlayColorG(0);
    m_dataSource->SetGalleryWrapOverlayColorB(0);
    m_dataSource->SetGalleryWrapOverlayColorA(0);
  }
}

// The crop scene and the switch travel together: the source has the crop before wrapping is turned
// on, and an empty scene when it is turned off.
void ScaleDialogModel::EnableGalleryWrap(bool on) {
  if (!m_dataSource) return;
  m_dataSource->setCropScene(on ? m_cropScene : VTScene{});
  m_dataSource->enableGalleryWrap(on);
}

// The thickness is kept in inches; the shorter side is the reference for percent. For 4000 x 3000
// pixels at 300 per inch, 2 inches is 600 pixels, or 20 percent of 3000.
double ScaleDialogModel::GalleryWrapThickness(TileUnits unit) {
  const double reference = std::min(WidthD(DU_PIXELS), HeightD(DU_PIXELS));
  try {
    return convertValueFromInchesTo(m_galleryWrapThickness, unit, reference);
  } catch (const VTException&) {
    return 0;  // logged where it was raised
  }
}

// Two policies, chosen by the rules. With clamping, a value outside the limits is replaced by the
// limit, stored and sent, and the code reports it. Without, such a value is refused and nothing
// changes.
int32_t ScaleDialogModel::GalleryWrapThickness(double value, TileUnits unit) {
  const double side = std::trunc(std::min(WidthD(DU_PIXELS), HeightD(DU_PIXELS)));
  if (Rules().clampGalleryWrapThickness) {
    double pixels = value;
    if (unit == TU_INCHES) pixels = value * m_resolution;
    else if (unit == TU_CM) pixels = value * m_resolution / 2.54;
    else if (unit != TU_PIXELS) MavrelErrors::WriteErrorLogEntry(kInvalidUnit, __FILE__, __LINE__);
    // The limits are used instead of a thickness outside them, and the message says so.
    int32_t result = 0;
    // The negated test also sends a NaN to the smallest thickness.
    if (!(pixels >= kSmallestThickness)) {
      result = kThicknessTooSmall;
      pixels = kSmallestThickness;
    }
    // Tested after the lower limit, so the image's side wins when it is smaller than the smallest
    // thickness. With a side of 3000 at 300 per inch, 12 inches is 3600 pixels; 3000 is sent, 10
    // inches stored, and kThicknessTooLarge returned.
    if (pixels > side) {
      result = kThicknessTooLarge;
      pixels = std::max(side, 0.0);
    }
    m_galleryWrapThickness = pixels / m_resolution;
    if (m_dataSource) m_dataSource->setGalleryWrapSize(static_cast<int32_t>(pixels));
    return result;
  }
  double pixels = 0;
  try {
    pixels = convertValue(value, unit, TU_PIXELS);
  } catch (const VTException& e) {
    return e.code();  // logged where it was raised
  }
  // Zero, negative and NaN all fail this test.
  if (!(pixels > 0)) {
    MavrelErrors::WriteErrorLogEntry(kThicknessTooSmall, __FILE__, __LINE__);
    return kThicknessTooSmall;
  }
  if (pixels > side) {
    MavrelErrors::WriteErrorLogEntry(kThicknessTooLarge, __FILE__, __LINE__);
    return kThicknessTooLarge;
  }
  m_galleryWrapThickness = pixels / m_resolution;
  if (m_dataSource) m_dataSource->setGalleryWrapSize(static_cast<int32_t>(pixels));
  return 0;
}

// Converts through pixels: 5.08 cm at 300 per inch is 600 pixels, then 2 inches. Percent has no
// case here, since there is no reference side to measure it by.
double ScaleDialogModel::convertValue(double value, TileUnits from, TileUnits to) const {
  const double r = m_resolution;
  double pixels = value;
  switch (from) {
    case TU_PIXELS: pixels = value; break;
    case TU_INCHES: pixels = value * r; break;
    case TU_CM: pixels = value * r / 2.54; break;
    default: Invalid(kInvalidUnit, __FILE__, __LINE__); break;  // taken as pixels
  }
  switch (to) {
    case TU_PIXELS: return pixels;
    case TU_INCHES: return pixels / r;
    case TU_CM: return pixels * 2.54 / r;
    default: Invalid(kInvalidUnit, __FILE__, __LINE__); return 0;
  }
}

double ScaleDialogModel::convertValueInInches(double value, TileUnits unit, double reference) const {
  switch (unit) {
    case TU_PIXELS: return value / m_resolution;
    // 25 percent of a 3000 pixel side at 300 per inch is 750 pixels, so 2.5 inches.
    case TU_PERCENT: return value * reference / (100.0 * m_resolution);
    case TU_INCHES: return value;
    case TU_CM: return value / 2.54;
    default: Invalid(kInvalidUnit, __FILE__, __LINE__); return value;
  }
}

double ScaleDialogModel::convertValueFromInchesTo(double inches, TileUnits unit, double reference) const {
  // Percent divides by the reference. If Invalid returns, 1 stands in for it so that the division
  // stays defined.
  if (reference == 0) {
    Invalid(kInvalidUnit, __FILE__, __LINE__);
    reference = 1;
  }
  switch (unit) {
    case TU_PIXELS: return inches * m_resolution;
    case TU_PERCENT: return m_resolution * inches * 100.0 / reference;
    case TU_INCHES: return inches;
    case TU_CM: return inches * 2.54;
    default: Invalid(kInvalidUnit, __FILE__, __LINE__); return 0;
  }
}

void ScaleDialogModel::GetCropPreset(QString& name, double& width, double& height, DimUnits& units) const {
  name = m_cropPreset.name;
  width = m_cropPreset.width;
  height = m_cropPreset.height;
  units = m_cropPreset.units;
}

void ScaleDialogModel::SetCropPreset(QString name, double width, double height, DimUnits units) {
  m_cropPreset = VTCropPreset{std::move(name), width, height, units};
}

// Finds the largest centred rectangle of the ratio a to b inside the full image, first turning the
// ratio to lie the way the image does. A zero side gives an empty rectangle.
ZRPreviewScene ScaleDialogModel::GetSceneWithAspectRatio(float a, float b) const {
  const float L = m_fullScene.left, T = m_fullScene.top, W = m_fullScene.width, H = m_fullScene.height;
  ZRPreviewScene scene{{0, 0, 0, 0}, 1.0f, 1.0f};
  if (W == 0 || H == 0 || a == 0 || b == 0) return scene;
  // r and q are height over width. For a 6000 x 4000 image with a = 4, b = 5, the ratio is turned
  // and r is 0.8. That is more than q, 0.667, so the full height is kept and the width is 4000 /
  // 0.8 = 5000, starting 500 in from the left.
  const float r = (W > H) == (a > b) ? b / a : a / b;
  const float q = H / W;
  if (r > q) {
    scene.rect.width = H / r;
    scene.rect.height = H;
    scene.rect.x = L + W * 0.5f - 0.5f * scene.rect.width;
    scene.rect.y = T;
  } else {
    scene.rect.height = W * r;
    scene.rect.width = W;
    scene.rect.y = T + H * 0.5f - 0.5f * scene.rect.height;
    scene.rect.x = L;
  }
  return scene;
}

// Settings from preferences, batch records and preset dictionaries all come through here, so their
// ranges are enforced in this one place. They live in the source: without one, nothing is kept.
void ScaleDialogModel::ApplyEngineSettings(VTEngineSettings s) {
  if (!m_dataSource) return;
  s.grainStrength = std::clamp(s.grainStrength, 0, 100);
  s.sharpenMethod = std::clamp(s.sharpenMethod, 0, 2);
  s.sharpenRadius = std::clamp(s.sharpenRadius, 1, 4);
  s.sharpenAmount = std::clamp(s.sharpenAmount, 0, 200);
  s.sharpenThreshold = std::clamp(s.sharpenThreshold, 0, 100);
  s.sharpenProtectShadows = std::clamp(s.sharpenProtectShadows, 0, 100);
  s.biasY = std::clamp(s.biasY, 1, 6);
  s.textureThreshold = std::clamp(s.textureThreshold, 10, 100);
  s.smoothness = std::clamp(s.smoothness, 0, 100);
  s.algorithm = std::clamp(s.algorithm, 0, Rules().largestAlgorithm);
  s.imageType = std::clamp(s.imageType, 0, 5);
  m_dataSource->setEngineSettings(s);
  // Called once the new settings are in the source, so that its check sees them.
  m_dataSource->checkInvalidateGalleryWings();
}

// The leading :: picks the free function; without it the method would call itself. The same holds
// for the three below.
void ScaleDialogModel::GetApplicationSupportFolderPath(std::string& path) { ::GetApplicationSupportFolderPath(path); }

void ScaleDialogModel::GetCommonApplicationSupportFolderPath(std::string& path) {
  ::GetCommonApplicationSupportFolderPath(path);
}

void ScaleDialogModel::GetPresetFolderPath(std::string& path) { ::GetPresetFolderPath(path); }

void ScaleDialogModel::GetBatchPresetFolderPath(std::string& path) { ::GetBatchPresetFolderPath(path); }
