/*
 * Lets the user place, select, drag, change and delete the bugs of the stack's target bundle, from
 * the mouse, the keys and the options bar. The mouse and key handlers that Init installs on the
 * overlay keep the last hit in mHit, and a press acts on that hit. Mouse drags, slider moves and
 * the bar's buttons run between beginEdit and finishEdit, which turns a changed mask into one undo
 * step. With no bug selected, values go to the scratch bug, which AddBug copies for the next bug.
 * The bar is refilled from the current bug after changes.
 */
#include "KLMaskBugToolCtrlr2.h"

#include "KLEmitter.h"
#include "KLMaskBugCursors.h"
#include "KLMaskBugSignals.h"
#include "KLMaskBugMsg.h"
#include "KLMaskBugOptionsBar.h"
#include "KLMaskBugPresets.h"
#include "KLSettings.h"

#include <HBX/HBXCursorChanger.h>
#include <HBX/HBXDoc.h>
#include <HBX/HBXUndoStack.h>

#include <ZRImaging/ZRMessageParams.h>

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCmdBundleChange.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRQtView/ZRCoreViewUpdateInfo.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace {

// Init loads this preset. With no bug selected it lands in the scratch bug, so the first bug added
// starts from it.
constexpr HBXMaskBugPreset kDefaultPreset = 3;  // "LinearTop"

// Hands the result back unchanged, so a call can be wrapped where it stands. A cancel by the user
// is passed on but not written to the log.
int32_t logged(int32_t result, const char* file, int line) {
  if (result != kZRNoErr && result != kUserCancelledErr) ZRLogEvent(result, file, line);
  return result;
}
#define KL_LOGGED(result) logged((result), __FILE__, __LINE__)

// Rounds to the nearest whole percent for fractions from 0 up. A slider value of 29 is stored as
// 0.29f, and 0.29f * 100 may land a hair under 29; adding 0.5 before the cut gives 29 again, where
// a bare cast could give 28.
int percentOf(float fraction) { return int(fraction * 100.0f + 0.5f); }

// Two missing masks count as equal, one missing mask as a change; otherwise the contents are
// compared, not the pointers.
bool sameMask(ZRCoreStackMaskGroup* a, ZRCoreStackMaskGroup* b) { return (!a && !b) || (a && b && *a == *b); }

}  // namespace

KLMaskBugToolCtrlr2::KLMaskBugToolCtrlr2(const KLToolServices& services, QObject* parent)
    : KLToolCtrlr2(parent), mServices(services) {
  SetName(kHBXPreviewerToolMaskBug2);
  SetSupportsSmartObject(true);
  // Set on the overlay class, not on an object: Init creates the overlay later.
  ZRCoreViewOverlayMaskBug::setMaximumMaskBugsAllowed(kMaximumMaskBugsAllowed);
  // The scratch bug stands in from the start, so the bar's values always have a bug.
  mScratch = ZRPreviewBugModelCreate();
}

// An edit still open is dropped here without an undo step. The bar goes before the stack, so the
// RefreshTOB inside setStackCtrlr finds no bar and returns. The scratch bug goes last, because
// CurrentBug falls back on it.
KLMaskBugToolCtrlr2::~KLMaskBugToolCtrlr2() {
  if (mEditBundle) mEditBundle->Release();
  setTOB(nullptr);
  setStackCtrlr(nullptr);
  mPresets.reset();
  if (mScratch) ZRPreviewBugModelRelease(mScratch);
}

int32_t KLMaskBugToolCtrlr2::Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host,
                                  HBXDoc* doc) {
  const int32_t result = HBXToolCtrlrBase::Init(widget, cursorChanger, host, doc);
  if (result != kZRNoErr) return KL_LOGGED(result);
  auto* overlay = new ZRCoreViewOverlayMaskBug();
  // The handlers hold a plain pointer to the tool, so the overlay must deliver no events once the
  // tool is gone.
  overlay->setMouseHandler([this](QMouseEvent* event) {
    switch (event->type()) {
      case QEvent::MouseButtonPress: HandleMouseDown(event); break;
      case QEvent::MouseButtonRelease: HandleMouseUp(event); break;
      case QEvent::MouseMove: HandleMouseMove(event); break;
      default: break;
    }
  });
  overlay->setKeyHandler([this](QKeyEvent* event) {
    if (event->type() == QEvent::KeyPress) HandleKeyDown(event);
    else if (event->type() == QEvent::KeyRelease) HandleKeyUp(event);
  });
  overlay->setTargetBundle(targetBundle());
  installHiddenToolLayer(overlay);
  if (widget) SetOverlayOpacity(mServices.settings().maskingBugOpacity());
  // The presets must exist before SetCurrentPreset below: without them LoadMaskBugPreset reports
  // success and leaves the bug as it is.
  if (!mPresets) mPresets = KLMaskBugPresets::createForApplication();
  {
    const QSignalBlocker blocker(this);
    SetCurrentPreset(kDefaultPreset);
  }
  return kZRNoErr;
}

