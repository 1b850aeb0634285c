/*
 * Presents some of a parent item's parameters as a bundle with its own archive entry, switch and
 * reset. Values travel two ways: currentValues() collects them from the parent item, and
 * loadChildData() writes them back. mChildData holds a retained copy of the set, which stands in
 * while no parent is connected. Loading works in that state, but archiving, switching and
 * resetting by name need the parent first.
 */
#include "ZRCoreStackBundleChild.h"

#include "PCBundleSupport.h"

#include <ZRQtStack/ZRCoreStackItem.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRUtils.h>

#include <typeinfo>

const CFStringRef ZRCoreStackBundleChild::kChildDataKey = CFSTR("child_data");

ZRCoreStackBundleChild::ZRCoreStackBundleChild(const QString& parentItemClassID, const QString& enableKey,
                                               const QStringList& keys)
    : mKeys(keys), mParentItemClassID(parentItemClassID), mEnableKey(enableKey) {}

// Setting null gives up the retained child data. The parent is only lent, so it is not released.
ZRCoreStackBundleChild::~ZRCoreStackBundleChild() { pcbundle::retainDict(mChildData, nullptr); }

ZRCoreStackItem* ZRCoreStackBundleChild::parentStackItem() const {
  return mParentBundle ? mParentBundle->stackItemWithClassID(mParentItemClassID) : nullptr;
}

ZRCoreStackItem* ZRCoreStackBundleChild::stackItemWithClassID(const QString& classID) const {
  return mParentBundle ? mParentBundle->stackItemWithClassID(classID) : nullptr;
}

void ZRCoreStackBundleChild::setChildData(CFDictionaryRef data) { pcbundle::retainDict(mChildData, data); }

// Null means there is no parent item; a parent item that has none of the keys gives an empty
// dictionary instead. isEqual() and createChildData() rely on that difference. The caller releases
// the result.
CFDictionaryRef ZRCoreStackBundleChild::currentValues() const {
  ZRCoreStackItem* item = parentStackItem();
  if (!item) return nullptr;
  CFMutableDictionaryRef all = item->filter()->createParamsDictionary();
  CFMutableDictionaryRef mine =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  for (const QString& key : mKeys) {
    CFStringRef cf = pcbundle::createCFString(key);
    if (CFTypeRef value = all ? CFDictionaryGetValue(all, cf) : nullptr) CFDictionarySetValue(mine, cf, value);
    CFRelease(cf);
  }
  if (all) CFRelease(all);
  return mine;
}

// With a parent bundle that lacks the wanted item the result is null, and the child data kept
// earlier stays as it was.
CFDictionaryRef ZRCoreStackBundleChild::createChildData() {
  if (!mParentBundle) {
    // The extra reference makes this branch return an owned dictionary like the one below.
    // CFRetain must not be given null, hence the test.
    if (mChildData) CFRetain(mChildData);
    return mChildData;
  }
  CFDictionaryRef data = currentValues();
  // The member takes its own reference, so the one from currentValues() still belongs to the
  // caller.
  if (data) setChildData(data);
  return data;
}

