/*
 * Holds the items of one effect, its optional blending options item and its optional mask, and
 * saves, loads, resets and compares them together. Loading has two steps: stageInfo reads and
 * checks everything into a Staged without changing the bundle, and adoptStaged then applies it, so
 * a bad archive leaves the old state in place. Mask edits go through makeMask, which creates the
 * mask on first use. A brush stroke runs beginStroke, addToStroke, endStroke and leaves copies of
 * the mask from before and after it. Changes mark the bundle dirty so that the renderer computes
 * it again.
 */
#include <ZRQtStack/ZRCoreStackBundle.h>

#include <ZRQtStack/IZRCoreStackCreateArchiveDelegate.h>
#include <ZRQtStack/ZRCoreFilterMgr.h>
#include <ZRQtStack/ZRCoreStackBundleInfo.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRCoreStackMaskBundleBrush.h>
#include <ZRQtStack/ZRCoreStackMaskBundleBug.h>
#include <ZRQtStack/ZRCoreStackMaskBundleInvert.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>

#include "ZRCoreStackArchiveKeys.h"
#include "ZRCoreStackCF.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QVector>


const CFStringRef kZRCoreStackKeyBlendingOptions = CFSTR("blending_options");
const CFStringRef kZRCoreStackKeyMask = CFSTR("mask2");
const CFStringRef kZRCoreStackKeyItems = CFSTR("items");

namespace {

const QString& blendingOptionsClassID() {
  static const QString id = QStringLiteral("blending_options");
  return id;
}

const QString& blendingOptionsFilter() {
  static const QString name = QStringLiteral("ZRCoreFilterBlendingOptions");
  return name;
}

}  // namespace

// What stageInfo read: applied by adoptStaged only when every part read.
struct ZRCoreStackBundle::Staged {
  struct Item {
    ZRCoreStackItem* item = nullptr;  // lent: one of the bundle's
    QVector<ZRCoreFilterParamValue> values;
    bool enabled = true;
  };
  NodeKeys nodeKeys;
  QVector<Item> items;
  // Tells a key that was absent, which leaves the bundle's value alone, from one that was present
  // but empty, which replaces it.
  bool hasPresetStyleID = false;
  QString presetStyleID;
  bool hasMask = false;
  // Held here, so a mask that was read but never adopted goes away with the Staged.
  ZRHeldCore<ZRCoreStackMaskGroup> mask;
};

ZRCoreStackBundle::ZRCoreStackBundle() : ZRCoreStackNode(kZRCoreStackNodeTypeBundle) {}
ZRCoreStackBundle::ZRCoreStackBundle(int32_t type) : ZRCoreStackNode(type) {}

ZRCoreStackBundle::~ZRCoreStackBundle() {
  if (mBlendingOptionsItem) {
    // Someone else may still hold the item, so its pointer back to this bundle is cleared before
    // the bundle's reference is dropped.
    mBlendingOptionsItem->setParent(nullptr);
    mBlendingOptionsItem->Release();
  }
  if (mBundleInfo) mBundleInfo->Release();
  setStrokeBefore(nullptr);
  setStrokeAfter(nullptr);
  setSelectedBug(nullptr);
}

bool ZRCoreStackBundle::acceptsChildType(int32_t type) const { return type == kZRCoreStackNodeTypeItem; }

int32_t ZRCoreStackBundle::initWithBundleInfo(ZRCoreStackBundleInfo* info) {
  if (!info) return kZRBadArgumentErr;
  // Every new item is created before an old one is removed. If one filter fails, the items made so
  // far are released and the bundle keeps its previous contents.
  QVector<ZRCoreStackItem*> items;
  ZRCoreStackItem* blending = nullptr;
  int32_t result = kZRNoErr;
  for (const QString& filter : info->filters()) {
    ZRCoreStackItem* item = nullptr;
    result = ZRCoreStackItem::create(filter, item);
    if (result != kZRNoErr) break;
    items.append(item);
  }
  if (result == kZRNoErr && info->blendingOptions()) result = ZRCoreStackItem::create(blendingOptionsFilter(), blending);
  if (result != kZRNoErr) {
    for (ZRCoreStackItem* item : items) item->Release();
    return result;
  }
  removeAllChildren();
  for (ZRCoreStackItem* item : items) {
    insertNodeAtIndex(item, -1);
    // The child list keeps its own reference; this drops the one from create.
    item->Release();
  }
  if (mBlendingOptionsItem) {
    mBlendingOptionsItem->setParent(nullptr);
    mBlendingOptionsItem->Release();
  }
  // The blending options item is kept beside the child list, so childCount() and item indexes do
  // not cover it and loops over the items must handle it separately.
  mBlendingOptionsItem = blending;
  if (blending) blending->setParent(this);
  // Taken before the old row is released, so passing the row the bundle already has cannot free it
  // in between.
  info->AddRef();
  if (mBundleInfo) mBundleInfo->Release();
  mBundleInfo = info;
  setClassID(info->bundleClassID());
  setPermanent(info->permanent());
  setRenderWeight(info->renderWeight());
  return kZRNoErr;
}

