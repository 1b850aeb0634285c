// The editing module on a photo of a fake host: activation in either personality and
// what it leaves on the host and the document, leaving it by exit mode (2 and 3 keep the
// settings in the run's preset, other modes nothing), Develop and Effects on one stack,
// the menu states from the photo's settings, the module's menus' keys and entry states in
// and out of the host, the personalities' tool groups, the preview modes, mask display and
// backgrounds, and the zoom slider's arithmetic.
#include "EditCommandsTestSupport.h"
#include "AppServicesForTests.h"
#include "EditingModuleFixture.h"

#include "KECategoryNameMapper.h"
#include "KLPanZoomToolCtrlr.h"
#include "KLSettings.h"
#include "KLToolManager.h"
#include "DPMenuView.h"
#include "DPToolController.h"
#include "DPView.h"
#include "PCController.h"
#include "PCEmitter.h"
#include "PCMenuController.h"
#include "PCNDMenuContext.h"
#include "PCPersonality.h"
#include "PCPlugin.h"
#include "PCStackCtrlr.h"
#include "PCToolController.h"
#include "PCView.h"
#include "ZRCoreStackBundleColorTone.h"
#include "ZRCoreStackPaneCtrlr.h"
#include "ZRCoreStackPaneInfo.h"
#include "ZRCoreStackPaneColorTone.h"

#include <HBX/HBXMenuItemStatus.h>
#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXPreset.h>
#include <HBX/HBXRunInfo.h>
#include <HBX/HBXSettings.h>
#include <HBX/HBXToolCtrlrBase.h>
#include <TestKit/FakeDoc.h>
#include <TestKit/FakeFilmstrip.h>
#include <TestKit/FakeHost.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRImage.h>
#include <ZRQtNd/IZRNDMenuProvider.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRImaging/ZRPreviewUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRQtBase/ZRQtSysInfo.h>
#include <ZRToolbox/ZRAnalyticsKeys.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderDoubleEditWidget.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelPanes.h>
#include <ZRWidgets/MavrelSmallBigSliderWidget.h>

#include <QAction>
#include <QLineEdit>
#include <QImage>
#include <QMap>
#include <QMenu>
#include <QTemporaryDir>
#include <QUndoCommand>
#include <QTest>

#include <gtest/gtest.h>

#include <list>
#include <memory>

namespace {

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

const QString kDevelop = q(kZRHBXPluginIDDevelop);
const QString kEffects = q(kZRHBXPluginIDKestinEffects);

class EditingModule : public edittest::EditingModuleFixture {};

// Names and ids answer each other one to one (a name or id given twice would send one
// filter's lookups to another), in name order, with 0 for what the table lacks.
TEST(EffectsCategoryNames, NamesAndIdsAnswerEachOtherInNameOrder) {
  apptest::App();
  const QList<QString> names = KECategoryNameMapper::categoryNames();
  const QList<FilterTypeID> ids = KECategoryNameMapper::filterTypeIDs();
  ASSERT_EQ(27, names.size());
  ASSERT_EQ(names.size(), ids.size());
  for (int i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i].toStdString());
    EXPECT_EQ(ids[i], KECategoryNameMapper::toFilterTypeID(names[i]));
    EXPECT_EQ(names[i], KECategoryNameMapper::toCategoryName(ids[i]));
    if (i > 0) {
      EXPECT_LT(names[i - 1], names[i]);
    }
  }
  EXPECT_EQ((QList<QString>{"Adjustable Gradient", "Adjustment Brush", "Antique"}), names.mid(0, 3));
  EXPECT_EQ((QList<QString>{"Vignette", "Vintage"}), names.mid(25));
  EXPECT_EQ((QList<FilterTypeID>{0, 1, 2}), ids.mid(0, 3));
  EXPECT_EQ((QList<FilterTypeID>{23, 24}), ids.mid(25));
  EXPECT_EQ(ids.indexOf(9) + 1, ids.indexOf(1001)) << "Factory Preset after Dynamic Contrast";
  EXPECT_EQ(ids.indexOf(14) + 1, ids.indexOf(1000)) << "Master Opacity after Lens Flare";
  EXPECT_EQ(QStringLiteral("Master Opacity"), KECategoryNameMapper::toCategoryName(1000));
  EXPECT_EQ(0, KECategoryNameMapper::toFilterTypeID(QStringLiteral("No Such Filter")));
  EXPECT_TRUE(KECategoryNameMapper::toCategoryName(999).isEmpty());
}

TEST_F(EditingModule, InfoNamesBothPersonalities) {
  HBXPluginInfo info;
  ASSERT_EQ(0, mModule->info(info));
  EXPECT_EQ(q(kZRHBXPluginIDProcess), info.pluginID);
  EXPECT_TRUE(info.nonDestructive);
  EXPECT_TRUE(info.documentModule);
  EXPECT_FALSE(info.keepsDocumentsOpen);
  EXPECT_EQ(kHBXPreviewerCoreView, info.previewer);
  QStringList ids;
  for (const HBXPluginPersonality& personality : info.personalities) ids << personality.personalityID;
  EXPECT_EQ((QStringList{kDevelop, kEffects}), ids);
}

