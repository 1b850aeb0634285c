// The Layers pane: which controls and menu entries are enabled for which selection, the
// opacity and blend-mode controls (live while dragging, one undo step at the release), the
// right-button menus it opens where; and the layers controller's brush values, always in
// their ranges, and its usage reports.
#include "LayersTestSupport.h"
#include "AppServicesForTests.h"
#include "LayersToolFakes.h"
#include "ToolTestSupport.h"

#include "KLDocMgr.h"
#include "KLDocTab.h"
#include "KLEmitter.h"
#include "KLLayersController.h"
#include "KLLayersEmitter.h"
#include "KLLayersPane.h"
#include "KLLayersPlugin.h"
#include "KLLayersTreeModel.h"
#include "KLLayersTreeView.h"
#include "KLMainWindow.h"
#include "KLMask.h"
#include "KLPanAndZoomOptionsBar.h"
#include "KLToolFactory.h"
#include "KLToolManager.h"

#include <HBX/HBXMaskBrushToolCtrlr.h>
#include <HBX/HBXRetouchToolCtrlrs.h>
#include <TestKit/FakeHost.h>
#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRToolbox/ZRAnalyticsKeys.h>
#include <ZRWidgets/MavrelBlendModeComboBox.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelToolButton.h>

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Entry texts in menu order with separators left out, so a test can compare a whole menu against a
// plain list.
QStringList texts(QMenu* menu) {
  QStringList out;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) out << action->text();
  return out;
}

// Exact match on the text; the first hit wins and null means no such entry. Callers here
// dereference the result directly, so ask only for entries the menu is known to hold.
QAction* entry(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions())
    if (action->text() == text) return action;
  return nullptr;
}

class layers_pane : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before the pane is built, because Qt widgets cannot be constructed without an
    // application object.
    apptest::App();
    mPane = std::make_unique<KLLayersPane>(KLLayersServices{apptest::context()}, &mHost, KLLayersPlugin::sharedInstance());
    mPane->resize(280, 420);
    mPane->activate();
    // As the layers module forwards it.
    QObject::connect(&apptest::services().layersEmitter(), &KLLayersEmitter::layersSelectionChanged, mPane.get(),
                     &KLLayersPane::onSelectionChanged);
  }
  void TearDown() override {
    // The null signal cuts every connection from the emitter to the pane. Done before
    // deactivate(), so a selection change sent during deactivation no longer reaches the pane.
    QObject::disconnect(&apptest::services().layersEmitter(), nullptr, mPane.get(), nullptr);
    mPane->deactivate();
  }
  // Hands the document back so that creating and showing it fits in one expression.
  KLDoc* show(KLDoc* doc) {
    mPane->OnTargetDocChanged(doc);
    return doc;
  }
  Ui_KLLayersPane& ui() { return *mPane->form(); }
  KLLayersTreeView* view() { return mPane->listView(); }
  // Rows are layer indexes counted from the top: with three layers, row 0 is the top one and row 2
  // the bottom one.
  void select(QList<int> rows) { view()->selectRows(rows); }

  FakeHost mHost;
  layerstest::Docs mDocs;
  // Declared last and therefore destroyed first: the pane was given a pointer to mHost, and shows
  // documents made through mDocs.
  std::unique_ptr<KLLayersPane> mPane;
};

