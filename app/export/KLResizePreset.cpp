/*
 * Stores the resize settings as typed entries of the preset dictionary and gives each a setter and
 * a getter, mostly generated by four macros. Loading walks one key table and writes a value for
 * every key in it, while the accessors name their keys again as literals, so a new setting needs
 * an entry in both places. The wrap thickness is written by hand because its rounding depends on
 * its unit, and its two setters cooperate so that either may be called first. The bookmark is the
 * one piece of state held outside the dictionary, as a counted reference.
 */
#include "KLResizePreset.h"

#include "KLPresetXMLData.h"

#include <ZRCore/ZRUtils.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <cmath>

namespace {

// How a value is stored, and so which typed getter and setter copy it. Switches are Int: they are
// kept as 1 or 0.
enum class Kind { Int, Real, Text };
// The kind must agree with the accessor macro used for the same name, or loading would read the
// value as one type and the getter as another.
struct Key {
  CFStringRef name;
  Kind kind;
};

// Every setting key in the order loading copies them.
const Key kKeys[] = {
    {CFSTR("PhotoSizeEnabled"), Kind::Int},
    {CFSTR("ResizeToFit"), Kind::Int},
    {CFSTR("PhotoSizePresetName"), Kind::Text},
    {CFSTR("WidthPref"), Kind::Real},
    {CFSTR("HeightPref"), Kind::Real},
    {CFSTR("UnitsPref"), Kind::Int},
    {CFSTR("ResolutionPref"), Kind::Real},
    {CFSTR("DocResUnitsPref"), Kind::Int},
    {CFSTR("ImageType"), Kind::Int},
    {CFSTR("Algorithm"), Kind::Int},
    {CFSTR("BiasYPref"), Kind::Int},
    {CFSTR("ThresholdPref"), Kind::Int},
    {CFSTR("Smoothness"), Kind::Int},
    {CFSTR("SharpeningEnabledPref"), Kind::Int},
    {CFSTR("SharpeningAlgoType"), Kind::Int},
    {CFSTR("SharpeningPrefRadius"), Kind::Int},
    {CFSTR("SharpeningPrefAmount"), Kind::Int},
    {CFSTR("SharpeningPrefHiliteThreshold"), Kind::Int},
    // The key's spelling is what stored presets and the module use.
    {CFSTR("SharpeningPrefShadowThresholx"), Kind::Int},
    {CFSTR("SharpeningPrefMethod"), Kind::Int},
    {CFSTR("TilingEnabled"), Kind::Int},
    {CFSTR("TilingUseCount"), Kind::Int},
    {CFSTR("TilingColumns"), Kind::Int},
    {CFSTR("TilingRows"), Kind::Int},
    {CFSTR("TilingWidth"), Kind::Real},
    {CFSTR("TilingHeight"), Kind::Real},
    {CFSTR("TilingOverlap"), Kind::Real},
    {CFSTR("TilingSizeUnits"), Kind::Int},
    {CFSTR("TilingOverlapUnits"), Kind::Int},
    {CFSTR("TilingFileType"), Kind::Int},
    {CFSTR("TilingFileName"), Kind::Text},
    {CFSTR("Dynamic"), Kind::Int},
    {CFSTR("GalleryWrapEnabled"), Kind::Int},
    {CFSTR("GalleryWrapMethod"), Kind::Int},
    {CFSTR("GalleryWrapThickness"), Kind::Real},
    {CFSTR("GalleryWrapUnits"), Kind::Int},
    {CFSTR("GalleryWrapOverlayColorR"), Kind::Real},
    {CFSTR("GalleryWrapOverlayColorG"), Kind::Real},
    {CFSTR("GalleryWrapOverlayColorB"), Kind::Real},
    {CFSTR("GalleryWrapOverlayColorA"), Kind::Real},
};

// These keys have hand-written accessors. The two wrap names also stand in the table above, with
// the same spelling; the bookmark key does not, so loading does not copy it through the table.
const CFStringRef kGWThickness = CFSTR("GalleryWrapThickness");
const CFStringRef kGWUnits = CFSTR("GalleryWrapUnits");
const CFStringRef kFileBookmark = CFSTR("file_bookmark");

// Rounds to the nearest hundredth, halves away from zero: 2.746 becomes 274.6, then 275, then
// 2.75.
double twoDecimals(double value) { return std::round(value * 100.0) / 100.0; }

}  // namespace

// An image type outside the table leaves both outputs untouched, so the caller must look at the
// answer before using them.
bool KLResizePreset::imageTypeDefaults(int imageType, int& biasY, int& threshold) {
  // Each row is bias, then threshold, and the row number is the image type: type 3 gives a bias of
  // 4 and a threshold of 50.
  static const int kTable[5][2] = {{3, 25}, {2, 10}, {3, 20}, {4, 50}, {4, 100}};
  if (imageType < 0 || imageType > 4) return false;
  biasY = kTable[imageType][0];
  threshold = kTable[imageType][1];
  return true;
}

