// HBXCropToolData: one crop preset: its name (the preset's name), the crop mode, the
// horizontal and vertical values and their unit. Ratios keep the two sides of the ratio
// (unit -1); sizes keep a width and a height in a dimension unit.
#pragma once

#include <HBX/HBXExport.h>

#include <ZRCore/ZRPreset.h>

#include <QString>

#include <map>

typedef int32_t HBXCropMode;
enum : HBXCropMode { kHBXCropModeNone = -1, kHBXCropModeFreeForm = 0, kHBXCropModeRatio = 1, kHBXCropModeSize = 2 };

typedef int32_t HBXCropDimensionUnits;
enum : HBXCropDimensionUnits {
  kHBXCropDimensionUnitsNone = -1,
  kHBXCropDimensionUnitsPixels = 100,
  kHBXCropDimensionUnitsInches = 200,
  kHBXCropDimensionUnitsCentimeters = 300,
  kHBXCropDimensionUnitsMillimeters = 350,
  kHBXCropDimensionUnitsPercent = 400,
};

// The unit keys: -1 the empty text, then "pixels", "inches", "cm", "mm", "percent".
typedef std::map<HBXCropDimensionUnits, QString> HBXCropDimensionUnitMap;
HBX_EXPORT const HBXCropDimensionUnitMap& HBXCropDimensionUnitNames();

// Names the tools and panes compare with.
#define kHBXCropFreeFormCategoryStr "Freeform"
#define kHBXCropNoneCategoryStr "None"
#define kHBXCropCustomCategoryStr "Custom"
#define kHBXCropManageCustomSizesStr "Manage Custom Sizes"
#define kHBXCropInternalCustomSizesStr "Custom"
#define kHBXCropSavedCustomSizesStr "Custom"
#define kHBXCropRatioCategoryStr "Ratio"
#define kHBXCropOrigAspectRatioStr "Original Ratio"

class HBX_EXPORT HBXCropToolData : public ZRPreset {
 public:
  HBXCropToolData() = default;
  HBXCropToolData(const QString& name, HBXCropMode mode, HBXCropDimensionUnits units, float horizontal, float vertical);

  void deletePreset() override { delete this; }
  // A new preset with the same name and values (the caller disposes of it).
  HBXCropToolData* copy() const;

  QString presetName() const;
  void setPresetName(const QString& name);
  HBXCropMode cropMode() const { return mCropMode; }
  void setCropMode(HBXCropMode mode) { mCropMode = mode; }
  HBXCropDimensionUnits dimensionUnits() const { return mUnits; }
  void setDimensionUnits(HBXCropDimensionUnits units) { mUnits = units; }
  float horizontalValue() const { return mHorizontal; }
  void setHorizontalValue(float value) { mHorizontal = value; }
  float verticalValue() const { return mVertical; }
  void setVerticalValue(float value) { mVertical = value; }

 private:
  HBXCropMode mCropMode = kHBXCropModeFreeForm;
  HBXCropDimensionUnits mUnits = kHBXCropDimensionUnitsNone;
  float mHorizontal = 0.0f;
  float mVertical = 0.0f;
};
