// The crop tool of the old preview: its life, the overlay's messages, the pointer, the keys,
// the angle control and whole turns. The geometry of one step is in KLCropToolGeometry, the
// sizes, presets and commit in KLCropToolPresets.
#include "KLCropToolCtrlr.h"

#include "KLCropCursors.h"
#include "KLCropOptionsBar.h"
#include "KLCropToolSizing.h"
#include "KLDoc.h"
#include "KLSettings.h"
#include "KLUtils.h"

#include <HBX/HBXCursorChanger.h>

#include <ZRImaging/ZRMessageParams.h>
#include <ZRImaging/ZRPreviewUtils.h>
#include <ZRQtBase/ZRQtLocale.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>

#include <algorithm>
#include <cmath>

namespace {

// The array reference fixes the literal at four characters plus the terminator, so a code of
// another length does not compile.
constexpr ZRCropOverlayGripper code(const char (&text)[5]) { return ZRFourCharCode(text); }

constexpr ZRCropOverlayGripper kGripRotate = code("grRO");
constexpr ZRCropOverlayGripper kGripBody = code("grDB");
// SetGripperCursor stores this code as 0, so the rest of the tool tests mGripper against 0 to
// learn that no handle is active.
constexpr ZRCropOverlayGripper kGripNone = code("grBO");

// Besides being a neutral start value, this scene marks "no mouse-down scene": OnMouseUp stores it
// in mMouseDownScene and RotateBy compares against it.
ZRPreviewScene identityScene() {
  ZRPreviewScene scene{};
  ZRPreviewSceneIdentity(&scene);
  return scene;
}

ZROrientation identityOrientation() {
  ZROrientation orientation{};
  ZRPreviewIdentityOrientation(&orientation);
  return orientation;
}

}  // namespace

// The presets pointer is still null while clear runs here; Init fetches the store later.
KLCropToolCtrlr::KLCropToolCtrlr(const KLToolServices& services, QObject* parent)
    : HBXCropToolCtrlr(parent), mServices(services) {
  clear();
}

// The tool state in the shared preset store is reset first, then the retained bar is let go. The
// undo stack is only lent, so its pointer is dropped and nothing is deleted.
KLCropToolCtrlr::~KLCropToolCtrlr() {
  if (mPresets != nullptr) mPresets->ResetToolState();
  SetTOB(nullptr);
  mUndoStack = nullptr;
}

// Returns the tool to its state before any document. Both the constructor and Init call it, so an
// options bar bound before Init is unbound and has to be bound or created again. The scenes, the
// density and its unit must be set before resetData, which derives its values from them.
void KLCropToolCtrlr::clear() {
  mCropType = kHBXCropTypeNone;
  mGripper = 0;
  mDragStartOrientation = mInitialOrientation = mResetOrientation = mDocumentOrientation = identityOrientation();
  mDocumentScene = mInitialScene = mCommittedScene = mReferenceScene = mMouseDownScene = identityScene();
  mLastPoint = ZRPointF{0, 0};
  mDocumentDensity = {300, 300};
  mResolution = 300;
  mLocked = mShiftLock = mOptionGrid = mGestureActive = false;
  // Unit 2 counts per centimetre and 1 per inch. This default holds until InitializeAttributes
  // reads the unit from a native document.
  mDensityUnit = ZRQtLocale::isGermanLanguage() ? 2 : 1;
  SetTOB(nullptr);
  mPresetCategory.clear();
  mPresetIndex = 0;
  resetData();
}

// Goes back to the initial scene and orientation and drops the whole turns. InitializeAttributes
// must therefore store its scene, orientation and density before calling this.
// mDocumentOrientation and the overlay's rectangle are not touched here.
void KLCropToolCtrlr::resetData() {
  mReferenceScene = mCommittedScene = mInitialScene;
  mResetOrientation = mInitialOrientation;
  SetResolutionUnits(mDensityUnit);
  // A document without a density keeps the resolution it has.
  const int32_t density = GetResolutionUnits() == 2 ? static_cast<int32_t>(mDocumentDensity[0] * 2.54)
                                                    : mDocumentDensity[0];
  if (density > 0) mResolution = density;
  resetOptionsState();
  mGlobalAngle = 0;
}