// The cast is unchecked, so the tool layer must be the overlay that Init installs. A null layer
// stays null, and callers test for it.
ZRCoreViewOverlayMaskBug* KLMaskBugToolCtrlr2::bugOverlay() const {
  return static_cast<ZRCoreViewOverlayMaskBug*>(toolLayer());
}

ZRCoreStackBundle* KLMaskBugToolCtrlr2::targetBundle() const { return mStack ? mStack->targetBundle() : nullptr; }

// Null for a bar of another class as well as for no bar, so callers skip the bug controls in both
// cases.
KLMaskBugOptionsBar* KLMaskBugToolCtrlr2::bar() const { return qobject_cast<KLMaskBugOptionsBar*>(optionBar()); }

void KLMaskBugToolCtrlr2::OrderIn() {
  KLToolCtrlr2::OrderIn();
  if (ZRCoreViewOverlayMaskBug* overlay = bugOverlay()) overlay->setTargetBundle(targetBundle());
  RefreshTOB();
}

void KLMaskBugToolCtrlr2::OrderOut() {
  // Leaving in the middle of a drag or a live edit keeps the change, with its undo step.
  mDragging = false;
  finishEdit();
  SetRunningBug(false);
  KLToolCtrlr2::OrderOut();
}

void KLMaskBugToolCtrlr2::UpdateCursor() {
  if (HBXCursorChanger* changer = cursorChanger()) changer->setMaskingBugAddCursor();
}

// ---- Wiring --------------------------------------------------------------------------------

void KLMaskBugToolCtrlr2::setStackCtrlr(ZRCoreStackCtrlr* controller) {
  // Setting the same controller again must not reach the code below, which would release it and
  // then go on using it.
  if (controller == mStack) return;
  if (mStack) {
    // The listener comes off while the reference is still held; after Release the controller may
    // be gone.
    mStack->removeListener(this);
    mStack->Release();
  }
  mStack = controller;
  if (mStack) {
    mStack->AddRef();
    mStack->addListener(this);
  }
  // The hit may name a bug of the old stack. mStack is already the new one here, so targetBundle
  // below asks the new stack.
  mHit = ZRBugHitRec();
  if (ZRCoreViewOverlayMaskBug* overlay = bugOverlay()) overlay->setTargetBundle(targetBundle());
  RefreshTOB();
}

void KLMaskBugToolCtrlr2::setTOB(MavrelToolOptionsBar* newBar) {
  MavrelToolOptionsBar* old = optionBar();
  if (old == newBar) {
    RefreshTOB();
    return;
  }
  // The tool keeps a reference on its bar; the bar only lends the tool (a reference each
  // way would keep both alive).
  if (newBar) newBar->AddRef();
  // The old bar forgets the tool before its reference is dropped, so a bar kept alive elsewhere
  // does not call into a tool it no longer serves.
  if (auto* oldBugBar = qobject_cast<KLMaskBugOptionsBar*>(old)) oldBugBar->setMaskBugToolCtrlr(nullptr);
  setOptionBar(newBar);
  if (old) old->Release();
  if (KLMaskBugOptionsBar* b = bar()) b->setMaskBugToolCtrlr(this);
  RefreshTOB();
}

// Fills each control from CurrentBug, so with no bug selected the bar shows the scratch bug, which
// is what the next added bug will look like.
void KLMaskBugToolCtrlr2::RefreshTOB() {
  KLMaskBugOptionsBar* b = bar();
  if (!b) return;
  b->updateButtonStates();
  b->updateBugPresetPopup(CurrentPreset());
  b->updateBugOpacitySlider(MaskOpacity());
  b->updateBugFeatherSlider(MaskFeatherSize());
  b->updateBugShapePopup(Shape());
}

void KLMaskBugToolCtrlr2::stackModelDidChange(ZRCoreStackChangeMsg* message) {
  (void)message;
  // The message is not looked at: whatever changed, the bar is filled again from the current
  // state.
  RefreshTOB();
}

