// ZRCoreStackFiltersTableModel: the two-column table of the add-filter list. Each column
// holds its own list of entries (a filter's display name, its bundle class id as data, and
// a check mark); cell (row, column) shows entry `row` of the column's list, and cells
// beyond a list's end are empty. setData changes an entry without telling the views and
// answers false: the owner announces changes through updateBundleCheckedState.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

class ZRCoreStackFiltersTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  class Item {
   public:
    Item() = default;
    Item(const QString& inName, const QVariant& inData) : name(inName), data(inData) {}
    virtual ~Item() = default;
    Item(const Item&) = default;
    Item& operator=(const Item&) = default;

    bool checked = false;
    QString name;
    QVariant data;  // the bundle class id
  };

  // The role of an entry's bundle class id.
  static constexpr int kBundleClassIDRole = Qt::UserRole + 1;

  explicit ZRCoreStackFiltersTableModel(QObject* parent = nullptr);

  // Appends to column 0 or 1; other columns are ignored.
  void addItem(int column, const Item& item);
  // Checks or unchecks every entry of the class id, then announces a change of every cell.
  void updateBundleCheckedState(const QString& classID, bool checked);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 private:
  const Item* itemAt(const QModelIndex& index) const;
  Item* itemAt(const QModelIndex& index);

  QList<Item> column0Items;
  QList<Item> column1Items;
};

Q_DECLARE_METATYPE(ZRCoreStackFiltersTableModel::Item)
