// The tools of the module: the host's crop tool (borrowed for a visit; its hook-up is
// KRCropState's), the tool buttons (KRToolButtons) and the switch between the tools.
#include "KRPlugin.h"

#include "DialogMessage.h"
#include "ScaleDialogController.h"

#include <ResizePipeline/VTAction.h>

#include <ResizeSettings/ScaleDialogModel.h>

#include <HBX/HBXCropToolCtrlr.h>
#include <HBX/HBXCropToolData.h>
#include <HBX/HBXDoc.h>
#include <HBX/HBXToolManager.h>

#include <ZRWidgets/MavrelCropOptionsBar.h>

namespace {

constexpr HBXPreviewerToolName kCropTool = ZRFourCharCode("PTcr");

// An unknown number falls to the default code. The crop case repeats the code in kCropTool, so the
// two have to change together.
HBXPreviewerToolName ToolName(int tool) {
  switch (tool) {
    case KRPlugin::kToolCrop: return ZRFourCharCode("PTcr");
    case KRPlugin::kToolPan: return ZRFourCharCode("PTpa");
    case KRPlugin::kToolZoom: return ZRFourCharCode("PTzo");
    default: return ZRFourCharCode("PTun");
  }
}

}  // namespace

// Null has several causes: no host, no tool manager, or a tool under that code which is not an
// HBXCropToolCtrlr. Callers have to test the answer.
HBXCropToolCtrlr* KRPlugin::cropTool() const {
  HBXHost* h = host();
  HBXToolManager* tools = h ? h->toolManager() : nullptr;
  return tools ? dynamic_cast<HBXCropToolCtrlr*>(tools->GetTool(kCropTool)) : nullptr;
}

MavrelCropOptionsBar* KRPlugin::cropBar() const { return mCrop.bar(cropTool()); }

// ---- Tool buttons ------------------------------------------------------------------------------

int KRPlugin::addTools() {
  // add answers true only when the buttons went in now, so a repeated call leaves the tool in use
  // as it is.
  if (mTools.add(host(), cropBar())) mCurrentTool = kToolNone;
  return 0;
}

void KRPlugin::removeTools() {
  // The tool is dropped directly and not through setCurrentTool, so no question about unsaved crop
  // changes is asked here.
  mCurrentTool = kToolNone;
  mTools.remove(host());
}

void KRPlugin::SelectPanTool() { mTools.clickPan(); }

void KRPlugin::SelectCropTool() { mTools.clickCrop(); }

// ---- The switch --------------------------------------------------------------------------------

