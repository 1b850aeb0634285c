// The core view's crop tool: its life, the binding to the stack's crop record and the one
// undo step of a crop, presets, sizes, units and the resolution. The geometry and input are
// in KLCropToolCtrlr2Input.
#include "KLCropToolCtrlr2.h"

#include "KLCropCursors.h"
#include "KLCropOptionsBar.h"
#include "KLCropToolSizing.h"
#include "KLDoc.h"
#include "KLSettings.h"
#include "PCStackCtrlr.h"
#include "ZRCoreStackBundleCrop.h"

#include <HBX/HBXCursorChanger.h>
#include <HBX/HBXDoc.h>
#include <HBX/HBXToolManager.h>
#include <HBX/HBXUndoStack.h>
#include <ZRQtStack/ZRCoreStackCmdBundleChange.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtView/ZRCoreView.h>
#include <ZRQtView/ZRCoreViewController.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>

#include <cmath>

namespace {

// Factor for turned(), whose callers hold crop angles in degrees while std::cos and std::sin take
// radians.
constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;

ZRPointF centreOf(const ZRRectF& r) { return ZRPointF{r.x + r.width / 2, r.y + r.height / 2}; }

// The point turned by `degrees` about `about`.
ZRPointF turned(ZRPointF point, ZRPointF about, float degrees) {
  // The point is moved so that `about` is the origin, rotated there and moved back. Turning (1, 0)
  // by 90 about (0, 0) gives (0, 1); the same call with -90 takes it back.
  const float a = degrees * kRadiansPerDegree;
  const float x = point.x - about.x, y = point.y - about.y;
  return ZRPointF{about.x + x * std::cos(a) - y * std::sin(a), about.y + x * std::sin(a) + y * std::cos(a)};
}

// Exact comparison with no tolerance, so two rectangles that differ by a rounding error in one
// field count as different.
bool sameRect(const ZRRectF& a, const ZRRectF& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Hands the result back unchanged, so a caller can log and return in one statement. Success and a
// cancel by the user leave no line in the log.
int logged(const char* where, int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZRLogUTF8("%s %d\n", where, result);
  return result;
}

}  // namespace

// mPresets has to be set before clear() runs, because clear() passes it to the options bar binding
// and resetTOB() looks up the free form entry in it.
KLCropToolCtrlr2::KLCropToolCtrlr2(const KLToolServices& services, QObject* parent)
    : HBXCropToolCtrlr(parent), mServices(services) {
  SetCoreViewTool(true);
  mPresets = HBXCropPresets::getInstance();
  clear();
}

// The tool owns mPending until EndUndo() pushes it, so a crop that was never finished is deleted
// here. The undo stack is not owned and is just forgotten. The layer holds handlers that capture
// `this` and has the tool as its delegate, so it leaves the controller and loses its delegate
// before the tool's reference is released.
KLCropToolCtrlr2::~KLCropToolCtrlr2() {
  if (mPresets != nullptr) mPresets->ResetToolState();
  clear();
  delete mPending;
  mUndoStack = nullptr;
  if (mLayer != nullptr) {
    if (ZRCoreViewController* controller = viewController()) controller->removeToolLayer(mLayer);
    mLayer->setDelegate(nullptr);
    mLayer->Release();
  }
}

// Brings the tool to its starting values. It runs from the constructor, at each Init() and from
// the destructor, so it has to work with no bar, stack or layer. It does not reset mLayer or
// mPending itself; Init() relies on this to keep a layer it made earlier.
void KLCropToolCtrlr2::clear() {
  mCropType = kHBXCropTypeNone;
  mGripper = 0;
  mAnchorRect = ZRRectF{0, 0, 0, 0};
  mAnchorAngle = 0.0f;
  mGesturePoint = ZRPointF{0, 0};
  mShiftLock = mOptionGrid = false;
  // Passing null unbinds the current bar. This comes before the preset fields below are emptied,
  // as SetTOB() hands them to the binding.
  SetTOB(nullptr);
  mResolution = 300;
  mDensity = {300, 300, 1};
  mResolutionUnits = 1;
  mDimensionUnits = kHBXCropDimensionUnitsPixels;
  mPresetCategory.clear();
  mPresetIndex = 0;
  mResolutionUnits = mDensity[2];
  // mResolution is held per inch whatever the unit of the density. Unit 1 is taken as it is, so
  // 300 stays 300; unit 2 is per centimetre, so 118 becomes 118 * 2.54 = 299.72, cut to 299.
  mResolution = static_cast<int32_t>(mResolutionUnits == 2 ? mDensity[0] * klcrop::kCentimetresPerInch : mDensity[0]);
  resetTOB();
  mGlobalAngle = 0;
}

// The state is cleared before the base class is set up, so a tool that is initialised again starts
// afresh even if the base then fails. A cancel is returned to the caller like an error but is not
// logged as one.
int32_t KLCropToolCtrlr2::Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host,
                               HBXDoc* doc) {
  clear();
  const int32_t result = HBXToolCtrlrBase::Init(widget, cursorChanger, host, doc);
  if (result != 0) {
    if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
    return result;
  }
  // The layer is made once and kept for later calls. Its handlers capture `this`, which is why the
  // destructor takes the layer out of the controller.
  if (mLayer == nullptr) {
    mLayer = new ZRCoreViewCropLayer();
    mLayer->setDelegate(this);
    mLayer->setMouseHandler([this](QMouseEvent* event) { handleMouseEvent(event); });
    mLayer->setKeyHandler([this](QKeyEvent* event) { handleKeyEvent(event); });
    if (ZRCoreViewController* controller = viewController()) controller->addToolLayer(mLayer);
  }
  fitLayerToView();
  return 0;
}