// The row's category name when there is one, else the class id, so a bundle without a row still
// has a name to show.
QString ZRCoreStackBundle::displayName() const {
  return mBundleInfo && !mBundleInfo->categoryName().isEmpty() ? mBundleInfo->categoryName() : classID();
}

ZRCoreStackItem* ZRCoreStackBundle::stackItemAtIndex(int32_t index) const {
  return dynamic_cast<ZRCoreStackItem*>(nodeAtIndex(index));
}

ZRCoreStackItem* ZRCoreStackBundle::stackItemWithClassID(const QString& classID) const {
  // The blending options item answers to this fixed id rather than to its filter class, and the
  // result is null when the bundle has none. Among the children, the first item of a class wins
  // when there are several.
  if (classID == blendingOptionsClassID()) return mBlendingOptionsItem;
  for (int32_t i = 0; i < childCount(); ++i) {
    ZRCoreStackItem* item = stackItemAtIndex(i);
    if (item && item->classID() == classID) return item;
  }
  return nullptr;
}

int32_t ZRCoreStackBundle::insertFilterWithClassNameAtIndex(const QString& className, CFDictionaryRef params,
                                                            int32_t index) {
  ZRCoreStackItem* item = nullptr;
  int32_t result = ZRCoreStackItem::create(className, item);
  if (result != kZRNoErr) return result;
  // Values go in before the item joins the bundle, so parameters it refuses leave the bundle
  // unchanged.
  if (params) result = item->applyInfo(params);
  if (result == kZRNoErr) result = insertNodeAtIndex(item, index);
  // Right on both paths: after an insert the bundle holds the item, and after a failure this frees
  // it.
  item->Release();
  return result;
}

int32_t ZRCoreStackBundle::resetBlendingOptions() {
  return mBlendingOptionsItem ? mBlendingOptionsItem->reset() : kZRNoErr;
}

int32_t ZRCoreStackBundle::reset() {
  ZRCoreStackNode::reset();
  for (int32_t i = 0; i < childCount(); ++i) {
    if (ZRCoreStackItem* item = stackItemAtIndex(i)) item->reset();
  }
  resetBlendingOptions();
  setDirty(true);
  return kZRNoErr;
}

int32_t ZRCoreStackBundle::resetName(const QString& classID) {
  ZRCoreStackItem* item = stackItemWithClassID(classID);
  return item ? item->reset() : kZRNotFoundErr;
}

int32_t ZRCoreStackBundle::resetStackItemKey(ZRCoreStackItem* item, CFStringRef key) {
  // The blending options item passes this check too, since its parent is set to the bundle
  // although it is not a child.
  if (!item || (item->parent() != this)) return kZRBadArgumentErr;
  item->resetKey(key);
  return kZRNoErr;
}

bool ZRCoreStackBundle::isDefault() const {
  // A disabled bundle does not count as default even when all its values are. The mask is not
  // looked at here.
  if (!isEnabled()) return false;
  for (int32_t i = 0; i < childCount(); ++i) {
    ZRCoreStackItem* item = stackItemAtIndex(i);
    if (item && !item->filter()->isDefault()) return false;
  }
  return !mBlendingOptionsItem || mBlendingOptionsItem->filter()->isDefault();
}

int32_t ZRCoreStackBundle::rotate(const ZRCoreRotateParams&) { return kZRNoErr; }
int32_t ZRCoreStackBundle::didConfigure() { return kZRNoErr; }
int32_t ZRCoreStackBundle::prepareToCreateImage() { return kZRNoErr; }

