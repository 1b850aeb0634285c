// The crop through the host's crop tool: applying it to the resize, committing and
// cancelling it from the tool's bar, the quarter turns, and switching tiling and gallery
// wrap back on when a crop ends.
#include "KRPlugin.h"

#include "DialogMessage.h"
#include "KRLog.h"
#include "ScaleDialog.h"
#include "ScaleDialogController.h"

#include <ResizePipeline/VTAction.h>

#include <ResizeSettings/ScaleDialogModel.h>

#include <HBX/HBXCropToolCtrlr.h>
#include <HBX/HBXDoc.h>

#include <ZRWidgets/MavrelCropOptionsBar.h>
#include <ZRWidgets/MavrelProgressMgr.h>
#include <ZRWidgets/MavrelToolButton.h>

#include <ZRCore/ZRErrors.h>

namespace {

// The action's work under the shared progress window, which always ends.
template <typename Work>
int64_t WithProgress(HBXHost* host, const QString& title, Work work) {
  MavrelProgressMgr* progress = MavrelProgressMgr::sharedInstance();
  const bool began = progress->beginProgress(host ? host->hostWindow() : nullptr, nullptr, kMavrelProgressTypeBar) == 0;
  if (began) progress->setTitle(title);
  const int64_t status = work(began ? progress->progress() : nullptr);
  if (began) progress->endProgress();
  return status;
}

}  // namespace

int64_t KRPlugin::applyCrop(ZRPreviewScene scene, ZROrientation orientation, float angle) {
  if (mAction == nullptr) return kZRNoResultErr;
  KRLog("exit with crop apply", 0);
  mCrop.setLastStatus(WithProgress(host(), tr("Applying Crop..."), [&](__ZRProgress* progress) {
    return mAction->ApplyCrop(progress, scene, orientation, static_cast<int32_t>(angle));
  }));
  return mCrop.lastStatus();
}

void KRPlugin::keepSettingsBeforeSizePreset() {
  // However the size before was set (typed in any unit, a preset applied, the last used
  // settings), the crop bar's Cancel brings it back rather than the photo's own size.
  if (!mCrop.keepsSettingsBeforePreset()) mCrop.keepSettingsBeforePreset(snapshot());
}

void KRPlugin::setCropScene(ZRPreviewScene scene) {
  if (HBXCropToolCtrlr* tool = cropTool()) tool->SetCropScene(scene);
  if (mDoc) mDoc->refresh(12);
}

ZRPreviewScene KRPlugin::getCropScene() {
  HBXCropToolCtrlr* tool = cropTool();
  if (mCurrentTool != kToolCrop || tool == nullptr) return ZRPreviewScene{ZRRectF{0, 0, 0, 0}, 0, 0};
  return tool->GetCropScene();
}

// ---- Tiling and gallery wrap around a crop -----------------------------------------------------

void KRPlugin::setReapplyTiling() {
  if (mController) mController->SendMessage(DM_TILING_ENABLED_CHANGED, 0, 0.0);
  mCrop.setReapplyTiling(true);
}

void KRPlugin::setReapplyGalleryWrap() {
  if (mController) mController->SendMessage(DM_GALLERYWRAP_ENABLED_CHANGED, 0, 0.0);
  mCrop.setReapplyGalleryWrap(true);
}

void KRPlugin::reapplyTiling() {
  if (!mCrop.reapplyTiling()) return;
  if (mController) mController->SendMessage(DM_TILING_ENABLED_CHANGED, 1, 0.0);
  mCrop.setReapplyTiling(false);
}

void KRPlugin::reapplyGalleryWrap() {
  if (!mCrop.reapplyGalleryWrap()) return;
  if (mController) mController->SendMessage(DM_GALLERYWRAP_ENABLED_CHANGED, 1, 0.0);
  mCrop.setReapplyGalleryWrap(false);
}

void KRPlugin::takeCropSwitchesFromLoadedSettings() {
  // What the crop tool switched off belongs to the settings just replaced: were it switched
  // back on when the crop ends, a tiled preset's tiling would come back with the next one.
  mCrop.setReapplyTiling(false);
  mCrop.setReapplyGalleryWrap(false);
  // While the crop tool stays in use, loaded tiling waits for the crop's end as the crop tool
  // makes it. Gallery wrap is left on: its preset applies its crop at once and leaves the
  // crop tool.
  ScaleDialogModel* model = Model();
  if (mCurrentTool == kToolCrop && model != nullptr && model->m_tilingEnabled) setReapplyTiling();
}

// ---- Commit, cancel and turn -------------------------------------------------------------------