// Null both when there is no document and when the document is of another class, so callers test
// the result before using it.
KLDoc* KLCropToolCtrlr::klDoc() const { return dynamic_cast<KLDoc*>(GetDoc()); }

// Clears the tool, lets the base class set up, then loads the last used preset from the settings
// into the shared store. A base failure is returned as it is, and logged unless the user
// cancelled. A null preset store is no failure: the tool runs without presets, and other methods
// test mPresets for that reason.
int32_t KLCropToolCtrlr::Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host,
                              HBXDoc* doc) {
  clear();
  const int32_t result = HBXToolCtrlrBase::Init(widget, cursorChanger, host, doc);
  if (result != 0) {
    if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
    return result;
  }
  mPresets = HBXCropPresets::getInstance();
  if (mPresets == nullptr) return 0;
  {
    KLSettings& settings = mServices.settings();
    mPresets->SetCurrentPreset(
        settings.cropCurrentPresetCategory(), settings.cropCurrentPresetName(), settings.cropCurrenPresetDimUnits(),
        static_cast<float>(settings.cropCurrentPresetWidth()), static_cast<float>(settings.cropCurrentPresetHeight()));
  }
  // The unique connection keeps a second Init from connecting again, which would rebuild the
  // preset menu twice for each change of the store.
  connect(mPresets, &HBXCropPresets::UpdatePresets, this, &KLCropToolCtrlr::UpdatePresets, Qt::UniqueConnection);
  return 0;
}

__ZRPreviewOverlay* KLCropToolCtrlr::CreateOverlay() { return ZRPreviewOverlayCreateWithType(kZRPreviewOverlayCrop); }

QString KLCropToolCtrlr::OverlayID() const { return QStringLiteral("KLCropToolCtrlr::CropOverlay"); }

bool KLCropToolCtrlr::IsEnabled() const { return ZRPreviewOverlayIsEnabled(OverlayRef()); }
bool KLCropToolCtrlr::IsVisible() const { return ZRPreviewOverlayIsVisible(OverlayRef()); }
void KLCropToolCtrlr::SetEnabled(bool enabled) { ZRPreviewOverlaySetEnabled(OverlayRef(), enabled); }
void KLCropToolCtrlr::SetVisible(bool visible) { ZRPreviewOverlaySetVisible(OverlayRef(), visible); }
void KLCropToolCtrlr::SetUndoStack(HBXUndoStack* stack) {
  mUndoStack = stack;
  HBXToolCtrlrBase::SetUndoStack(stack);
}

void KLCropToolCtrlr::UpdateCursor() { SetGripperCursor(mGripper); }

// Creates the bar on first use. SetTOB retains it, so the Release that follows gives up the
// creator's reference and leaves the tool's own. Releasing before binding could destroy the bar
// too early.
MavrelCropOptionsBar* KLCropToolCtrlr::ToolOptionBar() {
  if (mBar == nullptr) {
    auto* bar = new KLCropOptionsBar(nullptr, this);
    SetTOB(bar);
    bar->Release();
  }
  return mBar;
}

void KLCropToolCtrlr::SetTOB(MavrelCropOptionsBar* bar) {
  klcrop::bindOptionsBar(this, mBar, bar, mPresets, false, mPresetCategory, mPresetIndex);
}