TEST_F(EditingModule, ActivationBuildsTheStackAndShowsThePersonality) {
  struct Case {
    QString personality;
    CFStringRef tracked;
    bool toneAndColor;  // the Develop pane on the right
  };
  const Case cases[] = {{kDevelop, kZRAnalyticsEnhanceModule, true}, {kEffects, kZRAnalyticsEffectsModule, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.personality.toStdString());
    mHost.clearCalls();
    HBXRunInfo& run = newRun();
    run.fullProduct = false;
    run.docMode = kHBXDocModeNormal;
    ASSERT_EQ(0, activate(run, c.personality));
    ASSERT_NE(nullptr, mModule->currentPersonality());
    EXPECT_EQ(c.personality, mModule->currentPersonality()->personalityID());
    // The run record's fields the module keeps.
    EXPECT_FALSE(mModule->productFamilyFlag());
    EXPECT_EQ(kHBXDocModeNormal, mModule->runKind());
    // The stack is the photo's and the view's.
    ASSERT_NE(nullptr, mModule->stackCtrlr());
    EXPECT_EQ(static_cast<ZRCoreStackCtrlr*>(mModule->stackCtrlr()), mDoc->stackCtrlr());
    EXPECT_EQ(static_cast<ZRCoreViewDataProvider*>(mModule->stackCtrlr()), mView->dataProvider());
    EXPECT_FLOAT_EQ(1000.0f, mModule->unfilteredRectAt100().width);
    EXPECT_EQ(1, mHost.count(QStringLiteral("trackFeatureOncePerRun:") + q(c.tracked)));
    EXPECT_EQ(c.toneAndColor, toneAndColor() != nullptr);
    EXPECT_FALSE(mHost.calls().contains(QStringLiteral("exitPlugin:2")));
    // The presets and filters tabs are followed while the module is active.
    EXPECT_EQ(1, mHost.count(QStringLiteral("connectToLeftTabSelectedSignal")));

    ASSERT_EQ(0, deactivate(run, kHBXExitModeLeave));
    EXPECT_EQ(1, mHost.count(QStringLiteral("disconnectFromLeftTabSelectedSignal")));
    EXPECT_EQ(nullptr, mView->dataProvider());
    EXPECT_EQ(nullptr, mModule->currentPersonality());
    EXPECT_EQ(nullptr, toneAndColor()) << "the panes go with the personality";
  }
}

TEST_F(EditingModule, ActivationFailuresAndLeavingAtOnce) {
  HBXRunInfo& unknown = newRun();
  EXPECT_EQ(1002, activate(unknown, QStringLiteral("com.example.nobody")));
  mHost.target = nullptr;
  HBXRunInfo& noPhoto = newRun();
  EXPECT_NE(0, activate(noPhoto, kDevelop));
  EXPECT_EQ(nullptr, mModule->currentPersonality());

  mHost.target = mDoc.get();
  mHost.clearCalls();
  HBXRunInfo& atOnce = newRun();
  atOnce.applyAtOnce = true;
  ASSERT_EQ(0, activate(atOnce, kDevelop));
  EXPECT_EQ(1, mHost.count(QStringLiteral("exitPlugin:2")));
}