TEST_F(layers_pane, ControlsAreEnabledForWhatTheSelectionAllows) {
  struct Case {
    const char* name;
    int layers;
    QList<int> selected;
    int hidden;  // -1 for none
    // Expected enabled state of each control once the rows are selected.
    bool del, merge, blend, opacity;
  };
  // The rules behind the table: delete must leave at least one layer; merge needs several rows, or
  // one row with a shown layer directly below; the blend mode needs exactly one row; opacity works
  // for one row or several.
  const Case cases[] = {
      {"one layer", 1, {0}, -1, false, false, true, true},
      {"every layer selected", 3, {0, 1, 2}, -1, false, true, false, true},
      {"two of three", 3, {0, 1}, -1, true, true, false, true},
      {"the bottom row", 3, {2}, -1, true, false, true, true},
      {"the row below hidden", 3, {0}, 1, true, false, true, true},
      {"the row below shown", 3, {1}, -1, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KLDoc* doc = mDocs.numbered(c.layers);
    // Hidden before the document is shown and the row selected, so the state is in place when the
    // pane works out its controls.
    if (c.hidden >= 0) doc->DoShowLayer(c.hidden, false, -1, false);
    show(doc);
    select(c.selected);
    EXPECT_EQ(c.del, ui().mDeleteButton->isEnabled());
    EXPECT_EQ(c.merge, ui().mMergeButton->isEnabled());
    EXPECT_EQ(c.blend, ui().mBlendingModePopupMenu->isEnabled());
    EXPECT_EQ(c.opacity, ui().mOpacityWidget->isEnabled());
  }
}

// The mask commands offered for the target layer act on it while no row is selected (a
// document just opened shows its target highlighted before any click).
TEST_F(layers_pane, TheLuminosityMaskGoesOnTheTargetLayerWhenNoRowIsSelected) {
  KLDoc* doc = show(mDocs.numbered(3));
  // The target layer and the row selection are separate states; this sets the first and the next
  // line empties the second.
  doc->SetTargetLayer(1);
  select({});
  ASSERT_TRUE(view()->selectedRows().isEmpty());
  KLLayer* target = doc->GetLayerAtIndex(1);
  ASSERT_NE(nullptr, target);
  // A negative result means the layer has no such mask. Checked beforehand so that the later check
  // proves the command created it.
  ASSERT_LT(doc->maskWithType(target->GetLayerID(), 0), 0);
  mPane->OnCreateLuminosityMaskSlot();
  EXPECT_GE(doc->maskWithType(target->GetLayerID(), 0), 0) << "no mask on the target layer";
  for (int other : {0, 2}) EXPECT_LT(doc->maskWithType(doc->GetLayerAtIndex(other)->GetLayerID(), 0), 0) << other;
}

TEST_F(layers_pane, ADraggedOpacityShowsLiveAndIsOneStepBackToTheValueBeforeTheDrag) {
  // Opacities are given here on a scale to 255 and read back in percent: 51 is 20 %, 128 is 50 %
  // and 204 is 80 %.
  KLDoc* doc = show(mDocs.make({{"a", {1, 0, 0, 1}, 51}, {"b", {0, 1, 0, 1}, 128}, {"c", {0, 0, 1, 1}, 204}}));
  select({0, 1, 2});
  // Emitting valueChanging stands in for the slider's drag, and valueChanged below for its
  // release.
  for (int value : {30, 35, 40}) emit ui().mOpacityWidget->valueChanging(value);
  EXPECT_EQ(0, doc->undoStack()->count()) << "dragging adds no undo step";
  EXPECT_EQ(40, doc->GetLayerOpacity(1));
  emit ui().mOpacityWidget->valueChanged(40);
  ASSERT_EQ(1, doc->undoStack()->count());
  EXPECT_EQ(QStringLiteral("Opacity Change"), doc->undoStack()->undoText());
  doc->undoStack()->undo();
  // The layers already held 40 when the step was recorded, so the undo values must date from
  // before the first valueChanging. Each layer gets its own back, not one common value.
  EXPECT_EQ((QList<int>{20, 50, 80}), (QList<int>{doc->GetLayerOpacity(0), doc->GetLayerOpacity(1), doc->GetLayerOpacity(2)}));

  // Steps of the shortcuts show at once and are recorded by the next change with the value
  // from before them.
  select({1});
  KLEmitter::getSharedInstance()->emitLayerOpacityChanging(90);
  // This change did not start in the widget, so the widget has to follow it as well as the layer.
  EXPECT_EQ(90, ui().mOpacityWidget->value());
  EXPECT_EQ(90, doc->GetLayerOpacity(1));
  KLEmitter::getSharedInstance()->emitLayerOpacityChanged(90);
  doc->undoStack()->undo();
  EXPECT_EQ(50, doc->GetLayerOpacity(1));
}

TEST_F(layers_pane, ABlendModeShowsWhileChosenAndIsOneStepWhenChosen) {
  KLDoc* doc = show(mDocs.numbered(2));
  select({0});
  const ZRBlendMode before = doc->GetLayerBlendMode(0);
  // Only the preview may follow this signal. If it wrote to the layer, the undo step recorded on
  // choosing would start from the wrong mode.
  emit ui().mBlendingModePopupMenu->blendModeChanging(HBXFourCC("scrn"));
  EXPECT_EQ(before, doc->GetLayerBlendMode(0)) << "shown in the preview only";
  EXPECT_EQ(0, doc->undoStack()->count());
  emit ui().mBlendingModePopupMenu->blendModeChanged(HBXFourCC("mul "));
  ASSERT_EQ(1, doc->undoStack()->count());
  EXPECT_EQ(QStringLiteral("Blending Change"), doc->undoStack()->undoText());
  doc->undoStack()->undo();
  EXPECT_EQ(before, doc->GetLayerBlendMode(0));
  // Stepping through the modes (a shortcut) goes through the menu.
  KLEmitter::getSharedInstance()->emitIncrementBlendMode();
  // Checks only that the mode moved on, so the order of the modes in the menu may change without
  // breaking this test.
  EXPECT_NE(before, doc->GetLayerBlendMode(0));
}

TEST_F(layers_pane, MergeDownAtTheBottomOrOntoAHiddenLayerIsRefused) {
  KLDoc* doc = show(mDocs.numbered(3));
  select({2});
  mPane->OnMergeSelectedLayers();
  // Now the layer under row 0 is hidden, which sets up the second reason for refusing.
  doc->DoShowLayer(1, false, -1, false);
  select({0});
  mPane->OnMergeSelectedLayers();
  // Checked after both attempts: a refused merge leaves neither a changed layer count nor an undo
  // step.
  EXPECT_EQ(3, doc->layerCount());
  EXPECT_EQ(0, doc->undoStack()->count());
  select({1});
  // Layer 1 is itself still hidden from the step above. Only the layer below has to be shown, so
  // this merge goes ahead and three layers become two.
  doc->DoShowLayer(2, true, -1, false);
  mPane->OnMergeSelectedLayers();
  EXPECT_EQ(2, doc->layerCount());
  EXPECT_EQ(QList<int>{1}, view()->selectedRows()) << "the merged layer is selected";
}

TEST_F(layers_pane, TheRightButtonOpensTheMenuOfWhatIsUnderIt) {
  KLDoc* doc = show(mDocs.numbered(3));
  mPane->show();
  // Row rectangles are read below to place the clicks, so the pane must be on screen and laid out
  // first.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(mPane.get()));
  // Starts on another row, so the selection seen after the right click on row 2 must come from
  // that click.
  select({0});
  // A point inside the given row: 10 pixels right of the mask offset falls on the mask half, 20
  // pixels left of it on the other half.
  auto thumbnailHalf = [&](int row, bool maskHalf) {
    const QRect rect = view()->visualRect(view()->model()->index(row, 0));
    return QPoint(maskHalf ? mPane->maskOffset() + 10 : mPane->maskOffset() - 20, rect.top() + 10);
  };
  // An unselected layer is selected alone; a layer without masks shows the layer menu.
  std::unique_ptr<QMenu> menu(mPane->contextMenuForPoint(thumbnailHalf(2, true)));
  ASSERT_NE(nullptr, menu);
  EXPECT_EQ(QList<int>{2}, view()->selectedRows());
  EXPECT_EQ((QStringList{"Duplicate", "Delete", "Copy Layer", "Copy Luminosity as Mask", "Paste Layer", "Merge Layers",
                         "Merge All", "New Stamped Layer", "Hide Other Layers", "New Color Fill Layer...",
                         "Edit Color Fill Layer..."}),
            texts(menu.get()))
      << "no smart entry: the document's format holds no smart layers";
  // Nothing has been copied yet, so there is nothing to paste.
  EXPECT_FALSE(entry(menu.get(), QStringLiteral("Paste Layer"))->isEnabled());
  EXPECT_FALSE(entry(menu.get(), QStringLiteral("Merge Layers"))->isEnabled()) << "the bottom row";
  mPane->OnCopyLayerSlot();
  // The copy above is what enables pasting. A fresh menu is built to see it, and reset() deletes
  // the previous one, since the test owns the menus it receives.
  menu.reset(mPane->buildLayerContextMenu(view()->model()->index(2, 0)));
  EXPECT_TRUE(entry(menu.get(), QStringLiteral("Paste Layer"))->isEnabled());

  // The mask half of a layer with a brush mask opens the masking menu; its other half the
  // layer menu.
  KLMask* mask = nullptr;
  // Zero is success, and the new mask comes back through the reference argument. From here row 1
  // has a mask half to click.
  ASSERT_EQ(0, doc->GetLayerAtIndex(1)->CreateMaskWithType(kKLMaskTypeBrush, nullptr, mask, true));
  menu.reset(mPane->contextMenuForPoint(thumbnailHalf(1, true)));
  ASSERT_NE(nullptr, menu);
  EXPECT_EQ((QStringList{"Invert Mask", "Reset Mask", "Copy Mask", "Paste Mask", "Create Luminosity Mask",
                         "Mask View Mode"}),
            texts(menu.get()));
  menu.reset(mPane->contextMenuForPoint(thumbnailHalf(1, false)));
  // value(0) gives an empty string for an empty list, so a menu without entries fails the
  // comparison instead of asserting inside Qt.
  EXPECT_EQ(QStringLiteral("Duplicate"), texts(menu.get()).value(0));
}

TEST_F(layers_pane, AnotherDocumentsMessagesChangeNoRows) {
  KLDoc* shown = show(mDocs.numbered(3));
  // Both documents have three layers, so a pane that listened to the wrong one would drop to two
  // rows.
  KLDoc* other = mDocs.numbered(3);
  other->editCommands().DeleteLayer(0);
  EXPECT_EQ(3, view()->rowCount());
  shown->editCommands().DeleteLayer(0);
  EXPECT_EQ(2, view()->rowCount());
}

// ---- The layers controller ---------------------------------------------------------------------------------

class layers_pane_Controller : public layers_pane {
 protected:
  void SetUp() override {
    layers_pane::SetUp();
    // The factories are registered before the document is made, so its tool manager can supply
    // both brushes when tool() asks for them.
    KLToolFactory::add(kHBXPreviewerToolMaskBrush,
                       [](HBXPreviewerToolName id, const KLToolServices&) -> HBXToolCtrlrBase* {
                         return new HBXMaskBrushToolCtrlr(id);
                       });
    KLToolFactory::add(kHBXPreviewerToolRetouchBrush,
                       [](HBXPreviewerToolName id, const KLToolServices&) -> HBXToolCtrlrBase* {
                         return new HBXRetouchBrushToolCtrlr(id);
                       });
    mDoc = mDocs.numbered(2);
    // The controller is a shared service. Without the reset, a feature reported in an earlier test
    // would count as already reported here.
    controller()->resetOncePerSessionTracking();
    controller()->initialize(&mHost, mDoc->toolManager(), mPane.get());
    controller()->onTargetDocChanged(mDoc);
  }
  void TearDown() override {
    // First in the teardown, while the host, the tool manager and the pane handed to initialize()
    // still exist.
    controller()->uninitialize();
    // Registration is static and would outlast the fixture, so empty functions take the place of
    // the factories.
    KLToolFactory::add(kHBXPreviewerToolMaskBrush, {});
    KLToolFactory::add(kHBXPreviewerToolRetouchBrush, {});
    layers_pane::TearDown();
  }
  static KLLayersController* controller() { return &apptest::services().layersCtrlr(); }
  HBXBrushToolCtrlrBase* tool(HBXPreviewerToolName id) {
    // Null when the manager has no such tool or it is not a brush. Looks only in mDoc's tools, not
    // in those of other documents a test makes.
    return dynamic_cast<HBXBrushToolCtrlrBase*>(mDoc->toolManager()->GetTool(id));
  }

  KLDoc* mDoc = nullptr;
};

TEST_F(layers_pane_Controller, BrushValuesStayInTheirRangesAndAreAnnouncedForTheCurrentTool) {
  HBXBrushToolCtrlrBase* masking = tool(kHBXPreviewerToolMaskBrush);
  ASSERT_NE(nullptr, masking);
  // Changes are announced only for the current tool, so the masking brush is made current before
  // the signals are counted.
  mDoc->toolManager()->SetCurrentTool(kHBXPreviewerToolMaskBrush, 0);
  QSignalSpy sizes(KLEmitter::getSharedInstance(), &KLEmitter::brushSizeChanged);
  // Each case pairs a controller setter with the tool's getter, so the value checked is the one
  // that reached the tool.
  struct Case {
    void (KLLayersController::*set)(int);
    int asked;
    int32_t (HBXBrushToolCtrlrBase::*get)() const;
    int expected;
  };
  // Size is held to 1 to 2500, feather to 0 to 100, and opacity to at most 100: asking for size 0
  // gives 1, and 9999 gives 2500.
  const Case cases[] = {
      {&KLLayersController::updateMaskingBrushSize, 0, &HBXBrushToolCtrlrBase::BrushSize, 1},
      {&KLLayersController::updateMaskingBrushSize, 9999, &HBXBrushToolCtrlrBase::BrushSize, 2500},
      {&KLLayersController::updateMaskingBrushFeatherSize, -3, &HBXBrushToolCtrlrBase::Feather, 0},
      {&KLLayersController::updateMaskingBrushFeatherSize, 150, &HBXBrushToolCtrlrBase::Feather, 100},
      {&KLLayersController::updateMaskingBrushOpacity, 130, &HBXBrushToolCtrlrBase::Opacity, 100},
  };
  for (const Case& c : cases) {
    (controller()->*c.set)(c.asked);
    EXPECT_EQ(c.expected, (masking->*c.get)()) << c.asked;
  }
  // Two of the five cases set a size, 0 becoming 1 and 9999 becoming 2500; feather and opacity do
  // not raise this signal.
  EXPECT_EQ(2, sizes.size());
  controller()->updateMaskingBrushSize(2500);
  EXPECT_EQ(2, sizes.size()) << "the same value again: no redraw, no announcement";

  // With another tool current the value changes quietly.
  mDoc->toolManager()->SetCurrentTool(kHBXPreviewerToolRetouchBrush, 0);
  controller()->updateMaskingBrushSize(40);
  EXPECT_EQ(40, masking->BrushSize());
  EXPECT_EQ(2, sizes.size());

  // The shortcuts' steps stay in range too: the retouch brush at 100 % does not go to 105.
  QSignalSpy opacities(KLEmitter::getSharedInstance(), &KLEmitter::brushOpacityChanged);
  controller()->incrementBrushOpacity();
  EXPECT_EQ(100, controller()->retouchBrushOpacity(1));
  EXPECT_EQ(100, tool(kHBXPreviewerToolRetouchBrush)->Opacity());
  // The step is 5, so 100 would become 105 and is cut back to 100. Unlike a repeated size, this
  // unchanged value is still announced, once; the step down then gives 95.
  ASSERT_EQ(1, opacities.size());
  EXPECT_EQ(100, opacities.at(0).at(0).toInt());
  controller()->decrementBrushOpacity();
  EXPECT_EQ(95, controller()->retouchBrushOpacity(1));
}

TEST_F(layers_pane_Controller, TheMaskingBrushModeTogglesExceptWhileErasing) {
  HBXBrushToolCtrlrBase* masking = tool(kHBXPreviewerToolMaskBrush);
  mDoc->toolManager()->SetCurrentTool(kHBXPreviewerToolMaskBrush, 0);
  // A fixed starting mode, so that one toggle must end at painting out.
  masking->SetMode(kZRBrushModePaintIn);
  QSignalSpy modes(KLEmitter::getSharedInstance(), &KLEmitter::brushModeChanged);
  controller()->toggleBrushMode();
  EXPECT_EQ(kZRBrushModePaintOut, masking->Mode());
  ASSERT_EQ(1, modes.size());
  controller()->updateEraseModeEnableState(true);
  controller()->toggleBrushMode();
  EXPECT_EQ(kZRBrushModeErase, masking->Mode());
  controller()->updateEraseModeEnableState(false);
  // Ending the erase brings back the mode from before it. Had the toggle during erasing changed
  // the remembered mode, this would be painting in.
  EXPECT_EQ(kZRBrushModePaintOut, masking->Mode());
}

TEST_F(layers_pane_Controller, AFeatureIsReportedOncePerSessionAndTheSelectionIsKeptSorted) {
  // The fake host is queried by call text, so the expected entry is put together from the call's
  // name and the analytics key.
  const QString reported =
      QStringLiteral("trackFeature:") + ZRQtStringUtils::createQStringFromCFStringRef(kZRAnalyticsHomeOpacity);
  for (int i = 0; i < 2; ++i) controller()->trackFeatureOncePerSession(kZRAnalyticsHomeOpacity);
  EXPECT_EQ(1, mHost.count(reported));
  // Changing the target document starts the tracking afresh, so the same feature is reported a
  // second time.
  controller()->onTargetDocChanged(nullptr);
  controller()->trackFeatureOncePerSession(kZRAnalyticsHomeOpacity);
  EXPECT_EQ(2, mHost.count(reported));

  controller()->onTargetDocChanged(mDoc);
  // Row 1 is added before row 0, so the expected {0, 1} shows sorting and not the order of
  // arrival.
  controller()->OnLayerSelectionChanged({1}, true);
  controller()->OnLayerSelectionChanged({0}, true);
  EXPECT_EQ((QList<int>{0, 1}), controller()->getSelectedIndexes());
  // With no target document the zoom reads -1, a value no real magnification has.
  EXPECT_FLOAT_EQ(-1.0f, [] {
    apptest::services().layersCtrlr().onTargetDocChanged(nullptr);
    return apptest::services().layersCtrlr().currentZoom();
  }());
}

// The window deletes the controller when it goes; the hub and its other listeners stay.
TEST_F(layers_pane_Controller, DeletingTheControllerLeavesTheHubsOtherListenersConnected) {
  // Serves as the context object of the connection, which therefore ends with it when the test
  // returns.
  QObject listener;
  int seen = 0;
  QObject::connect(KLEmitter::getSharedInstance(), &KLEmitter::brushSizeChanged, &listener, [&seen](int) { ++seen; });
  apptest::services().discardLayersCtrlr();
  KLEmitter::getSharedInstance()->emitBrushSizeChanged(12);
  // A controller that disconnected everything from the shared emitter on its way out would leave
  // this at 0.
  EXPECT_EQ(1, seen);
}

}  // namespace