// Pushes the whole tool state to the bar through its update methods, which block the controls'
// signals; otherwise each shown value would come back as an edit. The change signal is emitted
// even when no bar is bound, so other listeners still hear of it.
void KLCropToolCtrlr::RefreshTOB() {
  if (mBar != nullptr && mPresets != nullptr) {
    const int units = GetDimensionUnits();
    mBar->setCropPreset(GetPresetData(mPresetCategory, mPresetIndex));
    // The reference scene's side is what percent is measured against, so RotateDocument replaces
    // that scene when the canvas turns.
    mBar->updateWidth(ToDimensionUnits(GetWidth(), units, mReferenceScene.rect.width));
    mBar->updateHeight(ToDimensionUnits(GetHeight(), units, mReferenceScene.rect.height));
    mBar->updateLevel(GetDisplayStraightenTool());
    mBar->updateDimensionUnits(units);
    mBar->setResolutionVisible(mCropMode == kHBXCropModeSize);
    mBar->setDimensionUnitsVisible(mCropMode != kHBXCropModeNone && mCropMode != kHBXCropModeRatio);
    // The stored value per inch is divided by 2.54 for display per centimetre and truncated: 300
    // shows as 118.
    mBar->updateResolution(GetResolutionUnits() == 2 ? static_cast<int>(mResolution / 2.54) : mResolution);
    mBar->updateResolutionUnits(GetResolutionUnits());
    mBar->enableWidthHeight(mLocked);
    mBar->enableFlipWidthHeight(mCropMode != kHBXCropModeNone && mCropMode != kHBXCropModeFreeForm);
    mBar->updateAngle(GetAngle());
  }
  emit cropControllerChangedSignal();
}

// Runs when the preset store signals a change. False asks for the full menu with its submenus.
void KLCropToolCtrlr::UpdatePresets() {
  if (mBar != nullptr && mPresets != nullptr) mBar->loadPresetCombo(mPresets->GetCategoryMap(), false);
}

// Starts a crop session on the current document, and does nothing if that is not a KLDoc. The
// density is read before resetData because the resolution is derived from it.
void KLCropToolCtrlr::InitializeAttributes(HBXCropType type, ZRPreviewScene scene, ZROrientation orientation) {
  KLDoc* doc = klDoc();
  if (doc == nullptr) return;
  mInitialScene = scene;
  mInitialOrientation = orientation;
  if (__ZRDoc* native = doc->nativeDoc()) {
    mDocumentDensity = {static_cast<int32_t>(ZRDocGetDensityX(native)), static_cast<int32_t>(ZRDocGetDensityY(native))};
    mDensityUnit = ZRDocGetDensityUnit(native);
  }
  resetData();
  mCropType = type;
  // The committed scene has to equal the new one before SetCropScene runs, since a difference
  // would enable the bar's apply and reset buttons on an untouched crop.
  mCommittedScene = mReferenceScene = mDocumentScene = scene;
  mResetOrientation = orientation;
  SetCropScene(scene);
  SetDocumentOrientation(orientation);
  doc->canvas().TransformDocument(orientation);
  // A source size already in the store is kept, so opening the tool again does not replace it with
  // the present scene's size.
  if (mPresets != nullptr && !mPresets->HasSourceSize())
    mPresets->SetSourceSize(scene.rect.width, scene.rect.height, kHBXCropDimensionUnitsPixels);
  RefreshTOB();
}

// Drops the preset and returns to free form even without a document. Cancelling the crop, clearing
// the saved preset in the settings and updating the bar happen only with one.
void KLCropToolCtrlr::ResetState() {
  if (mPresets != nullptr) mPresets->SetCurrentPreset(QString(), QString(), kHBXCropDimensionUnitsPixels, 0, 0);
  mPresetCategory = QStringLiteral(kHBXCropFreeFormCategoryStr);
  mPresetIndex = 0;
  resetData();
  KLDoc* doc = klDoc();
  if (doc == nullptr) return;
  doc->cancelCrop();
  {
    KLSettings& settings = mServices.settings();
    settings.setCropCurrentPresetCategory(QString());
    settings.setCropCurrentPresetName(QString());
    settings.setCropCurrentPresetWidth(0);
    settings.setCropCurrentPresetHeight(0);
    settings.setCropCurrentPresetDimUnits(kHBXCropDimensionUnitsPixels);
  }
  if (mBar != nullptr) mBar->enableApplyReset(false);
  doc->refresh(4);
  RefreshTOB();
}