void KLMaskBugToolCtrlr2::didChangeTargetBundle(ZRCoreStackBundle* bundle) {
  // A hit on the old bundle's bugs means nothing on the new one, and an edit of the old
  // one ends there with its step.
  mHit = ZRBugHitRec();
  mDragging = false;
  // Ends the edit on the bundle kept in mEditBundle, not on targetBundle, which may already be the
  // new one.
  finishEdit();
  if (ZRCoreViewOverlayMaskBug* overlay = bugOverlay()) overlay->setTargetBundle(bundle);
  RefreshTOB();
}

// ---- Queries -------------------------------------------------------------------------------

__ZRPreviewBugModel* KLMaskBugToolCtrlr2::SelectedBug() {
  ZRCoreStackBundle* bundle = targetBundle();
  return bundle ? bundle->selectedBug() : nullptr;
}

// Returns the bug itself, not a copy: a write through this pointer changes the selected bug in
// place.
__ZRPreviewBugModel* KLMaskBugToolCtrlr2::CurrentBug() {
  __ZRPreviewBugModel* selected = SelectedBug();
  return selected ? selected : mScratch;
}

int KLMaskBugToolCtrlr2::CurrentBugModelSelectorSize() {
  ZRCoreStackBundle* bundle = targetBundle();
  return bundle ? bundle->bugCount() : 0;
}

// On a selected bug this opens a live edit and leaves it open, so that further changes join the
// same undo step until something ends the edit.
void KLMaskBugToolCtrlr2::SetShape(ZRPreviewBugShape shape) {
  setShapeInternal(shape);
  if (KLMaskBugOptionsBar* b = bar()) b->updateBugShapePopup(shape);
}
ZRPreviewBugShape KLMaskBugToolCtrlr2::Shape() { return ZRPreviewBugModelGetBugShape(CurrentBug()); }
// This and the extent and rotation setters below write straight into the current bug. They open no
// edit, ask for no redraw and do not tell the stack, unlike the setters that go through
// setBugValue.
void KLMaskBugToolCtrlr2::SetCenterRI(ZRPointF center) { ZRPreviewBugModelSetBugCenterRI(CurrentBug(), center); }
ZRPointF KLMaskBugToolCtrlr2::CenterRI() { return ZRPreviewBugModelGetBugCenterRI(CurrentBug()); }
void KLMaskBugToolCtrlr2::SetVertExtentPercent(float percent) {
  ZRPreviewBugModelSetVertExtentPercent(CurrentBug(), percent);
}
float KLMaskBugToolCtrlr2::VertExtentPercent() { return ZRPreviewBugModelGetVertExtentPercent(CurrentBug()); }
void KLMaskBugToolCtrlr2::SetVertTopExtentPercent(float percent) {
  ZRPreviewBugModelSetVertTopExtentPercent(CurrentBug(), percent);
}
float KLMaskBugToolCtrlr2::VertTopExtentPercent() { return ZRPreviewBugModelGetVertTopExtentPercent(CurrentBug()); }
void KLMaskBugToolCtrlr2::SetVertBotExtentPercent(float percent) {
  ZRPreviewBugModelSetVertBotExtentPercent(CurrentBug(), percent);
}
float KLMaskBugToolCtrlr2::VertBotExtentPercent() { return ZRPreviewBugModelGetVertBotExtentPercent(CurrentBug()); }
void KLMaskBugToolCtrlr2::SetHorzExtentPercent(float percent) {
  ZRPreviewBugModelSetHorzRadiusPercent(CurrentBug(), percent);
}
float KLMaskBugToolCtrlr2::HorzExtentPercent() { return ZRPreviewBugModelGetHorzRadiusPercent(CurrentBug()); }
void KLMaskBugToolCtrlr2::SetRotation(float radians) { ZRPreviewBugModelSetRotationAngle(CurrentBug(), radians); }
float KLMaskBugToolCtrlr2::Rotation() { return ZRPreviewBugModelGetRotationAngle(CurrentBug()); }
ZRRect KLMaskBugToolCtrlr2::BugBoundsInImageCoords() {
  __ZRPreviewBugModel* bug = CurrentBug();
  return bug ? ZRPreviewBugModelGetBugBoundsInImageCoords(bug) : ZRRect{0, 0, 0, 0};
}
void KLMaskBugToolCtrlr2::DumpToLog() { ZRPreviewBugModelDumpToLog(CurrentBug()); }

void KLMaskBugToolCtrlr2::Start() { mRunningBug = true; }

void KLMaskBugToolCtrlr2::End() {
  mRunningBug = false;
  mServices.emitter.emitUpdateEditMenu();
}

