// MavrelCommonPresetsModel: a preset browser's model over preset stores
// (ZRPresetManager): the categories of each store and the presets in them, keyed by their
// preset paths (MavrelPresetPath: "User:Portraits:Soft" for a preset, "User:Portraits" for
// a category).
//
// A model holds one or more stores: the factory store, the user's store, a favourites
// store. With both a factory and a user store its root lists two containers, "Factory" and
// "User" (the browser's "factory presets" and "my presets"); with one kind of store the
// root lists that store's categories; a favourites store lists its presets at once. A
// preset's picture is its thumbnail controller's drawing, else the preview file the store
// keeps beside the preset. Main thread.
#pragma once

#include <ZRWidgets/MavrelCommonObjectModel.h>
#include <ZRWidgets/ZRWidgetsExport.h>

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

class MavrelPresetThumbnailController;
class ZRPresetManager;

class ZRWIDGETS_EXPORT MavrelCommonPresetsModel : public MavrelCommonObjectModel {
  Q_OBJECT

 public:
  // `thumbnails` (lent, may be null) draws the presets' thumbnails.
  explicit MavrelCommonPresetsModel(MavrelPresetThumbnailController* thumbnails, QObject* parent = nullptr);
  ~MavrelCommonPresetsModel() override;

  // Adds a store (retained): the factory's, a favourites store, the factory favourites, or
  // (all false) the user's.
  void setPresetsManager(ZRPresetManager* manager, bool factory, bool favorites, bool factoryFavorites);
  // The store favourites are added to (retained); a favourites model's own store when none.
  void setFavoritesManager(ZRPresetManager* manager);
  ZRPresetManager* favoritesManager() const;
  // Reads every store's categories and presets. Empty categories are listed only with
  // `includeEmptyCategories`.
  void loadPresetList(bool includeEmptyCategories);
  // Reads the user store again (its folders changed).
  void updateDirs();
  // Reads the favourites again.
  void updateFavorites();

  // The store that holds the item (a preset or a category); null when none.
  ZRPresetManager* presetManagerForID(const ZRExploreKey& key) const;
  // The listed name of an item (a preset's or a category's); empty for an unknown key.
  QString itemName(const ZRExploreKey& key) const;
  bool hasItem(const ZRExploreKey& key) const { return mNames.contains(key); }
  // The preset path of an item (the key's text); empty for an unknown key.
  QString presetPath(const ZRExploreKey& key) const;
  // What listeners are told a picked preset is: its path.
  virtual std::string presetIDForKey(const ZRExploreKey& key) const;
  // Whether the favourites hold a preset of that name.
  bool checkFavorites(const QString& name) const;
  // The containers of the root: "Factory" and "User" when both kinds of store are held.
  ZRExploreKey factoryRootKey() const { return mFactoryRoot; }
  ZRExploreKey userRootKey() const { return mUserRoot; }
  bool hasFactoryAndUserParts() const;
  MavrelPresetThumbnailController* thumbnailController() const { return mThumbnails; }

  // ---- The model ----------------------------------------------------------------------
  ZRExploreKey rootKey() override;
  int32_t getChildren(const ZRExploreKey& container, QList<ZRExploreKey>& children) override;
  bool isContainer(const ZRExploreKey& key) override;
  ExploreItemType getTypeByID(const ZRExploreKey& key) override;
  ZRExploreKey parent(const ZRExploreKey& key) override;
  QString labelForItem(const ZRExploreKey& key) override;
  ZRQtPath getObjectPathByID(const ZRExploreKey& key) override;
  ZRExploreKey getObjectIDByPath(const ZRQtPath& path) override;
  QString getTooltipByID(const ZRExploreKey& key) override;
  QImage imageForItem(const ZRExploreKey& key, const QSize& size, bool bypass) override;
  bool isFactoryPresetModel() override;
  bool isUserPresetModel() override;
  bool isFavoritesModel() override;
  bool isFactoryFavoritesModel() override;
  bool isUserFavoritesModel() override;
  ZRExploreKey getFactoryItemID() override;
  ZRExploreKey getUserPresetsItemID() override;
  ZRExploreKey getUserFavoritesItemID() override;
  ZRExploreKey getFactoryFavoritesItemID() override;
  void clearThumbnailCache() override;

 private:
  struct Store {
    ZRPresetManager* manager = nullptr;  // retained
    QString type;                         // MavrelPresetPath store name
  };
  void readStore(const Store& store, bool includeEmptyCategories);
  void clearStoreItems(const QString& type);
  const Store* storeOfType(const QString& type) const;
  ZRExploreKey containerOfStore(const QString& type) const;

  QPointer<MavrelPresetThumbnailController> mThumbnails;
  QList<Store> mStores;
  ZRPresetManager* mFavorites = nullptr;  // retained
  bool mIncludeEmpty = false;
  ZRExploreKey mRoot;
  ZRExploreKey mFactoryRoot;
  ZRExploreKey mUserRoot;
  QHash<ZRExploreKey, QString> mNames;                  // item -> listed name
  QHash<ZRExploreKey, ZRExploreKey> mParents;           // item -> its container
  QHash<ZRExploreKey, QList<ZRExploreKey>> mChildren;   // container -> items in order
  QHash<ZRExploreKey, QImage> mPreviews;                // preset -> its preview file, read once
};
