// KEFilterDataBorders: the legacy Borders record ("Borders", "filterBorders"): a border of
// the shared border collection, named by "borderCategory", "borderFile" and "borderUser",
// drawn with "mode" ('norm'), "strength" (100), "scale" (0.0, a real), "hue", "saturation",
// "lightness", "fitImage", "rotation" (0 each), "flipHorizontal" and "flipVertical"
// (false). Version key "bordersVersion"; presets before version 2 named only the border's
// file.
//
// The colouring keys "invert", "colorize" (false), "colorizeHue" (0), "colorizeSaturation"
// (100) and "colorizeLightness" (0) are taken by setValue and compared, but neither stored
// by the constructor nor read from a layer: their getters give those defaults until set.
//
// Every load ends in a validation: a selection the collection lacks becomes its first border.
#pragma once

#include "KEFilterDataAssetRecord.h"

class KEFilterDataBorders : public KEFilterDataAssetRecord {
 public:
  explicit KEFilterDataBorders(CFStringRef key);
  ~KEFilterDataBorders() override;

  void setMode(ZRBlendMode value);
  void setStrength(int32_t value);
  void setScale(float value);
  void setHue(int32_t value);
  void setSaturation(int32_t value);
  void setLightness(int32_t value);
  void setFitImage(int32_t value);
  void setRotation(int32_t value);
  void setFlipHorizontal(bool value);
  void setFlipVertical(bool value);
  void setInvert(bool value);
  void setColorize(bool value);
  void setColorizeHue(int32_t value);
  void setColorizeSaturation(int32_t value);
  void setColorizeLightness(int32_t value);
  ZRBlendMode mode() const;
  int32_t strength() const;
  float scale() const;
  int32_t hue() const;
  int32_t saturation() const;
  int32_t lightness() const;
  int32_t fitImage() const;
  int32_t rotation() const;
  bool flipHorizontal() const;
  bool flipVertical() const;
  bool invert() const;
  bool colorize() const;
  int32_t colorizeHue() const;
  int32_t colorizeSaturation() const;
  int32_t colorizeLightness() const;
  // The border is drawn by the shader when it is not fitted to the image.
  bool useShader() const { return fitImage() == 0; }

  QString border() const { return item(); }
  void setBorder(const QString& name) { setItem(name); }
  void releaseAllBorders() { releaseAllImages(); }
  void loadBorderAtMipLevel(int mip) { loadImageAtMipLevel(mip); }
  __ZRImage* getBorderCopyAtMipLevel(int mip) { return getImageCopyAtMipLevel(mip); }
  int32_t currentBorderIndex() const { return currentItemIndex(); }

  bool setValue(const ZRString& key, ZRVariant& value, bool flag) override;
  bool supportsControl(const ZRString& key) override;
  void initWithPresetData(CFMutableDictionaryRef data) override;
  bool isEqual(const KEFilterData& other) const override;
};
