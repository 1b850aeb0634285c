/*
 * Keeps the panes, the preview and the crop tool in step with the settings model. RefreshFromModel
 * writes the model's values into the panes while the controller's messages are gated off, then
 * sizes the preview and places the crop. The other way, onCropSceneUpdated takes a dragged crop
 * into the model and onFinalCropSceneUpdated closes the drag. Panes and fields are handed in by
 * setters and may be missing, so each is tested before use. Init comes first; Destroy has to run
 * before Reset, which forgets the document Destroy still needs.
 */
#include "ScaleDialog.h"

#include "KRPaneAlgorithm.h"
#include "KRPaneFilmGrain.h"
#include "KRPaneGalleryWrap.h"
#include "KRPaneSharpening.h"
#include "KRPaneTiling.h"

#include "GWPreviewWarning.h"

#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelDoubleLineEdit.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>

#include "DialogMessage.h"

#include <ResizePipeline/VTAction.h>
#include <ResizePipeline/VTCustomDataSource.h>

#include <ResizeEngine/MavrelErrors.h>
#include <ResizeSettings/ScaleDialogModel.h>
#include <ResizeSettings/VTBaseUtils.h>

#include <HBX/HBXCropToolCtrlr.h>
#include <HBX/HBXDoc.h>
#include <HBX/HBXDrawMgr.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXToolManager.h>

#include <ZRQtView/ZRCoreView.h>

#include <ZRCore/ZRImage.h>

#include <QCursor>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

constexpr HBXPreviewerToolName kCropTool = ZRFourCharCode("PTcr");
constexpr int32_t kNoComposite = 1005;
constexpr int32_t kNotSupported = 1025;

// Takes the model's m_previewTool: 1, 2 and 3 are crop, pan and zoom, and any other number gives
// the default code.
HBXPreviewerToolName ToolForMode(int mode) {
  switch (mode) {
    case 1: return ZRFourCharCode("PTcr");
    case 2: return ZRFourCharCode("PTpa");
    case 3: return ZRFourCharCode("PTzo");
    default: return ZRFourCharCode("PTun");
  }
}

// The edges are rounded, and the size is their difference, so scenes that touch still touch
// afterwards. At magnification 1, left 10.3 and width 5.4 give x 10 and right 16, thus a width of
// 6 although 5.4 alone would round to 5.
ZRRect DestinationOf(const VTScene& scene) {
  const int32_t x = static_cast<int32_t>(std::floor(scene.left * scene.hmag + 0.5f));
  const int32_t y = static_cast<int32_t>(std::floor(scene.top * scene.vmag + 0.5f));
  const int32_t right = static_cast<int32_t>(std::floor((scene.left + scene.width) * scene.hmag + 0.5f));
  const int32_t bottom = static_cast<int32_t>(std::floor((scene.top + scene.height) * scene.vmag + 0.5f));
  return ZRRect{x, y, right - x, bottom - y};
}

