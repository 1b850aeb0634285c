// The record of a batch resize: where the photos come from, up to two destinations
// (primary "Prm" and secondary "Sec") with their file naming, file type, resize and
// colour-profile options, and the finishing applied to every photo. It validates itself,
// builds sample output names, and saves and loads itself as an XML property list.
#pragma once

#include <memory>
#include <stdint.h>
#include <string>
#include <vector>

class BatchSettings;

// One part of an output file name.
class BatchNaming {
 public:
  enum Type : int32_t { kDocumentName = 0, kFileName = 1, kCustomText = 2, kSequence = 3, kDate = 4 };

  BatchNaming(BatchSettings* owner, int32_t type);
  // Sets the type and the text that goes with it.
  void SetType(int32_t type);
  bool EnableEdit() const { return mType == kCustomText || mType == kSequence; }
  // 0 when the naming has a text, else 3.
  int32_t Validate() const { return mText.empty() ? 3 : 0; }
  // Adds this naming's part of the name of the file `full` (whose base is `base`) at index.
  void Append(std::string& name, const std::string& base, const std::string& full, int32_t index) const;

  BatchSettings* mOwner;
  int32_t mType;
  std::string mText;
};

class ResizeOptions {
 public:
  enum SizeUnit : int32_t { kPercent = 0, kPixels = 1, kInches = 2, kCentimetres = 3 };
  enum ResolutionUnit : int32_t { kPerInch = 0, kPerCentimetre = 1 };
  static constexpr int32_t kModeMegapixels = 3;

  // 0, or 4 (size), 5 (resolution), 6 (profile name); 3 more for the secondary options.
  int32_t Validate(bool secondary) const;
  double GetWidth() const;
  double GetHeight() const;
  // The pixel length `pixels` in the size unit.
  double GetSize(int32_t pixels) const;
  double GetMegapixels() const { return mMegapixels; }
  double GetResolution() const { return mResolutionUnit == kPerCentimetre ? mResolution / 2.54 : mResolution; }
  // Each stores the value in its field; true when the value had to be corrected, and the
  // value is then written back as stored.
  bool SetWidth(double& value);
  bool SetHeight(double& value);
  bool SetSize(double& value, int32_t& target);
  bool SetMegapixels(double& value);
  bool SetResolution(double& value);
  bool IsSizeUnitInt() const { return mResizeMode != kModeMegapixels && (mSizeUnit == kPercent || mSizeUnit == kPixels); }

  bool mResizeToFit = false;
  bool mConstrain = true;
  int32_t mResizeMode = 0;
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  int32_t mPercent = 100;
  double mMegapixels = 5.0;
  int32_t mSizeUnit = kPercent;
  double mResolution = 300.0;  // pixels per inch
  int32_t mResolutionUnit = kPerInch;
  bool mConvertProfile = false;
  bool mEmbedProfile = true;
  std::string mProfileName;
};

class BatchSettings {
 public:
  typedef std::vector<std::unique_ptr<BatchNaming>> Namings;

  // The defaults; with a null sample file name the three sample texts stay empty.
  explicit BatchSettings(const char* sampleFileName);
  BatchSettings(const BatchSettings& other);
  BatchSettings& operator=(const BatchSettings& other);

  int32_t Validate() const;

  int32_t CountPrimaryBatchNamings() const { return int32_t(mPrimaryNamings.size()); }
  BatchNaming* GetPrimaryBatchNamingAt(int32_t i) const;
  BatchNaming* InsertPrimaryBatchNamingAt(int32_t i);
  void DeletePrimaryBatchNamingAt(int32_t i);
  int32_t CountSecondryBatchNamings() const { return int32_t(mSecondaryNamings.size()); }
  BatchNaming* GetSecondryBatchNamingAt(int32_t i) const;
  BatchNaming* InsertSecondryBatchNamingAt(int32_t i);
  void DeleteSecondryBatchNamingAt(int32_t i);

