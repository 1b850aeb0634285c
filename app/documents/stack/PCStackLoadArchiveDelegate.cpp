/*
 * Refuses a local adjustment bundle under the effects group; other pairs, and null arguments, are
 * let through.
 */
#include "PCStackLoadArchiveDelegate.h"

#include "PCModel.h"

#include <ZRQtStack/ZRCoreStackNode.h>

bool PCStackLoadArchiveDelegate::shouldAddNode(ZRCoreStackNode* parent, ZRCoreStackNode* node) {
  if (!parent || !node) return true;
  return !(node->classID() == PCModel::kBundleAdjustment && parent->classID() == PCModel::kGroupEffects);
}
