/*
 * Turns mouse input on the layer tree into selection, visibility and reordering, and leaves moving
 * the rows to the model. A press is sorted by where it lands: check box zone, smart item or the
 * rest of a layer row. selectionCommand refuses the selection changes that must not follow from
 * it, and onClicked finishes the solo toggle whose states mousePressEvent saved. A drag passes
 * through dragMoveEvent, which decides where it may land, to dropEvent, which turns the position
 * into a gap for MoveLayers.
 */
#include "KLLayersTreeView.h"

#include "KLLayersTreeModel.h"
#include "KLStyledItemDelegate.h"
#include "KLTreeItem.h"

#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/MavrelProxyStyle.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kCheckBoxZone = 20;

// A small square with a dot: the smart-layer badge (tinted by the delegate).
QPixmap smartBadge() {
  QPixmap pixmap(32, 32);
  // 32 device pixels at ratio 2 make a badge of 16 by 16 units. The ratio is set before the
  // painter opens, so the drawing below is in those units: the square runs from 1.5 to 14.5 and
  // the dot from 5 to 11, both centred on 8.
  pixmap.setDevicePixelRatio(2.0);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, 1.5));
  painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
  painter.setBrush(Qt::white);
  painter.drawEllipse(QRectF(5, 5, 6, 6));
  return pixmap;
}

}  // namespace

KLLayersTreeView::KLLayersTreeView(QWidget* parent) : KLTreeItemView(parent) {
  setFont(MavrelFont::kLargeFont);
  setAttribute(Qt::WA_MacShowFocusRect, false);
  // The view keeps the style it is given (setStyle does not take it over).
  auto* style = new MavrelProxyStyle(nullptr);
  style->setParent(this);
  setStyle(style);
  setEnsureAtLeastOneRowSelectedEnabled(true);
  installStyleSheet();
  connect(this, &QAbstractItemView::clicked, this, &KLLayersTreeView::onClicked);
  // With this policy Qt shows no menu itself but emits customContextMenuRequested, which the
  // view's owner has to handle.
  setContextMenuPolicy(Qt::CustomContextMenu);
  // Smart layers show the smart badge (badge 1 of the model's badge role).
  auto* delegate = new KLStyledItemDelegate(this);
  delegate->addBadge(1, smartBadge());
  setItemDelegate(delegate);
}

void KLLayersTreeView::installStyleSheet() {
  setStyleSheet(ZRWidgetsGetThemedStyleSheet(QStringLiteral(":/ZRWidgets/StyleSheets/MavrelTreeView.stylesheet")));
}

// Null when no model is set or it is of another class, so callers test the result before using it.
KLLayersTreeModel* KLLayersTreeView::treeModel() const { return qobject_cast<KLLayersTreeModel*>(model()); }

// The code below relies on three answers: 2 for a layer row, 3 for a smart item, and 0 when there
// is no model, index or node, as for a point below the last row.
int KLLayersTreeView::itemType(const QModelIndex& index) const {
  KLLayersTreeModel* tree = treeModel();
  KLTreeItem* item = tree != nullptr && index.isValid() ? tree->nodeFromIndex(index) : nullptr;
  return item != nullptr ? item->type() : 0;
}

QList<int> KLLayersTreeView::selectedRows() const {
  QList<int> rows;
  if (selectionModel() == nullptr) return rows;
  // Child rows are left out because their row numbers count within their layer and would pass for
  // layer indexes. The selection comes in no promised order, hence the sort.
  for (const QModelIndex& index : selectionModel()->selectedRows())
    if (index.isValid() && !index.parent().isValid() && !rows.contains(index.row())) rows << index.row();
  std::sort(rows.begin(), rows.end());
  return rows;
}

int KLLayersTreeView::selectedRow() const {
  const QList<int> rows = selectedRows();
  return rows.isEmpty() ? -1 : rows.first();
}

QList<int> KLLayersTreeView::rowIndexes() const {
  QList<int> rows;
  for (int row = 0; row < rowCount(); ++row) rows << row;
  return rows;
}

void KLLayersTreeView::selectRows(int first, int count) {
  QList<int> rows;
  for (int row = first + count - 1; row >= first; --row) rows << row;
  selectRows(rows);
}

