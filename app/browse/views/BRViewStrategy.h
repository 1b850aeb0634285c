// View strategies: one object per kind of location the browser can show (an album, a
// folder, a search, a smart album and the four overviews). The controller keeps one of each
// and asks them, in ascending search order, which of them recognises a key; the current
// one answers the capability questions that the menus and commands ask before they enable
// an entry, turns filter-pane input into grid searches, watches the folders it shows and
// reacts to catalogue changes. Main thread.
#pragma once

#include "BRServices.h"

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtExplore/ZRExploreServiceChange.h>
#include <ZRQtExplore/ZRExploreTypes.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QMap>
#include <QMutex>

#include <stdint.h>

class BRBreadcrumbMgr;
class BRController;
class BRModelAdaptor;
class BRViewLocation;
class ZRExploreSearchNode;
class ZRExploreSearchParams;

enum BRViewStrategyType : int32_t {
  kBRViewStrategyNone = 0,
  kBRViewStrategyAlbum = 1,
  kBRViewStrategyFolder = 2,
  kBRViewStrategySearch = 3,
  kBRViewStrategySmartAlbum = 4,
  kBRViewStrategyFavoritesOverview = 5,
  kBRViewStrategyAlbumsOverview = 6,
  kBRViewStrategyDrivesOverview = 7,
  kBRViewStrategyCloudSourcesOverview = 8,
};

// The filter pane's state, delivered with every search.
enum BRFilterUserPerspective : int32_t {
  kBRFilterPaneOff = 1,
  kBRFilterCurrentLocation = 2,
  kBRFilterSearchCatalogedFolders = 3,
};

// The interface every strategy answers. Capabilities default to allowed; a kind forbids
// what it cannot do. The destructor is virtual: the controller deletes its strategies
// through this interface.
class IBRViewStrategy {
 public:
  virtual ~IBRViewStrategy() = default;

  virtual int32_t searchOrder() const { return 0; }
  virtual BRViewStrategyType type() const { return kBRViewStrategyNone; }
  virtual bool canCopy() const { return true; }
  virtual bool canPaste() const { return true; }
  virtual bool canShowSubFolders() const { return true; }
  virtual bool canBatch() const { return true; }
  virtual bool canExport() const { return true; }
  virtual bool canPrint() const { return true; }
  virtual bool canReveal() const { return true; }
  virtual bool canShowInShell() const { return true; }
  virtual bool canSendTo() const { return true; }
  virtual bool canEditIn() const { return true; }
  virtual bool canAddSubfolder() const { return true; }
  virtual bool canAddFavorite() const { return true; }
  virtual bool canAddToAlbum() const { return true; }
  virtual bool canRemoveFromAlbum() const { return true; }
  virtual bool canSaveAs() const { return true; }
  virtual bool canDelete() const { return true; }
  virtual bool canRename() const { return true; }
  virtual bool isPathVisible(const ZRQtPath& path) {
    (void)path;
    return false;
  }
  // Whether filter-pane input moves the view to another kind of strategy: true with the
  // type to use (0 when none serves the location).
  virtual bool changeViewTypes(const ZRExploreSearchParams& params, BRFilterUserPerspective perspective,
                               BRViewStrategyType& type) = 0;
  virtual bool changeViewTypes(ZRExploreSearchNode* node, BRFilterUserPerspective perspective,
                               BRViewStrategyType& type) = 0;
  virtual bool isTypeOf(const ZRExploreKey& key) {
    (void)key;
    return false;
  }
  virtual int32_t open(BRViewLocation* location) {
    (void)location;
    return 0;
  }
  virtual void activateSearch(BRViewStrategyType previous) { (void)previous; }
  virtual void deactivate() {}
  // True when the strategy built the breadcrumbs itself.
  virtual bool buildBreadcrumbs(BRBreadcrumbMgr* manager) {
    (void)manager;
    return false;
  }
  virtual void search(const ZRExploreSearchParams& params, BRFilterUserPerspective perspective) = 0;
  virtual void searchAdvanced(ZRExploreSearchNode* node, BRFilterUserPerspective perspective) = 0;
  virtual void exploreMessage(const ZRExploreServiceChange& change) { (void)change; }

