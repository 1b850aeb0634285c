// The pane registry: panes in display-weight order, the move rule, inserting bundles
// through the undo stack (single-use classes and empty slots), frames and selection, the
// registry letting go of what it holds; the add-filter list it fills; the empty-slot pane
// and the Overall Settings pane on top of it.
#include "PaneTestSupport.h"

#include "ZRCoreStackFiltersTableModel.h"
#include "ZRCoreStackFiltersTableView.h"
#include "ZRCoreStackPaneCtrlr.h"
#include "ZRCoreStackPaneEmpty.h"
#include "ZRCoreStackPaneOverallSettings.h"

#include <ZRWidgets/MavrelPane.h>
#include <ZRWidgets/MavrelPanes.h>
#include <ZRWidgets/MavrelToolButtonTypes.h>

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>

namespace {

using namespace panetest;

// A registry of the tests' group over a stack, with its pane list.
struct Registry {
  Stack stack;
  FakeController controller;
  MavrelPanes container;
  Ref<ZRCoreStackPaneCtrlr> registry{new ZRCoreStackPaneCtrlr()};

  explicit Registry(bool sorted = false, bool keepSelection = false) {
    registry->setPCController(&controller);
    registry->setStackCtrlr(stack.ctrlr.get());
    registry->setUndoStack(&stack.undo);
    registry->setGroupClassID(QString::fromLatin1(GroupID()));
    registry->setPaneContainer(&container);
    registry->setSorted(sorted);
    registry->setKeepSelection(keepSelection);
    for (const char* id : {"bundle_pt_plain", "bundle_pt_first", "bundle_pt_blend", "bundle_pt_single",
                           "bundle_pt_hidden", "bundle_pt_permanent"})
      registry->registerPane(QString::fromLatin1(id), createPaneInstance<TestPane>, true, true);
    registry->registerPane(QStringLiteral("bundle_pt_empty"), createPaneInstance<ZRCoreStackPaneEmpty>, true, true)
        ->listed = false;
  }
  ~Registry() { registry->destroyPanels(); }

