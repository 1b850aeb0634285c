// Sizes, presets and commit of the old preview's crop tool: presets, typed sizes and units
// turned into a crop rectangle and a target size, the resolution, the remembered preset,
// and the commit that hands the crop to the document.
#include "KLCropToolCtrlr.h"

#include "KLCropOptionsBar.h"
#include "KLCropToolSizing.h"
#include "KLDoc.h"
#include "KLSettings.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <cmath>

// Exact comparison with no tolerance: a scene recomputed with the last bit different counts as
// another scene, so this suits scenes that were copied and then perhaps changed.
bool KLCropToolCtrlr::sameScene(const ZRPreviewScene& a, const ZRPreviewScene& b) {
  return a.rect.x == b.rect.x && a.rect.y == b.rect.y && a.rect.width == b.rect.width &&
         a.rect.height == b.rect.height && a.magX == b.magX && a.magY == b.magY;
}

// mResolution is in pixels per inch whatever unit the resolution is shown in; 3000 pixels at 300
// give 10 inches. `reference` counts only for percent, so callers pass the reference width for a
// width and the reference height for a height.
float KLCropToolCtrlr::ToDimensionUnits(float pixels, int units, float reference) const {
  return klcrop::toUnits(pixels, units, static_cast<float>(mResolution), reference);
}

float KLCropToolCtrlr::FromDimensionUnits(float value, int units, float reference) const {
  return klcrop::fromUnits(value, units, static_cast<float>(mResolution), reference);
}

// ---- Ratio and lock -------------------------------------------------------------------------------

void KLCropToolCtrlr::SetAspectRatio(int width, int height) {
  // Fits the crop as it stands now, where fitReferenceTo starts from mReferenceScene, and leaves
  // the ratio set afterwards for GetAspectRatio to report.
  mAspectRatio = {static_cast<float>(width), static_cast<float>(height)};
  ZRPreviewScene scene = GetCropScene();
  scene.rect = FitToAspectRatio(scene.rect);
  SetCropScene(scene);
}

void KLCropToolCtrlr::GetAspectRatio(int* width, int* height) {
  if (width == nullptr || height == nullptr) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  *width = static_cast<int>(mAspectRatio[0]);
  *height = static_cast<int>(mAspectRatio[1]);
}

void KLCropToolCtrlr::SetCropLock(bool locked) {
  mLocked = locked;
  // A target of 0 means "none": GetWidth and GetHeight then answer with the size of the crop
  // rectangle. Locking does the opposite and freezes the present rectangle as the target.
  if (!locked) {
    mTargetSize = {0, 0};
    return;
  }
  const ZRPreviewScene scene = GetCropScene();
  mTargetSize = {scene.rect.width, scene.rect.height};
}

// The reference rectangle fitted to a ratio becomes the crop, with the photo unturned.
void KLCropToolCtrlr::fitReferenceTo(float width, float height) {
  mAspectRatio = {width, height};
  // Starting from the reference scene and not from the current crop keeps repeated calls
  // independent: typing one size after another does not fit each rectangle inside the one before.
  ZRPreviewScene scene = mReferenceScene;
  scene.rect = FitToAspectRatio(scene.rect);
  // The ratio serves this one fit only. The lasting proportions are held in mTargetSize, and
  // GetAspectRatio reports 0 by 0 after this.
  mAspectRatio = {0, 0};
  SetCropScene(scene);
  SetDocumentOrientation(mResetOrientation);
  if (KLDoc* doc = klDoc()) doc->canvas().TransformDocument(mResetOrientation);
}

void KLCropToolCtrlr::resetOptionsState() {
  if (mPresets != nullptr) {
    QString category = QStringLiteral(kHBXCropFreeFormCategoryStr);
    int index = 0;
    // The lookup takes both arguments by reference and may change them, so the pair stored below
    // is the one that came back. If the entry found has another name than the free-form one,
    // SetPreset sets up the whole state from it; otherwise the tool falls through to plain free
    // form.
    HBXCropToolData* entry = mPresets->GetPreset(category, index);
    mPresetCategory = category;
    mPresetIndex = index;
    if (entry != nullptr && entry->presetName() != QLatin1String(kHBXCropFreeFormCategoryStr)) {
      SetPreset(mPresetCategory, mPresetIndex);
      return;
    }
  }
  mAspectRatio = {0, 0};
  SetCropLock(false);
  mTargetSize = {0, 0};
  mCropMode = kHBXCropModeFreeForm;
  mSavedTargetSize = {0, 0};
}