// Renders are lazy graphs made from the values at createImage; the dirty flags tell the
// renderer what to compute again, so invalidating a part is marking it dirty.
void ZRCoreStackBundle::invalidate(int32_t effectKind, int32_t brushKind) {
  // Only zero or nonzero matters for either kind. A brush change dirties the mask, if there is
  // one, and the bundle as well, because the effect is drawn through the mask.
  if (effectKind != 0) setDirty(true);
  if (brushKind != 0 && maskGroup()) maskGroup()->markDirty(true);
  if (brushKind != 0) setDirty(true);
}
void ZRCoreStackBundle::invalidateEffectImage() { invalidate(2, 0); }
void ZRCoreStackBundle::invalidateBrushImage() { invalidate(0, 2); }
void ZRCoreStackBundle::invalidateEntireImage() { invalidate(2, 2); }

// Masks ----------------------------------------------------------------------------------

int32_t ZRCoreStackBundle::addBug(CFDictionaryRef shape) {
  ZRCoreStackMaskGroup* mask = nullptr;
  int32_t result = makeMask(mask);
  if (result != kZRNoErr) return result;
  // A bug narrows the mask it is drawn over (each value times the bug's). A mask that is
  // still blank hides the whole effect, so the bug would show nothing: it is made whole
  // first, and the effect then stands on the bug's side with its fade (and everywhere
  // again once the last bug is taken away).
  if (mask->isBlank()) {
    auto* whole = new ZRCoreStackMaskBundleInvert();
    result = mask->insertNodeAtIndex(whole, -1);
    whole->Release();
    if (result != kZRNoErr) return result;
  }
  auto* bug = new ZRCoreStackMaskBundleBug();
  // The shape is set before the insert, so a shape the bug refuses never enters the mask.
  result = bug->setShape(shape);
  if (result == kZRNoErr) result = mask->insertNodeAtIndex(bug, -1);
  bug->Release();
  if (result != kZRNoErr) return result;
  mask->markDirty(true);
  setDirty(true);
  return kZRNoErr;
}

// Returns the bundle's mask, creating the default one when there is none. The pointer is lent: the
// bundle keeps the reference, and callers must not release it.
int32_t ZRCoreStackBundle::makeMask(ZRCoreStackMaskGroup*& group) {
  group = nullptr;
  if (!supportsMask()) return kZRNotSupportedErr;
  if (!maskGroup()) {
    ZRCoreStackMaskGroup* made = nullptr;
    const int32_t result = ZRCoreStackMaskGroup::createDefault(made);
    if (result != kZRNoErr) return result;
    setMaskGroup(made);
    made->Release();
    setDirty(true);
  }
  group = maskGroup();
  return kZRNoErr;
}

int32_t ZRCoreStackBundle::invertMask() {
  ZRCoreStackMaskGroup* mask = maskGroup();
  if (!mask) return kZRNotFoundErr;
  // Inverting twice cancels out: a mask of one brush becomes brush, invert and then just the brush
  // again. Only an invert in last place is removed; with an invert below a bug, a new invert goes
  // on top, since taking the lower one away would give a different result.
  const int32_t last = mask->childCount() - 1;
  if (last >= 0 && dynamic_cast<ZRCoreStackMaskBundleInvert*>(mask->nodeAtIndex(last))) {
    mask->removeNodeAtIndex(last);
  } else {
    auto* invert = new ZRCoreStackMaskBundleInvert();
    const int32_t result = mask->insertNodeAtIndex(invert, -1);
    invert->Release();
    if (result != kZRNoErr) return result;
  }
  mask->markDirty(true);
  setDirty(true);
  return kZRNoErr;
}

int32_t ZRCoreStackBundle::resetMask() {
  if (!maskGroup()) return kZRNoErr;
  setDirty(true);
  return maskGroup()->reset();
}

bool ZRCoreStackBundle::infoHasMask(CFDictionaryRef info) {
  return info && zrstack::isDictionary(CFDictionaryGetValue(info, kZRCoreStackKeyMask));
}

void ZRCoreStackBundle::setStrokeBefore(ZRCoreStackMaskGroup* group) {
  // The new group is retained before the old one is released, so setting the same group again is
  // harmless. Null just clears the field.
  if (group) group->AddRef();
  if (mStrokeBefore) mStrokeBefore->Release();
  mStrokeBefore = group;
}