// The frame is in the view's pixels, not in Qt's points: pointToPix() converts the widget size,
// which matters on a display with more than one pixel per point. The controller's own size serves
// while it has no view. It must be called again when the view's size may have changed, as
// OrderIn() does.
void KLCropToolCtrlr2::fitLayerToView() {
  ZRCoreViewController* controller = viewController();
  if (mLayer == nullptr || controller == nullptr) return;
  ZRSizeF size{float(controller->viewSize().width()), float(controller->viewSize().height())};
  if (ZRCoreView* view = controller->view()) size = view->pointToPix(QSizeF(view->size()));
  mLayer->setFrame(ZRRectF{0, 0, size.width, size.height});
}

// There is no preview overlay for this tool; the crop layer added in Init() takes its place.
__ZRPreviewOverlay* KLCropToolCtrlr2::CreateOverlay() { return nullptr; }

// Until Init() has made the layer the tool reads as disabled and hidden, and the setters below
// drop their value instead of keeping it for later.
bool KLCropToolCtrlr2::IsEnabled() const { return mLayer != nullptr && mLayer->isEnabled(); }
bool KLCropToolCtrlr2::IsVisible() const { return mLayer != nullptr && mLayer->isVisible(); }
void KLCropToolCtrlr2::SetEnabled(bool enabled) {
  if (mLayer != nullptr) mLayer->setEnabled(enabled);
}
void KLCropToolCtrlr2::SetVisible(bool visible) {
  if (mLayer != nullptr) mLayer->setVisible(visible);
}
void KLCropToolCtrlr2::UpdateCursor() {
  if (HBXCursorChanger* changer = cursorChanger()) changer->setArrowCursor();
}
void KLCropToolCtrlr2::SetUndoStack(HBXUndoStack* stack) {
  mUndoStack = stack;
  HBXToolCtrlrBase::SetUndoStack(stack);
}

// The bar is built when first asked for. The reference from `new` is given up after SetTOB() has
// bound the bar; releasing it earlier could destroy the bar before anything else held it.
MavrelCropOptionsBar* KLCropToolCtrlr2::ToolOptionBar() {
  if (mBar == nullptr) {
    auto* bar = new KLCropOptionsBar(nullptr, this);
    SetTOB(bar);
    bar->Release();
  }
  return mBar;
}

void KLCropToolCtrlr2::SetTOB(MavrelCropOptionsBar* bar) {
  klcrop::bindOptionsBar(this, mBar, bar, mPresets, true, mPresetCategory, mPresetIndex);
}

void KLCropToolCtrlr2::UpdatePresets() {
  if (mBar != nullptr && mPresets != nullptr) mBar->loadPresetCombo(mPresets->GetCategoryMap(), true);
}

// Pushes the tool's state to the bar, so callers run it last, when preset, size and angle are
// final. The signal at the end goes out even without a bar or a stack, so listeners still hear of
// the change.
void KLCropToolCtrlr2::RefreshTOB() {
  if (mBar != nullptr && mPresets != nullptr && mStack != nullptr) {
    const ZRRectF f = filteredRect();
    mBar->setCropPreset(GetPresetData(mPresetCategory, mPresetIndex));
    // GetWidth() and GetHeight() are in pixels and are converted for display; the matching side of
    // the filtered image is the reference for the conversion.
    mBar->updateWidth(ToDimensionUnits(GetWidth(), mDimensionUnits, f.width));
    mBar->updateHeight(ToDimensionUnits(GetHeight(), mDimensionUnits, f.height));
    mBar->updateLevel(GetDisplayStraightenTool());
    mBar->updateDimensionUnits(mDimensionUnits);
    mBar->setResolutionVisible(false);
    mBar->setDimensionUnitsVisible(false);
    // The inverse of the conversion in clear(): mResolution is per inch, so with unit 2 a value of
    // 300 shows as 300 / 2.54 = 118.11, cut to 118.
    mBar->updateResolution(mResolutionUnits == 2 ? static_cast<int>(mResolution / klcrop::kCentimetresPerInch) : mResolution);
    mBar->updateResolutionUnits(mResolutionUnits);
    mBar->enableWidthHeight(true);
    // Mode 0 is the free crop that resetTOB() sets; it has no fixed sides to swap, so the flip
    // button is off for it.
    mBar->enableFlipWidthHeight(mPresetMode != -1 && mPresetMode != 0);
    mBar->updateAngle(GetAngle());
  }
  emit cropControllerChangedSignal();
}

