/*
 * Orders model rows and string lists; rows that hold text use the natural comparison, which ranks
 * digit runs by value.
 */
#include <ZRWidgets/MavrelSortFilterProxyModel.h>

#include <ZRWidgets/ZRWidgetsSort.h>

#include <algorithm>

void MavrelSortFilterProxyModel::sortStringList(QStringList& list, int compareMode) {
  // Mode 0 puts "a2" before "a10"; any other mode compares character by character, ignoring case,
  // and puts "a10" first.
  if (compareMode == 0) {
    NaturalStringSort(list);
    return;
  }
  std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
  });
}

MavrelSortFilterProxyModel::MavrelSortFilterProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {}

bool MavrelSortFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const QVariant a = sourceModel()->data(left, sortRole());
  const QVariant b = sourceModel()->data(right, sortRole());
  // One string side is enough: the other is converted to text.
  if (a.type() == QVariant::String || b.type() == QVariant::String)
    return NaturalStringCompare(a.toString(), b.toString(), sortCaseSensitivity()) < 0;
  return QSortFilterProxyModel::lessThan(left, right);
}