// Rows the model does not have are skipped. An empty list just clears the selection.
void KLLayersTreeView::selectRows(const QList<int>& rows) {
  if (model() == nullptr || selectionModel() == nullptr) return;
  selectionModel()->clearSelection();
  for (int row : rows) {
    const QModelIndex index = model()->index(row, 0);
    if (index.isValid()) selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

void KLLayersTreeView::setSelection(int row, QAbstractItemView::ScrollHint hint) {
  if (model() == nullptr || selectionModel() == nullptr) return;
  const QModelIndex index = model()->index(row, 0);
  selectionModel()->clearSelection();
  if (!index.isValid()) return;
  selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  scrollTo(index, hint);
}

// With several layers selected, the topmost one is shown alone. The states are saved before the
// toggle so that a second call can bring them back.
void KLLayersTreeView::hideShowOtherLayers() {
  KLLayersTreeModel* tree = treeModel();
  const int row = selectedRow();
  if (tree == nullptr || row < 0) return;
  tree->saveCheckStatesIfAllowed();
  tree->toggleCheckState(tree->index(row, 0));
}

bool KLLayersTreeView::inCheckBoxZone(const QModelIndex& index, const QPoint& point) const {
  const int type = itemType(index);
  if (type != 2 && type != 3) return false;
  const QRect row = visualRect(index);
  // The left edge belongs to the zone and left + 20 does not: for a row starting at x = 0, pixels
  // 0 to 19 count. visualRect is in viewport coordinates, so the point must be too.
  return point.x() >= row.left() && point.x() < row.left() + kCheckBoxZone && point.y() >= row.top() &&
         point.y() <= row.bottom();
}

bool KLLayersTreeView::inCheckBoxRect(const QModelIndex& index) const {
  return inCheckBoxZone(index, viewport()->mapFromGlobal(QCursor::pos()));
}

QList<int> KLLayersTreeView::getValidRowIndexesFromModelIndexList(const QList<QModelIndex>& indexes) {
  QList<int> rows;
  for (const QModelIndex& index : indexes)
    if (index.isValid()) rows << index.row();
  return rows;
}

int KLLayersTreeView::dropGap(int row, DropIndicatorPosition position) {
  if (row < 0) return -1;
  return position == BelowItem ? row + 1 : row;
}

// Dropping a layer into either gap that touches it changes nothing, and this keeps such a drop
// from becoming an undo step. With 4 layers and row 1 moved, gaps 1 and 2 both give 0, 1, 2, 3
// (false), while gap 3 gives 0, 2, 1, 3 (true). A gap of -1 works like gap 0.
bool KLLayersTreeView::moveChangesOrder(int count, const QList<int>& rows, int gap) {
  // The order after the move: the rows above the gap, the moved rows, the rows below it.
  QList<int> after;
  for (int row = 0; row < gap && row < count; ++row)
    if (!rows.contains(row)) after << row;
  after << rows;
  for (int row = std::max(gap, 0); row < count; ++row)
    if (!rows.contains(row)) after << row;
  for (int i = 0; i < after.size(); ++i)
    if (after.at(i) != i) return true;
  return false;
}

// ---- Selection -------------------------------------------------------------------------------------------

QItemSelectionModel::SelectionFlags KLLayersTreeView::selectionCommand(const QModelIndex& index,
                                                                       const QEvent* event) const {
  const QItemSelectionModel::SelectionFlags flags = KLTreeItemView::selectionCommand(index, event);
  const int type = itemType(index);
  if (type == 3) return QItemSelectionModel::NoUpdate;
  // What is neither a layer nor a smart item, such as the empty area below the rows, keeps the
  // base class's answer.
  if (type != 2) return flags;
  if (!index.isValid()) return QItemSelectionModel::NoUpdate;
  const bool selected = selectionModel() != nullptr && selectionModel()->isSelected(index);
  // The last selected layer stays selected.
  if (selected && (flags & (QItemSelectionModel::Toggle | QItemSelectionModel::Deselect)) && selectedRowCount() == 1)
    return QItemSelectionModel::NoUpdate;
  // A click on the eye changes the visibility only.
  if (event != nullptr && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) &&
      (model()->flags(index) & Qt::ItemIsUserCheckable) &&
      inCheckBoxZone(index, static_cast<const QMouseEvent*>(event)->pos()))
    return QItemSelectionModel::NoUpdate;
  return flags;
}

// Rows that went off are announced before rows that came on, so a listener that follows both
// signals ends with the current selection.
void KLLayersTreeView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  KLTreeItemView::selectionChanged(selected, deselected);
  const QList<int> off = getValidRowIndexesFromModelIndexList(deselected.indexes());
  const QList<int> on = getValidRowIndexesFromModelIndexList(selected.indexes());
  if (!off.isEmpty()) emit selectionChanged(off, false);
  if (!on.isEmpty()) emit selectionChanged(on, true);
}

