/*
 * Keeps a watermark's four numbers as entries of mCommonData, so the accessors read and write the
 * dictionary directly and hold no copies. The picture lives in two places, a counted bookmark
 * object and its information dictionary, and setFileBookmark updates both when given a bookmark.
 */
#include "KLWatermarkPreset.h"

#include "KLPresetXMLData.h"

#include <ZRCore/ZRUtils.h>
#include <ZRQtBase/ZRBookmark.h>

namespace {

const CFStringRef kSize = CFSTR("size");
const CFStringRef kInset = CFSTR("inset");
const CFStringRef kOpacity = CFSTR("opacity");
const CFStringRef kLocation = CFSTR("location");
const CFStringRef kFileBookmark = CFSTR("file_bookmark");

}  // namespace

KLWatermarkPreset::~KLWatermarkPreset() {
  if (mBookmark) mBookmark->Release();
}

void KLWatermarkPreset::initWithPresetData(CFMutableDictionaryRef data) {
  auto* bookmark = new ZRBookmark();
  ZRPreset::initWithPresetData(data);
  if (data) {
    const ZRPresetData source{static_cast<CFDictionaryRef>(data)};
    // Absent settings are written as 0 too, so after loading from a dictionary all four keys
    // exist.
    for (CFStringRef key : {kSize, kInset, kOpacity, kLocation}) mCommonData.setIntValue(key, source.getIntValue(key, 0));
    // A missing or foreign entry leaves the bookmark empty: the preset then has no picture.
    if (CFDictionaryRef info = source.getDictionaryValue(kFileBookmark)) bookmark->load(info);
  }
  setFileBookmark(bookmark);
  // setFileBookmark took its own reference, so this drops the one from new and leaves the
  // preset's.
  bookmark->Release();
}

void KLWatermarkPreset::deletePreset() { delete this; }

CFDataRef KLWatermarkPreset::createXMLData() { return ZRUtilsCreateXMLData(nullptr, presetData()); }

KLWatermarkPreset* KLWatermarkPreset::createFromXMLData(CFDataRef data) { return KLCreatePresetFromXMLData<KLWatermarkPreset>(data); }

int KLWatermarkPreset::size() const { return mCommonData.getIntValue(kSize, 0); }
void KLWatermarkPreset::setSize(int size) { mCommonData.setIntValue(kSize, size); }
int KLWatermarkPreset::inset() const { return mCommonData.getIntValue(kInset, 0); }
void KLWatermarkPreset::setInset(int inset) { mCommonData.setIntValue(kInset, inset); }
int KLWatermarkPreset::opacity() const { return mCommonData.getIntValue(kOpacity, 0); }
void KLWatermarkPreset::setOpacity(int opacity) { mCommonData.setIntValue(kOpacity, opacity); }
int KLWatermarkPreset::location() const { return mCommonData.getIntValue(kLocation, 0); }
void KLWatermarkPreset::setLocation(int location) { mCommonData.setIntValue(kLocation, location); }

void KLWatermarkPreset::setFileBookmark(ZRBookmark* bookmark) {
  // The new reference is taken before the old one is dropped: when the same bookmark is set again,
  // releasing first could destroy it while it is still needed.
  if (bookmark) bookmark->AddRef();
  if (mBookmark) mBookmark->Release();
  mBookmark = bookmark;
  if (!bookmark) return;
  // The information is a copy owned here, hence the release once it is stored.
  if (CFDictionaryRef info = bookmark->getInfoCopy()) {
    mCommonData.setDictionaryValue(kFileBookmark, info);
    CFRelease(info);
  }
}

ZRPreset* KLWatermarkPresetFactory::create() { return new KLWatermarkPreset(); }
