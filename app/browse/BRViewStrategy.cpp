/*
 * Decides which kind of location a key denotes and what the user may do there. The factory builds
 * one strategy per kind, and the lookup at the end asks them by search order until one claims the
 * key. Albums and folders claim keys by the start of their text, overviews by an exact key, and
 * searches and smart albums claim none. Apart from the controller's current folder and subfolder
 * setting, which the path tests read, the answers are fixed per kind.
 */
#include "BRViewStrategy.h"

#include "BRController.h"

#include <algorithm>

// The default rule accepts the current folder itself and nothing below it. Searches and smart
// albums use it as it stands; the other kinds override it.
bool IBRViewStrategy::isPathVisible(const ZRQtPath& path) const {
  if (mController == nullptr || path.isEmpty()) return false;
  return mController->currentFolder() == path;
}

// The default has nothing to prepare and reports success.
int32_t IBRViewStrategy::open(BRViewLocation* location) {
  (void)location;
  return 0;
}

namespace BRViewKeys {
// Virtual containers carry the "virtual:" prefix of the catalogue's own virtual items;
// these four are the browser's and never stored.
ZRExploreKey favoritesOverview() { return ZRExploreKey(QStringLiteral("virtual:browse.favorites")); }
ZRExploreKey albumsOverview() { return ZRExploreKey(QStringLiteral("virtual:browse.albums")); }
ZRExploreKey drivesOverview() { return ZRExploreKey(QStringLiteral("virtual:browse.drives")); }
ZRExploreKey cloudSourcesOverview() { return ZRExploreKey(QStringLiteral("virtual:browse.cloud")); }
}  // namespace BRViewKeys

namespace {

// Claims keys that start with "album:". It is the only kind that grants removal from an album, and
// it doesn't grant pasting, deleting or renaming.
class BRAlbumViewStrategy : public IBRViewStrategy {
 public:
  using IBRViewStrategy::IBRViewStrategy;
  int32_t searchOrder() const override { return 40; }
  BRViewStrategyType type() const override { return kBRViewStrategyAlbum; }
  bool isTypeOf(const ZRExploreKey& key) const override {
    return key.isValid() && key.show().startsWith(QLatin1String("album:"));
  }
  // Unlike the default, this refuses even the controller's current folder.
  bool isPathVisible(const ZRQtPath& path) const override {
    (void)path;
    return false;
  }
  bool canCopy() const override { return true; }
  bool canBatch() const override { return true; }
  bool canExport() const override { return true; }
  bool canPrint() const override { return true; }
  bool canReveal() const override { return true; }
  bool canShowInShell() const override { return true; }
  bool canSendTo() const override { return true; }
  bool canEditIn() const override { return true; }
  bool canAddToAlbum() const override { return true; }
  bool canRemoveFromAlbum() const override { return true; }
  bool canSaveAs() const override { return true; }
};

class BRFolderViewStrategy : public IBRViewStrategy {
 public:
  using IBRViewStrategy::IBRViewStrategy;
  // The highest order of all, so folders are asked last.
  int32_t searchOrder() const override { return 100; }
  BRViewStrategyType type() const override { return kBRViewStrategyFolder; }
  // A file-system key is the item's absolute path.
  bool isTypeOf(const ZRExploreKey& key) const override {
    return key.isValid() && key.show().startsWith(QLatin1Char('/'));
  }
  bool isPathVisible(const ZRQtPath& path) const override {
    if (mController == nullptr || path.isEmpty()) return false;
    const ZRQtPath folder = mController->currentFolder();
    if (folder.isEmpty()) return false;
    // The path is also compared after being rebuilt with the flag set, so a folder path made
    // without that flag still matches the current folder.
    if (folder == path || ZRQtPath(path.text(), true) == folder) return true;
    // With /Photos as the current folder, /Photos/2019 counts as shown only while subfolders are
    // switched on.
    return mController->showSubFolders() && path.startsWith(folder);
  }
  bool canCopy() const override { return true; }
  bool canPaste() const override { return true; }
  bool canShowSubFolders() const override { return true; }
  bool canBatch() const override { return true; }
  bool canExport() const override { return true; }
  bool canPrint() const override { return true; }
  bool canReveal() const override { return true; }
  bool canShowInShell() const override { return true; }
  bool canSendTo() const override { return true; }
  bool canEditIn() const override { return true; }
  bool canAddSubfolder() const override { return true; }
  bool canAddFavorite() const override { return true; }
  bool canAddToAlbum() const override { return true; }
  bool canSaveAs() const override { return true; }
  // Pasting, subfolders, favourites, deleting and renaming are granted by this kind alone.
  bool canDelete() const override { return true; }
  bool canRename() const override { return true; }
};

class BRSearchViewStrategy : public IBRViewStrategy {
 public:
  using IBRViewStrategy::IBRViewStrategy;
  int32_t searchOrder() const override { return 10; }
  BRViewStrategyType type() const override { return kBRViewStrategySearch; }
  // Asked first because of its order of 10, but it passes on each key, so a key lookup never ends
  // in a search. That type has to be chosen by other means.
  bool isTypeOf(const ZRExploreKey&) const override { return false; }
  bool canCopy() const override { return true; }
  bool canBatch() const override { return true; }
  bool canExport() const override { return true; }
  bool canPrint() const override { return true; }
  bool canReveal() const override { return true; }
  bool canEditIn() const override { return true; }
  bool canAddToAlbum() const override { return true; }
};

// Inherits the search's capabilities and its refusal of keys; only the order and the type differ.
class BRSmartAlbumViewStrategy : public BRSearchViewStrategy {
 public:
  using BRSearchViewStrategy::BRSearchViewStrategy;
  int32_t searchOrder() const override { return 30; }
  BRViewStrategyType type() const override { return kBRViewStrategySmartAlbum; }
};

// The overviews: a virtual container of their own each; nothing in them is a photo.
class BROverviewStrategy : public IBRViewStrategy {
 public:
  // One class serves the four overviews, told apart by these arguments. It overrides no
  // capability, so all of them stay off.
  BROverviewStrategy(BRController* controller, BRViewStrategyType type, int32_t order, ZRExploreKey key)
      : IBRViewStrategy(controller), mType(type), mOrder(order), mKey(std::move(key)) {}
  int32_t searchOrder() const override { return mOrder; }
  BRViewStrategyType type() const override { return mType; }
  // The whole key must match; a longer key that merely begins with the same text is not claimed.
  bool isTypeOf(const ZRExploreKey& key) const override { return key.isValid() && key == mKey; }
  bool isPathVisible(const ZRQtPath&) const override { return false; }
  ZRExploreKey viewKey() const override { return mKey; }