void KLCropToolCtrlr2::redraw() {
  if (ZRCoreViewController* controller = viewController()) controller->setNeedsDisplay(true);
}

ZRRectF KLCropToolCtrlr2::sourceRect() const { return mStack != nullptr ? mStack->origImageRectAt100() : ZRRectF{}; }
// The centre of this rectangle is the pivot about which the crop is turned, both when the record
// is read and when it is written. Like sourceRect() it is empty without a stack.
ZRRectF KLCropToolCtrlr2::filteredRect() const {
  return mStack != nullptr ? mStack->filteredImageRectAt100() : ZRRectF{};
}

ZRPreviewScene KLCropToolCtrlr2::GetDocumentScene() { return ZRPreviewScene{sourceRect(), 1, 1}; }

// The same unturned orientation is given for each photo; the angle of the crop is kept in
// mCropAngle instead.
ZROrientation KLCropToolCtrlr2::GetCropOrientation() {
  ZROrientation orientation{0, 0, 1, 1, 0, 0, 0};
  return orientation;
}

// Keeps the field, the layer and the bar's Apply and Reset buttons in step, so a change of the
// rectangle should go through here. Without a stack the call is dropped. InitializeAttributes()
// writes the field directly, and OrderIn() copies it to the layer later.
void KLCropToolCtrlr2::SetCropRect(ZRRectF rect) {
  if (mStack == nullptr) return;
  mCropRect = rect;
  if (mBar != nullptr) mBar->enableApplyReset(true);
  if (mLayer != nullptr) mLayer->setCropRect(rect);
}

void KLCropToolCtrlr2::SetCropAngle(float angle) {
  if (mStack == nullptr) return;
  mCropAngle = angle;
  if (mBar != nullptr) mBar->enableApplyReset(true);
  if (mLayer != nullptr) mLayer->setAngle(angle);
}

// Just the angle is used; the other parts of the orientation are ignored.
void KLCropToolCtrlr2::SetDocumentOrientation(ZROrientation orientation) { SetCropAngle(orientation.angle); }

void KLCropToolCtrlr2::SetDisplayDetailedGrid(bool on) {
  if (mLayer != nullptr) mLayer->setDetailedGrid(on);
}
bool KLCropToolCtrlr2::GetDisplayingDetailedGrid() { return mLayer != nullptr && mLayer->detailedGrid(); }
void KLCropToolCtrlr2::SetDisplayStraightenTool(bool on) {
  if (mLayer != nullptr) mLayer->setStraightenLine(on);
}
bool KLCropToolCtrlr2::GetDisplayStraightenTool() { return mLayer != nullptr && mLayer->straightenLine(); }

void KLCropToolCtrlr2::SetGripperCursor(ZRCropOverlayGripper gripper) {
  // The code for no handle is stored as 0, the value clear() also gives, so mGripper is non-zero
  // exactly when some handle or the turning area is under the pointer.
  mGripper = gripper == ZRFourCharCode("grBO") ? 0 : gripper;
  if (HBXCursorChanger* changer = cursorChanger()) {
    const int hot = gripper == 0 ? -1 : 0;
    changer->setCursorImage(klcrop::cursorImage(mGripper), hot, hot);
  }
}

// The crop layer names its handles by position; the tool by the four-character codes.
void KLCropToolCtrlr2::CropOverlayGripperChanged(int32_t gripper) {
  // The order of the codes must match the layer's numbering. For example 1 gives grTL and 9 gives
  // grDB, while 0 is replaced by grRO and a number such as -1 or 10 falls back to grBO.
  static const ZRCropOverlayGripper kCodes[] = {
      ZRFourCharCode("grBO"), ZRFourCharCode("grTL"), ZRFourCharCode("grTC"), ZRFourCharCode("grTR"),
      ZRFourCharCode("grCR"), ZRFourCharCode("grBR"), ZRFourCharCode("grBC"), ZRFourCharCode("grBL"),
      ZRFourCharCode("grCL"), ZRFourCharCode("grDB")};
  // Outside the rectangle the pointer turns the photo.
  const ZRCropOverlayGripper code =
      gripper >= 0 && gripper < 10 ? (gripper == 0 ? ZRFourCharCode("grRO") : kCodes[gripper]) : ZRFourCharCode("grBO");
  SetGripperCursor(code);
}

// ---- The stack's crop record and its undo step ------------------------------------------------------