// A key absent from `data` leaves the parent's value untouched. Without a parent item nothing
// happens here, and the values remain only in the child data.
void ZRCoreStackBundleChild::loadChildData(CFDictionaryRef data) {
  ZRCoreStackItem* item = parentStackItem();
  if (!item || !data) return;
  // One key at a time: a value of the wrong kind from an archive must not stop the
  // others, and only the child's own keys reach the parent (values are held to the
  // parameter table by the item).
  for (const QString& key : mKeys) {
    CFStringRef cf = pcbundle::createCFString(key);
    CFTypeRef value = CFDictionaryGetValue(data, cf);
    if (value) {
      CFMutableDictionaryRef one =
          CFDictionaryCreateMutable(nullptr, 1, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
      CFDictionarySetValue(one, cf, value);
      item->applyInfo(one);
      CFRelease(one);
    }
    CFRelease(cf);
  }
}

// The parent is checked before the base class writes anything. The base call must come before the
// child's entry is added, because it is what supplies `info`.
int32_t ZRCoreStackBundleChild::createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) {
  if (!mParentBundle) return PC_LOGGED(kZRObjectNotObtainedErr);
  const int32_t result = ZRCoreStackBundle::createInfo(delegate, info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  CFDictionaryRef data = createChildData();
  if (data) {
    CFDictionarySetValue(info, kChildDataKey, data);
    CFRelease(data);
  }
  return kZRNoErr;
}

// An entry that is not a dictionary counts as absent, so a malformed archive cannot lead to a
// wrong cast. The retain keeps the entry alive through the base class load that follows in both
// callers.
CFDictionaryRef ZRCoreStackBundleChild::readChildData(CFDictionaryRef info) const {
  CFTypeRef stored = info ? CFDictionaryGetValue(info, kChildDataKey) : nullptr;
  if (!stored || CFGetTypeID(stored) != CFDictionaryGetTypeID()) return nullptr;
  CFRetain(stored);
  return static_cast<CFDictionaryRef>(stored);
}

int32_t ZRCoreStackBundleChild::loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) {
  CFDictionaryRef data = readChildData(info);
  const int32_t result = ZRCoreStackBundle::loadInfo(delegate, info);
  if (result != kZRNoErr) {
    if (data) CFRelease(data);
    return PC_LOGGED(result);
  }
  // Values are applied only after the base load has succeeded. They are kept first, so they
  // survive when loadChildData() finds no parent. An archive without the entry leaves the earlier
  // child data in place.
  if (data) {
    setChildData(data);
    loadChildData(data);
    CFRelease(data);
  }
  return kZRNoErr;
}

int32_t ZRCoreStackBundleChild::reloadInfo(CFDictionaryRef info) {
  CFDictionaryRef data = readChildData(info);
  const int32_t result = ZRCoreStackBundle::reloadInfo(info);
  if (result != kZRNoErr) {
    if (data) CFRelease(data);
    return PC_LOGGED(result);
  }
  if (data) {
    setChildData(data);
    loadChildData(data);
    CFRelease(data);
  }
  return kZRNoErr;
}

// The bundle's own switch changes even if the parent is missing; only the parameter on the parent
// item and the redraw are then left out.
void ZRCoreStackBundleChild::setEnabled(bool enabled) {
  ZRCoreStackBundle::setEnabled(enabled);
  ZRCoreStackItem* item = parentStackItem();
  if (!mParentBundle || !item) {
    PC_LOGGED(kZRObjectNotObtainedErr);
    return;
  }
  CFStringRef key = pcbundle::createCFString(mEnableKey);
  item->setParamBool(key, enabled);
  CFRelease(key);
  mParentBundle->invalidateEntireImage();
}

// The name is ignored: whichever is passed, all of mKeys go back to their defaults on the parent
// item.
int32_t ZRCoreStackBundleChild::resetName(const QString&) {
  ZRCoreStackItem* item = parentStackItem();
  if (!mParentBundle || !item) return PC_LOGGED(kZRObjectNotObtainedErr);
  for (const QString& key : mKeys) {
    CFStringRef cf = pcbundle::createCFString(key);
    item->resetKey(cf);
    CFRelease(cf);
  }
  return kZRNoErr;
}

// resetName() is virtual, so a subclass's extra reset steps run from here too. Without a parent
// the base part is already reset when the error comes back.
int32_t ZRCoreStackBundleChild::reset() {
  const int32_t result = ZRCoreStackBundle::reset();
  if (result != kZRNoErr) return PC_LOGGED(result);
  return resetName(classID());
}

bool ZRCoreStackBundleChild::isEqual(const ZRCoreStackNode& other) const {
  const auto* that = dynamic_cast<const ZRCoreStackBundleChild*>(&other);
  // Two different child classes share this base and would pass the cast, so the exact types must
  // match as well.
  if (!that || typeid(*this) != typeid(other)) return false;
  // Each side uses live values if it has a parent, else its child data, so a connected bundle can
  // be compared with an unconnected one. The stored dictionary is retained to let both kinds be
  // released alike below.
  CFDictionaryRef mine = mParentBundle ? currentValues() : (mChildData ? (CFRetain(mChildData), mChildData) : nullptr);
  CFDictionaryRef theirs = that->mParentBundle
                               ? that->currentValues()
                               : (that->mChildData ? (CFRetain(that->mChildData), that->mChildData) : nullptr);
  const bool equal = (mine && theirs) ? ZRUtilsCFDictionaryEqual(mine, theirs) : (!mine && !theirs);
  if (mine) CFRelease(mine);
  if (theirs) CFRelease(theirs);
  return equal;
}
