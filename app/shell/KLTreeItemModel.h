// KLTreeItemModel: the generic item model over a tree of KLTreeItem nodes (the layer list,
// the smart history). One column; the root item (rootItem(), from the subclass) stands for
// the invalid index, its children are the top-level rows, and each index carries its node.
// Subclasses give the data, the flags and the root.
//
// Nodes are owned by the tree (parents own their children); the model holds none of them,
// so the subclass tells the model before it changes the rows (begin/end calls). Main thread.
#pragma once

#include <QAbstractItemModel>
#include <QList>

class KLTreeItem;

class KLTreeItemModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit KLTreeItemModel(QObject* parent = nullptr);

  // The node behind an index; the root for the invalid index (null without a root).
  KLTreeItem* nodeFromIndex(const QModelIndex& index) const;
  // The indexes of the top-level rows, in order.
  QList<QModelIndex> layerIndexes() const;
  virtual KLTreeItem* rootItem() const = 0;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
};