void KLLayersTreeView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles) {
  KLTreeItemView::dataChanged(topLeft, bottomRight, roles);
  ensureAtLeastOneRowSelected();
}

void KLLayersTreeView::mousePressEvent(QMouseEvent* event) {
  KLLayersTreeModel* tree = treeModel();
  if (tree == nullptr) {
    KLTreeItemView::mousePressEvent(event);
    return;
  }
  const QModelIndex index = indexAt(event->pos());
  if (index.isValid() && inCheckBoxZone(index, event->pos())) {
    // The states are saved at the press, before the click can change a check box, and onClicked
    // toggles at the end of the click. A press without Alt resets them, so a plain visibility
    // change is not undone by a later restore.
    if (event->modifiers() & Qt::AltModifier) tree->saveCheckStatesIfAllowed();
    else tree->resetSavedCheckStates();
  } else if (itemType(index) == 3) {
    // A click on a smart item goes to its layer.
    const QModelIndex layer = index.parent();
    // A layer that is already selected is left alone, so pressing one of its smart items does not
    // reduce a selection of several layers to one. Otherwise Shift or Alt adds the layer and a
    // plain press selects it alone.
    if (layer.isValid() && !selectionModel()->isSelected(layer)) {
      const bool add = event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier);
      selectionModel()->select(layer, (add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
                                          QItemSelectionModel::Rows);
    }
    // The base class never sees this press, which is why mouseDoubleClickEvent has to announce
    // double-clicks on smart items itself.
    return;
  }
  KLTreeItemView::mousePressEvent(event);
}

void KLLayersTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->pos());
  // The item view announces a double-click only on the row its press was taken for, and a
  // press on a smart item is its layer's.
  if (treeModel() != nullptr && event->button() == Qt::LeftButton && itemType(index) == 3 &&
      !inCheckBoxZone(index, event->pos())) {
    emit doubleClicked(index);
    event->accept();
    return;
  }
  KLTreeItemView::mouseDoubleClickEvent(event);
}

void KLLayersTreeView::onClicked(const QModelIndex& index) {
  KLLayersTreeModel* tree = treeModel();
  // The clicked signal carries no position, so the zone is tested against where the pointer is
  // now.
  if (tree == nullptr || !index.isValid() || !inCheckBoxRect(index)) return;
  if (QApplication::keyboardModifiers() & Qt::AltModifier) tree->toggleCheckState(index);
}

// ---- Dragging ----------------------------------------------------------------------------------------------

void KLLayersTreeView::dragMoveEvent(QDragMoveEvent* event) {
  // The base class goes first for its scrolling and drop indicator, which dropEvent reads later.
  // Its verdict is then replaced: the model's rows accept no drops, so without accept() here no
  // layer could be dropped.
  KLTreeItemView::dragMoveEvent(event);
  if (event->source() == this && itemType(indexAt(event->pos())) == 2) event->accept();
  else event->ignore();
}

void KLLayersTreeView::dropEvent(QDropEvent* event) {
  KLLayersTreeModel* tree = treeModel();
  const QModelIndex target = indexAt(event->pos());
  bool handled = false;
  // Only this view's own drags, onto a layer row.
  const bool ours = event->source() == this &&
                    (event->dropAction() == Qt::MoveAction || dragDropMode() == QAbstractItemView::InternalMove);
  if (tree != nullptr && ours && itemType(target) == 2) {
    QList<int> rows = tree->getDroppedIndexes(event->mimeData());
    const int gap = dropGap(target.row(), dropIndicatorPosition());
    // An empty list means the data was not a valid row list. Moving all the layers together cannot
    // change their order, so that is refused as well.
    if (!rows.isEmpty() && rows.size() < rowCount() && moveChangesOrder(rowCount(), rows, gap)) {
      tree->MoveLayers(rows, gap);
      handled = true;
    }
  }
  // The rows have moved already: Qt must not take the dragged rows out again, nor drop the
  // data into the model.
  event->setDropAction(handled ? Qt::CopyAction : Qt::IgnoreAction);
  if (handled) event->accept();
  else event->ignore();
  // The event is still passed on, with its action already changed, so that Qt's item view can end
  // its dragging state.
  KLTreeItemView::dropEvent(event);
}
