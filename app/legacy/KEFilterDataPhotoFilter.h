// KEFilterDataPhotoFilter: the legacy Photo Filter record ("Photo Filter",
// "filterPhotoFilter"): one or two colours (held by the record, opaque black, written as
// colour dictionaries "color1" and "color2") laid over the photo, by "photoFilterType" 0
// over the whole image, 1 graduated by a position preset, 2 two colours split by it, 3
// radially; "strength1", "strength2" (50), "polarizer", "baseSaturation" (0), "mode"
// ('over' when made, 0 when a layer lacks it), the radial "radialTransition",
// "radialSize" (50) and "radialDirection" (0), and "xPosition", "yPosition" (0), which no
// layer sets and no comparison reads. The placement is a KEPresetPhotoFilter of the
// "PhotoFilterPresets" style folder, written under "positionPreset". Version key
// "photoFilterVersion"; a layer without it counts as current.
//
// Presets before version 8 kept everything in "photoFilterData" with the placement as a
// horizontal and vertical position: that position is projected onto the direction of the
// stored angle and becomes the custom position preset's distance.
#pragma once

#include "KEFilterData.h"

class KEPresetPhotoFilter;

typedef int32_t PhotoFilterType;
typedef int32_t PhotoFilterRadialDirectionType;

class KEFilterDataPhotoFilter : public KEFilterData {
 public:
  static constexpr int32_t kVersion = 8;

  explicit KEFilterDataPhotoFilter(CFStringRef key);
  ~KEFilterDataPhotoFilter() override;

  void setFilterType(PhotoFilterType value);
  void setStrength1(int32_t value);
  void setStrength2(int32_t value);
  void setXPos(int32_t value);
  void setYPos(int32_t value);
  void setPolarizer(int32_t value);
  void setBaseSaturation(int32_t value);
  void setMode(ZRBlendMode value);
  void setRadialDirection(PhotoFilterRadialDirectionType value);
  void setRadialTransition(int32_t value);
  void setRadialSize(int32_t value);
  void setPhotoFilterPositionPreset(int32_t value);
  void setColor1(const ZRColor& color);
  void setColor2(const ZRColor& color);
  PhotoFilterType filterType() const;
  int32_t strength1() const;
  int32_t strength2() const;
  int32_t xPos() const;
  int32_t yPos() const;
  int32_t polarizer() const;
  int32_t baseSaturation() const;
  ZRBlendMode mode() const;
  PhotoFilterRadialDirectionType radialDirection() const;
  int32_t radialTransition() const;
  int32_t radialSize() const;
  // The integer under "positionPreset"; 0 once the stored form holds a dictionary there.
  int32_t photoFilterPositionPreset() const;
  ZRColor color1() const { return mColor1; }
  ZRColor color2() const { return mColor2; }

  // The current position preset (lent), or null; the number of listed ones; their folder.
  KEPresetPhotoFilter* presetPhotoFilter() const;
  int32_t positionPresetCount() const { return presetCount(); }
  ZRString positionPresetFolder() const;
  static __ZRImage* loadPositionPresetIcon(const ZRString& path) { return loadImageFile(path); }

  // The distance of an older preset's position (x, y) along the direction of `rotation`
  // degrees, rounded with halves up and held to -100 .. 100.
  static int32_t olderDistance(int32_t rotation, int32_t x, int32_t y);

  // The eleven integers and the current position preset of `other`; the colours stay.
  KEFilterDataPhotoFilter& operator=(const KEFilterDataPhotoFilter& other);

  bool undo(EEUndoCommand* command) override;
  bool redo(EEUndoCommand* command) override;
  bool setValue(const ZRString& key, ZRVariant& value, bool flag) override;
  bool supportsControl(const ZRString& key) override;
  void initWithPresetData(CFMutableDictionaryRef data) override;
  CFMutableDictionaryRef presetData() override;
  bool isEqual(const KEFilterData& other) const override;

 private:
  void loadOlderForm(CFDictionaryRef older);

  ZRColor mColor1;
  ZRColor mColor2;
};
