/*
 * Links search parameters into a chain through a counted reference to the right node.
 */
#include <ZRQtExplore/ZRExploreSearchNode.h>

ZRExploreSearchNode::~ZRExploreSearchNode() {
  if (mRight) mRight->Release();
}

void ZRExploreSearchNode::setRightNode(ZRExploreSearchNode* node) {
  if (node == mRight) return;
  // The new node may be held only by the old one, as when a middle node is cut out; releasing
  // first could destroy it.
  if (node) node->AddRef();
  if (mRight) mRight->Release();
  mRight = node;
}

bool ZRExploreSearchNode::isUserCriteriaEmpty() const {
  // The walk ends at a node without an operation, so a right node behind it is ignored.
  for (const ZRExploreSearchNode* node = this; node; node = node->mOperation == kOperationNone ? nullptr : node->mRight)
    if (!node->mParams.isUserCriteriaEmpty()) return false;
  return true;
}

bool ZRExploreSearchNode::isFileCriteriaEmpty() const {
  for (const ZRExploreSearchNode* node = this; node; node = node->mOperation == kOperationNone ? nullptr : node->mRight)
    if (!node->mParams.isFileCriteriaEmpty()) return false;
  return true;
}

void ZRExploreSearchNode::clear() {
  mParams = ZRExploreSearchParams();
  mOperation = kOperationNone;
  setRightNode(nullptr);
}