// Gives back the reference that setFileBookmark took.
KLResizePreset::~KLResizePreset() {
  if (mBookmark) mBookmark->Release();
}

// Null data reaches the base class but leaves the setting keys as they are, so a getter still
// falls back to its default for an absent key.
void KLResizePreset::initWithPresetData(CFMutableDictionaryRef data) {
  ZRPreset::initWithPresetData(data);
  if (!data) return;
  // The settings are read from the caller's dictionary directly, so this copy does not depend on
  // which keys the base class takes over.
  const ZRPresetData source{static_cast<CFDictionaryRef>(data)};
  for (const Key& key : kKeys) {
    switch (key.kind) {
      case Kind::Int:
        // A missing key is written out as 0 rather than skipped, which also overwrites a value
        // left from an earlier load.
        mCommonData.setIntValue(key.name, source.getIntValue(key.name, 0));
        break;
      case Kind::Real:
        mCommonData.setDoubleValue(key.name, source.getDoubleValue(key.name, 0.0));
        break;
      case Kind::Text: {
        CFStringRef text = source.getStringValue(key.name, nullptr);
        // Missing text becomes an empty string, so the key is present afterwards like the numeric
        // ones.
        mCommonData.setStringValue(key.name, text ? text : CFSTR(""));
        break;
      }
    }
  }
  // A thickness stored by an older writer obeys the unit's rule too.
  setGWThicknessUnit(getGWthicknessUnit());
}

// The preset must have been made with new, as the factory does, and must not be touched after this
// call.
void KLResizePreset::deletePreset() { delete this; }

CFDataRef KLResizePreset::createXMLData() { return ZRUtilsCreateXMLData(nullptr, presetData()); }

KLResizePreset* KLResizePreset::createFromXMLData(CFDataRef data) { return KLCreatePresetFromXMLData<KLResizePreset>(data); }

// Any positive number reads as true; 0, a negative number and an absent key read as false.
bool KLResizePreset::boolValue(CFStringRef key) const { return mCommonData.getIntValue(key, 0) > 0; }

// CFSTR takes a string literal, so the accessors are generated by macros with the key pasted in
// rather than by a function that receives its name. Values are stored as given, without a range
// check.
#define KL_INT_KEY(setter, getter, key)                                                \
  void KLResizePreset::setter(int value) { mCommonData.setIntValue(CFSTR(key), value); } \
  int KLResizePreset::getter() const { return mCommonData.getIntValue(CFSTR(key), 0); }
// Writes exactly 1 or 0, while the getter goes through boolValue and accepts any positive number.
#define KL_BOOL_KEY(setter, getter, key)                                                      \
  void KLResizePreset::setter(bool value) { mCommonData.setIntValue(CFSTR(key), value ? 1 : 0); } \
  bool KLResizePreset::getter() const { return boolValue(CFSTR(key)); }
#define KL_REAL_KEY(setter, getter, key)                                                      \
  void KLResizePreset::setter(double value) { mCommonData.setDoubleValue(CFSTR(key), value); } \
  double KLResizePreset::getter() const { return mCommonData.getDoubleValue(CFSTR(key), 0.0); }
// The setter owns the CFString it creates and releases it once the dictionary has been given the
// value. The getter passes a null string on when the key is absent.
#define KL_TEXT_KEY(setter, getter, key)                                                        \
  void KLResizePreset::setter(const QString& value) {                                           \
    CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(value);                    \
    mCommonData.setStringValue(CFSTR(key), text);                                               \
    if (text) CFRelease(text);                                                                  \
  }                                                                                             \
  QString KLResizePreset::getter() const {                                                      \
    return ZRQtStringUtils::createQStringFromCFStringRef(mCommonData.getStringValue(CFSTR(key), nullptr)); \
  }

