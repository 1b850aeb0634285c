/*
 * Drives one color enhancer item with an automatic color function and a white balance mode. Both
 * act on the item's parameters, and mWhiteBalanceValues records the temperature and tint that the
 * mode led to. A null record means they have yet to be worked out, which prepareToCreateImage()
 * does before rendering when automatic color is off. Archives carry the automatic switch and the
 * mode beside the base class data.
 */
#include "ZRCoreStackBundleColor.h"

#include "PCBundleSupport.h"
#include "PCWhiteBalance.h"

#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRCoreFilterRAWDecodeStage2.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZRCore/ZRErrors.h>

#include <CoreFoundation/CFNumber.h>

namespace {
// These two names are stored in archives, so changing one would leave the setting in existing
// archives unread.
const CFStringRef kAutoAdjust = CFSTR("auto_adjust");
const CFStringRef kWhiteBalanceKey = CFSTR("white_balance");
const CFStringRef kTemp = CFSTR(ZRPARAM_ColorEnhancerTemp);
const CFStringRef kTint = CFSTR(ZRPARAM_ColorEnhancerTint);
}  // namespace

ZRCoreStackBundleColor::ZRCoreStackBundleColor() : mAuto(this, ZRCoreFilter::kAutoColor) {}

ZRCoreStackBundleColor::~ZRCoreStackBundleColor() { pcbundle::retainDict(mWhiteBalanceValues, nullptr); }

// Null for a missing item or one with another filter class, so callers can read color enhancer
// parameters from the result without checking again.
ZRCoreFilter* ZRCoreStackBundleColor::colorFilter() const {
  ZRCoreStackItem* item = colorStackItem();
  return item && item->filter()->className() == QLatin1String("ZRCoreFilterColorEnhancer") ? item->filter() : nullptr;
}

// Null is a valid argument: it drops the record, and the next preparation with automatic color off
// computes it anew.
void ZRCoreStackBundleColor::setWhiteBalanceValues(CFDictionaryRef values) {
  pcbundle::retainDict(mWhiteBalanceValues, values);
}

int32_t ZRCoreStackBundleColor::applySettings(CFDictionaryRef values) {
  ZRCoreStackItem* item = colorStackItem();
  return item ? PC_LOGGED(item->applyInfo(values)) : PC_LOGGED(kZRObjectNotObtainedErr);
}

// Asking for the current state does nothing, not even a redraw. Switching off leaves the white
// balance mode and the item's parameters as they are.
int32_t ZRCoreStackBundleColor::setAutoAdjust(bool on) {
  if (on == mAuto.isOn()) return kZRNoErr;
  if (!on) {
    mAuto.setOn(false);
    return kZRNoErr;
  }
  const int32_t result = mAuto.switchOn(colorStackItem(), colorStackItem(), false);
  if (result != kZRNoErr) return result;
  // The mode changes only once switching on has succeeded, so a failure keeps the previous white
  // balance.
  mWhiteBalance = PCWhiteBalance::kAuto;
  updateWhiteBalanceValues();
  invalidateEffectImage();
  return kZRNoErr;
}

void ZRCoreStackBundleColor::setWhiteBalance(int32_t mode) {
  mWhiteBalance = mode;
  updateWhiteBalanceValues();
  invalidateEffectImage();
}

// Starts from the item's present temperature and tint, lets the mode adjust them, writes them back
// and records the outcome. Without an item neither the parameters nor the record change.
void ZRCoreStackBundleColor::updateWhiteBalanceValues() {
  ZRCoreStackItem* item = colorStackItem();
  if (!item) return;
  float temperature = item->paramFloat(kTemp);
  float tint = item->paramFloat(kTint);
  // No raw data here: the as-shot point is the neutral one.
  PCWhiteBalance::relativeForMode(mWhiteBalance, ZRCoreFilterRAWBase::kTempKelvinDef,
                                  ZRCoreFilterRAWBase::kTintKelvinDef, temperature, tint);
  item->setParamFloat(kTemp, temperature);
  item->setParamFloat(kTint, tint);
  CFMutableDictionaryRef values =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  for (CFStringRef key : {kTemp, kTint}) {
    // The value is read back from the item, so the record shows what the item kept rather than
    // what was sent to it.
    float value = item->paramFloat(key);
    CFNumberRef number = CFNumberCreate(nullptr, kCFNumberFloatType, &value);
    CFDictionarySetValue(values, key, number);
    // The dictionary holds its own reference to the number, so this one can go.
    CFRelease(number);
  }
  setWhiteBalanceValues(values);
  CFRelease(values);
}

int32_t ZRCoreStackBundleColor::reset() {
  const int32_t result = ZRCoreStackBundle::reset();
  if (result != kZRNoErr) return PC_LOGGED(result);
  // The base reset comes first, so the white balance is worked out from the item's reset values
  // and not from the old ones.
  mAuto.setOn(false);
  mWhiteBalance = PCWhiteBalance::kAsShot;
  updateWhiteBalanceValues();
  return kZRNoErr;
}

