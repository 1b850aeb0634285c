// KLTreeItemView: the base view of the item-tree lists (the layer list, the smart history).
// setModel takes the new model over: the previous one (when this view held it) is
// disconnected and deleted, every row is expanded and the view resizes.
//
// Auto-resize: while on, the view reports each change of its rows' total height with
// autoResizeHeightIncrement(delta), so the pane around it can grow or shrink by as much.
// With the at-least-one-row rule on, a list with rows never stays without a selected row
// (ensureAtLeastOneRowSelected selects the current row, else the first). Main thread.
#pragma once

#include <QPointer>
#include <QTreeView>

class QAbstractItemModel;

class KLTreeItemView : public QTreeView {
  Q_OBJECT

 public:
  explicit KLTreeItemView(QWidget* parent = nullptr);

  int rowCount() const;
  int selectedRowCount() const;
  void setAutoResizeEnabled(bool enabled);
  bool autoResizeEnabled() const { return mAutoResize; }
  void setEnsureAtLeastOneRowSelectedEnabled(bool enabled) { mAtLeastOne = enabled; }
  void ensureAtLeastOneRowSelected();
  // The model becomes this view's (its parent becomes the view).
  void setModel(QAbstractItemModel* model) override;

 signals:
  void autoResizeHeightIncrement(int delta);

 protected:
  // The height of all expanded rows.
  int contentHeight() const;
  void reportHeight();
  bool atLeastOneRowRule() const { return mAtLeastOne; }

 private:
  void onRowsChanged();

  bool mAutoResize = false;
  bool mAtLeastOne = false;
  int mReportedHeight = 0;
};
