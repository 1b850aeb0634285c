/*
 * Shows an item tree fully expanded and keeps its owner told of the height of its rows. Inserted
 * or removed rows and a model reset all lead to onRowsChanged(), which expands, reports the height
 * and then restores a selection. The expansion has to come first, because the height counts only
 * rows that are unfolded.
 */
#include "KLTreeItemView.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>

KLTreeItemView::KLTreeItemView(QWidget* parent) : QTreeView(parent) {}

int KLTreeItemView::rowCount() const { return model() != nullptr ? model()->rowCount() : 0; }

int KLTreeItemView::selectedRowCount() const {
  return selectionModel() != nullptr ? selectionModel()->selectedRows().size() : 0;
}

void KLTreeItemView::setAutoResizeEnabled(bool enabled) {
  mAutoResize = enabled;
  // Reports at once what changed since the last report, including changes made while reporting was
  // off.
  if (enabled) reportHeight();
}

void KLTreeItemView::ensureAtLeastOneRowSelected() {
  if (!mAtLeastOne || model() == nullptr || selectionModel() == nullptr || rowCount() == 0) return;
  if (selectionModel()->hasSelection()) return;
  QModelIndex row = currentIndex();
  // A current row below the top level does not count; the first row is selected instead.
  if (!row.isValid() || row.parent().isValid()) row = model()->index(0, 0);
  selectionModel()->select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void KLTreeItemView::setModel(QAbstractItemModel* model) {
  QAbstractItemModel* previous = this->model();
  if (selectionModel() != nullptr) selectionModel()->clearSelection();
  // Cuts all of the old model's connections to this view.
  if (previous != nullptr) disconnect(previous, nullptr, this, nullptr);
  QItemSelectionModel* oldSelection = selectionModel();
  if (model != nullptr) model->setParent(this);
  QTreeView::setModel(model);
  // Qt makes a new selection model with each new model and leaves the old one to the caller.
  if (oldSelection != nullptr) oldSelection->deleteLater();
  // Deletes the old model only if this view is its parent, and only once the view has let go of
  // it.
  if (previous != nullptr && previous != model && previous->parent() == this) delete previous;
  if (model != nullptr) {
    connect(model, &QAbstractItemModel::rowsInserted, this, &KLTreeItemView::onRowsChanged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &KLTreeItemView::onRowsChanged);
    connect(model, &QAbstractItemModel::modelReset, this, &KLTreeItemView::onRowsChanged);
  }
  expandAll();
  reportHeight();
}

void KLTreeItemView::onRowsChanged() {
  // New child rows (smart items) show expanded, like the rows the model came with.
  expandAll();
  reportHeight();
  ensureAtLeastOneRowSelected();
}

int KLTreeItemView::contentHeight() const {
  if (model() == nullptr) return 0;
  int height = 0;
  // indexBelow() steps through the rows as shown, children included, and ends with an invalid
  // index; an empty model gives 0.
  for (QModelIndex row = model()->index(0, 0); row.isValid(); row = indexBelow(row)) height += rowHeight(row);
  return height;
}

void KLTreeItemView::reportHeight() {
  if (!mAutoResize) return;
  const int height = contentHeight();
  const int delta = height - mReportedHeight;
  // Stored before the signal, so a call made from a receiver compares with the new height. Going
  // from two rows of 25 to three reports 75 - 50 = 25.
  mReportedHeight = height;
  if (delta != 0) emit autoResizeHeightIncrement(delta);
}
