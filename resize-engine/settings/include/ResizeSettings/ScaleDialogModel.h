// The complete settings model of one resize, shared by the resize module and the engine
// plug-ins: the document size model plus tiling (the result cut into a grid of overlapping
// tiles), gallery wrap (mirrored or stretched borders for canvas prints), the crop preset
// handed to the dialog, the preset dictionary and preset files, and the preferences. The
// algorithm, grain, sharpening and texture settings and the gallery-wrap method, switch and
// colour live on the engine image source (VTSettingsSource), which the model is lent and
// writes directly.
//
// Tiling and gallery-wrap lengths are kept in inches and shown in units of their own
// (TileUnits): a tile size in percent is a percentage of the source size, an overlap in
// percent of the smaller tile side; the gallery-wrap thickness is limited by the result's
// shorter side. Where the two deliverables answer one behaviour differently the model
// follows its rules (VTSettingsRules). Main thread only.
#pragma once

#include <ResizeSettings/VTModel.h>
#include <ResizeSettings/VTPrefsEx.h>
#include <ResizeSettings/VTSettingsSource.h>

#include <CoreFoundation/CoreFoundation.h>

#include <QString>

#include <concepts>
#include <stdint.h>
#include <string>

// The size a loaded preset asks the dialog to crop to.
struct VTCropPreset {
  QString name;
  double width = 0;
  double height = 0;
  DimUnits units = DU_PIXELS;
};

class ScaleDialogModel : public VTModel {
 public:
  static constexpr int32_t kTilingTooSmall = 4066;
  static constexpr int32_t kOverlapTooLarge = 4067;
  static constexpr int32_t kThicknessTooSmall = 4070;
  static constexpr int32_t kThicknessTooLarge = 4071;
  static constexpr int32_t kPropertyListFailed = 1002;
  static constexpr int32_t kUnreadablePreset = 1003;
  static constexpr int32_t kUnexpected = 1001;
  static constexpr int32_t kBadName = 1005;
  // The smallest gallery-wrap thickness the resize module accepts, in pixels.
  static constexpr int32_t kSmallestThickness = 64;

  ScaleDialogModel();
  explicit ScaleDialogModel(const VTSettingsRules& rules);
  ~ScaleDialogModel() override;

  // Binds the image source (lent) and the source image; the module's rules also build the
  // preset tree from the presets folder.
  int32_t Init(VTSettingsSource* source, int32_t width, int32_t height, double resolution, int32_t bytesPerPixel,
               int32_t maxPixels);
  // Binds the model to a changed source image, keeping everything else.
  int32_t UpdateImageSize(int32_t width, int32_t height, double resolution, int32_t bytesPerPixel, int32_t maxPixels);

  // ---- Resetting ----
  void resetAll();
  void resetTiling();
  void ResetGalleryWrap();

  // ---- Gallery wrap ----
  void EnableGalleryWrap(bool on);
  // The thickness in a unit; setting it answers 0, 4070 or 4071 (and, by the rules, clamps
  // or refuses), 4045 for a unit it cannot take.
  double GalleryWrapThickness(TileUnits unit);
  int32_t GalleryWrapThickness(double value, TileUnits unit);

  // ---- Tiling ----
  void EnableTile(bool on);
  void TileUseCount(bool on) { m_tileUseCount = on; }
  // 1 .. 12 columns or rows; anything else answers 4066 and changes nothing.
  int32_t TileCols(int columns);
  int32_t TileRows(int rows);
  // A tile side below 2 inches answers 4066 and changes nothing.
  int32_t TileWidth(double value, TileUnits unit);
  int32_t TileHeight(double value, TileUnits unit);
  double TileWidth(TileUnits unit);
  double TileHeight(TileUnits unit);
  // An overlap of more than half the smaller tile side answers 4067, the old one kept.
  int32_t TileOverlap(double value, TileUnits unit);
  double TileOverlap(TileUnits unit);
  int GetHorizontalTileCount();
  int GetVerticalTileCount();
  VTRect GetTileRect(int column, int row);
  int GetWholeTiledWidth();
  int GetWholeTiledHeight();

  // ---- Unit arithmetic at the model's resolution (invalid units by the rules) ----
  double convertValue(double value, TileUnits from, TileUnits to) const;
  double convertValueInInches(double value, TileUnits unit, double reference) const;
  double convertValueFromInchesTo(double inches, TileUnits unit, double reference) const;

  // ---- Crop preset and scenes ----
  void GetCropPreset(QString& name, double& width, double& height, DimUnits& units) const;
  void SetCropPreset(QString name, double width, double height, DimUnits units);
  // The largest rectangle of aspect a : b, turned to the image's orientation, centred in the
  // image; an empty scene when a side or an argument is 0.
  ZRPreviewScene GetSceneWithAspectRatio(float a, float b) const;

  // ---- Preferences and batch ----
  int32_t Store() override;
  int32_t Load() override;
  int32_t Load(VTBatchData& data) override;

  // ---- The preset dictionary ----
  int32_t SavePreset(CFMutableDictionaryRef dict);
  // Applies a preset dictionary; `batch` applies its size directly instead of through the
  // crop preset (module rules). 0, the code an operation on the way answered, or 1001.
  int32_t LoadPreset(CFDictionaryRef dict) { return LoadPresetDictionary(dict, false); }
  template <std::same_as<bool> Batch>
  int32_t LoadPreset(CFDictionaryRef dict, Batch batch) {
    return LoadPresetDictionary(dict, batch);
  }
  // The settings as XML property-list bytes in a new array (delete[] it), with "author" and
  // "description" when given.
  int32_t StoreToXMLPreset(char*& bytes, size_t& length, const char* author, const char* description);
  int32_t LoadFromXMLPreset(char*& bytes, size_t& length);

