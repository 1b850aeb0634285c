// The document size messages: width, height, resolution, units, the size presets, the
// reset of size and crop, and the exchange of width and height.
#include "ScaleDialogController.h"

#include "DialogMessage.h"
#include "KRPlugin.h"
#include "ScaleDialog.h"

#include <ResizePipeline/VTAction.h>
#include <ResizePipeline/VTCustomDataSource.h>

#include <ResizeSettings/ScaleDialogModel.h>

#include <HBX/HBXCropToolCtrlr.h>
#include <HBX/HBXDoc.h>

#include <ZRImaging/ZRPreviewView.h>

#include <CoreFoundation/CoreFoundation.h>

#include <cmath>

namespace {

// Both codes serve twice: the model's size setters return them as a status, and reportError takes
// them as the number of the message to show.
constexpr int32_t kSizeOutOfRange = 4065;
constexpr int32_t kPhotoTooLarge = 4058;

// Reads a units menu position, so 2 gives DU_CM. On a refused value the output is left unset, and
// callers have to return before using it.
bool ModuleDimUnit(long value, DimUnits& unit) {
  static constexpr DimUnits kUnits[] = {DU_PIXELS, DU_INCHES, DU_CM, DU_MM, DU_PERCENT};
  if (value < 0 || value > 4) return false;
  unit = kUnits[value];
  return true;
}

// The length unit of a crop tool code: 200 inches, 300 cm, 350 mm, 400 percent, anything
// else pixels.
DimUnits UnitOfCropCode(long code) {
  switch (code) {
    case kHBXCropDimensionUnitsInches: return DU_INCHES;
    case kHBXCropDimensionUnitsCentimeters: return DU_CM;
    case kHBXCropDimensionUnitsMillimeters: return DU_MM;
    case kHBXCropDimensionUnitsPercent: return DU_PERCENT;
    default: return DU_PIXELS;
  }
}

// Only these two statuses lead to a box; any other status is simply passed back as the message's
// answer.
bool TooLarge(int32_t status) { return status == kSizeOutOfRange || status == kPhotoTooLarge; }

ZRPreviewScene IdentityScene() {
  ZRPreviewScene scene;
  ZRPreviewSceneIdentity(&scene);
  return scene;
}

constexpr ZROrientation kIdentityOrientation{0, 0, 1.0f, 1.0f, 0, 0, 0};

ZRPreviewScene ToPreviewScene(const VTScene& scene) {
  return ZRPreviewScene{ZRRectF{scene.left, scene.top, scene.width, scene.height}, scene.hmag, scene.vmag};
}

}  // namespace