// The value is a whole percent, as on the slider; the bug stores a fraction, so 40 becomes 0.4.
void KLMaskBugToolCtrlr2::SetMaskOpacity(int opacity) {
  setMaskOpacityInternal(opacity);
  if (KLMaskBugOptionsBar* b = bar()) b->updateBugOpacitySlider(opacity);
}
int KLMaskBugToolCtrlr2::MaskOpacity() { return percentOf(ZRPreviewBugModelGetMaskOpacityPercent(CurrentBug())); }
void KLMaskBugToolCtrlr2::SetMaskFeatherSize(int feather) {
  setMaskFeatherSizeInternal(feather);
  if (KLMaskBugOptionsBar* b = bar()) b->updateBugFeatherSlider(feather);
}
int KLMaskBugToolCtrlr2::MaskFeatherSize() {
  return percentOf(ZRPreviewBugModelGetFeatherAmountPercent(CurrentBug()));
}

// The overlay's opacity lives in the settings and not in a bug, so it takes no part in edits or
// undo.
void KLMaskBugToolCtrlr2::SetOverlayOpacity(int opacity) { mServices.settings().setMaskingBugOpacity(opacity); }
int KLMaskBugToolCtrlr2::OverlayOpacity() { return mServices.settings().maskingBugOpacity(); }

// ---- Presets -------------------------------------------------------------------------------

int32_t KLMaskBugToolCtrlr2::LoadMaskBugPreset(HBXMaskBugPreset preset, __ZRPreviewBugModel* model) {
  return mPresets ? mPresets->LoadMaskBugPreset(preset, model) : kZRNoErr;
}

// Preset 0 stands for no preset and changes nothing. Any other preset overwrites the current bug
// without an undo step of its own; TOBBugPresetChanged opens the edit around it.
void KLMaskBugToolCtrlr2::SetCurrentPreset(HBXMaskBugPreset preset) {
  if (preset == 0) return;
  LoadMaskBugPreset(preset, CurrentBug());
}

// No chosen preset is remembered: the answer is asked afresh from the current bug, and is 0
// without presets.
HBXMaskBugPreset KLMaskBugToolCtrlr2::CurrentPreset() {
  return mPresets ? mPresets->MaskBugPresetFromBugModel(CurrentBug()) : 0;
}

void KLMaskBugToolCtrlr2::StampCurrentPreset() {
  if (mPresets) mPresets->StampPreset(CurrentBug());
}

// Shows the popup as "no preset" after a value was changed by hand. The bug keeps its values,
// since SetCurrentPreset returns at once for 0.
void KLMaskBugToolCtrlr2::resetPresetDisplay() {
  SetCurrentPreset(0);
  if (KLMaskBugOptionsBar* b = bar()) b->updateBugPresetPopup(0);
}

// ---- Signals -------------------------------------------------------------------------------

#define KL_BUG_SIGNAL(Suffix, signature)                                                         \
  bool KLMaskBugToolCtrlr2::ConnectTo##Suffix(QObject* receiver, const char* member) {            \
    return klmaskbug::connectSignal(this, signature, receiver, member);                         \
  }                                                                                              \
  bool KLMaskBugToolCtrlr2::DisconnectFrom##Suffix(QObject* receiver, const char* member) {       \
    return klmaskbug::disconnectSignal(this, signature, receiver, member);                      \
  }
// Each entry of the list becomes a ConnectTo and a DisconnectFrom method. An entry added to the
// list also needs both declared in the class.
KL_MASK_BUG_SIGNALS(KL_BUG_SIGNAL)
#undef KL_BUG_SIGNAL

void KLMaskBugToolCtrlr2::DisconnectFromAllSignals(QObject* receiver) {
  // For QObject::disconnect a null receiver means every receiver, so without the test a null here
  // would cut all listeners off the tool.
  if (receiver != nullptr) QObject::disconnect(this, nullptr, receiver, nullptr);
}

// Without a bug the opacity, feather and shape of the message keep their initial values;
// HandleKeyDown sends its message that way.
void KLMaskBugToolCtrlr2::emitBugMessage(uint32_t message, __ZRPreviewBugModel* bug, HBXMaskBugPreset preset,
                                         uint32_t flags) {
  KLMaskBugMsg msg;
  msg.setMessage(message);
  msg.setFlags(flags);
  msg.setPreset(preset);
  if (bug != nullptr) {
    msg.setOpacity(percentOf(ZRPreviewBugModelGetMaskOpacityPercent(bug)));
    msg.setFeather(percentOf(ZRPreviewBugModelGetFeatherAmountPercent(bug)));
    msg.setShape(ZRPreviewBugModelGetBugShape(bug));
  }
  emit bugCtrlrMaskBugMsgSignal(msg);
}

// ---- Edits and undo ------------------------------------------------------------------------