// ---- Presets ------------------------------------------------------------------------------------

void KLCropToolCtrlr::SetPreset(const QString& category, int index) {
  // Looks the preset up, turns its sides to match the photo, converts them to pixels and fits the
  // reference rectangle to them. Without a store or an entry nothing changes, not even the
  // remembered preset.
  if (mPresets == nullptr) return;
  QString foundCategory = category;
  int foundIndex = index;
  HBXCropToolData* entry = mPresets->GetPreset(foundCategory, foundIndex);
  if (entry == nullptr) return;
  const int units = entry->dimensionUnits();
  const float hv = entry->horizontalValue(), vv = entry->verticalValue();
  const float W = mReferenceScene.rect.width, H = mReferenceScene.rect.height;
  // The preset is turned like the photo: its longer side along the photo's longer side.
  const bool swap = W <= H ? (vv < hv && W < H) : vv > hv;
  // For a 3000 x 2000 photo a 4 x 6 preset is swapped to 6 x 4; for a 2000 x 3000 photo a 6 x 4
  // preset becomes 4 x 6. A square photo turns only a preset that is taller than wide.
  const float widthValue = swap ? vv : hv, heightValue = swap ? hv : vv;
  mCropMode = entry->cropMode();
  // Only a size preset with two positive sides changes the unit kept in the settings; choosing any
  // other preset leaves the user's unit alone.
  if (mCropMode == kHBXCropModeSize && units >= kHBXCropDimensionUnitsPixels && hv > 0 && vv > 0)
    mServices.settings().setCropDimensionUnits(units);
  // Free form drops the target and the ratio but leaves the crop rectangle where it is.
  if (mCropMode == kHBXCropModeFreeForm) {
    mTargetSize = {0, 0};
    mAspectRatio = {0, 0};
  } else {
    // Converted with the entry's own unit, not the one in the settings. A 6 x 4 inch entry at 300
    // pixels per inch gives a target of 1800 x 1200; the fit uses only the proportion of the two,
    // while the target keeps the size for the commit.
    mTargetSize = {FromDimensionUnits(widthValue, units, W), FromDimensionUnits(heightValue, units, H)};
    fitReferenceTo(mTargetSize[0], mTargetSize[1]);
  }
  // Set directly, because SetCropLock(true) would overwrite the target just computed with the size
  // of the crop rectangle.
  mLocked = mCropMode != kHBXCropModeFreeForm;
  // The pair the caller asked for is remembered, not the one the lookup may have moved to. Apply
  // looks it up again and stores the resolved pair.
  mPresetCategory = category;
  mPresetIndex = index;
  if (mBar != nullptr) {
    mBar->enableApplyReset(true);
    mBar->setCropPreset(entry);
  }
  if (KLDoc* doc = klDoc()) doc->refresh(4);
  RefreshTOB();
}

void KLCropToolCtrlr::GetPreset(QString& category, int& index) {
  category = mPresetCategory;
  index = mPresetIndex;
}

HBXCropToolData* KLCropToolCtrlr::GetPresetData(const QString& category, int index) {
  return klcrop::presetData(mPresets, category, index);
}

bool KLCropToolCtrlr::IsManageSizePreset(const QString& category, int index) {
  return mPresets != nullptr && mPresets->IsManageSizePreset(category, index);
}

void KLCropToolCtrlr::GetCustomPresetList(std::vector<HBXCropToolData*>& presets) {
  // Cleared first, so that without a store the caller gets an empty list and not its old contents.
  presets.clear();
  if (mPresets != nullptr) presets = mPresets->GetPresetsForCategory(QStringLiteral(kHBXCropCustomCategoryStr));
}

void KLCropToolCtrlr::SaveUserPresets(std::vector<HBXCropToolData*> presets) {
  if (mPresets != nullptr) mPresets->SaveUserPresets(presets);
}

void KLCropToolCtrlr::SetSavedUserPreset() {
  if (mPresets == nullptr) return;
  QString category;
  int index = 0;
  if (mPresets->GetSavedUserPreset(category, index) && category != mPresetCategory && index != mPresetIndex)
    SetPreset(category, index);
}

