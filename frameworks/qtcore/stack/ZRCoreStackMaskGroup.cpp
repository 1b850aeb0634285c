/*
 * Builds one mask image from an ordered list of mask bundles, and saves, loads and copies that
 * list. createMaskImage starts from a plain image with the photo's extent and passes it through
 * the enabled bundles in child order, each working on the result of the one before. createCopy
 * goes through createInfo and loadInfo, so a value must be handled by both to survive a copy.
 */
#include <ZRQtStack/ZRCoreStackMaskGroup.h>

#include <ZRQtStack/IZRCoreStackCreateArchiveDelegate.h>
#include <ZRQtStack/IZRCoreStackLoadArchiveDelete.h>
#include <ZRQtStack/ZRCoreStackMaskBundle.h>
#include <ZRQtStack/ZRCoreStackMaskBundleBrush.h>
#include <ZRQtPixels/ZRCoreImage.h>

#include "render/ZRCoreMaskImages.h"

#include <ZRCore/ZRLog.h>

#include "ZRCoreStackArchiveKeys.h"
#include "ZRCoreStackCF.h"

#include <ZRCore/ZRErrors.h>

const char* const ZRCoreStackMaskGroup::kMaskGroupClassID = "mask_group";

ZRCoreStackMaskGroup::ZRCoreStackMaskGroup() : ZRCoreStackGroup(kZRCoreStackNodeTypeGroup) {
  setClassID(QString::fromLatin1(kMaskGroupClassID));
}

ZRCoreStackMaskGroup::~ZRCoreStackMaskGroup() = default;

// insertNodeAtIndex asks this before it takes a child, which keeps plain groups and bundles out of
// the mask list.
bool ZRCoreStackMaskGroup::acceptsChildType(int32_t type) const { return type == kZRCoreStackNodeTypeMaskBundle; }

int32_t ZRCoreStackMaskGroup::createDefault(ZRCoreStackMaskGroup*& group) {
  group = new ZRCoreStackMaskGroup();
  auto* brush = new ZRCoreStackMaskBundleBrush();
  // Index -1 appends. The group takes its own reference, so the one from new is released
  // afterwards; the caller is left owning the group alone.
  group->insertNodeAtIndex(brush, -1);
  brush->Release();
  return kZRNoErr;
}

// An index out of range gives null, since nodeAtIndex returns null and the cast passes it on.
ZRCoreStackMaskBundle* ZRCoreStackMaskGroup::maskBundleAtIndex(int32_t index) const {
  return dynamic_cast<ZRCoreStackMaskBundle*>(nodeAtIndex(index));
}

// The copy is a new group without a parent, owned by the caller. It carries what createInfo
// writes, the enabled flag and the items, while dirty state and parent links stay behind.
int32_t ZRCoreStackMaskGroup::createCopy(ZRCoreStackMaskGroup*& copy) {
  copy = nullptr;
  CFMutableDictionaryRef info = nullptr;
  int32_t result = createInfo(nullptr, info);
  if (result != kZRNoErr) return result;
  auto* made = new ZRCoreStackMaskGroup();
  result = made->loadInfo(nullptr, info);
  // Released before the result is looked at, so success and failure both free the dictionary.
  CFRelease(info);
  if (result != kZRNoErr) {
    made->Release();
    return result;
  }
  copy = made;
  return kZRNoErr;
}

// Disabled bundles count here too, although createMaskImage skips them.
bool ZRCoreStackMaskGroup::hasGradientMasks() const {
  for (int32_t i = 0; i < childCount(); ++i) {
    ZRCoreStackMaskBundle* bundle = maskBundleAtIndex(i);
    if (bundle && bundle->isGradientMask()) return true;
  }
  return false;
}

bool ZRCoreStackMaskGroup::usesPixels() const {
  for (int32_t i = 0; i < childCount(); ++i) {
    ZRCoreStackMaskBundle* bundle = maskBundleAtIndex(i);
    if (bundle && bundle->usesPixels()) return true;
  }
  return false;
}

// True for a group with no children or with nothing but brushes that have no strokes. Any other
// kind of bundle makes it false, since it can change the mask without strokes.
bool ZRCoreStackMaskGroup::isBlank() const {
  for (int32_t i = 0; i < childCount(); ++i) {
    auto* brush = dynamic_cast<ZRCoreStackMaskBundleBrush*>(nodeAtIndex(i));
    if (!brush || !brush->strokes().isEmpty()) return false;
  }
  return true;
}

