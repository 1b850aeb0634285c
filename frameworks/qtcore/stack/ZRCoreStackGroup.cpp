/*
 * Keeps an ordered list of bundles and turns it into archive dictionaries and back. Saving walks
 * the children through createChildrenInfo, where a delegate can leave a child out; loading goes
 * through loadChildren, which has ZRCoreStackArchiveReader build a bundle before it is inserted.
 * Both directions handle the base node's part first and report failure by result code. The child
 * type and the count limit are arguments of loadChildren, so its loop is not tied to one kind of
 * bundle.
 */
#include <ZRQtStack/ZRCoreStackGroup.h>

#include <ZRQtStack/IZRCoreStackCreateArchiveDelegate.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/IZRCoreStackLoadArchiveDelete.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>

#include "ZRCoreStackArchiveKeys.h"
#include "ZRCoreStackArchiveReader.h"
#include "ZRCoreStackCF.h"

#include <ZRCore/ZRErrors.h>


ZRCoreStackGroup::ZRCoreStackGroup() : ZRCoreStackNode(kZRCoreStackNodeTypeGroup) {}
ZRCoreStackGroup::ZRCoreStackGroup(int32_t type) : ZRCoreStackNode(type) {}
// The map owns one reference to each image in it, which is given back here.
ZRCoreStackGroup::~ZRCoreStackGroup() {
  for (auto& entry : mOutputImages) entry.second->Release();
}

bool ZRCoreStackGroup::acceptsChildType(int32_t type) const { return type == kZRCoreStackNodeTypeBundle; }

// A child that is not a bundle comes back as null, so the loops below test the pointer before
// using it.
ZRCoreStackBundle* ZRCoreStackGroup::bundleAtIndex(int32_t index) const {
  return dynamic_cast<ZRCoreStackBundle*>(nodeAtIndex(index));
}

// The first match in child order wins if two bundles share a class ID.
ZRCoreStackBundle* ZRCoreStackGroup::bundleWithClassID(const QString& classID) const {
  for (int32_t i = 0; i < childCount(); ++i) {
    ZRCoreStackBundle* bundle = bundleAtIndex(i);
    if (bundle && bundle->classID() == classID) return bundle;
  }
  return nullptr;
}

bool ZRCoreStackGroup::hasGradientMasks() const {
  for (int32_t i = 0; i < childCount(); ++i) {
    ZRCoreStackBundle* bundle = bundleAtIndex(i);
    if (bundle && bundle->maskGroup() && bundle->maskGroup()->hasGradientMasks()) return true;
  }
  return false;
}

// On success the caller owns the new array. On failure it is released and set to null, so there is
// nothing to clean up. Children the delegate refuses are left out without a placeholder, so
// positions in the array can differ from child indexes.
int32_t ZRCoreStackGroup::createChildrenInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableArrayRef& children) {
  children = zrstack::createArray();
  for (int32_t i = 0; i < childCount(); ++i) {
    ZRCoreStackNode* child = nodeAtIndex(i);
    if (delegate && !delegate->shouldCreateInfo(child)) continue;
    CFMutableDictionaryRef childInfo = nullptr;
    const int32_t result = child->createInfo(delegate, childInfo);
    if (result != kZRNoErr) {
      CFRelease(children);
      children = nullptr;
      return result;
    }
    if (delegate) delegate->didCreateInfo(child, childInfo);
    CFArrayAppendValue(children, childInfo);
    // Balances the reference from the child's createInfo; the array has to hold its own.
    CFRelease(childInfo);
  }
  return kZRNoErr;
}

int32_t ZRCoreStackGroup::loadChildren(IZRCoreStackLoadArchiveDelete* delegate, CFArrayRef children, int32_t childType,
                                       int32_t maxCount) {
  // The whole count is checked before any bundle is built: with a maxCount of 2, two entries pass
  // and a third rejects the array with the group untouched.
  if (CFArrayGetCount(children) > maxCount) return kZRMalformedData1Err;
  // A mask's bundles use no bundle table; a group's use its own.
  const QString table = childType == kZRCoreStackNodeTypeBundle ? classID() : QString();
  for (CFIndex i = 0; i < CFArrayGetCount(children); ++i) {
    CFTypeRef childInfo = CFArrayGetValueAtIndex(children, i);
    if (!zrstack::isDictionary(childInfo)) return kZRMalformedData1Err;
    ZRCoreStackBundle* bundle = nullptr;
    int32_t result = ZRCoreStackArchiveReader::readBundle(static_cast<CFDictionaryRef>(childInfo), table, childType,
                                                          delegate, bundle);
    if (result != kZRNoErr) return result;
    if (!delegate || delegate->shouldAddNode(this, bundle)) result = insertNodeAtIndex(bundle, -1);
    // The local reference is dropped whether the bundle was inserted, refused by the delegate or
    // failed to insert. An error later in the loop does not take out bundles inserted earlier.
    bundle->Release();
    if (result != kZRNoErr) return result;
  }
  return kZRNoErr;
}

int32_t ZRCoreStackGroup::createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) {
  int32_t result = ZRCoreStackNode::createInfo(delegate, info);
  if (result != kZRNoErr) return result;
  CFMutableArrayRef children = nullptr;
  result = createChildrenInfo(delegate, children);
  if (result != kZRNoErr) {
    CFRelease(info);
    info = nullptr;
    return result;
  }
  // The array is not released here, so setOwned has to take over its reference.
  zrstack::setOwned(info, zrstack::kKeyChildren(), children);
  return kZRNoErr;
}

int32_t ZRCoreStackGroup::loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) {
  int32_t result = ZRCoreStackNode::loadInfo(delegate, info);
  if (result != kZRNoErr) return result;
  CFArrayRef children = nullptr;
  result = zrstack::readArray(info, zrstack::kKeyChildren(), children);
  // An archive without a children entry loads as a group with nothing to add, not as an error.
  if (result == kZRNotFoundErr) return kZRNoErr;
  if (result != kZRNoErr) return result;
  return loadChildren(delegate, children, kZRCoreStackNodeTypeBundle, zrstack::kMaxBundlesPerGroup);
}

// Children are compared pairwise by index, so the same bundles in another order do not make equal
// groups.
bool ZRCoreStackGroup::isEqual(const ZRCoreStackNode& other) const {
  if (!ZRCoreStackNode::isEqual(other) || other.childCount() != childCount()) return false;
  for (int32_t i = 0; i < childCount(); ++i) {
    if (*nodeAtIndex(i) != *other.nodeAtIndex(i)) return false;
  }
  return true;
}

ZRCoreStackGroup* ZRCoreStackGroupFromBundle(ZRCoreStackBundle* bundle) {
  return bundle ? dynamic_cast<ZRCoreStackGroup*>(bundle->parent()) : nullptr;
}