long ScaleDialogController::documentSize(int message, long intArg, double realArg) {
  ScaleDialogModel& m = *mModel;
  switch (message) {
    case DM_WIDTH_TEXT_CHANGED:
    case DM_HEIGHT_TEXT_CHANGED:
    case DM_PIXEL_WIDTH_TEXT_CHANGED:
    case DM_PIXEL_HEIGHT_TEXT_CHANGED: {
      const bool pixelField = message == DM_PIXEL_WIDTH_TEXT_CHANGED || message == DM_PIXEL_HEIGHT_TEXT_CHANGED;
      const bool width = message == DM_WIDTH_TEXT_CHANGED || message == DM_PIXEL_WIDTH_TEXT_CHANGED;
      DimUnits unit = pixelField ? m.m_pixelUnits : m.m_docUnits;
      // For the document fields the integer argument may carry a crop tool unit code; zero or less
      // keeps the current unit. A code of 300 becomes DU_CM, then menu position 2 for DocUnits,
      // which takes the position and not the enum value. The pixel fields ignore the argument.
      if (!pixelField && intArg >= 1) {
        const DimUnits chosen = UnitOfCropCode(intArg);
        m.DocUnits(chosen == DU_INCHES ? 1 : chosen == DU_CM ? 2 : chosen == DU_MM ? 3 : chosen == DU_PERCENT ? 4 : 0,
                   VTModel::kSettingsVersion);
        // Read back from the model, so that the number is interpreted in the unit the model now
        // holds.
        unit = m.m_docUnits;
      }
      // A typed size replaces a preset, so the preset is dropped before the new size is written.
      m.DocumentSizePreset(nullptr, false);
      const int32_t status = width ? m.WidthD(realArg, unit) : m.HeightD(realArg, unit);
      // The box comes first, then the model falls back to the largest size. The caller still gets
      // the original status, so a non-zero answer does not mean the model was left unchanged.
      if (TooLarge(status)) {
        reportError(status);
        if (width) m.SetLargestWidth(m.m_docUnits);
        else m.SetLargestHeight(m.m_docUnits);
      }
      updateZoomPopup();
      checkGalleryWrapCanBeUsed();
      refresh();
      return status;
    }
    case DM_WIDTH_TEXT_CHANGING:
    case DM_HEIGHT_TEXT_CHANGING:
    case DM_PIXEL_WIDTH_TEXT_CHANGING:
    case DM_PIXEL_HEIGHT_TEXT_CHANGING: {
      const bool pixelField = message == DM_PIXEL_WIDTH_TEXT_CHANGING || message == DM_PIXEL_HEIGHT_TEXT_CHANGING;
      const bool width = message == DM_WIDTH_TEXT_CHANGING || message == DM_PIXEL_WIDTH_TEXT_CHANGING;
      const DimUnits unit = pixelField ? m.m_pixelUnits : m.m_docUnits;
      // While the user is still typing there is no box, no fallback to the largest size and no
      // change to the preset; those wait for the matching CHANGED message. Only the dimensions are
      // refreshed, and the number passed tells the dialog which field is the source: 1 and 2 for
      // width and height, 3 and 4 for their pixel fields, 0 for the resolution.
      const int32_t status = width ? m.WidthD(realArg, unit) : m.HeightD(realArg, unit);
      if (mDialog) mDialog->RefreshDimensionsFromModel(pixelField ? (width ? 3 : 4) : (width ? 1 : 2));
      return status;
    }
    case DM_RES_TEXT_CHANGED:
      return resolutionChanged(realArg);
    case DM_RES_TEXT_CHANGING: {
      const int32_t status = m.Resolution(realArg, m.m_docResUnits);
      if (mDialog) mDialog->RefreshDimensionsFromModel(0);
      return status;
    }
    case DM_DOC_UNITS_POPUP_CHANGED: {
      DimUnits unit;
      // Used here only as a range check, since DocUnits is given the raw menu position; the pixel
      // units case below passes the converted unit instead.
      if (!ModuleDimUnit(intArg, unit)) return 0;
      m.DocUnits(static_cast<int>(intArg), VTModel::kSettingsVersion);
      refresh();
      return 0;
    }
    case DM_DOC_RES_UNITS_POPUP_CHANGED:
      if (intArg != RU_PIXELS_PER_INCH && intArg != RU_PIXELS_PER_CM) return 0;
      m.DocResUnits(static_cast<ResUnits>(intArg));
      checkGalleryWrapCanBeUsed();
      refresh();
      return 0;
    case DM_DOC_RES_PRESETS_POPUP_CHANGED: {
      // Indexed by menu position: 3 gives 250, positions 4 and 5 both give 300, and anything
      // outside 0 to 6 falls back to 72. The values are per inch, so the unit has to be switched
      // before resolutionChanged reads it.
      static constexpr double kResolutions[] = {72, 100, 240, 250, 300, 300, 360};
      m.DocResUnits(RU_PIXELS_PER_INCH);
      return resolutionChanged(intArg >= 0 && intArg <= 6 ? kResolutions[intArg] : 72.0);
    }
    case DM_DOCUMENT_SIZE_POPUP_CHANGED:
      return documentSizePreset(intArg, realArg);
    case DM_RESET_BUTTON_PRESSED:
      return resetSize(intArg, realArg);
    case DM_CONSTRAIN_PROPORTIONS_CHANGED:
      m.ConstrainProportions(intArg != 0);
      refresh();
      return 0;
    case DM_PIXEL_UNITS_POPUP_CHANGED: {
      DimUnits unit;
      if (!ModuleDimUnit(intArg, unit)) return 0;
      m.PixelUnits(unit);
      refresh();
      return 0;
    }
    case DM_EXCHANGE_WIDTH_HEIGHT:
      return exchange(intArg, realArg);
    case DM_LOCK_CROP_CHANGED:
      m.m_lockCrop = intArg != 0;
      refresh();
      return 0;
    default:
      return 0;
  }
}

long ScaleDialogController::resolutionChanged(double value) {
  ScaleDialogModel& m = *mModel;
  const int32_t status = m.Resolution(value, m.m_docResUnits);
  if (TooLarge(status)) {
    reportError(status);
    m.SetLargestResolution(m.m_docResUnits);
  }
  updateZoomPopup();
  // The wrap state is applied again from the image source's own switch once the resolution is
  // settled, and before the check that depends on it.
  if (VTCustomDataSource* data = source()) m.EnableGalleryWrap(data->galleryWrapOn());
  checkGalleryWrapCanBeUsed();
  refresh();
  return status;
}

