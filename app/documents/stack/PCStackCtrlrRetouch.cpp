// The retouch-stage half of PCStackCtrlr: images written into the base image, and what
// the photo's preparation for editing and its caches need to know of the stack.
#include "PCStackCtrlr.h"

#include "PCBundleSupport.h"
#include "PCModel.h"
#include "PCStackConfig.h"
#include "PCStackConfigOpMask.h"
#include "PCStackConfigOpRetouch.h"
#include "PCStackConfigOpRetouchCacheEdits.h"
#include "ZRCoreStackBundleRetouch.h"
#include "ZRCoreStackGroupRetouch.h"

#include <ZRQtStack/ZRCoreFilterRAWDecodeStage2.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackBundleIterator.h>
#include <ZRQtStack/ZRCoreStackCachedItemGroup.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>
#include <ZRQtStack/ZRCoreStackModel.h>

#include <ZRCore/CImageBlitModes.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>

namespace {

// The smallest side of a base image that gets its retouching in stage one.
constexpr int32_t kStageOneMinSide = 161;

bool isRetouchStroke(const ZRCoreStackBundle* bundle) {
  const QString& id = bundle->classID();
  return id == PCModel::kBundleRetouchErase || id == PCModel::kBundleRetouchBlemish ||
         id == PCModel::kBundleRetouchClone;
}

}  // namespace

int32_t PCStackCtrlr::applyImageToBaseImage(__ZRImage* image, bool reconfigure) {
  if (!image) return PC_LOGGED(kZRBadArgumentErr);
  int32_t result = ownBaseImage();
  if (result != kZRNoErr) return result;
  const ZRRect bounds = ZRImageGetBounds(image);
  result = ZRImageBlit(image, bounds, baseImage(), bounds, kZRBlitModeNearest);
  if (result != kZRNoErr) return PC_LOGGED(result);
  // A rebuild of the whole configuration keeps the retouch group's stored result as it
  // is; a stroke's tile written back changes that result.
  if (!reconfigure) return invalidateRetouchImage(false);
  reloadMips();
  return rebuildFromBase();
}

int32_t PCStackCtrlr::invalidateRetouchImage(bool groupCacheExists) {
  reloadMips();
  auto* retouch = dynamic_cast<ZRCoreStackGroupRetouch*>(retouchGroup());
  if (keepRetouchCache() && !groupCacheExists && retouch) {
    // The base now carries every stroke: it is the group's result at the proxy's scale.
    const int32_t result = retouch->save(modelID(), baseImage(), proxyMag());
    if (result != kZRNoErr) return PC_LOGGED(result);
  }
  return rebuildFromBase();
}

int32_t PCStackCtrlr::ownBaseImage() {
  __ZRImage* base = baseImage();
  if (!base) return PC_LOGGED(kZRNotFoundErr);
  if (base == mOwnBase) return kZRNoErr;
  __ZRImage* copy = nullptr;
  const int32_t result = ZRImageCreateCopy(base, &copy);
  if (result != kZRNoErr || !copy) return PC_LOGGED(result != kZRNoErr ? result : kZRAllocationErr);
  if (mOwnBase) ZRImageRelease(mOwnBase);
  mOwnBase = copy;
  // The lazy images and mips of the old base go with it; the caller rebuilds what was
  // made from them once the pixels are written.
  setBaseImage(copy);
  return kZRNoErr;
}

int32_t PCStackCtrlr::rebuildFromBase() {
  if (ZRCoreFilterRAWDecodeStage2* raw = rawFilter()) {
    ZRCoreImage* map = nullptr;
    const int32_t result = baseImageForMag(QStringLiteral("map_image"), 1.0f, map);
    if (result != kZRNoErr) return PC_LOGGED(result);
    raw->setInputImage(1, map);
    // This engine finds the edges itself: there is no edge map to hand on.
    raw->setInputImage(2, nullptr);
  }
  dropOriginals();
  invalidateAll();
  return kZRNoErr;
}

// Stage one --------------------------------------------------------------------------------

int32_t PCStackCtrlr::runApplyStage1Edits() {
  bool run = false;
  if (model()->modelStageOne()) {
    run = stageOneMode();
  } else if (__ZRImage* base = baseImage()) {
    // A thumbnail-sized base is drawn without its retouching: the strokes would cost
    // more than the picture is worth.
    const ZRRect bounds = ZRImageGetBounds(base);
    run = bounds.width >= kStageOneMinSide && bounds.height >= kStageOneMinSide;
  }
  if (!run) return kZRNoErr;
  return applyRetouch(proxyMag());  // failures are logged where they are found
}

