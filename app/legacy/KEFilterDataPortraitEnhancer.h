// KEFilterDataPortraitEnhancer: the legacy Portrait Enhancer record ("Portrait Enhancer",
// "filterPortraitEnhancer"): blemish (50), smoothing (20), shine (0) and skin colour range
// (100), integers, and the skin colour (a colour dictionary, kSkinColorDef: 192, 100, 57,
// 255); every key a control and compared; version key "portraitEnhancerVersion". A stored
// skin colour is read by its components (held to 0 .. 255) and stored anew.
#pragma once

#include "KEFilterDataTable.h"

#include <ZRCore/ZRColor.h>

class KEFilterDataPortraitEnhancer : public KEFilterDataTable {
 public:
  static const ZRColor kSkinColorDef;

  explicit KEFilterDataPortraitEnhancer(CFStringRef key);
  ~KEFilterDataPortraitEnhancer() override;

  void setBlemishes(int32_t value);
  void setSmoothing(int32_t value);
  void setShine(int32_t value);
  void setSkinColorRange(int32_t value);
  int32_t blemishes() const;
  int32_t smoothing() const;
  int32_t shine() const;
  int32_t skinColorRange() const;
  void setSkinColor(const ZRColor& color);
  ZRColor skinColor() const;

  bool setValue(const ZRString& key, ZRVariant& value, bool flag) override;
  bool supportsControl(const ZRString& key) override;
  void initWithPresetData(CFMutableDictionaryRef data) override;
  bool isEqual(const KEFilterData& other) const override;
};
