// View strategies: one object per kind of location the browser can show (an album, a
// folder, a search, a smart album and the four overviews). The controller keeps one of each
// and asks them, in ascending search order, which of them recognises a key; the current
// one answers the capability questions that the menus and commands ask before they enable
// an entry. Main thread.
#pragma once

#include <ZRQtCore/ZRExploreKey.h>
#include <ZRQtCore/ZRQtPath.h>

#include <QList>
#include <QMap>

#include <stdint.h>

class BRController;
class BRViewLocation;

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

class IBRViewStrategy {
 public:
  virtual ~IBRViewStrategy() = default;

  virtual int32_t searchOrder() const = 0;
  virtual BRViewStrategyType type() const = 0;
  // Whether the key is a location of this kind; search and smart album never claim a key.
  virtual bool isTypeOf(const ZRExploreKey& key) const = 0;
  // Whether the path is shown while this strategy is current.
  virtual bool isPathVisible(const ZRQtPath& path) const;
  // The key of an overview's virtual container; invalid for the other kinds.
  virtual ZRExploreKey viewKey() const { return ZRExploreKey(); }
  virtual void activateSearch(BRViewStrategyType previous) { mActive = true, mPrevious = previous; }
  virtual void deactivate() { mActive = false; }
  // Opens the location (the grid lists the key's children): 0 or a code.
  virtual int32_t open(BRViewLocation* location);
  bool isActive() const { return mActive; }

  // Capabilities, all off unless a kind grants them.
  virtual bool canCopy() const { return false; }
  virtual bool canPaste() const { return false; }
  virtual bool canShowSubFolders() const { return false; }
  virtual bool canBatch() const { return false; }
  virtual bool canExport() const { return false; }
  virtual bool canPrint() const { return false; }
  virtual bool canReveal() const { return false; }
  virtual bool canShowInShell() const { return false; }
  virtual bool canSendTo() const { return false; }
  virtual bool canEditIn() const { return false; }
  virtual bool canAddSubfolder() const { return false; }
  virtual bool canAddFavorite() const { return false; }
  virtual bool canAddToAlbum() const { return false; }
  virtual bool canRemoveFromAlbum() const { return false; }
  virtual bool canSaveAs() const { return false; }
  virtual bool canDelete() const { return false; }
  virtual bool canRename() const { return false; }

  explicit IBRViewStrategy(BRController* controller) : mController(controller) {}

 protected:
  BRController* mController;  // borrowed; may be null in tests
  bool mActive = false;
  BRViewStrategyType mPrevious = kBRViewStrategyNone;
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
  // One strategy of each type 1 to 8 (the caller owns them).
  static QMap<BRViewStrategyType, IBRViewStrategy*> makeStrategies(BRController* controller);
};

// The type for a key: the strategies asked in ascending search order, the first that
// recognises the key gives its type; none: type 0.
BRViewStrategyType BRViewStrategyTypeForKey(const QMap<BRViewStrategyType, IBRViewStrategy*>& strategies,
                                            const ZRExploreKey& key, QList<int32_t>* askedOrders = nullptr);
