/*
 * Shows a document's layers and their child items as a two-level Qt item model. The row structure
 * is the model's own copy in mRows, which index, parent and rowCount answer from, while texts,
 * icons and check states are read from the nodes when asked. Document messages lead to sync, which
 * compares the copy with the document and announces the differences to the views. Nodes in mRows
 * are held by reference count, taken in adopt and given back in letGo. Edits go to the document,
 * and a solo toggle can show one layer alone and then restore the saved states.
 */
#include "KLLayersTreeModel.h"

#include "KLDoc.h"
#include "KLLayer.h"
#include "KLLayerSmartItem.h"

#include <QDataStream>
#include <QIcon>
#include <QMimeData>
#include <QSet>

#include <algorithm>
#include <type_traits>

const char KLLayersTreeModel::kMimeType[] = "application/x-KLLayersTreeModeldroppedindexes";

// The signals come from the model's own begin calls, so syncLevel and SetLayersDoc end a solo
// toggle without saying so themselves.
KLLayersTreeModel::KLLayersTreeModel(QObject* parent) : KLTreeItemModel(parent) {
  // Any change of the rows ends a solo toggle; the saved states would name other rows.
  connect(this, &QAbstractItemModel::rowsAboutToBeInserted, this, &KLLayersTreeModel::resetSavedCheckStates);
  connect(this, &QAbstractItemModel::rowsAboutToBeMoved, this, &KLLayersTreeModel::resetSavedCheckStates);
  connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this, &KLLayersTreeModel::resetSavedCheckStates);
  connect(this, &QAbstractItemModel::modelAboutToBeReset, this, &KLLayersTreeModel::resetSavedCheckStates);
}

KLLayersTreeModel::~KLLayersTreeModel() {
  // The nodes are let go while the document is still held.
  clearRows();
  if (mDoc != nullptr) mDoc->Release();
}

void KLLayersTreeModel::SetLayersDoc(KLDoc* doc) {
  beginResetModel();
  // The new document is held before the old one is released, so setting the same document again
  // cannot drop its last reference in between. Null leaves the model empty.
  if (doc != nullptr) doc->AddRef();
  clearRows();
  if (mDoc != nullptr) mDoc->Release();
  mDoc = doc;
  for (int i = 0; mDoc != nullptr && i < mDoc->childCount(); ++i) {
    if (KLTreeItem* layer = mDoc->childAtIndex(i)) {
      mRows.append(Row(layer));
      // adopt works on the entry inside mRows, not on a copy, because it also fills the entry's
      // children.
      adopt(mRows.last());
    }
  }
  endResetModel();
}

KLTreeItem* KLLayersTreeModel::rootItem() const { return mDoc; }

void KLLayersTreeModel::MoveLayers(QList<int>& rows, int destination) {
  // Only the document is changed here. mRows keeps the old order until a sync announces the move.
  if (mDoc != nullptr) mDoc->editCommands().MoveLayers(rows, destination);
}

// ---- Rows as announced --------------------------------------------------------------------------------

QModelIndex KLLayersTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return QModelIndex();
  if (!parent.isValid()) return row < mRows.size() ? createIndex(row, 0, mRows.at(row).node) : QModelIndex();
  // Only a layer can be a parent: for a child item rowOf gives -1, so there is no third level. The
  // index carries the node's pointer, which parent and rowOf search for.
  const int layerRow = parent.model() == this ? rowOf(nodeFromIndex(parent)) : -1;
  if (layerRow < 0 || row >= mRows.at(layerRow).children.size()) return QModelIndex();
  return createIndex(row, 0, mRows.at(layerRow).children.at(row));
}

QModelIndex KLLayersTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.model() != this) return QModelIndex();
  const KLTreeItem* node = nodeFromIndex(child);
  // The child's layer is found by looking for its pointer in the layers' lists, so a node must
  // stand under one layer only. A layer is in none of these lists and gets an invalid parent,
  // which makes it top level.
  for (int row = 0; row < mRows.size(); ++row) {
    if (mRows.at(row).children.contains(const_cast<KLTreeItem*>(node))) return createIndex(row, 0, mRows.at(row).node);
  }
  return QModelIndex();
}