int32_t KLCropToolCtrlr2::BeginUndo() {
  // Takes the state before the crop. It has to run before the stack's crop record is touched,
  // otherwise undo would return to the changed record. EndUndo() adds the state after the crop to
  // the same command.
  if (mStack == nullptr) return kZRBadArgumentErr;
  ZRCoreStackBundleCrop* bundle = nullptr;
  const int32_t result = mStack->makeCropBundle(bundle);
  if (result != 0) return logged("KLCropToolCtrlr2::BeginUndo()", result);
  // An earlier command that was never finished is dropped here, after the new bundle was made; if
  // making it fails, the earlier one stays pending.
  delete mPending;
  mPending = new ZRCoreStackCmdBundleChange(mStack, ZRCoreStackGroupFromBundle(bundle), bundle);
  mPending->loadOrigInfoFromBundle(bundle);
  return 0;
}

int32_t KLCropToolCtrlr2::EndUndo() {
  // Completes the command from BeginUndo() with the record as it is now, so the caller must have
  // written the final crop to the stack first. If the bundle can't be made, mPending is kept and
  // the step can still be finished later.
  if (mPending == nullptr) return logged("KLCropToolCtrlr2::EndUndo() nothing to finish", kZRNotFoundErr);
  ZRCoreStackBundleCrop* bundle = nullptr;
  const int32_t result = mStack != nullptr ? mStack->makeCropBundle(bundle) : kZRBadArgumentErr;
  if (result != 0) return logged("KLCropToolCtrlr2::EndUndo()", result);
  HBXUndoStack* stack = UndoStack();
  ZRCoreStackCmdBundleChange* command = mPending;
  // The tool lets go of the command before it is pushed or deleted, so that neither the destructor
  // nor the next BeginUndo() deletes it a second time.
  mPending = nullptr;
  command->loadInfoFromBundle(bundle);
  // The stack already holds the new crop, so the command is marked as applied before the undo
  // stack gets it.
  command->applied = true;
  // With no undo stack the step is lost and an error is returned, but the crop itself remains in
  // the record.
  if (stack == nullptr) {
    delete command;
    return logged("KLCropToolCtrlr2::EndUndo() no undo stack", kZRBadArgumentErr);
  }
  stack->push(command);
  return 0;
}

void KLCropToolCtrlr2::InitializeAttributes(HBXCropType type, ZRPreviewScene scene, ZROrientation orientation) {
  (void)scene;
  (void)orientation;
  if (mStack == nullptr) return;
  // Read before setCropInfo() below writes a record, since afterwards the answer could no longer
  // tell whether the photo came with a crop.
  const bool hadCrop = mStack->cropBundle() != nullptr;
  mCropType = type;
  // The undo state is captured here, ahead of the first write to the record, so that it holds the
  // crop as the user left it and still enabled.
  BeginUndo();
  ZRCoreStackCropInfo info;
  mStack->cropInfo(info);
  // While the tool is in use the crop is switched off, so the whole photo stays visible around the
  // rectangle. OrderOut() and ApplyCrop() switch it on again.
  info.enabled = false;
  // A photo never cropped shows whole.
  if (info.rect.width <= 0 || info.rect.height <= 0) {
    info.rect = sourceRect();
    info.angle = 0;
  }
  mStack->setCropInfo(info);
  // The record's centre turned back into the straightened view.
  const ZRPointF centre = turned(centreOf(info.rect), centreOf(filteredRect()), -info.angle);
  // Just the centre is turned; the size is kept and the rectangle stays upright. With a 400 x 300
  // filtered image, an angle of 90 and a 100 x 60 record centred at (200, 200), the centre becomes
  // (250, 150) and the rectangle starts at (200, 120). ApplyCrop() turns it the other way and gets
  // (200, 200) back.
  mCropRect = mAnchorRect =
      ZRRectF{centre.x - info.rect.width / 2, centre.y - info.rect.height / 2, info.rect.width, info.rect.height};
  mCropAngle = info.angle;
  if (mBar != nullptr) mBar->enableApplyReset(true);
  if (ZRCoreViewController* controller = viewController()) {
    controller->zoomToFit();
    redraw();
  }
  if (HBXDoc* doc = GetDoc(); doc != nullptr && doc->nativeDoc() != nullptr) {
    __ZRDoc* native = doc->nativeDoc();
    mDensity = {static_cast<int32_t>(ZRDocGetDensityX(native)), static_cast<int32_t>(ZRDocGetDensityY(native)),
                ZRDocGetDensityUnit(native)};
    mResolutionUnits = mDensity[2];
    // A document without a density keeps the resolution the tool has.
    const int32_t density = static_cast<int32_t>(mResolutionUnits == 2 ? mDensity[0] * klcrop::kCentimetresPerInch : mDensity[0]);
    if (density > 0) mResolution = density;
  }
  if (mPresets != nullptr) {
    // A source size that is already known is kept; ResetState() is the place that replaces it
    // regardless.
    if (!mPresets->HasSourceSize()) mPresets->SetSourceSize(mAnchorRect.width, mAnchorRect.height, kHBXCropDimensionUnitsPixels);
    KLSettings& settings = mServices.settings();
    // These are the values ApplyCrop() stored with the last crop.
    QString category = settings.cropCurrentPresetCategoryV2();
    QString name = settings.cropCurrentPresetNameV2();
    float width = static_cast<float>(settings.cropCurrentPresetWidthV2());
    float height = static_cast<float>(settings.cropCurrentPresetHeightV2());
    // A photo that already has a crop opens as free form, so that the remembered preset does not
    // reshape it.
    if (hadCrop) category = name = QStringLiteral(kHBXCropFreeFormCategoryStr);
    const bool free = hadCrop || name == QLatin1String(kHBXCropFreeFormCategoryStr);
    const bool sourceRatio = name == QLatin1String(kHBXCropOrigAspectRatioStr);
    mPresetMode = free ? 0 : 1;
    // Free form, the original ratio and a missing size all start from the rectangle the tool
    // opened with. ApplyCrop() stores 0 x 0 for a free crop, which ends up here.
    if (free || sourceRatio || width <= 0 || height <= 0) {
      width = mAnchorRect.width;
      height = mAnchorRect.height;
    }
    mPresets->SetCurrentPreset(category, name, kHBXCropDimensionUnitsPixels, width, height);
    int index = -1;
    // If the preset is not found, the category and index set earlier remain.
    if (mPresets->GetSavedUserPreset(category, index)) {
      mPresetCategory = category;
      mPresetIndex = index;
    }
    // Each call fits the crop anew, and the second one works with the width that the first one
    // left in mTargetSize.
    setNoUpdate(0, width);
    setNoUpdate(1, height);
    // setNoUpdate() has locked the crop, so the lock is now set to suit the mode. In mode 1 the
    // target becomes the size of the fitted rectangle; in free form the target is zeroed and the
    // rectangle can be dragged to any shape.
    SetCropLock(mPresetMode == 1);
  }
  RefreshTOB();
}

