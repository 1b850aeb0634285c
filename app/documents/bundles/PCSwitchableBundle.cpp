/*
 * Keeps a retained pointer to the item of each alternative filter, so that subclasses can switch
 * filters by slot number instead of searching the item list. A slot is an index into the class
 * list given to the constructor, and the same index is used for the members and the compared
 * slots. Each override that builds, archives, loads or resets the bundle runs the base class first
 * and then updateBundle(), which fills the slots from the current items. The starting switches
 * follow only for a new or reset bundle.
 */
#include "PCSwitchableBundle.h"

#include "PCBundleSupport.h"

#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>

#include <ZRCore/ZRErrors.h>

#include <typeinfo>

// Only sizes the slots. They stay null until updateBundle() runs, and initDefaults() cannot be
// called from here because it is pure virtual at this point.
PCSwitchableBundle::PCSwitchableBundle(const QStringList& classes, const QVector<int>& compared)
    : mClasses(classes), mCompared(compared), mMembers(classes.size(), nullptr) {}

PCSwitchableBundle::~PCSwitchableBundle() {
  // Storing null releases the item held in the slot.
  for (int slot = 0; slot < mMembers.size(); ++slot) setMember(slot, nullptr);
}

void PCSwitchableBundle::setMember(int slot, ZRCoreStackItem* item) {
  if (slot < 0 || slot >= mMembers.size()) return;
  // The new item is retained before the old one is released, so storing the item a slot already
  // holds, as repeated updateBundle() calls do, cannot drop its last reference.
  pcbundle::retainInto(mMembers[slot], item);
}

void PCSwitchableBundle::updateBundle() {
  for (int32_t i = 0; i < stackItemCount(); ++i) {
    ZRCoreStackItem* item = stackItemAtIndex(i);
    // Items of other classes give -1 and are passed over. If two items have the same class, the
    // later one ends up in the slot.
    const int slot = item ? mClasses.indexOf(item->filter()->className()) : -1;
    if (slot >= 0) setMember(slot, item);
  }
}

// An empty slot reads as switched off, so it compares equal to a disabled member.
bool PCSwitchableBundle::memberEnabled(int slot) const {
  ZRCoreStackItem* item = member(slot);
  return item && item->isEnabled();
}

void PCSwitchableBundle::setMemberEnabled(int slot, bool on) {
  if (ZRCoreStackItem* item = member(slot)) item->setEnabled(on);
}

int32_t PCSwitchableBundle::initWithBundleInfo(ZRCoreStackBundleInfo* info) {
  const int32_t result = ZRCoreStackBundle::initWithBundleInfo(info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  updateBundle();
  // Must follow updateBundle(), since setMemberEnabled() does nothing on an empty slot.
  initDefaults();
  return kZRNoErr;
}

int32_t PCSwitchableBundle::createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) {
  const int32_t result = ZRCoreStackBundle::createInfo(delegate, info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  updateBundle();
  return kZRNoErr;
}

int32_t PCSwitchableBundle::loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) {
  const int32_t result = ZRCoreStackBundle::loadInfo(delegate, info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  // initDefaults() is left out here and in reloadInfo(): it would put the starting switches over
  // the state just loaded.
  updateBundle();
  return kZRNoErr;
}

int32_t PCSwitchableBundle::reloadInfo(CFDictionaryRef info) {
  const int32_t result = ZRCoreStackBundle::reloadInfo(info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  updateBundle();
  return kZRNoErr;
}

int32_t PCSwitchableBundle::reset() {
  const int32_t result = ZRCoreStackBundle::reset();
  if (result != kZRNoErr) return PC_LOGGED(result);
  updateBundle();
  initDefaults();
  return kZRNoErr;
}

// The parameters of every item count, but only the switches of the compared slots: a
// helper switch (colour protection) that the pane never shows does not make two
// bundles differ.
bool PCSwitchableBundle::isEqual(const ZRCoreStackNode& other) const {
  const auto* that = dynamic_cast<const PCSwitchableBundle*>(&other);
  // One class may serve several class ids, so both the exact type and the id have to match.
  if (!that || typeid(*this) != typeid(other) || classID() != that->classID()) return false;
  if (isEnabled() != that->isEnabled() || stackItemCount() != that->stackItemCount()) return false;
  for (int32_t i = 0; i < stackItemCount(); ++i) {
    ZRCoreStackItem* a = stackItemAtIndex(i);
    ZRCoreStackItem* b = that->stackItemAtIndex(i);
    // Compares the filters and not the items, which keeps the items' enabled flags out of the
    // result until the loop over mCompared.
    if (!a || !b || !a->filter()->isEqualTo(*b->filter())) return false;
  }
  if (!pcbundle::sameBlendingOptions(*this, *that)) return false;
  ZRCoreStackNode* maskA = maskGroup();
  ZRCoreStackNode* maskB = that->maskGroup();
  // Masks match when both are absent or both are present and equal; one mask alone makes the
  // bundles differ.
  if ((maskA || maskB) && (!maskA || !maskB || !maskA->isEqual(*maskB))) return false;
  for (int slot : mCompared) {
    if (memberEnabled(slot) != that->memberEnabled(slot)) return false;
  }
  return true;
}
