/*
 * Serves two independent lists of entries as the columns of one table, which is as tall as the
 * longer list. data and setData both go through itemAt, which turns an index into an entry or
 * null, so cells past the end of the shorter list are handled in one place. addItem and
 * updateBundleCheckedState change the lists and tell the views.
 */
#include "ZRCoreStackFiltersTableModel.h"

#include <ZRWidgets/MavrelFont.h>

#include <QFontMetrics>
#include <QSize>

ZRCoreStackFiltersTableModel::ZRCoreStackFiltersTableModel(QObject* parent) : QAbstractTableModel(parent) {
  static const int registered = qRegisterMetaType<Item>("ZRCoreStackFiltersTableModel::Item");
  (void)registered;
}

// With three entries in column 0 and one in column 1, adding to column 1 fills row 1, which
// already exists, so only that cell is reported. Adding to column 0 needs a new row 3, which the
// views must hear of before the list grows.
void ZRCoreStackFiltersTableModel::addItem(int column, const Item& item) {
  if (column != 0 && column != 1) return;
  QList<Item>& list = column == 0 ? column0Items : column1Items;
  const int rows = rowCount();
  const int row = list.size();
  if (row >= rows) {
    beginInsertRows(QModelIndex(), row, row);
    list.append(item);
    endInsertRows();
  } else {
    list.append(item);
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell);
  }
}

void ZRCoreStackFiltersTableModel::updateBundleCheckedState(const QString& classID, bool checked) {
  for (QList<Item>* list : {&column0Items, &column1Items})
    for (Item& item : *list)
      if (item.data.toString() == classID) item.checked = checked;
  const int rows = rowCount();
  // The guard keeps an empty table from asking for an index in row -1.
  if (rows > 0) emit dataChanged(index(0, 0), index(rows - 1, 1));
}

int ZRCoreStackFiltersTableModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return qMax(column0Items.size(), column1Items.size());
}

int ZRCoreStackFiltersTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

const ZRCoreStackFiltersTableModel::Item* ZRCoreStackFiltersTableModel::itemAt(const QModelIndex& index) const {
  if (!index.isValid() || index.row() < 0) return nullptr;
  const QList<Item>* list = index.column() == 0 ? &column0Items : index.column() == 1 ? &column1Items : nullptr;
  return list && index.row() < list->size() ? &list->at(index.row()) : nullptr;
}

// The cast to const picks the other overload; without it this method would call itself for ever.
// The pointer leads into the list, so do not keep it past the next addItem.
ZRCoreStackFiltersTableModel::Item* ZRCoreStackFiltersTableModel::itemAt(const QModelIndex& index) {
  return const_cast<Item*>(static_cast<const ZRCoreStackFiltersTableModel*>(this)->itemAt(index));
}

QVariant ZRCoreStackFiltersTableModel::data(const QModelIndex& index, int role) const {
  const Item* item = itemAt(index);
  switch (role) {
    case Qt::FontRole:
      return MavrelFont::kFont;
    case Qt::SizeHintRole: {
      const QFontMetrics metrics(MavrelFont::kFont);
      const QRect bounds = metrics.boundingRect(item ? item->name : QString());
      return QSize(bounds.width(), bounds.height() + 4);
    }
    case Qt::DisplayRole:
      return item ? QVariant(item->name) : QVariant();
    case Qt::CheckStateRole:
      return item ? QVariant(item->checked ? Qt::Checked : Qt::Unchecked) : QVariant();
    case kBundleClassIDRole:
      return item ? item->data : QVariant();
    default:
      return QVariant();
  }
}

// Qt::EditRole, the default, matches no branch and changes nothing. Only Qt::Checked (2) ticks an
// entry; Qt::PartiallyChecked (1) clears it.
bool ZRCoreStackFiltersTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  Item* item = itemAt(index);
  if (!item) return false;
  if (role == Qt::DisplayRole)
    item->name = value.toString();
  else if (role == kBundleClassIDRole)
    item->data = value;
  else if (role == Qt::CheckStateRole)
    item->checked = static_cast<Qt::CheckState>(value.toInt()) == Qt::Checked;
  return false;
}
