/*
 * Feeds a list view straight from the children of one reference-counted category, so a row number
 * is the child's index there and no copy of the items is kept. setCategory swaps the category and
 * load fills it, both inside a model reset, while removeItems changes the same children without a
 * signal.
 */
#include "KLAssetItemModel.h"

#include <HBX/HBXAssetCategory.h>
#include <HBX/HBXAssetItem.h>

KLAssetItemModel::KLAssetItemModel() : mCategory(new HBXAssetCategory(HBXAssetPath(), QString())) {}

KLAssetItemModel::~KLAssetItemModel() { mCategory->Release(); }

void KLAssetItemModel::setCategory(HBXAssetCategory* category) {
  if (category == nullptr) return;
  beginResetModel();
  // The new reference is taken before the old one is given back, so setting the category already
  // held cannot destroy it in between.
  category->AddRef();
  mCategory->Release();
  mCategory = category;
  endResetModel();
}

void KLAssetItemModel::load() {
  beginResetModel();
  mCategory->loadItems();
  endResetModel();
}

int KLAssetItemModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : mCategory->numChildren(); }

QVariant KLAssetItemModel::data(const QModelIndex& index, int role) const {
  HBXAssetItem* item = index.isValid() ? itemAt(index.row()) : nullptr;
  if (item == nullptr) return QVariant();
  if (role == Qt::DisplayRole) return item->name();
  if (role == Qt::DecorationRole) return item->icon();
  return QVariant();
}

HBXAssetItem* KLAssetItemModel::itemAt(int row) const {
  HBXAssetBase* node = mCategory->childAtIndex(row);
  return node && node->nodeType() == kHBXAssetNodeItem ? static_cast<HBXAssetItem*>(node) : nullptr;
}

void KLAssetItemModel::removeItems(const QList<HBXAssetItem*>& items) {
  for (HBXAssetItem* item : items) {
    const int row = mCategory->indexOfChild(item);
    if (row >= 0) mCategory->removeChildAtIndex(row);
  }
}
