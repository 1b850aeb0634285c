// The retouch-stage half of PCStackCtrlr: images written into the base image, and what
// the photo's preparation for editing and its caches need to know of the stack.
#include "PCStackCtrlr.h"

#include "PCBundleSupport.h"
#include "PCModel.h"
#include "PCStackConfig.h"
#include "PCStackConfigOpRetouchCacheEdits.h"
#include "ZRCoreStackGroupRetouch.h"

#include <ZRQtCore/ZRCoreFilterRAWDecodeStage2.h>
#include <ZRQtCore/ZRCoreStackBundle.h>
#include <ZRQtCore/ZRCoreStackBundleIterator.h>
#include <ZRQtCore/ZRCoreStackCachedItemGroup.h>
#include <ZRQtCore/ZRCoreStackGroup.h>
#include <ZRQtCore/ZRCoreStackMaskGroup.h>
#include <ZRQtCore/ZRCoreStackModel.h>

#include <ZRCore/CImageBlitModes.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>

namespace {

bool isRetouchStroke(const ZRCoreStackBundle* bundle) {
  const QString& id = bundle->classID();
  return id == PCModel::kBundleRetouchErase || id == PCModel::kBundleRetouchBlemish ||
         id == PCModel::kBundleRetouchClone;
}

}  // namespace

int32_t PCStackCtrlr::applyImageToBaseImage(__ZRImage* image, bool reconfigure) {
  if (!image) return PC_LOGGED(kZRBadArgumentErr);
  __ZRImage* base = baseImage();
  if (!base) return PC_LOGGED(kZRNotFoundErr);
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t result = ZRImageBlit(image, bounds, base, bounds, kZRBlitModeNearest);
  if (result != kZRNoErr) return PC_LOGGED(result);
  // Both forms make everything taken from the base again; the retouch group's cache of
  // the whole result is the retouch strokes' own.
  (void)reconfigure;
  return invalidateRetouchImage(false);
}

int32_t PCStackCtrlr::invalidateRetouchImage(bool groupCacheExists) {
  (void)groupCacheExists;
  reloadMips();
  if (ZRCoreFilterRAWDecodeStage2* raw = rawFilter()) {
    ZRCoreImage* map = nullptr;
    const int32_t result = baseImageForMag(QStringLiteral("map_image"), 1.0f, map);
    if (result != kZRNoErr) return PC_LOGGED(result);
    raw->setInputImage(1, map);
    raw->setInputImage(2, nullptr);
  }
  dropOriginals();
  invalidateAll();
  return kZRNoErr;
}

bool PCStackCtrlr::needsEditConfiguration() const {
  ZRCoreStackGroup* retouch = retouchGroup();
  if (retouch && retouch->bundleCount() > 0) return true;
  ZRCoreStackBundleIterator iterator(model(), model()->lastBundle());
  for (ZRCoreStackBundle* bundle = iterator.current(); bundle; bundle = iterator.previous()) {
    if (bundle->maskGroup() && bundle->maskGroup()->usesPixels()) return true;
  }
  return false;
}

bool PCStackCtrlr::hasUncachedRetouching() const {
  ZRCoreStackBundleIterator iterator(model(), model()->lastBundle());
  for (ZRCoreStackBundle* bundle = iterator.current(); bundle; bundle = iterator.previous()) {
    if (isRetouchStroke(bundle) && !bundle->cachedItem()) return true;
  }
  return false;
}

int32_t PCStackCtrlr::createCachedGroup(ZRCoreStackCachedItemGroup*& group) const {
  group = new ZRCoreStackCachedItemGroup();
  if (ZRCoreStackGroup* retouch = retouchGroup()) group->addItem(retouch->cachedItem());
  ZRCoreStackBundleIterator iterator(model(), model()->lastBundle());
  for (ZRCoreStackBundle* bundle = iterator.current(); bundle; bundle = iterator.previous()) {
    group->addItem(bundle->cachedItem());
    ZRCoreStackMaskGroup* mask = bundle->maskGroup();
    for (int32_t i = 0; mask && i < mask->childCount(); ++i) group->addItem(mask->nodeAtIndex(i)->cachedItem());
  }
  return kZRNoErr;
}

namespace {

// Runs one retouch caching over the photo's group on the configuration thread.
int32_t runRetouchCaching(PCStackCtrlr* stack, bool saveOnlyWithGroup, const std::function<int32_t()>& completion) {
  auto* group = dynamic_cast<ZRCoreStackGroupRetouch*>(stack->retouchGroup());
  auto* op = new PCStackConfigOpRetouchCacheEdits();
  op->setGroup(group);
  op->setCacheKey(stack->modelID());
  const QString key = stack->modelID();
  if (group || !saveOnlyWithGroup)
    op->setSaveGroupStep([stack, group, key]() -> int32_t {
      if (!group) return kZRNoErr;  // nothing retouched: no result to keep
      // The base image carries the retouching; it is kept at the proxy magnification.
      return group->save(key, stack->baseImage(), stack->proxyMag());
    });
  if (completion) op->setCompletionStep(completion);
  PCStackConfig config;
  config.setScale(1.0f);
  config.setCacheResults(false);
  int32_t result = config.addOp(op);
  if (result == kZRNoErr) result = config.apply();  // each failure is logged where it is found
  op->Release();
  return result;
}

}  // namespace

int32_t PCStackCtrlr::flushRetouchCache() {
  if (!hasUncachedRetouching()) return kZRNoErr;
  return runRetouchCaching(this, false, {});
}

int32_t PCStackCtrlr::cachedRetouchEdits(const std::function<int32_t()>& completion) {
  const int32_t result = runRetouchCaching(this, true, completion);
  if (result == kZRNoErr) stackChanged(false);
  return result;
}
