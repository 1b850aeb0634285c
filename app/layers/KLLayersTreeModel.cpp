#include "KLLayersTreeModel.h"

#include "KLDoc.h"
#include "KLLayer.h"
#include "KLLayerSmartItem.h"

#include <QDataStream>
#include <QIcon>
#include <QMimeData>

#include <algorithm>

const char KLLayersTreeModel::kMimeType[] = "application/x-KLLayersTreeModeldroppedindexes";

KLLayersTreeModel::KLLayersTreeModel(QObject* parent) : KLTreeItemModel(parent) {
  // Any change of the rows ends a solo toggle; the saved states would name other rows.
  connect(this, &QAbstractItemModel::rowsAboutToBeInserted, this, &KLLayersTreeModel::resetSavedCheckStates);
  connect(this, &QAbstractItemModel::rowsAboutToBeMoved, this, &KLLayersTreeModel::resetSavedCheckStates);
  connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this, &KLLayersTreeModel::resetSavedCheckStates);
  connect(this, &QAbstractItemModel::modelAboutToBeReset, this, &KLLayersTreeModel::resetSavedCheckStates);
}

KLLayersTreeModel::~KLLayersTreeModel() {
  if (mDoc != nullptr) mDoc->Release();
}

void KLLayersTreeModel::SetLayersDoc(KLDoc* doc) {
  beginResetModel();
  if (doc != nullptr) doc->AddRef();
  if (mDoc != nullptr) mDoc->Release();
  mDoc = doc;
  mOpen = Open::None;
  endResetModel();
}

KLTreeItem* KLLayersTreeModel::rootItem() const { return mDoc; }

void KLLayersTreeModel::MoveLayers(QList<int>& rows, int destination) {
  if (mDoc != nullptr) mDoc->MoveLayers(rows, destination);
}

// ---- Data ----------------------------------------------------------------------------------------------

QVariant KLLayersTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || mDoc == nullptr) return QVariant();
  KLTreeItem* item = nodeFromIndex(index);
  if (item == nullptr) return QVariant();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return item->displayName();
    case Qt::DecorationRole: {
      const QVariant decoration = item->decoration();
      return decoration.canConvert<QIcon>() ? QVariant(decoration.value<QIcon>()) : QVariant(item->icon());
    }
    case Qt::ToolTipRole:
      return item->tooltipName();
    case Qt::CheckStateRole:
      return item->visible() ? Qt::Checked : Qt::Unchecked;
    case kBadgeRole:
      return item->shouldDisplayBadge() ? 1 : 0;
    case kBadgeShownRole:
      return item->shouldDisplayBadge();
    default:
      return QVariant();
  }
}

bool KLLayersTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || mDoc == nullptr) return false;
  KLTreeItem* item = nodeFromIndex(index);
  if (item == nullptr) return false;
  if (item->type() == 2 && role == Qt::EditRole) {
    const int32_t id = mDoc->layerIDAtIndex(index.row());
    QString name = value.toString();
    if (name == mDoc->layerName(id)) return false;
    mDoc->setLayerName(id, name);
    emit dataChanged(index, index);
    return true;
  }
  if (role != Qt::CheckStateRole) return false;
  const bool visible = value.toInt() == Qt::Checked;
  if (item->type() == 2) {
    // The solo toggle owns the check boxes until it ends.
    if (hasSavedCheckStates() || visible == mDoc->IsLayerVisible(index.row())) return false;
    mDoc->ShowLayer(index.row(), visible);
    emit dataChanged(index, index);
    return true;
  }
  if (item->type() == 3) {
    const int layerRow = index.parent().row();
    if (visible == mDoc->IsSmartItemVisible(layerRow, index.row())) return false;
    mDoc->ShowSmartItem(layerRow, index.row(), visible);
    emit dataChanged(index, index);
    return true;
  }
  return false;
}

Qt::ItemFlags KLLayersTreeModel::flags(const QModelIndex& index) const {
  KLTreeItem* item = index.isValid() ? nodeFromIndex(index) : nullptr;
  const Qt::ItemFlags base = QAbstractItemModel::flags(index) & ~Qt::ItemIsDropEnabled;
  switch (item != nullptr ? item->type() : 0) {
    case 3:
      return Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    case 2:
      return base | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsUserCheckable |
             Qt::ItemIsEnabled;
    case 1:
      return Qt::ItemIsDragEnabled;
    default:
      return base;
  }
}