// Counterpart of OrderOut(): the crop is switched off in the record while the tool is in front.
// The record is written back only if it could be read, so a failed read can't overwrite it with
// defaults.
void KLCropToolCtrlr2::OrderIn() {
  if (mStack != nullptr) {
    ZRCoreStackCropInfo info;
    if (mStack->cropInfo(info) == 0) {
      info.enabled = false;
      mStack->setCropInfo(info);
    }
    if (mBar != nullptr) mBar->enableDocumentRotation(mStack->canRotate());
  }
  if (mLayer != nullptr) {
    // The view may have changed its size since the tool was installed.
    fitLayerToView();
    // Brings the layer up to date with fields that InitializeAttributes() may have set without
    // telling it.
    mLayer->setCropRect(mCropRect);
    mLayer->setAngle(mCropAngle);
  }
}

// Switches the record's crop on again so the photo shows cropped once the tool leaves. Rectangle
// and angle are written back as they were read; edits held in mCropRect reach the record through
// ApplyCrop().
void KLCropToolCtrlr2::OrderOut() {
  if (mStack != nullptr) {
    ZRCoreStackCropInfo info;
    if (mStack->cropInfo(info) == 0) {
      info.enabled = true;
      mStack->setCropInfo(info);
    }
  }
  redraw();
}

// The comparison is with the whole filtered image, not with the crop the tool opened with, so a
// photo that arrives with a smaller crop reads as modified before any edit.
bool KLCropToolCtrlr2::IsModified() { return !sameRect(mCropRect, filteredRect()); }

