/*
 * Maps Qt's row and parent questions onto a tree of nodes, with each index carrying its node's
 * pointer. nodeFromIndex() is the way in for the other methods and turns the invalid index into
 * the root. Since indexes hold bare pointers, a node must not be deleted while an index to it may
 * still be used.
 */
#include "KLTreeItemModel.h"

#include "KLTreeItem.h"

KLTreeItemModel::KLTreeItemModel(QObject* parent) : QAbstractItemModel(parent) {}

KLTreeItem* KLTreeItemModel::nodeFromIndex(const QModelIndex& index) const {
  // The pointer means a node only in this model's own indexes; one from another model is treated
  // as the root.
  if (index.isValid() && index.model() == this) return static_cast<KLTreeItem*>(index.internalPointer());
  return rootItem();
}

QList<QModelIndex> KLTreeItemModel::layerIndexes() const {
  QList<QModelIndex> out;
  for (int row = 0; row < rowCount(); ++row) out.append(index(row, 0));
  return out;
}

QModelIndex KLTreeItemModel::index(int row, int column, const QModelIndex& parent) const {
  KLTreeItem* node = nodeFromIndex(parent);
  if (node == nullptr || row < 0 || column != 0 || row >= node->childCount()) return QModelIndex();
  KLTreeItem* child = node->childAtIndex(row);
  return child != nullptr ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex KLTreeItemModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return QModelIndex();
  KLTreeItem* node = nodeFromIndex(child);
  KLTreeItem* up = node != nullptr ? node->parent() : nullptr;
  // The root has no index of its own, so its children answer the invalid one as their parent.
  if (up == nullptr || up == rootItem()) return QModelIndex();
  KLTreeItem* grand = up->parent();
  // An index needs its row among its siblings, so the parent's place is looked up in the
  // grandparent.
  const int row = grand != nullptr ? grand->indexOfChild(up, nullptr) : -1;
  return row >= 0 ? createIndex(row, 0, up) : QModelIndex();
}

int KLTreeItemModel::rowCount(const QModelIndex& parent) const {
  // Only column 0 has children, as Qt's models do by convention.
  if (parent.column() > 0) return 0;
  KLTreeItem* node = nodeFromIndex(parent);
  return node != nullptr ? node->childCount() : 0;
}

int KLTreeItemModel::columnCount(const QModelIndex&) const { return 1; }
