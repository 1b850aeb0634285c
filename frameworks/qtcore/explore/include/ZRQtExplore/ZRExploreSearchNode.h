// ZRExploreSearchNode: one link of an advanced search: its criteria (a copy of search
// parameters) and how it joins the node to its right (the rest of the chain): 0 the
// right node is not looked at, 1 an item must match both, 2 either. A chain
// a -1-> b -2-> c matches a and (b or c).
//
// Reference counted (CBaseCore): a node holds one reference on its right node. Used by
// one thread at a time.
#pragma once

#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtExplore/ZRQtExploreExport.h>

#include <ZRCore/CBaseCore.h>

#include <stdint.h>

class ZRQTEXPLORE_EXPORT ZRExploreSearchNode : public CBaseCore {
 public:
  enum : int32_t {
    kOperationNone = 0,
    kOperationAll = 1,
    kOperationAny = 2,
  };

  ZRExploreSearchNode() = default;
  explicit ZRExploreSearchNode(const ZRExploreSearchParams& params) : mParams(params) {}

  const ZRExploreSearchParams& params() const { return mParams; }
  ZRExploreSearchParams& params() { return mParams; }
  void setParams(const ZRExploreSearchParams& params) { mParams = params; }
  int32_t operation() const { return mOperation; }
  void setOperation(int32_t operation) { mOperation = operation; }
  ZRExploreSearchNode* rightNode() const { return mRight; }
  // Holds the node (retained; null drops the chain).
  void setRightNode(ZRExploreSearchNode* node);

  // Shortcuts onto the node's parameters.
  bool favorite() const { return mParams.favorite(); }
  void setFavorite(bool favorite) { mParams.setFavorite(favorite); }
  bool recursive() const { return mParams.recursive(); }
  void setRecursive(bool recursive) { mParams.setRecursive(recursive); }
  void setType(ExploreItemType type) { mParams.setType(type); }
  void clearType() { mParams.clearType(); }
  void clearParents() { mParams.clearParents(); }

  // Over the whole chain.
  bool isUserCriteriaEmpty() const;
  bool isFileCriteriaEmpty() const;
  // Back to an empty node: no criteria, no chain.
  void clear();

 protected:
  ~ZRExploreSearchNode() override;

 private:
  ZRExploreSearchParams mParams;
  int32_t mOperation = kOperationNone;
  ZRExploreSearchNode* mRight = nullptr;  // owned reference
};