int32_t KLMaskBugToolCtrlr2::beginEdit() {
  // One edit, one step: an edit left open (a live edit whose slider never reported its
  // end) is closed with its own step before the next opens.
  finishEdit();
  ZRCoreStackBundle* bundle = targetBundle();
  if (!mStack || !bundle) return kZRNotFoundErr;
  const int32_t result = KL_LOGGED(mStack->startBug());
  if (result != kZRNoErr) return result;
  // The edit holds its own reference, because the target bundle can change before the edit ends.
  // mEditBundle is set only after startBug has succeeded, so a non-null value means there is an
  // edit to end.
  bundle->AddRef();
  mEditBundle = bundle;
  return kZRNoErr;
}

// Ends the open edit, if there is one, and records it. With none open it only clears the live
// flag, so callers need not check first.
void KLMaskBugToolCtrlr2::finishEdit() {
  // Every end of an edit ends the live edit too: a later change opens a new one.
  mLiveEdit = false;
  if (!mEditBundle) return;
  ZRCoreStackBundle* bundle = mEditBundle;
  // Cleared before the calls into the bundle: should one of them lead back here, it finds no open
  // edit and does not end this one twice. The reference stays with the local pointer until the
  // Release below.
  mEditBundle = nullptr;
  if (KL_LOGGED(bundle->endBug()) == kZRNoErr) pushUndo(bundle);
  // The edit's copies of the mask belong to it alone, pushed or not.
  bundle->setStrokeBefore(nullptr);
  // Both copies are cleared only after pushUndo, which compares them and hands them to the
  // command.
  bundle->setStrokeAfter(nullptr);
  bundle->Release();
}

void KLMaskBugToolCtrlr2::pushUndo(ZRCoreStackBundle* bundle) {
  // An edit that left the mask as it was (a click on a bug, a drag back to where it
  // started) is no step.
  if (!mStack || sameMask(bundle->strokeBefore(), bundle->strokeAfter())) return;
  ZRCoreStackGroup* group = ZRCoreStackGroupFromBundle(bundle);
  if (!group) return;
  auto* command = new ZRCoreStackCmdBundleChange(mStack, group, bundle);
  command->setOrigMask(bundle->strokeBefore());
  command->setMask(bundle->strokeAfter());
  // The edit has already changed the mask by now, and the command is told so before it is pushed.
  command->applied = true;
  // The undo stack takes the command over. Without a stack it is deleted here, and the change
  // stays in the mask but cannot be undone.
  if (HBXUndoStack* undo = UndoStack()) undo->push(command);
  else delete command;
  mServices.emitter.emitUpdateEditMenu();
}

void KLMaskBugToolCtrlr2::refreshView() {
  // The overlay is redrawn even when there is no document or view controller to update.
  if (ZRCoreViewOverlayMaskBug* overlay = bugOverlay()) overlay->setNeedsDisplay();
  HBXDoc* doc = GetDoc();
  ZRCoreViewController* controller = doc ? doc->viewController() : nullptr;
  if (!controller) return;
  auto* info = new ZRCoreViewUpdateInfo(false, 0, true, 0);
  controller->update(info);
  info->Release();
}

// Applies one value to the selected bug inside a live edit, or to the scratch bug with no edit at
// all. For slider values 40, 55 and 70 the first call opens the edit and the next two find
// mLiveEdit set, so closing it gives one step, from the value before 40 to 70.
template <class Apply>
void KLMaskBugToolCtrlr2::setBugValue(Apply apply) {
  __ZRPreviewBugModel* selected = SelectedBug();
  if (!selected) {
    apply(mScratch);
    return;
  }
  // If no edit can be opened the value is still applied, without undo, and mLiveEdit stays false,
  // so the next value tries again.
  if (!mLiveEdit && beginEdit() == kZRNoErr) mLiveEdit = true;
  apply(selected);
  refreshView();
  if (mStack) mStack->invalidateBug(selected);
}

void KLMaskBugToolCtrlr2::setMaskOpacityInternal(int opacity) {
  setBugValue([opacity](__ZRPreviewBugModel* bug) { ZRPreviewBugModelSetMaskOpacityPercent(bug, float(opacity) / 100.0f); });
}

void KLMaskBugToolCtrlr2::setMaskFeatherSizeInternal(int feather) {
  setBugValue(
      [feather](__ZRPreviewBugModel* bug) { ZRPreviewBugModelSetFeatherAmountPercent(bug, float(feather) / 100.0f); });
}

