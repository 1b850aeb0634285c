/*
 * Holds a colour as four integers in a Core Foundation dictionary, so the live colour and its
 * stored form are the same data. Access goes through data(), which gives null when the dictionary
 * could not be made; getters then return defaults and setters do nothing. Copying moves the four
 * values between separate dictionaries. presetData() hands out the stored form, and
 * initWithPresetData() takes the values back from one.
 */
#include "ZRColor.h"

#include "ZRErrors.h"
#include "ZRLog.h"

#include <new>

namespace {

CFStringRef KeyRed() { return CFSTR("red"); }
CFStringRef KeyGreen() { return CFSTR("green"); }
CFStringRef KeyBlue() { return CFSTR("blue"); }
CFStringRef KeyAlpha() { return CFSTR("alpha"); }
CFStringRef KeyVersion() { return CFSTR("qColorVersion"); }

constexpr int kDefaultComponent = 0;
constexpr int kDefaultAlpha = 255;
constexpr int kStoredFormVersion = 1;

// The colour data over a dictionary made here rather than by the wrapper: a wrapper that
// creates its own dictionary empties it when it is destroyed, and a colour's stored form
// is handed out (presetData) to be kept in settings that outlive the colour.
std::unique_ptr<ZRPresetData> NewColorData() {
  CFMutableDictionaryRef dictionary = CFDictionaryCreateMutable(
      kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  if (!dictionary) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return nullptr;
  }
  std::unique_ptr<ZRPresetData> data(new (std::nothrow) ZRPresetData(dictionary));  // retains it
  // The wrapper has its own reference by now, so the creating one is dropped. If the wrapper could
  // not be allocated, this release frees the dictionary.
  CFRelease(dictionary);
  if (!data) ZR_LOG_EVENT(kZRAllocationErr);
  return data;
}

// Maps 0..255 to 0..1, for example 51 to 0.2. The double divisor avoids integer division; values
// outside the range are not clamped.
float Fraction(int component) { return static_cast<float>(component / 255.0); }

}  // namespace

// Writes no components: the getters' defaults make the empty dictionary read as 0, 0, 0, 255.
ZRColor::ZRColor() : mData(NewColorData()) {}

ZRColor::ZRColor(int red, int green, int blue, int alpha) : mData(NewColorData()) { setRgb(red, green, blue, alpha); }

// The dictionary must exist before the assignment, because the setters write into it.
ZRColor::ZRColor(const ZRColor& other) : mData(NewColorData()) { *this = other; }

ZRColor::~ZRColor() = default;

ZRPresetData* ZRColor::data() const {
  if (!mData || !mData->mutableDictionary()) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return nullptr;
  }
  return mData.get();
}

// The same test as data(), but without logging an event when it fails.
bool ZRColor::isValid() const { return mData && mData->mutableDictionary(); }

void ZRColor::clear() { setRgb(kDefaultComponent, kDefaultComponent, kDefaultComponent, kDefaultAlpha); }

int ZRColor::red() const {
  const ZRPresetData* d = data();
  return d ? d->getIntValue(KeyRed(), kDefaultComponent) : kDefaultComponent;
}

int ZRColor::green() const {
  const ZRPresetData* d = data();
  return d ? d->getIntValue(KeyGreen(), kDefaultComponent) : kDefaultComponent;
}

int ZRColor::blue() const {
  const ZRPresetData* d = data();
  return d ? d->getIntValue(KeyBlue(), kDefaultComponent) : kDefaultComponent;
}

int ZRColor::alpha() const {
  const ZRPresetData* d = data();
  return d ? d->getIntValue(KeyAlpha(), kDefaultAlpha) : kDefaultAlpha;
}

float ZRColor::redF() const { return Fraction(red()); }
float ZRColor::greenF() const { return Fraction(green()); }
float ZRColor::blueF() const { return Fraction(blue()); }
float ZRColor::alphaF() const { return Fraction(alpha()); }

ZRVec3F ZRColor::rgbF() const { return ZRVec3FMake(redF(), greenF(), blueF()); }

void ZRColor::setRed(int red) {
  if (ZRPresetData* d = data()) d->setIntValue(KeyRed(), red);
}

void ZRColor::setGreen(int green) {
  if (ZRPresetData* d = data()) d->setIntValue(KeyGreen(), green);
}

void ZRColor::setBlue(int blue) {
  if (ZRPresetData* d = data()) d->setIntValue(KeyBlue(), blue);
}

void ZRColor::setAlpha(int alpha) {
  if (ZRPresetData* d = data()) d->setIntValue(KeyAlpha(), alpha);
}

void ZRColor::setRgb(int red, int green, int blue, int alpha) {
  setRed(red);
  setGreen(green);
  setBlue(blue);
  setAlpha(alpha);
}

ZRColor& ZRColor::operator=(const ZRColor& other) {
  // Reading through the getters means that an invalid source is copied as 0, 0, 0, 255.
  if (this != &other) setRgb(other.red(), other.green(), other.blue(), other.alpha());
  return *this;
}

// Compares what the getters return, so a colour with no entries equals one explicitly set to 0, 0,
// 0, 255.
bool ZRColor::operator==(const ZRColor& other) const {
  if (this == &other) return true;
  return red() == other.red() && green() == other.green() && blue() == other.blue() && alpha() == other.alpha();
}

bool ZRColor::operator!=(const ZRColor& other) const { return !(*this == other); }

void ZRColor::initWithPresetData(CFMutableDictionaryRef stored) {
  if (!stored) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  const ZRDictionary source{static_cast<CFDictionaryRef>(stored)};
  // A missing or non-numeric entry becomes its default and does not keep the old component: a
  // source holding only red 10 gives 10, 0, 0, 255.
  setRgb(source.getIntValue(KeyRed(), kDefaultComponent), source.getIntValue(KeyGreen(), kDefaultComponent),
         source.getIntValue(KeyBlue(), kDefaultComponent), source.getIntValue(KeyAlpha(), kDefaultAlpha));
}

CFMutableDictionaryRef ZRColor::presetData() {
  ZRPresetData* d = data();
  if (!d) return nullptr;
  d->setIntValue(KeyVersion(), kStoredFormVersion);
  return d->getPresetData();
}

// The object must have been created with new, and nothing may use it after this call.
void ZRColor::deletePreset() { delete this; }
