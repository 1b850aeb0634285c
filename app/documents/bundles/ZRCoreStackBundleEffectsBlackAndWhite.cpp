/*
 * Runs a black-and-white conversion whose settings come from the user or from two automatic
 * functions, each a switch with a dictionary of computed values. Turning tone on applies its
 * values to the stack item at once, and prepareToCreateImage makes up what is still missing before
 * an image is made. The tone values take a detour, since a temporary tone enhancer filter computes
 * them and they are renamed for this bundle's item. Reset, archiving and comparison treat the
 * switches as state beside the base's parameters, and comparison leaves out what an active
 * function computes.
 */
#include "ZRCoreStackBundleEffectsBlackAndWhite.h"

#include "PCBundleSupport.h"

#include <ZRQtStack/ZRCoreFilterMgr.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZRCore/ZRErrors.h>

namespace {
const CFStringRef kAutoColorResponse = CFSTR("auto_color_response");
const CFStringRef kAutoToneKey = CFSTR("auto_tone");
const CFStringRef kHiliteColor = CFSTR(ZRPARAM_BlackAndWhiteHiliteColor);
const CFStringRef kShadowColor = CFSTR(ZRPARAM_BlackAndWhiteShadowColor);

// One parameter under two keys: the name the tone enhancer's analysis uses and the one the
// black-and-white filter reads.
struct Rename {
  CFStringRef tone;
  CFStringRef blackAndWhite;
};
// These six are also the parameters isEqual leaves out while automatic tone is on, so a pair added
// here has to stay out of the key list there.
const Rename kToneRenames[] = {
    {CFSTR(ZRPARAM_ToneEnhancerBlacks), CFSTR(ZRPARAM_BlackAndWhiteBlacks)},
    {CFSTR(ZRPARAM_ToneEnhancerWhites), CFSTR(ZRPARAM_BlackAndWhiteWhites)},
    {CFSTR(ZRPARAM_ToneEnhancerBrightness), CFSTR(ZRPARAM_BlackAndWhiteBrightness)},
    {CFSTR(ZRPARAM_ToneEnhancerContrast), CFSTR(ZRPARAM_BlackAndWhiteContrast)},
    {CFSTR(ZRPARAM_ToneEnhancerShadows), CFSTR(ZRPARAM_BlackAndWhiteShadows)},
    {CFSTR(ZRPARAM_ToneEnhancerHilites), CFSTR(ZRPARAM_BlackAndWhiteHilites)},
};
}  // namespace

ZRCoreStackBundleEffectsBlackAndWhite::ZRCoreStackBundleEffectsBlackAndWhite()
    : mAutoColorResponse(this, ZRCoreFilter::kAutoColorResponse), mAutoTone(this, ZRCoreFilter::kAutoTone) {}

int32_t ZRCoreStackBundleEffectsBlackAndWhite::updateAutoToneValues() {
  // The analysis is the tone enhancer's; this bundle has none, so one is made for it.
  ZRCoreFilter* tone = nullptr;
  int32_t result = ZRCoreFilterMgr::sharedInstance()->createFilter(QStringLiteral("ZRCoreFilterToneEnhancer"), tone);
  if (result != kZRNoErr) return PC_LOGGED(result);
  CFDictionaryRef computed = nullptr;
  result = pcbundle::computeAutoValues(this, tone, ZRCoreFilter::kAutoTone, computed);
  // The filter was needed for the analysis alone and goes before the result is checked, so a
  // failure does not leak it.
  tone->Release();
  if (result != kZRNoErr) return result;
  CFMutableDictionaryRef renamed =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  for (const Rename& rename : kToneRenames) {
    if (CFTypeRef value = CFDictionaryGetValue(computed, rename.tone)) {
      CFDictionarySetValue(renamed, rename.blackAndWhite, value);
    }
  }
  CFRelease(computed);
  mAutoTone.setValues(renamed);
  CFRelease(renamed);
  return kZRNoErr;
}

