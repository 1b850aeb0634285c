// KLMaskBugPresets: the six factory bug presets as a mask bug tool holds them: the store
// that reads them (the common folder of all users), the store of the copies shipped with the
// program (its resources folder, "share/corvane" of its install folder), read for a preset
// the common folder does not hold, the store that stamps them (the user's common folder,
// made on the first stamp), the factory, and one bug model per preset, loaded once. Each
// mask bug tool owns one.
//
// Matching: a bug matches preset i when it equals the preset's model in everything but its
// centre (the preset model takes the bug's centre before the comparison, so a preset
// model's centre is that of the last bug compared). Loading applies the stored centre.
//
// Preset files are outside data: the bug model reader keeps every value in range; a
// missing or unreadable file leaves the bug as it was. Stamping writes the store's file
// through a temporary file and a rename (ZRPresetManager::savePreset).
//
// Main thread.
#pragma once

#include <HBX/HBXTypes.h>

#include <ZRImaging/ZRPreviewBugModel.h>

#include <ZRCore/ZRPresetManager.h>

#include <QString>

#include <array>
#include <memory>

class KLMaskBugPresetFactory;

class KLMaskBugPresets {
 public:
  static constexpr int kPresetCount = 6;

  // The read store on `readFolder` (the common folder of all users, native separators), the
  // shipped store on `shippedFolder` (none when empty); the stamp store will use
  // `stampFolder`. None needs to exist.
  KLMaskBugPresets(const QString& readFolder, const QString& stampFolder, const QString& shippedFolder = QString());
  // The stores of the application: ZRQtPathUtils::getCommonFolderPath(false / true) and
  // shippedPresetsFolder().
  static std::unique_ptr<KLMaskBugPresets> createForApplication();
  // The program's resources folder (native separators), where the installed program keeps
  // "MaskBug/FactoryPresets"; empty when the system names none.
  static QString shippedPresetsFolder();
  ~KLMaskBugPresets();
  KLMaskBugPresets(const KLMaskBugPresets&) = delete;
  KLMaskBugPresets& operator=(const KLMaskBugPresets&) = delete;

  // The file name of preset 1 .. 6 ("Vignette" ...), empty for any other number.
  static QString presetName(HBXMaskBugPreset preset);

  // Fills the model from preset p (1 .. 6) when the read store holds it; otherwise the
  // model stays as it was. 0.
  int32_t LoadMaskBugPreset(HBXMaskBugPreset preset, __ZRPreviewBugModel* model);
  // The preset the model matches, 0 for none; a null model logs 1005 and gives 0.
  HBXMaskBugPreset MaskBugPresetFromBugModel(__ZRPreviewBugModel* model);
  // Writes the model over the file of the preset it matches; nothing for no match.
  // Whether a file was written.
  bool StampPreset(__ZRPreviewBugModel* model);

  // The preset model of 1 .. 6 (lent), or null.
  __ZRPreviewBugModel* presetModel(HBXMaskBugPreset preset) const;

 private:
  ZRPresetManager* mReadStore = nullptr;     // owned (counted)
  ZRPresetManager* mShippedStore = nullptr;  // owned (counted), or none
  ZRPresetManager* mStampStore = nullptr;  // owned (counted), made on the first stamp
  QString mStampFolder;
  std::unique_ptr<KLMaskBugPresetFactory> mFactory;
  std::array<__ZRPreviewBugModel*, kPresetCount> mModels{};  // owned
};
