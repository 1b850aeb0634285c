/*
 * Filters an adjustment stack by a set of part flags while an archive is made from it, and
 * converts those flags to and from a bit mask. shouldCreateInfo decides whether a node is written
 * at all, and didCreateInfo then trims the mask entry from a bundle's finished dictionary. Both
 * only read the object, so the flags have to be set before archiving starts.
 */
#include "PCStackSettings.h"

#include "PCModel.h"

#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRQtStack/ZRCoreStackMaskBundleBug.h>
#include <ZRQtStack/ZRCoreStackMaskBundleColor.h>
#include <ZRQtStack/ZRCoreStackMaskBundleInvert.h>
#include <ZRQtStack/ZRCoreStackMaskBundleLuminosity.h>
#include <ZRQtStack/ZRCoreStackNode.h>
#include <ZRQtStack/ZRCoreStackTypes.h>

#include <ZRCore/CBaseProductConstants.h>

#include <CoreFoundation/CFArray.h>

PCStackSettings::PCStackSettings() = default;

// The mask values are those of PCStackCtrlr::kParts… (2, 4, 8, 16).
int32_t PCStackSettings::parts() const {
  int32_t mask = 0;
  // Develop with the effects masks, for example, gives 2 + 8 = 10, and fromParts(10) sets those
  // same two flags.
  if (develop) mask |= 2;
  if (effects) mask |= 4;
  if (effectsMasks) mask |= 8;
  if (localAdjustments) mask |= 16;
  return mask;
}

PCStackSettings* PCStackSettings::fromParts(int32_t parts) {
  auto* settings = new PCStackSettings();
  settings->develop = (parts & 2) != 0;
  settings->effects = (parts & 4) != 0;
  settings->effectsMasks = (parts & 8) != 0;
  settings->localAdjustments = (parts & 16) != 0;
  return settings;
}

// The ids say nothing of masks, so effectsMasks stays false and the gradient-type masks of the
// effects are left out unless the caller sets it.
PCStackSettings::PCStackSettings(const QStringList& groupIds) {
  develop = groupIds.contains(PCModel::kGroupDevelop);
  effects = groupIds.contains(PCModel::kGroupEffects);
  retouch = groupIds.contains(PCModel::kGroupRetouch);
  localAdjustments = groupIds.contains(PCModel::kGroupAdjustment);
  hasLocalAdjustments = localAdjustments;
}

// Unknown kinds are treated differently by level: an unlisted group passes, while an unlisted mask
// bundle is refused.
bool PCStackSettings::shouldCreateInfo(ZRCoreStackNode* node) {
  if (!node) return true;
  const QString& id = node->classID();
  switch (node->nodeType()) {
    case kZRCoreStackNodeTypeGroup:
      if (id == PCModel::kGroupDevelop) return develop;
      if (id == PCModel::kGroupEffects || id == PCModel::kGroupOverallSettings) return effects;
      if (id == PCModel::kGroupRetouch) return retouch;
      if (id == PCModel::kGroupAdjustment) return localAdjustments;
      return true;
    case kZRCoreStackNodeTypeBundle:
      // The crop belongs to the photo's framing, never to settings passed on to others.
      return id != PCModel::kBundleCrop;
    case kZRCoreStackNodeTypeMaskBundle: {
      if (id == QLatin1String(ZRCoreStackMaskBundleColor::kMaskBundleClassID)) return true;
      if (id == QLatin1String(ZRCoreStackMaskBundleBug::kMaskBundleClassID) ||
          id == QLatin1String(ZRCoreStackMaskBundleInvert::kMaskBundleClassID) ||
          id == QLatin1String(ZRCoreStackMaskBundleLuminosity::kMaskBundleClassID)) {
        // The mask bundle sits in a mask group whose parent is the bundle it masks.
        ZRCoreStackNode* maskGroup = node->parent();
        ZRCoreStackNode* owner = maskGroup ? maskGroup->parent() : nullptr;
        if (owner && owner->classID() == PCModel::kBundleAdjustment) return localAdjustments;
        return effectsMasks;
      }
      return false;
    }
    default:
      return true;
  }
}

void PCStackSettings::didCreateInfo(ZRCoreStackNode* node, CFMutableDictionaryRef info) {
  if (!node || !info || node->nodeType() != kZRCoreStackNodeTypeBundle || !pruneMasks()) return;
  const void* mask = CFDictionaryGetValue(info, kZRCoreStackKeyMask);
  // The casts below check nothing themselves, so each value's type is tested first; an entry of
  // another type is left untouched.
  if (!mask || CFGetTypeID(mask) != CFDictionaryGetTypeID()) return;
  const void* items = CFDictionaryGetValue(static_cast<CFDictionaryRef>(mask), kZRCoreStackKeyItems);
  if (!items || CFGetTypeID(items) != CFArrayGetTypeID()) return;
  // A mask of one item is the empty brush mask every maskable bundle starts with: it says
  // nothing a fresh bundle does not.
  if (CFArrayGetCount(static_cast<CFArrayRef>(items)) == 1) CFDictionaryRemoveValue(info, kZRCoreStackKeyMask);
}

QStringList PCStackSettings::pluginIDs() const {
  QStringList ids;
  // With neither flag set both ids are returned, as with both set; a single flag gives only its
  // own id.
  if (develop || !effects) ids.append(ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDDevelop));
  if (effects || !develop) ids.append(ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDKestinEffects));
  return ids;
}

// This reads hasLocalAdjustments, not localAdjustments, so the result of fromParts(16) still
// counts as default.
bool PCStackSettings::hasDefaultSettings() const {
  return !develop && !effects && !retouch && !hasLocalAdjustments && !crop;
}
