/*
 * Adds an automatic colour response to the black-and-white bundle, with its on/off state held in
 * mAuto. That state is set by setAutoAdjust(), cleared by reset(), and saved and restored as one
 * flag in the archive dictionary. Before each render prepareToCreateImage() lets mAuto work on
 * item 0. Comparison depends on the state as well, because item 0 no longer holds the user's own
 * settings while it is on.
 */
#include "ZRCoreStackBundleBlackAndWhite.h"

#include "PCBundleSupport.h"

#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZRCore/ZRErrors.h>

namespace {
// createInfo() writes this key and both loadInfo() and reloadInfo() read it. A missing entry reads
// as off, so changing the string would make existing archives load with the automatic response
// off.
const CFStringRef kAutoAdjust = CFSTR("auto_adjust");
}

ZRCoreStackBundleBlackAndWhite::ZRCoreStackBundleBlackAndWhite() : mAuto(this, ZRCoreFilter::kAutoColorResponse) {}

int32_t ZRCoreStackBundleBlackAndWhite::setAutoAdjust(bool on) {
  // Setting the current state again returns at once, with no new computation and no redraw.
  if (on == mAuto.isOn()) return kZRNoErr;
  if (!on) {
    mAuto.setOn(false);
    return kZRNoErr;
  }
  const int32_t result = mAuto.switchOn(stackItemAtIndex(0), stackItemAtIndex(0), false);
  // Only a successful switch-on invalidates the image; on failure the code goes back to the
  // caller.
  if (result == kZRNoErr) invalidateEffectImage();
  return result;
}

int32_t ZRCoreStackBundleBlackAndWhite::reset() {
  const int32_t result = ZRCoreStackBundle::reset();
  if (result != kZRNoErr) return PC_LOGGED(result);
  // Done only after the base reset succeeded, so a failed reset leaves the automatic state as it
  // was.
  mAuto.setOn(false);
  return kZRNoErr;
}

int32_t ZRCoreStackBundleBlackAndWhite::createInfo(IZRCoreStackCreateArchiveDelegate* delegate,
                                                   CFMutableDictionaryRef& info) {
  const int32_t result = ZRCoreStackBundle::createInfo(delegate, info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  pcbundle::setDictBool(info, kAutoAdjust, mAuto.isOn());
  return kZRNoErr;
}

int32_t ZRCoreStackBundleBlackAndWhite::loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) {
  const int32_t result = ZRCoreStackBundle::loadInfo(delegate, info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  mAuto.load(pcbundle::dictBool(info, kAutoAdjust));
  return kZRNoErr;
}

int32_t ZRCoreStackBundleBlackAndWhite::reloadInfo(CFDictionaryRef info) {
  const int32_t result = ZRCoreStackBundle::reloadInfo(info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  mAuto.load(pcbundle::dictBool(info, kAutoAdjust));
  return kZRNoErr;
}

int32_t ZRCoreStackBundleBlackAndWhite::prepareToCreateImage() {
  const int32_t result = ZRCoreStackBundle::prepareToCreateImage();
  if (result != kZRNoErr) return PC_LOGGED(result);
  // Runs after the base preparation, and its code is returned as it is, so a failure here fails
  // the preparation.
  return mAuto.prepare(stackItemAtIndex(0), stackItemAtIndex(0));
}

bool ZRCoreStackBundleBlackAndWhite::isEqual(const ZRCoreStackNode& other) const {
  const auto* that = dynamic_cast<const ZRCoreStackBundleBlackAndWhite*>(&other);
  // Bundles in different automatic states differ even if their parameters happen to agree.
  if (!that || autoAdjust() != that->autoAdjust()) return false;
  if (!autoAdjust()) return ZRCoreStackBundle::isEqual(other);
  // Automatic colour response on both: only the grain is the user's.
  ZRCoreStackItem* mine = stackItemAtIndex(1);
  // Item 0 is not compared: two bundles that differ only in its colour response values are equal
  // here, while a different grain amount, size or name makes them differ.
  ZRCoreStackItem* theirs = that->stackItemAtIndex(1);
  if (mine && theirs) {
    if (mine->paramFloat(CFSTR(ZRPARAM_FilmGrainAmount)) != theirs->paramFloat(CFSTR(ZRPARAM_FilmGrainAmount)) ||
        mine->paramFloat(CFSTR(ZRPARAM_FilmGrainSize)) != theirs->paramFloat(CFSTR(ZRPARAM_FilmGrainSize)) ||
        mine->filter()->paramString(CFSTR(ZRPARAM_FilmGrainName)) != theirs->filter()->paramString(CFSTR(ZRPARAM_FilmGrainName))) {
      return false;
    }
  } else if (mine || theirs) {
    // Grain on one side only counts as a difference; with no item 1 on either side the blending
    // options decide.
    return false;
  }
  return pcbundle::sameBlendingOptions(*this, *that);
}
