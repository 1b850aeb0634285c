// The Layers pane's list: the layers tree model (roles, edits, the solo toggle, dragged
// rows read back defensively, the document's changes as row changes announced around
// them, under Qt's model tester) and the tree view (drops into a gap, clicks that may and
// may not change the selection).
#include "LayersTestSupport.h"

#include "KLEmitter.h"
#include "KLLayerSmartItem.h"
#include "KLLayersTreeModel.h"
#include "KLLayersTreeView.h"

#include <HBX/HBXPreset.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRDocument/ZRLayerSmart.h>

#include <QAbstractItemModelTester>
#include <QDataStream>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using layerstest::names;

// Checks that the layers tree model shows what the document holds, and that the tree view turns
// drops and clicks into the right document changes. docWithModel() connects the model to the
// shared emitter, so a change made on the document reaches it as a message and comes out as Qt row
// signals; the tests compare both sides as lists of names. Smart items given straight to a layer
// need SetLayersDoc() afterwards before a model shows them. The view tests build their own view
// and model on top of the same fixture.
class layers_tree : public ::testing::Test {
 protected:
  void SetUp() override { apptest::App(); }

  // A model over a document of `count` visible layers "0", "1", ….
  KLDoc* docWithModel(int count) {
    KLDoc* doc = mDocs.numbered(count);
    mModel = std::make_unique<KLLayersTreeModel>();
    // The document is set before the connection is made, so the model has its rows when the first
    // message arrives. The emitter is shared by all documents, and the model tells them apart by
    // the id in the message.
    mModel->SetLayersDoc(doc);
    // As the Layers pane connects it.
    QObject::connect(KLEmitter::getSharedInstance(), &KLEmitter::docModelMsg, mModel.get(),
                     &KLLayersTreeModel::handleDocModelMsg);
    return doc;
  }
  QList<bool> shown(KLDoc* doc) const {
    QList<bool> out;
    for (int i = 0; i < doc->layerCount(); ++i) out << doc->IsLayerVisible(i);
    return out;
  }
  // Works on the layer directly and not through the document's commands, so there is no undo step.
  // Callers hand the document to a model after this call.
  static void giveSmartItems(KLDoc* doc, int layerIndex, int count) {
    KLLayer* layer = doc->GetLayerAtIndex(layerIndex);
    ASSERT_EQ(0, layer->makeSmart());
    for (int i = 0; i < count; ++i) {
      auto* preset = new HBXPreset();
      auto* item = new KLLayerSmartItem();
      ASSERT_EQ(0, item->initialize(ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDDevelop), preset));
      // Inserted at index 0, so the item made last is on top.
      layer->insertSmartItem(item, 0);
      // The layer keeps the item and the item keeps the preset; only the references made here are
      // dropped.
      item->Release();
      preset->Release();
    }
  }

  // Declared before the model, so the model is destroyed first and never outlives the documents it
  // shows.
  layerstest::Docs mDocs;
  std::unique_ptr<KLLayersTreeModel> mModel;
};

