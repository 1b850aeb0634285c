// KEFilterDataMasterOpacity: the legacy Master Opacity record ("Master Opacity",
// "filterMasterOpacity"), the layer that stands for the whole preset's blending. It keeps no
// parameter of its own: its strength and blend mode are those of the engine base's blending
// options, its on-off state the engine's enabled flag ("masterOpacityEnabled" takes a
// boolean, though no control answers for it). Version key "masterOpacityVersion".
//
// Two master opacity records never compare equal (the base comparison).
#pragma once

#include "KEFilterData.h"

class KEFilterDataMasterOpacity : public KEFilterData {
 public:
  static constexpr int32_t kVersion = 8;

  explicit KEFilterDataMasterOpacity(CFStringRef key);
  ~KEFilterDataMasterOpacity() override;

  int32_t strength() const;
  void setStrength(int32_t value);
  ZRBlendMode blendMode() const;
  void setBlendMode(ZRBlendMode mode);
  // The blending options at their defaults and no bug mask.
  bool isDefault() const;

  // The engine's reset, then switched on.
  void reset() override;
  bool setValue(const ZRString& key, ZRVariant& value, bool flag) override;
  bool supportsControl(const ZRString& key) override;
  void initWithPresetData(CFMutableDictionaryRef data) override;
  CFMutableDictionaryRef presetData() override;
};
