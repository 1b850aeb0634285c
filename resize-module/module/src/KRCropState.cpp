/*
 * Moves signal connections between the crop tool, its option bar and the plug-in, and keeps plain
 * values about the crop. Hooking and rewiring each set a flag that the matching undo step tests
 * and clears, so an undo with nothing to undo leaves the tool alone. The two are separate: a tool
 * can be hooked while its bar still handles its own turns. The quarter-turn helpers only compute,
 * and the caller stores the result.
 */
#include "KRCropState.h"

#include "KRPlugin.h"

#include <HBX/HBXCropToolCtrlr.h>

#include <ZRWidgets/MavrelCropOptionsBar.h>

#include <QMetaMethod>

namespace {

// Connects the bar's signal to one of the bar's own slots by the slot's signature, once.
void ConnectToOwnSlot(MavrelCropOptionsBar* bar, void (MavrelCropOptionsBar::*signal)(), const char* slot) {
  // The slot is looked up by its text signature, so renaming it in the bar is not caught when
  // compiling: the index is then -1 and no connection is made.
  const int index = bar->metaObject()->indexOfSlot(slot);
  if (index < 0) return;
  QObject::connect(bar, QMetaMethod::fromSignal(signal), bar, bar->metaObject()->method(index), Qt::UniqueConnection);
}

}  // namespace

KRCropState::KRCropState(KRPlugin& plugin) : mPlugin(plugin) {}

// ---- The crop tool's hook-up -------------------------------------------------------------------

void KRCropState::hook(HBXCropToolCtrlr* tool, HBXUndoStack* undo) {
  if (tool == nullptr) return;
  mHookedTool = tool;
  tool->SetUndoStack(undo);
  // Disconnected first, so a second visit never adds a second connection.
  tool->DisconnectApplyCropSignalToReceiver(&mPlugin, SLOT(onCropToolbarWidgetCommitted()));
  tool->DisconnectResetCropSignalToReceiver(&mPlugin, SLOT(onCropToolbarWidgetCanceled()));
  tool->ConnectApplyCropSignalToReceiver(&mPlugin, SLOT(onCropToolbarWidgetCommitted()));
  tool->ConnectResetCropSignalToReceiver(&mPlugin, SLOT(onCropToolbarWidgetCanceled()));
  mHooked = true;
}

void KRCropState::unhook() {
  if (!mHooked || mHookedTool == nullptr) return;
  HBXCropToolCtrlr* tool = mHookedTool;
  tool->DisconnectApplyCropSignalToReceiver(&mPlugin, SLOT(onCropToolbarWidgetCommitted()));
  tool->DisconnectResetCropSignalToReceiver(&mPlugin, SLOT(onCropToolbarWidgetCanceled()));
  // Must come before the hooked tool is forgotten, since bar(nullptr) finds the option bar only
  // through it.
  restoreRotation(bar(nullptr));
  tool->SetUndoStack(nullptr);
  tool->UnregisterUndoRedoCommandFactory();
  mHooked = false;
  mHookedTool = nullptr;
}

void KRCropState::giveBack(HBXCropToolCtrlr* tool) {
  unhook();
  if (tool == nullptr) return;
  // The bar's own turns are connected again even when this plug-in never took them.
  mRotationRewired = true;
  // restoreRotation does nothing unless the flag is set, hence the line above. If the bar already
  // had its own connections, the unique connection type keeps them from doubling.
  restoreRotation(tool->ToolOptionBar());
  tool->SetUndoStack(nullptr);
  tool->UnregisterUndoRedoCommandFactory();
}

MavrelCropOptionsBar* KRCropState::bar(HBXCropToolCtrlr* fallback) const {
  HBXCropToolCtrlr* tool = mHookedTool ? mHookedTool : fallback;
  return tool ? tool->ToolOptionBar() : nullptr;
}

void KRCropState::rewireRotation(MavrelCropOptionsBar* bar, bool proxyRun) {
  if (bar == nullptr || mRotationRewired) return;
  // Naming the bar as receiver removes only its own handling of the click; other listeners to the
  // signal stay connected.
  QObject::disconnect(bar, &MavrelCropOptionsBar::rotateDocumentCWClickedSignal, bar, nullptr);
  QObject::disconnect(bar, &MavrelCropOptionsBar::rotateDocumentCCWClickedSignal, bar, nullptr);
  QObject::connect(bar, &MavrelCropOptionsBar::rotateDocumentCWClickedSignal, &mPlugin,
                   qOverload<>(&KRPlugin::onCropToolbarWidgetRotatedCW), Qt::UniqueConnection);
  QObject::connect(bar, &MavrelCropOptionsBar::rotateDocumentCCWClickedSignal, &mPlugin,
                   qOverload<>(&KRPlugin::onCropToolbarWidgetRotatedCCW), Qt::UniqueConnection);
  if (proxyRun) bar->enableDocumentRotation(false);
  mRotationRewired = true;
}

void KRCropState::restoreRotation(MavrelCropOptionsBar* bar) {
  if (bar == nullptr || !mRotationRewired) return;
  QObject::disconnect(bar, &MavrelCropOptionsBar::rotateDocumentCWClickedSignal, &mPlugin, nullptr);
  QObject::disconnect(bar, &MavrelCropOptionsBar::rotateDocumentCCWClickedSignal, &mPlugin, nullptr);
  ConnectToOwnSlot(bar, &MavrelCropOptionsBar::rotateDocumentCWClickedSignal, "onRotateDocumentCWClickedSlot()");
  ConnectToOwnSlot(bar, &MavrelCropOptionsBar::rotateDocumentCCWClickedSignal, "onRotateDocumentCCWClickedSlot()");
  // Undoes the disabling of a proxy run; after an ordinary run the buttons are simply enabled
  // again.
  bar->enableDocumentRotation(true);
  mRotationRewired = false;
}

// ---- Quarter turns and the crop ----------------------------------------------------------------

int KRCropState::turned(bool clockwise) const {
  // Two results are wrapped: from 180 a clockwise turn gives 270, kept as -90, and from -270 a
  // counterclockwise turn gives -360, which is no turn at all.
  int next = mPendingRotation + (clockwise ? 90 : -90);
  if (next == -360) next = 0;
  if (next == 270) next = -90;
  return next;
}

int KRCropState::rotationToApply() const {
  if (mPendingRotation == -270) return 270;
  if (mPendingRotation == -180) return 180;
  return mPendingRotation;
}

bool KRCropState::changesPending(bool toolModified) const {
  return mReapplyGalleryWrap || mPresetCropPending || mAngle != 0 || toolModified;
}

// Ends only the crop's own state. The hook-up, the two reapply flags and the last status are left
// as they are, and a settings snapshot still kept is released.
void KRCropState::endVisit() {
  mPresetCropPending = false;
  mBeforePreset.reset();
  mAngle = 0;
  mPendingRotation = 0;
  mEngaged = false;
}