void ZRCoreStackBundle::setStrokeAfter(ZRCoreStackMaskGroup* group) {
  if (group) group->AddRef();
  if (mStrokeAfter) mStrokeAfter->Release();
  mStrokeAfter = group;
}

int32_t ZRCoreStackBundle::beginStroke(const ZRCoreFilterBrushMaskParams& params, const StrokeElement& element) {
  // A stroke still open is closed first, so at most one brush is taking points for this bundle.
  if (mStrokeMask) endStroke();
  ZRCoreStackMaskGroup* mask = nullptr;
  int32_t result = makeMask(mask);
  if (result != kZRNoErr) return result;
  ZRCoreStackMaskGroup* before = nullptr;
  // Copied before a brush is added or changed, so the copy shows the mask without this stroke. If
  // the mask was only just made, the copy is that default mask.
  result = mask->createCopy(before);
  if (result != kZRNoErr) return result;
  ZRCoreStackMaskBundleBrush* brush = nullptr;
  // Searches from the top, so the stroke goes on the uppermost brush bundle, and a new one is
  // appended only when the mask has none.
  for (int32_t i = mask->childCount() - 1; i >= 0 && !brush; --i) {
    brush = dynamic_cast<ZRCoreStackMaskBundleBrush*>(mask->nodeAtIndex(i));
  }
  if (!brush) {
    brush = new ZRCoreStackMaskBundleBrush();
    result = mask->insertNodeAtIndex(brush, -1);
    // After a successful insert the mask holds the brush, and the plain pointer stays usable.
    // After a failed one it must not be touched, which is why the next step tests result first.
    brush->Release();
  }
  if (result == kZRNoErr) result = brush->beginStroke(params, element);
  if (result != kZRNoErr) {
    before->Release();
    return result;
  }
  // The recorded states change only once the stroke has really begun; a failure above leaves the
  // previous stroke's copies in place.
  setStrokeBefore(before);
  before->Release();
  setStrokeAfter(nullptr);
  // Borrowed, not retained: the mask group owns the brush. A non-null value is also what marks a
  // stroke as open.
  mStrokeMask = brush;
  brush->setDirty(true);
  setDirty(true);
  return kZRNoErr;
}

int32_t ZRCoreStackBundle::addToStroke(const StrokeElement& element) {
  // The cast needs no check at run time because beginStroke stores nothing but a brush here.
  auto* brush = static_cast<ZRCoreStackMaskBundleBrush*>(mStrokeMask);
  if (!brush) return kZRBadArgumentErr;
  const int32_t result = brush->addToStroke(element);
  if (result == kZRNoErr) {
    brush->setDirty(true);
    setDirty(true);
  }
  return result;
}

int32_t ZRCoreStackBundle::endStroke() {
  if (!mStrokeMask) return kZRBadArgumentErr;
  // Cleared before the copy, so the stroke is closed even when copying fails; in that case the
  // after state stays null, as beginStroke left it.
  mStrokeMask = nullptr;
  ZRCoreStackMaskGroup* after = nullptr;
  const int32_t result = maskGroup() ? maskGroup()->createCopy(after) : kZRNotFoundErr;
  if (result != kZRNoErr) return result;
  setStrokeAfter(after);
  after->Release();
  return kZRNoErr;
}

// Archives -------------------------------------------------------------------------------

int32_t ZRCoreStackBundle::createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) {
  int32_t result = ZRCoreStackNode::createInfo(delegate, info);
  if (result != kZRNoErr) return result;
  CFMutableArrayRef items = zrstack::createArray();
  for (int32_t i = 0; i < childCount(); ++i) {
    CFMutableDictionaryRef itemInfo = nullptr;
    result = nodeAtIndex(i)->createInfo(delegate, itemInfo);
    if (result != kZRNoErr) break;
    CFArrayAppendValue(items, itemInfo);
    CFRelease(itemInfo);
  }
  // Stored even when an item failed, so the array belongs to info and goes away with it in the
  // cleanup at the end.
  zrstack::setOwned(info, kZRCoreStackKeyItems, items);
  if (result == kZRNoErr && mBlendingOptionsItem) {
    CFMutableDictionaryRef blending = nullptr;
    result = mBlendingOptionsItem->createInfo(delegate, blending);
    if (result == kZRNoErr) zrstack::setOwned(info, kZRCoreStackKeyBlendingOptions, blending);
  }
  if (!mPresetStyleID.isEmpty()) zrstack::setString(info, zrstack::kKeyPresetStyleID(), mPresetStyleID);
  // Without a delegate the mask is written; with one, the delegate may leave it out, and that is
  // not an error.
  if (result == kZRNoErr && maskGroup() && (!delegate || delegate->shouldCreateInfo(maskGroup()))) {
    CFMutableDictionaryRef mask = nullptr;
    result = maskGroup()->createInfo(delegate, mask);
    if (result == kZRNoErr) zrstack::setOwned(info, kZRCoreStackKeyMask, mask);
  }
  if (result != kZRNoErr) {
    // The caller gets either a complete dictionary to release or null, never a partial one.
    CFRelease(info);
    info = nullptr;
  }
  return result;
}