// ---- Drag data -----------------------------------------------------------------------------------------

QStringList KLLayersTreeModel::mimeTypes() const {
  QStringList types = QAbstractItemModel::mimeTypes();
  types << QString::fromLatin1(kMimeType);
  return types;
}

Qt::DropActions KLLayersTreeModel::supportedDropActions() const { return Qt::MoveAction; }

QByteArray KLLayersTreeModel::encodeRows(const QList<int>& rows) {
  QByteArray bytes;
  QDataStream stream(&bytes, QIODevice::WriteOnly);
  stream << static_cast<qint32>(rows.size());
  for (int row : rows) stream << static_cast<qint32>(row);
  return bytes;
}

QMimeData* KLLayersTreeModel::mimeData(const QModelIndexList& indexes) const {
  QMimeData* data = QAbstractItemModel::mimeData(indexes);
  if (data == nullptr) data = new QMimeData();
  QList<int> rows;
  for (const QModelIndex& index : indexes) rows << index.row();
  data->setData(QString::fromLatin1(kMimeType), encodeRows(rows));
  return data;
}

bool KLLayersTreeModel::decodeRows(const QByteArray& bytes, int rowCount, QList<int>& rows) {
  rows.clear();
  QDataStream stream(bytes);
  qint32 count = -1;
  stream >> count;
  // The count is checked before anything is read or kept for it: a drag lists each layer
  // at most once.
  if (stream.status() != QDataStream::Ok || count < 0 || count > rowCount) return false;
  QList<int> read;
  for (qint32 i = 0; i < count; ++i) {
    qint32 row = -1;
    stream >> row;
    if (stream.status() != QDataStream::Ok || row < 0 || row >= rowCount || read.contains(row)) return false;
    read << row;
  }
  if (!stream.atEnd()) return false;
  std::sort(read.begin(), read.end());
  rows = read;
  return true;
}

QList<int> KLLayersTreeModel::getDroppedIndexes(const QMimeData* data) const {
  QList<int> rows;
  if (data == nullptr || !data->hasFormat(QString::fromLatin1(kMimeType))) return rows;
  decodeRows(data->data(QString::fromLatin1(kMimeType)), rowCount(), rows);
  return rows;
}

// ---- Solo toggle ---------------------------------------------------------------------------------------

void KLLayersTreeModel::saveCheckStatesIfAllowed() {
  if (!mSavedStates.isEmpty()) return;
  for (int row = 0; row < rowCount(); ++row)
    mSavedStates << static_cast<Qt::CheckState>(data(index(row, 0), Qt::CheckStateRole).toInt());
}

void KLLayersTreeModel::resetSavedCheckStates() {
  mSavedStates.clear();
  mToggleIndex = QPersistentModelIndex();
}

bool KLLayersTreeModel::isTogglingCheckStates(const QModelIndex& index) const {
  if (!index.isValid()) return !mSavedStates.isEmpty();
  return mToggleIndex.isValid() && QModelIndex(mToggleIndex) == index;
}

void KLLayersTreeModel::toggleCheckState(const QModelIndex& index) {
  if (!index.isValid() || index.parent().isValid()) return;
  QList<Qt::CheckState> states;
  if (mToggleIndex.isValid() && QModelIndex(mToggleIndex) == index) {
    states = mSavedStates;
    mSavedStates.clear();
    mToggleIndex = QPersistentModelIndex();
  } else {
    for (int row = 0; row < rowCount(); ++row) states << (row == index.row() ? Qt::Checked : Qt::Unchecked);
    mToggleIndex = QPersistentModelIndex(index);
  }
  onToggleCheckStatesOverride(states);
}

void KLLayersTreeModel::onToggleCheckStatesOverride(const QList<Qt::CheckState>& states) {
  if (mDoc == nullptr) return;
  QList<bool> visible;
  for (Qt::CheckState state : states) visible << (state == Qt::Checked);
  mDoc->doShowLayers(visible, 1);
  onToggleCheckStates(states);
}

void KLLayersTreeModel::onToggleCheckStates(const QList<Qt::CheckState>& states) {
  if (states.isEmpty() || rowCount() == 0) return;
  emit dataChanged(index(0, 0), index(std::min(static_cast<int>(states.size()), rowCount()) - 1, 0));
}