void KLCropToolCtrlr2::ApplyCrop() {
  if (mStack == nullptr) return;
  // The preset remembered for the next photo; without an entry, free form.
  HBXCropToolData* entry = GetPresetData(mPresetCategory, mPresetIndex);
  const QString category = entry != nullptr ? mPresetCategory : QStringLiteral(kHBXCropFreeFormCategoryStr);
  const QString name = entry != nullptr ? entry->presetName() : QStringLiteral(kHBXCropFreeFormCategoryStr);
  // A free crop is stored with size 0 x 0, which InitializeAttributes() reads as "use the size of
  // the rectangle".
  const bool sized = entry != nullptr && entry->cropMode() != kHBXCropModeFreeForm;
  const float width = sized ? ToDimensionUnits(GetWidth(), mDimensionUnits, mAnchorRect.width) : 0;
  const float height = sized ? ToDimensionUnits(GetHeight(), mDimensionUnits, mAnchorRect.height) : 0;
  {
    KLSettings& settings = mServices.settings();
    settings.setCropCurrentPresetCategoryV2(category);
    settings.setCropCurrentPresetNameV2(name);
    settings.setCropCurrentPresetWidthV2(width);
    settings.setCropCurrentPresetHeightV2(height);
  }
  if (mPresets != nullptr) mPresets->SetCurrentPreset(category, name, kHBXCropDimensionUnitsPixels, width, height);
  if (mBar != nullptr) mBar->enableApplyReset(false);

  // The record is built from scratch rather than read and changed, so enabled, angle and rectangle
  // are all set here.
  ZRCoreStackCropInfo info;
  info.enabled = true;
  info.angle = mCropAngle;
  // The opposite turn to the one in InitializeAttributes(): the tool works on an upright
  // rectangle, while the record wants its centre turned with the photo. Both must use the same
  // pivot and opposite signs, or the crop would shift each time it is opened and applied.
  const ZRPointF centre = turned(centreOf(mCropRect), centreOf(filteredRect()), mCropAngle);
  info.rect = ZRRectF{centre.x - mCropRect.width / 2, centre.y - mCropRect.height / 2, mCropRect.width, mCropRect.height};
  mStack->setCropInfo(info);
  if (HBXDoc* doc = GetDoc()) {
    if (HBXToolManager* tools = doc->toolManager()) tools->SetCurrentTool(kHBXPreviewerToolPanZoom, 0);
  }
  if (ZRCoreViewController* controller = viewController()) controller->zoomToFit();
  // Must follow setCropInfo(), since EndUndo() reads the state after the crop from the stack.
  EndUndo();
  RefreshTOB();
}

// Goes back to the whole photo at angle 0 and makes that the new starting point. The record is
// written first, then the tool's own fields, then the anchors, which are copies of those fields.
void KLCropToolCtrlr2::ResetState() {
  if (KLDoc* doc = dynamic_cast<KLDoc*>(GetDoc())) doc->cancelCrop();
  mResolutionUnits = mDensity[2];
  const int32_t density = static_cast<int32_t>(mResolutionUnits == 2 ? mDensity[0] * klcrop::kCentimetresPerInch : mDensity[0]);
  // As on opening, a density of 0 leaves the resolution alone, because sizes can't be converted
  // with a resolution of 0.
  if (density > 0) mResolution = density;
  if (mStack != nullptr) {
    ZRCoreStackCropInfo info;
    mStack->cropInfo(info);
    info.rect = sourceRect();
    info.angle = 0;
    mStack->setCropInfo(info);
    SetCropRect(info.rect);
    SetCropAngle(0);
    mAnchorRect = mCropRect;
    mAnchorAngle = mCropAngle;
    // The crop the photo had is gone: that is one undo step too.
    if (mPending != nullptr) EndUndo();
  }
  if (mPresets != nullptr) {
    mPresets->ResetToolState();
    // Comes after ResetToolState(), and uses the anchor set above, so the presets measure against
    // the whole photo.
    mPresets->SetSourceSize(mAnchorRect.width, mAnchorRect.height, kHBXCropDimensionUnitsPixels);
  }
  mPresetCategory = QStringLiteral(kHBXCropFreeFormCategoryStr);
  mPresetIndex = 0;
  resetTOB();
  mGlobalAngle = 0;
  if (mBar != nullptr) mBar->enableApplyReset(true);
  if (ZRCoreViewController* controller = viewController()) controller->zoomToFit();
  RefreshTOB();
}

// ---- Presets and sizes ----------------------------------------------------------------------------

float KLCropToolCtrlr2::ToDimensionUnits(float pixels, int units, float reference) const {
  return klcrop::toUnits(pixels, units, static_cast<float>(mResolution), reference);
}

float KLCropToolCtrlr2::FromDimensionUnits(float value, int units, float reference) const {
  return klcrop::fromUnits(value, units, static_cast<float>(mResolution), reference);
}

// Returns to the first free form entry. If that entry carries another name it is a real preset and
// is loaded through SetPreset(); otherwise, or with no entry at all, the lock, ratio and target
// sizes are emptied.
void KLCropToolCtrlr2::resetTOB() {
  if (mPresets != nullptr) {
    mPresetCategory = QStringLiteral(kHBXCropFreeFormCategoryStr);
    mPresetIndex = 0;
    HBXCropToolData* entry = GetPresetData(mPresetCategory, mPresetIndex);
    if (entry != nullptr && entry->presetName() != QLatin1String(kHBXCropFreeFormCategoryStr)) {
      SetPreset(mPresetCategory, mPresetIndex);
      return;
    }
  }
  mAspectRatio = {0, 0};
  SetCropLock(false);
  mPresetMode = 0;
  mSavedTargetSize = {0, 0};
  mTargetSize = {0, 0};
}

HBXCropToolData* KLCropToolCtrlr2::GetPresetData(const QString& category, int index) {
  return klcrop::presetData(mPresets, category, index);
}

bool KLCropToolCtrlr2::IsManageSizePreset(const QString& category, int index) {
  return mPresets != nullptr && mPresets->IsManageSizePreset(category, index);
}