void KRPlugin::setCurrentTool(int tool, bool force) {
  HBXCropToolCtrlr* crop = cropTool();
  ScaleDialogModel* model = Model();
  // Unit 1 means pixels per inch, any other value pixels per centimetre. The cast cuts the
  // fraction off: 118.11 becomes 118.
  auto resolutionIn = [model](int unit) {
    if (model == nullptr) return 0;
    return static_cast<int>(model->Resolution(unit == 1 ? RU_PIXELS_PER_INCH : RU_PIXELS_PER_CM));
  };
  KRPaneDocumentSize* pane = mDocumentSizePane.data();
  // Crop chosen while crop is in use is no switch: the pane's preset and units are handed to the
  // tool again. This stands before the test of force, which therefore has no effect here.
  if (tool == kToolCrop && mCurrentTool == kToolCrop) {
    if (crop == nullptr) return;
    if (pane) {
      QString category;
      int index = 0;
      pane->getCurrentCropPreset(category, index, false);
      crop->SetPreset(category, index);
      crop->SetResolutionUnits(pane->getCurrentCropResolutionUnit());
    }
    // The unit is read back from the tool after the pane's unit was set, so the number and the
    // unit belong together.
    crop->SetResolution(resolutionIn(crop->GetResolutionUnits()));
    return;
  }
  if (!force && tool == mCurrentTool) return;
  // A question closed without an answer keeps the crop as it is, and the tool with it.
  if (mCurrentTool == kToolCrop && AskToSaveToolChanges() == QMessageBox::Cancel) return;
  mCurrentTool = tool;
  HBXHost* h = host();
  HBXToolManager* tools = h ? h->toolManager() : nullptr;
  if (tool == kToolPan || tool == kToolZoom) {
    reapplyTiling();
    reapplyGalleryWrap();
    // Undoes the connection made at the end of the crop branch, before the host changes tools, so
    // what the tool sends during the change no longer reaches the pane.
    if (crop && pane) crop->DisconnectCropControllerChangedSignalToReceiver(pane, SLOT(onToolBarCropChanged()));
    if (tools) tools->SetCurrentTool(ToolName(tool), 0);
    // The model numbers the tools its own way: 1 is crop, 2 pan and 3 zoom, the numbers
    // ScaleDialog switches on.
    if (model) model->m_previewTool = tool == kToolZoom ? 3 : 2;
    EnablePanels(true);
    return;
  }
  if (tool != kToolCrop || model == nullptr) return;
  if (model->DataSource() && model->DataSource()->galleryWrapOn()) setReapplyGalleryWrap();
  if (model->m_tilingEnabled) setReapplyTiling();
  mCrop.setEngaged(true);
  // These values hold only when there is neither a pane nor a tool; the pane is asked before the
  // tool.
  QString presetName = QString::fromLatin1(kHBXCropFreeFormCategoryStr);
  int presetValue = 0;
  int dimensionUnits = kHBXCropDimensionUnitsPixels;
  int resolutionUnits = 1;
  if (pane) {
    pane->setFocus(Qt::OtherFocusReason);
    pane->getCurrentCropPreset(presetName, presetValue, false);
    dimensionUnits = pane->getCurrentCropDimensionUnit();
    resolutionUnits = pane->getCurrentCropResolutionUnit();
  } else if (crop) {
    crop->GetPreset(presetName, presetValue);
    dimensionUnits = crop->GetDimensionUnits();
    resolutionUnits = crop->GetResolutionUnits();
  }
  // This is a copy, taken before the reset message below goes out, so the crop placed afterwards
  // is the one from before the reset.
  const VTScene scene = model->CropScene();
  // Whole degrees only: 2.7 becomes 2, and 0.5 becomes 0, which counts as unrotated in the test
  // below.
  mCrop.setAngle(static_cast<int>(model->DataSource() ? model->DataSource()->cropAngleDegrees() : 0));
  mCrop.rewireRotation(cropBar(), mProxyRun);
  const bool emptyScene = scene.width == 0 && scene.height == 0;
  // With no crop, no preset and no angle there is nothing to put back, so a freshly initialised
  // tool is enough.
  if (emptyScene && presetName == QLatin1String(kHBXCropFreeFormCategoryStr) && mCrop.angle() == 0) {
    if (tools) tools->SetCurrentTool(kCropTool, 0);
    if (mDoc) mDoc->initCropTool(0, true);
  } else {
    if (mDoc) mDoc->setDrawingEnabled(false);
    if (mController) mController->SendMessage(DM_RESET_BUTTON_PRESSED, 1, 0.0);
    if (tools) tools->SetCurrentTool(kCropTool, 0);
    if (mDoc) mDoc->initCropTool(0, true);
    if (crop) {
      crop->SetDimensionUnits(dimensionUnits);
      crop->SetResolutionUnits(resolutionUnits);
      crop->SetResolution(resolutionIn(resolutionUnits));
      crop->SetPreset(presetName, presetValue);
      if (scene.width > 0 && scene.height > 0) {
        crop->SetCropScene(ZRPreviewScene{ZRRectF{scene.left, scene.top, scene.width, scene.height}, scene.hmag, scene.vmag});
        ZROrientation orientation = model->m_cropOrientation;
        // An orientation without shift, scale or turn gets the middle of the crop as its centre:
        // left 100 and width 400 give 300.
        if (orientation.offsetX == 0 && orientation.offsetY == 0 && orientation.scaleX == 1 && orientation.scaleY == 1 &&
            orientation.angle == 0) {
          orientation.centerX = scene.left + scene.width / 2;
          orientation.centerY = scene.top + scene.height / 2;
        }
        crop->SetDocumentOrientation(orientation);
      }
      crop->SyncDocument();
    }
    if (mDoc) mDoc->setDrawingEnabled(true);
  }
  if (mDoc) mDoc->refresh(12);
  // Connected last, so the values set above do not come back to the pane as changes.
  if (crop && pane) crop->ConnectCropControllerChangedSignalToReceiver(pane, SLOT(onToolBarCropChanged()));
  model->m_previewTool = 1;
  EnablePanels(false);
}
