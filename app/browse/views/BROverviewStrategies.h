// The overviews: the catalogued folders, the albums, the drives and the cloud services.
// Each owns a virtual folder item of the catalogue, its container, whose children the
// grid lists: opening an overview refills the container and points the location at it.
// A search typed while an overview shows searches below those children. Main thread; the
// drives overview hears the catalogue's volume messages on any thread and applies them on
// the main thread.
#pragma once

#include "BRViewStrategy.h"

#include <ZRQtBase/ZRMessageBus.h>

#include <QObject>
#include <QPointer>

#include <functional>

class ZRExploreFolder;

class BROverviewStrategy : public BRViewStrategy {
 public:
  BROverviewStrategy(const BRServices& services, BRController* controller, BRViewStrategyType type, int32_t order,
                     const ZRExploreKey& key, const QString& name, const QString& title);
  ~BROverviewStrategy() override;

  int32_t searchOrder() const override { return mOrder; }
  BRViewStrategyType type() const override { return mType; }
  bool isTypeOf(const ZRExploreKey& key) override;
  ZRExploreKey viewKey() const override;
  void activateSearch(BRViewStrategyType previous) override;
  bool buildBreadcrumbs(BRBreadcrumbMgr* manager) override;
  void search(const ZRExploreSearchParams& params, BRFilterUserPerspective perspective) override;
  void searchAdvanced(ZRExploreSearchNode* node, BRFilterUserPerspective perspective) override;
  // The container's children, as stored last.
  QList<ZRExploreKey> children() const;
  QString title() const { return mTitle; }

  bool canCopy() const override { return favorites(); }
  bool canPaste() const override { return false; }
  bool canShowSubFolders() const override { return false; }
  bool canBatch() const override { return favorites(); }
  bool canExport() const override { return false; }
  bool canPrint() const override { return false; }
  bool canReveal() const override { return favorites(); }
  bool canShowInShell() const override { return favorites(); }
  bool canSendTo() const override { return false; }
  bool canEditIn() const override { return false; }
  bool canAddSubfolder() const override { return false; }
  bool canAddFavorite() const override { return false; }
  bool canAddToAlbum() const override { return favorites(); }
  bool canRemoveFromAlbum() const override { return false; }
  bool canSaveAs() const override { return false; }
  bool canDelete() const override { return false; }
  bool canRename() const override { return false; }

 protected:
  // Replaces the container's children and stores them, so the grid's listing finds them.
  int32_t storeChildren(const QList<ZRExploreKey>& keys);
  bool favorites() const { return mType == kBRViewStrategyFavoritesOverview; }

  BRViewStrategyType mType;
  int32_t mOrder;
  QString mTitle;
  bool mSearched = true;
  ZRExploreFolder* mContainer = nullptr;  // owned
};

class BRTopFavoritesViewStrategy : public BROverviewStrategy {
 public:
  BRTopFavoritesViewStrategy(const BRServices& services, BRController* controller);
  int32_t open(BRViewLocation* location) override;
};

class BRTopAlbumsViewStrategy : public BROverviewStrategy {
 public:
  BRTopAlbumsViewStrategy(const BRServices& services, BRController* controller);
  int32_t open(BRViewLocation* location) override;
  void searchAdvanced(ZRExploreSearchNode*, BRFilterUserPerspective) override {}
  void exploreMessage(const ZRExploreServiceChange& change) override;
};

class BRTopDrivesViewStrategy : public BROverviewStrategy,
                                public ZRMessageBus<ZRExploreServiceChange>::IZRMessageBusListener {
 public:
  // The mounted volumes as the sources list shows them: path and display name.
  typedef std::function<QList<QPair<ZRQtPath, QString>>()> VolumeProvider;

  BRTopDrivesViewStrategy(const BRServices& services, BRController* controller);
  ~BRTopDrivesViewStrategy() override;
  int32_t open(BRViewLocation* location) override;
  void deactivate() override;
  void searchAdvanced(ZRExploreSearchNode*, BRFilterUserPerspective) override {}
  void message(const QList<ZRExploreServiceChange>& changes) override;
  // The main-thread half of message.
  void applyChanges(const QList<ZRExploreServiceChange>& changes);
  void setVolumeProvider(VolumeProvider provider) { mVolumes = std::move(provider); }
  bool isListening() const { return mListening; }

 private:
  VolumeProvider mVolumes;
  bool mListening = false;
  QObject mMainThread;  // lives on the main thread: queued changes run there
};

class BRCloudSourceViewStrategy : public BROverviewStrategy {
 public:
  BRCloudSourceViewStrategy(const BRServices& services, BRController* controller);
  int32_t open(BRViewLocation* location) override;
  void searchAdvanced(ZRExploreSearchNode*, BRFilterUserPerspective) override {}
};
