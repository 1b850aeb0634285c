// KLResizePreset: everything the resize step of an export does to a photo (photo size,
// output sharpening, tiling, gallery wrap), kept as flat keys of the preset dictionary
// beside the common preset keys. The resize module reads the same keys from the step's
// preset data, so names, value kinds and units are shared with it. The dictionary is the
// only copy: getters read it, setters write it at once; an absent or mistyped key reads as
// 0, 0.0, false or empty.
//
// Lengths: "WidthPref", "HeightPref", "TilingWidth", "TilingHeight", "TilingOverlap" and
// "GalleryWrapThickness" are reals. The wrap thickness keeps two decimals in a physical
// unit and whole pixels in pixels, so 2.7 inches stay 2.7 while 12.9 pixels become 12.
//
// KLResizePresetFactory makes empty resize presets for the preset store.
//
// Used by one thread at a time.
#pragma once

#include <ZRCore/ZRPreset.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>

#include <QString>

class ZRBookmark;

// How width and height are given (the pane's "Resize to" index plus one).
enum ResizeToFitType : int { ResizeToFitWidthHeight = 1, ResizeToFitLongEdge = 2, ResizeToFitShortEdge = 3 };
// Units of width and height.
enum DimensionUnit : int { DU_PIXELS = 0, DU_INCHES = 1, DU_CENTIMETERS = 2, DU_MILLIMETERS = 3, DU_PERCENT = 4 };
enum ResUnits : int { RU_PIXELS_PER_INCH = 0, RU_PIXELS_PER_CM = 1 };
// Units of tile sizes, overlaps and wrap thickness (the module knows 0 to 3).
enum TileDimUnit : int { TDU_PIXELS = 0, TDU_PERCENT = 1, TDU_INCHES = 2, TDU_CENTIMETERS = 3, TDU_MILLIMETERS = 4 };
enum TileFileImageType : int { TFT_TIFF = 0, TFT_JPEG = 1, TFT_PSD = 2, TFT_PSB = 3, TFT_PNG = 4 };
enum GalleryWrapType : int { GW_REFLECT = 0, GW_REFLECT_SOFT = 1, GW_STRETCH = 2, GW_STRETCH_SOFT = 3 };
// The sharpening pane's nine targets, and the module's sharpening methods.
enum SharpeningAlgoType : int {
  SAT_SCREEN_LOW = 0, SAT_SCREEN_MEDIUM, SAT_SCREEN_HIGH, SAT_MATTE_LOW, SAT_MATTE_MEDIUM, SAT_MATTE_HIGH,
  SAT_GLOSSY_LOW, SAT_GLOSSY_MEDIUM, SAT_GLOSSY_HIGH
};
enum SharpenType : int { ST_UNSHARP_MASK = 0, ST_HIGH_PASS = 1, ST_PROGRESSIVE = 2 };

class KLResizePreset : public ZRPreset {
 public:
  // Resampling settings that belong to an image type (0 to 4); false for another type.
  static bool imageTypeDefaults(int imageType, int& biasY, int& threshold);

  KLResizePreset() = default;
  ~KLResizePreset() override;

  // The common keys, then every setting key of `data` with the default of its kind for a
  // missing one, so that afterwards every setting key is present. The bookmark is not
  // taken from data.
  void initWithPresetData(CFMutableDictionaryRef data) override;
  void deletePreset() override;

  // +1: the dictionary as XML property-list data (what a batch step carries).
  CFDataRef createXMLData();
  // A new preset from XML property-list data, or null when the data is none.
  static KLResizePreset* createFromXMLData(CFDataRef data);

  void setPhotoSizeEnabled(bool on);
  bool getPhotoSizeEnabled() const;
  void setResizeToFit(int type);
  int getResizeToFix() const;
  void setPhotoSizePresetName(const QString& name);
  QString getPhotoSizePresetName() const;
  void setWidth(double width);
  double getWidth() const;
  void setHeight(double height);
  double getHeight() const;
  void setResizeUnit(int unit);
  int getResizeUnit() const;
  void setResolution(double resolution);
  double getResolution() const;
  void setResUnit(int unit);
  int getResUnit() const;
  void setImageType(int type);
  int getImageType() const;
  void setAlgorithm(int algorithm);
  int getAlgorithm() const;
  void setBiasY(int bias);
  int getBiasY() const;
  void setThreshold(int threshold);
  int getThreshold() const;
  void setSmoothness(int smoothness);
  int getSmoothness() const;

  void setSharpeningEnabled(bool on);
  bool getSharpeningEnabled() const;
  void setSharpeningAlgoType(int type);
  int getSharpeningAlgoType() const;
  void setSharpeningRadius(int radius);
  int getSharpeningRadius() const;
  void setSharpeningAmount(int amount);
  int getSharpeningAmount() const;
  void setSharpeningHiliteThreshold(int threshold);
  int getSharpeningHiliteThreshold() const;
  void setSharpeningShadowThreshold(int threshold);
  int getSharpeningShadowThreshold() const;
  void setSharpeningMethod(int method);
  int getSharpeningMethod() const;

  void setTilingEnabled(bool on);
  bool getTilingEnabled() const;
  void setTilingUseCount(bool on);
  bool getTilingUseCount() const;
  void setTilingCols(int columns);
  int getTilingCols() const;
  void setTilingRows(int rows);
  int getTilingRows() const;
  void setTilingWidth(double width);
  double getTilingWidth() const;
  void setTilingHeight(double height);
  double getTilingHeight() const;
  void setTilingOverlap(double overlap);
  double getTilingOverlap() const;
  void setTilingSizeUnit(int unit);
  int getTilingSizeUnit() const;
  void setTilingOverlapUnit(int unit);
  int getTilingOverlapUnit() const;
  void setTilingFileType(int type);
  int getTilingFileType() const;
  void setTilingFileName(const QString& name);
  QString getTilingFileName() const;

  void setDynamic(int dynamic);
  int getDynamic() const;

  void setGWEnable(bool on);
  bool getGWEnable() const;
  void setGWType(int type);
  int getGWType() const;
  // Two decimals; whole pixels while the unit is pixels (either order of the two setters).
  void setGWThickness(double thickness);
  double getGWthickness() const;
  void setGWThicknessUnit(int unit);
  int getGWthicknessUnit() const;
  void setGWOverlayColorR(double value);
  double getGWOverlayColorR() const;
  void setGWOverlayColorG(double value);
  double getGWOverlayColorG() const;
  void setGWOverlayColorB(double value);
  double getGWOverlayColorB() const;
  void setGWOverlayColorA(double value);
  double getGWOverlayColorA() const;

  // Holds a reference on the bookmark and stores its information dictionary under
  // "file_bookmark"; null keeps an earlier entry. The getter lends.
  void setFileBookmark(ZRBookmark* bookmark);
  ZRBookmark* getFileBookmark() const { return mBookmark; }

 private:
  bool boolValue(CFStringRef key) const;
  ZRBookmark* mBookmark = nullptr;  // one reference
};

class KLResizePresetFactory : public ZRPresetFactory {
 public:
  ZRPreset* create() override;
};