int64_t KRPlugin::onCropToolbarWidgetCommitted(bool clickPan) {
  // Outside a visit the crop tool is another module's.
  HBXCropToolCtrlr* tool = mActive ? cropTool() : nullptr;
  if (mDoc == nullptr || tool == nullptr) return 0;
  const ZRPreviewScene scene = tool->GetCropScene();
  ZROrientation orientation = tool->GetDocumentOrientation();
  const int rotation = mCrop.rotationToApply();
  if (rotation != 0) orientation.angle = static_cast<float>(tool->GetAngle());
  QString name;
  int units = 0;
  tool->GetPreset(name, units);
  if (mDocumentSizePane)
    tool->DisconnectCropControllerChangedSignalToReceiver(mDocumentSizePane.data(), SLOT(onToolBarCropChanged()));
  const int64_t status = applyCrop(scene, orientation, static_cast<float>(rotation));
  if (status != 0) {
    // The crop and the turn are still pending: the user may try again or cancel.
    KRLog("KRPlugin::onCropToolbarWidgetCommitted()", static_cast<int32_t>(status));
    if (mController) mController->reportError(static_cast<int>(status));
    return status;
  }
  const int dimensionUnits = tool->GetDimensionUnits();
  mDoc->setDrawingEnabled(false);
  if (mDocumentSizePane) mDocumentSizePane->setCropPresetToResize(name, units, dimensionUnits, true);
  if (mCrop.pendingRotation() != 0) {
    mCrop.setPendingRotation(0);
    tool->SetDocumentOrientation(orientation);
  }
  mDoc->setDrawingEnabled(true);
  // The menu's entries are what the keys act on, so they follow the crop at once.
  validateEditMenu();
  mDoc->refresh(12);
  reapplyTiling();
  reapplyGalleryWrap();
  mCrop.setEngaged(false);
  mCrop.setPresetCropPending(false);
  mCrop.keepSettingsBeforePreset(nullptr);
  mHistory.ResetUndoRedo();
  if (clickPan) SelectPanTool();
  return 0;
}

int64_t KRPlugin::onCropToolbarWidgetCanceled(bool reapply) {
  HBXCropToolCtrlr* tool = mActive ? cropTool() : nullptr;
  if (mDoc == nullptr || tool == nullptr) return 0;
  mDoc->setDrawingEnabled(false);
  tool->ResetState();
  const int64_t status = mController ? mController->SendMessage(DM_RESET_BUTTON_PRESSED, 0, 0.0) : 0;
  mCrop.setPendingRotation(0);
  QString name;
  int units = 0;
  int dimensionUnits = kHBXCropDimensionUnitsNone;
  if (reapply) {
    tool->GetPreset(name, units);
    dimensionUnits = tool->GetDimensionUnits();
  }
  // A preset's size the crop tool was given is cancelled back to the settings before the
  // preset, not to the photo's own size.
  const ZRCFRef<CFMutableDictionaryRef> before(mCrop.takeSettingsBeforePreset());
  const bool restore = before && Model() != nullptr;
  mDoc->initCropTool(0, true);
  mDoc->setDrawingEnabled(true);
  mDoc->refresh(12);
  if (reapply) {
    reapplyTiling();
    reapplyGalleryWrap();
    if (mDocumentSizePane && !restore) mDocumentSizePane->setCropPresetToResize(name, units, dimensionUnits, false);
  }
  mCrop.setPresetCropPending(false);
  if (MavrelCropOptionsBar* bar = tool->ToolOptionBar()) bar->enableApplyReset(true);
  validateEditMenu();
  mCrop.setEngaged(false);
  mHistory.ResetUndoRedo();
  if (restore) {
    // The crop tool was only the preset's way to its size: the pan tool takes over (leaving
    // the crop tool resets the size once more), then the size before comes back and the
    // panes show it, as they do outside the crop tool.
    SelectPanTool();
    ScaleDialogModel* model = Model();
    model->m_loadTiling = !mBatchRunning;
    model->m_presetCropsPhoto = false;
    const int32_t loaded = model->LoadPreset(before.get(), false);
    model->m_presetCropsPhoto = true;
    if (loaded != 0) KRLog("KRPlugin::onCropToolbarWidgetCanceled()", loaded);
    mCrop.setReapplyTiling(false);
    mCrop.setReapplyGalleryWrap(false);
    if (mDialog) mDialog->RefreshFromModel(true, true, true);
    mDoc->refresh(12);
  }
  return status;
}

int64_t KRPlugin::onCropToolbarWidgetRotated90(bool clockwise) {
  HBXCropToolCtrlr* tool = mActive ? cropTool() : nullptr;
  if (mDoc == nullptr || tool == nullptr || mAction == nullptr) return 0;
  const int next = mCrop.turned(clockwise);
  const int dimensionUnits = tool->GetDimensionUnits();
  const int resolutionUnits = tool->GetResolutionUnits();
  const int resolution = tool->GetResolution();
  QString name;
  int units = 0;
  tool->GetPreset(name, units);
  mDoc->setDrawingEnabled(false);
  KRLog("exit with crop rotated", 0);
  tool->ResetState();
  const int64_t status = WithProgress(host(), tr("Rotate photo 90 degree..."), [&](__ZRProgress* progress) {
    return mAction->UpdateFromRotatedDoc(progress, clockwise);
  });
  mCrop.setLastStatus(status);
  // The tool gets its settings back whether or not the photo turned.
  mDoc->initCropTool(0, true);
  tool->SetDimensionUnits(dimensionUnits);
  tool->SetResolutionUnits(resolutionUnits);
  tool->SetResolution(resolution);
  tool->SetPreset(name, units);
  tool->SyncDocument();
  mDoc->setDrawingEnabled(true);
  mDoc->refresh(12);
  if (MavrelCropOptionsBar* bar = tool->ToolOptionBar()) bar->enableApplyReset(true);
  validateEditMenu();
  if (status != 0) {
    KRLog("KRPlugin::onCropToolbarWidgetRotated90()", static_cast<int32_t>(status));
    if (mController) mController->reportError(static_cast<int>(status));
    return status;
  }
  mCrop.setPendingRotation(next);
  return 0;
}
