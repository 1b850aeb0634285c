// BRModelAdaptor: the browse grid's model over the catalogue service. A folder is explored
// into the catalogue and listed from it; thumbnails come from the preview service (the
// grid's client "BrowseGridView") through the browser cache, which fits them to the cell
// size and tells the grid when one is ready.
//
// This is the part of the model the browse shell needs to show a location; sorting by the
// other keys, searches, filters and the folder-preview queue join it with the grid item.
//
// Main thread; preview completions arrive on the service's threads and are handed over
// through the event loop.
#pragma once

#include <ZRWidgets/MavrelCommonObjectModel.h>

#include <QHash>
#include <QPointer>
#include <QSet>

class MavrelBrowserCache;
class MavrelBrowserController;

class BRModelAdaptor : public MavrelCommonObjectModel {
  Q_OBJECT

 public:
  explicit BRModelAdaptor(QObject* parent = nullptr);
  ~BRModelAdaptor() override;

  void setIsBrowser(bool browser) { mIsBrowser = browser; }
  void setUseLoadingImageGraphic(bool use) { mLoadingGraphic = use; }
  void setGridController(MavrelBrowserController* controller) { mGrid = controller; }
  void activate();
  void deactivate();
  void shutdown();
  bool isActive() const { return mActive; }
  // The preview service's client number of the grid (-1 without the service).
  int32_t clientID() const { return mClientID; }
  void setExtrasPath(const QString& path) { mExtrasPath = path; }
  void setIgnoredFolders(const QStringList& names) { mIgnoredFolders = names; }

  // The key's picture is stale: it is asked for again with a new serial.
  void invalidate(const ZRExploreKey& key);
  void clearCache();

  // ---- MavrelCommonObjectModel ----
  int32_t explorePath(const ZRQtPath& path, const ZRQtPathFilter& filter, int32_t metadata, bool recursive,
                      int32_t itemTypes, bool limitDepth, int32_t maxDepth, __ZRProgress* progress,
                      ZRExploreKey& key) override;
  int32_t getChildren(const ZRExploreKey& container, QList<ZRExploreKey>& children) override;
  bool isContainer(const ZRExploreKey& key) override;
  ExploreItemType getTypeByID(const ZRExploreKey& key) override;
  ZRExploreKey parent(const ZRExploreKey& key) override;
  QString labelForItem(const ZRExploreKey& key) override;
  ZRQtPath getObjectPathByID(const ZRExploreKey& key) override;
  ZRExploreKey getObjectIDByPath(const ZRQtPath& path) override;
  QImage imageForItem(const ZRExploreKey& key, const QSize& size, bool bypass) override;
  void removeFromLocalResizedImageCache(const ZRExploreKey& key) override;
  void clearWaitingQueue(bool all) override;

 private:
  void requestPreview(const ZRExploreKey& key, const ZRQtPath& path, const QSize& size, int32_t serial);
  void previewArrived(const ZRExploreKey& key, const ZRQtPath& path, const QSize& size, int32_t serial, int32_t status);

  MavrelBrowserCache* mCache;  // one reference
  QPointer<MavrelBrowserController> mGrid;
  QSet<ZRExploreKey> mPending;
  int32_t mClientID = -1;
  bool mIsBrowser = false;
  bool mLoadingGraphic = true;
  bool mActive = false;
  QString mExtrasPath;
  QStringList mIgnoredFolders;
};