long ScaleDialogController::documentSizePreset(long address, double flag) {
  if (address == 0) return 0;
  const auto* preset = reinterpret_cast<const HBXCropToolData*>(address);
  ScaleDialogModel& m = *mModel;
  // With a positive flag the preset's contents are not read: the crop is put back to identity and
  // the crop tool is selected.
  if (flag > 0) {
    // The size the crop tool is given is the user's to apply or cancel: Cancel goes back
    // to the settings before it.
    if (mPlugin) mPlugin->keepSettingsBeforeSizePreset();
    m.m_finalCropScene = IdentityScene();
    m.m_cropOrientation = kIdentityOrientation;
    if (mPlugin) mPlugin->SelectCropTool();
    return 0;
  }
  // A preset that is not in size mode changes no dimensions; only the wrap check and a rebuilding
  // refresh run.
  if (preset->cropMode() != kHBXCropModeSize) {
    if (mDoc) mDoc->setDrawingEnabled(false);
    checkGalleryWrapCanBeUsed();
    if (mDoc) mDoc->setDrawingEnabled(true);
    refresh(true, true, true);
    return 0;
  }
  const float horizontal = preset->horizontalValue();
  const float vertical = preset->verticalValue();
  // The two values arrive through the address, not as the real argument, so they are tested here,
  // before anything in the model changes.
  if (!std::isfinite(horizontal) || !std::isfinite(vertical)) return 0;
  const DimUnits unit = UnitOfCropCode(preset->dimensionUnits());
  bool flipped = false;
  const int32_t status = m.UpdateDocumentSizePreset(true, unit, horizontal, vertical, flipped);
  if (mDoc) mDoc->setDrawingEnabled(false);
  HBXCropToolCtrlr* tool = cropTool();
  // Whether the model holds a preset after the update decides the branch. If it does, the tool's
  // old state and the crop angle are cleared before the model's crop rectangle is handed over;
  // otherwise the crop returns to identity. Both lock the crop.
  if (m.HeldDocumentSizePreset() != nullptr) {
    if (tool) tool->ResetState();
    if (VTCustomDataSource* data = source()) data->setCropAngleDegrees(0);
    m.m_lockCrop = true;
    if (tool) tool->SetCropScene(ToPreviewScene(m.CropScene()));
    if (mPlugin) mPlugin->SelectCropTool();
  } else {
    m.m_finalCropScene = IdentityScene();
    m.m_lockCrop = true;
  }
  if (mDoc) mDoc->zoomToStop(kZRPreviewZoomFit);
  checkGalleryWrapCanBeUsed();
  if (mDoc) mDoc->setDrawingEnabled(true);
  refresh(true, true, false);
  return status;
}

long ScaleDialogController::resetSize(long rebuildFromIntermediate, double rewriteSizes) {
  ScaleDialogModel& m = *mModel;
  // Zero asks for the full reset, which also clears the image rotation; any other value leaves
  // that rotation as it is.
  const bool full = rebuildFromIntermediate == 0;
  if (mAction) mAction->resetPreview(full);
  // Reverted before the crop fields are written, so the identity values below stand whatever the
  // revert brought back.
  m.RevertState();
  if (VTCustomDataSource* data = source()) data->setCropAngleDegrees(0);
  m.m_finalCropScene = IdentityScene();
  m.m_cropOrientation = kIdentityOrientation;
  if (full) m.m_cropImageRotation = 0;
  if (mDoc) mDoc->zoomToStop(kZRPreviewZoomFit);
  if (mDialog) mDialog->cropTOB(false);
  checkGalleryWrapCanBeUsed();
  refresh(false, true, rewriteSizes == 1.0);
  if (mDoc) mDoc->refresh(12);
  return 0;
}