  // The key of an overview's virtual container; invalid for the other kinds.
  virtual ZRExploreKey viewKey() const { return ZRExploreKey(); }
};

// The base of the eight strategies: the controller they serve, the search lock, the
// switch of strategy for filter-pane input, folder watching and the calls every strategy
// forwards to the controller and the grid.
class BRViewStrategy : public IBRViewStrategy {
 public:
  BRViewStrategy(const BRServices& services, BRController* controller) : mServices(services), mController(controller) {}

  bool changeViewTypes(const ZRExploreSearchParams& params, BRFilterUserPerspective perspective,
                       BRViewStrategyType& type) override;
  bool changeViewTypes(ZRExploreSearchNode* node, BRFilterUserPerspective perspective,
                       BRViewStrategyType& type) override;

  using IBRViewStrategy::isTypeOf;
  // Whether the key's catalogue item is of the item type (a failed read: false).
  bool isTypeOf(const ZRExploreKey& key, ExploreItemType itemType);
  // Watches the folder of the key, and with `recursive` every folder below it. A read that
  // fails leaves the whole tree unwatched and answers its code.
  int32_t watchFolders(const ZRExploreKey& key, bool recursive);

  // ---- Forwarding -----------------------------------------------------------------------------
  BRViewLocation* location() const;
  BRModelAdaptor* browseModel() const;
  int32_t watchPath(const ZRQtPath& path);
  int32_t unwatchPaths();
  bool resultContains(const ZRExploreKey& key) const;
  void scheduleRefreshGrid(int32_t milliseconds);
  void reinitGrid();
  int32_t performSearch(const ZRExploreSearchParams& search, const ZRExploreSearchParams& filter);
  int32_t performSearchAdvanced(ZRExploreSearchNode* searchNode, ZRExploreSearchNode* filterNode);
  void resetFilter();
  void performSearchWithDelay(const ZRExploreSearchParams& search, const ZRExploreSearchParams& filter,
                              int32_t milliseconds);
  void performSearchAdvancedWithDelay(ZRExploreSearchNode* searchNode, ZRExploreSearchNode* filterNode,
                                      int32_t milliseconds);
  void performFilter(const ZRExploreSearchParams& params);
  void performFilterAdvanced(ZRExploreSearchNode* node);
  QList<ZRExploreKey> getKeysInCachedResults() const;
  bool showSubFolders() const;
  void updateShowSubfoldersUIControls(const ZRExploreKey& key);
  void hideShowShowfoldersUIControlsNoEmit();
  void rebuildBreadcrumbs();

 protected:
  const BRServices mServices;
  BRController* mController;  // borrowed; may be null in tests
  // Tried with a zero time-out by the advanced searches: a search that arrives while
  // another is being started is dropped.
  QMutex mSearchLock;
};

// The key texts of the overviews' virtual containers.
namespace BRViewKeys {
ZRExploreKey favoritesOverview();
ZRExploreKey albumsOverview();
ZRExploreKey drivesOverview();
ZRExploreKey cloudSourcesOverview();
}  // namespace BRViewKeys

class BRViewStrategyFactory {
 public:
  // One strategy of each type 1 to 8 (the caller owns them and deletes them). Defined with
  // the controller (controller/BRViewStrategyFactory.cpp), which sees every kind of strategy.
  static QMap<BRViewStrategyType, IBRViewStrategy*> makeStrategies(const BRServices& services,
                                                                     BRController* controller);
};

// The type for a key: the strategies asked in ascending search order, the first that
// recognises the key gives its type; none: type 0.
BRViewStrategyType BRViewStrategyTypeForKey(const QMap<BRViewStrategyType, IBRViewStrategy*>& strategies,
                                            const ZRExploreKey& key, QList<int32_t>* askedOrders = nullptr);