// ---- The overlay ------------------------------------------------------------------------------

ZRPreviewScene KLCropToolCtrlr::GetCropScene() {
  ZRMessageParams params(ZRFourCharCode("gcrp"));
  params.SetFlag(true);
  params.SetResult(ZRVariant(identityScene()));
  SendOverlayMessage(&params);
  if (params.Result().isZRPreviewScene()) return params.Result().zrPreviewSceneValue();
  return identityScene();
}

// Sends the rectangle to the overlay. A scene that differs from the committed one enables apply
// and reset; an equal one leaves the buttons as they are, so moving back by hand does not disable
// them.
void KLCropToolCtrlr::SetCropScene(ZRPreviewScene scene) {
  if (mBar != nullptr && !sameScene(scene, mCommittedScene)) mBar->enableApplyReset(true);
  ZRMessageParams params(ZRFourCharCode("scrp"));
  params.AddParam(ZRVariant(scene));
  SendOverlayMessage(&params);
}

bool KLCropToolCtrlr::IsModified() { return !sameScene(GetCropScene(), mCommittedScene); }

// Describes the crop rectangle itself, not the photo's turn, so the angle stays at identity. With
// x 100 and width 400, offsetX is 100 and centerX is 300.
ZROrientation KLCropToolCtrlr::GetCropOrientation() {
  const ZRPreviewScene scene = GetCropScene();
  ZROrientation orientation = identityOrientation();
  orientation.offsetX = scene.rect.x;
  orientation.offsetY = scene.rect.y;
  orientation.centerX = scene.rect.x + scene.rect.width / 2;
  orientation.centerY = scene.rect.y + scene.rect.height / 2;
  return orientation;
}

// SetDocumentOrientation only stores its value; this call puts the stored orientation on the
// canvas and redraws.
void KLCropToolCtrlr::SyncDocument() {
  if (KLDoc* doc = klDoc()) {
    doc->canvas().TransformDocument(mDocumentOrientation);
    doc->refresh(4);
  }
}

void KLCropToolCtrlr::sendBool(uint32_t messageCode, bool value) {
  ZRMessageParams params(messageCode);
  params.AddParam(ZRVariant(value));
  SendOverlayMessage(&params);
}

void KLCropToolCtrlr::sendPoint(uint32_t messageCode, ZRPointF point) {
  ZRMessageParams params(messageCode);
  params.AddParam(ZRVariant(point));
  SendOverlayMessage(&params);
}

void KLCropToolCtrlr::SetDisplayDetailedGrid(bool on) { sendBool(ZRFourCharCode("sodg"), on); }

bool KLCropToolCtrlr::GetDisplayingDetailedGrid() {
  ZRMessageParams params(ZRFourCharCode("godg"));
  params.SetFlag(true);
  params.SetResult(ZRVariant(false));
  SendOverlayMessage(&params);
  return params.Result().isBool() && params.Result().boolValue();
}

void KLCropToolCtrlr::SetDisplayStraightenTool(bool on) { sendBool(ZRFourCharCode("dSst"), on); }

bool KLCropToolCtrlr::GetDisplayStraightenTool() {
  ZRMessageParams params(ZRFourCharCode("dGst"));
  params.SetFlag(true);
  params.SetResult(ZRVariant(false));
  SendOverlayMessage(&params);
  return params.Result().isBool() && params.Result().boolValue();
}

bool KLCropToolCtrlr::levelShown() { return GetDisplayStraightenTool(); }

