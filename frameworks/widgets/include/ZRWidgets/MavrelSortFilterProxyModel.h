// MavrelSortFilterProxyModel: a sort and filter proxy that orders text in natural order
// (ZRWidgetsSort.h), and the kit's sort of plain name lists. Main thread, like every model.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QSortFilterProxyModel>
#include <QStringList>

class ZRWIDGETS_EXPORT MavrelSortFilterProxyModel : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  // Compare mode 0: natural order, case-sensitive (names that differ only in case stay
  // next to each other). Other modes sort by plain case-insensitive text.
  static void sortStringList(QStringList& list, int compareMode = 0);

  explicit MavrelSortFilterProxyModel(QObject* parent = nullptr);

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