int32_t ZRCoreStackBundleEffectsBlackAndWhite::setAutoColorResponse(bool on) {
  if (on == mAutoColorResponse.isOn()) return kZRNoErr;
  if (!on) {
    mAutoColorResponse.setOn(false);
    return kZRNoErr;
  }
  const int32_t result = mAutoColorResponse.switchOn(colorResponseStackItem(), colorResponseStackItem(), true);
  if (result == kZRNoErr) invalidateEffectImage();
  return result;
}

int32_t ZRCoreStackBundleEffectsBlackAndWhite::setAutoTone(bool on) {
  if (on == mAutoTone.isOn()) return kZRNoErr;
  if (!on) {
    mAutoTone.setOn(false);
    return kZRNoErr;
  }
  // Values already there are used again without a new analysis. Without a controller the analysis
  // is left out here; prepareTone does it later if the switch is on and the values are still
  // missing.
  if (!mAutoTone.values() && stackCtrlr()) {
    const int32_t result = updateAutoToneValues();
    if (result != kZRNoErr) return result;
  }
  const int32_t result = mAutoTone.apply(blackAndWhiteStackItem());
  if (result != kZRNoErr) return result;
  // Switched on last: if the analysis or the apply fails, the function has already returned and
  // the switch stays off.
  mAutoTone.setOn(true);
  invalidateEffectImage();
  return kZRNoErr;
}

bool ZRCoreStackBundleEffectsBlackAndWhite::isColorResponseEnabled() const {
  // A missing item reads as switched off, and the setter below ignores it.
  ZRCoreStackItem* item = colorResponseStackItem();
  return item && item->isEnabled();
}
void ZRCoreStackBundleEffectsBlackAndWhite::setColorResponseEnabled(bool on) {
  if (ZRCoreStackItem* item = colorResponseStackItem()) item->setEnabled(on);
}
bool ZRCoreStackBundleEffectsBlackAndWhite::isChannelMixerEnabled() const {
  ZRCoreStackItem* item = channelMixerStackItem();
  return item && item->isEnabled();
}
void ZRCoreStackBundleEffectsBlackAndWhite::setChannelMixerEnabled(bool on) {
  if (ZRCoreStackItem* item = channelMixerStackItem()) item->setEnabled(on);
}

void ZRCoreStackBundleEffectsBlackAndWhite::updateTonerType(float balance, float hiliteAmount, float shadowAmount) {
  ZRCoreStackItem* item = blackAndWhiteStackItem();
  if (!item) return;
  item->setParamFloat(CFSTR(ZRPARAM_BlackAndWhiteTonerBalance), balance);
  item->setParamFloat(CFSTR(ZRPARAM_BlackAndWhiteHiliteAmount), hiliteAmount);
  item->setParamFloat(CFSTR(ZRPARAM_BlackAndWhiteShadowAmount), shadowAmount);
}

void ZRCoreStackBundleEffectsBlackAndWhite::getTonerType(float& balance, float& hiliteAmount,
                                                         float& shadowAmount) const {
  ZRCoreStackItem* item = blackAndWhiteStackItem();
  // The three outputs stay untouched without the item, so the caller must give them values
  // beforehand.
  if (!item) return;
  balance = item->paramFloat(CFSTR(ZRPARAM_BlackAndWhiteTonerBalance));
  hiliteAmount = item->paramFloat(CFSTR(ZRPARAM_BlackAndWhiteHiliteAmount));
  shadowAmount = item->paramFloat(CFSTR(ZRPARAM_BlackAndWhiteShadowAmount));
}