TEST_F(EditingModule, ExitModesTwoAndThreeKeepTheSettingsInTheRunPreset) {
  struct Case {
    HBXExitMode mode;
    bool kept;
  };
  const Case cases[] = {{kHBXExitModeLeave, false}, {kHBXExitModeCancel, false}, {kHBXExitModeApply, true},
                        {kHBXExitModeKeepSettings, true}, {7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    HBXRunInfo& run = newRun();
    ASSERT_EQ(0, activate(run, kDevelop));
    typeExposure(QStringLiteral("1.00"));
    EXPECT_DOUBLE_EQ(1.0, exposure());
    ASSERT_EQ(0, deactivate(run, c.mode));
    ASSERT_EQ(c.kept, run.preset() != nullptr && run.preset()->info() != nullptr);
    if (!c.kept) continue;
    // The kept settings bring the edit back on the next visit.
    HBXRunInfo& again = newRun();
    again.setPreset(run.preset());
    ASSERT_EQ(0, activate(again, kDevelop));
    EXPECT_DOUBLE_EQ(1.0, exposure());
    ASSERT_EQ(0, deactivate(again, kHBXExitModeLeave));
  }
}

// A photo whose settings hold a retouch stroke opens with the stroke written into the
// stack's base, before it is first drawn.
TEST_F(EditingModule, APhotoWithRetouchingOpensWithItsStrokesInTheBase) {
  bundletest::Ref<PCStackCtrlr> settings = edittest::NewStack(1000, 800);
  edittest::AddBlemishStroke(settings.get(), ZRPointF{12, 24}, 5, 6);
  CFDataRef archive = nullptr;
  ASSERT_EQ(0, settings->createArchive(nullptr, archive));
  auto* preset = new HBXPreset();
  ASSERT_EQ(0, preset->setInfo(archive));
  CFRelease(archive);
  HBXRunInfo& run = newRun();
  run.setPreset(preset);
  preset->Release();
  // A dark dot under the stroke on the grey photo.
  const std::vector<uint8_t> dark(5 * 5 * 4, 20);
  ASSERT_EQ(0, ZRImageWrite2(mDoc->layerImage(mDoc->targetLayer()), ZRRect{10, 22, 5, 5}, 0, 3, dark.data(), 20, 0));

  ASSERT_EQ(0, activate(run, kDevelop));
  uint8_t rgba[4] = {0, 0, 0, 0};
  ASSERT_EQ(0, ZRImageRead2(mModule->stackCtrlr()->baseImage(), ZRRect{12, 24, 1, 1}, 0, 3, rgba, 4, 0));
  EXPECT_GT(rgba[0], 60) << "the dot is healed";
  ASSERT_EQ(0, ZRImageRead2(mDoc->layerImage(mDoc->targetLayer()), ZRRect{12, 24, 1, 1}, 0, 3, rgba, 4, 0));
  EXPECT_EQ(20, rgba[0]) << "the document is changed only by applying";
}

// The filters list is Effects' own: its tab shows while Effects is in, with the presets
// tab selected, and goes when Effects leaves; Develop leaves the tab alone.
TEST_F(EditingModule, TheFiltersTabComesAndGoesWithEffects) {
  const QString filters = QStringLiteral("FILTERS");
  const QString presets = QStringLiteral("PRESETS");
  mHost.setLeftTabWidgetVisible(filters, false);
  HBXRunInfo& develop = newRun();
  ASSERT_EQ(0, activate(develop, kDevelop));
  EXPECT_FALSE(mHost.isLeftTabWidgetVisible(filters));
  ASSERT_EQ(0, deactivate(develop, kHBXExitModeLeave));

  HBXRunInfo& effects = newRun();
  ASSERT_EQ(0, activate(effects, kEffects));
  EXPECT_TRUE(mHost.isLeftTabWidgetVisible(filters));
  EXPECT_TRUE(mHost.isLeftTabWidgetSelected(presets));
  mHost.selectLeftTabWidget(filters);
  ASSERT_EQ(0, deactivate(effects, kHBXExitModeLeave));
  EXPECT_FALSE(mHost.isLeftTabWidgetVisible(filters));
  EXPECT_TRUE(mHost.isLeftTabWidgetSelected(presets));
}

TEST_F(EditingModule, DevelopAndEffectsShareOneStack) {
  HBXRunInfo& run = newRun();
  ASSERT_EQ(0, activate(run, kDevelop));
  typeExposure(QStringLiteral("0.50"));
  PCStackCtrlr* stack = mModule->stackCtrlr();
  bool can = false;
  ASSERT_EQ(0, mModule->canSwitchPersonality(can));
  EXPECT_TRUE(can);

  run.personalityID = kEffects;
  ASSERT_EQ(0, mModule->switchPersonality(run));
  EXPECT_EQ(kEffects, mModule->currentPersonality()->personalityID());
  EXPECT_EQ(stack, mModule->stackCtrlr());
  EXPECT_EQ(nullptr, toneAndColor()) << "Effects shows no Develop pane";

  run.personalityID = kDevelop;
  ASSERT_EQ(0, mModule->switchPersonality(run));
  EXPECT_EQ(stack, mModule->stackCtrlr());
  ASSERT_NE(nullptr, toneAndColor());
  EXPECT_DOUBLE_EQ(0.5, exposure()) << "the edit made in Develop is still on the stack";

  run.personalityID = QStringLiteral("com.example.nobody");
  EXPECT_NE(0, mModule->switchPersonality(run));
}

// Both personalities' menus in the host: the Edit and Window entries' keys, Zoom In's two
// chords, the entries' states as the stack and the side panels change, and what is left of
// them once the menus are out; on a first and a second visit.
TEST_F(EditingModule, TheMenusKeysAndStatesHoldOnEveryVisit) {
  struct Keys {
    int action;
    const char* text;
    QKeySequence keys;  // empty: none
  };
  const Keys table[] = {
      {DPMenuView::kActionUndo, "Undo", QKeySequence(QStringLiteral("Ctrl+Z"))},
      {DPMenuView::kActionRedo, "Redo", QKeySequence(QStringLiteral("Ctrl+Shift+Z"))},
      {DPMenuView::kActionCut, "Cut", QKeySequence(QStringLiteral("Ctrl+X"))},
      {DPMenuView::kActionCopy, "Copy", QKeySequence(QStringLiteral("Ctrl+C"))},
      {DPMenuView::kActionPaste, "Paste", QKeySequence(QStringLiteral("Ctrl+V"))},
      {DPMenuView::kActionPreferences, "Preferences...", QKeySequence(QStringLiteral("Ctrl+K"))},
      {DPMenuView::kActionMinimizeWindow, "Minimize", ZRQtSysInfo::minimizeScreenKeySequence()},
      {DPMenuView::kActionMaximizeWindow, "Maximize", QKeySequence()},
      {DPMenuView::kActionNavigatorPane, "Navigator", QKeySequence(QStringLiteral("Ctrl+1"))},
      {DPMenuView::kActionSoloMode, "Solo Mode", QKeySequence()},
      {DPMenuView::kActionQuickViewBrowser, "Open Quick View Browser", QKeySequence(QStringLiteral("Alt+Up"))},
      {DPMenuView::kActionShowBrowserPanel, "Show Browser Panel", QKeySequence(QStringLiteral("Ctrl+Left"))},
      {DPMenuView::kActionShowControlPanel, "Show Control Panel", QKeySequence(QStringLiteral("Ctrl+Right"))},
      {DPMenuView::kActionHideAllPanels, "Hide Panels", QKeySequence(Qt::Key_Tab)},
  };
  const QList<QKeySequence> zoomInKeys{QKeySequence(QStringLiteral("Ctrl++")), QKeySequence(QStringLiteral("Ctrl+="))};
  for (const QString& personality : {kDevelop, kEffects}) {
    for (int visit = 1; visit <= 2; ++visit) {
      SCOPED_TRACE((personality + QStringLiteral(" visit ") + QString::number(visit)).toStdString());
      HBXRunInfo& run = newRun();
      ASSERT_EQ(0, activate(run, personality));
      PCController* controller = mModule->currentController();
      ASSERT_NE(nullptr, controller);
      auto* menus = qobject_cast<DPMenuView*>(controller->menuController()->view());
      ASSERT_NE(nullptr, menus);
      QMenu* edit = menus->menu(DPMenuView::kMenuEdit);
      QMenu* window = menus->menu(DPMenuView::kMenuDPWindow);
      ASSERT_NE(nullptr, edit);
      ASSERT_NE(nullptr, window);
      EXPECT_TRUE(mHost.menus().contains(edit));
      EXPECT_TRUE(mHost.menus().contains(window));
      for (const Keys& row : table) {
        SCOPED_TRACE(row.text);
        QAction* entry = menus->action(row.action);
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(QString::fromLatin1(row.text), entry->text());
        EXPECT_EQ(row.keys, entry->shortcut());
      }
      EXPECT_EQ(nullptr, menus->action(DPMenuView::kActionFullScreenWindow)) << "no full-screen entry here";
      QAction* zoomIn = menus->action(PCMenuView::kActionZoomIn);
      ASSERT_NE(nullptr, zoomIn);
      EXPECT_EQ(zoomInKeys, zoomIn->shortcuts());
      EXPECT_TRUE(zoomIn->isEnabled());

      // Undo follows the stack at once, with the Edit menu closed; Cut, Copy and Paste
      // stay off.
      QAction* undo = menus->action(DPMenuView::kActionUndo);
      emit edit->aboutToShow();
      EXPECT_FALSE(undo->isEnabled());
      controller->undoStack().push(new QUndoCommand(QStringLiteral("Step")));
      EXPECT_TRUE(undo->isEnabled());
      EXPECT_FALSE(menus->action(DPMenuView::kActionCut)->isEnabled());
      EXPECT_FALSE(menus->action(DPMenuView::kActionPaste)->isEnabled());

      // The panel entries follow the host's side panels when the Window menu opens.
      QAction* left = menus->action(DPMenuView::kActionShowBrowserPanel);
      QAction* right = menus->action(DPMenuView::kActionShowControlPanel);
      QAction* hide = menus->action(DPMenuView::kActionHideAllPanels);
      mHost.setLeftSidePanelExpanded(false);
      mHost.setRightSidePanelExpanded(false);
      emit window->aboutToShow();
      EXPECT_FALSE(left->isChecked());
      EXPECT_FALSE(right->isChecked());
      EXPECT_TRUE(hide->isChecked());
      mHost.setLeftSidePanelExpanded(true);
      emit window->aboutToShow();
      EXPECT_TRUE(left->isChecked());
      EXPECT_FALSE(right->isChecked());
      EXPECT_FALSE(hide->isChecked());

      // Out of the host (as the deactivation takes them out, before the menus go with the
      // controller), the entries are off and Zoom In has no keys.
      ASSERT_EQ(0, menus->removeMenus());
      EXPECT_FALSE(mHost.menus().contains(edit));
      EXPECT_FALSE(mHost.menus().contains(window));
      for (const Keys& row : table) EXPECT_FALSE(menus->action(row.action)->isEnabled()) << row.text;
      EXPECT_TRUE(zoomIn->shortcuts().isEmpty());
      ASSERT_EQ(0, deactivate(run, kHBXExitModeLeave));
    }
  }
}

// The labels of the tool groups the host was given, in order.
QStringList addedToolGroups(const FakeHost& host) {
  QStringList labels;
  for (const QString& call : host.calls())
    if (call.startsWith(QStringLiteral("addTools:"))) labels << call.mid(9);
  return labels;
}

TEST_F(EditingModule, EachPersonalityGivesItsToolGroupsToTheWellAndTakesThemBack) {
  struct Case {
    QString personality;
    QStringList groups;
    bool cropRecorded;
  };
  const Case cases[] = {
      {kDevelop, {"CROP", "LOCAL", "FIX", "VIEW"}, true},
      {kEffects, {"CROP", "LOCAL", "MASK", "REFINE\nMASK", "FIX", "VIEW"}, false},
  };
  const QString crop = QStringLiteral("trackFeature:") + q(kZRAnalyticsEnhanceCropTool);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.personality.toStdString());
    mHost.clearCalls();
    HBXRunInfo& run = newRun();
    ASSERT_EQ(0, activate(run, c.personality));
    EXPECT_EQ(c.groups, addedToolGroups(mHost));
    PCToolController* tools = mModule->currentPersonality()->toolController();
    ASSERT_NE(nullptr, tools);
    tools->setCurrentTool(PCToolController::kToolCrop, true);
    EXPECT_EQ(c.cropRecorded ? 1 : 0, mHost.count(crop));
    mHost.clearCalls();
    ASSERT_EQ(0, deactivate(run, kHBXExitModeLeave));
    EXPECT_EQ(c.groups.size(), mHost.count(QStringLiteral("removeTools")));
  }
}