// Stops at the first bundle that returns something other than 0 and passes that value up; later
// bundles are then not cached.
int32_t ZRCoreStackMaskGroup::cacheImages(__ZRProgress* progress, float scale, int32_t kind) {
  for (int32_t i = 0; i < childCount(); ++i) {
    ZRCoreStackMaskBundle* bundle = maskBundleAtIndex(i);
    const int32_t result = bundle ? bundle->cacheImages(progress, scale, kind) : 0;
    if (result != 0) return result;
  }
  return 0;
}

int32_t ZRCoreStackMaskGroup::reset() {
  removeAllChildren();
  auto* brush = new ZRCoreStackMaskBundleBrush();
  insertNodeAtIndex(brush, -1);
  brush->Release();
  // Comes after the insertion so that the new brush is marked as well.
  markDirty(true);
  return kZRNoErr;
}

int32_t ZRCoreStackMaskGroup::createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) {
  info = nullptr;
  CFMutableArrayRef items = nullptr;
  // The children are written first, so a failure returns while info is still null and there is no
  // dictionary to release.
  const int32_t result = createChildrenInfo(delegate, items);
  if (result != kZRNoErr) return result;
  info = zrstack::createDictionary();
  zrstack::setBool(info, zrstack::kKeyEnabled(), isEnabled());
  zrstack::setOwned(info, kZRCoreStackKeyItems, items);
  return kZRNoErr;
}

int32_t ZRCoreStackMaskGroup::loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) {
  if (!info) return kZRBadArgumentErr;
  // A missing key means enabled, whatever the group was before; ZRCoreStackNode::loadInfo would
  // keep the old value instead.
  bool enabled = true;
  int32_t result = zrstack::readBool(info, zrstack::kKeyEnabled(), enabled);
  if (result == kZRMalformedData1Err) return result;
  setEnabled(enabled);
  CFArrayRef items = nullptr;
  result = zrstack::readArray(info, kZRCoreStackKeyItems, items);
  // A dictionary without items is valid and leaves the present children as they are.
  if (result == kZRNotFoundErr) return kZRNoErr;
  if (result != kZRNoErr) return result;
  return loadChildren(delegate, items, kZRCoreStackNodeTypeMaskBundle, zrstack::kMaxMaskBundles);
}

// Joins the strokes of the brush bundles in child order, disabled ones included; other kinds add
// nothing.
QVector<ZRCoreStackStroke> ZRCoreStackMaskGroup::strokes() const {
  QVector<ZRCoreStackStroke> all;
  for (int32_t i = 0; i < childCount(); ++i) {
    if (auto* brush = dynamic_cast<ZRCoreStackMaskBundleBrush*>(nodeAtIndex(i))) all += brush->strokes();
  }
  return all;
}

int32_t ZRCoreStackMaskGroup::createMaskImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* photo,
                                              ZRCoreImage*& out) {
  out = nullptr;
  if (!photo) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // An empty mask hides the bundle's effect; the steps paint it in.
  static const float kEmpty[4] = {0, 0, 0, 1};
  // A disabled group masks nothing, so its image is full and the effect applies to the whole
  // photo. No bundle is run in that case.
  static const float kFull[4] = {1, 1, 1, 1};
  ZRCoreImage* mask = nullptr;
  int32_t result = ZRCoreImage::createWithColor(photo->extent(), isEnabled() ? kEmpty : kFull, mask);
  if (result != kZRNoErr || !isEnabled()) {
    out = mask;
    return result;
  }
  // The caller's parameters are copied because maskSource has to be this photo for the steps.
  // Without it the luminosity step would return its input unchanged.
  ZRCoreStackCreateImageParams stepParams = params;
  stepParams.maskSource = photo;
  for (int32_t i = 0; i < childCount(); ++i) {
    ZRCoreStackMaskBundle* bundle = maskBundleAtIndex(i);
    if (!bundle || !bundle->isEnabled()) continue;
    ZRCoreImage* next = nullptr;
    result = bundle->createBrushImage(stepParams, mask, next);
    // The step returns its own reference in next, so the input can go. If a step hands back the
    // same image with AddRef, the count goes from 1 to 2 and here back to 1, and the image lives
    // on.
    mask->Release();
    if (result != kZRNoErr) return result;  // logged where it failed
    mask = next;
  }
  out = mask;
  return kZRNoErr;
}