  void ApplyPrimaryBatchNamings(std::string& name, int32_t index) const;
  void ApplySecondryBatchNamings(std::string& name, int32_t index) const;
  void GetPrimarySampleFileName(std::string& name) const;
  void GetSecondrySampleFileName(std::string& name) const;

  // The record as XML property-list bytes in a new array (delete[] it).
  bool Save(char*& bytes, size_t& length) const;
  bool Load(const char* bytes, size_t length);
  bool SaveTo(const std::string& path) const;
  bool LoadFrom(const std::string& path);
  // "VTBatchLastUsed.vtq" in the product's support folder.
  bool SaveLastUsed() const;
  bool LoadLastUsed();
  static bool LastUsedPath(std::string& path);
  // Takes the size and finishing settings from a resize preset file: 0, 1002 (no property
  // list), 1005 (not a dictionary) or 1001.
  int32_t LoadPreset(const std::string& path);

  int32_t mSourceType = 0;
  std::string mSourceFolder;
  bool mIncludeSubfolders = false;
  int32_t mPrmDestinationType = 0;
  std::string mPrmDestinationFolder;
  bool mPrmMatchSubfolders = false;
  int32_t mSecDestinationType = 0;
  std::string mSecDestinationFolder;
  bool mSecMatchSubfolders = false;
  bool mSecDestinationEnabled = false;
  Namings mPrimaryNamings;
  Namings mSecondaryNamings;
  int32_t mPrmFileType = 0;
  int32_t mPrmJpegQuality = 10;
  int32_t mPrmTiffLZW = 0;
  int32_t mPrmKwvCompression = 0;
  bool mPrmFlattenLayers = false;
  ResizeOptions mPrmResize;
  int32_t mSecFileType = 0;
  int32_t mSecJpegQuality = 10;
  int32_t mSecTiffLZW = 0;
  int32_t mSecKwvCompression = 0;
  bool mSecFlattenLayers = false;
  ResizeOptions mSecResize;
  bool mGrainEnabled = false;
  int32_t mGrainStrength = 40;
  bool mSharpeningEnabled = false;
  int32_t mSharpeningMethod = 0;
  int32_t mSharpeningRadius = 2;
  int32_t mSharpeningAmount = 100;
  int32_t mSharpeningThreshold = 30;
  int32_t mSharpeningShadowThreshold = 0;
  int32_t mTextureAmount = 3;
  int32_t mTextureThreshold = 25;
  int32_t mTextureSmoothness = 0;
  bool mPrmWatermarkEnabled = false;
  bool mSecWatermarkEnabled = false;
  int32_t mWatermarkPosition = 2;
  std::string mWatermarkFile;
  bool mGalleryWrapEnabled = false;
  int32_t mGalleryWrapThickness = 0;
  int32_t mGalleryWrapMethod = 0;
  bool mGalleryWrapOnNewLayer = false;
  float mOverlayRed = 0, mOverlayGreen = 0, mOverlayBlue = 0, mOverlayAlpha = 0;
  std::string mDateText;
  std::string mSampleDocumentName;
  std::string mSampleFileName;

 private:
  void DefaultNamings(Namings& namings);
  static void ApplyNamings(const Namings& namings, std::string& name, int32_t index);
  void Repoint();
};

// The batch settings the engine automation hands to the engine filter by address. Every
// live object is in a process-wide list, so that an address can be checked before use.
class FilterBatchSettings {
 public:
  FilterBatchSettings();
  ~FilterBatchSettings();
  FilterBatchSettings(const FilterBatchSettings&) = delete;
  FilterBatchSettings& operator=(const FilterBatchSettings&) = delete;

  static bool IsObjectOK(void* p);
  static void* GetSettingObject(void* p) { return p; }

  FilterBatchSettings* mNext = nullptr;
  void* mReserved = nullptr;
  BatchSettings mSettings;
};
