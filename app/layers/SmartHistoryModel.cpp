/*
 * Presents a loaded history tree to Qt views as names, icons and tool tips. initialize() builds a
 * tree and passes it to setDoc(), which swaps the root inside a model reset so that views drop
 * their old indexes. The model holds one reference to the root until the next swap or its
 * destruction.
 */
#include "SmartHistoryModel.h"

#include "SmartHistoryItems.h"

#include <QIcon>

SmartHistoryModel::SmartHistoryModel(QObject* parent) : KLTreeItemModel(parent) {}

SmartHistoryModel::~SmartHistoryModel() {
  if (mRoot != nullptr) mRoot->Release();
}

int32_t SmartHistoryModel::initialize(__ZRSmartRSRC* resource, const KLPluginMgr& modules) {
  auto* doc = new SmartHistoryDoc();
  const int32_t result = doc->Load(resource, modules);
  setDoc(doc);
  // setDoc() took its own reference, so the one from `new` is given up.
  doc->Release();
  return result;
}

void SmartHistoryModel::setDoc(SmartHistoryDoc* doc) {
  beginResetModel();
  // Retained before the old root is released, so that passing the current root again cannot
  // destroy it.
  if (doc != nullptr) doc->AddRef();
  if (mRoot != nullptr) mRoot->Release();
  mRoot = doc;
  endResetModel();
}

KLTreeItem* SmartHistoryModel::rootItem() const { return mRoot; }

QVariant SmartHistoryModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || mRoot == nullptr) return QVariant();
  KLTreeItem* item = nodeFromIndex(index);
  if (item == nullptr) return QVariant();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return item->displayName();
    case Qt::DecorationRole: {
      const QVariant decoration = item->decoration();
      // Nodes whose decoration is not an icon fall back to their general icon.
      return decoration.canConvert<QIcon>() ? QVariant(decoration.value<QIcon>()) : QVariant(item->icon());
    }
    case Qt::ToolTipRole:
      return item->tooltipName();
    default:
      return QVariant();
  }
}

Qt::ItemFlags SmartHistoryModel::flags(const QModelIndex& index) const {
  KLTreeItem* item = index.isValid() ? nodeFromIndex(index) : nullptr;
  const int type = item != nullptr ? item->type() : 0;
  return type >= 1 && type <= 3 ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}