void KLCropToolCtrlr2::GetPreset(QString& category, int& index) {
  category = mPresetCategory;
  index = mPresetIndex;
}

void KLCropToolCtrlr2::SetPreset(const QString& category, int index) {
  HBXCropToolData* entry = GetPresetData(category, index);
  // An unknown preset changes nothing, so the current one stays selected.
  if (entry == nullptr) return;
  const float hv = entry->horizontalValue(), vv = entry->verticalValue();
  const ZRRectF s = sourceRect();
  const float W = s.width, H = s.height;
  // Turns the preset to lie like the photo. On a 600 x 400 photo a 2 x 3 preset has vv > hv and
  // becomes 3 x 2; on a 400 x 600 photo 3 x 2 becomes 2 x 3. A square photo keeps the preset's own
  // order.
  const bool swap = W > H ? vv > hv : (H > W && hv > vv);
  const float widthValue = swap ? vv : hv, heightValue = swap ? hv : vv;
  mPresetMode = entry->cropMode();
  if (mPresetMode == kHBXCropModeFreeForm) {
    mTargetSize = {0, 0};
    mAspectRatio = {0, 0};
  } else {
    mTargetSize = {FromDimensionUnits(widthValue, mDimensionUnits, W), FromDimensionUnits(heightValue, mDimensionUnits, H)};
    // The ratio is set just for the fitting below and zeroed again afterwards; the lasting size is
    // in mTargetSize.
    mAspectRatio = mTargetSize;
    const ZRRectF fitted = ApplyAspectRatio(s);
    SetCropRect(ConstrainCropRect(fitted, mAnchorRect, fitted, mCropAngle, false));
    mAspectRatio = {0, 0};
  }
  // Set directly rather than through SetCropLock(), which would replace the preset's target size
  // with the size of the fitted rectangle.
  mLocked = mPresetMode != kHBXCropModeFreeForm;
  mPresetCategory = category;
  mPresetIndex = index;
  if (mBar != nullptr) {
    mBar->enableApplyReset(true);
    mBar->setCropPreset(entry);
  }
  redraw();
  RefreshTOB();
}

// A target of 0 means that side is not fixed, and the current size of the rectangle is reported
// instead.
float KLCropToolCtrlr2::GetWidth() { return mTargetSize[0] > 0 ? mTargetSize[0] : mCropRect.width; }
float KLCropToolCtrlr2::GetHeight() { return mTargetSize[1] > 0 ? mTargetSize[1] : mCropRect.height; }

// Locking fixes the size the crop has at this moment. Unlocking zeroes the target, so GetWidth()
// and GetHeight() follow the rectangle again.
void KLCropToolCtrlr2::SetCropLock(bool locked) {
  mLocked = locked;
  if (locked) mTargetSize = {mCropRect.width, mCropRect.height};
  else mTargetSize = {0, 0};
}

// Sets one side, 0 for the width and 1 for the height, and refits the crop within the anchor
// rectangle. An unlocked crop is locked first, which gives the other side its present size: on a
// free 600 x 400 crop a width of 300 pixels makes the target 300 x 400, a ratio of 3 to 4. It
// neither redraws nor refreshes the bar, so two sides can be set in a row.
void KLCropToolCtrlr2::setNoUpdate(int side, float value) {
  if (!mLocked) SetCropLock(true);
  const int other = 1 - side;
  const float reference = side == 0 ? mAnchorRect.width : mAnchorRect.height;
  mTargetSize[static_cast<size_t>(side)] = FromDimensionUnits(value, mDimensionUnits, reference);
  if (mTargetSize[static_cast<size_t>(other)] == 0)
    mTargetSize[static_cast<size_t>(other)] = other == 0 ? mAnchorRect.width : mAnchorRect.height;
  mAspectRatio = mTargetSize;
  const ZRRectF fitted = ApplyAspectRatio(mAnchorRect);
  const ZRRectF kept = ConstrainCropRect(fitted, mAnchorRect, fitted, mCropAngle, false);
  mAspectRatio = {0, 0};
  SetCropRect(kept);
}

void KLCropToolCtrlr2::SetWidth(float width) {
  setNoUpdate(0, width);
  redraw();
  // A typed size no longer matches the chosen preset, so the custom one is selected before
  // RefreshTOB() shows the preset in the bar.
  SetUpdateCustomPreset();
  RefreshTOB();
}

void KLCropToolCtrlr2::SetHeight(float height) {
  setNoUpdate(1, height);
  redraw();
  SetUpdateCustomPreset();
  RefreshTOB();
}