int KLLayersTreeModel::rowCount(const QModelIndex& parent) const {
  if (parent.column() > 0) return 0;
  if (!parent.isValid()) return mRows.size();
  const int layerRow = parent.model() == this ? rowOf(nodeFromIndex(parent)) : -1;
  return layerRow >= 0 ? mRows.at(layerRow).children.size() : 0;
}

// Gives the row as the views know it, which can differ from the document's position until sync has
// run; -1 when the node is not a top-level row.
int KLLayersTreeModel::rowOf(const KLTreeItem* node) const {
  for (int row = 0; row < mRows.size(); ++row) {
    if (mRows.at(row).node == node) return row;
  }
  return -1;
}

// Takes one reference on the layer and one on each child it records, in the document's order.
// letGo has to give back exactly these.
void KLLayersTreeModel::adopt(Row& row) {
  row.node->AddRef();
  for (int i = 0; i < row.node->childCount(); ++i) {
    if (KLTreeItem* child = row.node->childAtIndex(i)) {
      child->AddRef();
      row.children.append(child);
    }
  }
}

// The overload for a single child lets syncLevel treat both levels alike.
void KLLayersTreeModel::adopt(KLTreeItem*& child) { child->AddRef(); }

// The children go first and the layer last, since this may be the layer's last reference.
void KLLayersTreeModel::letGo(Row& row) {
  for (KLTreeItem* child : row.children) child->Release();
  row.children.clear();
  row.node->Release();
}

void KLLayersTreeModel::letGo(KLTreeItem*& child) { child->Release(); }

void KLLayersTreeModel::clearRows() {
  for (Row& row : mRows) letGo(row);
  mRows.clear();
}

// Brings one level to the order of `live` in three passes: remove, move, insert. Rows A B C D
// against live C A E D lose B, then A moves below C, then E is inserted at row 2. Each step
// changes the list between its begin and end calls, as Qt requires. `live` must hold no null and
// no node twice.
template <typename Entry>
void KLLayersTreeModel::syncLevel(QList<Entry>& rows, const QList<KLTreeItem*>& live, const QModelIndex& parent) {
  auto node = [](const Entry& entry) -> KLTreeItem* {
    if constexpr (std::is_same_v<Entry, Row>) return entry.node;
    else return entry;
  };
  // What went: runs of rows, from the bottom, so the rows above keep their numbers.
  const QSet<KLTreeItem*> stays(live.begin(), live.end());
  for (int last = rows.size() - 1; last >= 0;) {
    if (stays.contains(node(rows.at(last)))) {
      --last;
      continue;
    }
    int first = last;
    while (first > 0 && !stays.contains(node(rows.at(first - 1)))) --first;
    beginRemoveRows(parent, first, last);
    QList<Entry> gone;
    for (int row = last; row >= first; --row) gone.append(rows.takeAt(row));
    endRemoveRows();
    // Let go only once the views have forgotten the rows: it may be the nodes' last hold.
    for (Entry& entry : gone) letGo(entry);
    last = first - 1;
  }
  // What moved: the rows left, in the document's order. One row taken elsewhere is one
  // move; anything else is put right a row at a time.
  QSet<KLTreeItem*> shown;
  // Taken after the removals, so `shown` holds just the surviving rows. `order` then has the same
  // nodes as `rows` and the same length, which keeps the indexing below in range.
  for (const Entry& entry : rows) shown.insert(node(entry));
  QList<KLTreeItem*> order;
  for (KLTreeItem* item : live) {
    if (shown.contains(item)) order.append(item);
  }
  // Each round narrows the mismatch to first..last and puts at least one row in its final place,
  // so the loop ends.
  for (;;) {
    int first = 0;
    while (first < rows.size() && node(rows.at(first)) == order.at(first)) ++first;
    if (first == rows.size()) break;
    int last = rows.size() - 1;
    while (node(rows.at(last)) == order.at(last)) --last;
    // Tests whether the whole stretch is one row moved down: A B C D to B C D A is row 0 going to
    // row 3. The test for `up` is the mirror case, D going to the top.
    bool down = node(rows.at(first)) == order.at(last);
    for (int i = first; down && i < last; ++i) down = node(rows.at(i + 1)) == order.at(i);
    bool up = !down && node(rows.at(last)) == order.at(first);
    for (int i = first; up && i < last; ++i) up = node(rows.at(i)) == order.at(i + 1);
    int from = last, to = first;
    if (down) {
      from = first;
      to = last;
    } else if (!up) {
      // Neither case fits, so the row that belongs at `first` is fetched from further down. It is
      // there, because `order` was built from the rows themselves.
      from = first + 1;
      while (node(rows.at(from)) != order.at(first)) ++from;
    }
    // Qt names the gap the row goes to: one further when it moves down.
    beginMoveRows(parent, from, from, parent, to > from ? to + 1 : to);
    // QList::move takes the final position, not the gap: row 0 going to row 3 is announced as gap
    // 4 but moved to 3.
    rows.move(from, to);
    endMoveRows();
  }
  // What came: runs of the document's rows the model does not show yet.
  for (int at = 0, i = 0; i < live.size();) {
    // `at` walks the rows and `i` the document. The shared nodes are in the same order by now, so
    // a mismatch means that live[i] is new. For rows A D and live A B C D, the run is B C,
    // inserted as rows 1 to 2.
    if (at < rows.size() && node(rows.at(at)) == live.at(i)) {
      ++at;
      ++i;
      continue;
    }
    int end = i;
    while (end < live.size() && !shown.contains(live.at(end))) ++end;
    beginInsertRows(parent, at, at + (end - i) - 1);
    for (int k = i; k < end; ++k) {
      rows.insert(at + (k - i), Entry(live.at(k)));
      // A new layer gets its children here, before endInsertRows, so views that then ask for them
      // find them.
      adopt(rows[at + (k - i)]);
    }
    endInsertRows();
    at += end - i;
    i = end;
  }
}

