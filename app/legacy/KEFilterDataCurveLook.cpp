/*
 * Adds a selectable curves style to a table of plain parameters. The constructor fills the style
 * list, and the curve getters then ask whichever style is current. The style key is handled here
 * on its way in and out, by index from a control and as a dictionary from a layer, while other
 * keys go on to the table base.
 */
#include "KEFilterDataCurveLook.h"

#include <CoreFoundation/ZRCFRef.h>
#include "KECurvesPresetFactory.h"
#include "KEPresetCurves.h"

#include <HBX/EEPresetValues.h>

KEFilterDataCurveLook::KEFilterDataCurveLook(CFStringRef key, const KEFilterParams& params, CFStringRef versionKey,
                                             CFStringRef styleKey, const char* styleFolder)
    : KEFilterDataTable(key, params, versionKey),
      mStyleKey(styleKey),
      mStyleFolder(styleFolder) {
  KECurvesPresetFactory factory;
  loadStylePresets(mStyleFolder, factory, new KEPresetCurves(), false);
}

KEFilterDataCurveLook::~KEFilterDataCurveLook() = default;

ZRString KEFilterDataCurveLook::stylePresetFolder() const { return styleFolderPath(mStyleFolder); }

// The cast gives null when there is no current entry or when it is not a curves preset, so callers
// test the result.
KEPresetCurves* KEFilterDataCurveLook::presetCurves() const { return dynamic_cast<KEPresetCurves*>(data()); }

int32_t KEFilterDataCurveLook::getRGBCurves(KECurveTable out) const {
  KEPresetCurves* curves = presetCurves();
  // An empty curve list stands in for a missing style, so the caller's table is still filled.
  return curves ? curves->getRGBCurves(out) : KECurves::getRGBCurves(KECurveList{}, out);
}

int32_t KEFilterDataCurveLook::getCompositeCurves(KECurveTable out) const {
  KEPresetCurves* curves = presetCurves();
  return curves ? curves->getCompositeCurves(out) : KECurves::getCompositeCurves(KECurveList{}, out);
}

int32_t KEFilterDataCurveLook::getCombinedCurves(KECurveTable out, KECurves::ConcatFunction concat) const {
  KEPresetCurves* curves = presetCurves();
  return curves ? curves->getCombinedCurves(out, concat) : KECurves::getCombinedCurves(KECurveList{}, out, concat);
}

bool KEFilterDataCurveLook::isStyleKey(const ZRString& key) const {
  CFStringRef text = key.toCFString();
  return text && CFEqual(text, mStyleKey);
}

bool KEFilterDataCurveLook::setValue(const ZRString& key, ZRVariant& value, bool flag) {
  // Tested first, so that the index selects a style and is not handled as a plain parameter.
  if (isStyleKey(key)) return selectStyleByIndex(value);
  return KEFilterDataTable::setValue(key, value, flag);
}

bool KEFilterDataCurveLook::supportsControl(const ZRString& key) {
  return isStyleKey(key) || KEFilterDataTable::supportsControl(key);
}

void KEFilterDataCurveLook::initWithPresetData(CFMutableDictionaryRef data) {
  KEFilterDataTable::initWithPresetData(data);
  if (!data) return;
  // Without a stored style the current one stays.
  if (CFDictionaryRef style = EEPresetValues::readDictionary(data, mStyleKey)) {
    KEPresetCurves::loadStoredStyle(*this, style);
  }
}

CFMutableDictionaryRef KEFilterDataCurveLook::presetData() {
  // With no current style, or one that gives no dictionary, nothing is written and the value
  // already under the style key stays.
  KEPresetCurves* curves = presetCurves();
  if (curves) {
    CFMutableDictionaryRef form = curves->presetData();
    // A copy: the style's own dictionary changes with the style and goes with it.
    ZRCFRef<CFMutableDictionaryRef> copy(form ? CFDictionaryCreateMutableCopy(nullptr, 0, form) : nullptr);
    if (copy) mCommonData.setDictionaryValue(mStyleKey, copy.get());
  }
  return KEFilterDataTable::presetData();
}

bool KEFilterDataCurveLook::isEqual(const KEFilterData& other) const {
  if (!KEFilterDataTable::isEqual(other)) return false;
  // Only the names count here: two records on the same named style are equal even if its curves
  // differ between them.
  return currentStyleName() == static_cast<const KEFilterDataCurveLook&>(other).currentStyleName();
}
