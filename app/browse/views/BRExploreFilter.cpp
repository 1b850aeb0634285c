/*
 * Wraps simple parameters in a search node, then searches a temporary view holding just the one
 * photo; matching means its key is among the results.
 */
#include "BRExploreFilter.h"

#include <ZRCore/ZRErrors.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreResultView.h>
#include <ZRQtExplore/ZRExploreSearchNode.h>
#include <ZRQtExplore/ZRExploreSortParams.h>

int32_t BRExploreFilter::matches(const ZRExploreSearchParams& params, const ZRExploreBaseItem* item, bool& match) {
  ZRExploreSearchNode* node = new ZRExploreSearchNode(params);
  const int32_t result = matchAdvanced(node, item, match);
  node->Release();
  return result;
}

int32_t BRExploreFilter::matchAdvanced(const ZRExploreSearchNode* node, const ZRExploreBaseItem* item, bool& match) {
  // Cleared first, so every early return or failed step reports no match.
  match = false;
  if (node == nullptr || item == nullptr) return kZRBadArgumentErr;
  ZRExploreResultView* single = new ZRExploreResultView();
  bool added = false;
  int32_t result = single->add(item, added);
  ZRExploreResultView* found = nullptr;
  if (result == 0) result = single->searchAdvanced(node, ZRExploreSortParams(), found, nullptr);
  if (result == 0 && found != nullptr) match = found->contains(item->key());
  // Released whatever the result, since `found` may be set or still null here.
  if (found != nullptr) found->Release();
  single->Release();
  return result;
}