void KLMaskBugToolCtrlr2::setShapeInternal(ZRPreviewBugShape shape) {
  setBugValue([shape](__ZRPreviewBugModel* bug) {
    // The inverted flag is written for each shape, not just the inverted one, so that going from
    // round inverted to another shape clears it.
    ZRPreviewBugModelSetInverted(bug, shape == kZRPreviewBugShapeRoundInverted);
    ZRPreviewBugModelSetBugShape(bug, shape);
  });
}

// Leaves an edit that is not live, such as that of a mouse drag, open. A second call after the
// first does nothing, so the changed and released reports of one slider can both end here.
void KLMaskBugToolCtrlr2::closeLiveEdit() {
  if (mLiveEdit) finishEdit();
}

// ---- Input ---------------------------------------------------------------------------------

ZRPointF KLMaskBugToolCtrlr2::worldPoint(QMouseEvent* event) const {
  // Hit tests, drags and mLastPoint share the space this returns, so event positions must pass
  // through here first. Without an overlay the position in the widget is used as it is.
  ZRCoreViewOverlayMaskBug* overlay = bugOverlay();
  if (!overlay) return ZRPointF{float(event->localPos().x()), float(event->localPos().y())};
  return overlay->localToWorld100(overlay->pointToPix(event->localPos()));
}

// Adds a copy of the current bug, so the new one takes over its shape, opacity and feather and
// differs in centre and rotation. The point is relative to the picture, (0.5, 0.5) being the
// middle. The method neither opens an edit nor checks the limit on bugs: both are up to the
// caller.
int32_t KLMaskBugToolCtrlr2::AddBug(ZRPointF relative) {
  if (!mStack) return KL_LOGGED(kZRNotFoundErr);
  __ZRPreviewBugModel* model = ZRPreviewBugModelCreate();
  if (!model) return KL_LOGGED(kZRAllocationErr);
  __ZRPreviewBugModel* from = CurrentBug();
  int32_t result = KL_LOGGED(ZRPreviewBugModelCopy(model, from));
  if (result == kZRNoErr) result = KL_LOGGED(ZRPreviewBugModelSetBugCenterRI(model, relative));
  if (result == kZRNoErr) {
    // The bug turns with the picture as shown: the view's rotation is taken off.
    ZRPreviewBugModelSetRotationAngle(model, ZRPreviewBugModelGetRotationAngle(from) - mStack->rotationAngleForward());
    // The running flag, the message and the bar come before addBug, so listeners hear of the bug
    // before it is in the stack, and also when adding it fails.
    Start();
    emitBugMessage(kZRMessageMouseDown, model, CurrentPreset(), 0xf);
    mServices.emitter.emitUpdateEditMenu();
    RefreshTOB();
    result = KL_LOGGED(mStack->addBug(model));
  }
  // Drops the reference from the creation, on success and failure alike.
  ZRPreviewBugModelRelease(model);
  return result;
}

// A press on a bug selects it and starts a drag. A press on no bug adds one there and drags it at
// once, so placing and moving it is a single undo step.
void KLMaskBugToolCtrlr2::HandleMouseDown(QMouseEvent* event) {
  mLastPoint = worldPoint(event);
  ZRCoreStackBundle* bundle = targetBundle();
  // A hit kept from before the mask changed (an undo between the move and the press) is
  // a hit on nothing.
  if (mHit.hit() && (!bundle || !bundle->bugBundleForModel(mHit.bugModel))) mHit = ZRBugHitRec();
  if (mHit.hit()) {
    // The bundle cannot be null in this branch: the check above clears a hit when there is none.
    emitBugMessage(kZRMessageMouseDown, mHit.bugModel, CurrentPreset(), 0xf);
    mServices.emitter.emitUpdateEditMenu();
    RefreshTOB();
    // The centre mark moves the bug as its body does, so the drag is told it holds the body.
    if (mHit.part == kZRPreviewBugPartCenterMark) mHit.part = kZRPreviewBugPartBody;
    if (beginEdit() == kZRNoErr) {
      bundle->setSelectedBug(mHit.bugModel);
      mDragging = true;
      RefreshTOB();
    }
  } else if (mStack && bundle) {
    // With a limit of 6, a mask of 5 bugs takes one more and a mask of 6 gives the warning.
    if (bundle->bugCount() > kMaximumMaskBugsAllowed - 1) {
      mDragging = false;
      mServices.emitter.emitWarnOfMaxMaskBugs();
    } else {
      const ZRRectF r = mStack->filteredImageRectAt100();
      // No picture, no place on it.
      if (r.width > 0 && r.height > 0) {
        const ZRPointF p = mStack->mapPointBackward(mLastPoint);
        // For a picture at (100, 50) of size 400 x 200, a press at (300, 100) gives (0.5, 0.25). A
        // press beside the picture gives values below 0 or above 1; they are not clamped here.
        const ZRPointF relative{(p.x - r.x) / r.width, (p.y - r.y) / r.height};
        if (beginEdit() == kZRNoErr) {
          if (AddBug(relative) == kZRNoErr) {
            // The drag that follows needs a hit on the new bug. CurrentBug gives it only because
            // addBug is expected to have selected it.
            mHit = ZRBugHitRec{CurrentBug(), kZRPreviewBugPartBody, 0};
            if (HBXCursorChanger* changer = cursorChanger()) changer->setHandPointingCursor();
            mDragging = true;
          } else {
            // The edit must not stay open after a failed add. With the mask unchanged, pushUndo
            // records no step.
            finishEdit();
          }
        }
      }
    }
  }
  refreshView();
}