int32_t ZRCoreStackBundle::createInfoUndo(CFMutableDictionaryRef& info) {
  const int32_t result = createInfo(nullptr, info);
  // With the mask key gone, loading this dictionary back restores the items and leaves the
  // bundle's current mask as it is, because stageInfo then sets no hasMask.
  if (result == kZRNoErr) CFDictionaryRemoveValue(info, kZRCoreStackKeyMask);
  return result;
}

// Reads and checks the whole dictionary without changing the bundle. Absent keys are accepted and
// leave their part unstaged, while a key of the wrong type stops the load with
// kZRMalformedData1Err.
int32_t ZRCoreStackBundle::stageInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info,
                                     Staged& staged) const {
  if (!info) return kZRBadArgumentErr;
  QString classID;
  int32_t result = zrstack::readString(info, zrstack::kKeyClassID(), zrstack::kMaxIDLength, classID);
  if (result == kZRMalformedData1Err) return result;
  if (result == kZRNoErr && classID != this->classID()) return kZRNotSupportedErr;
  int32_t type = 0;
  result = zrstack::readInt(info, zrstack::kKeyNodeType(), type);
  if (result == kZRMalformedData1Err || (result == kZRNoErr && type != nodeType())) return kZRMalformedData1Err;
  result = stageNodeKeys(info, staged.nodeKeys);
  if (result != kZRNoErr) return result;

  ZRCoreFilterMgr* filters = ZRCoreFilterMgr::sharedInstance();
  CFArrayRef items = nullptr;
  result = zrstack::readArray(info, kZRCoreStackKeyItems, items);
  if (result == kZRMalformedData1Err) return result;
  if (result == kZRNoErr) {
    if (CFArrayGetCount(items) > zrstack::kMaxItemsPerBundle) return kZRMalformedData1Err;
    // Marks the bundle's items already paired with an archive entry, so two entries of the same
    // filter never fill the same item.
    QVector<bool> used(childCount(), false);
    for (CFIndex i = 0; i < CFArrayGetCount(items); ++i) {
      CFTypeRef itemInfo = CFArrayGetValueAtIndex(items, i);
      QString filterClass;
      if (!zrstack::isDictionary(itemInfo) ||
          zrstack::readString(static_cast<CFDictionaryRef>(itemInfo), zrstack::kKeyFilterClass(), zrstack::kMaxIDLength,
                              filterClass) != kZRNoErr) {
        return kZRMalformedData1Err;
      }
      if (!filters->filterInfo(filterClass)) {
        zrstack::logUnknownClass(filterClass);
        return kZRNotFoundErr;
      }
      // The item at the same place when it holds that filter, else the first unused one
      // that does; a filter this bundle does not have is passed over.
      int32_t match = -1;
      // With items A, B and an archive listing B, A, entry 0 does not fit place 0 and the search
      // pairs it with item 1; entry 1 then finds item 1 used and takes item 0. An archive listing
      // A, A fills A once and passes over the second entry.
      if (i < childCount() && !used[i] && stackItemAtIndex(i) && stackItemAtIndex(i)->classID() == filterClass) {
        match = i;
      }
      for (int32_t j = 0; j < childCount() && match < 0; ++j) {
        if (!used[j] && stackItemAtIndex(j) && stackItemAtIndex(j)->classID() == filterClass) match = j;
      }
      if (match < 0) continue;
      used[match] = true;
      Staged::Item staging;
      staging.item = stackItemAtIndex(match);
      // The item checks the values and hands them back; they reach the item only in adoptStaged.
      result = staging.item->stageInfo(static_cast<CFDictionaryRef>(itemInfo), staging.values, staging.enabled);
      if (result != kZRNoErr) return result;
      staged.items.append(staging);
    }
  }

  CFDictionaryRef blending = nullptr;
  result = zrstack::readDictionary(info, kZRCoreStackKeyBlendingOptions, blending);
  if (result == kZRMalformedData1Err) return result;
  // A bundle without a blending options item ignores the entry, provided it is a dictionary.
  if (result == kZRNoErr && mBlendingOptionsItem) {
    Staged::Item staging;
    staging.item = mBlendingOptionsItem;
    result = staging.item->stageInfo(blending, staging.values, staging.enabled);
    if (result == kZRNotSupportedErr) result = kZRNotFoundErr;  // another class: not one the item can take
    if (result != kZRNoErr) return result;
    staged.items.append(staging);
  }

  result = zrstack::readString(info, zrstack::kKeyPresetStyleID(), zrstack::kMaxIDLength, staged.presetStyleID);
  if (result == kZRMalformedData1Err) return result;
  staged.hasPresetStyleID = result == kZRNoErr;

  CFDictionaryRef mask = nullptr;
  result = zrstack::readDictionary(info, kZRCoreStackKeyMask, mask);
  if (result == kZRMalformedData1Err) return result;
  if (result == kZRNoErr) {
    // Read into a fresh group rather than the current mask, so a mask that fails halfway does not
    // damage the one in use.
    staged.mask.reset(new ZRCoreStackMaskGroup());
    staged.hasMask = true;
    result = staged.mask->loadInfo(delegate, mask);
    if (result != kZRNoErr) return result;
  }
  return kZRNoErr;
}

