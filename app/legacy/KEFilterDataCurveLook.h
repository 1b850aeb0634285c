// KEFilterDataCurveLook: the common form of the legacy records whose look is a curves style
// preset (Vintage, Cross Process, Lens Flare): a parameter table as KEFilterDataTable, and a
// style key naming the current KEPresetCurves of the record's style list, which is read from
// the earlier product's style folder when the record is made.
//
// The style key takes an index into the listed styles in setValue (an index outside them
// keeps the current style and answers false) and a stored curves preset in a layer
// dictionary (KEPresetCurves::loadStoredStyle: the listed style of its name takes its
// curves, else the list's custom entry carries it). Records compare their current styles by
// name, and write the current style's form under the key.
#pragma once

#include "KECurves.h"
#include "KEFilterDataTable.h"

#include <ZRCore/ZRImage.h>

class KEPresetCurves;

class KEFilterDataCurveLook : public KEFilterDataTable {
 public:
  ~KEFilterDataCurveLook() override;

  // <system folder>/<style folder>/
  ZRString stylePresetFolder() const;
  int32_t stylePresetCount() const { return presetCount(); }
  // +1: the image file at the path, or null.
  __ZRImage* loadStylePresetIcon(const ZRString& path) const { return loadImageFile(path); }
  // The current style preset (lent).
  KEPresetCurves* presetCurves() const;

  // The current style's tables (identity rows when the record has no style).
  int32_t getRGBCurves(KECurveTable out) const;
  int32_t getCompositeCurves(KECurveTable out) const;
  int32_t getCombinedCurves(KECurveTable out, KECurves::ConcatFunction concat = nullptr) const;

  bool setValue(const ZRString& key, ZRVariant& value, bool flag) override;
  bool supportsControl(const ZRString& key) override;
  void initWithPresetData(CFMutableDictionaryRef data) override;
  CFMutableDictionaryRef presetData() override;
  bool isEqual(const KEFilterData& other) const override;

 protected:
  KEFilterDataCurveLook(CFStringRef key, const KEFilterParams& params, CFStringRef versionKey, CFStringRef styleKey,
                        const char* styleFolder);

 private:
  bool isStyleKey(const ZRString& key) const;

  CFStringRef mStyleKey;     // borrowed constant
  const char* mStyleFolder;  // borrowed constant
};
