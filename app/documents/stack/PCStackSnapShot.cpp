/*
 * Holds bundles, positions and settings through counted references, so that a recorded bundle
 * outlives its removal from the stack. A snapshot owns group records, each of which owns its
 * items, and releasing the last reference to the snapshot gives up its share of them all.
 */
#include "PCStackSnapShot.h"

#include "PCBundleSupport.h"

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackGroup.h>

#include <ZRCore/ZRErrors.h>

PCStackSnapShotItem::PCStackSnapShotItem(ZRCoreStackBundle* bundle, int32_t index, CFDictionaryRef info)
    : mBundle(bundle), mIndex(index), mInfo(info) {
  if (mBundle) mBundle->AddRef();
  if (mInfo) CFRetain(mInfo);
}

PCStackSnapShotItem::~PCStackSnapShotItem() {
  if (mBundle) mBundle->Release();
  if (mInfo) CFRelease(mInfo);
}

void PCStackSnapShotItem::setInfo(CFDictionaryRef info) {
  if (info == mInfo) return;
  if (info) CFRetain(info);
  if (mInfo) CFRelease(mInfo);
  mInfo = info;
}

QString PCStackSnapShotItem::classID() const { return mBundle ? mBundle->classID() : QString(); }

void PCStackSnapShotItem::assign(const PCStackSnapShotItem& other) {
  // The new reference is taken before the old one is released, so assigning an item to itself
  // cannot destroy the bundle midway.
  if (other.mBundle) other.mBundle->AddRef();
  if (mBundle) mBundle->Release();
  mBundle = other.mBundle;
  setInfo(other.mInfo);
  mIndex = other.mIndex;
}

PCStackSnapShotGroup::~PCStackSnapShotGroup() {
  for (PCStackSnapShotItem* item : mItems) item->Release();
}

// Items are appended and never cleared, so a second load would add to the first.
int32_t PCStackSnapShotGroup::load(ZRCoreStackGroup* group) {
  if (!group) return PC_LOGGED(kZRBadArgumentErr);
  mClassID = group->classID();
  for (int32_t index = 0; index < group->bundleCount(); ++index) {
    ZRCoreStackBundle* bundle = group->bundleAtIndex(index);
    if (!bundle) continue;
    CFMutableDictionaryRef info = nullptr;
    const int32_t result = bundle->createInfo(nullptr, info);
    if (result != kZRNoErr) return PC_LOGGED(result);
    mItems.append(new PCStackSnapShotItem(bundle, index, info));
    // The item has retained the dictionary, so the reference from createInfo is given up here.
    CFRelease(info);
  }
  return kZRNoErr;
}

PCStackSnapShot::~PCStackSnapShot() {
  for (PCStackSnapShotGroup* group : mGroups) group->Release();
  mGroups.clear();
  if (mTargetBundle) mTargetBundle->Release();
}

void PCStackSnapShot::addGroup(PCStackSnapShotGroup* group) {
  if (!group) return;
  group->AddRef();
  mGroups.append(group);
}

PCStackSnapShotGroup* PCStackSnapShot::groupWithClassID(const QString& classID) const {
  for (PCStackSnapShotGroup* group : mGroups) {
    if (group->classID() == classID) return group;
  }
  return nullptr;
}

void PCStackSnapShot::setTargetBundle(ZRCoreStackBundle* bundle) {
  if (bundle == mTargetBundle) return;
  // Taking the new reference first keeps the bundle alive if releasing the old one would otherwise
  // end it.
  if (bundle) bundle->AddRef();
  if (mTargetBundle) mTargetBundle->Release();
  mTargetBundle = bundle;
}
