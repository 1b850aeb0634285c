// BRFolderViewStrategy: the view of one folder of the disk or of a catalogued tree. It
// opens and watches the folder (and the folders below it while the sub-folder view is on),
// turns filter-pane input into a grid search rooted at the folder, and refreshes the grid
// when the catalogue reports that files came into or left a folder it shows. Main thread.
#pragma once

#include "BRViewStrategy.h"

class ZRExploreFolder;

class BRFolderViewStrategy : public BRViewStrategy {
 public:
  BRFolderViewStrategy(const BRServices& services, BRController* controller);
  ~BRFolderViewStrategy() override;

  int32_t searchOrder() const override { return 100; }
  BRViewStrategyType type() const override { return kBRViewStrategyFolder; }
  bool isTypeOf(const ZRExploreKey& key) override { return BRViewStrategy::isTypeOf(key, kExploreItemTypeFolder); }
  bool isPathVisible(const ZRQtPath& path) override;
  int32_t open(BRViewLocation* location) override;
  void deactivate() override;
  void search(const ZRExploreSearchParams& params, BRFilterUserPerspective perspective) override;
  void searchAdvanced(ZRExploreSearchNode* node, BRFilterUserPerspective perspective) override;
  void exploreMessage(const ZRExploreServiceChange& change) override;

  // Whether the folder of the key lies below the folder shown.
  bool isBelowFolderShown(const ZRExploreKey& key) const;
  // The search that lists the location: its key as the one parent; with the sub-folder
  // view on, every photo below it.
  void makeDefaultParams(ZRExploreSearchParams& params) const;
  // The folder held since the last successful open (lent; null when none).
  ZRExploreFolder* folder() const { return mFolder; }

 private:
  void releaseFolder();

  ZRExploreFolder* mFolder = nullptr;  // one reference from open until deactivate
};
