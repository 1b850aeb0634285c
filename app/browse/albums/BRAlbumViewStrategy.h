// BRAlbumViewStrategy: an album. Its photos may lie in many folders on several volumes:
// opening it gains access to those folders and watches the ones that are online; the
// first search after it becomes current runs the album's own search; a volume holding
// album photos that goes away refreshes the grid.
//
// BRSmartAlbumViewStrategy: a smart album (a saved search). It holds the smart album's
// criteria from opening to deactivation, runs its own search first, searches or filters
// afterwards, and refreshes the grid when the catalogue reports photos that started or
// stopped matching, or that went. Main thread.
#pragma once

#include "BRViewStrategy.h"

#include <QSet>

class BRAlbumViewStrategy : public BRViewStrategy {
 public:
  using BRViewStrategy::BRViewStrategy;

  int32_t searchOrder() const override { return 40; }
  BRViewStrategyType type() const override { return kBRViewStrategyAlbum; }
  bool canAddSubfolder() const override { return false; }
  bool isTypeOf(const ZRExploreKey& key) override { return BRViewStrategy::isTypeOf(key, kExploreItemTypeAlbum); }
  int32_t open(BRViewLocation* location) override;
  void deactivate() override;
  void activateSearch(BRViewStrategyType previous) override;
  void search(const ZRExploreSearchParams& params, BRFilterUserPerspective perspective) override;
  void searchAdvanced(ZRExploreSearchNode* node, BRFilterUserPerspective perspective) override;
  void exploreMessage(const ZRExploreServiceChange& change) override;

  // The folders that hold the album's photos.
  void getParentKeys(const ZRExploreKey& albumKey, QSet<ZRExploreKey>& parents);
  void acquireSandboxAccessToAlbum(const ZRExploreKey& albumKey);
  void releaseSandboxAccessToAlbum(const ZRExploreKey& albumKey);
  // Watches the album's folders on online volumes.
  int32_t watchAllAlbumFolders(const ZRExploreKey& albumKey);
  int32_t refreshIfPicturesWentOffline(const ZRExploreKey& changedKey);
  bool searched() const { return mSearched; }
  void setSearched(bool searched) { mSearched = searched; }

 private:
  bool mSearched = true;
};

class BRSmartAlbumViewStrategy : public BRViewStrategy {
 public:
  using BRViewStrategy::BRViewStrategy;
  ~BRSmartAlbumViewStrategy() override;

  int32_t searchOrder() const override { return 30; }
  BRViewStrategyType type() const override { return kBRViewStrategySmartAlbum; }
  bool canPaste() const override { return false; }
  int32_t open(BRViewLocation* location) override;
  void deactivate() override;
  void activateSearch(BRViewStrategyType previous) override;
  void search(const ZRExploreSearchParams& params, BRFilterUserPerspective perspective) override;
  void searchAdvanced(ZRExploreSearchNode* node, BRFilterUserPerspective perspective) override;
  void exploreMessage(const ZRExploreServiceChange& change) override;

  // The folders of the photos the grid shows now.
  void getParentKeys(QSet<ZRExploreKey>& parents);
  void acquireSandboxAccessToAlbum();
  void releaseSandboxAccessToAlbum();
  int32_t watchAllSmartAlbumFolders();
  ZRExploreSearchParams* params() const { return mParams; }
  bool searched() const { return mSearched; }

 private:
  void releaseParams();
  void runOwnSearch();
  bool mSearched = true;
  ZRExploreSearchParams* mParams = nullptr;  // one reference from open to deactivate
};