// Both 0 and kGripNone store 0 and send an empty cursor image, but the hot spot is chosen from the
// argument: 0 passes -1, while kGripNone passes 0.
void KLCropToolCtrlr::SetGripperCursor(ZRCropOverlayGripper gripper) {
  mGripper = gripper == kGripNone ? 0 : gripper;
  if (HBXCursorChanger* changer = cursorChanger()) {
    const int hot = gripper == 0 ? -1 : 0;
    changer->setCursorImage(mGripper == 0 ? QString() : klcrop::cursorImage(mGripper), hot, hot);
  }
}

// Entry point for what the overlay reports. Key and mouse messages go to their handlers and end in
// one refresh of the document. A handle change only updates the cursor, and an unknown code or an
// unreadable parameter returns without redrawing.
void KLCropToolCtrlr::OverlayMessage(ZRMessageParams* params) {
  if (params == nullptr) return;
  const uint32_t messageCode = params->GetCode();
  auto pointOf = [params](ZRPointF& point) {
    ZRMouse* mouse = nullptr;
    if (params->ParamObject(0, &mouse) != 0) return false;
    point = ZRPointF{static_cast<float>(mouse->point.x), static_cast<float>(mouse->point.y)};
    return true;
  };
  KLDoc* doc = klDoc();
  ZRPointF point{0, 0};
  if (messageCode == kZRMessageKeyDown || messageCode == kZRMessageKeyUp) {
    ZRPreviewKeyEvent* key = nullptr;
    if (params->ParamObject(0, &key) != 0) return;
    if (messageCode == kZRMessageKeyDown) OnKeyDown(key->key, key->modifiers);
    else OnKeyUp(key->modifiers);
  } else if (messageCode == kZRMessageMouseDown) {
    if (!pointOf(point)) return;
    // The flag is set before the press is handled and cleared after the release, so OnKeyUp can
    // tell that a drag is running.
    mGestureActive = true;
    OnMouseDown(point);
  } else if (messageCode == kZRMessageMouseDrag) {
    if (!pointOf(point)) return;
    OnMouseDrag(point);
  } else if (messageCode == kZRMessageMouseUp) {
    if (!pointOf(point)) return;
    OnMouseUp(point);
    mGestureActive = false;
  } else if (messageCode == ZRFourCharCode("GrCH")) {
    ZRVariant* value = nullptr;
    ZRCropOverlayGripper reported = 0;
    if (params->ParamAs(0, ZRMessageParams::kInt32, &value) == 0) reported = static_cast<ZRCropOverlayGripper>(value->int32Value());
    // A report of 0, or one that cannot be read, is turned into kGripNone.
    SetGripperCursor(reported == 0 ? kGripNone : reported);
    return;
  } else {
    return;
  }
  if (doc != nullptr) doc->refresh(4);
}

// ---- Pointer and keys --------------------------------------------------------------------------

void KLCropToolCtrlr::showOnDocument(const ZROrientation& orientation) {
  SetDocumentOrientation(orientation);
  if (KLDoc* doc = klDoc()) doc->canvas().TransformDocument(orientation);
  RefreshTOB();
}

// Records where the gesture starts. With the level tool shown, the press starts a line instead,
// and the aspect ratio and drag start orientation are left alone.
void KLCropToolCtrlr::OnMouseDown(ZRPointF point) {
  if (klDoc() == nullptr) return;
  mLastPoint = point;
  mMouseDownScene = GetCropScene();
  if (mGripper == kGripRotate) SetDisplayDetailedGrid(true);
  if (levelShown()) {
    // Start and end are both put at the press, so the line begins with no length and no old end
    // point shows.
    sendPoint(ZRFourCharCode("sSts"), point);
    sendPoint(ZRFourCharCode("sSte"), point);
    return;
  }
  // A locked crop takes its ratio from the sides it has at the press, for example 600 by 400; an
  // unlocked one gets zeros.
  if (mLocked) mAspectRatio = {mMouseDownScene.rect.width, mMouseDownScene.rect.height};
  else mAspectRatio = {0, 0};
  mDragStartOrientation = mDocumentOrientation;
}

