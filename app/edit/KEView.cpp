#include "KEView.h"

#include "PCController.h"
#include "PCModel.h"
#include "PCStackCtrlr.h"
#include "ZRCoreStackPane.h"
#include "ZRCoreStackPaneAntique.h"
#include "ZRCoreStackBundleOverallSettings.h"
#include "ZRCoreStackPaneBleachBypass.h"
#include "ZRCoreStackPaneBlur.h"
#include "ZRCoreStackPaneBorders.h"
#include "ZRCoreStackPaneColorEnhancer.h"
#include "ZRCoreStackPaneCrossProcess.h"
#include "ZRCoreStackPaneDynamicContrast.h"
#include "ZRCoreStackPaneEffectsBlackAndWhite.h"
#include "ZRCoreStackPaneEmpty.h"
#include "ZRCoreStackPaneGlow.h"
#include "ZRCoreStackPaneGrunge.h"
#include "ZRCoreStackPaneHDRLook.h"
#include "ZRCoreStackPaneLensBlur.h"
#include "ZRCoreStackPaneLensFlare.h"
#include "ZRCoreStackPaneNoiseReduction.h"
#include "ZRCoreStackPaneOverallSettings.h"
#include "ZRCoreStackPanePhotoFilter.h"
#include "ZRCoreStackPaneSharpening.h"
#include "ZRCoreStackPaneSkinRetouching.h"
#include "ZRCoreStackPaneSplitTone.h"
#include "ZRCoreStackPaneSunshine.h"
#include "ZRCoreStackPaneTextures.h"
#include "ZRCoreStackPaneToneEnhancer.h"
#include "ZRCoreStackPaneVintage.h"
#include "ZRCoreStackPaneVignette.h"

#include <HBX/HBXHost.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtCore/ZRCoreStackBundle.h>
#include <ZRQtCore/ZRCoreStackGroup.h>
#include <ZRQtCore/ZRQtStringUtils.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

namespace {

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
  mRegistry.setStackCtrlr(controller ? controller->stackCtrlr() : nullptr);
  mRegistry.setUndoStack(controller ? &controller->undoStack() : nullptr);
  mRegistry.setGroupClassID(PCModel::kGroupEffects);
  mRegistry.setPaneContainer(mHost ? mHost->overallSettingsPanes() : nullptr);
  // A new effects pane stands at its bundle's place in the group.
  mRegistry.setSorted(false);
  mRegistry.setKeepSelection(true);
  // The effects panes by bundle class in the order of the effects bundle table, each with
  // the pane option and movable. The panes of the looks, blurs, textures, borders and the
  // other effects filters join this table with their pane classes.
  mRegistry.registerPane(PCModel::kBundleNoiseReduction, createPaneInstance<ZRCoreStackPaneNoiseReduction>, true, true);
  mRegistry.registerPane(PCModel::kBundleSharpening, createPaneInstance<ZRCoreStackPaneSharpening>, true, true);
  mRegistry.registerPane(PCModel::kBundleVignette, createPaneInstance<ZRCoreStackPaneVignette>, true, true);
  mRegistry.registerPane(PCModel::kBundleSkinRetouching, createPaneInstance<ZRCoreStackPaneSkinRetouching>, true, true);
  mRegistry.registerPane(PCModel::kBundleSplitTone, createPaneInstance<ZRCoreStackPaneSplitTone>, true, true);
  mRegistry.registerPane(PCModel::kBundleDynamicContrast, createPaneInstance<ZRCoreStackPaneDynamicContrast>, true,
                         true);
  mRegistry.registerPane(PCModel::kBundleSunshine, createPaneInstance<ZRCoreStackPaneSunshine>, true, true);
  mRegistry.registerPane(PCModel::kBundleBlur, createPaneInstance<ZRCoreStackPaneBlur>, true, true);
  mRegistry.registerPane(PCModel::kBundleGrunge, createPaneInstance<ZRCoreStackPaneGrunge>, true, true);
  mRegistry.registerPane(PCModel::kBundleBleachBypass, createPaneInstance<ZRCoreStackPaneBleachBypass>, true, true);
  mRegistry.registerPane(PCModel::kBundleColorEnhancer, createPaneInstance<ZRCoreStackPaneColorEnhancer>, true, true);
  mRegistry.registerPane(PCModel::kBundleToneEnhancer, createPaneInstance<ZRCoreStackPaneToneEnhancer>, true, true);
  mRegistry.registerPane(PCModel::kBundleCrossProcess, createPaneInstance<ZRCoreStackPaneCrossProcess>, true, true);
  mRegistry.registerPane(PCModel::kBundleEffectsBlackAndWhite, createPaneInstance<ZRCoreStackPaneEffectsBlackAndWhite>,
                         true, true);
  if (ZRCoreStackPaneInfo* empty =
          mRegistry.registerPane(PCModel::kBundleEmpty, createPaneInstance<ZRCoreStackPaneEmpty>, true, true))
    empty->listed = false;
  mRegistry.registerPane(PCModel::kBundleLensBlur, createPaneInstance<ZRCoreStackPaneLensBlur>, true, true);
  mRegistry.registerPane(PCModel::kBundleLensFlare, createPaneInstance<ZRCoreStackPaneLensFlare>, true, true);
  mRegistry.registerPane(PCModel::kBundleGlow, createPaneInstance<ZRCoreStackPaneGlow>, true, true);
  mRegistry.registerPane(PCModel::kBundleHDRLook, createPaneInstance<ZRCoreStackPaneHDRLook>, true, true);
  mRegistry.registerPane(PCModel::kBundleVintage, createPaneInstance<ZRCoreStackPaneVintage>, true, true);
  mRegistry.registerPane(PCModel::kBundleAntique, createPaneInstance<ZRCoreStackPaneAntique>, true, true);
  mRegistry.registerPane(PCModel::kBundlePhotoFilter, createPaneInstance<ZRCoreStackPanePhotoFilter>, true, true);
  mRegistry.registerPane(PCModel::kBundleTextures, createPaneInstance<ZRCoreStackPaneTextures>, true, true);
  mRegistry.registerPane(PCModel::kBundleBorders, createPaneInstance<ZRCoreStackPaneBorders>, true, true);
  return kZRNoErr;
}

int32_t KEView::activate() {
  const int32_t result = PCView::activate();
  if (result == kZRNoErr && mHost) {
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
  for (int32_t i = 0; group && i < group->bundleCount(); ++i) {
    ZRCoreStackBundle* bundle = group->bundleAtIndex(i);
    int position = -1;
    if (mRegistry.paneForBundle(bundle, position)) continue;
    if (bundle && !mRegistry.stackPaneInfoWithID(bundle->classID())) continue;
    result = mRegistry.createPane(bundle, -1, false);
    if (result != kZRNoErr) return logged(result, __LINE__);
  }
  mPanesCreated = true;
  return kZRNoErr;
}