TEST_F(layers_tree, RolesShowVisibilityAndTheSmartBadgeAndEditsGoThroughTheDocument) {
  KLDoc* doc = docWithModel(3);
  doc->DoShowLayer(1, false, -1, false);
  giveSmartItems(doc, 2, 1);
  // Loads the rows anew, because the smart item was added behind the model's back.
  mModel->SetLayersDoc(doc);
  KLLayersTreeModel& model = *mModel;
  EXPECT_EQ(Qt::Checked, model.data(model.index(0, 0), Qt::CheckStateRole).toInt());
  EXPECT_EQ(Qt::Unchecked, model.data(model.index(1, 0), Qt::CheckStateRole).toInt());
  EXPECT_EQ(0, model.data(model.index(0, 0), KLLayersTreeModel::kBadgeRole).toInt());
  EXPECT_EQ(1, model.data(model.index(2, 0), KLLayersTreeModel::kBadgeRole).toInt());
  EXPECT_EQ(QStringLiteral("1"), model.data(model.index(1, 0), Qt::DisplayRole).toString());
  EXPECT_EQ(1, model.rowCount(model.index(2, 0)));
  EXPECT_EQ(QStringLiteral("Develop"), model.data(model.index(0, 0, model.index(2, 0)), Qt::DisplayRole).toString());

  // Flags: a layer row is selected, edited, dragged and checked; a smart item only checked.
  EXPECT_EQ(Qt::ItemFlags(0x37), model.flags(model.index(0, 0)));
  // In Qt's flags 0x37 is selectable 1, editable 2, drag 4, checkable 16 and enabled 32; 0x30 is
  // checkable and enabled alone. Drop, 8, is in neither, which fits drops that go into gaps and
  // not onto rows.
  EXPECT_EQ(Qt::ItemFlags(0x30), model.flags(model.index(0, 0, model.index(2, 0))));

  // The same name pushes nothing; another renames the layer.
  EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("0"), Qt::EditRole));
  EXPECT_TRUE(model.setData(model.index(0, 0), QStringLiteral("Sky"), Qt::EditRole));
  EXPECT_EQ((QStringList{"Sky", "1", "2"}), names(doc));
  // The check box is an undoable "Show Layer".
  EXPECT_TRUE(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(doc->IsLayerVisible(1));
  EXPECT_EQ(QStringLiteral("Show Layer"), doc->undoStack()->undoText());
  // Setting the state a layer already has is refused, just as its own name is, so a repeated click
  // cannot fill the undo stack.
  EXPECT_FALSE(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole)) << "already shown";
}