long ScaleDialogController::exchange(long address, double flag) {
  ScaleDialogModel& m = *mModel;
  // A dictionary passed in wins over the one the model holds. With neither, the exchange is worked
  // out from the current crop further down.
  CFDictionaryRef dictionary = address != 0 ? reinterpret_cast<CFDictionaryRef>(address) : m.HeldDocumentSizePreset();
  HBXCropToolCtrlr* tool = cropTool();
  // Shared ending of the paths that changed something; the early refusals return without it.
  auto finish = [this] {
    if (mDoc) {
      mDoc->setDrawingEnabled(false);
      mDoc->zoomToStop(kZRPreviewZoomFit);
      mDoc->setDrawingEnabled(true);
    }
    refresh();
  };
  if (dictionary != nullptr) {
    if (CFGetTypeID(dictionary) != CFDictionaryGetTypeID()) return 0;
    // The caller's or model's dictionary is not altered: the key is edited in a copy owned here,
    // which is released after the final refresh.
    CFMutableDictionaryRef copy = CFDictionaryCreateMutableCopy(nullptr, 0, dictionary);
    if (copy == nullptr) return 0;
    // The flag states the wanted orientation instead of toggling it, so sending the same message
    // twice gives the same result.
    if (flag > 0) CFDictionarySetValue(copy, CFSTR("exchangeWH"), kCFBooleanTrue);
    else CFDictionaryRemoveValue(copy, CFSTR("exchangeWH"));
    const int32_t status = m.DocumentSizePreset(copy, false);
    if (TooLarge(status)) reportError(status);
    if (m.HeldDocumentSizePreset() == nullptr) {
      m.m_finalCropScene = ZRPreviewScene{};
      ZRPreviewSceneIdentity(&m.m_finalCropScene);
      m.m_lockCrop = false;
    } else {
      if (tool) tool->ResetState();
      if (VTCustomDataSource* data = source()) data->setCropAngleDegrees(0);
      m.m_lockCrop = true;
      m.m_previewTool = 1;
      if (tool) tool->SetCropScene(ToPreviewScene(m.CropScene()));
    }
    finish();
    CFRelease(copy);
    return status;
  }
  if (m.m_sizePresetName.isEmpty()) return 0;
  if (tool) tool->ResetState();
  if (VTCustomDataSource* data = source()) data->setCropAngleDegrees(0);
  m.m_lockCrop = true;
  m.m_previewTool = 1;
  // The crop's size is read before its rectangle is emptied.
  VTScene crop = m.CropScene();
  const float cropWidth = crop.width;
  const float cropHeight = crop.height;
  const double resolution = m.Resolution(RU_PIXELS_PER_INCH);
  // Only the rectangle is emptied; the magnifications stay in the local copy and are needed below.
  crop.width = crop.height = crop.left = crop.top = 0;
  m.m_cropScene = crop;
  // Written as negated comparisons so that NaN is caught along with zero and negative values. The
  // crop has already been changed by now, so the display is still brought up to date.
  if (!(resolution > 0) || !(crop.hmag > 0) || !(crop.vmag > 0)) {
    finish();
    return 0;
  }
  // Width and height trade places here: a crop of 3000 by 2000 at magnification 2 and 300 pixels
  // per inch gives a width of 2 * 2000 / 300 = 13.33 inches and a height of 20.
  const double width = crop.vmag * cropHeight / resolution;
  const double height = crop.hmag * cropWidth / resolution;
  m.WidthD(width, DU_INCHES);
  const float magAfterWidth = m.getFullScene().hmag;
  m.HeightD(height, DU_INCHES);
  // Setting the height may replace the scale that the width called for. If the width needed the
  // larger magnification it is set again, so the larger one wins and the image covers the new size
  // in both directions.
  if (magAfterWidth > m.getFullScene().vmag) m.WidthD(width, DU_INCHES);
  const VTScene full = m.getFullScene();
  if (full.hmag > 0 && full.vmag > 0) {
    const float pixelsWide = VTModel::Convert(static_cast<float>(width), DU_INCHES, DU_PIXELS, static_cast<float>(resolution), 0);
    const float pixelsHigh = VTModel::Convert(static_cast<float>(height), DU_INCHES, DU_PIXELS, static_cast<float>(resolution), 0);
    VTScene scene = full;
    // Output pixels are divided by the magnification to get the crop in the full scene's units,
    // then centred. For 4000 by 6000 pixels on a 3000 by 2000 scene at magnification 3, the crop
    // is 1333.3 by 2000, with left 833.3 and top 0.
    scene.width = pixelsWide / full.hmag;
    scene.height = pixelsHigh / full.vmag;
    scene.left = (full.width - scene.width) * 0.5f;
    scene.top = (full.height - scene.height) * 0.5f;
    if (tool) tool->SetCropScene(ToPreviewScene(scene));
    m.cropScene(scene);
  }
  finish();
  return 0;
}