void ZRCoreStackBundleEffectsBlackAndWhite::setTonerHiliteColor(const ZRColor& color) {
  pcbundle::setColorParam(blackAndWhiteStackItem(), kHiliteColor, color);
}
ZRColor ZRCoreStackBundleEffectsBlackAndWhite::tonerHiliteColor() const {
  return pcbundle::colorParam(blackAndWhiteStackItem(), kHiliteColor);
}
void ZRCoreStackBundleEffectsBlackAndWhite::resetTonerHiliteColor() {
  if (ZRCoreStackItem* item = blackAndWhiteStackItem()) item->resetKey(kHiliteColor);
}
void ZRCoreStackBundleEffectsBlackAndWhite::setTonerShadowColor(const ZRColor& color) {
  pcbundle::setColorParam(blackAndWhiteStackItem(), kShadowColor, color);
}
ZRColor ZRCoreStackBundleEffectsBlackAndWhite::tonerShadowColor() const {
  return pcbundle::colorParam(blackAndWhiteStackItem(), kShadowColor);
}
void ZRCoreStackBundleEffectsBlackAndWhite::resetTonerShadowColor() {
  if (ZRCoreStackItem* item = blackAndWhiteStackItem()) item->resetKey(kShadowColor);
}

// Colour response and channel mixer are alternatives, so one starts on and the other off.
void ZRCoreStackBundleEffectsBlackAndWhite::initDefaults() {
  setColorResponseEnabled(true);
  setChannelMixerEnabled(false);
  if (ZRCoreStackItem* item = blackAndWhiteStackItem()) item->setEnabled(true);
  if (ZRCoreStackItem* item = filmGrainStackItem()) item->setEnabled(true);
}

