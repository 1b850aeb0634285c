/*
 * Collects changes in the order added and holds a reference on each node until the message is
 * destroyed.
 */
#include <ZRQtStack/ZRCoreStackChangeMsg.h>

#include <ZRQtStack/ZRCoreStackNode.h>

ZRCoreStackChangeMsg::ZRCoreStackChangeMsg() = default;

ZRCoreStackChangeMsg::~ZRCoreStackChangeMsg() {
  for (ZRCoreStackChange& change : mChanges) {
    if (change.node) change.node->Release();
  }
}

void ZRCoreStackChangeMsg::addChange(const QString& groupClassID, ZRCoreStackNode* node, int32_t kind, int32_t index) {
  // A null node is accepted, which is why the destructor tests for it.
  if (node) node->AddRef();
  mChanges.append({groupClassID, node, kind, index});
}

bool ZRCoreStackChangeMsg::hasGroup(const QString& groupClassID) const {
  for (const ZRCoreStackChange& change : mChanges) {
    if (change.groupClassID == groupClassID) return true;
  }
  return false;
}