// An effects tool controller whose mask group is missing.
class KEToolsWithoutMasks : public KEToolController {
 public:
  KEToolsWithoutMasks() : KEToolController(PCServices{apptest::context()}) {}
  void dropMasks() {
    mHeld = mGroups[kGroupMask];
    mGroups[kGroupMask] = nullptr;
  }
  void restoreMasks() {
    mGroups[kGroupMask] = mHeld;
    mHeld = nullptr;
  }

 protected:
  ~KEToolsWithoutMasks() override = default;

 private:
  ToolGroup* mHeld = nullptr;
};

TEST_F(EditingModule, AMissingToolGroupStopsTheToolsAndOnlyTheGroupsGivenGoBack) {
  HBXRunInfo& run = newRun();
  ASSERT_EQ(0, activate(run, kEffects));
  auto* tools = new KEToolsWithoutMasks();
  tools->initialize(mModule->currentController());
  ASSERT_TRUE(tools->initialized());
  tools->dropMasks();
  mHost.clearCalls();
  EXPECT_EQ(1003, tools->activate());
  EXPECT_EQ((QStringList{"CROP", "LOCAL"}), addedToolGroups(mHost));
  tools->restoreMasks();
  mHost.clearCalls();
  EXPECT_EQ(0, tools->deactivate());
  EXPECT_EQ(2, mHost.count(QStringLiteral("removeTools")));
  tools->Release();
}

// A tool of the tool manager that cannot zoom.
class NoZoomTool : public HBXToolCtrlrBase {
 public:
  bool SupportsZoom() const override { return false; }
};

