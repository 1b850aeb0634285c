// HBXCropPresets: the crop presets the whole application shares: the factory catalogue
// (categories "None", "Freeform", "Ratio", "Inches", "Centimeters") and the user's custom
// sizes in the category "Custom", which ends with the entry that opens the custom sizes
// dialog ("Manage Custom Sizes") and the internal "Custom" entry that holds a size typed
// in by the user. A preset is named by its category and its index in that category.
//
// The custom sizes are stored data: an XML property list in the user's support folder
// (a dictionary with "Version" 1 and "CustomSizes", an array of dictionaries with "Name",
// "Width", "Height" and "Units"). A file with a size that is not above 0, a unit that is
// not one of the five, a name XML cannot hold (control characters) or a missing value is
// refused as a whole (logged, 1006): the store
// then offers the factory catalogue and leaves the file as it is. Saving replaces the file
// through a temporary file and a rename, so a failed save keeps the previous sizes.
//
// One instance (getInstance); main thread only. UpdatePresets() follows every change of the
// custom sizes.
#pragma once

#include <HBX/HBXCropToolData.h>
#include <HBX/HBXExport.h>

#include <QObject>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class HBX_EXPORT HBXCropPresets : public QObject {
  Q_OBJECT

 public:
  using CategoryMap = std::vector<std::pair<QString, std::vector<QString>>>;

  // The shared store; its custom sizes are read from the user's file on first use.
  static HBXCropPresets* getInstance();
  // A store reading and writing the given file (for the shared store's start and tests).
  explicit HBXCropPresets(const QString& userPresetsPath, QObject* parent = nullptr);
  ~HBXCropPresets() override;

  // The entry at (category, index), lent (valid until the custom sizes change), or null.
  // A negative index or one past the end of "Custom" comes back as the internal entry,
  // with category and index set to where it is.
  HBXCropToolData* GetPreset(QString& category, int& index);
  HBXCropToolData* GetPresetData(const QString& category, int index);
  // Categories in menu order, each with the names of its entries.
  CategoryMap GetCategoryMap() const;
  // The entries of a category, lent; none for an unknown category.
  std::vector<HBXCropToolData*> GetPresetsForCategory(const QString& category) const;
  // The internal "Custom" entry (the last of "Custom"), with its category and index.
  HBXCropToolData* GetInternalCustomPreset(QString& category, int& index);
  bool IsManageSizePreset(const QString& category, int index) const;

  // Makes the entry of that category and name current; in "Custom" a name that is not
  // there sets the internal entry to the size given. Remembered as the saved user preset.
  void SetCurrentPreset(const QString& category, const QString& name, HBXCropDimensionUnits units, float width,
                        float height);
  // Whether a current preset was set and where it is.
  bool GetSavedUserPreset(QString& category, int& index) const;
  // The uncropped photo's size, which the "Original Ratio" entry takes as its ratio.
  bool HasSourceSize() const { return mHasSourceSize; }
  void SetSourceSize(float width, float height, HBXCropDimensionUnits units);
  // Forgets what a crop tool set (current preset, source size); the tool calls it when it
  // goes.
  void ResetToolState();

  // Replaces the custom sizes with copies of the entries (borrowed) that are sizes with a
  // width and height above 0 in a known unit (others are left out and logged), then writes
  // the file. 0 or the write's code; the sizes in memory change either way.
  int32_t SaveUserPresets(const std::vector<HBXCropToolData*>& presets);
  // Reads custom sizes from the bytes of a preset file: 0 with `sizes` filled, or 1006.
  static int32_t ParseUserPresets(const QByteArray& bytes, std::vector<std::unique_ptr<HBXCropToolData>>& sizes);
  static QByteArray SerializeUserPresets(const std::vector<std::unique_ptr<HBXCropToolData>>& sizes);
  const QString& userPresetsPath() const { return mPath; }

  // Display name of a preset or category key.
  static QString GetPresetName(const QString& key);
  // "pixels", "inches", "cm", "mm", "percent"; empty for -1 and unknown units.
  static QString GetDimensionUnitName(HBXCropDimensionUnits units);
  static void GetDimensionUnitNames(std::vector<QString>& names);
  // The unit of a name from GetDimensionUnitNames; -1 for other text.
  static HBXCropDimensionUnits GetDimensionUnitFromName(const QString& name);

 signals:
  void UpdatePresets();

 private:
  struct Category {
    QString name;
    std::vector<std::unique_ptr<HBXCropToolData>> entries;
  };

  void buildFactoryCatalogue();
  void rebuildCustomCategory(std::vector<std::unique_ptr<HBXCropToolData>> sizes);
  Category* find(const QString& category);
  const Category* find(const QString& category) const;
  void loadUserPresets();

  QString mPath;
  std::vector<Category> mCategories;
  bool mHasSaved = false;
  QString mSavedCategory;
  int mSavedIndex = -1;
  bool mHasSourceSize = false;
};
