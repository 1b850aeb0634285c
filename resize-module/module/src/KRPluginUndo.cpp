// The settings snapshots the one-step undo and redo keep (KRSettingsHistory), and "Reset
// All".
#include "KRPlugin.h"

#include "DialogMessage.h"
#include "KRLog.h"
#include "ScaleDialog.h"
#include "ScaleDialogController.h"

#include <ResizePipeline/VTAction.h>

#include <ResizeSettings/ScaleDialogModel.h>
#include <ResizeSettings/VTPrefsEx.h>

#include <HBX/HBXCropToolCtrlr.h>
#include <HBX/HBXCropToolData.h>
#include <HBX/HBXDoc.h>

#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelCropOptionsBar.h>

CFMutableDictionaryRef KRPlugin::snapshot() {
  ScaleDialogModel* model = Model();
  if (model == nullptr) return nullptr;
  CFMutableDictionaryRef state =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  if (state == nullptr) return nullptr;
  const int32_t status = model->SavePreset(state);
  if (status != 0) {
    // A snapshot that cannot be written whole is no step to go back to.
    KRLog("KRPlugin::SaveForUndo()", status);
    CFRelease(state);
    return nullptr;
  }
  if (!model->m_sizePresetName.isEmpty() && !CFDictionaryContainsKey(state, CFSTR("presetName"))) {
    CFStringRef name = ZRQtStringUtils::createCFStringRefFromQString(model->m_sizePresetName);
    CFDictionarySetValue(state, CFSTR("presetName"), name);
    CFRelease(name);
  }
  return state;
}

void KRPlugin::loadSnapshot(CFDictionaryRef state) {
  ScaleDialogModel* model = Model();
  if (model == nullptr) return;
  // Tiling is read from the snapshot only while it may be used in this visit.
  model->m_loadTiling = !mBatchRunning;
  const int32_t status = model->LoadPreset(state, false);
  if (status != 0) KRLog("KRPlugin::loadSnapshot()", status);
  takeCropSwitchesFromLoadedSettings();
  // The panes show what was loaded before the snapshot's crop is placed: a refresh after it
  // would size the preview again and take the crop the crop tool was just given.
  if (mDialog) mDialog->RefreshFromModel(true, true, true);
  // The load only records the snapshot's size as a crop preset: placing it is what brings
  // the size back, as after a preset click.
  postProcessPreset(false);
}

void KRPlugin::resetAll(bool fromMenu) {
  if (mDoc) mDoc->zoomFit();
  {
    VTPrefsEx prefs;
    prefs.putBool(CFSTR("GWFlattenDontWarnPref"), false);
    prefs.putBool(CFSTR("GWPreviewDontWarnPref"), false);
    prefs.putBool(CFSTR("TileDontWarnPref"), false);
  }
  if (mAction && mAction->GetCompositeMgr()) mAction->GetCompositeMgr()->TileTracker().Clear();
  if (mDocumentSizePane) mDocumentSizePane->setCropPreset(QString::fromLatin1(kHBXCropFreeFormCategoryStr), 0);
  if (mController) mController->SendMessage(DM_RESET_ALL, 0, 0.0);
  if (mGalleryWrapPane) mGalleryWrapPane->Reset();
  if (fromMenu) {
    // Reset All goes to the defaults, not to what was before a preset.
    mCrop.keepSettingsBeforePreset(nullptr);
    onCropToolbarWidgetCanceled(false);
    onCropToolbarWidgetCommitted(false);
    return;
  }
  ScaleDialogModel* model = Model();
  HBXCropToolCtrlr* tool = cropTool();
  if (model == nullptr || model->m_previewTool != 1 || mDoc == nullptr || tool == nullptr) return;
  mCrop.setEngaged(true);
  mDoc->setDrawingEnabled(false);
  tool->ResetState();
  mCrop.setAngle(0);
  mCrop.setPresetCropPending(false);
  mDoc->initCropTool(0, true);
  mDoc->setDrawingEnabled(true);
  mDoc->refresh(12);
  if (MavrelCropOptionsBar* bar = tool->ToolOptionBar()) bar->enableApplyReset(true);
  mCrop.setEngaged(false);
}