void KLLayersTreeModel::LayersChanged(const QList<int>& rows) {
  if (rows.isEmpty() || rowCount() == 0) return;
  const auto [low, high] = std::minmax_element(rows.begin(), rows.end());
  const int first = std::max(0, *low), last = std::min(rowCount() - 1, *high);
  if (first <= last) emit dataChanged(index(first, 0), index(last, 0));
}

// ---- Document-model messages -----------------------------------------------------------------------

void KLLayersTreeModel::begin(Open kind, bool ok) {
  if (mOpen != Open::None) return;
  if (ok) {
    mOpen = kind;
    return;
  }
  mOpen = kind == Open::Remove ? Open::SkippedRemove : kind == Open::Insert ? Open::SkippedInsert : Open::SkippedMove;
}

void KLLayersTreeModel::end(Open kind) {
  const Open skipped =
      kind == Open::Remove ? Open::SkippedRemove : kind == Open::Insert ? Open::SkippedInsert : Open::SkippedMove;
  if (mOpen == skipped) {
    mOpen = Open::None;
    return;
  }
  // An end without its begin is dropped.
  if (mOpen != kind) return;
  mOpen = Open::None;
  if (kind == Open::Remove) endRemoveRows();
  else if (kind == Open::Insert) endInsertRows();
  else endMoveRows();
}

void KLLayersTreeModel::handleDocModelMsg(const KLDocModelMsg& message) {
  if (mDoc == nullptr || message.mDocID != mDoc->docID()) return;
  const QModelIndex root;
  const int a1 = message.mRow, a2 = message.mDestinationRow, a3 = message.mChildRow, a4 = message.mCount;
  switch (message.mCommand) {
    case kKLDocModelMsgRowsWillBeRemoved: {
      // Sent before the layers go: the rows are still there.
      const bool ok = mOpen == Open::None && a4 > 0 && a1 >= 0 && a1 + a4 <= rowCount();
      if (ok) beginRemoveRows(root, a1, a1 + a4 - 1);
      begin(Open::Remove, ok);
      break;
    }
    case kKLDocModelMsgRowsRemoved:
    case kKLDocModelMsgSmartItemsRemoved:
      end(Open::Remove);
      break;
    case kKLDocModelMsgRowsWillBeInserted: {
      const bool ok = mOpen == Open::None && a4 > 0 && a1 >= 0 && a1 <= rowCount();
      if (ok) beginInsertRows(root, a1, a1 + a4 - 1);
      begin(Open::Insert, ok);
      break;
    }
    case kKLDocModelMsgRowsInserted:
    case kKLDocModelMsgSmartItemsInserted:
      end(Open::Insert);
      break;
    case kKLDocModelMsgRowsAddedOneByOne:
      if (mOpen != Open::None) break;
      for (int row : message.mRows) {
        if (row < 0 || row > rowCount()) continue;
        beginInsertRows(root, row, row);
        endInsertRows();
      }
      break;
    case kKLDocModelMsgSmartItemsWillBeInserted: {
      const QModelIndex layer = index(a1, 0);
      const bool ok = mOpen == Open::None && a4 > 0 && layer.isValid() && a3 >= 0 && a3 <= rowCount(layer);
      if (ok) beginInsertRows(layer, a3, a3 + a4 - 1);
      begin(Open::Insert, ok);
      break;
    }
    case kKLDocModelMsgSmartItemsWillBeRemoved: {
      const QModelIndex layer = index(a1, 0);
      const bool ok = mOpen == Open::None && a4 > 0 && layer.isValid() && a3 >= 0 && a3 + a4 <= rowCount(layer);
      if (ok) beginRemoveRows(layer, a3, a3 + a4 - 1);
      begin(Open::Remove, ok);
      break;
    }
    case kKLDocModelMsgRowWillMove: {
      bool ok = mOpen == Open::None && a1 >= 0 && a1 < rowCount() && a2 >= 0 && a2 < rowCount() && a1 != a2;
      // Qt names the gap the row goes to: one further when the row moves down.
      if (ok) ok = beginMoveRows(root, a1, a1, root, a2 > a1 ? a2 + 1 : a2);
      begin(Open::Move, ok);
      break;
    }
    case kKLDocModelMsgRowMoved:
      end(Open::Move);
      break;
    default:
      break;
  }
}