void KLMaskBugToolCtrlr2::HandleMouseMove(QMouseEvent* event) {
  ZRPointF point = worldPoint(event);
  // Between drags a move only renews the hit and the cursor.
  if (!mDragging) {
    UpdateCursorAtPoint(point);
    return;
  }
  __ZRPreviewBugModel* bug = SelectedBug();
  ZRCoreViewOverlayMaskBug* overlay = bugOverlay();
  if (!bug || !overlay) return;
  emitBugMessage(kZRMessageMouseDrag, bug, 0, 3);
  RefreshTOB();
  // The overlay gets the step from the last point to this one, so mLastPoint moves on only after
  // the call.
  overlay->drag(point, mLastPoint, mHit);
  mLastPoint = point;
  refreshView();
  if (mStack) mStack->invalidateBug(bug);
}

void KLMaskBugToolCtrlr2::HandleMouseUp(QMouseEvent* event) {
  const ZRPointF point = worldPoint(event);
  // The undo step of a drag is recorded here, once, however many moves it had. A release without a
  // drag skips it but still sends its message.
  if (mDragging) {
    mDragging = false;
    finishEdit();
  }
  SetRunningBug(false);
  emitBugMessage(kZRMessageMouseUp, CurrentBug(), 0, 0);
  UpdateCursorAtPoint(point);
  refreshView();
}

void KLMaskBugToolCtrlr2::HandleKeyDown(QKeyEvent* event) {
  __ZRPreviewBugModel* bug = CurrentBug();
  if (!bug) return;
  // A key other than Shift clears the constraint, and so does the release of any key in
  // HandleKeyUp.
  ZRPreviewBugModelSetConstraintBitfield(bug, event->key() == Qt::Key_Shift ? kZRPreviewBugConstraintShift : 0);
  emitBugMessage(kZRMessageKeyDown, nullptr, 0, 0);
}

void KLMaskBugToolCtrlr2::HandleKeyUp(QKeyEvent* event) {
  (void)event;
  if (__ZRPreviewBugModel* bug = CurrentBug()) ZRPreviewBugModelSetConstraintBitfield(bug, 0);
}

void KLMaskBugToolCtrlr2::UpdateCursorAtPoint(ZRPointF world) {
  ZRCoreViewOverlayMaskBug* overlay = bugOverlay();
  // The next press acts on this hit and does no test of its own, so the hit must be renewed
  // whenever the pointer moves or a drag ends.
  mHit = overlay ? overlay->hitTest(world) : ZRBugHitRec();
  HBXCursorChanger* changer = cursorChanger();
  if (!changer) return;
  // A true result means the part has a cursor of its own. Otherwise the angle of the hit decides.
  if (klmaskbug::setCursorForPart(*changer, mHit.hit() ? mHit.part : 0)) return;
  // The arrows cross the bar: a bar along 0 degrees is dragged up and down.
  switch (mHit.angle) {
    case 0:
    // Opposite angles lie on the same line and share a cursor. Only these eight exact angles get
    // arrows; 30, for example, falls to the plain arrow.
    case 180: changer->setArrows90Cursor(); break;
    case 45:
    case 225: changer->setArrows135Cursor(); break;
    case 90:
    case 270: changer->setArrows0Cursor(); break;
    case 135:
    case 315: changer->setArrows45Cursor(); break;
    default: changer->setArrowCursor(); break;
  }
}

// ---- Options bar ---------------------------------------------------------------------------

void KLMaskBugToolCtrlr2::TOBShowEvent() { RefreshTOB(); }

