// The settings model of the engine filter: the document size model with the gallery-wrap
// settings, bound to the pixel source whose algorithm, film-grain, sharpening, texture and
// gallery-wrap parameters it sets. It is filled from batch data, a preset dictionary or a
// preset file; a preset is an XML property list whose keys are the contract between the
// application's resize module and the engine inside Photoshop.
#pragma once

#include "VTModel.h"

#include <CoreFoundation/CoreFoundation.h>

#include <stdint.h>
#include <string>

class VTPSFilterRecordDataSource;

enum TileUnits : int32_t { TU_PIXELS = 0, TU_PERCENT = 1, TU_INCHES = 2, TU_CM = 3 };

class ScaleDialogModel : public VTModel {
 public:
  static constexpr int32_t kThicknessTooSmall = 4070;
  static constexpr int32_t kThicknessTooLarge = 4071;
  static constexpr int32_t kPropertyListFailed = 1002;
  static constexpr int32_t kUnexpected = 1001;

  ScaleDialogModel();
  ~ScaleDialogModel() override;

  int32_t Init(VTPSFilterRecordDataSource* source, int32_t width, int32_t height, double resolution,
               int32_t bytesPerPixel, int32_t largestSide);
  void ResetGalleryWrap();
  void resetAll();
  int32_t Load(VTBatchData& data) override;
  void EnableGalleryWrap(bool on);

  // The thickness in a unit; setting it: 0, 4045 (percent or another unit), 4070 (zero
  // pixels or less) or 4071 (more than the smaller output side), the model unchanged.
  double GalleryWrapThickness(TileUnits unit);
  int32_t GalleryWrapThickness(double value, TileUnits unit);

  // Unit arithmetic at the model's resolution; an invalid unit or a zero reference throws
  // VTException 4045.
  double convertValue(double value, TileUnits from, TileUnits to) const;
  double convertValueInInches(double value, TileUnits unit, double reference) const;
  double convertValueFromInchesTo(double inches, TileUnits unit, double reference) const;

  int32_t SavePreset(CFMutableDictionaryRef dict);
  int32_t LoadPreset(CFDictionaryRef dict);
  // The settings as XML property-list data in a new array (delete[] it).
  int32_t StoreToXMLPreset(char*& bytes, size_t& length, const char* author, const char* description);
  int32_t LoadFromXMLPreset(char*& bytes, size_t& length);
  // Preset files "<name>.vtp" in the preset folder, inside the category's folder when a
  // category ({"name", "children"}) is given. A name or category that is not one plain
  // path component is refused with 1005.
  int32_t SavePreset(const void* category, const char* name, const char* author, const char* description,
                     const char* sourcePath);
  int32_t LoadPreset(const void* category, const char* name);
  // Loads a preset file by its full path; a file that cannot be read changes nothing.
  int32_t LoadPreset(const std::string& path);
  // The same for a caller that must know the preset was applied: 4046 when the file cannot
  // be read, 1002 when it is no property list, 'PARM' when its root is no dictionary.
  int32_t LoadPresetFile(const std::string& path);

  // The resize product's support folders; the output is left alone on failure.
  static void GetApplicationSupportFolderPath(std::string& path);
  static void GetCommonApplicationSupportFolderPath(std::string& path);
  // The user folder + "Presets" / "Batch Presets", created when missing.
  static void GetPresetFolderPath(std::string& path);
  static void GetBatchPresetFolderPath(std::string& path);

  VTPSFilterRecordDataSource* DataSource() const { return mDataSource; }
  TileUnits GalleryWrapUnits() const { return mGalleryWrapUnits; }
  bool GalleryWrapOnNewLayer() const { return mGalleryWrapOnNewLayer; }

 private:
  int32_t PresetPath(const void* category, const char* name, std::string& path);
  // The preset file's settings applied: its result, or 4046 with `read` false when the file
  // cannot be read.
  int32_t ApplyPresetFile(const std::string& path, bool& read);

  VTPSFilterRecordDataSource* mDataSource = nullptr;
  TileUnits mGalleryWrapUnits = TU_INCHES;
  double mGalleryWrapThickness = 2.0;  // inches, whatever the unit
  bool mGalleryWrapOnNewLayer = false;
};