int32_t ZRCoreStackBundleEffectsBlackAndWhite::initWithBundleInfo(ZRCoreStackBundleInfo* info) {
  const int32_t result = ZRCoreStackBundle::initWithBundleInfo(info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  initDefaults();
  return kZRNoErr;
}

bool ZRCoreStackBundleEffectsBlackAndWhite::isDefault() const {
  // An active function counts as a change even while the parameters still have their default
  // values, since its own values may not have been computed yet.
  if (autoAdjust()) return false;
  return ZRCoreStackBundle::isDefault();
}

int32_t ZRCoreStackBundleEffectsBlackAndWhite::reset() {
  // The base enables every item; the black-and-white and grain items keep their switches.
  ZRCoreStackItem* blackAndWhite = blackAndWhiteStackItem();
  ZRCoreStackItem* grain = filmGrainStackItem();
  // Read before the base call, which would overwrite both; a missing item reads as false and is
  // not written back.
  const bool blackAndWhiteOn = blackAndWhite && blackAndWhite->isEnabled();
  const bool grainOn = grain && grain->isEnabled();
  const int32_t result = ZRCoreStackBundle::reset();
  if (result != kZRNoErr) return PC_LOGGED(result);
  if (blackAndWhite) blackAndWhite->setEnabled(blackAndWhiteOn);
  if (grain) grain->setEnabled(grainOn);
  mAutoColorResponse.setOn(false);
  mAutoTone.setOn(false);
  setColorResponseEnabled(true);
  // The base has just enabled both alternatives, so the mixer must be turned off again here.
  setChannelMixerEnabled(false);
  return kZRNoErr;
}

int32_t ZRCoreStackBundleEffectsBlackAndWhite::createInfo(IZRCoreStackCreateArchiveDelegate* delegate,
                                                          CFMutableDictionaryRef& info) {
  const int32_t result = ZRCoreStackBundle::createInfo(delegate, info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  // The archive gets the two switches here, not the computed dictionaries.
  pcbundle::setDictBool(info, kAutoColorResponse, mAutoColorResponse.isOn());
  pcbundle::setDictBool(info, kAutoToneKey, mAutoTone.isOn());
  return kZRNoErr;
}

int32_t ZRCoreStackBundleEffectsBlackAndWhite::loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) {
  const int32_t result = ZRCoreStackBundle::loadInfo(delegate, info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  // Loaded after the base, so a failed load leaves both switches as they were. reloadInfo reads
  // the same two keys and has to change along with this.
  mAutoColorResponse.load(pcbundle::dictBool(info, kAutoColorResponse));
  mAutoTone.load(pcbundle::dictBool(info, kAutoToneKey));
  return kZRNoErr;
}

int32_t ZRCoreStackBundleEffectsBlackAndWhite::reloadInfo(CFDictionaryRef info) {
  const int32_t result = ZRCoreStackBundle::reloadInfo(info);
  if (result != kZRNoErr) return PC_LOGGED(result);
  mAutoColorResponse.load(pcbundle::dictBool(info, kAutoColorResponse));
  mAutoTone.load(pcbundle::dictBool(info, kAutoToneKey));
  return kZRNoErr;
}

int32_t ZRCoreStackBundleEffectsBlackAndWhite::prepareTone() {
  // The analysis is not repeated for every image: with the switch on and no values it is made and
  // applied, and a later call that finds values returns here.
  if (!mAutoTone.isOn() || mAutoTone.values()) return kZRNoErr;
  const int32_t result = updateAutoToneValues();
  if (result != kZRNoErr) return result;
  return mAutoTone.apply(blackAndWhiteStackItem());
}

int32_t ZRCoreStackBundleEffectsBlackAndWhite::prepareToCreateImage() {
  int32_t result = ZRCoreStackBundle::prepareToCreateImage();
  if (result != kZRNoErr) return PC_LOGGED(result);
  // The first error ends the preparation, so tone is not touched when colour response fails.
  result = mAutoColorResponse.prepare(colorResponseStackItem(), colorResponseStackItem());
  if (result != kZRNoErr) return result;
  return prepareTone();
}

bool ZRCoreStackBundleEffectsBlackAndWhite::isEqual(const ZRCoreStackNode& other) const {
  const auto* that = dynamic_cast<const ZRCoreStackBundleEffectsBlackAndWhite*>(&other);
  // The computed parameters are left out below, so the switches have to agree first; otherwise an
  // automatic and a hand-set bundle could pass as equal.
  if (!that || autoTone() != that->autoTone() || autoColorResponse() != that->autoColorResponse()) return false;
  if (!autoAdjust()) return ZRCoreStackBundle::isEqual(other);
  auto sameItems = [](const ZRCoreStackItem* a, const ZRCoreStackItem* b) {
    return (a && b) ? a->compareInfo(*b) : (!a && !b);
  };
  // With automatic colour response on and the item present on both sides, its parameters are
  // computed and not compared. Otherwise the items have to match as a whole, and the mixer counts
  // only while colour response is off.
  if (isColorResponseEnabled()) {
    const bool bothThere = colorResponseStackItem() && that->colorResponseStackItem();
    if (!(autoColorResponse() && bothThere) && !sameItems(colorResponseStackItem(), that->colorResponseStackItem())) {
      return false;
    }
  } else if (isChannelMixerEnabled() && !sameItems(channelMixerStackItem(), that->channelMixerStackItem())) {
    return false;
  }
  ZRCoreStackItem* mine = blackAndWhiteStackItem();
  ZRCoreStackItem* theirs = that->blackAndWhiteStackItem();
  // Under automatic tone just the parameters the analysis does not set are compared: colours,
  // detail, toner amounts, balance and preserve. Two bundles with blacks of 0.1 and 0.3 can still
  // be equal.
  if (autoTone()) {
    if (!mine || !theirs) return false;
    if (tonerHiliteColor() != that->tonerHiliteColor() || tonerShadowColor() != that->tonerShadowColor()) return false;
    for (CFStringRef key : {CFSTR(ZRPARAM_BlackAndWhiteDetail), CFSTR(ZRPARAM_BlackAndWhiteHiliteAmount),
                            CFSTR(ZRPARAM_BlackAndWhiteTonerBalance), CFSTR(ZRPARAM_BlackAndWhiteShadowAmount)}) {
      if (mine->paramFloat(key) != theirs->paramFloat(key)) return false;
    }
    if (mine->paramBool(CFSTR(ZRPARAM_BlackAndWhiteTonerPreserve)) != theirs->paramBool(CFSTR(ZRPARAM_BlackAndWhiteTonerPreserve))) {
      return false;
    }
  } else if (!sameItems(mine, theirs)) {
    return false;
  }
  // The two functions write to items 0 and 2, so grain and blending are compared in full whichever
  // is on.
  return sameItems(filmGrainStackItem(), that->filmGrainStackItem()) && pcbundle::sameBlendingOptions(*this, *that);
}
