/*
 * Holds the helpers that bundle code shares: colour and number conversion, typed access to
 * CoreFoundation dictionaries, strings between Qt and CoreFoundation, and automatic values. Reads
 * answer a missing item, dictionary or key with a default or the caller's fallback, and a write to
 * a null dictionary does nothing. References matter throughout: createCFString and
 * computeAutoValues hand the caller one to release, while retainDict manages the one a slot holds.
 */
#include "PCBundleSupport.h"

#include <ZRQtStack/ZRCoreStackItem.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <CoreFoundation/CFNumber.h>

#include <cmath>

namespace pcbundle {

// The code passes through unchanged, so a return statement can wrap it; success and a user cancel
// leave no log entry.
int32_t logged(int32_t code, const char* file, int line) {
  if (code != kZRNoErr && code != kUserCancelledErr) ZRLogEvent(code, file, line);
  return code;
}

ZRVec3F vecFromColor(const ZRColor& color) { return color.rgbF(); }

namespace {
int component(float value) {
  // Truncation after + 0.5 rounds to the nearest 8-bit step for values in 0 .. 1.
  const float scaled = value * 255.0f + 0.5f;
  // Written as a negated test so that NaN also ends here and never reaches the cast. An input of
  // 0.5 scales to 128.0 and gives 128; 1.0 scales to 255.5 and is capped at 255.
  if (!(scaled > 0.0f)) return 0;
  return scaled >= 255.0f ? 255 : static_cast<int>(scaled);
}
}  // namespace

ZRColor colorFromVec(ZRVec3F value) { return ZRColor(component(value.x), component(value.y), component(value.z), 255); }

ZRColor colorParam(const ZRCoreStackItem* item, CFStringRef key) {
  return item ? colorFromVec(item->paramZRVec3F(key)) : ZRColor();
}

bool setColorParam(ZRCoreStackItem* item, CFStringRef key, const ZRColor& color) {
  return item && item->setParamZRVec3F(key, vecFromColor(color));
}

bool dictBool(CFDictionaryRef dict, CFStringRef key, bool fallback) {
  if (!dict) return fallback;
  CFTypeRef value = CFDictionaryGetValue(dict, key);
  if (value && CFGetTypeID(value) == CFBooleanGetTypeID()) return CFBooleanGetValue(static_cast<CFBooleanRef>(value));
  // A number is accepted in place of a boolean: a stored 2 reads as true, a stored 0 as false.
  if (value && CFGetTypeID(value) == CFNumberGetTypeID()) {
    int32_t number = 0;
    CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt32Type, &number);
    return number != 0;
  }
  return fallback;
}

int32_t dictInt(CFDictionaryRef dict, CFStringRef key, int32_t fallback) {
  if (!dict) return fallback;
  CFTypeRef value = CFDictionaryGetValue(dict, key);
  if (!value || CFGetTypeID(value) != CFNumberGetTypeID()) return fallback;
  int32_t number = fallback;
  CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt32Type, &number);
  return number;
}

void setDictBool(CFMutableDictionaryRef dict, CFStringRef key, bool value) {
  if (dict) CFDictionarySetValue(dict, key, value ? kCFBooleanTrue : kCFBooleanFalse);
}

void setDictInt(CFMutableDictionaryRef dict, CFStringRef key, int32_t value) {
  if (!dict) return;
  CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt32Type, &value);
  CFDictionarySetValue(dict, key, number);
  CFRelease(number);
}

int32_t roundedSteps(float value, float unit) {
  // A zero unit, or a quotient that is infinite or NaN, gives 0 steps. Otherwise halves round away
  // from zero: 1.25 with a unit of 0.5 is 2.5 and gives 3, and -1.25 gives -3.
  if (!(unit != 0.0f) || !std::isfinite(value / unit)) return 0;
  return static_cast<int32_t>(std::lround(value / unit));
}

QString qstring(CFStringRef value) {
  if (!value) return QString();
  const CFIndex length = CFStringGetLength(value);
  // Both string types count UTF-16 units, so the length fits exactly and the uninitialised buffer
  // is wholly overwritten below.
  QString text(static_cast<int>(length), Qt::Uninitialized);
  CFStringGetCharacters(value, CFRangeMake(0, length), reinterpret_cast<UniChar*>(text.data()));
  return text;
}

CFStringRef createCFString(const QString& text) {
  return CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(text.utf16()), text.size());
}

void retainDict(CFDictionaryRef& slot, CFDictionaryRef value) {
  // Retained before the old value is released: if both are the same object, releasing first could
  // destroy it. A null value just empties the slot.
  if (value) CFRetain(value);
  if (slot) CFRelease(slot);
  slot = value;
}

}  // namespace pcbundle

#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>

namespace pcbundle {

bool sameBlendingOptions(const ZRCoreStackBundle& a, const ZRCoreStackBundle& b) {
  ZRCoreStackItem* x = a.blendingOptionsItem();
  ZRCoreStackItem* y = b.blendingOptionsItem();
  // Two bundles that both lack the item count as equal; if only one has it, they differ.
  if (!x || !y) return !x && !y;
  return x->compareInfo(*y);
}

int32_t computeAutoValues(const ZRCoreStackBundle* bundle, const ZRCoreFilter* filter, int32_t function,
                          CFDictionaryRef& values) {
  // Cleared first, so that every failure leaves the caller with null and nothing to release.
  values = nullptr;
  ZRCoreStackCtrlr* ctrlr = bundle ? bundle->stackCtrlr() : nullptr;
  if (!ctrlr || !filter) return PC_LOGGED(kZRObjectNotObtainedErr);
  ZRCoreImage* mip = nullptr;
  int32_t result = ctrlr->createGammaCorrectedAutoMip(mip);
  if (result != kZRNoErr) return PC_LOGGED(result);
  CFMutableDictionaryRef made = nullptr;
  result = filter->createAutoValues(function, mip, made);
  // Released before the result is checked, so that success and failure both give the mip back.
  mip->Release();
  if (result != kZRNoErr) return PC_LOGGED(result);
  values = made;
  return kZRNoErr;
}

}  // namespace pcbundle
