// HBXAssetCollection: every category and item of one kind of extras, the factory ones (those
// the program ships, then those installed for all users) first and then the user's own, as the filter panes and the legacy records look them
// up. Reference counted (a new collection holds one reference); the application's extras
// manager hands out the shared ones.
//
// Names: categories and items are looked up by the names the collection shows (for
// factory extras of a translatable kind the translations; HBXAssetNames turns stored names
// into them and back) and by the user flag, since a user category may carry the name of a
// factory one.
//
// The category combo lists the factory categories (item data: false), then, when the user
// has categories, a disabled heading row and the user's categories (item data: true);
// categoryComboItemIndex answers positions in that list. An item combo lists one
// category's items (item data: the item's name); borderComboItemIndex answers positions in
// it.
//
// Threads: load and clearIcons on the main thread; the look-ups may be called from any
// thread. mMutex guards the category list; look-ups hand out references (+1), so what they
// return stays valid after a reload.
#pragma once

#include <HBX/HBXAssetCategory.h>
#include <HBX/HBXAssetItem.h>
#include <HBX/HBXExport.h>

#include <ZRCore/CBaseCore.h>

#include <QList>
#include <QMutex>
#include <QString>
#include <QVector>

class QComboBox;

class HBX_EXPORT HBXAssetCollection : public CBaseCore {
 public:
  HBXAssetCollection() = default;

  // Sets the kind: the product that holds it and its two support kinds. Drops what was
  // loaded.
  void init(const QString& productName, int32_t standardKind, int32_t smallKind);
  // Reads the shared and the user's folders again. 0, or the first failure (what could be
  // read is kept).
  int32_t load();
  void clearIcons();

  const QString& productName() const { return mProductName; }
  int32_t standardKind() const { return mStandardKind; }
  int32_t smallKind() const { return mSmallKind; }
  int numCategories() const;
  // +1: the category at the index (factory ones first), or null.
  HBXAssetCategory* categoryAtIndexCopy(int index) const;

  // +1 or null: the item of that name in that category of the user's or the shared extras.
  HBXAssetItem* itemWithCategoryCopy(const QString& category, const QString& name, bool user) const;
  // +1 or null: the first item of the first category that has items.
  HBXAssetItem* firstCategoryWithItemCopy() const;
  // +1 or null: the first item of that name in any category.
  HBXAssetItem* firstItemWithNameCopy(const QString& name) const;
  // The name of the category's first item; empty when it has none or does not exist.
  QString firstItemNameInCategory(const QString& category, bool user) const;
  // The items of the category, in its order: each name with its full-size file (empty when
  // its folder cannot be resolved). Empty when there is no such category.
  struct ItemFile {
    QString name;
    QString filePath;
  };
  QVector<ItemFile> itemFiles(const QString& category, bool user) const;
  // Positions in the combos (see above); -1 when not found.
  int categoryComboItemIndex(const QString& category, bool user) const;
  int borderComboItemIndex(const QString& category, const QString& name, bool user) const;
  void loadCategoryComboWithFileData(QComboBox* combo, const QString& userHeading) const;
  void loadItemComboWithFileData(const QString& category, bool user, QComboBox* combo) const;

 protected:
  ~HBXAssetCollection() override;

 private:
  HBXAssetCategory* findCategory(const QString& category, bool user) const;  // lent; caller holds mMutex

  QString mProductName;
  int32_t mStandardKind = 0;
  int32_t mSmallKind = 0;
  mutable QMutex mMutex;
  QList<HBXAssetCategory*> mCategories;  // one reference each; guarded by mMutex
};