// ---- The pan-and-zoom options bar ---------------------------------------------------------------------------

namespace {

TEST_F(layers_pane_Controller, ThePanAndZoomBarZoomsTheDocumentAndShowsItsZoom) {
  KLDoc* doc = mDocs.make({{"Big", {0.5f, 0.5f, 0.5f, 1}}}, 400);
  doc->setPreviewType(kHBXPreviewerOld);
  KLDocTab tab(doc);
  tab.resize(200, 200);
  tab.show();
  // Fitting depends on the size of the view, so the tab has to be on screen before any zoom is
  // asked for.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
  controller()->onTargetDocChanged(doc);
  KLPanAndZoomOptionsBar bar(apptest::services().emitter(), controller());
  bar.show();

  // The bar works in percent and the document in a factor: 50.0 becomes 0.5.
  emit bar.zoomValueChanged(50.0);
  EXPECT_NEAR(0.5f, doc->currentZoom(), 1e-3);
  emit bar.zoomStopChanged(HBXFourCC("zFit"));
  EXPECT_EQ(HBXFourCC("zFit"), doc->currentZoomStop());
  EXPECT_NEAR(doc->currentZoom() * 100.0, bar.zoomValue(), 0.5) << "the slider shows the fitted zoom";

  // A stop of the document's changed elsewhere: "other" shows as the stop of the
  // magnification.
  emit bar.zoomValueChanged(100.0);
  KLEmitter::getSharedInstance()->emitZoomStopChanged(HBXFourCC("zOth"));
  // The magnification is 1.0 from the 100 % set above, so the bar must show whichever stop the
  // document assigns to 1.0.
  EXPECT_EQ(doc->zoomStopFromMag(1.0f), bar.zoomStop());
  EXPECT_NEAR(100.0, bar.zoomValue(), 0.5);
  // Back to the fixture's document, so the controller no longer targets the one whose tab ends
  // with this test.
  controller()->onTargetDocChanged(mDoc);
}

}  // namespace