void KLLayersTreeModel::sync() {
  if (mDoc == nullptr) return;
  QList<KLTreeItem*> layers;
  for (int i = 0; i < mDoc->childCount(); ++i) {
    if (KLTreeItem* layer = mDoc->childAtIndex(i)) layers.append(layer);
  }
  // The layers come first: the loop below then walks rows that match the document, and index(row,
  // 0) names a parent the views already know.
  syncLevel(mRows, layers, QModelIndex());
  for (int row = 0; row < mRows.size(); ++row) {
    KLTreeItem* layer = mRows.at(row).node;
    QList<KLTreeItem*> items;
    for (int i = 0; i < layer->childCount(); ++i) {
      if (KLTreeItem* item = layer->childAtIndex(i)) items.append(item);
    }
    syncLevel(mRows[row].children, items, index(row, 0));
  }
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
      // A decoration that does not convert to QIcon falls back to the item's icon().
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

// Returns true, with dataChanged, only when a change was passed to the document; an unchanged name
// or visibility gives false. Type 2 is looked up among the document's children and type 3 among
// its layer's.
bool KLLayersTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || mDoc == nullptr) return false;
  KLTreeItem* item = nodeFromIndex(index);
  if (item == nullptr) return false;
  // The document's own positions: the rows may not have caught up with it yet.
  if (item->type() == 2) {
    const int layer = mDoc->indexOfChild(item, nullptr);
    if (layer < 0) return false;
    if (role == Qt::EditRole) {
      const int32_t id = mDoc->layerIDAtIndex(layer);
      QString name = value.toString();
      if (name == mDoc->layerName(id)) return false;
      mDoc->setLayerName(id, name);
      emit dataChanged(index, index);
      return true;
    }
    if (role != Qt::CheckStateRole) return false;
    // Only Qt::Checked means visible; a partial check counts as hidden.
    const bool visible = value.toInt() == Qt::Checked;
    // The solo toggle owns the check boxes until it ends.
    if (hasSavedCheckStates() || visible == mDoc->IsLayerVisible(layer)) return false;
    mDoc->editCommands().ShowLayer(layer, visible);
    emit dataChanged(index, index);
    return true;
  }
  if (item->type() == 3 && role == Qt::CheckStateRole) {
    KLTreeItem* owner = nodeFromIndex(index.parent());
    // A missing owner, the document itself as owner, or a layer the document no longer has gives
    // -1, which carries over to `position` and ends in false.
    const int layer = owner != nullptr && owner != mDoc ? mDoc->indexOfChild(owner, nullptr) : -1;
    const int position = layer >= 0 ? owner->indexOfChild(item, nullptr) : -1;
    if (position < 0) return false;
    const bool visible = value.toInt() == Qt::Checked;
    if (visible == mDoc->smartLayers().IsSmartItemVisible(layer, position)) return false;
    mDoc->smartLayers().ShowSmartItem(layer, position, visible);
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
      // Built without `base`, so these items can be checked but not selected, edited or dragged.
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

// Writes the count and then the rows as qint32, the layout decodeRows expects: rows 3 and 1 become
// 2, 3, 1.
QByteArray KLLayersTreeModel::encodeRows(const QList<int>& rows) {
  QByteArray bytes;
  QDataStream stream(&bytes, QIODevice::WriteOnly);
  stream << static_cast<qint32>(rows.size());
  for (int row : rows) stream << static_cast<qint32>(row);
  return bytes;
}

QMimeData* KLLayersTreeModel::mimeData(const QModelIndexList& indexes) const {
  QMimeData* data = QAbstractItemModel::mimeData(indexes);
  // The base class returns null when there are no indexes, and an empty row list is still written
  // then.
  if (data == nullptr) data = new QMimeData();
  QList<int> rows;
  for (const QModelIndex& index : indexes) rows << index.row();
  data->setData(QString::fromLatin1(kMimeType), encodeRows(rows));
  return data;
}

// `rows` is emptied first and filled only when everything checks out: the count, the range, no
// repeats and no bytes left over. Encoded rows 3, 1 come back sorted as 1, 3 for a rowCount of 4;
// for a rowCount of 3, row 3 is out of range and `rows` stays empty.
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
  // The result can be ignored because a failed decode leaves `rows` empty, the same answer as for
  // null or another format.
  decodeRows(data->data(QString::fromLatin1(kMimeType)), rowCount(), rows);
  return rows;
}

