/*
 * Keeps three things in agreement: the tone parameters of item 0, the pane's curves held by the
 * curves base, and the auto tone flag with its dictionary of computed values. Switching auto tone
 * on, or preparing a render with the flag set and no dictionary, computes the values and writes
 * them into the item. Curves reach the filter only through updateCurves, so loading, reloading and
 * resetting all end with that call.
 */
#include "ZRCoreStackBundleToneEnhancer.h"

#include "PCBundleSupport.h"

#include <ZRQtStack/ZRCoreFilterToneEnhancer.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZRCore/ZRErrors.h>

// The order matters: entry i belongs to mManualValues[i], and the loops in setAutoAdjust run over
// exactly seven entries, so a new key needs the array and both loops extended too.
const CFStringRef ZRCoreStackBundleToneEnhancer::kManualKeys[7] = {
    CFSTR(ZRPARAM_ToneEnhancerExposure), CFSTR(ZRPARAM_ToneEnhancerBrightness), CFSTR(ZRPARAM_ToneEnhancerContrast),
    CFSTR(ZRPARAM_ToneEnhancerShadows),  CFSTR(ZRPARAM_ToneEnhancerHilites),    CFSTR(ZRPARAM_ToneEnhancerWhites),
    CFSTR(ZRPARAM_ToneEnhancerBlacks)};

namespace {
const CFStringRef kAutoAdjust = CFSTR("auto_adjust");
}

// The node base is listed first in the class and is therefore constructed before the curves base
// receives this pointer; the members of this class are not initialised yet at that point.
ZRCoreStackBundleToneEnhancer::ZRCoreStackBundleToneEnhancer() : ZRCoreStackBundleCurvesData(this) {}

ZRCoreStackBundleToneEnhancer::~ZRCoreStackBundleToneEnhancer() { pcbundle::retainDict(mAutoValues, nullptr); }

ZRCoreFilter* ZRCoreStackBundleToneEnhancer::filter() const {
  return filterAtIndex<ZRCoreFilterToneEnhancer>(0);
}

void ZRCoreStackBundleToneEnhancer::setAutoAdjustValues(CFDictionaryRef values) {
  pcbundle::retainDict(mAutoValues, values);
}

// Replaces the stored dictionary but does not touch the item; applyAutoValues does that. The
// computed dictionary arrives with a reference of its own, released here once the member has
// retained it. On failure the earlier values stay.
int32_t ZRCoreStackBundleToneEnhancer::updateAutoAdjustValues() {
  ZRCoreStackItem* item = stackItemAtIndex(0);
  CFDictionaryRef values = nullptr;
  const int32_t result =
      pcbundle::computeAutoValues(this, item ? item->filter() : nullptr, ZRCoreFilter::kAutoTone, values);
  if (result != kZRNoErr) return result;  // logged
  setAutoAdjustValues(values);
  CFRelease(values);
  return kZRNoErr;
}

// Having no values or no item counts as success, which lets setAutoAdjust turn the flag on before
// a photo is attached.
int32_t ZRCoreStackBundleToneEnhancer::applyAutoValues() {
  ZRCoreStackItem* item = stackItemAtIndex(0);
  if (!mAutoValues || !item) return kZRNoErr;
  return PC_LOGGED(item->applyInfo(mAutoValues));
}

int32_t ZRCoreStackBundleToneEnhancer::setAutoAdjust(bool on, bool keepManualValues) {
  // A repeated call must stop here: switching on twice would otherwise save the automatic numbers
  // over the manual ones.
  if (on == mAutoAdjust) return kZRNoErr;
  ZRCoreStackItem* item = stackItemAtIndex(0);
  if (on) {
    // The manual values have to be read before applyAutoValues overwrites the same parameters.
    if (keepManualValues && item) {
      for (int i = 0; i < 7; ++i) mManualValues[i] = item->paramFloat(kManualKeys[i]);
    }
    // Without a controller nothing is computed now; the flag is still set, and
    // prepareToCreateImage makes the values before the render.
    if (!mAutoValues && stackCtrlr()) {
      const int32_t result = updateAutoAdjustValues();
      if (result != kZRNoErr) return result;
    }
    const int32_t applied = applyAutoValues();
    if (applied != kZRNoErr) return applied;
  } else {
    // Without the keep flag the item goes on holding the automatic numbers as ordinary parameters.
    if (keepManualValues && item) {
      for (int i = 0; i < 7; ++i) item->setParamFloat(kManualKeys[i], mManualValues[i]);
    }
    setAutoAdjustValues(nullptr);
  }
  // Set last, so that a failed computation or application leaves the old mode in force.
  mAutoAdjust = on;
  invalidateEffectImage();
  return kZRNoErr;
}