// Applies what stageInfo collected and has no failure path, so all checking has to be done before
// it. The item pointers are lent by the bundle, so its items must not be replaced between staging
// and adopting.
void ZRCoreStackBundle::adoptStaged(const Staged& staged) {
  adoptNodeKeys(staged.nodeKeys);
  for (const Staged::Item& item : staged.items) item.item->adoptInfo(item.values, item.enabled);
  if (staged.hasPresetStyleID) mPresetStyleID = staged.presetStyleID;
  if (staged.hasMask) {
    setMaskGroup(nullptr);
    // The bundle takes its own reference; the one in staged is dropped when that goes out of
    // scope.
    setMaskGroup(staged.mask.get());
  }
  markDirty(true);
}

int32_t ZRCoreStackBundle::loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) {
  Staged staged;
  const int32_t result = stageInfo(delegate, info, staged);
  if (result == kZRNoErr) adoptStaged(staged);
  return result;
}

int32_t ZRCoreStackBundle::reloadInfo(CFDictionaryRef info) {
  Staged staged;
  const int32_t result = stageInfo(nullptr, info, staged);
  if (result != kZRNoErr) {
    // Unlike loadInfo, this logs the failure, except for a cancel by the user, which is an
    // ordinary outcome.
    if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
    return result;
  }
  adoptStaged(staged);
  return kZRNoErr;
}

bool ZRCoreStackBundle::isEqual(const ZRCoreStackNode& other) const {
  // With equal child counts, the loop below can use one index for both bundles. Items are compared
  // by position, so the same items in another order are not equal.
  if (!ZRCoreStackNode::isEqual(other) || other.childCount() != childCount()) return false;
  const auto& bundle = static_cast<const ZRCoreStackBundle&>(other);
  for (int32_t i = 0; i < childCount(); ++i) {
    ZRCoreStackItem* mine = stackItemAtIndex(i);
    ZRCoreStackItem* theirs = bundle.stackItemAtIndex(i);
    if (!mine || !theirs || !mine->compareInfo(*theirs)) return false;
  }
  // An item or mask that only one side has makes the bundles differ, and this test also keeps the
  // dereference that follows from meeting a null.
  if ((mBlendingOptionsItem == nullptr) != (bundle.mBlendingOptionsItem == nullptr)) return false;
  if (mBlendingOptionsItem && !mBlendingOptionsItem->compareInfo(*bundle.mBlendingOptionsItem)) return false;
  if ((maskGroup() == nullptr) != (bundle.maskGroup() == nullptr)) return false;
  return !maskGroup() || *maskGroup() == *bundle.maskGroup();
}