int32_t ZRCoreStackBundleColor::createInfo(IZRCoreStackCreateArchiveDelegate* delegate, CFMutableDictionaryRef& info) {
  const int32_t result = ZRCoreStackBundle::createInfo(delegate, info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  // The base call has to succeed first, as it supplies the dictionary these two entries go into.
  pcbundle::setDictBool(info, kAutoAdjust, mAuto.isOn());
  pcbundle::setDictInt(info, kWhiteBalanceKey, mWhiteBalance);
  return kZRNoErr;
}

namespace {
// A missing mode reads as kAsShot, and so does one outside kAsShot to kCustom: a stored kCustom +
// 1 comes back as kAsShot.
int32_t storedMode(CFDictionaryRef info) {
  const int32_t mode = pcbundle::dictInt(info, kWhiteBalanceKey, PCWhiteBalance::kAsShot);
  return mode >= PCWhiteBalance::kAsShot && mode <= PCWhiteBalance::kCustom ? mode : PCWhiteBalance::kAsShot;
}
}  // namespace

int32_t ZRCoreStackBundleColor::loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) {
  const int32_t result = ZRCoreStackBundle::loadInfo(delegate, info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  mAuto.load(pcbundle::dictBool(info, kAutoAdjust));
  // Only the mode is restored here. The temperature and tint are left as the base class loaded
  // them.
  mWhiteBalance = storedMode(info);
  return kZRNoErr;
}

int32_t ZRCoreStackBundleColor::reloadInfo(CFDictionaryRef info) {
  const int32_t result = ZRCoreStackBundle::reloadInfo(info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  mAuto.load(pcbundle::dictBool(info, kAutoAdjust));
  mWhiteBalance = storedMode(info);
  // For a mode other than as shot the old record no longer fits the reloaded one. Clearing it
  // makes the next preparation apply the mode, provided automatic color is off.
  if (mWhiteBalance != PCWhiteBalance::kAsShot) setWhiteBalanceValues(nullptr);
  return kZRNoErr;
}

int32_t ZRCoreStackBundleColor::prepareToCreateImage() {
  int32_t result = ZRCoreStackBundle::prepareToCreateImage();
  if (result != kZRNoErr) return PC_LOGGED(result);
  // The same item is passed for both arguments, as in setAutoAdjust(). This runs before the white
  // balance test below, which applies only when automatic color is off.
  result = mAuto.prepare(colorStackItem(), colorStackItem());
  if (result != kZRNoErr) return result;
  // The null test limits this to the first preparation after the record was dropped or before it
  // was ever made. Later ones keep the recorded result, so the mode is not applied again for each
  // image.
  if (!mAuto.isOn() && !mWhiteBalanceValues) updateWhiteBalanceValues();
  return kZRNoErr;
}

// With automatic color off on both sides the base class compares. With it on, temperature and tint
// are left out: two bundles at 10 and 20 that otherwise match are equal. A bundle with it on never
// equals one with it off.
bool ZRCoreStackBundleColor::isEqual(const ZRCoreStackNode& other) const {
  const auto* that = dynamic_cast<const ZRCoreStackBundleColor*>(&other);
  if (!that || autoAdjust() != that->autoAdjust()) return false;
  if (!autoAdjust()) return ZRCoreStackBundle::isEqual(other);
  ZRCoreFilter* mine = colorFilter();
  ZRCoreFilter* theirs = that->colorFilter();
  // When neither side has the filter, the blending options decide alone; when just one has it, the
  // bundles differ.
  if (!mine || !theirs) return !mine && !theirs && pcbundle::sameBlendingOptions(*this, *that);
  for (CFStringRef key : {CFSTR(ZRPARAM_ColorEnhancerSaturation), CFSTR(ZRPARAM_ColorEnhancerVibrance), CFSTR(ZRPARAM_ColorEnhancerHilites),
                          CFSTR(ZRPARAM_ColorEnhancerShadows), CFSTR(ZRPARAM_ColorEnhancerRange), CFSTR(ZRPARAM_ColorEnhancerHue),
                          CFSTR(ZRPARAM_ColorEnhancerSat), CFSTR(ZRPARAM_ColorEnhancerBrightness)}) {
    if (mine->paramFloat(key) != theirs->paramFloat(key)) return false;
  }
  if (mine->paramBool(CFSTR(ZRPARAM_ColorEnhancerProtectSkin)) != theirs->paramBool(CFSTR(ZRPARAM_ColorEnhancerProtectSkin))) {
    return false;
  }
  if (mine->paramInt(CFSTR(ZRPARAM_ColorEnhancerColorIndex)) != theirs->paramInt(CFSTR(ZRPARAM_ColorEnhancerColorIndex))) {
    return false;
  }
  return pcbundle::sameBlendingOptions(*this, *that);
}
