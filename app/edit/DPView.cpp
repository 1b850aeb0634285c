#include "DPView.h"

#include "DPController.h"
#include "PCAdjustmentTable.h"
#include "PCModel.h"
#include "PCStackCtrlr.h"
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

int32_t logged(int32_t code, int line) {
  if (code != kZRNoErr && code != kUserCancelledErr) ZRLogEvent(code, __FILE__, line);
  return code;
}

}  // namespace

DPView::DPView(ZRCoreStackPaneCtrlr& localRegistry, ZRCoreStackPaneOverallSettings*& localOverallPane)
    : PCView(ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDDevelop), localRegistry, localOverallPane) {}

DPView::~DPView() {
  if (mDevelopController) mDevelopController->Release();
}

int32_t DPView::initialize(PCController* controller, QWidget* parent) {
  const int32_t result = PCView::initialize(controller, parent);
  if (result != kZRNoErr) return result;
  auto* develop = dynamic_cast<DPController*>(controller);
  if (develop) develop->AddRef();
  if (mDevelopController) mDevelopController->Release();
  mDevelopController = develop;

  mRegistry.setHost(mHost);
  mRegistry.setPCController(develop);
  mRegistry.setStackCtrlr(develop ? develop->stackCtrlr() : nullptr);
  mRegistry.setUndoStack(develop ? &develop->undoStack() : nullptr);
  mRegistry.setGroupClassID(PCModel::kGroupDevelop);
  mRegistry.setPaneContainer(mHost ? mHost->overallSettingsPanes() : nullptr);
  mRegistry.setSorted(true);
  // The develop panes, registered without the pane option and not movable, in the develop
  // order of the adjustment table (Glow's pane class is shared with the effects view). Noise
  // reduction and sharpening are part of every develop stack: the add-filter list does not
  // offer them.
  PCAdjustmentTable::registerPanes(PCAdjustmentTable::Module::kDevelop, mRegistry);
  return kZRNoErr;
}

int32_t DPView::cleanup(bool flag) {
  PCView::cleanup(flag);
  if (mDevelopController) mDevelopController->Release();
  mDevelopController = nullptr;
  return kZRNoErr;
}

int32_t DPView::activate() { return logged(PCView::activate(), __LINE__); }

int32_t DPView::deactivate() {
  logged(PCView::deactivate(), __LINE__);
  return kZRNoErr;
}

ZRCoreStackPaneOverallSettings* DPView::createOverallSettingsPane(ZRCoreStackPaneCtrlr* registry) {
  auto* pane = new ZRCoreStackPaneOverallSettings(nullptr);
  ZRCoreStackPaneOverallSettingsParams params;
  params.modulePane = true;
  params.savePreset = true;
  params.checkMarks = true;
  params.controller = mController;
  params.registry = registry;
  pane->initialize(params);
  return pane;
}

int32_t DPView::createPanels() {
  int32_t result = PCView::createPanels();
  if (result != kZRNoErr) return logged(result, __LINE__);
  if (mPanesCreated) return kZRNoErr;
  PCStackCtrlr* stack = mController ? mController->stackCtrlr() : nullptr;
  ZRCoreStackGroup* group = stack ? stack->developGroup() : nullptr;
  for (int32_t i = 0; group && i < group->bundleCount(); ++i) {
    ZRCoreStackBundle* bundle = group->bundleAtIndex(i);
    // A retry after a failure makes only the panes that are still missing.
    int position = -1;
    if (mRegistry.paneForBundle(bundle, position)) continue;
    // A bundle class whose pane has not joined the table yet shows no pane.
    if (bundle && !mRegistry.stackPaneInfoWithID(bundle->classID())) continue;
    result = mRegistry.createPane(bundle, -1, false);
    if (result != kZRNoErr) return logged(result, __LINE__);
  }
  mPanesCreated = true;
  return kZRNoErr;
}

int32_t DPView::handleBeforeViewPreviewMode(bool refresh) {
  // The before halves show the engine's layers 0 to 5: without the effects engine there
  // are no such layers to show or hide.
  (void)refresh;
  return kZRNoErr;
}

int32_t DPView::handleAfterViewPreviewMode(bool refresh) {
  // Guarded: the after halves and the tools layer are the effects engine's; without one
  // there is nothing to switch, and no layer of the document is touched.
  (void)refresh;
  return kZRNoErr;
}
