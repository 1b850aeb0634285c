// The curve-look panes of the effects personality (Cross Process, Lens Flare): the style
// combos built from the compiled-in presets, the stored curves that no reload may rewrite,
// the preview of an open list, and Lens Flare's rays shown as whole counts.
#include "DevelopPaneTestSupport.h"

#include "ZRCoreStackBundleCrossProcess.h"
#include "ZRCoreStackBundleLensFlare.h"
#include "ZRCoreStackPaneCrossProcess.h"
#include "ZRCoreStackPaneLensFlare.h"

#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QStringList>

namespace {

using namespace developtest;

// Taking the base class lets the helper read the combos of both panes.
QStringList Texts(QComboBox* combo) {
  QStringList texts;
  for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
  return texts;
}

// The curve table the look's filter renders with: the stored curves or a previewed style.
QByteArray RenderedTable(ZRCoreStackBundle* bundle) {
  // The items are searched in order and the first table that isn't empty is the answer. A bundle
  // without one gives an empty array, so a comparison between two such results would find them
  // equal.
  for (int i = 0; i < bundle->stackItemCount(); ++i) {
    const QByteArray table = bundle->stackItemAtIndex(i)->filter()->curveTable(1);
    if (!table.isEmpty()) return table;
  }
  return {};
}

// A curve of a straight line bent at one point: no preset has it.
Ref<ZRBezierCurve> BentCurve(int id) {
  // The ends lie at 0, 1 and 1, 0, so a straight line would pass 0.4 at 0.6; the bend puts it at
  // 0.3 instead. The caller gives the channel as the id, and the other points keep the -1 they
  // were filled with.
  Ref<ZRBezierCurve> curve(new ZRBezierCurve(id, 210, 11));
  std::vector<ZRPointF> points(11, ZRPointF{-1.0f, -1.0f});
  points[0] = {0.0f, 1.0f};
  points[4] = {0.4f, 0.3f};
  points[10] = {1.0f, 0.0f};
  curve->setControlPoints(points);
  return curve;
}

struct CrossProcess {
  DevelopStack stack{"group_effects"};
  ZRCoreStackBundleCrossProcess* bundle = stack.add<ZRCoreStackBundleCrossProcess>("bundle_cross_process");
  PaneOn<ZRCoreStackPaneCrossProcess> pane{stack, bundle};
  MavrelComboBox* combo() const { return pane->ui()->colorComboBox; }
  // The list opened, the pointer over an entry, then the list closed (on a choice or not).
  void highlight(int index) { emit combo()->highlighted(index); }
  // Also used without a choice after it, which stands for leaving the list by Escape or a click
  // elsewhere.
  void close() { emit combo()->hidingPopup(); }
  // Highlight, close and index follow each other as in a real choice, so the preview has ended
  // before the new style is applied.
  void choose(int index) {
    highlight(index);
    close();
    combo()->setCurrentIndex(index);
  }
};

TEST(effects_panes_curve_styles, TheCombosListTheirStylesInKeyOrderEachWithFourCurvesAndAnIcon) {
  CrossProcess cross;
  ASSERT_EQ(0, cross.pane.result);
  // The order fixes the positions the later tests rely on: index 1 is Blue Strong and index 5 is
  // Yellow Strong.
  EXPECT_EQ(QStringList({"Blue", "Blue Strong", "Green", "Green Strong", "Yellow", "Yellow Strong"}),
            Texts(cross.combo()));

  DevelopStack stack{"group_effects"};
  auto* flare = stack.add<ZRCoreStackBundleLensFlare>("bundle_lens_flare");
  PaneOn<ZRCoreStackPaneLensFlare> pane{stack, flare};
  ASSERT_EQ(0, pane.result);
  EXPECT_EQ(QStringList({"Cool", "Earth", "Iris", "Lavender", "Oatmeal", "Ocean", "Slurpee", "Split Pea", "Teal",
                         "Warm"}),
            Texts(pane->ui()->colorComboBox));

  for (QComboBox* combo : {static_cast<QComboBox*>(cross.combo()), static_cast<QComboBox*>(pane->ui()->colorComboBox)}) {
    for (int i = 0; i < combo->count(); ++i) {
      const auto data = ZRCoreStackPaneCurvesData::curvesDataAt(static_cast<MavrelComboBox*>(combo), i);
      EXPECT_TRUE(data.isComplete()) << combo->itemText(i).toStdString();
      EXPECT_FALSE(combo->itemIcon(i).isNull()) << combo->itemText(i).toStdString();
      // Every entry finds itself, and only itself.
      EXPECT_EQ(i, ZRCoreStackPaneCurvesData::indexOfCurvesData(static_cast<MavrelComboBox*>(combo), data));
    }
  }
}

TEST(effects_panes_curve_styles, AChoiceIsOneUndoEntryAndUndoRedoLeaveTheStoredCurvesExact) {
  CrossProcess cross;
  CF<CFMutableDictionaryRef> before(Snapshot(cross.bundle));
  const QByteArray renderedBefore = RenderedTable(cross.bundle);
  // "Blue Strong" and "Yellow Strong" are told apart in either order.
  for (int index : {5, 1}) {
    cross.choose(index);
    // The index is checked after each choice, since two similar styles could be confused when the
    // pane looks its curves up again.
    EXPECT_EQ(index, cross.combo()->currentIndex());
  }
  ASSERT_EQ(2, cross.stack.undo.count());
  const auto blueStrong = ZRCoreStackPaneCurvesData::curvesDataAt(cross.combo(), 1);
  for (ZRBezierCurveType type = kZRBezierCurveComposite; type <= kZRBezierCurveBlue; ++type) {
    // An assertion that leaves the test on null, because the next check dereferences the curve.
    ASSERT_NE(nullptr, cross.bundle->getCurve(type));
    EXPECT_TRUE(*cross.bundle->getCurve(type) == *blueStrong.curve(type)) << type;
    // The bundle holds copies: the entry keeps its own curves.
    EXPECT_NE(cross.bundle->getCurve(type), blueStrong.curve(type));
  }
  CF<CFMutableDictionaryRef> chosen(Snapshot(cross.bundle));
  const QByteArray renderedChosen = RenderedTable(cross.bundle);
  // The two tables must differ, or the later check that redo renders the chosen style again would
  // prove nothing.
  EXPECT_NE(renderedBefore, renderedChosen);

  cross.stack.undo.undo();
  cross.stack.undo.undo();
  CF<CFMutableDictionaryRef> undone(Snapshot(cross.bundle));
  // Two undos go back past both choices to the state before the first one, with the stored curves
  // compared exactly and not by style name.
  EXPECT_TRUE(SameState(before.get(), undone.get()));
  EXPECT_NE(renderedChosen, RenderedTable(cross.bundle));
  cross.stack.undo.redo();
  cross.stack.undo.redo();
  CF<CFMutableDictionaryRef> redone(Snapshot(cross.bundle));
  EXPECT_TRUE(SameState(chosen.get(), redone.get()));
  for (ZRBezierCurveType type = kZRBezierCurveComposite; type <= kZRBezierCurveBlue; ++type)
    EXPECT_TRUE(*cross.bundle->getCurve(type) == *blueStrong.curve(type)) << type;
  EXPECT_EQ(renderedChosen, RenderedTable(cross.bundle));
  cross.pane->reload();
  // The reload has only the stored curves to go by, so finding index 1 shows that the values
  // survived undo and redo well enough to match their style.
  EXPECT_EQ(1, cross.combo()->currentIndex());
}

TEST(effects_panes_curve_styles, CurvesOfNoStyleShowNoEntryAndStayAsTheyAreWithoutACommand) {
  CrossProcess cross;
  for (ZRBezierCurveType type = kZRBezierCurveComposite; type <= kZRBezierCurveBlue; ++type)
    cross.bundle->setCurve(type, BentCurve(type).get());
  cross.bundle->pushCurves();
  // Taken once the bent curves are stored and before the reload, so a reload that replaced them
  // with the nearest style would show as a difference.
  CF<CFMutableDictionaryRef> stored(Snapshot(cross.bundle));
  cross.pane->reload();
  // Index -1 is a combo box with no entry chosen. Falling back to entry 0 would make the pane
  // claim a style the picture does not have.
  EXPECT_EQ(-1, cross.combo()->currentIndex());
  CF<CFMutableDictionaryRef> after(Snapshot(cross.bundle));
  EXPECT_TRUE(SameState(stored.get(), after.get()));
  EXPECT_EQ(0, cross.stack.undo.count());
  // The same for Lens Flare's styles.
  DevelopStack stack{"group_effects"};
  auto* flare = stack.add<ZRCoreStackBundleLensFlare>("bundle_lens_flare");
  for (ZRBezierCurveType type = kZRBezierCurveComposite; type <= kZRBezierCurveBlue; ++type)
    flare->setCurve(type, BentCurve(type).get());
  CF<CFMutableDictionaryRef> flareStored(Snapshot(flare));
  // Here the curves are stored before the pane exists, so it is the set-up that must leave them
  // alone, where the first half tested a reload.
  PaneOn<ZRCoreStackPaneLensFlare> pane{stack, flare};
  EXPECT_EQ(-1, pane->ui()->colorComboBox->currentIndex());
  CF<CFMutableDictionaryRef> flareAfter(Snapshot(flare));
  EXPECT_TRUE(SameState(flareStored.get(), flareAfter.get()));
  EXPECT_EQ(0, stack.undo.count());
}

TEST(effects_panes_curve_styles, AnOpenListPreviewsAndClosingItWithoutAChoiceRendersTheStoredCurvesAgain) {
  CrossProcess cross;
  cross.choose(2);
  const QByteArray stored = RenderedTable(cross.bundle);
  CF<CFMutableDictionaryRef> before(Snapshot(cross.bundle));
  // The count is taken after the choice has rendered, so a rise from here on belongs to the
  // highlight.
  const int renders = cross.stack.renders.renders;
  cross.highlight(4);
  const QByteArray previewed = RenderedTable(cross.bundle);
  EXPECT_NE(stored, previewed);
  // Only a rise is required, as the number of renders a preview asks for is no part of the rule.
  EXPECT_GT(cross.stack.renders.renders, renders);
  cross.close();
  EXPECT_EQ(stored, RenderedTable(cross.bundle));
  CF<CFMutableDictionaryRef> after(Snapshot(cross.bundle));
  // The preview shows in the rendered table, while the stored state is the same before and after
  // it.
  EXPECT_TRUE(SameState(before.get(), after.get()));
  // The one entry is the choice of index 2 at the start; previewing 4 and closing the list adds
  // none.
  EXPECT_EQ(1, cross.stack.undo.count());
  EXPECT_EQ(2, cross.combo()->currentIndex());
}

struct LensFlare {
  DevelopStack stack{"group_effects"};
  ZRCoreStackBundleLensFlare* bundle = stack.add<ZRCoreStackBundleLensFlare>("bundle_lens_flare");
  PaneOn<ZRCoreStackPaneLensFlare> pane{stack, bundle};
  MavrelHSliderEditWidget* rays() const { return pane->ui()->raysSlider; }
};

TEST(effects_panes_lens_flare, EveryRayCountFromNoneToAHundredReadsBackAsItself) {
  LensFlare flare;
  ASSERT_EQ(0, flare.pane.result);
  ASSERT_GT(flare.bundle->rayUnit(), 0.0f);
  // Each count goes from the slider into the bundle and back to a whole number. A conversion that
  // landed just below a count and cut off the rest would read back one less, so every value is
  // tried.
  for (int rays = 0; rays <= 100; ++rays) {
    emit flare.rays()->valueChanged(rays);
    ASSERT_EQ(rays, flare.bundle->getRayCount()) << rays;
    ASSERT_EQ(rays, flare.rays()->value()) << rays;
  }
  // From 0 to 100 there are 101 values, and each release is an entry of its own: none are merged
  // or skipped.
  EXPECT_EQ(101, flare.stack.undo.count());
}

TEST(effects_panes_lens_flare, ARaysDragIsOneEntryOfItsOwnAndTheLabelResetIsAnother) {
  LensFlare flare;
  CF<CFMutableDictionaryRef> before(Snapshot(flare.bundle));
  // Read before the drag, so that the label reset can be checked without writing the default into
  // the test.
  const int defaultRays = flare.bundle->getRayCount();
  for (int rays : {10, 20, 37}) emit flare.rays()->valueChanging(rays);
  EXPECT_TRUE(flare.pane->isDraggingRays());
  // The base's own pending command (style previews) is not the rays'.
  EXPECT_EQ(nullptr, flare.pane->pendingCommand());
  EXPECT_EQ(0, flare.stack.undo.count());
  // The release at 40 differs from the last live step at 37, so the entry must take the released
  // value and not the last one previewed.
  emit flare.rays()->valueChanged(40);
  ASSERT_EQ(1, flare.stack.undo.count());
  EXPECT_FALSE(flare.pane->isDraggingRays());
  EXPECT_EQ(40, flare.bundle->getRayCount());

  emit flare.pane->ui()->raysLabel->doubleClicked();
  ASSERT_EQ(2, flare.stack.undo.count());
  EXPECT_EQ(defaultRays, flare.bundle->getRayCount());
  EXPECT_EQ(defaultRays, flare.rays()->value());
  flare.stack.undo.undo();
  // Undoing the reset gives back the dragged 40, and the second undo takes the drag away; had the
  // two shared one entry, the first undo would skip 40.
  EXPECT_EQ(40, flare.bundle->getRayCount());
  flare.stack.undo.undo();
  CF<CFMutableDictionaryRef> undone(Snapshot(flare.bundle));
  EXPECT_TRUE(SameState(before.get(), undone.get()));

  // A drag whose release never came is pushed by the reset before its own entry.
  emit flare.rays()->valueChanging(12);
  emit flare.pane->ui()->raysLabel->doubleClicked();
  // Both earlier entries were undone before this drag, and new pushes replace undone entries. The
  // 2 counted here are therefore the cut-off drag and the reset.
  EXPECT_EQ(2, flare.stack.undo.count());
  flare.stack.undo.undo();
  // Undoing the reset alone returns to 12, which shows that the drag was pushed first and as a
  // separate entry.
  EXPECT_EQ(12, flare.bundle->getRayCount());
}

TEST(effects_panes_lens_flare, ARaysDragStillOpenWhenThePaneGoesIsNeverPushed) {
  LensFlare flare;
  emit flare.rays()->valueChanging(25);
  // Destroying the pane with the drag still open must discard its unfinished edit. Pushing it then
  // would add an entry after its pane has gone.
  flare.pane.pane.reset();
  EXPECT_EQ(0, flare.stack.undo.count());
}

}  // namespace