void KLCropToolCtrlr::OnMouseDrag(ZRPointF point) {
  if (klDoc() == nullptr) return;
  if (levelShown()) {
    // mLastPoint is left at the press on purpose: OnMouseUp uses it as the start of the level
    // line.
    sendPoint(ZRFourCharCode("sSte"), point);
    return;
  }
  if (mGripper == 0) return;
  ZRPreviewScene scene = GetCropScene();
  ZROrientation orientation = mDocumentOrientation;
  // Each step covers only the movement since the previous one. Update may refuse it and leave both
  // values unchanged, yet mLastPoint still moves on, so the refused movement is not added to the
  // next step.
  Update(mLastPoint, point, scene, orientation);
  SetCropScene(scene);
  showOnDocument(orientation);
  mLastPoint = point;
}

void KLCropToolCtrlr::OnMouseUp(ZRPointF point) {
  if (klDoc() == nullptr) return;
  ZRPreviewScene scene = GetCropScene();
  ZROrientation orientation = mDocumentOrientation;
  // The grid stays while Option is held, because then the key shows it and OnKeyUp will hide it.
  if (GetDisplayingDetailedGrid() && !KLUtils::isOptionKeyPressed()) SetDisplayDetailedGrid(false);
  if (levelShown()) {
    sendPoint(ZRFourCharCode("sSte"), point);
    // The drawn line sets the angle first, and the crop is then shrunk to fit the turned photo.
    // The line is emptied and the level tool switched off before showOnDocument, so the bar
    // already shows the level control off.
    StraightenDocument(mLastPoint, point, orientation);
    LimitRotate(scene, orientation);
    sendPoint(ZRFourCharCode("sSts"), ZRPointF{0, 0});
    sendPoint(ZRFourCharCode("sSte"), ZRPointF{0, 0});
    SetDisplayStraightenTool(false);
  }
  SetCropScene(scene);
  showOnDocument(orientation);
  if (mGripper == kGripBody) SetGripperCursor(0);
  // The identity scene marks the gesture as over, which lets the next key turn take a fresh
  // starting scene.
  mMouseDownScene = identityScene();
}

