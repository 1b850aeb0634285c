// The Layers pane's list: the layers tree model (roles, edits, the solo toggle, dragged
// rows read back defensively, the document-model messages as row changes) and the tree view
// (drops into a gap, clicks that may and may not change the selection).
#include "LayersTestSupport.h"

#include "KLEmitter.h"
#include "KLLayerSmartItem.h"
#include "KLLayersTreeModel.h"
#include "KLLayersTreeView.h"

#include <HBX/HBXPreset.h>
#include <ZRCore/CBaseProductConstants.h>

#include <QDataStream>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using layerstest::names;

class layers_tree : public ::testing::Test {
 protected:
  void SetUp() override { apptest::App(); }

  // A model over a document of `count` visible layers "0", "1", ….
  KLDoc* docWithModel(int count) {
    KLDoc* doc = mDocs.numbered(count);
    mModel = std::make_unique<KLLayersTreeModel>();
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
  static void giveSmartItems(KLDoc* doc, int layerIndex, int count) {
    KLLayer* layer = doc->GetLayerAtIndex(layerIndex);
    ASSERT_EQ(0, layer->makeSmart());
    for (int i = 0; i < count; ++i) {
      auto* preset = new HBXPreset();
      auto* item = new KLLayerSmartItem();
      ASSERT_EQ(0, item->initialize(ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDDevelop), preset));
      layer->insertSmartItem(item, 0);
      item->Release();
      preset->Release();
    }
  }

  layerstest::Docs mDocs;
  std::unique_ptr<KLLayersTreeModel> mModel;
};