// The given curve stands in for the stored one of its type, and the others come from getCurve. For
// red, set 1 is built from the stored composite, and set 2 from the given red with the stored
// green and blue. Both sets are rebuilt on each call.
void ZRCoreStackBundleToneEnhancer::updateCurves(ZRBezierCurveType type, ZRBezierCurve* curve) {
  auto* tone = dynamic_cast<ZRCoreFilterToneEnhancer*>(filter());
  if (!tone) return;
  float table[kTableSize][3];
  ZRBezierCurve* composite = type == kZRBezierCurveComposite ? curve : getCurve(kZRBezierCurveComposite);
  ZRBezierCurve* const compositeThrice[3] = {composite, composite, composite};
  getRGBCurvesData(compositeThrice, table);
  tone->setCurves1(tableBytes(table));
  ZRBezierCurve* const channels[3] = {
      type == kZRBezierCurveRed ? curve : getCurve(kZRBezierCurveRed),
      type == kZRBezierCurveGreen ? curve : getCurve(kZRBezierCurveGreen),
      type == kZRBezierCurveBlue ? curve : getCurve(kZRBezierCurveBlue)};
  getRGBCurvesData(channels, table);
  tone->setCurves2(tableBytes(table));
  invalidateEffectImage();
}

void ZRCoreStackBundleToneEnhancer::readAutoFlag(CFDictionaryRef info) {
  mAutoAdjust = pcbundle::dictBool(info, kAutoAdjust);
  // Values computed for another photo (or none yet) are made again before the next render.
  if (mAutoAdjust) setAutoAdjustValues(nullptr);
}

// The flag, values and curves are cleared only after the base has reset the items; the tables are
// then rebuilt from the reset curves.
int32_t ZRCoreStackBundleToneEnhancer::reset() {
  const int32_t result = ZRCoreStackBundle::reset();
  if (result != kZRNoErr) return PC_LOGGED(result);
  mAutoAdjust = false;
  setAutoAdjustValues(nullptr);
  ZRCoreStackBundleCurvesData::reset();
  updateCurves(selectedChannel(), getCurve(selectedChannel()));
  return kZRNoErr;
}

int32_t ZRCoreStackBundleToneEnhancer::createInfo(IZRCoreStackCreateArchiveDelegate* delegate,
                                                  CFMutableDictionaryRef& info) {
  const int32_t result = ZRCoreStackBundle::createInfo(delegate, info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  pcbundle::setDictBool(info, kAutoAdjust, mAutoAdjust);
  return ZRCoreStackBundleCurvesData::createInfo(delegate, info);
}

int32_t ZRCoreStackBundleToneEnhancer::createInfoUndo(CFMutableDictionaryRef& info) {
  const int32_t result = ZRCoreStackBundle::createInfoUndo(info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  pcbundle::setDictBool(info, kAutoAdjust, mAutoAdjust);
  return ZRCoreStackBundleCurvesData::createInfoUndo(info);
}

// The base goes first because it restores the items, and the tables go last because they need both
// the restored filter and the loaded curves.
int32_t ZRCoreStackBundleToneEnhancer::loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) {
  const int32_t result = ZRCoreStackBundle::loadInfo(delegate, info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  readAutoFlag(info);
  ZRCoreStackBundleCurvesData::loadInfo(info);
  updateCurves(selectedChannel(), getCurve(selectedChannel()));
  return kZRNoErr;
}

int32_t ZRCoreStackBundleToneEnhancer::reloadInfo(CFDictionaryRef info) {
  const int32_t result = ZRCoreStackBundle::reloadInfo(info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  readAutoFlag(info);
  ZRCoreStackBundleCurvesData::reloadInfo(info);
  updateCurves(selectedChannel(), getCurve(selectedChannel()));
  return kZRNoErr;
}

int32_t ZRCoreStackBundleToneEnhancer::initWithBundleInfo(ZRCoreStackBundleInfo* info) {
  const int32_t result = ZRCoreStackBundle::initWithBundleInfo(info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return ZRCoreStackBundleCurvesData::initWithBundleInfo(info);
}

// Computes only while the dictionary is missing, so later renders reuse the values already written
// into the item.
int32_t ZRCoreStackBundleToneEnhancer::prepareToCreateImage() {
  int32_t result = ZRCoreStackBundle::prepareToCreateImage();
  if (result != kZRNoErr) return PC_LOGGED(result);
  if (mAutoAdjust && !mAutoValues) {
    result = updateAutoAdjustValues();
    if (result != kZRNoErr) return result;
    return applyAutoValues();
  }
  return kZRNoErr;
}

// Two automatic bundles may hold different computed numbers, say exposure 0.3 and 0.5 for two
// photos, and still be equal. The base comparison is therefore used only in manual mode; in
// automatic mode the blending options and curves are compared separately.
bool ZRCoreStackBundleToneEnhancer::isEqual(const ZRCoreStackNode& other) const {
  const auto* that = dynamic_cast<const ZRCoreStackBundleToneEnhancer*>(&other);
  if (!that || autoAdjust() != that->autoAdjust()) return false;
  if (!autoAdjust()) return ZRCoreStackBundle::isEqual(other) && curvesEqual(*that);
  // Both automatic: only what no automatic function sets is compared.
  ZRCoreFilter* mine = filter();
  ZRCoreFilter* theirs = that->filter();
  if (mine && theirs) {
    for (CFStringRef key : {CFSTR(ZRPARAM_ToneEnhancerCompression), CFSTR(ZRPARAM_ToneEnhancerDetail), CFSTR(ZRPARAM_ToneEnhancerClarity)}) {
      if (mine->paramFloat(key) != theirs->paramFloat(key)) return false;
    }
  } else if (mine || theirs) {
    return false;
  }
  return pcbundle::sameBlendingOptions(*this, *that) && curvesEqual(*that);
}
