/*
 * Ties the pane registry to the controller, host, stack and undo stack, then fills it with panes
 * for the bundles of the effects group. initialize has to run before createPanels, which skips a
 * bundle whose pane class is not registered. The activation pair shows and hides the host's
 * FILTERS tab around the base view's own work.
 */
#include "KEView.h"

#include "PCAdjustmentTable.h"
#include "PCController.h"
#include "PCModel.h"
#include "PCStackCtrlr.h"
#include "ZRCoreStackBundleOverallSettings.h"
#include "ZRCoreStackPane.h"
#include "ZRCoreStackPaneOverallSettings.h"

#include <HBX/HBXHost.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

namespace {

// Hands the code back unchanged, so it can wrap a return value; success and a cancel by the user
// are not logged.
int32_t logged(int32_t code, int line) {
  if (code != kZRNoErr && code != kUserCancelledErr) ZRLogEvent(code, __FILE__, line);
  return code;
}

}  // namespace

KEView::KEView(ZRCoreStackPaneCtrlr& localRegistry, ZRCoreStackPaneOverallSettings*& localOverallPane)
    : PCView(ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDKestinEffects), localRegistry,
             localOverallPane) {}

int32_t KEView::initialize(PCController* controller, QWidget* parent) {
  PCView::initialize(controller, parent);
  mRegistry.setPCController(controller);
  mRegistry.setHost(mHost);
  // Without a controller the registry gets null for the stack and the undo stack.
  mRegistry.setStackCtrlr(controller ? controller->stackCtrlr() : nullptr);
  mRegistry.setUndoStack(controller ? &controller->undoStack() : nullptr);
  mRegistry.setGroupClassID(PCModel::kGroupEffects);
  mRegistry.setPaneContainer(mHost ? mHost->overallSettingsPanes() : nullptr);
  // A new effects pane stands at its bundle's place in the group.
  mRegistry.setSorted(false);
  mRegistry.setKeepSelection(true);
  // The effects panes, each offered as an option and movable, in the effects order of the
  // adjustment table.
  PCAdjustmentTable::registerPanes(PCAdjustmentTable::Module::kEffects, mRegistry);
  return kZRNoErr;
}

int32_t KEView::activate() {
  const int32_t result = PCView::activate();
  if (result == kZRNoErr && mHost) {
    // FILTERS is made visible before it is selected; PRESETS is selected last. If the base
    // activation fails, the tabs are left as they were.
    mHost->setLeftTabWidgetVisible(tr("FILTERS"), true);
    mHost->selectLeftTabWidget(tr("FILTERS"));
    mHost->selectLeftTabWidget(tr("PRESETS"));
  }
  return result;
}

int32_t KEView::deactivate() {
  const int32_t result = PCView::deactivate();
  if (result == kZRNoErr && mHost) {
    mHost->setLeftTabWidgetVisible(tr("FILTERS"), false);
    // PRESETS is selected so that the selection does not rest on the tab just hidden.
    mHost->selectLeftTabWidget(tr("PRESETS"));
  }
  return result;
}

ZRCoreStackPaneOverallSettings* KEView::createOverallSettingsPane(ZRCoreStackPaneCtrlr* registry) {
  auto* pane = new ZRCoreStackPaneOverallSettings(nullptr);
  ZRCoreStackPaneOverallSettingsParams params;
  params.modulePane = true;
  params.savePreset = true;
  params.masking = true;
  params.bound = true;
  params.checkMarks = false;
  params.effects = true;
  PCStackCtrlr* stack = mController ? mController->stackCtrlr() : nullptr;
  params.undoStack = mController ? &mController->undoStack() : nullptr;
  params.controller = mController;
  params.registry = registry;
  // The bundle comes from the stack controller, so without one both are passed as null.
  params.bundle = stack ? stack->overallSettingsBundle() : nullptr;
  params.stackCtrlr = stack;
  pane->initialize(params);
  return pane;
}

int32_t KEView::createPanels() {
  int32_t result = PCView::createPanels();
  if (result != kZRNoErr) return logged(result, __LINE__);
  // The mark goes with the panes (destroyPanels clears it), so a later visit makes them
  // again.
  if (mPanesCreated) return kZRNoErr;
  PCStackCtrlr* stack = mController ? mController->stackCtrlr() : nullptr;
  ZRCoreStackGroup* group = stack ? stack->effectsGroup() : nullptr;
  // A retry resumes here: if the third of five bundles failed, the first two already have panes
  // and are passed over, and work goes on at the third.
  for (int32_t i = 0; group && i < group->bundleCount(); ++i) {
    ZRCoreStackBundle* bundle = group->bundleAtIndex(i);
    int position = -1;
    if (mRegistry.paneForBundle(bundle, position)) continue;
    // A bundle whose class has no registered pane is left out and does not count as a failure.
    if (bundle && !mRegistry.stackPaneInfoWithID(bundle->classID())) continue;
    result = mRegistry.createPane(bundle, -1, false);
    if (result != kZRNoErr) return logged(result, __LINE__);
  }
  // Reached only when no pane failed; an early return leaves the mark unset, so that the next call
  // runs the loop again.
  mPanesCreated = true;
  return kZRNoErr;
}