// Each literal has to match its entry in kKeys letter for letter, including the odd spelling of
// the shadow threshold. A key spelled differently here would still work within one object but
// would not be restored by loading.
KL_BOOL_KEY(setPhotoSizeEnabled, getPhotoSizeEnabled, "PhotoSizeEnabled")
KL_INT_KEY(setResizeToFit, getResizeToFix, "ResizeToFit")
KL_TEXT_KEY(setPhotoSizePresetName, getPhotoSizePresetName, "PhotoSizePresetName")
KL_REAL_KEY(setWidth, getWidth, "WidthPref")
KL_REAL_KEY(setHeight, getHeight, "HeightPref")
KL_INT_KEY(setResizeUnit, getResizeUnit, "UnitsPref")
KL_REAL_KEY(setResolution, getResolution, "ResolutionPref")
KL_INT_KEY(setResUnit, getResUnit, "DocResUnitsPref")
KL_INT_KEY(setImageType, getImageType, "ImageType")
KL_INT_KEY(setAlgorithm, getAlgorithm, "Algorithm")
KL_INT_KEY(setBiasY, getBiasY, "BiasYPref")
KL_INT_KEY(setThreshold, getThreshold, "ThresholdPref")
KL_INT_KEY(setSmoothness, getSmoothness, "Smoothness")
KL_BOOL_KEY(setSharpeningEnabled, getSharpeningEnabled, "SharpeningEnabledPref")
KL_INT_KEY(setSharpeningAlgoType, getSharpeningAlgoType, "SharpeningAlgoType")
KL_INT_KEY(setSharpeningRadius, getSharpeningRadius, "SharpeningPrefRadius")
KL_INT_KEY(setSharpeningAmount, getSharpeningAmount, "SharpeningPrefAmount")
KL_INT_KEY(setSharpeningHiliteThreshold, getSharpeningHiliteThreshold, "SharpeningPrefHiliteThreshold")
KL_INT_KEY(setSharpeningShadowThreshold, getSharpeningShadowThreshold, "SharpeningPrefShadowThresholx")
KL_INT_KEY(setSharpeningMethod, getSharpeningMethod, "SharpeningPrefMethod")
KL_BOOL_KEY(setTilingEnabled, getTilingEnabled, "TilingEnabled")
KL_BOOL_KEY(setTilingUseCount, getTilingUseCount, "TilingUseCount")
KL_INT_KEY(setTilingCols, getTilingCols, "TilingColumns")
KL_INT_KEY(setTilingRows, getTilingRows, "TilingRows")
KL_REAL_KEY(setTilingWidth, getTilingWidth, "TilingWidth")
KL_REAL_KEY(setTilingHeight, getTilingHeight, "TilingHeight")
KL_REAL_KEY(setTilingOverlap, getTilingOverlap, "TilingOverlap")
KL_INT_KEY(setTilingSizeUnit, getTilingSizeUnit, "TilingSizeUnits")
KL_INT_KEY(setTilingOverlapUnit, getTilingOverlapUnit, "TilingOverlapUnits")
KL_INT_KEY(setTilingFileType, getTilingFileType, "TilingFileType")
KL_TEXT_KEY(setTilingFileName, getTilingFileName, "TilingFileName")
KL_INT_KEY(setDynamic, getDynamic, "Dynamic")
KL_BOOL_KEY(setGWEnable, getGWEnable, "GalleryWrapEnabled")
KL_INT_KEY(setGWType, getGWType, "GalleryWrapMethod")
KL_REAL_KEY(setGWOverlayColorR, getGWOverlayColorR, "GalleryWrapOverlayColorR")
KL_REAL_KEY(setGWOverlayColorG, getGWOverlayColorG, "GalleryWrapOverlayColorG")
KL_REAL_KEY(setGWOverlayColorB, getGWOverlayColorB, "GalleryWrapOverlayColorB")
KL_REAL_KEY(setGWOverlayColorA, getGWOverlayColorA, "GalleryWrapOverlayColorA")

#undef KL_INT_KEY
#undef KL_BOOL_KEY
#undef KL_REAL_KEY
#undef KL_TEXT_KEY

void KLResizePreset::setGWThickness(double thickness) {
  // Before its unit is known the value keeps two decimals; setting the unit settles it.
  const bool pixels = mCommonData.containsKey(kGWUnits) && getGWthicknessUnit() == TDU_PIXELS;
  // An absent unit reads as 0, which equals TDU_PIXELS, so the key's presence has to be tested as
  // well. Without that test, 2.7 set before its unit of inches would already have been cut to 2.
  mCommonData.setDoubleValue(kGWThickness, pixels ? std::trunc(thickness) : twoDecimals(thickness));
}

double KLResizePreset::getGWthickness() const { return mCommonData.getDoubleValue(kGWThickness, 0.0); }

// Truncation cannot be undone: 12.9 inches switched to pixels becomes 12 and stays 12 when the
// unit goes back to inches. No conversion between units takes place; only the fraction is dropped.
void KLResizePreset::setGWThicknessUnit(int unit) {
  mCommonData.setIntValue(kGWUnits, unit);
  // A thickness written before its unit follows the unit's rule now.
  if (unit == TDU_PIXELS && mCommonData.containsKey(kGWThickness))
    mCommonData.setDoubleValue(kGWThickness, std::trunc(getGWthickness()));
}

int KLResizePreset::getGWthicknessUnit() const { return mCommonData.getIntValue(kGWUnits, 0); }

void KLResizePreset::setFileBookmark(ZRBookmark* bookmark) {
  // The new reference is taken before the old one is dropped, so setting the bookmark already held
  // cannot destroy it in between.
  if (bookmark) bookmark->AddRef();
  if (mBookmark) mBookmark->Release();
  mBookmark = bookmark;
  if (!bookmark) return;
  // The info dictionary is a copy owned here and is released after it has been stored.
  if (CFDictionaryRef info = bookmark->getInfoCopy()) {
    mCommonData.setDictionaryValue(kFileBookmark, info);
    CFRelease(info);
  }
}

// Allocated with new to match deletePreset, which deletes the object itself.
ZRPreset* KLResizePresetFactory::create() { return new KLResizePreset(); }
