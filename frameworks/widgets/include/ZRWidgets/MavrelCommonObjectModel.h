// MavrelCommonObjectModel: the model behind a browser: the items it lists (each named by a
// ZRExploreKey), their containers, pictures, labels and paths, and how they are sorted.
// Browsers (MavrelBrowserController and its kinds) only ever reach items through it. The
// base answers as an empty model; every kind of model (the browse module's catalogue
// adaptor, the preset models, test models) overrides what it knows.
//
// Serial numbers. The model gives every key a serial number that grows whenever the key's
// picture is to be made again (makeSerial). Thumbnails are made with the serial current
// when they were asked for; one whose serial is below the key's current serial is stale
// and is never shown over a newer one. serial and makeSerial work on any thread.
//
// Everything else: main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtExplore/ZRExploreSortParams.h>
#include <ZRQtExplore/ZRExploreTypes.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <QString>

#include <stdint.h>

class ZRQtPathFilter;
class CBaseProgress;
typedef class CBaseProgress __ZRProgress;

class ZRWIDGETS_EXPORT MavrelCommonObjectModel : public QObject {
  Q_OBJECT

 public:
  explicit MavrelCommonObjectModel(QObject* parent = nullptr);
  ~MavrelCommonObjectModel() override;

  // A number that tells this model from every other one of the process (browsers keep
  // their per-model page information under it).
  int32_t getID() const { return mID; }

  // The key's serial number: 0 until makeSerial was first called for it.
  int32_t serial(const ZRExploreKey& key) const;
  // Raises the key's serial number by one and answers the new number.
  int32_t makeSerial(const ZRExploreKey& key);

  // The sort parameters listings use (a copy).
  ZRExploreSortParams sortParams() const { return mSortParams; }
  void setSortParams(const ZRExploreSortParams& params);
  // Whether the sort changed since the last clearSortChanged.
  bool sortChanged() const { return mSortChanged; }
  void clearSortChanged() { mSortChanged = false; }

  // ---- Virtual operations ------------------------------------------------------------
  // Explores a folder on disk and answers its key: the path, a file filter, how metadata
  // is read (1 from the files), whether to take sub-folders in, the item types wanted in
  // the result (1 folders, 2 photos, 3 both), whether the depth is limited, the maximum
  // depth, a progress report (may be null) and the key. The base explores nothing (1025).
  virtual int32_t explorePath(const ZRQtPath& path, const ZRQtPathFilter& filter, int32_t metadata, bool recursive,
                              int32_t itemTypes, bool limitDepth, int32_t maxDepth, __ZRProgress* progress,
                              ZRExploreKey& key);
  virtual void setSortType(ZRExploreSortParams::SortType type);
  virtual void setAscendingSort(bool ascending);
  virtual void clearLocalResizedImageCache();
  virtual void removeFromLocalResizedImageCache(const ZRExploreKey& key);
  virtual ZRExploreKey rootKey();
  virtual void setRootKey(const ZRExploreKey& key);
  virtual QString getIDString();
  virtual void setIDString(const QString& id);
  virtual bool isFactoryPresetModel();
  virtual ZRExploreKey getFactoryItemID();
  virtual bool isEffectsFactoryPresetModel();
  virtual bool isUserPresetModel();
  virtual void setJobHold(bool hold);
  virtual bool isJobHoldSet();
  virtual bool isContainer(const ZRExploreKey& key);
  virtual ExploreItemType getTypeByID(const ZRExploreKey& key);
  virtual QList<ZRExploreKey> getContainersList();
  virtual int32_t getAllItemsList(QList<ZRExploreKey>& keys, const ZRExploreKey& parent);
  virtual QList<ZRExploreKey> getSortedContainersList();
  // The keys of the items the container shows, in display order. 0; a code when the
  // container cannot be listed (1016 when it is gone).
  virtual int32_t getChildren(const ZRExploreKey& container, QList<ZRExploreKey>& children);
  virtual bool isChildOf(const ZRExploreKey& child, const ZRExploreKey& parent);
  virtual ZRExploreKey parent(const ZRExploreKey& key);
  virtual int32_t numParents(const ZRExploreKey& key);
  virtual void setHidePath(bool hide);
  virtual bool isHidePathSet();
  virtual bool alreadyProcessed(const ZRExploreKey& key);
  virtual ZRExploreKey getObjectIDByPath(const ZRQtPath& path);
  virtual void updateModelMapPath(const ZRQtPath& oldPath, const ZRQtPath& newPath);
  // The item of the old key now has the new key. The base keeps nothing per key but the
  // serial number, which moves with the item.
  virtual int32_t rename(const ZRExploreKey& oldKey, const ZRExploreKey& newKey);
  // The picture of a cell of the size; a null image when there is none (yet). `bypass`
  // skips the model's own cache of sized pictures.
  virtual QImage imageForItem(const ZRExploreKey& key, const QSize& size, bool bypass);
  // A badge drawn over the cell's picture; null for none.
  virtual QImage overlayForItem(const ZRExploreKey& key);
  // The caption of the item (plain text).
  virtual QString labelForItem(const ZRExploreKey& key);
  virtual ZRQtPath getObjectPathByID(const ZRExploreKey& key);
  virtual QString getTooltipByID(const ZRExploreKey& key);
  virtual QList<ZRExploreKey> getNonContainerIDList();
  virtual void loadContainers(const ZRExploreKey& key);
  virtual void clearThumbnailProcessing();
  virtual void clearThumbnailCache();
  virtual void invalidateFullThumbnail(const ZRExploreKey& key);
  virtual void toggleFavorite(const ZRExploreKey& key);
  virtual bool needsFavoriteIcon(const ZRExploreKey& key);
  virtual bool isPaintIn(const ZRExploreKey& key);
  virtual bool isBugIn(const ZRExploreKey& key);
  virtual bool isFullSize(const ZRExploreKey& key);
  virtual QImage previewForFolder(const ZRExploreKey& key, const QSize& size, int32_t unused);
  virtual void setPauseFSWatcher(bool pause);
  virtual void clearWaitingQueue(bool all);
  virtual bool isImageFileValid(const ZRExploreKey& key);
  virtual bool isFavoritesModel();
  virtual bool isFactoryFavoritesModel();
  virtual bool isUserFavoritesModel();
  virtual ZRExploreKey getFactoryFavoritesItemID();
  virtual ZRExploreKey getUserFavoritesItemID();
  virtual ZRExploreKey getUserPresetsItemID();
  // The container keys whose changes this model follows (a browser updates a page from
  // its model only when the page's container is among them).
  virtual QList<ZRExploreKey> getUpdateFiltersList();
  virtual int32_t addFolder(const ZRQtPath& path);
  virtual void activate();
  virtual void deactivate();
  // Writes the model's state to the log.
  virtual void dump();

 protected:
  // Sets the sort parameters as a sort change (for the setters of derived models).
  ZRExploreSortParams& sortParamsForChange() {
    mSortChanged = true;
    return mSortParams;
  }

 private:
  const int32_t mID;
  ZRExploreSortParams mSortParams;
  bool mSortChanged = false;
  ZRExploreKey mRootKey;
  QString mIDString;
  bool mHidePath = false;
  bool mJobHold = false;
  mutable QMutex mSerialLock;
  QHash<ZRExploreKey, int32_t> mSerials;
};
