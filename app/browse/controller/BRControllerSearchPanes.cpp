// BRController: the search nodes the filter pane works on, and the embedding of the
// selection's catalogue metadata into its files.
#include "BRController.h"

#include "BREmbedMetaData.h"
#include "BRFilterPane.h"
#include "BRModelAdaptor.h"
#include "BRPreview.h"
#include "BRViewLocation.h"

#include <ZRQtExplore/ZRExploreSearchNode.h>
#include <ZRQtExplore/ZRExploreService.h>

// ---- Search nodes -------------------------------------------------------------------------------------------

ZRExploreSearchNode* BRController::searchNode() const { return mModel != nullptr ? mModel->searchNode() : nullptr; }
ZRExploreSearchNode* BRController::filterNode() const { return mModel != nullptr ? mModel->filterNode() : nullptr; }

// Null is a normal answer here, both in a smart album and when there is no model, so callers must
// check for it.
ZRExploreSearchNode* BRController::currentNodeForSearch() const {
  if (mLocation != nullptr && mLocation->type() == BRViewLocation::kSmartAlbum) return nullptr;
  return searchNode();
}

ZRExploreSearchParams BRController::makeDefaultSearchParams(BRViewStrategyType type) const {
  ZRExploreSearchParams params;
  // An explicit type wins over the location, and only kBRViewStrategyNone falls back to it. While
  // a smart album is shown, None loads that album's saved search, but another non-album type gives
  // the plain defaults.
  const bool smartAlbum = type == kBRViewStrategySmartAlbum ||
                          (type == kBRViewStrategyNone && mLocation != nullptr &&
                           mLocation->type() == BRViewLocation::kSmartAlbum);
  if (smartAlbum && mLocation != nullptr && !mLocation->smartAlbumName().isEmpty()) {
    if (ZRExploreService* service = mServices.explore()) {
      if (ZRExploreSearchParams* saved = service->getSmartAlbumByNameCopy(mLocation->smartAlbumName())) {
        // The contents are copied, so the saved object can be released at once. If the name is
        // empty or no album is found, the default-constructed parameters stay.
        params = *saved;
        saved->Release();
      }
    }
  }
  // The flags every search of the filter pane carries (BRFilterPane::getParams). The
  // catalogued-folders flag is set only where the pane's switch says so.
  params.setExists(true);
  // Both flags are set after the album's parameters are copied in, so they replace whatever the
  // album had stored for them.
  params.setChanged(true);
  return params;
}

void BRController::resetSearchParams(BRViewStrategyType type, bool keepFavorites, bool newNodes) {
  // The pane is reset first because the favourites switch read on the next line must reflect its
  // state after the reset.
  if (filterPane() != nullptr) filterPane()->reset(type, keepFavorites, newNodes);
  const bool favorites = keepFavorites && filterPane() != nullptr && filterPane()->searchMyFavorites();
  auto* search = new ZRExploreSearchNode(makeDefaultSearchParams(type));
  if (favorites) search->setFavorite(true);
  if (newNodes && mModel != nullptr) {
    // When favourites are kept, the model gets the node with the default parameters and the
    // favourite flag; otherwise it gets an empty search node. The filter node starts empty in both
    // cases.
    auto* fresh = favorites ? nullptr : new ZRExploreSearchNode();
    auto* filter = new ZRExploreSearchNode();
    mModel->setSearchNode(favorites ? search : fresh);
    mModel->setFilterNode(filter);
    if (fresh != nullptr) fresh->Release();
    filter->Release();
  }
  search->Release();
}

void BRController::resetParams(ZRExploreSearchParams& params) const {
  // A smart album's parameters are left as they are, since clearing them would lose the saved
  // search that defines the view. The test uses the current view type, not the location.
  if (mCurrentType != kBRViewStrategySmartAlbum) params.clear();
}

void BRController::resetNode(ZRExploreSearchNode* node) const {
  if (node != nullptr && mCurrentType != kBRViewStrategySmartAlbum) node->clear();
}

// ---- Embedding ---------------------------------------------------------------------------------------------

void BRController::onEmbedMetadata() {
  const QList<ZRExploreKey> keys = mBrowsePreview != nullptr ? mBrowsePreview->selectionKeys(true) : QList<ZRExploreKey>();
  if (keys.isEmpty()) return;
  auto* embed = new BREmbedMetaData(mServices.explore, mServices.progress, mServices.dialogParent, keys);
  // Nothing is written unless the preflight agrees. The object is disposed of either way, and
  // deleteLater postpones that until control is back in the event loop.
  if (embed->preflight(true)) embed->burn();
  embed->deleteLater();
}