// The preview modes go to the host and name the halves' display parts; Compare toggles
// between the single view and the split one, and does nothing while the crop tool is
// current; the mask display follows the halves' menus and goes off with the preview; the
// backgrounds are the host's colours.
TEST_F(EditingModule, PreviewModesCompareMaskDisplayAndBackgrounds) {
  auto* manager = new KLToolManager(kHBXPreviewerCoreView, KLToolServices(apptest::context()));
  auto* crop = new NoZoomTool();
  ASSERT_EQ(0, manager->AddTool(crop, kHBXPreviewerToolCrop2));
  crop->Release();
  mHost.toolManagerObject = manager;
  HBXRunInfo& run = newRun();
  ASSERT_EQ(0, activate(run, kDevelop));
  PCView* view = mModule->currentPersonality()->view();
  ASSERT_NE(nullptr, view);

  struct Mode {
    void (PCView::*slot)();
    ZRPreviewDisplayMode mode;
    ZRPreviewDisplayModeFacet before;
    ZRPreviewDisplayModeFacet after;
  };
  const Mode modes[] = {
      {&PCView::onPreviewModeLeftRight, HBXFourCC("dSBH"), PCView::kFacetBeforeLeftRight, PCView::kFacetAfterLeftRight},
      {&PCView::onPreviewModeLeftRightSplit, HBXFourCC("dSpH"), PCView::kFacetBeforeLeftRight, PCView::kFacetAfterLeftRight},
      {&PCView::onPreviewModeTopBottom, HBXFourCC("dSBV"), PCView::kFacetBeforeTopBottom, PCView::kFacetAfterTopBottom},
      {&PCView::onPreviewModeTopBottomSplit, HBXFourCC("dSpV"), PCView::kFacetBeforeTopBottom, PCView::kFacetAfterTopBottom},
      {&PCView::onPreviewModeSingle, HBXFourCC("dSin"), PCView::kFacetSingle, PCView::kFacetSingle},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.mode);
    (view->*m.slot)();
    EXPECT_EQ(m.mode, mHost.displayMode());
    EXPECT_EQ(m.before, view->getBeforeViewDisplayModeFacet());
    EXPECT_EQ(m.after, view->getAfterViewDisplayModeFacet());
  }

  // Compare: single to the side-by-side split and back; any two-part mode goes back to single.
  view->onTogglePreviewCompareMode();
  EXPECT_EQ(HBXFourCC("dSpH"), mHost.displayMode());
  view->onTogglePreviewCompareMode();
  EXPECT_EQ(HBXFourCC("dSin"), mHost.displayMode());
  view->onPreviewModeTopBottom();
  view->onTogglePreviewCompareMode();
  EXPECT_EQ(HBXFourCC("dSin"), mHost.displayMode()) << "not the side-by-side split";
  manager->SetCurrentTool(kHBXPreviewerToolCrop2, 0);
  view->onTogglePreviewCompareMode();
  EXPECT_EQ(HBXFourCC("dSin"), mHost.displayMode()) << "the crop tool keeps the view as it is";
  manager->SetCurrentTool(kHBXPreviewerToolUnknown, 0);

  // The mask display: the after half's grey mask, then the preview switched off.
  QList<bool> shown;
  QObject::connect(mModule->currentController()->emitter(), &PCEmitter::showHideMaskSignal,
                   [&shown](bool show) { shown << show; });
  view->setAfterToMaskView(PCView::kAfterViewShowGrayMask, PCView::kFacetAfterLeftRight);
  EXPECT_EQ(HBXFourCC("cmSG"), mDoc->maskMode(PCView::kFacetAfterLeftRight));
  EXPECT_EQ(PCView::kFacetAfterLeftRight, mDoc->maskFacets());
  view->setBeforeToMaskView(PCView::kBeforeViewShowOverlayMask, PCView::kFacetsBefore);
  EXPECT_EQ(HBXFourCC("cmSO"), mDoc->maskMode(PCView::kFacetsBefore));
  EXPECT_EQ((QList<bool>{true, true}), shown);
  view->setPreviewEnabled(false, false);
  EXPECT_EQ(HBXFourCC("cmSN"), mDoc->maskMode(PCView::kFacetSingle));
  EXPECT_EQ(PCView::kFacetsSingleAndAfter, mDoc->maskFacets());

  // The backgrounds, each redrawing the photo.
  struct Background {
    void (PCView::*slot)();
    QColor (FakeHost::*colour)();
  };
  const Background backgrounds[] = {{&PCView::onWhiteBackgroundSlot, &FakeHost::previewBackgroundColorWhite},
                                    {&PCView::onLightGrayBackgroundSlot, &FakeHost::previewBackgroundColorLightGray},
                                    {&PCView::onDarkGrayBackgroundSlot, &FakeHost::previewBackgroundColorDarkGray},
                                    {&PCView::onBlackBackgroundSlot, &FakeHost::previewBackgroundColorBlack}};
  for (const Background& b : backgrounds) {
    const int refreshes = mDoc->count(QStringLiteral("refresh"));
    (view->*b.slot)();
    EXPECT_EQ((mHost.*b.colour)(), mHost.previewBackgroundColor());
    EXPECT_EQ(refreshes + 1, mDoc->count(QStringLiteral("refresh")));
  }
  ASSERT_EQ(0, deactivate(run, kHBXExitModeLeave));
  mHost.toolManagerObject = nullptr;
  manager->Release();
}