 private:
  BRViewStrategyType mType;
  int32_t mOrder;
  ZRExploreKey mKey;
};

}  // namespace

// Each map key must equal the type its strategy reports, because the lookup returns type() and not
// the map key. The search orders are all different: 10, 20, 21, 25, 30, 40, 90 and 100.
QMap<BRViewStrategyType, IBRViewStrategy*> BRViewStrategyFactory::makeStrategies(BRController* controller) {
  QMap<BRViewStrategyType, IBRViewStrategy*> map;
  map.insert(kBRViewStrategyAlbum, new BRAlbumViewStrategy(controller));
  map.insert(kBRViewStrategyFolder, new BRFolderViewStrategy(controller));
  map.insert(kBRViewStrategySearch, new BRSearchViewStrategy(controller));
  map.insert(kBRViewStrategySmartAlbum, new BRSmartAlbumViewStrategy(controller));
  map.insert(kBRViewStrategyFavoritesOverview,
             new BROverviewStrategy(controller, kBRViewStrategyFavoritesOverview, 20, BRViewKeys::favoritesOverview()));
  map.insert(kBRViewStrategyAlbumsOverview,
             new BROverviewStrategy(controller, kBRViewStrategyAlbumsOverview, 25, BRViewKeys::albumsOverview()));
  map.insert(kBRViewStrategyDrivesOverview,
             new BROverviewStrategy(controller, kBRViewStrategyDrivesOverview, 21, BRViewKeys::drivesOverview()));
  map.insert(kBRViewStrategyCloudSourcesOverview,
             new BROverviewStrategy(controller, kBRViewStrategyCloudSourcesOverview, 90,
                                    BRViewKeys::cloudSourcesOverview()));
  return map;
}

BRViewStrategyType BRViewStrategyTypeForKey(const QMap<BRViewStrategyType, IBRViewStrategy*>& strategies,
                                            const ZRExploreKey& key, QList<int32_t>* askedOrders) {
  QList<IBRViewStrategy*> ordered = strategies.values();
  // values() comes in ascending type order, and the stable sort keeps that order if two strategies
  // ever share a search order. The map must not hold null pointers, as the comparison dereferences
  // them.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](IBRViewStrategy* a, IBRViewStrategy* b) { return a->searchOrder() < b->searchOrder(); });
  for (IBRViewStrategy* strategy : ordered) {
    // Recorded before the test, so the strategy that claims the key is listed too. An album key
    // leaves 10, 20, 21, 25, 30, 40; a folder key runs on through 90 and 100. Orders are appended,
    // so a list passed in again keeps its earlier entries.
    if (askedOrders != nullptr) askedOrders->append(strategy->searchOrder());
    if (strategy->isTypeOf(key)) return strategy->type();
  }
  return kBRViewStrategyNone;
}