TEST_F(layers_tree, TheSoloToggleShowsOneLayerAndGivesTheSavedStatesBack) {
  KLDoc* doc = docWithModel(4);
  doc->DoShowLayer(0, false, -1, false);  // saved as hidden, so the end of the solo shows it hidden
  KLLayersTreeModel& model = *mModel;
  const QList<bool> start{false, true, true, true};
  struct Step {
    int row;
    QList<bool> expected;
  };
  // The steps build on each other. Row 2 goes solo, ends, and goes solo again; then row 3 takes
  // the solo over directly. Ending it on row 3 must bring back the states from before the first of
  // the two solos, not row 2's solo.
  const Step steps[] = {
      {2, {false, false, true, false}},
      {2, start},
      {2, {false, false, true, false}},
      {3, {false, false, false, true}},
      {3, start},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.row);
    // Called before each toggle, but it must not save while a solo is on. If it did so before the
    // fourth step, it would store {false, false, true, false}, and the fifth step would give that
    // back instead of the start.
    model.saveCheckStatesIfAllowed();
    model.toggleCheckState(model.index(step.row, 0));
    EXPECT_EQ(step.expected, shown(doc));
  }
  EXPECT_FALSE(model.isTogglingCheckStates(QModelIndex()));
  EXPECT_EQ(0, doc->undoStack()->count()) << "a solo toggle is no undo step";

  // While a solo toggle is on the check boxes do nothing; a row change ends it as it is.
  model.saveCheckStatesIfAllowed();
  model.toggleCheckState(model.index(1, 0));
  // Row 2 is hidden by the solo on row 1, so checking it would be a real change; the refusal comes
  // from the solo and not from an unchanged value.
  EXPECT_FALSE(model.setData(model.index(2, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(model.isTogglingCheckStates(model.index(1, 0)));
  QList<int> first{0};
  // Done on the document, so the model learns of it only through the emitter.
  doc->MoveLayers(first, 2);
  EXPECT_FALSE(model.isTogglingCheckStates(QModelIndex()));
}

TEST_F(layers_tree, DraggedRowsAreReadBackSortedAndForgedPayloadsAreRefused) {
  docWithModel(5);
  KLLayersTreeModel& model = *mModel;
  // Qt leaves the mime data to the caller, hence the unique_ptr. The rows go in as 4, 1, 3 and
  // must come back in ascending order.
  std::unique_ptr<QMimeData> dragged(model.mimeData({model.index(4, 0), model.index(1, 0), model.index(3, 0)}));
  EXPECT_EQ((QList<int>{1, 3, 4}), model.getDroppedIndexes(dragged.get()));

  // Builds a payload in the model's form: a 32-bit count, then that many 32-bit rows. The tail
  // adds raw bytes after them.
  auto bytes = [](std::initializer_list<qint32> values, QByteArray tail = {}) {
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    for (qint32 v : values) stream << v;
    return out + tail;
  };
  struct Case {
    const char* name;
    QByteArray payload;
  };
  // The list has five rows, so valid rows are 0 to 4 and the count can be 5 at most. A payload is
  // refused as a whole: {1, 2} with one byte more gives nothing, not row 2.
  const Case refused[] = {
      {"a count of a billion", bytes({1000000000, 1, 2})},
      {"more rows than the list has", bytes({6, 0, 1, 2, 3, 4, 0})},
      {"a negative count", bytes({-1})},
      {"a row past the end", bytes({1, 5})},
      {"a negative row", bytes({1, -1})},
      {"a row twice", bytes({2, 3, 3})},
      {"fewer rows than counted", bytes({3, 1, 2})},
      {"bytes after the rows", bytes({1, 2}, QByteArray("x"))},
      {"nothing", QByteArray()},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    QMimeData forged;
    forged.setData(QString::fromLatin1(KLLayersTreeModel::kMimeType), c.payload);
    EXPECT_TRUE(model.getDroppedIndexes(&forged).isEmpty());
  }
}

// The rows the model shows, top first (a layer's smart items after it, indented).
QStringList rowsOf(const KLLayersTreeModel& model) {
  QStringList out;
  // Two levels are enough, since smart items have no rows under them here.
  for (int row = 0; row < model.rowCount(); ++row) {
    const QModelIndex layer = model.index(row, 0);
    out << model.data(layer, Qt::DisplayRole).toString();
    for (int item = 0; item < model.rowCount(layer); ++item)
      out << "  " + model.data(model.index(item, 0, layer), Qt::DisplayRole).toString();
  }
  return out;
}

// What the document holds, in the same form.
QStringList rowsOf(KLDoc* doc) {
  QStringList out;
  for (KLLayer* layer : doc->layerArray()) {
    out << layerstest::nameOf(layer);
    for (int item = 0; item < layer->childCount(); ++item) out << "  " + layer->childAtIndex(item)->displayName();
  }
  return out;
}

// How many rows the model's signals announced.
int rowsIn(const QSignalSpy& spy) {
  int rows = 0;
  // Arguments 1 and 2 are the first and last row in the inserted, removed and moved signals alike,
  // and the last is included. Rows 3 to 4 give 4 - 3 + 1 = 2, the same as two signals of one row
  // each, so the tests do not depend on how a change is split up.
  for (const QList<QVariant>& signal : spy) rows += signal.at(2).toInt() - signal.at(1).toInt() + 1;
  return rows;
}

TEST_F(layers_tree, TheRowsFollowTheDocumentsOwnChangesEachAnnouncedAroundIt) {
  KLDoc* doc = docWithModel(5);
  KLLayersTreeModel& model = *mModel;
  // Fatal: a row count that does not match what was announced ends the test here.
  const QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
  // The caller gets the only reference to the item and releases it after inserting it.
  auto smartItem = [] {
    auto* preset = new HBXPreset();
    auto* item = new KLLayerSmartItem();
    EXPECT_EQ(0, item->initialize(ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDDevelop), preset));
    preset->Release();
    return item;
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    // A negative inserted count means that only the rows are compared, not the signals.
    int inserted, removed, moved;  // rows announced
  };
  // The steps run in order on one document, so each undo takes back the step before it. The layer
  // count goes 5, 4, 5, 5, 5, 7, 8, 9, then 8 after the merge (one in, two out), 9 after its undo
  // and 11 with the other photo's layers.
  const Step steps[] = {
      {"a layer deleted", [&] { doc->editCommands().DeleteLayer(2); }, 0, 1, 0},
      // The document tells of added layers after it has added them.
      {"the delete undone", [&] { doc->undoStack()->undo(); }, 1, 0, 0},
      {"a layer moved down", [&] { QList<int> rows{0}; doc->MoveLayers(rows, 3); }, 0, 0, 1},
      {"the move undone", [&] { doc->undoStack()->undo(); }, 0, 0, 1},
      {"two layers duplicated", [&] { QList<int> rows{1, 3}; ASSERT_EQ(0, doc->DuplicateLayers(rows)); }, 2, 0, 0},
      {"a layer from the composite", [&] { QList<int> rows{0, 2}; ASSERT_EQ(0, doc->NewLayerFromComposite(rows)); },
       1, 0, 0},
      {"a fill layer", [&] { ASSERT_EQ(0, doc->createFillLayer(1)); }, 1, 0, 0},
      {"two layers merged", [&] { QList<int> rows{1, 2}; ASSERT_EQ(0, doc->MergeLayers(rows)); }, 1, 2, 0},
      // The sources come back one by one, told of as a list.
      {"the merge undone", [&] { doc->undoStack()->undo(); }, 2, 1, 0},
      {"layers of another photo",
       [&] {
         __ZRDoc* photo = doctest::makeLayeredDoc(16, 16, 8, {{"a", {0, 1, 0, 1}}, {"b", {0, 0, 1, 1}}});
         ASSERT_EQ(0, doc->loadNativeDoc(photo, kKLDocLoadAddLayers, 0, kHBXPreviewerOld, false));
         // Only the test's own reference goes; the added layers must stay usable without it.
         ZRDocRelease(photo);
       },
       2, 0, 0},
      {"two smart items inserted",
       [&] {
         ASSERT_EQ(0, doc->GetLayerAtIndex(1)->makeSmart());
         for (int i = 0; i < 2; ++i) {
           KLLayerSmartItem* item = smartItem();
           doc->InsertSmartItem(1, 0, item, false);
           item->Release();
         }
       },
       2, 0, 0},
      {"a smart item removed", [&] { doc->RemoveSmartItem(1, 1); }, 0, 1, 0},
      {"the removal undone", [&] { doc->undoStack()->undo(); }, 1, 0, 0},
      // New smart information in place of the old: new items for the old ones.
      {"the smart items replaced",
       [&] {
         __ZRLayerSmartInfo* current = doc->GetLayerAtIndex(1)->GetSmartInfoCopy();
         ASSERT_NE(nullptr, current);
         __ZRLayerSmartInfo* copy = nullptr;
         // A separate copy is set because the point of the step is that the model drops the rows
         // of the old items and announces the new ones, even though they look alike.
         ASSERT_EQ(0, ZRLayerSmartInfoCreateCopy(current, false, &copy));
         doc->DoSetLayerSmart(1, copy);
         ZRLayerSmartInfoRelease(copy);
         ZRLayerSmartInfoRelease(current);
       },
       2, 2, 0},
      {"everything undone", [&] { while (doc->undoStack()->canUndo()) doc->undoStack()->undo(); }, -1, -1, -1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Cleared before the change, so the counts are those of this step alone.
    inserted.clear();
    removed.clear();
    moved.clear();
    step.change();
    EXPECT_EQ(rowsOf(doc), rowsOf(model));
    // The last step rewinds many commands at once, so just the final rows are compared.
    if (step.inserted < 0) continue;
    EXPECT_EQ(step.inserted, rowsIn(inserted));
    EXPECT_EQ(step.removed, rowsIn(removed));
    EXPECT_EQ(step.moved, rowsIn(moved));
  }
}

TEST_F(layers_tree, MessagesThatDoNotMatchTheDocumentChangeNoRows) {
  KLDoc* doc = docWithModel(5);
  KLLayersTreeModel& model = *mModel;
  const QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  // Watches the announcement and not the finished move: once a model has begun a move it must also
  // end it, so a message that does not fit has to be turned down before that.
  QSignalSpy moving(&model, &QAbstractItemModel::rowsAboutToBeMoved);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  const int id = doc->docID();
  KLDocModelMsg move(kKLDocModelMsgRowWillMove, id, 1, 0, 1);
  move.mDestinationRow = 3;
  // The document still has its five layers in the old order. The messages therefore tell of
  // changes that have not happened, are empty, or go beyond the list.
  const KLDocModelMsg messages[] = {
      move,
      KLDocModelMsg(kKLDocModelMsgRowMoved, id, 1, 0, 1),
      KLDocModelMsg(kKLDocModelMsgRowsWillBeRemoved, id, 1, 0, 0),
      KLDocModelMsg(kKLDocModelMsgRowsRemoved, id, 1, 0, 1),
      KLDocModelMsg(kKLDocModelMsgRowsInserted, id, 1, 0, 1),
      KLDocModelMsg(kKLDocModelMsgRowsWillBeRemoved, id, 3, 0, 9),
      KLDocModelMsg(kKLDocModelMsgSmartItemsInserted, id, 0, 0, 2),
  };
  // Handed straight to the handler, as the document itself would not send these.
  for (const KLDocModelMsg& message : messages) model.handleDocModelMsg(message);
  EXPECT_EQ(0, moving.size());
  EXPECT_EQ(0, removed.size());
  EXPECT_EQ(0, inserted.size());

  // Another document's message leaves a change of this one untold until its own comes;
  // the rows stay readable meanwhile, the layer let go among them.
  KLLayer* second = doc->GetLayerAtIndex(1);
  // From here the document has four layers while the model still shows five rows, because the
  // removal has not been announced as done.
  doc->DoDeleteLayer(second, 1, 0);
  model.handleDocModelMsg(KLDocModelMsg(kKLDocModelMsgRowsRemoved, id + 1000, 1, 0, 1));
  ASSERT_EQ(5, model.rowCount());
  // The row of the deleted layer must still give its name, since a view may ask for it before the
  // removal is announced.
  EXPECT_EQ(QStringLiteral("1"), model.data(model.index(1, 0), Qt::DisplayRole).toString());
  model.handleDocModelMsg(KLDocModelMsg(kKLDocModelMsgRowsRemoved, id, 1, 0, 1));
  // The first signal since the spy was made: the foreign message caused none, the document's own
  // exactly one.
  ASSERT_EQ(1, removed.size());
  EXPECT_EQ((QStringList{"0", "2", "3", "4"}), rowsOf(model));
}

// ---- The view ---------------------------------------------------------------------------------------------

class layers_tree_View : public layers_tree {
 protected:
  KLDoc* shownView(int count) {
    KLDoc* doc = mDocs.numbered(count);
    mView = std::make_unique<KLLayersTreeView>();
    mView->setHeaderHidden(true);
    mView->setRootIsDecorated(false);
    mView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    mView->setDragDropMode(QAbstractItemView::InternalMove);
    mView->setIconSize(QSize(106, 48));
    mView->resize(260, 400);
    auto* model = new KLLayersTreeModel();
    model->SetLayersDoc(doc);
    mView->setModel(model);
    mView->show();
    // Row rectangles and mouse events need a window that is really on screen, so the tests wait
    // for it before they click.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(mView.get()));
    return doc;
  }
  QPoint nameOf(int row, const QModelIndex& parent = QModelIndex()) const {
    // 40 pixels right of the row's middle, well away from the eye at the left edge.
    return mView->visualRect(mView->model()->index(row, 0, parent)).center() + QPoint(40, 0);
  }
  QPoint eyeOf(int row) const {
    const QRect rect = mView->visualRect(mView->model()->index(row, 0));
    // 8 pixels from the row's left edge, where a click switches visibility.
    return QPoint(rect.left() + 8, rect.center().y());
  }

  std::unique_ptr<KLLayersTreeView> mView;
};

TEST_F(layers_tree_View, ADropGoesIntoTheGapAboveOrBelowItsRow) {
  struct Case {
    int dragged;
    int row;
    KLLayersTreeView::DropIndicatorPosition position;
    QStringList expected;
  };
  // A gap is counted in the order before the move. Row 3 has gap 3 above it and gap 4 below it, so
  // row 1 lands before "3" or after it. A drop on a row counts as one above it, as the last case
  // shows.
  const Case cases[] = {
      {1, 3, KLLayersTreeView::AboveItem, {"0", "2", "1", "3", "4"}},
      {1, 3, KLLayersTreeView::BelowItem, {"0", "2", "3", "1", "4"}},
      {3, 1, KLLayersTreeView::AboveItem, {"0", "3", "1", "2", "4"}},
      {3, 1, KLLayersTreeView::BelowItem, {"0", "1", "3", "2", "4"}},
      {3, 1, KLLayersTreeView::OnItem, {"0", "3", "1", "2", "4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dragged) + " to " + std::to_string(c.row) + " at " + std::to_string(c.position));
    // A fresh document for each case, so no move starts from the result of another.
    KLDoc* doc = mDocs.numbered(5);
    KLLayersTreeModel model;
    model.SetLayersDoc(doc);
    QList<int> rows{c.dragged};
    const int gap = KLLayersTreeView::dropGap(c.row, c.position);
    ASSERT_TRUE(KLLayersTreeView::moveChangesOrder(5, rows, gap));
    model.MoveLayers(rows, gap);
    EXPECT_EQ(c.expected, names(doc));
  }
  // Onto itself, or into the gaps next to itself: no move and no undo step.
  for (int gap : {2, 3}) EXPECT_FALSE(KLLayersTreeView::moveChangesOrder(5, {2}, gap)) << gap;
  // The gap above a block of rows leaves the order as it is too: rows 1 and 2 already begin at gap
  // 1.
  EXPECT_FALSE(KLLayersTreeView::moveChangesOrder(5, {1, 2}, 1));

  // A drop from outside this view (here: from no drag of this program) is refused.
  KLDoc* doc = shownView(5);
  QMimeData data;
  // The payload is well formed and row 1 would be movable, so the refusal can come only from where
  // the drop started.
  data.setData(QString::fromLatin1(KLLayersTreeModel::kMimeType), KLLayersTreeModel::encodeRows({1}));
  QDropEvent drop(nameOf(3), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  // Sent to the viewport, which is where an item view gets its drops, and handled before the call
  // returns.
  QCoreApplication::sendEvent(mView->viewport(), &drop);
  EXPECT_EQ((QStringList{"0", "1", "2", "3", "4"}), names(doc));
  EXPECT_EQ(0, doc->undoStack()->count());
}

TEST_F(layers_tree_View, ClicksKeepTheLastLayerSelectedLeaveTheEyeAloneAndGoFromItemsToTheirLayer) {
  KLDoc* doc = shownView(3);
  // Starts with row 0 as the only selected layer, the state in which Ctrl-click would normally
  // clear the selection.
  mView->selectRows(0, 1);
  // Ctrl-click on the only selected layer keeps it.
  QTest::mouseClick(mView->viewport(), Qt::LeftButton, Qt::ControlModifier, nameOf(0));
  EXPECT_EQ((QList<int>{0}), mView->selectedRows());
  // The eye of an unselected layer hides it without selecting it.
  QTest::mouseClick(mView->viewport(), Qt::LeftButton, Qt::NoModifier, eyeOf(2));
  EXPECT_FALSE(doc->IsLayerVisible(2));
  EXPECT_EQ((QList<int>{0}), mView->selectedRows());
  // A click on a smart item selects its layer.
  giveSmartItems(doc, 1, 1);
  // A new model is needed to show the item, and setting it on the view resets the selection, so
  // row 0 is selected again before the click.
  auto* model = new KLLayersTreeModel();
  model->SetLayersDoc(doc);
  mView->setModel(model);
  mView->selectRows(0, 1);
  const QModelIndex layer = model->index(1, 0);
  ASSERT_EQ(1, model->rowCount(layer));
  QTest::mouseClick(mView->viewport(), Qt::LeftButton, Qt::NoModifier, nameOf(0, layer));
  // The layer's row replaces row 0 in the selection, and the clicked item itself is not selected.
  EXPECT_EQ((QList<int>{1}), mView->selectedRows());
}

}  // namespace