// The Settings menu offers an entry for each callback the context gives; each runs its
// operation on the controller of the context it is handed.
TEST_F(EditingModule, TheSettingsMenuContextRunsTheControllersOperations) {
  HBXRunInfo& run = newRun();
  ASSERT_EQ(0, activate(run, kDevelop));
  PCController* controller = mModule->currentController();
  PCNDMenuContext* context = controller->menuController()->menuContext();
  ASSERT_NE(nullptr, context);
  using Getter = IZRNDPluginMenuContext::Callback (PCNDMenuContext::*)();
  struct Entry {
    const char* name;
    Getter callback;
    bool offered;
  };
  const Entry entries[] = {
      {"reset all", &PCNDMenuContext::resetAllCallback, true},
      {"reset develop", &PCNDMenuContext::resetDevelopCallback, true},
      {"reset effects", &PCNDMenuContext::resetEffectsCallback, true},
      {"reset retouch", &PCNDMenuContext::resetRetouchCallback, true},
      {"reset local adjustments", &PCNDMenuContext::resetLocalAdjustmentsCallback, true},
      {"reset crop", &PCNDMenuContext::resetCropCallback, true},
      {"copy", &PCNDMenuContext::copySettingsCallback, true},
      {"paste", &PCNDMenuContext::pasteSettingsCallback, true},
      {"sync", &PCNDMenuContext::syncSettingsCallback, true},
      {"save as preset", &PCNDMenuContext::saveSettingsAsPresetCallback, true},
      {"update preset", &PCNDMenuContext::updateWithCurrentSettingsCallback, true},
      {"import", &PCNDMenuContext::importPresetCallback, true},
      {"rename", &PCNDMenuContext::renamePresetCallback, false},
      {"delete", &PCNDMenuContext::deletePresetCallback, false},
  };
  for (const Entry& e : entries) EXPECT_EQ(e.offered, bool((context->*e.callback)())) << e.name;
  EXPECT_TRUE(bool(context->applyPresetCallback()));

  // Copy fills the shared buffer from the photo, so Paste has something to give.
  typeExposure(QStringLiteral("1.00"));
  context->copySettingsCallback()(context);
  EXPECT_TRUE(controller->canPastePhotoSettings());
  // Import goes to the host; a context of no controller runs nothing.
  mHost.clearCalls();
  context->importPresetCallback()(context);
  EXPECT_EQ(1, mHost.count(QStringLiteral("importPresets")));
  context->importPresetCallback()(nullptr);
  EXPECT_EQ(1, mHost.count(QStringLiteral("importPresets")));
}

// The photos a Settings-menu entry concerns: the most-selected one first, then the rest
// of the filmstrip's selection in its order, as catalogue ids; the walk ends at the first
// key the catalogue does not know; nothing without a most-selected photo.
TEST_F(EditingModule, TheSettingsMenuConcernsTheMostSelectedPhotoThenTheSelection) {
  QTemporaryDir database;
  QTemporaryDir folder;
  ASSERT_TRUE(database.isValid() && folder.isValid());
  ASSERT_EQ(0, ZRExploreService::startService(ZRQtPath(database.path(), true)));
  ZRExploreService* catalogue = ZRExploreService::sharedInstance();
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::gray);
  QMap<QString, ZRExploreKey> keys;
  QMap<QString, QString> ids;
  for (const QString& name : {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")}) {
    const QString path = folder.path() + QLatin1Char('/') + name;
    ASSERT_TRUE(picture.save(path, "JPEG"));
    ZRExploreBaseItem* item = nullptr;
    bool made = false;
    ASSERT_EQ(0, catalogue->makePhoto(ZRQtPath(path), item, made));
    item->Release();
    ASSERT_EQ(0, catalogue->keyFromPath(ZRQtPath(path), keys[name]));
    ASSERT_EQ(0, catalogue->guidFromPath(ZRQtPath(path), ids[name]));
  }
  FakeFilmstrip filmstrip;
  mHost.filmstripObject = &filmstrip;
  HBXRunInfo& run = newRun();
  ASSERT_EQ(0, activate(run, kDevelop));
  PCNDMenuContext* context = mModule->currentController()->menuController()->menuContext();
  ASSERT_NE(nullptr, context);

  EXPECT_TRUE(context->photos().isEmpty()) << "nothing selected";
  filmstrip.mostSelected = keys["b.jpg"];
  filmstrip.otherSelected = {keys["c.jpg"], keys["a.jpg"]};
  EXPECT_EQ((QList<QString>{ids["b.jpg"], ids["c.jpg"], ids["a.jpg"]}), context->photos());
  filmstrip.otherSelected = {keys["c.jpg"], ZRExploreKey(QStringLiteral("no such photo")), keys["a.jpg"]};
  EXPECT_EQ((QList<QString>{ids["b.jpg"], ids["c.jpg"]}), context->photos());

  ASSERT_EQ(0, deactivate(run, kHBXExitModeLeave));
  mHost.filmstripObject = nullptr;
  ZRExploreService::shutdownService();
}

