// KLLayersTreeView: the list of the Layers pane over the layers tree model: one row per
// layer (the row number is the layer's index, 0 the top layer) with its smart items as
// child rows, each row led by its visibility check box.
//
// Selection: only layer rows are selected; a click on a smart item selects its layer; the
// last selected layer cannot be deselected; a click in a row's check box zone (its first
// 20 pixels) changes the visibility, not the selection. Alt with a click in the check box
// shows that layer alone (the model's solo toggle), and again brings the others back.
// A double-click on a smart item is announced (doubleClicked) though its press went to the
// item's layer: the pane re-edits the item.
//
// Reordering: layers are dragged within this view only. A drop above or on a row puts the
// dragged layers in the gap above it, a drop below a row in the gap below it; the view
// asks the model to move them (one "Layer Order" step) and keeps Qt from moving rows
// itself. Drops from elsewhere (another view or program) are refused.
//
// Main thread only.
#pragma once

#include "KLTreeItemView.h"

#include <QList>

class KLLayersTreeModel;

class KLLayersTreeView : public KLTreeItemView {
  Q_OBJECT

 public:
  explicit KLLayersTreeView(QWidget* parent = nullptr);

  KLLayersTreeModel* treeModel() const;
  // The selected rows, ascending; the first of them (-1 when none); 0 .. row count - 1.
  QList<int> selectedRows() const;
  int selectedRow() const;
  QList<int> rowIndexes() const;
  // Selects rows first + count - 1 down to first (the selection is cleared first).
  void selectRows(int first, int count);
  void selectRows(const QList<int>& rows);
  void setSelection(int row, QAbstractItemView::ScrollHint hint);
  // The solo toggle for the selected row.
  void hideShowOtherLayers();
  // Whether the mouse pointer is in the check box zone of the index's row.
  bool inCheckBoxRect(const QModelIndex& index) const;
  static QList<int> getValidRowIndexesFromModelIndexList(const QList<QModelIndex>& indexes);
  void installStyleSheet();

  // Where a drop lands beside a row.
  using QAbstractItemView::DropIndicatorPosition;
  using QAbstractItemView::AboveItem;
  using QAbstractItemView::BelowItem;
  using QAbstractItemView::OnItem;
  using QAbstractItemView::OnViewport;
  // The gap a drop goes to: the row for a drop above or on a row, the next one for a drop
  // below it; -1 for a drop on no row.
  static int dropGap(int row, DropIndicatorPosition position);
  // Whether moving `rows` (ascending) to the gap changes the order of `count` layers.
  static bool moveChangesOrder(int count, const QList<int>& rows, int gap);

 signals:
  void selectionChanged(QList<int> indexes, bool selected);

 public slots:
  void onClicked(const QModelIndex& index);

 protected:
  // The view's own selection by rectangle stays reachable beside the selection of a row.
  using KLTreeItemView::setSelection;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event = nullptr) const override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QVector<int>& roles = QVector<int>()) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  int itemType(const QModelIndex& index) const;
  bool inCheckBoxZone(const QModelIndex& index, const QPoint& point) const;
};