  // The class ids of the live panes' bundles, in order.
  QStringList order() const {
    QStringList ids;
    for (ZRCoreStackPane* pane : registry->panes()) ids << pane->bundle()->classID();
    return ids;
  }
};

TEST(PaneRegistry, SortedPanesFollowDisplayWeightNewBeforeEqual) {
  Registry r(true);
  ZRCoreStackBundle* plain = r.stack.add("bundle_pt_plain");  // 5000
  ZRCoreStackBundle* first = r.stack.add("bundle_pt_first");  // 3000
  ASSERT_EQ(0, r.registry->createPane(plain, -1, false));
  ASSERT_EQ(0, r.registry->createPane(first, -1, false));
  ZRCoreStackBundle* second = r.stack.add("bundle_pt_plain");
  ASSERT_EQ(0, r.registry->createPane(second, -1, true));
  ASSERT_EQ(3, r.registry->panesCount());
  EXPECT_EQ(first, r.registry->panes()[0]->bundle());
  EXPECT_EQ(second, r.registry->panes()[1]->bundle());
  EXPECT_EQ(plain, r.registry->panes()[2]->bundle());
  // A row of weight -1 gets no pane; a bundle without a registration or row is refused.
  EXPECT_EQ(0, r.registry->createPane(r.stack.add("bundle_pt_hidden"), -1, false));
  EXPECT_EQ(3, r.registry->panesCount());
  EXPECT_EQ(1005, r.registry->createPane(nullptr, -1, false));
  Ref<ZRCoreStackBundle> foreign = bundletest::MakeBundle<ZRCoreStackBundle>("group_effects", "bundle_vignette");
  EXPECT_EQ(1016, r.registry->createPane(foreign.get(), -1, false));
  EXPECT_EQ(2, r.registry->stackPaneInfoWithID(QStringLiteral("bundle_pt_plain"))->paneCount);
}

TEST(PaneRegistry, MovesFollowTheIndexRule) {
  const struct {
    int from, index;
    QStringList expected;
  } cases[] = {
      {0, 2, {"b", "a", "c", "d"}},  // moved down: in front of the pane at 2, ending second
      {3, 0, {"d", "a", "b", "c"}},
      {1, 7, {"a", "c", "d", "b"}},
      {1, -1, {"a", "c", "d", "b"}},
      {2, 2, {"a", "b", "c", "d"}},
  };
  for (const auto& c : cases) {
    Registry r;
    QHash<ZRCoreStackBundle*, QString> names;
    QStringList letters{"a", "b", "c", "d"};
    QVector<ZRCoreStackBundle*> bundles;
    for (const QString& letter : letters) {
      ZRCoreStackBundle* bundle = r.stack.add("bundle_pt_plain");
      names.insert(bundle, letter);
      bundles.append(bundle);
      ASSERT_EQ(0, r.registry->createPane(bundle, -1, false));
    }
    r.registry->showPanels();
    ASSERT_EQ(0, r.registry->movePane(bundles[c.from], c.index));
    QStringList order;
    for (ZRCoreStackPane* pane : r.registry->panes()) order << names.value(pane->bundle());
    EXPECT_EQ(c.expected, order) << c.from << " to " << c.index;
    // The list shows the frames in the same order.
    for (int i = 0; i < r.container.paneCount(); ++i)
      EXPECT_EQ(r.registry->panes()[i], qobject_cast<MavrelPane*>(r.container.paneAt(i))->controlsWidget());
  }
  Registry r;
  EXPECT_EQ(1016, r.registry->movePane(r.stack.add("bundle_pt_plain"), 0));
}

TEST(PaneRegistry, InsertBundleChecksBeforeItPushes) {
  {
    // A single-use class that is shown already: nothing at all is pushed.
    Registry r(true);
    ASSERT_EQ(0, r.registry->createPane(r.stack.add("bundle_pt_single"), -1, false));
    EXPECT_EQ(0, r.registry->insertBundle(QStringLiteral("bundle_pt_single")));
    EXPECT_EQ(0, r.stack.undo.count());
    EXPECT_EQ(1, r.stack.group->bundleCount());
  }
  {
    // The target is an empty slot and the chosen class cannot be made: the slot stays and
    // no command is pushed (the empty slot is not deleted for nothing).
    Registry r;
    ASSERT_EQ(0, r.registry->createPane(r.stack.add("bundle_pt_single"), -1, false));
    ZRCoreStackBundle* slot = r.stack.add("bundle_pt_empty");
    r.stack.ctrlr->setTargetBundle(slot);
    EXPECT_EQ(0, r.registry->insertBundle(QStringLiteral("bundle_pt_single")));
    EXPECT_EQ(0, r.stack.undo.count());
    EXPECT_EQ(2, r.stack.group->bundleCount());
    // Inserting another empty slot over an empty slot does nothing either.
    EXPECT_EQ(0, r.registry->insertBundle(QStringLiteral("bundle_pt_empty")));
    EXPECT_EQ(0, r.stack.undo.count());
    // A filter that can be made replaces the slot: its delete and the insert, in place.
    EXPECT_EQ(0, r.registry->insertBundle(QStringLiteral("bundle_pt_plain")));
    EXPECT_EQ(2, r.stack.undo.count());
    ASSERT_EQ(2, r.stack.group->bundleCount());
    EXPECT_EQ(QStringLiteral("bundle_pt_plain"), r.stack.group->bundleAtIndex(1)->classID());
    EXPECT_EQ(r.stack.group->bundleAtIndex(1), r.stack.ctrlr->targetBundle());
    r.stack.undo.undo();
    r.stack.undo.undo();
    ASSERT_EQ(2, r.stack.group->bundleCount());
    EXPECT_EQ(QStringLiteral("bundle_pt_empty"), r.stack.group->bundleAtIndex(1)->classID());
  }
  {
    Registry r;
    EXPECT_EQ(1005, r.registry->insertBundle(QString()));
    EXPECT_EQ(1005, r.registry->insertBundle(QStringLiteral("bundle_unknown")));
    EXPECT_EQ(0, r.stack.undo.count());
  }
}

TEST(PaneRegistry, DestroyingAPaneMovesTheTargetInAVisibleKeepSelectionList) {
  Registry r(false, true);
  r.container.show();
  ZRCoreStackBundle* a = r.stack.add("bundle_pt_plain");
  ZRCoreStackBundle* b = r.stack.add("bundle_pt_first");
  ASSERT_EQ(0, r.registry->createPane(a, -1, false));
  ASSERT_EQ(0, r.registry->createPane(b, -1, false));
  r.registry->showPanels();
  EXPECT_EQ(r.registry->panes()[0], r.registry->getSelectedPane());
  r.registry->didChangeTargetBundle(b);
  EXPECT_EQ(r.registry->panes()[1], r.registry->getSelectedPane());
  // The last of two goes: the previous pane's bundle becomes the target.
  ASSERT_EQ(0, r.registry->destroyPane(b));
  EXPECT_EQ(a, r.stack.ctrlr->targetBundle());
  EXPECT_EQ(1, r.container.paneCount());
  // Hidden, the target is left alone.
  ASSERT_EQ(0, r.registry->createPane(b, -1, true));
  r.container.hide();
  r.stack.ctrlr->setTargetBundle(nullptr);
  ASSERT_EQ(0, r.registry->destroyPane(a));
  EXPECT_EQ(nullptr, r.stack.ctrlr->targetBundle());
}

TEST(PaneRegistry, FramesCarryHeaderWidgetsAndReportMoves) {
  Registry r;
  ZRCoreStackBundle* blend = r.stack.add("bundle_pt_blend");
  ZRCoreStackBundle* plain = r.stack.add("bundle_pt_plain");
  ASSERT_EQ(0, r.registry->createPane(blend, -1, false));
  ASSERT_EQ(0, r.registry->createPane(plain, -1, false));
  r.registry->showPanels();
  ZRCoreStackPane* blendPane = r.registry->panes()[0];
  ZRCoreStackPane* plainPane = r.registry->panes()[1];
  EXPECT_NE(nullptr, blendPane->maskButton());
  EXPECT_NE(nullptr, blendPane->blendingButton());
  EXPECT_EQ(nullptr, plainPane->maskButton());
  EXPECT_EQ(nullptr, plainPane->optionsWidget());
  // A dragged frame asks the controller to move the bundle.
  r.container.dragPaneTo(r.registry->frameForPane(blendPane), 1);
  EXPECT_TRUE(r.controller.calls.contains(QStringLiteral("move 0 1")));
  // Hidden and shown again, a pane gets new header widgets in its new frame.
  r.registry->hidePanels();
  EXPECT_EQ(0, r.container.paneCount());
  r.registry->showPanels();
  EXPECT_EQ(2, r.container.paneCount());
  EXPECT_NE(nullptr, plainPane->deleteButton());
  // The delete button removes the bundle through the undo stack.
  plainPane->deleteButton()->click();
  EXPECT_EQ(1, r.stack.undo.count());
  EXPECT_EQ(1, r.stack.group->bundleCount());
}

TEST(PaneRegistry, TheRegistryLetsGoOfItsPanesAndRecords) {
  Stack stack;
  QPointer<ZRCoreStackPane> pane;
  {
    Ref<ZRCoreStackPaneCtrlr> registry(new ZRCoreStackPaneCtrlr());
    registry->setStackCtrlr(stack.ctrlr.get());
    registry->setUndoStack(&stack.undo);
    registry->setGroupClassID(QString::fromLatin1(GroupID()));
    registry->registerPane(QStringLiteral("bundle_pt_plain"), createPaneInstance<TestPane>, false, false);
    ZRCoreStackBundle* bundle = stack.add("bundle_pt_plain");
    ASSERT_EQ(0, registry->createPane(bundle, -1, false));
    pane = registry->panes().first();
    EXPECT_EQ(QStringLiteral("Test Pane"), registry->stackPaneInfoWithID(QStringLiteral("bundle_pt_plain"))->name);
  }
  // No destroyPanels: the destructor itself released the pane (LeakSanitizer checks the
  // record).
  EXPECT_TRUE(pane.isNull());
}

TEST(PaneRegistry, APaneDeletedWithItsListIsForgottenNotReleasedTwice) {
  Stack stack;
  Ref<ZRCoreStackPaneCtrlr> registry(new ZRCoreStackPaneCtrlr());
  auto* container = new MavrelPanes();
  registry->setStackCtrlr(stack.ctrlr.get());
  registry->setGroupClassID(QString::fromLatin1(GroupID()));
  registry->setPaneContainer(container);
  registry->registerPane(QStringLiteral("bundle_pt_single"), createPaneInstance<TestPane>, false, false);
  ASSERT_EQ(0, registry->createPane(stack.add("bundle_pt_single"), -1, true));
  // The view lets its pane list go first: the frames take the panes with them.
  delete container;
  EXPECT_EQ(0, registry->panesCount());
  EXPECT_TRUE(registry->stackPaneInfoWithID(QStringLiteral("bundle_pt_single"))->canCreate());
  registry->destroyPanels();
}

TEST(PaneFiltersList, NamesSplitIntoTwoSortedColumns) {
  App();
  const struct {
    QStringList names;
    int rows;
    QStringList column0, column1;
  } cases[] = {
      {{"Echo", "Alpha", "Delta", "Bravo", "Charlie"}, 3, {"Alpha", "Bravo", "Charlie"}, {"Delta", "Echo"}},
      {{"D", "C", "B", "A"}, 2, {"A", "B"}, {"C", "D"}},
      {{"Only"}, 1, {"Only"}, {}},
  };
  for (const auto& c : cases) {
    Ref<ZRCoreStackPaneCtrlr> registry(new ZRCoreStackPaneCtrlr());
    registry->setGroupClassID(QString::fromLatin1(GroupID()));
    for (const QString& name : c.names) {
      ZRCoreStackPaneInfo* record = registry->registerPane(QStringLiteral("bundle_") + name.toLower(), nullptr, false, false);
      record->name = name;
    }
    // Left out: a permanent registration and one taken off the list.
    registry->registerPane(QStringLiteral("bundle_zz_perm"), nullptr, false, false)->permanent = true;
    registry->registerPane(QStringLiteral("bundle_zz_hidden"), nullptr, false, false)->listed = false;
    ZRCoreStackFiltersTableView view;
    view.initialize(registry.get());
    QAbstractItemModel* model = view.model();
    const QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(c.rows, model->rowCount());
    for (int row = 0; row < c.rows; ++row) {
      EXPECT_EQ(row < c.column0.size() ? c.column0[row] : QString(), model->index(row, 0).data().toString());
      EXPECT_EQ(row < c.column1.size() ? c.column1[row] : QString(), model->index(row, 1).data().toString());
    }
    QSignalSpy pressed(&view, &ZRCoreStackFiltersTableView::pressedBundleClassID);
    view.simulateItemPressed();
    view.simulateItemPressed(c.rows, 1);  // outside the table
    view.simulateItemPressedByBundleID("bundle_nowhere");
    view.simulateItemPressedByBundleID(nullptr);
    ASSERT_EQ(3, pressed.count());
    EXPECT_EQ(QStringLiteral("bundle_") + c.column0.first().toLower(), pressed[0][0].toString());
    EXPECT_EQ(QString(), pressed[1][0].toString());
    EXPECT_EQ(QStringLiteral("bundle_nowhere"), pressed[2][0].toString());
    // Check marks follow the class id, and setData never reports a change.
    view.setBundleCheckedState(QStringLiteral("bundle_") + c.column0.first().toLower(), true);
    EXPECT_EQ(Qt::Checked, model->index(0, 0).data(Qt::CheckStateRole).toInt());
    if (c.rows > 1) {
      EXPECT_EQ(Qt::Unchecked, model->index(1, 0).data(Qt::CheckStateRole).toInt());
    }
    EXPECT_FALSE(model->setData(model->index(0, 0), QStringLiteral("x")));
  }
  // Column widths: half the width, rounded down, and the rest.
  Ref<ZRCoreStackPaneCtrlr> registry(new ZRCoreStackPaneCtrlr());
  registry->registerPane(QStringLiteral("bundle_a"), nullptr, false, false)->name = QStringLiteral("A");
  ZRCoreStackFiltersTableView view;
  view.initialize(registry.get());
  view.resize(301, 40);
  view.updateColumnWidth();
  EXPECT_EQ(150, view.columnWidth(0));
}

TEST(PaneEmptySlot, ShowsOnlyItsHeaderAndCannotExpand) {
  Registry r;
  ZRCoreStackBundle* slot = r.stack.add("bundle_pt_empty");
  ASSERT_EQ(0, r.registry->createPane(slot, -1, true));
  auto* pane = qobject_cast<ZRCoreStackPaneEmpty*>(r.registry->panes().first());
  ASSERT_NE(nullptr, pane);
  EXPECT_EQ(QStringLiteral("Empty"), pane->windowTitle());
  EXPECT_TRUE(pane->bindings().isEmpty());
  EXPECT_EQ(16, pane->maximumHeight());
  pane->activate();
  EXPECT_FALSE(pane->isShowHideButtonEnabled());
  // Not offered by the add-filter list.
  ZRCoreStackFiltersTableView view;
  view.initialize(r.registry.get());
  for (int row = 0; row < view.model()->rowCount(); ++row)
    for (int column = 0; column < 2; ++column)
      EXPECT_NE(QStringLiteral("bundle_pt_empty"),
                view.model()->index(row, column).data(ZRCoreStackFiltersTableModel::kBundleClassIDRole).toString());
}

TEST(PaneOverallSettings, AddsThroughTheRegistryAndEnablesWithPanes) {
  Registry r;
  ZRCoreStackPaneOverallSettings overall;
  ZRCoreStackPaneOverallSettingsParams params;
  params.modulePane = true;
  params.savePreset = true;
  params.checkMarks = true;
  params.controller = &r.controller;
  params.registry = r.registry.get();
  params.stackCtrlr = r.stack.ctrlr.get();
  ASSERT_EQ(0, overall.initialize(params));
  overall.show();
  // Without filter panes only the add button and the list work.
  EXPECT_FALSE(overall.ui()->resetButton->isEnabled());
  EXPECT_TRUE(overall.ui()->addButton->isEnabled());
  EXPECT_FALSE(overall.ui()->blendingOptionsButton->isVisible());
  EXPECT_FALSE(overall.isHeaderVisible());
  // The 21-pixel Reset All button shows a face: without one it would draw its text cut.
  EXPECT_FALSE(overall.ui()->resetButton->icon().isNull());
  EXPECT_EQ(Qt::ToolButtonIconOnly, overall.ui()->resetButton->toolButtonStyle());
  // Closed, the pane is as high as its add row; the list's room comes and goes with it.
  const int closed = overall.ui()->addWidget->sizeHint().height() + 8;
  EXPECT_EQ(closed, overall.height());
  // Opening the list and pressing a name inserts that bundle and closes the list.
  overall.ui()->addButton->click();
  EXPECT_TRUE(overall.ui()->filtersTableView->isVisible());
  EXPECT_GE(overall.height(), closed + overall.ui()->filtersTableView->minimumHeight());
  emit overall.ui()->filtersTableView->pressedBundleClassID(QStringLiteral("bundle_pt_first"));
  EXPECT_EQ(1, r.stack.group->bundleCount());
  EXPECT_FALSE(overall.ui()->addButton->isChecked());
  EXPECT_FALSE(overall.ui()->filtersTableView->isVisible());
  EXPECT_EQ(closed, overall.height());
  ASSERT_EQ(0, r.registry->createPane(r.stack.group->bundleAtIndex(0), -1, true));
  overall.enableDisableControls();
  EXPECT_TRUE(overall.ui()->resetButton->isEnabled());
  overall.ui()->resetButton->click();
  overall.ui()->savePresetButton->click();
  EXPECT_TRUE(r.controller.calls.contains(QStringLiteral("reset")));
  EXPECT_TRUE(r.controller.calls.contains(QStringLiteral("savePreset")));
}

}  // namespace
