// KEFilterDataTexturizer: the legacy Texturizer record ("Texturizer", "filterTexturizer"):
// a texture of the shared texture collection, named by "textureCategory", "textureFile"
// and "textureUser", laid over the photo with "mode" ('over'), "strength" (80), "hue",
// "saturation", "lightness", "rotation", "scale" (0 each), "flipHorizontal" and
// "flipVertical" (false). Version key "texturizerVersion"; presets before version 2 named
// only the texture's file.
//
// A loaded selection that the collection lacks stays as stored until the next validation
// (reloadAssets); loading the texture then finds no item and makes no image.
#pragma once

#include "KEFilterDataAssetRecord.h"

class KEFilterDataTexturizer : public KEFilterDataAssetRecord {
 public:
  explicit KEFilterDataTexturizer(CFStringRef key);
  ~KEFilterDataTexturizer() override;

  void setMode(ZRBlendMode value);
  void setStrength(int32_t value);
  void setScale(int32_t value);
  void setHue(int32_t value);
  void setSaturation(int32_t value);
  void setLightness(int32_t value);
  void setRotation(int32_t value);
  void setFlipHorizontal(bool value);
  void setFlipVertical(bool value);
  ZRBlendMode mode() const;
  int32_t strength() const;
  int32_t scale() const;
  int32_t hue() const;
  int32_t saturation() const;
  int32_t lightness() const;
  int32_t rotation() const;
  bool flipHorizontal() const;
  bool flipVertical() const;

  QString texture() const { return item(); }
  void setTexture(const QString& name) { setItem(name); }
  void releaseAllTextures() { releaseAllImages(); }
  void loadTextureAtMipLevel(int mip) { loadImageAtMipLevel(mip); }
  __ZRImage* getTextureCopyAtMipLevel(int mip) { return getImageCopyAtMipLevel(mip); }
  int32_t currentTextureIndex() const { return currentItemIndex(); }

  bool setValue(const ZRString& key, ZRVariant& value, bool flag) override;
  bool supportsControl(const ZRString& key) override;
  void initWithPresetData(CFMutableDictionaryRef data) override;
  bool isEqual(const KEFilterData& other) const override;
};