TEST_F(EditingModule, MenuStatesFollowThePhotosSettings) {
  using K = IZRNDMenuProvider;
  const QStringList keys{K::kDeletePreset,    K::kSaveSettingsAsPreset, K::kUpdatePresetWithCurrentSettings,
                         K::kCopySettings,    K::kResetAllSettings,     K::kResetDevelopSettings,
                         K::kResetCropSettings};
  std::vector<HBXMenuItemStatus> statuses(keys.size());
  QMap<QString, HBXMenuItemStatus*> map;
  auto reset = [&](int32_t state) {
    for (int i = 0; i < keys.size(); ++i) {
      statuses[i].state = state;
      map.insert(keys[i], &statuses[i]);
    }
  };
  auto enabled = [&](const QString& key) { return map.value(key)->isEnabled(); };

  // No photo: the module's controller has no stack and leaves every status as it came.
  reset(7);
  ASSERT_EQ(0, mModule->menuItemState(map));
  for (const HBXMenuItemStatus& status : statuses) EXPECT_EQ(7, status.state);

  HBXRunInfo& run = newRun();
  ASSERT_EQ(0, activate(run, kDevelop));
  reset(1);
  ASSERT_EQ(0, mModule->menuItemState(map));
  EXPECT_FALSE(enabled(K::kDeletePreset)) << "no preset browser, no current preset";
  EXPECT_FALSE(enabled(K::kSaveSettingsAsPreset));
  EXPECT_FALSE(enabled(K::kCopySettings));
  EXPECT_FALSE(enabled(K::kResetAllSettings));
  EXPECT_FALSE(enabled(K::kUpdatePresetWithCurrentSettings));

  typeExposure(QStringLiteral("1.00"));
  reset(0);
  ASSERT_EQ(0, mModule->menuItemState(map));
  EXPECT_TRUE(enabled(K::kSaveSettingsAsPreset));
  EXPECT_TRUE(enabled(K::kCopySettings));
  EXPECT_TRUE(enabled(K::kResetAllSettings));
  EXPECT_TRUE(enabled(K::kResetDevelopSettings));
  EXPECT_FALSE(enabled(K::kResetCropSettings)) << "no crop on the photo";
  EXPECT_FALSE(enabled(K::kUpdatePresetWithCurrentSettings)) << "still no current preset";
}

TEST_F(EditingModule, PanesMadeAgainAfterAFailureAreOnePerBundle) {
  HBXRunInfo& run = newRun();
  ASSERT_EQ(0, activate(run, kDevelop));
  PCController* develop = mModule->currentController();
  ASSERT_NE(nullptr, develop);
  ZRCoreStackGroup* group = mModule->stackCtrlr()->developGroup();
  ASSERT_NE(nullptr, group);
  ASSERT_GE(group->bundleCount(), 3);

  // A view of its own on the photo's develop controller, whose third pane fails once.
  ZRCoreStackPaneOverallSettings* localPane = nullptr;
  auto* view = new DPView(mModule->localRegistry(), localPane);
  ASSERT_EQ(0, view->initialize(develop, nullptr));
  ZRCoreStackPaneCtrlr& registry = view->registry();
  bool failNext = false;
  for (int i = 0; i < 3; ++i) {
    const QString classID = group->bundleAtIndex(i)->classID();
    if (i < 2) {
      registry.registerPane(classID, createPaneInstance<ZRCoreStackPane>, false, false);
    } else {
      registry.registerPane(
          classID,
          [&failNext]() -> ZRCoreStackPane* {
            if (!failNext) return createPaneInstance<ZRCoreStackPane>();
            failNext = false;
            return nullptr;
          },
          false, false);
    }
  }
  failNext = true;  // armed once registered: the registry makes a sample pane for its title
  EXPECT_NE(0, view->createPanels());
  EXPECT_EQ(2, registry.panesCount()) << "the panes made before the failure stay";
  ASSERT_EQ(0, view->createPanels());
  EXPECT_EQ(3, registry.panesCount()) << "the retry makes only the missing pane";
  ASSERT_EQ(0, view->createPanels());
  EXPECT_EQ(3, registry.panesCount()) << "once made, the panes are not made again";
  for (int i = 0; i < 3; ++i) {
    int position = -1;
    EXPECT_TRUE(registry.paneForBundle(group->bundleAtIndex(i), position)) << i;
  }
  view->hidePanels(&mHost);
  view->destroyPanels();
  view->cleanup(true);
  view->Release();
}

// ---- Tone & Color ---------------------------------------------------------------------------------

void typeInto(QLineEdit* field, const QString& text) {
  ASSERT_NE(nullptr, field);
  field->selectAll();
  QTest::keyClicks(field, text);
  QTest::keyClick(field, Qt::Key_Return);
}

TEST_F(EditingModule, ToneAndColorMovingTemperatureMakesTheWhiteBalanceCustom) {
  HBXRunInfo& run = newRun();
  ASSERT_EQ(0, activate(run, kDevelop));
  ZRCoreStackPaneColorTone* pane = toneAndColor();
  ASSERT_NE(nullptr, pane);
  MavrelComboBox* balance = pane->ui()->whiteBalanceComboBox;
  ASSERT_NE(ZRCoreStackPaneColorTone::kWhiteBalanceCustom, balance->currentIndex());
  const int entries = mModule->undoStack().count();
  typeInto(pane->ui()->temperatureSlider->lineEdit(), QStringLiteral("25"));
  EXPECT_EQ(ZRCoreStackPaneColorTone::kWhiteBalanceCustom, balance->currentIndex());
  EXPECT_EQ(ZRCoreStackPaneColorTone::kWhiteBalanceCustom, pane->colorToneBundle()->whiteBalance());
  EXPECT_EQ(entries + 1, mModule->undoStack().count()) << "the move is one step";
}

TEST_F(EditingModule, ToneAndColorAutoToneIsOneStepAndGivesTheHandSetToneBack) {
  HBXRunInfo& run = newRun();
  ASSERT_EQ(0, activate(run, kDevelop));
  ZRCoreStackPaneColorTone* pane = toneAndColor();
  ASSERT_NE(nullptr, pane);
  typeExposure(QStringLiteral("0.50"));
  HBXUndoStack& undo = mModule->undoStack();
  const int entries = undo.count();
  ZRCoreStackBundleColorTone* bundle = pane->colorToneBundle();

  pane->ui()->btnAutoTone->click();
  EXPECT_TRUE(bundle->autoTone());
  EXPECT_TRUE(pane->ui()->btnAutoTone->isChecked());
  EXPECT_EQ(entries + 1, undo.count()) << "auto tone is one undo entry";
  undo.undo();
  EXPECT_FALSE(bundle->autoTone());
  EXPECT_FLOAT_EQ(0.5f, bundle->exposure());
  undo.redo();
  EXPECT_TRUE(bundle->autoTone());

  // Off again: the tone set by hand comes back, as a step of its own.
  pane->ui()->btnAutoTone->click();
  EXPECT_FALSE(bundle->autoTone());
  EXPECT_FLOAT_EQ(0.5f, bundle->exposure());
  EXPECT_DOUBLE_EQ(0.5, exposure());
  EXPECT_EQ(entries + 2, undo.count());
}

