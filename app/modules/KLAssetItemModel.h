// KLAssetItemModel: the items of one category for the extras manager's Items view: the
// item's name for the display role, its icon for the decoration role. It holds one
// reference on its category (an empty one until a category is set). No Qt parent: its owner
// deletes it. Main thread.
#pragma once

#include <QAbstractListModel>
#include <QList>

class HBXAssetCategory;
class HBXAssetItem;

class KLAssetItemModel : public QAbstractListModel {
  Q_OBJECT

 public:
  KLAssetItemModel();
  ~KLAssetItemModel() override;

  // Takes a reference on the category (borrowed) and shows it.
  void setCategory(HBXAssetCategory* category);
  HBXAssetCategory* category() const { return mCategory; }
  void load();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  HBXAssetItem* itemAt(int row) const;  // lent; null outside the rows
  // Takes the items out of the category, each where it stands now. Views are not told:
  // the owner installs a new model afterwards.
  void removeItems(const QList<HBXAssetItem*>& items);

 private:
  HBXAssetCategory* mCategory;  // one reference
};