// Arrows move by 1 overlay point, or 10 with Shift. Option with left or right turns by one degree
// instead, whether or not Shift is held. Other keys, including the modifier keys themselves, reach
// the default case, which handles the grid and the temporary lock.
void KLCropToolCtrlr::OnKeyDown(int key, uint32_t modifiers) {
  if (klDoc() == nullptr) return;
  const bool option = (modifiers & Qt::AltModifier) != 0;
  const bool shift = (modifiers & Qt::ShiftModifier) != 0;
  const float step = shift ? 10.0f : 1.0f;
  switch (key) {
    case Qt::Key_Escape: Reset(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: Apply(); break;
    case Qt::Key_Left:
      if (option) RotateBy(-1);
      else NudgeCrop(2, step);
      break;
    case Qt::Key_Right:
      if (option) RotateBy(1);
      else NudgeCrop(3, step);
      break;
    case Qt::Key_Up: NudgeCrop(0, step); break;
    case Qt::Key_Down: NudgeCrop(1, step); break;
    default:
      if (option) {
        mOptionGrid = true;
        SetDisplayDetailedGrid(true);
      }
      // Shift locks only a crop that is not locked yet, and mShiftLock remembers that. Without it,
      // releasing Shift would also undo a lock the user had set.
      if (shift && !mLocked) {
        SetCropLock(true);
        mShiftLock = true;
      }
      break;
  }
}

// The modifiers are those still held, so a missing bit means that the key is up.
void KLCropToolCtrlr::OnKeyUp(uint32_t modifiers) {
  if (klDoc() == nullptr) return;
  if ((modifiers & Qt::ShiftModifier) == 0 && mShiftLock) {
    SetCropLock(false);
    mShiftLock = false;
  }
  // While the rotate handle is being dragged the grid must stay, so releasing Option leaves it on
  // and OnMouseUp hides it.
  if ((modifiers & Qt::AltModifier) == 0 && mOptionGrid && !(mGripper == kGripRotate && mGestureActive)) {
    SetDisplayDetailedGrid(false);
    mOptionGrid = false;
  }
}

// Directions are 0 up, 1 down, 2 left and 3 right. The amount is in overlay points, so the
// distance in full-size pixels depends on the magnification.
void KLCropToolCtrlr::NudgeCrop(int direction, float amount) {
  if (klDoc() == nullptr) return;
  ZRPreviewScene scene = GetCropScene();
  ZROrientation orientation = mDocumentOrientation;
  const ZRPointF start =
      Point100ToMip(ZRPointF{scene.rect.x + scene.rect.width / 2, scene.rect.y + scene.rect.height / 2});
  ZRPointF end = start;
  if (direction == 0) end.y -= amount;
  else if (direction == 1) end.y += amount;
  else if (direction == 2) end.x -= amount;
  else end.x += amount;
  // Update acts according to the current gripper, so the nudge runs as a body drag and passes the
  // same checks as a pointer step.
  mGripper = kGripBody;
  Update(start, end, scene, orientation);
  SetCropScene(scene);
  showOnDocument(orientation);
}

void KLCropToolCtrlr::RotateBy(float degrees) {
  if (klDoc() == nullptr) return;
  ZRPreviewScene scene = GetCropScene();
  ZROrientation orientation = mDocumentOrientation;
  // Key turns have no press to record a scene, so the first one takes the current crop. Later
  // turns keep it until another gesture or a reset replaces it.
  if (sameScene(mMouseDownScene, identityScene())) mMouseDownScene = scene;
  // Only the fine part is limited to 45 degrees either way, so the whole turns are taken off first
  // and added back. With a whole turn of 90 and an angle of 135, one more degree gives 46, is
  // clamped to 45 and stays at 135.
  orientation.angle = std::clamp(orientation.angle + degrees - static_cast<float>(mGlobalAngle), -kFineAngleLimit,
                                 kFineAngleLimit) +
                      static_cast<float>(mGlobalAngle);
  LimitRotate(scene, orientation);
  SetCropScene(scene);
  showOnDocument(orientation);
}

// ---- The angle control and whole turns -----------------------------------------------------------

void KLCropToolCtrlr::setTOBAngle(int angle) {
  if (klDoc() == nullptr) return;
  if (!mGestureActive) {
    SetDisplayDetailedGrid(true);
    mDragStartOrientation = mDocumentOrientation;
    mMouseDownScene = GetCropScene();
    mGestureActive = true;
  }
  ZRPreviewScene scene = GetCropScene();
  ZROrientation orientation = mDocumentOrientation;
  orientation.angle = static_cast<float>(angle + mGlobalAngle);
  LimitRotate(scene, orientation);
  SetCropScene(scene);
  showOnDocument(orientation);
}

void KLCropToolCtrlr::AngleChanging(int angle) {
  setTOBAngle(angle);
  if (KLDoc* doc = klDoc()) doc->refresh(4);
}

// Ends the series begun by AngleChanging. It also works alone, since setTOBAngle then starts the
// gesture that is closed here. The grid has to be hidden after that call, which may have just
// shown it.
void KLCropToolCtrlr::SetAngle(int angle) {
  setTOBAngle(angle);
  mGestureActive = false;
  SetDisplayDetailedGrid(false);
  if (KLDoc* doc = klDoc()) doc->refresh(4);
}

// The fine angle without the whole turns, truncated toward zero: 93.7 after a turn of 90 gives 3.
int KLCropToolCtrlr::GetAngle() { return static_cast<int>(mDocumentOrientation.angle - static_cast<float>(mGlobalAngle)); }

// Brings an angle into -179 to 180: 270 becomes -90 and -180 becomes 180. It corrects by one full
// turn only, so the input must lie between -539 and 540.
int KLCropToolCtrlr::wrapAngle(int angle) {
  if (angle >= 181) angle -= 360;
  if (angle <= -180) angle += 360;
  return angle;
}

// Turns accumulate in mGlobalAngle, but scene and orientation start again from the initial ones,
// so the current crop and fine angle are dropped. Two calls with 90 give 180 from the initial
// state, not a turn of an already turned scene.
void KLCropToolCtrlr::RotateDocument(int angle) {
  KLDoc* doc = klDoc();
  if (doc == nullptr) return;
  mGlobalAngle = wrapAngle(angle + mGlobalAngle);
  ZRPreviewScene scene = mInitialScene;
  ZROrientation orientation = mInitialOrientation;
  orientation.angle = static_cast<float>(mGlobalAngle);
  // Drawing stays off while canvas, overlay and orientation are changed one after another, so no
  // half-turned state is shown. A return added in between would have to switch it on again.
  doc->setDrawingEnabled(false);
  doc->canvas().RotateCanvasAndDocument(scene, orientation);
  mReferenceScene = scene;
  SetCropScene(scene);
  mResetOrientation = orientation;
  SetDocumentOrientation(orientation);
  doc->canvas().TransformDocument(orientation);
  resetOptionsState();
  RefreshTOB();
  doc->setDrawingEnabled(true);
  RefreshTOB();
  doc->refresh(4);
}

// Unlike RotateDocument, this keeps the current crop, shrunk if needed, and the fine angle.
void KLCropToolCtrlr::SetGlobalDocumentAngle(int angle) {
  KLDoc* doc = klDoc();
  if (doc == nullptr) return;
  angle = wrapAngle(angle);
  ZRPreviewScene scene = GetCropScene();
  ZROrientation orientation = mDocumentOrientation;
  // The old whole turn must be subtracted before mGlobalAngle is overwritten: from 0 to 90 with an
  // orientation of 5, the result is 95.
  orientation.angle = static_cast<float>(angle) + orientation.angle - static_cast<float>(mGlobalAngle);
  mGlobalAngle = angle;
  LimitRotate(scene, orientation);
  SetDocumentOrientation(orientation);
  SetCropScene(scene);
  RefreshTOB();
  doc->refresh(4);
}

// ---- Signals ------------------------------------------------------------------------------------

int KLCropToolCtrlr::ConnectApplyCropSignalToReceiver(QObject* receiver, const char* member) {
  return klcrop::relaySignal(true, this, SIGNAL(applyCropSignal()), receiver, member);
}
int KLCropToolCtrlr::ConnectResetCropSignalToReceiver(QObject* receiver, const char* member) {
  return klcrop::relaySignal(true, this, SIGNAL(resetCropSignal()), receiver, member);
}
int KLCropToolCtrlr::ConnectCropControllerChangedSignalToReceiver(QObject* receiver, const char* member) {
  return klcrop::relaySignal(true, this, SIGNAL(cropControllerChangedSignal()), receiver, member);
}
int KLCropToolCtrlr::DisconnectApplyCropSignalToReceiver(QObject* receiver, const char* member) {
  return klcrop::relaySignal(false, this, SIGNAL(applyCropSignal()), receiver, member);
}
int KLCropToolCtrlr::DisconnectResetCropSignalToReceiver(QObject* receiver, const char* member) {
  return klcrop::relaySignal(false, this, SIGNAL(resetCropSignal()), receiver, member);
}
int KLCropToolCtrlr::DisconnectCropControllerChangedSignalToReceiver(QObject* receiver, const char* member) {
  return klcrop::relaySignal(false, this, SIGNAL(cropControllerChangedSignal()), receiver, member);
}