  // ---- Preset files ----
  // Builds (appends to) the preset tree from the presets folder.
  void LoadPresets();
  // Writes the current settings (or the whole file at importPath) as the preset `name` in
  // the category (a dictionary of the tree, or null for the presets folder itself). Names
  // and categories are one path component, else 1005.
  int32_t SavePreset(const void* category, const char* name, const char* author, const char* description,
                     const char* importPath);
  int32_t LoadPreset(const void* category, const char* name);
  // Loads a preset file by its full path; a file that cannot be read changes nothing and
  // answers 0. By the rules a damaged file's failure is answered or only logged.
  int32_t LoadPreset(const std::string& path);
  // The same for a caller that must know the preset was applied: the unreadable-file code
  // when the file cannot be read, else the reader's result.
  int32_t LoadPresetFile(const std::string& path);
  int32_t RenamePreset(CFDictionaryRef category, CFStringRef oldName, const char* newName);
  int32_t MovePreset(CFDictionaryRef from, CFStringRef name, CFDictionaryRef to, const char* newName,
                     const char* author, const char* description);
  int32_t DeletePreset(const void* category, const void* name);
  int32_t DeleteCategory(const void* category);
  // +1 in each requested output: the stored "author" and "description", or null.
  int32_t GetMetadata(CFDictionaryRef category, CFStringRef name, CFStringRef* author, CFStringRef* description);
  int32_t CopyAuthorAndDescription(CFDictionaryRef category, CFStringRef name, CFStringRef* author,
                                   CFStringRef* description) {
    return GetMetadata(category, name, author, description);
  }
  // +1: the tree's category dictionaries in tree order.
  CFArrayRef CopyPresetCategories() const;
  bool PresetExists(const void* category, const char* name);
  bool CategoryExists(CFStringRef name);
  // The new category (owned by the tree), or null when its folder cannot be made.
  CFMutableDictionaryRef CreateCategory(CFStringRef name);
  void ShowPresetsFolder();
  // Writes the current settings as the newest of the nine last used presets.
  int32_t SaveLastUsedPreset();

  // The resize product's support folders (VTFolders.h).
  static void GetApplicationSupportFolderPath(std::string& path);
  static void GetCommonApplicationSupportFolderPath(std::string& path);
  static void GetPresetFolderPath(std::string& path);
  static void GetBatchPresetFolderPath(std::string& path);

  VTSettingsSource* DataSource() const { return m_dataSource; }
  TileUnits GalleryWrapUnits() const { return m_galleryWrapUnits; }
  bool GalleryWrapOnNewLayer() const { return m_galleryWrapToNewLayer; }
  CFArrayRef Presets() const { return m_presets; }

  int32_t m_navigatorMode = 4;
  int32_t m_previewTool = 2;
  VTSettingsSource* m_dataSource = nullptr;
  int32_t m_loupeZoom = 100;
  bool m_loadTiling = true;
  // False while the last used settings of another photo are loaded: their size goes to the
  // whole photo, without the crop (and its angle) made on the other one.
  bool m_presetCropsPhoto = true;
  bool m_tilingEnabled = false;
  bool m_tileUseCount = false;
  TileUnits m_tileSizeUnits = TU_INCHES;
  TileUnits m_tileOverlapUnits = TU_INCHES;
  double m_tileWidth = 8;
  double m_tileHeight = 10;
  double m_tileOverlap = 0;
  int32_t m_tileColumns = 3;
  int32_t m_tileRows = 3;
  int32_t m_tileFileType = 0;
  std::string m_tileFileName;
  std::string m_tileFolder;
  std::string m_batchTileFolder;
  TileUnits m_galleryWrapUnits = TU_INCHES;
  double m_galleryWrapThickness = 2;
  bool m_galleryWrapToNewLayer = true;
  CFMutableArrayRef m_presets = nullptr;
  VTCropPreset m_cropPreset;

 private:
  int32_t LoadPresetDictionary(CFDictionaryRef dict, bool batch);
  int32_t ReadModuleSizeGroup(CFDictionaryRef dict, bool batch);
  int32_t ReadEngineSizeGroup(CFDictionaryRef dict);
  int32_t ApplySizeToWholePhoto(CFDictionaryRef dict, bool sameWay, float width, float height);
  void ReadEngineSettings(CFDictionaryRef dict);
  void ReadTiling(CFDictionaryRef dict);
  void ReadGalleryWrap(CFDictionaryRef dict);
  int32_t WriteModuleKeys(CFMutableDictionaryRef dict);
  int32_t WriteEngineKeys(CFMutableDictionaryRef dict);
  // The engine settings written to the source, kept in their ranges, with the wings checked.
  void ApplyEngineSettings(VTEngineSettings settings);
  // Reads through the caller's accessor: a second one alive at once would nest the group.
  void ReadEnginePreferences(VTPrefsEx& prefs, VTEngineSettings& settings, bool grain, bool sharpening);
  // The tiling reference: the crop's (or the image's) source width or height.
  double SourceWidth() const;
  double SourceHeight() const;
  // The path of a preset file: 0, or 1005 for a name or category that is not one path
  // component, or the unreadable-file code when there is no presets folder.
  int32_t PresetPath(const void* category, const char* name, std::string& path);
  int32_t ApplyPresetFile(const std::string& path, bool& read);
  const char* PresetExtension() const;
  // The category's "children" (created when missing), or null for no category.
  CFMutableArrayRef ChildrenOf(const void* category);
};