void KLMaskBugToolCtrlr2::TOBBugPresetChanged(HBXMaskBugPreset preset) {
  __ZRPreviewBugModel* selected = SelectedBug();
  // With no bug selected the preset goes to the scratch bug, and there is nothing to undo.
  // beginEdit also closes a live edit still open, so the preset gets a step of its own.
  const bool editing = selected && beginEdit() == kZRNoErr;
  SetCurrentPreset(preset);
  if (KLMaskBugOptionsBar* b = bar()) {
    // The popup is left out, since the change came from it.
    b->updateBugOpacitySlider(MaskOpacity());
    b->updateBugFeatherSlider(MaskFeatherSize());
    b->updateBugShapePopup(Shape());
  }
  emit bugCtrlrPresetChangedSignal(preset);
  if (editing) {
    refreshView();
    if (mStack) mStack->invalidateBug(selected);
    finishEdit();
  }
}

// Reported while the slider moves: the tool is shown until the release hides it, and the values
// gather in one live edit.
void KLMaskBugToolCtrlr2::TOBOpacitySliderChanging(int value) {
  SetVisible(true);
  setMaskOpacityInternal(value);
  resetPresetDisplay();
}

void KLMaskBugToolCtrlr2::TOBOpacitySliderChanged(int value) {
  // Works with or without moves before it: the value joins the open live edit or opens one, and
  // closeLiveEdit below ends it as one step.
  setMaskOpacityInternal(value);
  resetPresetDisplay();
  closeLiveEdit();
}

void KLMaskBugToolCtrlr2::TOBOpacitySliderReleased() {
  SetVisible(false);
  resetPresetDisplay();
  // Does nothing when the changed report has already ended the edit; otherwise the step is
  // recorded here.
  closeLiveEdit();
}

void KLMaskBugToolCtrlr2::TOBFeatherSliderChanging(int value) {
  SetVisible(true);
  setMaskFeatherSizeInternal(value);
  resetPresetDisplay();
}

void KLMaskBugToolCtrlr2::TOBFeatherSliderChanged(int value) {
  setMaskFeatherSizeInternal(value);
  resetPresetDisplay();
  closeLiveEdit();
}

void KLMaskBugToolCtrlr2::TOBFeatherSliderReleased() {
  SetVisible(false);
  resetPresetDisplay();
  closeLiveEdit();
}

// Leaves the live edit open, so trying several shapes and then settling on one in
// TOBBugShapePopupChanged makes one step.
void KLMaskBugToolCtrlr2::TOBBugShapePopupChanging(ZRPreviewBugShape shape) { setShapeInternal(shape); }

void KLMaskBugToolCtrlr2::TOBBugShapePopupChanged(ZRPreviewBugShape shape) {
  setShapeInternal(shape);
  resetPresetDisplay();
  closeLiveEdit();
}

void KLMaskBugToolCtrlr2::TOBResetMaskButtonClicked() {
  ZRCoreStackBundle* bundle = targetBundle();
  const int count = bundle ? bundle->bugCount() : 0;
  // The count is tested first, so an empty mask opens no edit.
  if (count <= 0 || beginEdit() != kZRNoErr) return;
  // The bugs behind a deleted one move up, so index 0 is deleted each time: of A, B, C it takes A,
  // then B, then C. The count is read before the loop, because bugCount shrinks during it, and the
  // loop ends even if a delete fails. All deletions share one undo step.
  for (int i = 0; i < count; ++i) KL_LOGGED(mStack->deleteBug(bundle->bugModelAtIndex(0)));
  finishEdit();
  refreshView();
  RefreshTOB();
  emit bugCtrlrResetMaskSignal();
  // The hit may name a bug that has just been deleted.
  mHit = ZRBugHitRec();
}

void KLMaskBugToolCtrlr2::TOBAddBugButtonClicked() {
  ZRCoreStackBundle* bundle = targetBundle();
  if (!bundle) return;
  if (bundle->bugCount() > kMaximumMaskBugsAllowed - 1) {
    mServices.emitter.emitWarnOfMaxMaskBugs();
    return;
  }
  if (beginEdit() != kZRNoErr) return;
  // The new bug goes to the middle of the picture, since a button gives no point.
  AddBug(ZRPointF{0.5f, 0.5f});
  finishEdit();
  refreshView();
  emit bugCtrlrAddBugSignal();
}

void KLMaskBugToolCtrlr2::TOBDeleteBugButtonClicked() {
  __ZRPreviewBugModel* selected = SelectedBug();
  // The selection is tested first, so that without a bug no edit is opened.
  if (!selected || beginEdit() != kZRNoErr) return;
  KL_LOGGED(mStack->deleteBug(selected));
  finishEdit();
  refreshView();
  RefreshTOB();
  emit bugCtrlrDeleteBugSignal();
  // The pointer may have been over the deleted bug; a press before the next move must not act on
  // it.
  mHit = ZRBugHitRec();
}