TEST_F(EditingModule, ToneAndColorKelvinSwitchWithAutoColourOnIsTwoSteps) {
  HBXRunInfo& run = newRun();
  ASSERT_EQ(0, activate(run, kDevelop));
  ZRCoreStackPaneColorTone* pane = toneAndColor();
  ASSERT_NE(nullptr, pane);
  ZRCoreStackBundleColorTone* bundle = pane->colorToneBundle();
  HBXUndoStack& undo = mModule->undoStack();
  const bool kelvin = bundle->useKelvin();

  pane->ui()->btnAutoColor->click();
  ASSERT_TRUE(bundle->autoColor());
  const int entries = undo.count();
  pane->onKelvinButtonClicked();
  EXPECT_EQ(entries + 2, undo.count()) << "auto colour off, then the units";
  EXPECT_FALSE(bundle->autoColor());
  EXPECT_NE(kelvin, bundle->useKelvin());
  undo.undo();
  EXPECT_EQ(kelvin, bundle->useKelvin());
  EXPECT_FALSE(bundle->autoColor());
  undo.undo();
  EXPECT_TRUE(bundle->autoColor());

  // Without auto colour the switch is one step.
  undo.redo();
  undo.redo();
  const int before = undo.count();
  pane->onKelvinButtonClicked();
  EXPECT_EQ(before + 1, undo.count());
}

// A tool that cannot zoom (a brush in the middle of a stroke).
TEST_F(EditingModule, TheZoomSliderRunsFromFitToItsTopAndZoomsThroughThePanZoomTool) {
  auto* manager = new KLToolManager(kHBXPreviewerCoreView, KLToolServices(apptest::context()));
  KLToolManager& tools = *manager;
  auto* panZoom = new KLPanZoomToolCtrlr();
  auto* brush = new NoZoomTool();
  ASSERT_EQ(0, tools.AddTool(panZoom, kHBXPreviewerToolPanZoom));
  ASSERT_EQ(0, tools.AddTool(brush, kHBXPreviewerToolMaskBrush));
  panZoom->Release();
  brush->Release();
  mHost.toolManagerObject = &tools;
  QList<float> zooms;
  QObject::connect(panZoom, &KLPanZoomToolCtrlr::willZoomToMagSignal, [&zooms](float mag) { zooms << mag; });

  HBXRunInfo& run = newRun();
  ASSERT_EQ(0, activate(run, kDevelop));
  // The activation selects pan and zoom; another tool is in use when the slider moves.
  tools.SetCurrentTool(kHBXPreviewerToolCentering, 0);
  PCView* view = mModule->currentPersonality()->view();
  ASSERT_NE(nullptr, view);
  ASSERT_FLOAT_EQ(0.35f, mView->calcFitMag());
  const int top = ZRPreviewIsIntelVideo() ? 200 : 400;
  EXPECT_EQ(35, mSlider->minimum()) << "the lowest stop is fit";
  EXPECT_EQ(top, mSlider->maximum());

  zooms.clear();
  struct Case {
    int value;      // where the user puts the slider
    float zoom;     // the magnification asked of the pan-and-zoom tool (0 fit)
    int shown;      // where the slider stands after
  };
  const Case cases[] = {{36, 0.36f, 36}, {35, 0.0f, 35}, {200, 2.0f, 200}, {top + 100, (top + 100) / 100.0f, top}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    zooms.clear();
    view->setZoomSliderValue(c.value);
    ASSERT_EQ(1, zooms.size());
    EXPECT_FLOAT_EQ(c.zoom, zooms.first());
    EXPECT_EQ(c.shown, mSlider->value());
    EXPECT_EQ(kHBXPreviewerToolCentering, tools.CurrentToolName()) << "the tool in use comes back";
  }
  // A move of the slider by the user goes the same way.
  zooms.clear();
  mSlider->setValue(50);
  EXPECT_EQ((QList<float>{0.5f}), zooms);

  // The menu's zoom stops.
  struct Stop {
    ZRPreviewZoomStop stop;
    float zoom;
  };
  for (const Stop& s : {Stop{HBXFourCC("z100"), 1.0f}, Stop{HBXFourCC("zAct"), 1.0f}, Stop{HBXFourCC("z50p"), 0.5f},
                        Stop{HBXFourCC("z25p"), 0.25f}, Stop{HBXFourCC("zFit"), 0.0f}}) {
    SCOPED_TRACE(s.stop);
    zooms.clear();
    view->setPreviewZoomSlot(s.stop);
    EXPECT_EQ((QList<float>{s.zoom}), zooms);
  }
  // A tool that cannot zoom keeps the view as it is, and stays current.
  tools.SetCurrentTool(kHBXPreviewerToolMaskBrush, 0);
  zooms.clear();
  view->zoomFitSlot();
  view->setZoomSliderValue(100);
  EXPECT_TRUE(zooms.isEmpty());
  EXPECT_EQ(kHBXPreviewerToolMaskBrush, tools.CurrentToolName());
  ASSERT_EQ(0, deactivate(run, kHBXExitModeLeave));
  mHost.toolManagerObject = nullptr;
  manager->Release();
}

}  // namespace