TEST_F(layers_tree, RolesShowVisibilityAndTheSmartBadgeAndEditsGoThroughTheDocument) {
  KLDoc* doc = docWithModel(3);
  doc->DoShowLayer(1, false, -1, false);
  giveSmartItems(doc, 2, 1);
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
  EXPECT_EQ(Qt::ItemFlags(0x30), model.flags(model.index(0, 0, model.index(2, 0))));

  // The same name pushes nothing; another renames the layer.
  EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("0"), Qt::EditRole));
  EXPECT_TRUE(model.setData(model.index(0, 0), QStringLiteral("Sky"), Qt::EditRole));
  EXPECT_EQ((QStringList{"Sky", "1", "2"}), names(doc));
  // The check box is an undoable "Show Layer".
  EXPECT_TRUE(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(doc->IsLayerVisible(1));
  EXPECT_EQ(QStringLiteral("Show Layer"), doc->undoStack()->undoText());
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
  const Step steps[] = {
      {2, {false, false, true, false}},
      {2, start},
      {2, {false, false, true, false}},
      {3, {false, false, false, true}},
      {3, start},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.row);
    model.saveCheckStatesIfAllowed();
    model.toggleCheckState(model.index(step.row, 0));
    EXPECT_EQ(step.expected, shown(doc));
  }
  EXPECT_FALSE(model.isTogglingCheckStates(QModelIndex()));
  EXPECT_EQ(0, doc->undoStack()->count()) << "a solo toggle is no undo step";

  // While a solo toggle is on the check boxes do nothing; a row change ends it as it is.
  model.saveCheckStatesIfAllowed();
  model.toggleCheckState(model.index(1, 0));
  EXPECT_FALSE(model.setData(model.index(2, 0), Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(model.isTogglingCheckStates(model.index(1, 0)));
  QList<int> first{0};
  doc->MoveLayers(first, 2);
  EXPECT_FALSE(model.isTogglingCheckStates(QModelIndex()));
}

TEST_F(layers_tree, DraggedRowsAreReadBackSortedAndForgedPayloadsAreRefused) {
  docWithModel(5);
  KLLayersTreeModel& model = *mModel;
  std::unique_ptr<QMimeData> dragged(model.mimeData({model.index(4, 0), model.index(1, 0), model.index(3, 0)}));
  EXPECT_EQ((QList<int>{1, 3, 4}), model.getDroppedIndexes(dragged.get()));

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

TEST_F(layers_tree, DocumentModelMessagesBecomeRowChangesInPairs) {
  KLDoc* doc = docWithModel(5);
  KLLayersTreeModel& model = *mModel;
  QSignalSpy moving(&model, &QAbstractItemModel::rowsAboutToBeMoved);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  const int id = doc->docID();
  auto move = [&](int from, int to) {
    KLDocModelMsg begin(kKLDocModelMsgRowWillMove, id, from, 0, 1);
    begin.mDestinationRow = to;
    model.handleDocModelMsg(begin);
    model.handleDocModelMsg(KLDocModelMsg(kKLDocModelMsgRowMoved, id, from, 0, 1));
  };
  // Qt names the gap the row moves to: one further when it moves down.
  move(1, 3);
  move(3, 1);
  ASSERT_EQ(2, moving.size());
  EXPECT_EQ(4, moving.at(0).at(4).toInt());
  EXPECT_EQ(1, moving.at(1).at(4).toInt());

  // A begin of no rows is skipped with its end; an end without a begin is dropped; another
  // document's messages change nothing.
  model.handleDocModelMsg(KLDocModelMsg(kKLDocModelMsgRowsWillBeRemoved, id, 1, 0, 0));
  model.handleDocModelMsg(KLDocModelMsg(kKLDocModelMsgRowsRemoved, id, 1, 0, 0));
  model.handleDocModelMsg(KLDocModelMsg(kKLDocModelMsgRowsRemoved, id, 1, 0, 1));
  model.handleDocModelMsg(KLDocModelMsg(kKLDocModelMsgRowsInserted, id, 1, 0, 1));
  model.handleDocModelMsg(KLDocModelMsg(kKLDocModelMsgRowsWillBeRemoved, id + 1000, 1, 0, 1));
  model.handleDocModelMsg(KLDocModelMsg(kKLDocModelMsgRowsWillBeRemoved, id, 3, 0, 9));
  model.handleDocModelMsg(KLDocModelMsg(kKLDocModelMsgRowsRemoved, id, 3, 0, 9));
  EXPECT_EQ(0, removed.size());
  EXPECT_EQ(0, inserted.size());

  // The document's own changes arrive as matching pairs.
  doc->DeleteLayer(2);
  ASSERT_EQ(1, removed.size());
  EXPECT_EQ(4, model.rowCount());
  doc->undoStack()->undo();
  EXPECT_EQ(1, inserted.size());
  EXPECT_EQ(5, model.rowCount());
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
    EXPECT_TRUE(QTest::qWaitForWindowExposed(mView.get()));
    return doc;
  }
  QPoint nameOf(int row, const QModelIndex& parent = QModelIndex()) const {
    return mView->visualRect(mView->model()->index(row, 0, parent)).center() + QPoint(40, 0);
  }
  QPoint eyeOf(int row) const {
    const QRect rect = mView->visualRect(mView->model()->index(row, 0));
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
  const Case cases[] = {
      {1, 3, KLLayersTreeView::AboveItem, {"0", "2", "1", "3", "4"}},
      {1, 3, KLLayersTreeView::BelowItem, {"0", "2", "3", "1", "4"}},
      {3, 1, KLLayersTreeView::AboveItem, {"0", "3", "1", "2", "4"}},
      {3, 1, KLLayersTreeView::BelowItem, {"0", "1", "3", "2", "4"}},
      {3, 1, KLLayersTreeView::OnItem, {"0", "3", "1", "2", "4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dragged) + " to " + std::to_string(c.row) + " at " + std::to_string(c.position));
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
  EXPECT_FALSE(KLLayersTreeView::moveChangesOrder(5, {1, 2}, 1));

  // A drop from outside this view (here: from no drag of this program) is refused.
  KLDoc* doc = shownView(5);
  QMimeData data;
  data.setData(QString::fromLatin1(KLLayersTreeModel::kMimeType), KLLayersTreeModel::encodeRows({1}));
  QDropEvent drop(nameOf(3), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(mView->viewport(), &drop);
  EXPECT_EQ((QStringList{"0", "1", "2", "3", "4"}), names(doc));
  EXPECT_EQ(0, doc->undoStack()->count());
}

TEST_F(layers_tree_View, ClicksKeepTheLastLayerSelectedLeaveTheEyeAloneAndGoFromItemsToTheirLayer) {
  KLDoc* doc = shownView(3);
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
  auto* model = new KLLayersTreeModel();
  model->SetLayersDoc(doc);
  mView->setModel(model);
  mView->selectRows(0, 1);
  const QModelIndex layer = model->index(1, 0);
  ASSERT_EQ(1, model->rowCount(layer));
  QTest::mouseClick(mView->viewport(), Qt::LeftButton, Qt::NoModifier, nameOf(0, layer));
  EXPECT_EQ((QList<int>{1}), mView->selectedRows());
}

}  // namespace