bool SameRect(const ZRRect& a, const ZRRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

ScaleDialog::ScaleDialog() { mCursor.init(); }

ScaleDialog::~ScaleDialog() { Destroy(); }

int ScaleDialog::Init(HBXHost* host, HBXDoc* doc, ScaleDialogModel* model, PublishSubscribe* controller,
                      VTAction* action) {
  DialogBase::Init();
  mHost = host;
  mDoc = doc;
  mModel = model;
  mController = controller;
  mAction = action;
  mDragging = false;
  mTakeCropBounds = false;
  // The fold lines and the tile grid draw over the document's preview widget; a document
  // shown without one (the core view) has no place for them, which only costs the lines.
  mGalleryWrapOverlay.Init(model, doc);
  mTilingOverlay.Init(model, doc);
  KRCompositeMgr* composites = action ? action->GetCompositeMgr() : nullptr;
  __ZRImage* full = composites ? composites->CompositeImageAtMip(0) : nullptr;
  // Init stops here with the references and overlays already in place; Destroy takes them back.
  if (full == nullptr) {
    MavrelErrors::WriteErrorLogEntry(kNoComposite, "ScaleDialog.qt", __LINE__);
    return kNoComposite;
  }
  // The image drawn while the tiles render: a mip whose longer side is near 512 pixels.
  const ZRRect bounds = ZRImageGetBounds(full);
  const int32_t longer = std::max(bounds.width, bounds.height);
  // A longer side of 4096 asks for the level of magnification 0.125. An image smaller than 512
  // gives a magnification above 1, and the lower bound keeps the level from going below 0, the
  // full image.
  const int level = longer > 0 ? std::max(0, VTBaseUtils::magToLevel(512.0f / static_cast<float>(longer))) : 0;
  __ZRImage* small = composites->CompositeImageAtMip(level);
  if (small == nullptr) small = full;
  // Only a stand-in while the tiles render: a document that cannot show it still previews.
  const int32_t status = doc ? doc->setDeferredDrawImage(small) : 0;
  if (status != 0 && status != kNotSupported) MavrelErrors::WriteErrorLogEntry(status, "ScaleDialog.qt", __LINE__);
  return 0;
}

// The destructor runs this again, so every step has to bear repeating. The document is lent and
// must still exist here unless Reset has cleared the pointer.
void ScaleDialog::Destroy() {
  mGalleryWrapOverlay.Reset();
  mTilingOverlay.Reset();
  if (mDoc) {
    const int32_t status = mDoc->setDeferredDrawImage(nullptr);
    if (status != 0 && status != kNotSupported) MavrelErrors::WriteErrorLogEntry(status, "ScaleDialog.qt", __LINE__);
  }
  mCursor.restore();
  DialogBase::Destroy();
}

// Only forgets: nothing is sent to the document, and the host and the controller stay set.
void ScaleDialog::Reset() {
  mModel = nullptr;
  mDoc = nullptr;
  mAction = nullptr;
  mGalleryWrapShown = false;
  mDragStartWidth = mDragStartHeight = 0;
  mMagH = mMagV = 1.0f;
}

// Setters called by a refresh would otherwise come back through the controller as the user's
// input. Each closing needs its opening on every path.
void ScaleDialog::gate(bool open) {
  if (mController) mController->SendMessage(DM_ENABLE_MESSAGES, open ? 1 : 0, 0.0);
}

void ScaleDialog::setValidateTextFields(bool on) { gate(on); }

// ---- Refreshing --------------------------------------------------------------------------------

void ScaleDialog::RefreshFromModel(bool rebuildPreview, bool refreshView, bool rewriteSizes) {
  // A draw still waiting would show the settings from before this refresh.
  if (mHost && mHost->sharedDrawMgr()) mHost->sharedDrawMgr()->cancelDeferredDraw();
  gate(false);
  if (rewriteSizes && mModel) {
    refreshDocumentFields(0);
    refreshPixelFields(0);
    RefreshImageSize();
  }
  refreshResolution();
  refreshEnginePanes();
  if (mTilingPane) mTilingPane->refreshFromModel();
  // Each of the two calls can find a difference in one setting only. Here the wrap is passed as
  // its pane shows it, so only tiling is compared with the model; the call further down does the
  // reverse.
  warnAboutPreview(mGalleryWrapPane && mGalleryWrapPane->isOnOffChecked(), mTilingPane && mModel && mModel->m_tilingEnabled);
  // Drawing stays off until both the canvas and the crop are in place, so no state between them is
  // drawn.
  if (mDoc) mDoc->setDrawingEnabled(false);
  const bool resized = ResizePreview();
  RefreshPreviewFromModel(rebuildPreview, resized);
  if (mDoc) mDoc->setDrawingEnabled(true);
  {
    const VTSettingsSource* source = mModel ? mModel->DataSource() : nullptr;
    warnAboutPreview(source && source->galleryWrapOn(), mTilingPane && mTilingPane->isOnOffChecked());
  }
  // Must follow the warning above: it sets the pane's switch to the model's value, after which
  // there would be no difference left to find.
  refreshGalleryWrapPane();
  gate(true);
  // Asked for only now, when the panes, the canvas and the crop agree.
  if (refreshView && mDoc) mDoc->refresh(12);
}

void ScaleDialog::setFilmGrainPane(KRPaneFilmGrain* pane) { mFilmGrainPane = pane; }
void ScaleDialog::setSharpeningPane(KRPaneSharpening* pane) { mSharpeningPane = pane; }
void ScaleDialog::setAlgorithmPane(KRPaneAlgorithm* pane) { mAlgorithmPane = pane; }

void ScaleDialog::setGalleryWrapPane(KRPaneGalleryWrap* pane) { mGalleryWrapPane = pane; }
void ScaleDialog::setTilingPane(KRPaneTiling* pane) { mTilingPane = pane; }

// A pane that is not set counts as switched off.
void ScaleDialog::warnAboutPreview(bool wrapNow, bool tilingNow) {
  const bool wrapShown = mGalleryWrapPane && mGalleryWrapPane->isOnOffChecked();
  const bool tilingShown = mTilingPane && mTilingPane->isOnOffChecked();
  GWPreviewWarning::WarnDisablingPreview(wrapNow, wrapShown, tilingNow, tilingShown);
}

void ScaleDialog::setPixelDimensionFields(QLabel* fileSize, MavrelDoubleLineEdit* width, MavrelDoubleLineEdit* height) {
  mImageSizeLabel = fileSize;
  mPixelWidth = width;
  mPixelHeight = height;
}

void ScaleDialog::setDocumentSizeFields(MavrelDoubleLineEdit* width, MavrelDoubleLineEdit* height,
                                        MavrelDoubleLineEdit* resolution, MavrelComboBox* widthUnits,
                                        MavrelComboBox* heightUnits, MavrelComboBox* resolutionUnits) {
  mDocWidth = width;
  mDocHeight = height;
  mResolutionField = resolution;
  mWidthUnits = widthUnits;
  mHeightUnits = heightUnits;
  mResolutionUnits = resolutionUnits;
}

// The field numbers are shared with refreshPixelFields: 1 and 2 are the document width and height,
// 3 and 4 the pixel ones. The field named is left as it is, and 0 rewrites them all. Only 0
// touches the unit menus.
void ScaleDialog::refreshDocumentFields(int field) {
  if (mModel == nullptr) return;
  const DimUnits unit = mModel->m_docUnits;
  const double width = unit == DU_PIXELS ? mModel->NumCols() : mModel->WidthD(unit);
  const double height = unit == DU_PIXELS ? mModel->NumRows() : mModel->HeightD(unit);
  if (mDocWidth && field != 1) mDocWidth->setValueAndBlockSignals(width);
  if (mDocHeight && field != 2) mDocHeight->setValueAndBlockSignals(height);
  if (field != 0) return;
  // The menus list the units in the module's numbering; plain setters, the gate is closed.
  const int index = DimUnitsToStored(unit, VTUnitNumbering::kCurrent);
  if (mWidthUnits) mWidthUnits->setCurrentIndex(index);
  if (mHeightUnits) mHeightUnits->setCurrentIndex(index);
}

void ScaleDialog::refreshResolution() {
  if (mModel == nullptr) return;
  const ResUnits unit = mModel->m_docResUnits;
  if (mResolutionField) mResolutionField->setValueAndBlockSignals(mModel->Resolution(unit));
  // The unit's value serves as the menu index, so the menu's order has to match ResUnits.
  if (mResolutionUnits) mResolutionUnits->setCurrentIndex(unit);
}

MavrelDoubleLineEdit* ScaleDialog::pixelWidthEdit() const { return mPixelWidth.data(); }
MavrelDoubleLineEdit* ScaleDialog::pixelHeightEdit() const { return mPixelHeight.data(); }

// Skips field 3 or 4. With 1 or 2 both pixel fields are rewritten, because they follow from the
// document size.
void ScaleDialog::refreshPixelFields(int field) {
  if (mModel == nullptr) return;
  const DimUnits unit = mModel->m_pixelUnits;
  // In pixels the fields show the result's column and row counts.
  const double width = unit == DU_PIXELS ? mModel->NumCols() : mModel->WidthD(unit);
  const double height = unit == DU_PIXELS ? mModel->NumRows() : mModel->HeightD(unit);
  if (mPixelWidth && field != 3) mPixelWidth->setValueAndBlockSignals(width);
  if (mPixelHeight && field != 4) mPixelHeight->setValueAndBlockSignals(height);
}

void ScaleDialog::refreshGalleryWrapPane() {
  const VTSettingsSource* source = mModel ? mModel->DataSource() : nullptr;
  if (source == nullptr || !mGalleryWrapPane) return;
  KRPaneGalleryWrap& pane = *mGalleryWrapPane;
  // Plain setters but for the header and the number: what they send meets the closed gate.
  pane.addToNewLayerCheckBox()->setChecked(mModel->GalleryWrapOnNewLayer());
  pane.setOnOffCheckedAndBlockSignals(source->galleryWrapOn());
  const TileUnits unit = mModel->GalleryWrapUnits();
  // The unit and the wrap method are used as menu indexes, so both menus depend on the order of
  // those values.
  pane.thicknessComboBox()->setCurrentIndex(unit);
  pane.typeComboBox()->setCurrentIndex(source->galleryWrapMethod());
  double thickness = mModel->GalleryWrapThickness(unit);
  // Pixels are shown whole, 149.6 as 150; the other units keep their fraction.
  if (unit == TU_PIXELS) thickness = std::round(thickness);
  pane.thicknessEdit()->setValueAndBlockSignals(thickness);
  // The stored fraction becomes a percentage with the rest cut off: 0.755 gives 75.
  pane.opacitySlider()->setValue(static_cast<int>(source->overlay(3) * 100.0f));
  pane.setControlState(source->galleryWrapOn());
}

void ScaleDialog::refreshEnginePanes() {
  const VTSettingsSource* source = mModel ? mModel->DataSource() : nullptr;
  if (source == nullptr) return;
  // A copy of the settings: changing it here would not reach the model.
  const VTEngineSettings s = source->engineSettings();
  if (mFilmGrainPane) {
    mFilmGrainPane->setOnOffCheckedAndBlockSignals(s.grainEnabled);
    // A plain setter: what the slider sends meets the closed gate.
    mFilmGrainPane->strengthSlider()->setValue(s.grainStrength);
    mFilmGrainPane->setControlState(s.grainEnabled);
  }
  if (mSharpeningPane) mSharpeningPane->updatePanelToMatchModel();
  if (mAlgorithmPane) mAlgorithmPane->updatePanelToMatchModel();
}

void ScaleDialog::RefreshDimensionsFromModel(int field) {
  // Closes and opens the gate itself, so it must not be called from inside a section that needs
  // the gate closed, such as RefreshFromModel, which uses the two helpers directly.
  gate(false);
  refreshDocumentFields(field);
  refreshPixelFields(field);
  gate(true);
  // This only sets a label's text, so it can run with the gate open.
  RefreshImageSize();
}

QString ScaleDialog::ImageSizeText(double bytes, int32_t bytesPerPixel, double percent) {
  // Up to 4 bytes per pixel count as 8-bit, 5 and more as 16-bit.
  const int bits = bytesPerPixel < 5 ? 8 : 16;
  // Clamped before the cast, because a double outside the range of int has no defined result. An
  // infinite or undefined percentage shows as 0.
  const int whole = std::isfinite(percent) ? static_cast<int>(std::clamp(percent, -2.0e9, 2.0e9)) : 0;
  const double n = std::isfinite(bytes) ? std::round(bytes) : 0.0;
  constexpr double kKB = 1024.0, kMB = kKB * 1024.0, kGB = kMB * 1024.0;
  if (n >= kGB) return QString::asprintf("%.2fGB %d-bit (%d%%)", n / kGB, bits, whole);
  if (n >= kMB) return QString::asprintf("%.2fMB %d-bit (%d%%)", n / kMB, bits, whole);
  if (n < kKB) return QString::asprintf("%d bytes %d-bit (%d%%)", static_cast<int>(n), bits, whole);
  return QString::asprintf("%.2fKB %d-bit (%d%%)", n / kKB, bits, whole);
}

void ScaleDialog::RefreshImageSize() {
  if (mModel == nullptr) return;
  mImageSizeText = ImageSizeText(mModel->ImageSize(), mModel->m_bytesPerPixel, mModel->WidthD(DU_PERCENT));
  if (mImageSizeLabel) mImageSizeLabel->setText(mImageSizeText);
}

// The crop if it has an area, else the whole photo, always with the magnifications the source
// holds now. Without an action, filter or source the answer is a default scene.
VTScene ScaleDialog::sourceScene() const {
  VTCustomDataSource* source = mAction && mAction->GetFilter() ? mAction->GetFilter()->Source() : nullptr;
  if (source == nullptr) return VTScene{};
  VTScene scene = source->cropScene();
  if (scene.width <= 0 || scene.height <= 0) scene = source->fullScene();
  scene.hmag = source->magH();
  scene.vmag = source->magV();
  return scene;
}

// Answers true when the preview had to follow the model, false when it already matched or
// something needed is missing.
bool ScaleDialog::ResizePreview() {
  if (mModel == nullptr || mAction == nullptr || mDoc == nullptr) return false;
  VTCustomDataSource* source = mAction->GetFilter() ? mAction->GetFilter()->Source() : nullptr;
  if (source == nullptr) return false;
  const VTScene full = mModel->getFullScene();
  const VTScene current = sourceScene();
  // mMagH and mMagV are the magnifications applied last; the small tolerance keeps rounding noise
  // from causing a resize.
  const bool sameMags = std::fabs(mMagH - full.hmag) < 0.0001f && std::fabs(mMagV - full.vmag) < 0.0001f;
  const bool sameScene = full.left == current.left && full.top == current.top && full.width == current.width &&
                         full.height == current.height && full.hmag == current.hmag && full.vmag == current.vmag;
  // The canvas is compared too, so one that was resized elsewhere is brought back even when the
  // scene is unchanged.
  if (sameMags && sameScene && SameRect(mDoc->canvasRect(), DestinationOf(current))) return false;
  ZRPoint centre{0, 0};
  mDoc->getPreviewCenter(&centre);
  // The view's centre is kept in source pixels, so the same spot of the photo stays in the middle.
  // A centre at 1000 with the old magnification 2 is source pixel 500, and goes to 1500 at the new
  // magnification 3. This has to be worked out before the old magnifications are overwritten.
  const ZRPoint sourceCentre{mMagH > 0 ? static_cast<int32_t>(centre.x / mMagH) : 0,
                             mMagV > 0 ? static_cast<int32_t>(centre.y / mMagV) : 0};
  mMagH = full.hmag;
  mMagV = full.vmag;
  source->setVTMagH(mMagH);
  source->setVTMagV(mMagV);
  // The scene is fetched again because it now carries the magnifications just given to the source.
  ZRRect destination = DestinationOf(sourceScene());
  KRCompositeMgr* composites = mAction->GetCompositeMgr();
  if (__ZRImage* preview = composites ? composites->PreviewImageAtMip(0, 0) : nullptr) {
    // Only a preview image of another size makes the canvas change. Its content was made for the
    // old size, so all its mips are then marked dirty.
    if (!SameRect(ZRImageGetBounds(preview), destination)) {
      mDoc->resizeCanvas(destination, 2, 6);
      composites->SetPreviewDirtyAtAllMips();
    }
  }
  mDoc->setPreviewCenter(ZRPoint{static_cast<int32_t>(sourceCentre.x * mMagH), static_cast<int32_t>(sourceCentre.y * mMagV)});
  return true;
}

void ScaleDialog::RefreshPreviewFromModel(bool rebuild, bool resized) {
  if (mModel == nullptr || mDoc == nullptr) return;
  KRCompositeMgr* composites = mAction ? mAction->GetCompositeMgr() : nullptr;
  // Reports the whole preview layer as changed; without a compositor there is no layer to name.
  auto reportChanged = [this, composites] {
    if (composites == nullptr) return;
    const int32_t layer = composites->PreviewLayerID();
    mDoc->layerImagePixelsChanged(layer, mDoc->layerBounds(layer), 0);
  };
  if (rebuild) reportChanged();
  SetPreviewMode(mModel->m_previewTool);
  VTCustomDataSource* source = mAction && mAction->GetFilter() ? mAction->GetFilter()->Source() : nullptr;
  const bool wrapOn = source ? source->galleryWrapOn() : false;
  // mGalleryWrapShown is the wrap state at the last refresh, so switching the wrap reports the
  // layer even when no rebuild was asked for.
  if (wrapOn != mGalleryWrapShown) {
    mGalleryWrapShown = wrapOn;
    reportChanged();
  } else if (!rebuild && !resized) {
    RefreshCrop();
    return;
  }
  RefreshCrop();
}

void ScaleDialog::RefreshCrop() {
  if (mModel == nullptr) return;
  VTScene crop = mModel->CropScene();
  const VTScene full = mModel->getFullScene();
  // The crop keeps its place in the photo and takes over the magnification of the full scene,
  // which may have changed since the crop was set.
  crop.hmag = full.hmag;
  crop.vmag = full.vmag;
  mModel->cropScene(crop);
  HBXToolManager* tools = mHost ? mHost->toolManager() : nullptr;
  auto* tool = tools ? dynamic_cast<HBXCropToolCtrlr*>(tools->GetTool(kCropTool)) : nullptr;
  if (tool == nullptr) return;
  // Read back and not reused, so the tool gets exactly what the model kept.
  const VTScene placed = mModel->CropScene();
  tool->SetCropScene(ZRPreviewScene{ZRRectF{placed.left, placed.top, placed.width, placed.height}, placed.hmag, placed.vmag});
  tool->SetCropLock(mModel->m_lockCrop);
}

void ScaleDialog::SetPreviewMode(int mode) {
  HBXToolManager* tools = mHost ? mHost->toolManager() : nullptr;
  if (tools) tools->SetCurrentTool(ToolForMode(mode), 0);
}

void ScaleDialog::UpdateModel() {
  // The size panes hold the fields this reads back; until they are there the model already
  // holds what their messages wrote.
  VTSettingsSource* source = mModel ? mModel->DataSource() : nullptr;
  if (source == nullptr || !mFilmGrainPane) return;
  VTEngineSettings s = source->engineSettings();
  // The switch and the strength are stored one after the other, and the gallery wings are checked
  // after each.
  s.grainEnabled = mFilmGrainPane->isOnOffChecked();
  source->setEngineSettings(s);
  source->checkInvalidateGalleryWings();
  s.grainStrength = std::clamp(mFilmGrainPane->strengthSlider()->value(), 0, 100);
  source->setEngineSettings(s);
  source->checkInvalidateGalleryWings();
}

// ---- Crop dragging -----------------------------------------------------------------------------

void ScaleDialog::onCropSceneUpdated(ZRPreviewScene scene) {
  if (mModel == nullptr) return;
  HBXToolManager* tools = mHost ? mHost->toolManager() : nullptr;
  auto* tool = tools ? dynamic_cast<HBXCropToolCtrlr*>(tools->GetTool(kCropTool)) : nullptr;
  // Without the crop tool this neutral orientation holds: no shift, scale 1 and no turn.
  ZROrientation orientation{0, 0, 1.0f, 1.0f, 0, 0, 0};
  if (tool) orientation = tool->GetDocumentOrientation();
  mModel->adjustCropOrientation(orientation);
  mModel->m_cropOrientation = orientation;
  VTCustomDataSource* source = mAction && mAction->GetFilter() ? mAction->GetFilter()->Source() : nullptr;
  // The source counts the angle the other way round: 10 degrees in the tool are stored as -10.
  if (source) source->setCropAngleDegrees(-orientation.angle);
  VTScene crop;
  crop.hmag = scene.magX;
  crop.vmag = scene.magY;
  // The document's shift is added to the tool's rectangle: x 100 with a shift of 20 gives 120. The
  // width and height are taken unchanged.
  crop.left = scene.rect.x + orientation.offsetX;
  crop.top = scene.rect.y + orientation.offsetY;
  crop.width = scene.rect.width;
  crop.height = scene.rect.height;
  // The first update of a drag notes the crop and the size it started from. This must come before
  // the new crop is written to the model below.
  if (!mDragging) {
    mDragging = true;
    mDragStartScene = mModel->CropScene();
    mDragStartWidth = mModel->WidthD(DU_PIXELS);
    mDragStartHeight = mModel->HeightD(DU_PIXELS);
  }
  mModel->cropScene(crop);
  // While dragging, the sizes are rewritten but no view refresh is asked for; the end of the drag
  // does that. A locked crop leaves the fields alone.
  if (!mModel->m_lockCrop) RefreshFromModel(false, false, true);
}

void ScaleDialog::onFinalCropSceneUpdated(ZRPreviewScene) {
  if (mModel == nullptr) return;
  const VTScene crop = mModel->CropScene();
  // Released before the refresh below, which passes the lock on to the crop tool.
  mModel->m_lockCrop = false;
  // A crop of another size no longer fits the chosen size preset, so the preset is dropped; a crop
  // that was only moved keeps it.
  if (crop.width != mDragStartScene.width || crop.height != mDragStartScene.height)
    mModel->DocumentSizePreset(nullptr, false);
  if (crop.isEmpty()) {
    HBXToolManager* tools = mHost ? mHost->toolManager() : nullptr;
    if (tools && tools->CurrentTool()) tools->CurrentTool()->UpdateCursor();
  }
  // Before the refresh, so that the fields already show the size set here.
  cropTOB();
  RefreshFromModel(false, true, true);
  // Cleared last, so an update arriving during the refresh is not taken for the start of a new
  // drag.
  mDragging = false;
}

// Works once per request: with mTakeCropBounds set, the model's crop pixel size becomes the
// result's size and the flag is cleared. Later drags then leave the size to the crop.
void ScaleDialog::cropTOB() {
  if (!mTakeCropBounds || mModel == nullptr) return;
  mModel->DocumentSizePreset(nullptr, false);
  mModel->WidthD(mModel->m_cropPixelWidth, DU_PIXELS);
  mModel->HeightD(mModel->m_cropPixelHeight, DU_PIXELS);
  mTakeCropBounds = false;
}

// ---- Cursor and sub-dialogs --------------------------------------------------------------------

void ScaleDialog::setMouseForTests(const QPoint* position) {
  mHasTestMouse = position != nullptr;
  if (position) mTestMouse = *position;
}

// The test position replaces the real pointer while one is set; both are in screen coordinates.
QPoint ScaleDialog::currentMouse() const { return mHasTestMouse ? mTestMouse : QCursor::pos(); }

// In screen coordinates, to compare with the pointer. Without a view the rectangle is empty and
// contains no point, so onTimer shows the arrow.
QRect ScaleDialog::previewViewFrame() const {
  ZRCoreView* view = mDoc ? mDoc->previewWidget2() : nullptr;
  if (view == nullptr) return QRect();
  return QRect(view->mapToGlobal(QPoint(0, 0)), view->size());
}

void ScaleDialog::onTimer() {
  // While mBusy is set the cursor is left as it is.
  if (mBusy || mModel == nullptr) return;
  if (!previewViewFrame().contains(currentMouse())) {
    mCursor.setArrowCursor();
    return;
  }
  switch (mModel->m_previewTool) {
    case 1: mCursor.setCropCursor(); break;
    case 2: mCursor.setPanCursor(); break;
    case 3:
      // The zoom-in cursor shows only while there is room to zoom further; at the largest
      // magnification, or without a document, it is the limit cursor.
      if (mDoc && mDoc->maxMag() > mDoc->screenMag()) mCursor.setZoomInCursor();
      else mCursor.setZoomLimitCursor();
      break;
    default: mCursor.setArrowCursor(); break;
  }
}

bool ScaleDialog::DoBatchDialog() {
  mBusy = true;
  return false;
}

void ScaleDialog::onCustomSizePresetsDialogBegin() {
  mBusy = true;
  // The arrow has to be set here, since onTimer leaves the cursor alone once mBusy is set.
  mCursor.setArrowCursor();
}