// ---- Solo toggle ---------------------------------------------------------------------------------------

void KLLayersTreeModel::saveCheckStatesIfAllowed() {
  // States already saved are kept, so moving the solo to another layer does not replace the states
  // from before the first one.
  if (!mSavedStates.isEmpty()) return;
  for (int row = 0; row < rowCount(); ++row)
    mSavedStates << static_cast<Qt::CheckState>(data(index(row, 0), Qt::CheckStateRole).toInt());
}

void KLLayersTreeModel::resetSavedCheckStates() {
  // Only forgets the toggle; the layers' visibility stays as it is.
  mSavedStates.clear();
  mToggleIndex = QPersistentModelIndex();
}

bool KLLayersTreeModel::isTogglingCheckStates(const QModelIndex& index) const {
  // An invalid index asks whether states are saved at all, a valid one whether it is the soloed
  // row.
  if (!index.isValid()) return !mSavedStates.isEmpty();
  return mToggleIndex.isValid() && QModelIndex(mToggleIndex) == index;
}

// The first call on a layer shows it alone, and a second call on it restores the saved states:
// with on, off, on, toggling row 1 gives off, on, off and then on, off, on again. Another layer
// takes the solo over. Nothing is saved here, so saveCheckStatesIfAllowed has to run before the
// first call.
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
  // Goes to the document directly, since setData refuses layer visibility while states are saved.
  mDoc->doShowLayers(visible, 1);
  onToggleCheckStates(states);
}

void KLLayersTreeModel::onToggleCheckStates(const QList<Qt::CheckState>& states) {
  if (states.isEmpty() || rowCount() == 0) return;
  // The range stops at the shorter of the two: five states over three rows announce rows 0 to 2.
  emit dataChanged(index(0, 0), index(std::min(static_cast<int>(states.size()), rowCount()) - 1, 0));
}

void KLLayersTreeModel::LayersChanged(const QList<int>& rows) {
  if (rows.isEmpty() || rowCount() == 0) return;
  // The rows may come in any order and are announced as one span, clamped to the model: 4 and 1
  // with four rows give 1 to 3, so rows in between are refreshed too.
  const auto [low, high] = std::minmax_element(rows.begin(), rows.end());
  const int first = std::max(0, *low), last = std::min(rowCount() - 1, *high);
  if (first <= last) emit dataChanged(index(first, 0), index(last, 0));
}

// ---- Document-model messages -----------------------------------------------------------------------

void KLLayersTreeModel::handleDocModelMsg(const KLDocModelMsg& message) {
  // Whatever the message says, and whether it comes before the change or after it, the
  // rows become the document's: a begin and an end around each change of the model's own.
  if (mDoc == nullptr || message.mDocID != mDoc->docID()) return;
  // When nothing differs, sync announces no row change, so extra messages leave a solo toggle in
  // place.
  sync();
}