// Writes the current target into the store's internal custom entry and makes that entry the
// current preset. SetWidth and SetHeight call it last, since it reads the mTargetSize they have
// just filled.
void KLCropToolCtrlr::SetUpdateCustomPreset() {
  if (mPresets == nullptr) return;
  QString category;
  int index = 0;
  HBXCropToolData* custom = mPresets->GetInternalCustomPreset(category, index);
  if (custom == nullptr) return;
  if (category != mPresetCategory || index != mPresetIndex) {
    mPresetCategory = category;
    mPresetIndex = index;
  }
  const int units = GetDimensionUnits();
  custom->setCropMode(kHBXCropModeSize);
  custom->setPresetName(QStringLiteral(kHBXCropInternalCustomSizesStr));
  // The target is in pixels and the entry holds values in its own unit, so each side is converted
  // back, with the reference of its own direction for percent.
  custom->setHorizontalValue(ToDimensionUnits(mTargetSize[0], units, mReferenceScene.rect.width));
  custom->setVerticalValue(ToDimensionUnits(mTargetSize[1], units, mReferenceScene.rect.height));
  custom->setDimensionUnits(units);
  if (mBar != nullptr) mBar->setCropPreset(custom);
}

void KLCropToolCtrlr::GetCurrentCropPreset(float& width, float& height, QString& unitName) {
  width = height = 0;
  const int units = GetDimensionUnits();
  unitName = HBXCropPresets::GetDimensionUnitName(units);
  // Without a name for the unit the sizes stay 0, as set above.
  if (unitName.isEmpty()) return;
  width = ToDimensionUnits(GetWidth(), units, mReferenceScene.rect.width);
  height = ToDimensionUnits(GetHeight(), units, mReferenceScene.rect.height);
}

// ---- Sizes ------------------------------------------------------------------------------------

float KLCropToolCtrlr::GetWidth() { return mTargetSize[0] > 0 ? mTargetSize[0] : GetCropScene().rect.width; }
// Each side falls back on the crop rectangle by itself, so a target with one side set still gives
// two usable sizes.
float KLCropToolCtrlr::GetHeight() { return mTargetSize[1] > 0 ? mTargetSize[1] : GetCropScene().rect.height; }

void KLCropToolCtrlr::SetWidth(float width) {
  // A typed size counts only while the crop is locked; otherwise the value is dropped.
  if (mLocked) {
    mTargetSize[0] = FromDimensionUnits(width, GetDimensionUnits(), mReferenceScene.rect.width);
    // A side not yet set takes the reference side, so the fit below never gets a 0 from it.
    if (mTargetSize[1] == 0) mTargetSize[1] = mReferenceScene.rect.height;
    fitReferenceTo(mTargetSize[0], mTargetSize[1]);
    if (KLDoc* doc = klDoc()) doc->refresh(4);
    SetUpdateCustomPreset();
  }
  RefreshTOB();
}

// The counterpart of SetWidth: the height is converted against the reference height, and a missing
// width is filled from the reference width.
void KLCropToolCtrlr::SetHeight(float height) {
  if (mLocked) {
    mTargetSize[1] = FromDimensionUnits(height, GetDimensionUnits(), mReferenceScene.rect.height);
    if (mTargetSize[0] == 0) mTargetSize[0] = mReferenceScene.rect.width;
    fitReferenceTo(mTargetSize[0], mTargetSize[1]);
    if (KLDoc* doc = klDoc()) doc->refresh(4);
    SetUpdateCustomPreset();
  }
  RefreshTOB();
}

void KLCropToolCtrlr::FlipWidthHeight() {
  mSavedTargetSize = mTargetSize;
  const float tw = mTargetSize[0], th = mTargetSize[1];
  if (tw != 0) mTargetSize[1] = tw;
  if (th != 0) mTargetSize[0] = th;
  // A target of 1800 x 1200 becomes 1200 x 1800. With no target at all the reference's own
  // proportions are turned instead: a 3000 x 2000 reference is fitted to 2000 : 3000 and the
  // target stays 0.
  fitReferenceTo(th != 0 ? th : mReferenceScene.rect.height, tw != 0 ? tw : mReferenceScene.rect.width);
}

void KLCropToolCtrlr::ToggleWidthHeight() {
  FlipWidthHeight();
  RefreshTOB();
  if (KLDoc* doc = klDoc()) doc->refresh(4);
}

// ---- Units and resolution -----------------------------------------------------------------------