// ---- The window's side of the pane: the mask copy buffer and the clipping view ----------------------------

namespace {

TEST_F(layers_pane, TheWindowCopiesAMaskPastesItAsOneStepAndShowsClipping) {
  KLMainWindow window{apptest::context()};
  KLDoc* doc = show(mDocs.numbered(3));
  doc->setPreviewType(kHBXPreviewerOld);
  KLDocTab tab(doc);
  KLMask* mask = nullptr;
  ASSERT_EQ(0, doc->GetLayerAtIndex(0)->CreateMaskWithType(kKLMaskTypeBrush, nullptr, mask, true));
  EXPECT_FALSE(window.host()->hasCopiedMask());
  ASSERT_EQ(0, window.host()->copyMask(doc, 0));
  EXPECT_TRUE(window.host()->hasCopiedMask());
  QList<int> rows{1, 2};
  // Two rows are pasted in a single call. The one undo below must clear both, which shows that
  // they share a step.
  ASSERT_EQ(0, window.host()->pasteMask(doc->undoStack(), doc, rows));
  EXPECT_EQ(QStringLiteral("Paste Mask"), doc->undoStack()->undoText());
  for (int row : rows) EXPECT_NE(nullptr, doc->GetLayerAtIndex(row)->GetMaskWithType(kKLMaskTypeBrush)) << row;
  doc->undoStack()->undo();
  for (int row : rows) EXPECT_EQ(nullptr, doc->GetLayerAtIndex(row)->GetMaskWithType(kKLMaskTypeBrush)) << row;

  // Clipping: on shows the clipping view, off brings back the view it replaced.
  apptest::services().docMgr().setCurrent(doc, false);
  // A known view other than the clipping one, so that its return after switching off can be told
  // apart. The clipping call names no document, which is why this one was made current first.
  doc->setMaskMode(kZRPreviewContentOverlay, kZRPreviewFacetSingle, false);
  window.host()->enableClippingMask(true);
  EXPECT_TRUE(window.host()->clippingEnabled());
  EXPECT_EQ(kZRPreviewContentColorMask, doc->maskMode(kZRPreviewFacetSingle));
  window.host()->enableClippingMask(false);
  EXPECT_FALSE(window.host()->clippingEnabled());
  EXPECT_EQ(kZRPreviewContentOverlay, doc->maskMode(kZRPreviewFacetSingle));
  // The document manager is shared between tests and must not keep a document that goes with this
  // fixture.
  apptest::services().docMgr().setCurrent(nullptr, false);
}

TEST_F(layers_pane, LayerActionsSettleAPendingTrimFirstAndStopOnCancel) {
  KLToolFactory::add(kHBXPreviewerToolTrim, [](HBXPreviewerToolName, const KLToolServices&) -> HBXToolCtrlrBase* {
    return new layerstest::FakeTrim();
  });
  KLDoc* doc = show(mDocs.numbered(3));
  apptest::services().docMgr().setCurrent(doc, false);
  select({1});
  doc->SetTargetLayer(1);
  doc->toolManager()->SetCurrentTool(kHBXPreviewerToolTrim, 0);
  auto* trim = dynamic_cast<layerstest::FakeTrim*>(doc->toolManager()->CurrentTool());
  ASSERT_NE(nullptr, trim);
  // Gives the current tool an unfinished trim, the condition that makes the pane's actions ask
  // first.
  trim->scene = layerstest::pendingTrim();
  QString press = "Cancel";
  int asked = 0;
  // The answerer holds press by reference, so assigning a new label later changes the answer. It
  // returns the button's index, or -1 if the request does not offer that label.
  ZRAlertAnswerer::setAnswerer([&](const ZRAlertRequest& request) {
    ++asked;
    return static_cast<int>(request.buttons.indexOf(press));
  });

  const std::vector<std::function<void()>> actions = {
      [&] { mPane->OnDeleteSelectedLayers(); }, [&] { mPane->OnCopySelectedLayers(); },
      [&] { mPane->OnMergeSelectedLayers(); },  [&] { mPane->OnMergeAllLayers(); },
      [&] { mPane->OnNewLayerFromComposite(); }};
  for (const auto& action : actions) action();
  // One question per action, and after Cancel none of the five goes on: layers and undo stack stay
  // as they were.
  EXPECT_EQ(static_cast<int>(actions.size()), asked);
  EXPECT_EQ(3, doc->layerCount());
  EXPECT_EQ(0, doc->undoStack()->count());

  // Declining to apply settles the trim by dropping it, and the delete then proceeds: three layers
  // become two.
  press = "Don't Apply";
  mPane->OnDeleteSelectedLayers();
  EXPECT_EQ(2, doc->layerCount());
  EXPECT_EQ(0, trim->scene.rect.width) << "the trim was dropped";

  // Cleared before the test returns, because the answerer refers to local variables.
  ZRAlertAnswerer::setAnswerer({});
  apptest::services().docMgr().setCurrent(nullptr, false);
  tooltest::restoreTools({kHBXPreviewerToolTrim});
}

}  // namespace