// Swaps the fixed sides, so a 300 x 200 target becomes 200 x 300, and fits the crop to the new
// ratio. With no target at all the photo's own sides are swapped: a 600 x 400 photo gives the
// ratio 400 to 600 and the target stays empty. The old target is kept in mSavedTargetSize.
void KLCropToolCtrlr2::FlipWidthHeight() {
  mSavedTargetSize = mTargetSize;
  const float tw = mTargetSize[0], th = mTargetSize[1];
  if (tw != 0) mTargetSize[1] = tw;
  if (th != 0) mTargetSize[0] = th;
  const ZRRectF s = sourceRect();
  mAspectRatio = {th != 0 ? th : s.height, tw != 0 ? tw : s.width};
  const ZRRectF fitted = ApplyAspectRatio(s);
  const ZRRectF kept = ConstrainCropRect(fitted, mAnchorRect, fitted, mCropAngle, false);
  mAspectRatio = {0, 0};
  SetCropRect(kept);
}

void KLCropToolCtrlr2::ToggleWidthHeight() {
  FlipWidthHeight();
  RefreshTOB();
  if (ZRCoreViewController* controller = viewController()) controller->zoomToFit();
  redraw();
}

void KLCropToolCtrlr2::SetResolution(int resolution) {
  // The number arrives in the unit shown in the bar and is turned into a value per inch first, as
  // mResolution is held that way.
  klcrop::changeResolution(mTargetSize, mResolution, klcrop::perInch(resolution, mResolutionUnits));
  RefreshTOB();
}

void KLCropToolCtrlr2::SetUpdateCustomPreset() {
  if (mPresets == nullptr) return;
  QString category;
  int index = 0;
  HBXCropToolData* custom = mPresets->GetInternalCustomPreset(category, index);
  // Without a custom entry the selected preset and its mode stay as they are.
  if (custom == nullptr) return;
  mPresetCategory = category;
  mPresetIndex = index;
  // A mode other than 0 also makes RefreshTOB() enable the flip button.
  mPresetMode = 1;
  const ZRRectF s = sourceRect();
  custom->setCropMode(kHBXCropModeRatio);
  custom->setPresetName(QStringLiteral(kHBXCropInternalCustomSizesStr));
  // The source size is the reference here because SetPreset() converts back with the same one; a
  // different reference could change the size when the entry is chosen again.
  custom->setHorizontalValue(ToDimensionUnits(mTargetSize[0], mDimensionUnits, s.width));
  custom->setVerticalValue(ToDimensionUnits(mTargetSize[1], mDimensionUnits, s.height));
  custom->setDimensionUnits(mDimensionUnits);
  if (mBar != nullptr) mBar->setCropPreset(custom);
}

void KLCropToolCtrlr2::GetCurrentCropPreset(float& width, float& height, QString& unitName) {
  width = height = 0;
  unitName = HBXCropPresets::GetDimensionUnitName(mDimensionUnits);
  // A unit without a name leaves both sizes at 0, so callers should expect 0 x 0 with an empty
  // name.
  if (unitName.isEmpty()) return;
  const ZRRectF s = sourceRect();
  width = ToDimensionUnits(GetWidth(), mDimensionUnits, s.width);
  height = ToDimensionUnits(GetHeight(), mDimensionUnits, s.height);
}

void KLCropToolCtrlr2::RotateDocument(int angle) {
  if (mStack == nullptr) return;
  // An angle of 90 selects direction 2 and any other value direction 3, so -90 and 270 act alike.
  // A failure is logged but not reported to the caller.
  const int32_t result = mStack->rotateDirection(angle == 90 ? 2 : 3, false, true);
  logged("KLCropToolCtrlr2::RotateDocument()", result);
}

// ---- Signals ------------------------------------------------------------------------------------

int KLCropToolCtrlr2::ConnectApplyCropSignalToReceiver(QObject* receiver, const char* member) {
  // The six methods here differ in the signal and in the first argument, true to connect and false
  // to disconnect. To undo a connection, pass the same receiver and member as when it was made.
  return klcrop::relaySignal(true, this, SIGNAL(applyCropSignal()), receiver, member);
}
int KLCropToolCtrlr2::ConnectResetCropSignalToReceiver(QObject* receiver, const char* member) {
  return klcrop::relaySignal(true, this, SIGNAL(resetCropSignal()), receiver, member);
}
int KLCropToolCtrlr2::ConnectCropControllerChangedSignalToReceiver(QObject* receiver, const char* member) {
  return klcrop::relaySignal(true, this, SIGNAL(cropControllerChangedSignal()), receiver, member);
}
int KLCropToolCtrlr2::DisconnectApplyCropSignalToReceiver(QObject* receiver, const char* member) {
  return klcrop::relaySignal(false, this, SIGNAL(applyCropSignal()), receiver, member);
}
int KLCropToolCtrlr2::DisconnectResetCropSignalToReceiver(QObject* receiver, const char* member) {
  return klcrop::relaySignal(false, this, SIGNAL(resetCropSignal()), receiver, member);
}
int KLCropToolCtrlr2::DisconnectCropControllerChangedSignalToReceiver(QObject* receiver, const char* member) {
  return klcrop::relaySignal(false, this, SIGNAL(cropControllerChangedSignal()), receiver, member);
}
