// KEFilterDataSharpening: the legacy Sharpening record ("Sharpening", "filterSharpening").
// One of three methods, "type" 0 high pass, 1 progressive, 2 unsharp mask, with "strength"
// (50; 150 for the unsharp mask, whose strength runs to 500), "halo" (30), "unsharpHalo"
// (1.0, a real), the protections "protectDarks", "protectLights", "protectSkin" and the
// skin's "ethnicity" (0 each), "unsharpMaskProtection" (4), "progressiveProtection" (0) and
// "detail" (55). Version key "sharpenVersion".
//
// A comparison looks at the type, the blending options and then only at what the record's
// own method uses; the protections of darks, lights and skin are never compared.
#pragma once

#include "KEFilterDataTable.h"

typedef int32_t SharpenType;
enum : SharpenType { kSharpenTypeHighPass = 0, kSharpenTypeProgressive = 1, kSharpenTypeUnsharpMask = 2 };

class KEFilterDataSharpening : public KEFilterDataTable {
 public:
  static constexpr int32_t kDefaultStrength = 50;
  static constexpr int32_t kDefaultUnsharpStrength = 150;
  static constexpr int32_t kStrengthMin = 0;
  static constexpr int32_t kStrengthMax = 100;
  static constexpr int32_t kUnsharpStrengthMax = 500;

  explicit KEFilterDataSharpening(CFStringRef key);
  ~KEFilterDataSharpening() override;

  void setType(SharpenType value);
  void setStrength(int32_t value);
  void setHalo(int32_t value);
  void setUnsharpHalo(float value);
  void setProtectDarks(int32_t value);
  void setProtectLights(int32_t value);
  void setProtectSkin(int32_t value);
  void setEthnicity(int32_t value);
  void setUnsharpMaskProtection(int32_t value);
  void setProgressiveProtection(int32_t value);
  void setDetail(int32_t value);
  SharpenType type() const;
  int32_t strength() const;
  int32_t halo() const;
  float unsharpHalo() const;
  int32_t protectDarks() const;
  int32_t protectLights() const;
  int32_t protectSkin() const;
  int32_t ethnicity() const;
  int32_t unsharpMaskProtection() const;
  int32_t progressiveProtection() const;
  int32_t detail() const;

  // The strength slider of the current type: its default and range.
  int32_t defaultStrength() const;
  int32_t strengthMin() const;
  int32_t strengthMax() const;

  void initWithPresetData(CFMutableDictionaryRef data) override;
  bool isEqual(const KEFilterData& other) const override;
};