void KLCropToolCtrlr::SetDimensionUnits(int units) {
  // Only the unit of display and entry changes; the target stays in pixels and needs no
  // conversion.
  mServices.settings().setCropDimensionUnits(units);
  RefreshTOB();
}

int KLCropToolCtrlr::GetDimensionUnits() { return mServices.settings().cropDimensionUnits(); }

void KLCropToolCtrlr::SetResolutionUnits(int units) {
  mServices.settings().setCropResolutionUnits(units);
  RefreshTOB();
}

int KLCropToolCtrlr::GetResolutionUnits() { return mServices.settings().cropResolutionsUnits(); }

void KLCropToolCtrlr::SetResolution(int resolution) {
  // The typed number is read in the current resolution unit and brought to pixels per inch first.
  // Only the target size follows the new resolution; the crop rectangle stays as it is.
  klcrop::changeResolution(mTargetSize, mResolution, klcrop::perInch(resolution, GetResolutionUnits()));
  RefreshTOB();
}

// ---- Commit ------------------------------------------------------------------------------------

void KLCropToolCtrlr::Apply() {
  QString category = mPresetCategory;
  int index = mPresetIndex;
  QString name;
  if (mPresets != nullptr) {
    if (HBXCropToolData* entry = mPresets->GetPreset(category, index)) {
      name = entry->presetName();
      mPresetCategory = category;
      mPresetIndex = index;
    }
  }
  // A free-form crop is recorded as saved custom sizes without a category. Only the local copy is
  // cleared, so mPresetCategory still names free form.
  if (category == QLatin1String(kHBXCropFreeFormCategoryStr)) {
    category.clear();
    name = QStringLiteral(kHBXCropSavedCustomSizesStr);
  }
  const int units = GetDimensionUnits();
  const float width = ToDimensionUnits(GetWidth(), units, mReferenceScene.rect.width);
  const float height = ToDimensionUnits(GetHeight(), units, mReferenceScene.rect.height);
  {
    KLSettings& settings = mServices.settings();
    settings.setCropCurrentPresetCategory(category);
    settings.setCropCurrentPresetName(name);
    settings.setCropCurrentPresetDimUnits(units);
    settings.setCropCurrentPresetWidth(width);
    settings.setCropCurrentPresetHeight(height);
  }
  if (mPresets != nullptr) mPresets->SetCurrentPreset(category, name, units, width, height);
  // Directly connected receivers run inside this emit, so mCommittedScene takes the scene as they
  // leave it.
  emit applyCropSignal();
  mCommittedScene = GetCropScene();
  if (mBar != nullptr) mBar->enableApplyReset(false);
}

void KLCropToolCtrlr::ApplyCrop() {
  KLDoc* doc = klDoc();
  if (doc == nullptr) return;
  ZRPreviewScene scene = GetCropScene();
  // `before` describes the document unscaled at its own density. `after` stays equal to it unless
  // a size preset is in force, so other crops neither resample nor change the density.
  HBXResizeInfo before{false, 1.0f, 1.0f, mDocumentDensity[0], mDocumentDensity[1], mDensityUnit};
  HBXResizeInfo after = before;
  if (mCropMode == kHBXCropModeSize && scene.rect.width > 0 && scene.rect.height > 0) {
    after.resize = true;
    // The scale leads from the cropped pixels to the target: a 3000 x 2000 crop with a target of
    // 1800 x 1200 gives 0.6 on both axes.
    after.scaleX = GetWidth() / scene.rect.width;
    after.scaleY = GetHeight() / scene.rect.height;
    after.densityUnit = GetResolutionUnits();
    // Unit 2 is per centimetre, while mResolution is per inch: 300 / 2.54 is 118.11, cut to 118.
    const int32_t density = after.densityUnit == 2 ? static_cast<int32_t>(static_cast<float>(mResolution) / klcrop::kCentimetresPerInch)
                                                   : mResolution;
    after.densityX = after.densityY = density;
  }
  // Copies are handed over, so the tool's own initial scene and orientations stay untouched
  // whatever the call does with its arguments.
  ZRPreviewScene initial = mInitialScene;
  ZROrientation initialOrientation = mInitialOrientation;
  ZROrientation orientation = mDocumentOrientation;
  doc->cropDocument(UndoStack(), initial, scene, before, after, initialOrientation, orientation);
  doc->refresh(4);
  RefreshTOB();
}