PCStackConfigOpRetouch* PCStackCtrlr::createRetouchOp() const {
  auto* op = new PCStackConfigOpRetouch();
  op->initGroup(dynamic_cast<ZRCoreStackGroupRetouch*>(retouchGroup()), modelID(), baseImage());
  return op;
}

int32_t PCStackCtrlr::applyRetouch(float scale) {
  if (retouchRefused()) return PC_LOGGED(kZRInvalidDataErr);
  auto* retouch = dynamic_cast<ZRCoreStackGroupRetouch*>(retouchGroup());
  if (!retouch || retouch->bundleCount() == 0) return kZRNoErr;
  int32_t result = ownBaseImage();
  if (result != kZRNoErr) return result;
  PCStackConfig config;
  config.setScale(scale);
  config.setCacheResults(false);
  PCStackConfigOpRetouch* op = createRetouchOp();
  result = config.addOp(op);
  if (result == kZRNoErr) result = config.applySync();  // the strokes log their own failures
  op->Release();
  // Only a full-size base is made again here: a preview's base is rebuilt when the
  // preview is prepared for editing (configureForEditing).
  if (result == kZRNoErr && proxyMag() == 1.0f) result = invalidateRetouchImage(false);
  return result;
}

int32_t PCStackCtrlr::writeTiles(ZRCoreStackGroup* group, bool before) {
  if (!group) return PC_LOGGED(kZRBadArgumentErr);
  const int32_t made = ownBaseImage();
  if (made != kZRNoErr) return made;
  __ZRImage* base = baseImage();
  const int32_t count = group->bundleCount();
  for (int32_t k = 0; k < count; ++k) {
    // Before tiles go back newest first, so that where strokes overlap the oldest
    // stroke's before pixels, the photo's own, are what stays; after tiles oldest first.
    const int32_t i = before ? count - 1 - k : k;
    auto* stroke = dynamic_cast<ZRCoreStackBundleRetouch*>(group->bundleAtIndex(i));
    __ZRImage* tile = !stroke ? nullptr : before ? stroke->beforeTile() : stroke->afterTile();
    if (!tile) continue;
    const ZRRect bounds = ZRImageGetBounds(tile);
    const int32_t result = ZRImageBlit(tile, bounds, base, bounds, kZRBlitModeNearest);
    if (result != kZRNoErr) return PC_LOGGED(result);
  }
  return invalidateRetouchImage(false);
}

bool PCStackCtrlr::holdsRetouchPixels(const ZRCoreStackGroup* group) const {
  return group && baseImage() && group->classID() == PCModel::kGroupRetouch;
}

int32_t PCStackCtrlr::applyRetouchBefore(ZRCoreStackGroup* group) { return writeTiles(group, true); }

int32_t PCStackCtrlr::applyRetouchAfter(ZRCoreStackGroup* group) { return writeTiles(group, false); }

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

// Edit configuration -----------------------------------------------------------------------

int32_t PCStackCtrlr::configureForEditing(bool synchronous, float scale) {
  PCStackConfig config;
  config.setScale(scale);
  config.setCacheResults(keepRetouchCache());
  auto* retouch = dynamic_cast<ZRCoreStackGroupRetouch*>(retouchGroup());
  const bool strokes = retouch && retouch->bundleCount() > 0;
  // A stage-one model whose strokes are already in its cached base has nothing to
  // recompute, unless the cache is to be kept or the stage is being worked on.
  const bool inBase = !keepRetouchCache() && !stageOneMode() && model()->modelStageOneCached() &&
                      model()->modelStageOne();
  const bool queueRetouch = strokes && !inBase;
  int32_t result = queueRetouch ? ownBaseImage() : kZRNoErr;
  if (result == kZRNoErr && queueRetouch) {
    PCStackConfigOpRetouch* op = createRetouchOp();
    result = config.addOp(op);
    op->Release();
  }
  // Every bundle's pixel mask, wherever its group stands (as needsEditConfiguration sees
  // them).
  ZRCoreStackBundleIterator iterator(model(), model()->lastBundle());
  for (ZRCoreStackBundle* bundle = iterator.current(); bundle && result == kZRNoErr; bundle = iterator.previous()) {
    ZRCoreStackMaskGroup* mask = bundle->maskGroup();
    if (!mask || !mask->usesPixels()) continue;
    auto* op = new PCStackConfigOpMask();
    op->init(this, mask);
    result = config.addOp(op);
    op->Release();
  }
  // The operations log their own failures, the configuration its own.
  if (result == kZRNoErr) result = synchronous ? config.applySyncOpenGL() : config.apply();
  if (result != kZRNoErr) return result;
  if (queueRetouch) {
    result = invalidateRetouchImage(retouch->hasGroupCache(modelID()));
  } else {
    invalidateAll();
  }
  if (result == kZRNoErr) stackChanged(false);
  return result;
}
